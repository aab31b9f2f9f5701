/*
 * Shows a document's markup comments as a two-level list, pages with their comments beneath, under
 * a row of buttons, and ties it to the controller's view. Language, page and markup signals end in
 * Fill, which rebuilds pages_ and the rows together; a row's RowTag holds slots into pages_, so a
 * RowRef holds good only until the next fill. While the pane is off screen, Fill just sets stale_,
 * and the idle handler or a call to EnsureFilled does the work later. Clicks, buttons and the
 * Delete key pass from Window to the view, which turns to the page, frames the GUI annotation or
 * deletes it through the manager that holds it. Without a window_, the list methods do nothing or
 * return empty results.
 */
#include "app/document/controller/comments_list_view.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>

#include <wx/dataview.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "app/annotations/gui_annotation.h"
#include "app/annotations/gui_annotations_manager.h"
#include "app/annotations/gui_markup_annotations_manager.h"
#include "app/commands/buttons/unborder_button.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/document_permissions.h"
#include "app/document/controller/insertion_order_store.h"
#include "app/document/model/pdf_document.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/markup_selection.h"
#include "common/localization/localization.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/markup_annotation.h"

namespace {

constexpr uint32_t kPageText = 5489;
// Text i labels the button with id kExpandAll + i, so the order here must follow the order of the
// button ids.
constexpr uint32_t kButtonTexts[] = {9710, 9711, 60424, 9713, 9714, 222};
constexpr int kButtonCount = 6;

// The seven 16 x 16 icons: a page, a rubber stamp, a pencil, a speech balloon, the letter T, a
// rectangle and an ellipse.
wxImageList* MakeIcons() {
    auto* icons = new wxImageList(16, 16, true, 7);
    // The key colour of the strip: whatever a drawing leaves in it turns transparent through the
    // mask set below, so no icon may use it as a pen or brush.
    const wxColour mask(0xFE, 0x00, 0xFE);
    const wxColour ink(0x15, 0x42, 0x8B);
    for (int i = 0; i < 7; ++i) {
        wxBitmap bitmap(16, 16, 24);
        {
            // The inner block ends the device context before SetMask reads the bitmap; a bitmap
            // still selected into a context must not be used elsewhere.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(mask));
            dc.Clear();
            dc.SetPen(wxPen(ink));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            // Comparing the loop index with the icon constants makes each constant's value its
            // position in the strip, which IconAt relies on. The index that no case names gets the
            // ellipse.
            switch (i) {
                case CommentsListView::kPageIcon:
                    dc.SetBrush(*wxWHITE_BRUSH);
                    dc.DrawRectangle(3, 1, 10, 14);
                    // Three text lines, at y = 4, 7 and 10.
                    for (int y = 4; y <= 11; y += 3)
                        dc.DrawLine(5, y, 11, y);
                    break;
                case CommentsListView::kStampIcon:
                    dc.SetBrush(wxBrush(wxColour(0xC0, 0x30, 0x30)));
                    dc.DrawRectangle(6, 2, 4, 6);
                    dc.DrawRectangle(2, 8, 12, 4);
                    dc.DrawLine(2, 14, 14, 14);
                    break;
                case CommentsListView::kInkIcon: {
                    dc.SetBrush(wxBrush(wxColour(0xE8, 0xA0, 0x20)));
                    const wxPoint pencil[] = {{2, 14}, {3, 10}, {11, 2}, {14, 5}, {6, 13}};
                    dc.DrawPolygon(5, pencil);
                    break;
                }
                case CommentsListView::kNoteIcon: {
                    dc.SetBrush(wxBrush(wxColour(0xFF, 0xE0, 0x60)));
                    dc.DrawRoundedRectangle(1, 2, 14, 9, 3);
                    const wxPoint tail[] = {{4, 10}, {4, 14}, {8, 10}};
                    dc.DrawPolygon(3, tail);
                    break;
                }
                case CommentsListView::kMarkupIcon:
                    dc.SetPen(wxPen(ink, 2));
                    dc.DrawLine(3, 3, 13, 3);
                    dc.DrawLine(8, 3, 8, 14);
                    break;
                case CommentsListView::kSquareIcon:
                    dc.SetPen(wxPen(ink, 2));
                    dc.DrawRectangle(2, 3, 12, 10);
                    break;
                default:
                    dc.SetPen(wxPen(ink, 2));
                    dc.DrawEllipse(1, 3, 14, 10);
                    break;
            }
        }
        bitmap.SetMask(new wxMask(bitmap, wxColour(0xFE, 0x00, 0xFE)));
        icons->Add(bitmap);
    }
    return icons;
}

// What a row of the list stands for: the slots of its page record and of its comment (-1 on a
// page row).
struct RowTag : wxClientData {
    // Slots rather than pointers, so Selected can check a tag against the present pages_ before
    // using it. The store takes ownership of the tag and deletes it with its row.
    RowTag(int page, int comment) : page(page), comment(comment) {}
    int page;
    int comment;
};

}  // namespace

// Links one comment row to its annotation without keeping the annotation alive, so each lock() may
// give null. The icon number is kept for ReloadIcons, and pageIndex is the page's place in the
// document, not its slot in pages_.
struct CommentsListView::CommentRecord {
    std::weak_ptr<Core::MarkupAnnotation> annotation;
    int32_t pageIndex = 0;
    int icon = -1;
    wxDataViewItem item;
};

// One record per page of the document, also for pages without comments; those have an item that is
// not Ok and are passed over wherever rows are counted or walked.
struct CommentsListView::PageRecord {
    Core::Page* page = nullptr;
    int32_t index = 0;
    // Ends with the record, so clearing pages_ also cuts every page's signal and a rebuild never
    // leaves a page connected twice.
    boost::signals2::scoped_connection markupsChanged;
    wxDataViewItem item;
    std::vector<std::unique_ptr<CommentRecord>> comments;
};

// The pane's window: the buttons in a row above the list.
class CommentsListView::Window : public wxPanel {
public:
    // Builds the buttons, the list and its model, and connects the handlers. The rows and button
    // labels come later, from OnLanguageChanged in CreateWindow.
    Window(CommentsListView& view, wxWindow* parent) : wxPanel(parent, wxID_ANY), view_(&view) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        for (int i = 0; i < kButtonCount; ++i) {
            buttons_[i] = new UnborderButton();
            buttons_[i]->Create(this, kExpandAll + i, wxString(), wxDefaultPosition,
                                wxSize(FromDIP(88), FromDIP(24)));
            buttons_[i]->SetButtonStyle(UnborderButton::kStyleFlat);
            row->Add(buttons_[i], 0, wxEXPAND);
            buttons_[i]->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) { Press(kExpandAll + i); });
        }
        sizer->Add(row, 0, wxEXPAND);
        list_ = new wxDataViewTreeCtrl(this, kListId, wxDefaultPosition, wxDefaultSize,
                                       wxDV_SINGLE | wxDV_NO_HEADER | wxBORDER_THEME);
        // The strip must be in place before the first row is added, since IconAt gives an empty
        // icon without it.
        LoadIcons();
        list_->SetIndent(10);
        // The pointer holds the reference that came with new, and AssociateModel takes one for the
        // list, so the store lives on after the constructor drops its own.
        wxObjectDataPtr<InsertionOrderStore> store(new InsertionOrderStore);
        list_->AssociateModel(store.get());
        sizer->Add(list_, 1, wxEXPAND);
        SetSizer(sizer);
        list_->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &Window::OnSelection, this);
        list_->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &Window::OnActivated, this);
        list_->Bind(wxEVT_DATAVIEW_ITEM_EXPANDED, [this](wxDataViewEvent&) { UpdateButtons(); });
        list_->Bind(wxEVT_DATAVIEW_ITEM_COLLAPSED, [this](wxDataViewEvent&) { UpdateButtons(); });
        // Keys and mouse clicks arrive at the control's inner window and mouse events do not
        // travel up to the parent, so binding them on list_ would miss them.
        list_->GetMainWindow()->Bind(wxEVT_KEY_DOWN, &Window::OnKeyDown, this);
        list_->GetMainWindow()->Bind(wxEVT_LEFT_DOWN, &Window::OnLeftDown, this);
        list_->GetMainWindow()->Bind(wxEVT_LEFT_UP, &Window::OnLeftUp, this);
        // Enter and Escape never close the pane: the panel has nothing to close.
        // A fill asked for while the pane was out of sight is made once it shows.
        Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
            // Skip lets other idle handling go on. Fill clears stale_, so after the one fill an
            // idle event costs only the test below.
            event.Skip();
            if (view_ != nullptr && view_->stale_ && IsShownOnScreen())
                view_->EnsureFilled();
        });
    }
    // When the parent destroys the window, the view is still attached and must be told that it is
    // gone. After DestroyWindow, view_ is already null and the view is not called back.
    ~Window() override {
        if (view_ != nullptr)
            view_->ForgetWindow();
    }
    void Detach() noexcept { view_ = nullptr; }

    wxDataViewTreeCtrl& List() noexcept { return *list_; }
    // The control takes ownership of the strip, so nothing here deletes it.
    void LoadIcons() { list_->AssignImageList(MakeIcons()); }
    void SetIcon(const wxDataViewItem& item, int icon) {
        if (item.IsOk())
            list_->SetItemIcon(item, IconAt(icon));
    }
    // Which picture of the strip the row shows, by its pixels; -1 for none.
    int ShownIcon(const wxDataViewItem& item) const {
        // The store keeps only a picture for each row, not its number, so the number is found by
        // comparing the picture with the strip. The first match wins, which needs the strip's
        // icons to differ from each other.
        const wxImageList* strip = list_->GetImageList();
        if (strip == nullptr || !item.IsOk() || !list_->GetItemIcon(item).IsOk())
            return -1;
        wxBitmap shown;
        shown.CopyFromIcon(list_->GetItemIcon(item));
        const wxImage picture = shown.ConvertToImage();
        for (int i = 0; i < strip->GetImageCount(); ++i) {
            if (SamePixels(picture, strip->GetBitmap(i).ConvertToImage()))
                return i;
        }
        return -1;
    }
    // Does not check the id: it must lie between kExpandAll and kDelete.
    UnborderButton& ButtonOf(int id) noexcept { return *buttons_[id - kExpandAll]; }

    // A whole fill goes into a store of its own that the list takes at the end.
    void BeginFill() { filling_ = wxObjectDataPtr<InsertionOrderStore>(new InsertionOrderStore); }
    // The items made during the fill belong to the new store, so they mean something to the list
    // only after this swap. That is why Fill expands and selects rows after EndFill and not while
    // building them.
    void EndFill() {
        wxObjectDataPtr<InsertionOrderStore> store = filling_;
        filling_.reset(nullptr);
        if (store.get() != nullptr)
            list_->AssociateModel(store.get());
    }
    wxDataViewItem AddRow(const wxDataViewItem& parent, const wxString& text, int icon,
                          bool container, RowTag* tag) {
        const wxIcon picture = IconAt(icon);
        // During a fill the row goes into the store being built, which the list does not show yet;
        // otherwise it goes into the live one.
        wxDataViewTreeStore* store = filling_.get() != nullptr ? filling_.get() : list_->GetStore();
        // Only containers can hold child rows, so pages are containers and comments are plain
        // items. The null icon means an expanded page keeps its normal picture.
        return container ? store->AppendContainer(parent, text, picture, wxNullIcon, tag)
                         : store->AppendItem(parent, text, picture, tag);
    }
    // An item without a usable tag gives a default RowRef, which callers recognise by its negative
    // page.
    RowRef RefOf(const wxDataViewItem& item) const {
        if (!item.IsOk())
            return RowRef();
        const auto* tag = dynamic_cast<RowTag*>(list_->GetItemData(item));
        return tag == nullptr ? RowRef() : RowRef{tag->page, tag->comment};
    }
    void Press(int id) {
        if (view_ != nullptr)
            view_->PressButton(id);
    }
    void UpdateButtons() {
        if (view_ != nullptr)
            view_->UpdateButtons();
    }

private:
    wxIcon IconAt(int icon) const {
        // An icon of -1, a missing strip or a number past its end gives the null icon: with seven
        // pictures, 0 to 6 are valid and 7 is not.
        const wxImageList* strip = list_->GetImageList();
        return icon >= 0 && strip != nullptr && icon < strip->GetImageCount() ? strip->GetIcon(icon)
                                                                              : wxNullIcon;
    }
    static bool SamePixels(const wxImage& a, const wxImage& b) {
        // Equal size and equal presence of alpha must be settled first, because the comparisons
        // below take their lengths from a alone and would run past a smaller b.
        if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize() || a.HasAlpha() != b.HasAlpha())
            return false;
        // wxImage holds three colour bytes per pixel and alpha apart from them: a 16 x 16 icon
        // compares 256 * 3 = 768 colour bytes and, if present, 256 alpha bytes.
        const size_t pixels = static_cast<size_t>(a.GetWidth()) * a.GetHeight();
        return std::equal(a.GetData(), a.GetData() + 3 * pixels, b.GetData()) &&
               (!a.HasAlpha() || std::equal(a.GetAlpha(), a.GetAlpha() + pixels, b.GetAlpha()));
    }

    void OnSelection(wxDataViewEvent& event) {
        // Noted even for selections made by Select, whereas selecting_ keeps those from reaching
        // OnRowClick and so from moving the document.
        selectedInClick_ = true;
        if (view_ != nullptr && !view_->selecting_)
            view_->OnRowClick(RefOf(event.GetItem()));
    }
    void OnLeftDown(wxMouseEvent& event) {
        event.Skip();
        // Cleared at each press so that the release can tell whether this click changed the
        // selection. Skip above leaves the selecting itself to the control.
        selectedInClick_ = false;
    }
    void OnLeftUp(wxMouseEvent& event) {
        event.Skip();
        // A click on the row already selected shows it again.
        const wxDataViewItem selected = list_->GetSelection();
        // A first click on a row raises a selection event, which has already shown it, so the
        // release stops here. A second click on the same row raises none, the flag stays false,
        // and the row is shown again if the pointer is still on it.
        if (selectedInClick_ || !selected.IsOk())
            return;
        wxDataViewItem hit;
        wxDataViewColumn* column = nullptr;
        list_->HitTest(event.GetPosition(), hit, column);
        // Empty space or another row does not equal the selected item and is ignored. The call is
        // put off until the mouse event is finished, and the view may have detached by then, hence
        // the test inside.
        if (hit == selected)
            CallAfter([this, selected] {
                if (view_ != nullptr)
                    view_->OnRowClick(RefOf(selected));
            });
    }
    void OnActivated(wxDataViewEvent& event) {
        const wxDataViewItem item = event.GetItem();
        // Only page rows open and close; activating a comment does nothing here.
        if (!item.IsOk() || !list_->IsContainer(item))
            return;
        if (list_->IsExpanded(item))
            list_->Collapse(item);
        else
            list_->Expand(item);
        // Opening or closing a page changes RowOrder, and with it what Next and Previous can
        // reach.
        UpdateButtons();
    }
    void OnKeyDown(wxKeyEvent& event) {
        // Only Delete without modifiers is taken, and it is not skipped, so the list does not
        // handle it as well.
        if (event.GetKeyCode() == WXK_DELETE && event.GetModifiers() == wxMOD_NONE) {
            if (view_ != nullptr)
                view_->PressDeleteKey();
            return;
        }
        event.Skip();
        // The list acts on the key after this handler returns, so the buttons are updated later,
        // when the selection or expansion has already changed.
        CallAfter([this] { UpdateButtons(); });
    }

    // Null after Detach; handlers test it before calling the view.
    CommentsListView* view_;
    UnborderButton* buttons_[kButtonCount] = {};
    wxDataViewTreeCtrl* list_ = nullptr;
    bool selectedInClick_ = false;
    // Set only between BeginFill and EndFill.
    wxObjectDataPtr<InsertionOrderStore> filling_;
};

CommentsListView::CommentsListView(const std::weak_ptr<DocumentController>& controller)
    : StubbedDocumentView(controller),
      languageConnection_(Localization::ConnectLanguageChanged([this] { OnLanguageChanged(); })) {
    // If no document is there yet, the connection stays empty and CreateWindow tries again.
    if (const std::shared_ptr<DocumentController> owner = GetController()) {
        if (PDFDocument* document = owner->GetDocument())
            pagesConnection_ = document->ConnectPagesChanged([this] { Refresh(); });
    }
}

CommentsListView::~CommentsListView() {
    // Signals are cut before anything is torn down, so none can start a rebuild on a
    // half-destroyed view. Clearing pages_ cuts the signals of the single pages, and the window
    // goes last.
    languageConnection_.disconnect();
    pagesConnection_.disconnect();
    pages_.clear();
    DestroyWindow();
}

bool CommentsListView::CreateWindow(wxWindow* parent) {
    // A second call keeps the existing window, whatever parent it is given.
    if (window_ != nullptr)
        return true;
    if (parent == nullptr)
        return false;
    // The parent owns the window, as with any wxWidgets child; window_ only refers to it.
    window_ = new Window(*this, parent);
    ++iconLoads_;
    // A document loaded after the view was made tells its page changes from now on.
    if (!pagesConnection_.connected()) {
        if (const std::shared_ptr<DocumentController> owner = GetController()) {
            if (PDFDocument* document = owner->GetDocument())
                pagesConnection_ = document->ConnectPagesChanged([this] { Refresh(); });
        }
    }
    // Gives the buttons, created without text, their labels and asks for the first fill. If the
    // pane is not on screen yet, that only marks it stale.
    OnLanguageChanged();
    UpdateButtons();
    return true;
}

wxWindow* CommentsListView::GetWindow() const noexcept {
    return window_;
}

void CommentsListView::DestroyWindow() {
    if (window_ == nullptr)
        return;
    // window_ is cleared first, so anything triggered by the destruction finds no window, and
    // Detach keeps the window's destructor from calling back into this object.
    Window* window = window_;
    window_ = nullptr;
    window->Detach();
    window->Destroy();
}

void CommentsListView::OnLanguageChanged() {
    if (window_ == nullptr)
        return;
    for (int i = 0; i < kButtonCount; ++i) {
        UnborderButton& button = window_->ButtonOf(kExpandAll + i);
        button.SetLabel(ToWxString(Localization::LoadText(kButtonTexts[i])));
        button.Refresh();
    }
    // The row texts are localized when the rows are made, so a new language needs new rows.
    Rebuild();
}

void CommentsListView::Refresh() {
    ++refreshes_;
    if (window_ == nullptr)
        return;
    // The rows come first, because UpdateButtons reads them and the selection.
    Rebuild();
    UpdateButtons();
}

void CommentsListView::Rebuild() {
    if (window_ != nullptr)
        Fill();
}

void CommentsListView::ReloadIcons() {
    if (window_ == nullptr)
        return;
    window_->LoadIcons();
    ++iconLoads_;
    // The rows keep copies of their pictures: each takes its own from the new strip.
    for (const auto& page : pages_) {
        // SetIcon passes over the items of pages without a row.
        window_->SetIcon(page->item, kPageIcon);
        for (const auto& comment : page->comments)
            window_->SetIcon(comment->item, comment->icon);
    }
    window_->List().Refresh();
}

std::u16string CommentsListView::PageText(int32_t pageIndex) {
    std::u16string text = Localization::LoadText(kPageText) + u" ";
    // A negative index has no page number and reads "?".
    if (pageIndex < 0)
        return text + u"?";
    // Page numbers start at 1, so index 0 reads "1". Widening before the addition keeps the
    // largest int32_t from overflowing: 2147483647 gives 2147483648. to_string yields ASCII
    // characters, which convert to char16_t unchanged.
    for (char c : std::to_string(static_cast<int64_t>(pageIndex) + 1))
        text += static_cast<char16_t>(c);
    return text;
}

std::u16string CommentsListView::KindText(int32_t type) {
    // Every text markup (highlight, underline, squiggly, strike-out) reads "Highlight".
    static constexpr uint32_t kTexts[] = {6840, 6808, 0, 0, 0, 6885, 6883, 6892, 6893};
    if (type < 0 || type >= static_cast<int32_t>(std::size(kTexts)) || kTexts[type] == 0)
        return std::u16string();
    return Localization::LoadText(kTexts[type]);
}

// Gives -1 for the same types that KindText leaves without a text; IconAt turns that into a row
// without a picture.
int CommentsListView::IconOf(int32_t type) {
    switch (type) {
        case 0:
            return kNoteIcon;
        case 1:
            return kMarkupIcon;
        case 5:
            return kStampIcon;
        case 6:
            return kInkIcon;
        case 7:
            return kSquareIcon;
        case 8:
            return kOvalIcon;
        default:
            return -1;
    }
}

void CommentsListView::EnsureFilled() const {
    if (window_ == nullptr || !stale_)
        return;
    // Const queries such as GetShownRows must also see current rows, so the delayed fill is done
    // from here. This requires that the view object itself is not declared const.
    auto* self = const_cast<CommentsListView*>(this);
    self->Fill(true);
    self->UpdateButtons();
}

void CommentsListView::Fill(bool evenHidden) {
    // Filling reads every page's annotations: a pane out of sight waits until it shows, so
    // that opening a document costs only what its first screen needs.
    if (!evenHidden && !window_->IsShownOnScreen()) {
        // The old rows and pages_ stay as they are, still matching each other, until the delayed
        // fill replaces both.
        stale_ = true;
        return;
    }
    stale_ = false;
    // The rows the user opened and the row selected stay so across the rebuild.
    std::set<int32_t> expanded;
    // Kept by page index and annotation address, because the slots and items end with the old
    // pages_. The address is only compared, never followed, so it does no harm if the annotation
    // has gone by then.
    int32_t selectedPage = -1;
    const Core::MarkupAnnotation* selectedComment = nullptr;
    for (const auto& page : pages_) {
        if (page->item.IsOk() && window_->List().IsExpanded(page->item))
            expanded.insert(page->index);
    }
    if (const RowRef selected = Selected(); selected.page >= 0) {
        selectedPage = pages_[selected.page]->index;
        if (selected.IsComment())
            selectedComment =
                pages_[selected.page]->comments[selected.comment]->annotation.lock().get();
    }
    // The state to restore must have been read by now. Clearing also drops the old page
    // connections before new ones are made.
    pages_.clear();
    window_->BeginFill();
    const std::shared_ptr<DocumentController> controller = GetController();
    PDFDocument* document = controller == nullptr ? nullptr : controller->GetDocument();
    if (document != nullptr && document->IsLoaded()) {
        const int32_t count = document->GetPageCount();
        for (int32_t i = 0; i < count; ++i) {
            Core::Page* page = document->GetPage(i);
            // Pages that cannot be had are left out, so a slot may differ from the page index: if
            // page 1 of 0, 1, 2 is null, page 2 sits in slot 1.
            if (page == nullptr)
                continue;
            auto record = std::make_unique<PageRecord>();
            record->page = page;
            record->index = i;
            const size_t slot = pages_.size();
            // Connected even when the page has no comments, so that its first comment brings up a
            // row.
            record->markupsChanged = page->GetAnnotationsManager().ConnectMarkupsChanged(
                [this, slot] { OnMarkupsChanged(slot); });
            pages_.push_back(std::move(record));
            BuildPage(slot);
        }
    }
    window_->EndFill();
    wxDataViewTreeCtrl& list = window_->List();
    // Finds the former selection among the new slots. If comment 1 was selected and comment 0 has
    // been removed, the same annotation is now found in slot 0. If the selected comment itself is
    // gone, reselect is reset and nothing is selected, rather than falling back to its page row.
    RowRef reselect;
    for (size_t p = 0; p < pages_.size(); ++p) {
        const PageRecord& page = *pages_[p];
        if (!page.item.IsOk())
            continue;
        if (expanded.count(page.index) != 0)
            list.Expand(page.item);
        if (page.index == selectedPage) {
            reselect = RowRef{static_cast<int>(p), -1};
            for (size_t c = 0; c < page.comments.size(); ++c) {
                if (selectedComment != nullptr &&
                    page.comments[c]->annotation.lock().get() == selectedComment)
                    reselect.comment = static_cast<int>(c);
            }
            if (selectedComment != nullptr && !reselect.IsComment())
                reselect = RowRef();
        }
    }
    if (reselect.page >= 0)
        Select(reselect);
}

void CommentsListView::BuildPage(size_t slot) {
    PageRecord& record = *pages_[slot];
    record.comments.clear();
    Core::AnnotationsManager& annotations = record.page->GetAnnotationsManager();
    // A page without a comment that is not deleted has no row.
    if (!annotations.HasMarkups())
        return;
    // The empty parent item puts the page at the top level. A comment slot of -1 marks the tag as
    // a page row.
    record.item = window_->AddRow(wxDataViewItem(), ToWxString(PageText(record.index)), kPageIcon,
                                  true, new RowTag(static_cast<int>(slot), -1));
    // A copy: the list may change while rows are made.
    const std::vector<std::shared_ptr<Core::MarkupAnnotation>> markups = annotations.GetMarkups();
    for (const std::shared_ptr<Core::MarkupAnnotation>& markup : markups) {
        // Deleted annotations can still be in the manager's list but get no row.
        if (markup == nullptr || markup->IsDeleted())
            continue;
        auto comment = std::make_unique<CommentRecord>();
        comment->annotation = markup;
        comment->pageIndex = record.index;
        comment->icon = IconOf(markup->GetType());
        // The tag takes the size of comments before the push, which is the slot this record is
        // about to fill. For a live, a deleted and another live markup, the second live one gets
        // slot 1, not 2.
        comment->item = window_->AddRow(
            record.item, ToWxString(KindText(markup->GetType())), comment->icon, false,
            new RowTag(static_cast<int>(slot), static_cast<int>(record.comments.size())));
        record.comments.push_back(std::move(comment));
    }
}

void CommentsListView::OnMarkupsChanged(size_t slot) {
    // The slot serves only as a check that the page is still known, since Fill rebuilds the whole
    // list. It also destroys the page record whose connection made this call, so no record may be
    // held across it.
    if (window_ == nullptr || slot >= pages_.size())
        return;
    Fill();
    UpdateButtons();
}

// Lists the rows a user can see, from top to bottom. With page 0 open on two comments and page 1
// closed, the result is {0,-1}, {0,0}, {0,1}, {1,-1}; comments of closed pages are missing, so
// Next and Previous do not reach them.
std::vector<CommentsListView::RowRef> CommentsListView::RowOrder() const {
    std::vector<RowRef> rows;
    if (window_ == nullptr)
        return rows;
    wxDataViewTreeCtrl& list = window_->List();
    for (size_t p = 0; p < pages_.size(); ++p) {
        const PageRecord& page = *pages_[p];
        if (!page.item.IsOk())
            continue;
        rows.push_back(RowRef{static_cast<int>(p), -1});
        if (!list.IsExpanded(page.item))
            continue;
        for (size_t c = 0; c < page.comments.size(); ++c)
            rows.push_back(RowRef{static_cast<int>(p), static_cast<int>(c)});
    }
    return rows;
}

CommentsListView::RowRef CommentsListView::Selected() const {
    if (window_ == nullptr)
        return RowRef();
    const RowRef row = window_->RefOf(window_->List().GetSelection());
    // Both slots are checked against the present records, so callers may index pages_ with any
    // result whose page is not negative.
    if (row.page < 0 || static_cast<size_t>(row.page) >= pages_.size() ||
        (row.IsComment() && static_cast<size_t>(row.comment) >= pages_[row.page]->comments.size()))
        return RowRef();
    return row;
}

// Apart from a negative page, the slots are not checked: the row must come from the current
// pages_.
void CommentsListView::Select(const RowRef& row) {
    if (window_ == nullptr || row.page < 0)
        return;
    const PageRecord& page = *pages_[row.page];
    const wxDataViewItem item = row.IsComment() ? page.comments[row.comment]->item : page.item;
    if (!item.IsOk())
        return;
    wxDataViewTreeCtrl& list = window_->List();
    // A comment row is seen only under its expanded page.
    if (row.IsComment())
        list.Expand(page.item);
    // Keeps selection events raised by these calls from OnRowClick, so restoring a selection after
    // a fill does not turn the document to another page.
    selecting_ = true;
    list.UnselectAll();
    list.Select(item);
    selecting_ = false;
    list.EnsureVisible(item);
}

// Step is 1 or -1; a step of 0 would never leave a page row. From the comment in a page, comment,
// page, comment order, 1 passes over the second page row and returns the last comment. Running off
// either end, or a row not in view, gives an empty RowRef.
CommentsListView::RowRef CommentsListView::FindNextCommentRow(const RowRef& row, int step) const {
    const std::vector<RowRef> rows = RowOrder();
    auto at = std::find(rows.begin(), rows.end(), row);
    if (at == rows.end())
        return RowRef();
    // Signed, so that stepping back from the first row gives -1 and ends the loop.
    ptrdiff_t i = at - rows.begin();
    for (i += step; i >= 0 && i < static_cast<ptrdiff_t>(rows.size()); i += step) {
        if (rows[static_cast<size_t>(i)].IsComment())
            return rows[static_cast<size_t>(i)];
    }
    return RowRef();
}

CommentsListView::RowRef CommentsListView::FindNearestCommentRow(const RowRef& row) const {
    if (row.IsComment())
        return row;
    // Forward first, then back, so a page row leads to its own first comment when it is open.
    if (const RowRef next = FindNextCommentRow(row, 1); next.page >= 0)
        return next;
    return FindNextCommentRow(row, -1);
}

// Shows the annotation only for a comment row; for a page row it selects and leaves the document
// where it is, so the caller must call ShowPage itself.
void CommentsListView::FocusRow(const RowRef& row) {
    if (window_ == nullptr || row.page < 0)
        return;
    window_->List().SetFocus();
    Select(row);
    if (row.IsComment())
        ShowAnnotation(*pages_[row.page]->comments[row.comment]);
}

void CommentsListView::UpdateButtons() {
    if (window_ == nullptr)
        return;
    const std::vector<RowRef> rows = RowOrder();
    const RowRef selected = Selected();
    const bool any = !rows.empty();
    const std::shared_ptr<DocumentController> controller = GetController();
    const bool mayModify =
        controller != nullptr && controller->GetDocument() != nullptr &&
        controller->GetPermissions().IsAllowed(PermissionKind::ModifyContents, false);
    window_->ButtonOf(kExpandAll).Enable(any);
    window_->ButtonOf(kCollapseAll).Enable(any);
    // Next and Previous need a selected comment and another visible one in that direction.
    window_->ButtonOf(kNext).Enable(selected.IsComment() &&
                                    FindNextCommentRow(selected, 1).page >= 0);
    window_->ButtonOf(kPrevious).Enable(selected.IsComment() &&
                                        FindNextCommentRow(selected, -1).page >= 0);
    window_->ButtonOf(kReply).Enable(false);
    // A page row is enough here, because deleting with a page selected means all of its comments.
    window_->ButtonOf(kDelete).Enable(mayModify && selected.page >= 0);
}

bool CommentsListView::IsButtonEnabled(int button) const {
    EnsureFilled();
    // The range test must come before ButtonOf, which indexes its array unchecked.
    return window_ != nullptr && button >= kExpandAll && button <= kDelete &&
           window_->ButtonOf(button).IsEnabled();
}

void CommentsListView::PressButton(int button) {
    if (window_ == nullptr)
        return;
    // The cases below walk pages_ and the rows, which may be out of date if the pane has been
    // hidden.
    EnsureFilled();
    wxDataViewTreeCtrl& list = window_->List();
    switch (button) {
        case kExpandAll:
        case kCollapseAll:
            for (const auto& page : pages_) {
                if (!page->item.IsOk())
                    continue;
                if (button == kExpandAll)
                    list.Expand(page->item);
                else
                    list.Collapse(page->item);
            }
            break;
        case kNext:
        case kPrevious:
            if (const RowRef selected = Selected(); selected.page >= 0) {
                if (const RowRef target = FindNextCommentRow(selected, button == kNext ? 1 : -1);
                    target.page >= 0)
                    FocusRow(target);
            }
            break;
        case kDelete:
            OnDelete();
            // OnDelete updates the buttons itself once something has been deleted.
            return;
        default:
            break;
    }
    UpdateButtons();
}

void CommentsListView::PressDeleteKey() {
    EnsureFilled();
    // The key does not ask whether the Delete button is enabled; OnDelete makes its own permission
    // check.
    OnDelete();
}

void CommentsListView::OnRowClick(const RowRef& row) {
    const std::shared_ptr<DocumentController> controller = GetController();
    if (row.page < 0 || controller == nullptr || controller->GetDocument() == nullptr)
        return;
    if (row.IsComment())
        ShowAnnotation(*pages_[row.page]->comments[row.comment]);
    else
        ShowPage(pages_[row.page]->index);
    UpdateButtons();
}

DocumentView* CommentsListView::GetEditingView() const {
    const std::shared_ptr<DocumentController> controller = GetController();
    // Null when there is no controller or view, and also when the view is of another kind than
    // DocumentView. Callers treat all of these alike.
    return dynamic_cast<DocumentView*>(controller == nullptr ? nullptr : controller->GetView());
}

void CommentsListView::ShowPage(int32_t pageIndex) {
    const std::shared_ptr<DocumentController> controller = GetController();
    BaseDocumentView* view = controller == nullptr ? nullptr : controller->GetView();
    PDFDocument* document = controller == nullptr ? nullptr : controller->GetDocument();
    if (view == nullptr || document == nullptr || pageIndex < 0 ||
        pageIndex >= document->GetPageCount())
        return;
    // GoToPage counts from 1, the index from 0: index 0 goes to page 1.
    view->GoToPage(static_cast<uint32_t>(pageIndex) + 1);
}

GUIAnnotation* CommentsListView::FindGUIAnnotation(
    const std::shared_ptr<Core::MarkupAnnotation>& annotation) const {
    DocumentView* view = GetEditingView();
    if (view == nullptr || annotation == nullptr)
        return nullptr;
    // A comment has a GUI object only once a manager has made one, so null may just mean that its
    // page has not been laid out yet.
    for (GUIMarkupAnnotationsManager* manager : view->MarkupManagers()) {
        if (GUIAnnotation* found = manager->FindByAnnotation(annotation))
            return found;
    }
    return nullptr;
}

void CommentsListView::ShowAnnotation(const CommentRecord& comment) {
    DocumentView* view = GetEditingView();
    if (view == nullptr || GetController()->GetDocument() == nullptr)
        return;
    // The page is shown even if the comment has since gone or comments are hidden; only the
    // framing is then left out.
    ShowPage(comment.pageIndex);
    const std::shared_ptr<Core::MarkupAnnotation> annotation = comment.annotation.lock();
    if (annotation == nullptr || view->AreCommentsHidden())
        return;
    if (GUIAnnotation* found = FindGUIAnnotation(annotation)) {
        SelectAnnotation(*found, comment.pageIndex);
        return;
    }
    // The page's comments come with its layout: the selection waits for it.
    std::weak_ptr<Core::MarkupAnnotation> weak = annotation;
    // The call below runs later, when a rebuild may have destroyed the CommentRecord, so it takes
    // the page index by value and weak pointers instead of the record. It looks for the object
    // once more and gives up quietly if there is still none.
    std::weak_ptr<DocumentController> owner = GetController();
    const int32_t pageIndex = comment.pageIndex;
    view->CallAfter([this, weak, owner, pageIndex] {
        const std::shared_ptr<DocumentController> alive = owner.lock();
        const std::shared_ptr<Core::MarkupAnnotation> target = weak.lock();
        if (alive == nullptr || target == nullptr || GetEditingView() == nullptr)
            return;
        if (GUIAnnotation* found = FindGUIAnnotation(target))
            SelectAnnotation(*found, pageIndex);
    });
}

void CommentsListView::SelectAnnotation(GUIAnnotation& object, int32_t pageIndex) {
    DocumentView* view = GetEditingView();
    const std::shared_ptr<DocumentController> controller = GetController();
    if (view == nullptr || controller == nullptr || controller->GetDocument() == nullptr)
        return;
    // Outside edit mode 3, or without permission to modify, the comment is still framed, but with
    // active false.
    const bool active = view->GetEditMode() == 3 && controller->GetPermissions().IsAllowed(
                                                        PermissionKind::ModifyContents, false);
    view->FrameMarkup(object, pageIndex, active);
}

void CommentsListView::OnDelete() {
    if (window_ == nullptr)
        return;
    const std::shared_ptr<DocumentController> controller = GetController();
    if (controller != nullptr && controller->GetDocument() != nullptr &&
        !controller->GetPermissions().IsAllowed(PermissionKind::ModifyContents, true))
        return;
    window_->List().SetFocus();
    // The position is taken before deleting, because each deletion rebuilds the rows and the
    // selected one disappears.
    const std::vector<RowRef> rows = RowOrder();
    const size_t position =
        static_cast<size_t>(std::find(rows.begin(), rows.end(), Selected()) - rows.begin());
    if (!DeleteSelectedComments())
        return;
    SelectAfterDelete(position);
    UpdateButtons();
}

bool CommentsListView::DeleteSelectedComments() {
    const RowRef selected = Selected();
    if (selected.page < 0)
        return false;
    std::vector<std::shared_ptr<Core::MarkupAnnotation>> annotations;
    const PageRecord& page = *pages_[selected.page];
    // The index is copied and the annotations are held by strong pointers, so the rest of the
    // method can do without page, which a rebuild of pages_ would leave dangling.
    const int32_t pageIndex = page.index;
    for (size_t c = 0; c < page.comments.size(); ++c) {
        // With a comment selected only that one is collected; with a page row selected, all of the
        // page's.
        if (selected.IsComment() && static_cast<int>(c) != selected.comment)
            continue;
        if (std::shared_ptr<Core::MarkupAnnotation> annotation =
                page.comments[c]->annotation.lock())
            annotations.push_back(std::move(annotation));
    }
    // The comments of a page never shown have no objects yet: the page is shown first.
    DocumentView* editing = GetEditingView();
    if (editing != nullptr &&
        std::any_of(annotations.begin(), annotations.end(),
                    [this](const auto& annotation) { return !FindGUIAnnotation(annotation); })) {
        ShowPage(pageIndex);
        editing->Refresh();
    }
    std::vector<GUIAnnotation*> objects;
    for (const std::shared_ptr<Core::MarkupAnnotation>& annotation : annotations) {
        if (GUIAnnotation* object = FindGUIAnnotation(annotation))
            objects.push_back(object);
    }
    // Annotations still without an object are left out, and only when none has one does the method
    // fail here.
    if (objects.empty())
        return false;
    for (GUIAnnotation* object : objects) {
        // Each deletion rebuilds the rows; the objects stay with their managers.
        DocumentView* view = GetEditingView();
        if (view == nullptr)
            return false;
        bool deleted = false;
        for (GUIMarkupAnnotationsManager* manager : view->MarkupManagers()) {
            const auto& owned = manager->GetObjects();
            // Finds the manager that holds the object by comparing addresses, so the object is not
            // read before its owner is known. The reference owned is not used again after the
            // deletion, which may change that container.
            if (std::none_of(owned.begin(), owned.end(),
                             [object](const auto& held) { return held.get() == object; }))
                continue;
            deleted = manager->DeleteAnnotation(object);
            break;
        }
        // A refused deletion ends the loop; those already made stay made.
        if (!deleted)
            return false;
    }
    return true;
}

void CommentsListView::SelectAfterDelete(size_t position) {
    const std::vector<RowRef> rows = RowOrder();
    if (rows.empty())
        return;
    // The row that moved up into the old position is taken, or the last one if the position is
    // past the end. Of page, A, B, deleting A at 1 leaves B at 1; deleting B at 2 leaves two rows,
    // and min(2, 1) gives A.
    const RowRef row = rows[std::min(position, rows.size() - 1)];
    if (const RowRef nearest = FindNearestCommentRow(row); nearest.page >= 0) {
        FocusRow(nearest);
        return;
    }
    // Reached when no comment row is in view, for example when the remaining pages are all closed:
    // the page row itself is selected and its page shown.
    Select(row);
    ShowPage(pages_[row.page]->index);
}

std::vector<CommentsListView::ShownRow> CommentsListView::GetShownRows() const {
    std::vector<ShownRow> rows;
    if (window_ == nullptr)
        return rows;
    EnsureFilled();
    const RowRef selected = Selected();
    // Unlike RowOrder, this also lists the comments of closed pages. ClickRow counts in the same
    // order, so an index into this result is a valid argument there.
    for (size_t p = 0; p < pages_.size(); ++p) {
        const PageRecord& page = *pages_[p];
        if (!page.item.IsOk())
            continue;
        rows.push_back({0, RowKind::Page, PageText(page.index), window_->ShownIcon(page.item),
                        selected == RowRef{static_cast<int>(p), -1}});
        for (size_t c = 0; c < page.comments.size(); ++c) {
            const wxDataViewItem& item = page.comments[c]->item;
            rows.push_back({1, RowKind::Comment, FromWxString(window_->List().GetItemText(item)),
                            window_->ShownIcon(item),
                            selected == RowRef{static_cast<int>(p), static_cast<int>(c)}});
        }
    }
    return rows;
}

bool CommentsListView::ClickRow(size_t row) {
    if (window_ == nullptr)
        return false;
    EnsureFilled();
    size_t seen = 0;
    for (size_t p = 0; p < pages_.size(); ++p) {
        const PageRecord& page = *pages_[p];
        if (!page.item.IsOk())
            continue;
        // Counts page and comment rows together: with two comments on the first page, row 0 is
        // that page, 1 and 2 are its comments and 3 is the next page. A number past the end falls
        // through to false.
        if (seen++ == row) {
            Select(RowRef{static_cast<int>(p), -1});
            OnRowClick(RowRef{static_cast<int>(p), -1});
            return true;
        }
        for (size_t c = 0; c < page.comments.size(); ++c) {
            if (seen++ == row) {
                const RowRef ref{static_cast<int>(p), static_cast<int>(c)};
                // Select opens the page if needed but keeps its event from OnRowClick, so the
                // click is passed on explicitly and handled once.
                Select(ref);
                OnRowClick(ref);
                return true;
            }
        }
    }
    return false;
}
