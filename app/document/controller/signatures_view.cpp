/*
 * Builds a list of a document's signature fields, one row with a status icon and text per field
 * that has a live widget, and takes a click on a row to that field in the document view. Fill
 * walks the form, stores the result in rows_ and hands it to the inner Window, which mirrors rows_
 * item for item. A click comes back as an index into rows_, is resolved to a field, then to a
 * page, and finally to the on-screen widget to frame. Rows can be filled with no window, so
 * CreateWindow runs the language and fill steps again once its controls exist.
 */
#include "app/document/controller/signatures_view.h"

#include <iterator>
#include <string>

#include <wx/dataview.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/annotations/gui_signature_widget_annotation.h"
#include "app/annotations/gui_widget_annotations_manager.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/panes/docking/pane_view.h"
#include "app/shell/ui_images/smart_bitmap.h"
#include "app/view/document_views/document_view.h"
#include "common/localization/localization.h"
#include "engine/document/model/page.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/signature_form_field.h"
#include "engine/forms/signature_widget_annotation.h"
#include "engine/security/signatures/signature_certificate.h"
#include "engine/syntax/objects/pdf_object_reference.h"

namespace {

// Ids for Localization::LoadText. Row texts are loaded during Fill, so a language change has to
// run Fill again to replace them.
constexpr uint32_t kEmptyListText = 507;
constexpr uint32_t kUnsignedText = 6060;
constexpr uint32_t kInvalidText = 6061;
constexpr uint32_t kRevisionText = 5956;
constexpr uint32_t kOfText = 42;
constexpr uint32_t kSignedByText = 5950;
constexpr int kColumnWidth = 200;

// Widens the digits one by one, which works because to_string yields plain ASCII here: 12 becomes
// u"12".
std::u16string Decimal(int32_t number) {
    const std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}

// The strip's image of an icon id; -1 for none.
int IconIndex(int32_t iconId) {
    for (size_t i = 0; i < std::size(SignaturesView::kStatusIconIds); ++i) {
        if (SignaturesView::kStatusIconIds[i] == iconId)
            return static_cast<int>(i);
    }
    // Show gives such a row an empty icon, so the text still appears.
    return -1;
}

}  // namespace

// The pane's window: the list fills it; an empty list gives its place to the empty-list text.
class SignaturesView::Window : public PaneView {
public:
    // Cuts the strip into square images laid side by side: image i starts at x = i * size, so
    // image 2 starts two squares in.
    explicit Window(SignaturesView& view) : view_(&view) {
        const SmartBitmap strip(GUISignatureWidgetAnnotation::kStatusIcons, u"PNG");
        const int size = GUISignatureWidgetAnnotation::kIconSize;
        for (size_t i = 0; i < std::size(icons_); ++i) {
            // Without a bitmap the icons stay empty and rows show text alone.
            if (strip.GetBitmap() == nullptr)
                break;
            const wxImage part =
                strip.GetBitmap()->GetSubImage(wxRect(static_cast<int>(i) * size, 0, size, size));
            icons_[i].CopyFromBitmap(wxBitmap(part));
        }
    }
    // Tells the view when the window goes while still attached, for instance along with its
    // parent. After Detach, view_ is null and nothing is called back.
    ~Window() override {
        if (view_ != nullptr)
            view_->ForgetWindow();
    }
    void Detach() noexcept { view_ = nullptr; }

    wxDataViewListCtrl* GetList() const noexcept { return list_; }

    // Rebuilds the list from scratch. Items are appended in the order of rows, and Click relies on
    // that to turn an item into an index into rows_.
    void Show(const std::vector<Row>& rows, const std::u16string& emptyText,
              const ReportPaintManager& paint) {
        // The controls exist only after CreateContent has run.
        if (list_ == nullptr)
            return;
        list_->DeleteAllItems();
        for (const Row& row : rows) {
            const int icon = IconIndex(row.iconId);
            wxVariant cell;
            cell << wxDataViewIconText(ToWxString(row.text), icon >= 0 ? icons_[icon] : wxIcon());
            wxVector<wxVariant> values;
            values.push_back(cell);
            list_->AppendItem(values);
        }
        empty_->SetLabel(ToWxString(emptyText));
        if (paint.GetTextFont().IsOk())
            empty_->SetFont(paint.GetTextFont());
        paint.Apply(*list_);
        // Exactly one of the list and the text is visible. Layout must follow, since the sizer
        // leaves out hidden controls and has to share the space again.
        list_->Show(!rows.empty());
        empty_->Show(rows.empty());
        panel_->Layout();
    }

protected:
    wxWindow* CreateContent() override {
        panel_ = new wxPanel(this, wxID_ANY);
        list_ = new wxDataViewListCtrl(panel_, kControlId, wxDefaultPosition, wxDefaultSize,
                                       wxDV_SINGLE | wxDV_NO_HEADER | wxBORDER_NONE);
        auto* column =
            new wxDataViewColumn(wxString(), new wxDataViewIconTextRenderer(), 0, kColumnWidth,
                                 wxALIGN_LEFT, wxDATAVIEW_COL_SORTABLE | wxDATAVIEW_COL_RESIZABLE);
        // The variant type named here must match the wxDataViewIconText values that Show puts in
        // the cells.
        list_->AppendColumn(column, "wxDataViewIconText");
        empty_ = new wxStaticText(panel_, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                  wxALIGN_CENTRE_HORIZONTAL);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(list_, 1, wxEXPAND);
        sizer->Add(empty_, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 8);
        panel_->SetSizer(sizer);
        // Mouse events do not travel up to parent windows, so the handler sits on the inner window
        // that receives them.
        list_->GetMainWindow()->Bind(wxEVT_LEFT_UP, &Window::OnLeftUp, this);
        list_->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &Window::OnActivated, this);
        return panel_;
    }

private:
    void OnLeftUp(wxMouseEvent& event) {
        // Skipping lets the list's own handling of the button, such as selection, go on.
        event.Skip();
        wxDataViewItem item;
        wxDataViewColumn* column = nullptr;
        list_->HitTest(event.GetPosition(), item, column);
        // Only a click on a row and in the column.
        if (!item.IsOk() || column == nullptr)
            return;
        Click(item);
    }
    void OnActivated(wxDataViewEvent& event) { Click(event.GetItem()); }
    void Click(const wxDataViewItem& item) {
        // Gives the row in the list's store, not its place on screen, so it matches rows_ even if
        // the display is sorted.
        const int row = list_->ItemToRow(item);
        if (view_ == nullptr || row < 0)
            return;
        // The click may refill the list: it acts once the toolkit is done with the event.
        SignaturesView* view = view_;
        // Detach may come before this runs; view_ is then null and the call does nothing. The row
        // number may also be stale by then, so ClickRow checks it against rows_ again.
        CallAfter([this, view, row] {
            if (view_ == view)
                view->ClickRow(static_cast<size_t>(row));
        });
    }

    // Not owned; null once Detach has been called.
    SignaturesView* view_;
    wxPanel* panel_ = nullptr;
    wxDataViewListCtrl* list_ = nullptr;
    wxStaticText* empty_ = nullptr;
    wxIcon icons_[6];
};

SignaturesView::SignaturesView(const std::weak_ptr<DocumentController>& controller)
    : StubbedDocumentView(controller) {
    languageConnection_ = Localization::ConnectLanguageChanged([this] { OnLanguageChanged(); });
    // Loads the empty-list text and fills rows_. There is no window yet, so fonts are left alone.
    OnLanguageChanged();
}

SignaturesView::~SignaturesView() {
    // Disconnected first, so that no language change calls into a view being torn down.
    languageConnection_.disconnect();
    DestroyWindow();
}

// Returns true at once if the window already exists. On failure the half-made window is destroyed
// and window_ is null again, so a later call can retry.
bool SignaturesView::CreateWindow(wxWindow* parent) {
    if (window_ != nullptr)
        return true;
    if (parent == nullptr)
        return false;
    window_ = new Window(*this);
    if (!window_->Create(parent) || window_->GetList() == nullptr) {
        DestroyWindow();
        return false;
    }
    // The constructor's call found no window; this one sets the fonts and puts the rows on screen.
    OnLanguageChanged();
    return true;
}

wxWindow* SignaturesView::GetWindow() const noexcept {
    return window_;
}

void SignaturesView::DestroyWindow() {
    if (window_ == nullptr)
        return;
    Window* window = window_;
    // Cleared before Destroy, so nothing reached during destruction finds the dying window through
    // the view. Detach likewise keeps its destructor from calling back.
    window_ = nullptr;
    window->Detach();
    window->Destroy();
}

wxWindow* SignaturesView::GetList() const {
    return window_ == nullptr ? nullptr : window_->GetList();
}

// Measures the first row; 0 means there is no list or no row to measure.
int SignaturesView::GetShownRowHeight() const {
    wxDataViewListCtrl* list = window_ == nullptr ? nullptr : window_->GetList();
    if (list == nullptr || list->GetItemCount() == 0)
        return 0;
    return list->GetItemRect(list->RowToItem(0)).GetHeight();
}

void SignaturesView::Refresh() {
    // Counts explicit refreshes; a fill caused by a language change is not included.
    ++refreshes_;
    Fill();
}

// The order matters: Fill passes emptyText_ and the paint manager to the window, so both must be
// up to date before it.
void SignaturesView::OnLanguageChanged() {
    emptyText_ = Localization::LoadText(kEmptyListText);
    UpdateDialogFont();
    Fill();
}

void SignaturesView::UpdateDialogFont() {
    // Only a window has fonts to follow the language.
    if (window_ == nullptr || window_->GetList() == nullptr)
        return;
    wxFont font = window_->GetList()->GetFont();
    if (!font.IsOk())
        font = *wxNORMAL_FONT;
    const wxString face = ToWxString(Localization::GetUIFontName()).Left(31);
    // A face the system lacks keeps the one the list has.
    wxFont text = font;
    // Tried on a copy, so that font remains usable when the face is refused.
    if (text.SetFaceName(face))
        paintManager_.SetTextFont(text);
    else
        paintManager_.SetTextFont(font);
    // A bold copy of whichever font was chosen above; changing its weight leaves the text font as
    // it was.
    wxFont caption = paintManager_.GetTextFont();
    caption.SetWeight(wxFONTWEIGHT_BOLD);
    paintManager_.SetCaptionFont(caption);
}

// The status is an index into kStatusIconIds; a negative one, or one past the end, gives 0.
int32_t SignaturesView::StatusIconId(int32_t status) {
    if (status < 0 || status >= static_cast<int32_t>(std::size(kStatusIconIds)))
        return 0;
    return kStatusIconIds[status];
}

// The cases go from blank to invalid to signed, so the signer's name is reached only for a field
// that is neither of the first two.
std::u16string SignaturesView::BuildRowText(const Core::SignatureFormField& field) {
    if (field.IsBlank())
        return Localization::LoadText(kUnsignedText);
    if (field.GetStatus() == Core::SignatureFormField::kNotValid)
        return Localization::LoadText(kInvalidText);
    std::u16string text;
    int32_t revision = 0;
    int32_t count = 0;
    // For revision 2 of 3 the prefix is the revision text, " 2", the "of" text, "3" and ": ". No
    // space is added around the "of" text. Without revision numbers the row starts at the
    // signed-by text.
    if (field.GetRevision(revision, count))
        text = Localization::LoadText(kRevisionText) + u" " + Decimal(revision) +
               Localization::LoadText(kOfText) + Decimal(count) + u": ";
    text += Localization::LoadText(kSignedByText);
    if (const std::shared_ptr<SignatureCertificate>& signer = field.GetCertificate())
        text += signer->GetName();
    return text;
}

// Clearing first means that a missing controller, an unloaded document or a document without a
// form ends in an empty list, and the window then shows the empty-list text.
void SignaturesView::Fill() {
    rows_.clear();
    const std::shared_ptr<DocumentController> controller = GetController();
    PDFDocument* document = controller == nullptr ? nullptr : controller->GetDocument();
    const std::shared_ptr<Core::AcroForm> form =
        document == nullptr || !document->IsLoaded() ? nullptr : document->GetAcroForm();
    if (form != nullptr) {
        for (std::shared_ptr<Core::FormField> field = form->GetFirstField(); field != nullptr;
             field = form->GetNextField(field.get())) {
            const auto signature = std::dynamic_pointer_cast<Core::SignatureFormField>(field);
            if (signature == nullptr)
                continue;
            std::shared_ptr<Core::WidgetAnnotation> first = signature->GetFirstWidget();
            // The engine makes a field's widgets as their page's annotations are read: a page
            // not read yet is read for them.
            if (first == nullptr) {
                const int32_t page = FindPageOfField(*signature);
                // Page numbers from FindPageOfField start at 1 and GetPage counts from 0, so page
                // 3 is GetPage(2). The manager is asked for just to have the annotations read; the
                // search may have unloaded the page again after finding the field.
                if (Core::Page* shown = page > 0 ? document->GetPage(page - 1) : nullptr)
                    shown->GetAnnotationsManager();
                first = signature->GetFirstWidget();
            }
            // A field still without a widget, or whose first widget is deleted, gets no row, so
            // row numbers are not field numbers.
            if (first == nullptr || first->IsDeleted())
                continue;
            rows_.push_back(
                {field, BuildRowText(*signature), StatusIconId(signature->GetStatus())});
        }
    }
    if (window_ != nullptr)
        window_->Show(rows_, emptyText_, paintManager_);
}

// Returns a page number starting at 1, or -1 if no page is found. The field's own page reference
// is tried first, as the fallback may read every page of the document.
int32_t SignaturesView::FindPageOfField(const Core::SignatureFormField& field) const {
    const std::shared_ptr<DocumentController> controller = GetController();
    PDFDocument* document = controller == nullptr ? nullptr : controller->GetDocument();
    if (document == nullptr || !document->IsLoaded())
        return -1;
    if (const std::unique_ptr<Core::PDFObjectReference> page = field.GetPageReference()) {
        const int32_t number = document->FindPageOfObject(*page);
        if (number > 0)
            return number;
    }
    const int32_t count = document->GetPageCount();
    for (int32_t i = 0; i < count; ++i) {
        Core::Page* page = document->GetPage(i);
        if (page == nullptr)
            continue;
        // A page another part holds stays as it is; one read only for the search is let go.
        const bool held = page->HoldsUsedState() || page->IsModified();
        // The held state is taken before this call because the call itself reads the page. The
        // vector is a copy, so the widgets outlive the Unload below.
        const std::vector<std::shared_ptr<Core::WidgetAnnotation>> widgets =
            page->GetAnnotationsManager().GetWidgets();
        bool found = false;
        for (const std::shared_ptr<Core::WidgetAnnotation>& widget : widgets) {
            // Fields are compared by address: the widget must belong to this very object.
            if (std::dynamic_pointer_cast<Core::SignatureWidgetAnnotation>(widget) != nullptr &&
                widget->GetFormField().get() == &field) {
                found = true;
                break;
            }
        }
        // Runs before the return, so a page with a match is let go too.
        if (!held)
            page->Unload(true);
        if (found)
            return i + 1;
    }
    return -1;
}

// Returns the first match among the widgets the view has now, or null if there is none, as when
// the page is not laid out yet.
std::shared_ptr<GUISignatureWidgetAnnotation> SignaturesView::FindGUIWidget(
    const Core::SignatureFormField& field) const {
    const std::shared_ptr<DocumentController> controller = GetController();
    BaseDocumentView* view = controller == nullptr ? nullptr : controller->GetView();
    if (view == nullptr)
        return nullptr;
    for (const std::shared_ptr<GUIAnnotation>& widget : view->GetWidgetAnnotations().GetWidgets()) {
        auto signature = std::dynamic_pointer_cast<GUISignatureWidgetAnnotation>(widget);
        if (signature != nullptr && signature->GetFormField().get() == &field)
            return signature;
    }
    return nullptr;
}

// The result says whether the row exists, not whether the view moved: a vanished field, an unknown
// page or a missing view still gives true.
bool SignaturesView::ClickRow(size_t row) {
    if (row >= rows_.size())
        return false;
    // Rows do not keep their fields alive, so the field may have gone since the last fill.
    const auto field = std::dynamic_pointer_cast<Core::SignatureFormField>(rows_[row].field.lock());
    if (field == nullptr)
        return true;
    const int32_t page = FindPageOfField(*field);
    if (page < 0)
        return true;
    const std::shared_ptr<DocumentController> controller = GetController();
    BaseDocumentView* view = controller == nullptr ? nullptr : controller->GetView();
    if (view == nullptr)
        return true;
    // Takes the number starting at 1 as it is. This must come before SelectWidget, as going to the
    // page is what brings its widgets into the view.
    view->GoToPage(static_cast<uint32_t>(page));
    SelectWidget(field);
    return true;
}

void SignaturesView::SelectWidget(const std::shared_ptr<Core::SignatureFormField>& field) {
    const std::shared_ptr<DocumentController> controller = GetController();
    auto* view =
        dynamic_cast<DocumentView*>(controller == nullptr ? nullptr : controller->GetView());
    if (view == nullptr || field->GetFirstWidget() == nullptr)
        return;
    // If the page is already laid out, the widget is framed at once.
    if (const std::shared_ptr<GUISignatureWidgetAnnotation> gui = FindGUIWidget(*field)) {
        view->FrameWidget(*gui);
        return;
    }
    // The page's widgets come with its layout: the selection waits for it.
    const std::weak_ptr<Core::SignatureFormField> weak = field;
    // Weak references let the document or field go while the call is pending. The view is fetched
    // again through the controller when the call runs, and a second miss leaves nothing framed.
    const std::weak_ptr<DocumentController> owner = controller;
    view->CallAfter([this, weak, owner] {
        const std::shared_ptr<DocumentController> alive = owner.lock();
        const std::shared_ptr<Core::SignatureFormField> target = weak.lock();
        auto* shown = dynamic_cast<DocumentView*>(alive == nullptr ? nullptr : alive->GetView());
        if (shown == nullptr || target == nullptr)
            return;
        if (const std::shared_ptr<GUISignatureWidgetAnnotation> gui = FindGUIWidget(*target))
            shown->FrameWidget(*gui);
    });
}
