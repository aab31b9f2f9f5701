/*
 * Runs the picking of a go-to destination with one shared object and a floating window made on
 * first use. Start stores the action chain, the view and the hidden owner, then shows the window;
 * Finish brings the owner back, returns a document view to editing and hides the window. Cancel,
 * Escape and a close request all go through OnCancel, which marks the pick as cancelled and then
 * finishes it.
 */
#include "app/document/controller/select_destination_dialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include "app/dialogs/skin_dialog/skin_dialog.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/document/controller/bookmark_controller.h"
#include "app/view/document_views/document_view.h"
#include "common/localization/localization.h"

namespace {

constexpr uint32_t kCancelText = 301;

// Null without an application object or a top window; the picker then has no parent.
wxWindow* MainWindow() {
    return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
}

// The floating window of a pick: laid out in dialog units of an 8-point font, as template 5528.
class PickerWindow : public SkinDialog {
public:
    explicit PickerWindow(wxWindow* parent)
        : SkinDialog(parent, SelectDestinationDialog::kTemplate, wxString(),
                     wxCAPTION | wxSTAY_ON_TOP) {
        // Set before any conversion, since dialog units are measured from the window's current
        // font.
        wxFont font = GetFont();
        font.SetPointSize(8);
        SetFont(font);
        new wxStaticText(this, SelectDestinationDialog::kHintId, wxString(),
                         ConvertDialogToPixels(wxPoint(7, 7)),
                         ConvertDialogToPixels(wxSize(122, 41)),
                         wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
        auto* cancel =
            new wxButton(this, wxID_CANCEL, wxString(), ConvertDialogToPixels(wxPoint(43, 52)),
                         ConvertDialogToPixels(wxSize(50, 14)));
        cancel->Bind(wxEVT_BUTTON,
                     [](wxCommandEvent&) { SelectDestinationDialog::Instance().OnCancel(); });
        // The event is not skipped, so the window is hidden and not destroyed, and can serve the
        // next pick.
        Bind(wxEVT_CLOSE_WINDOW,
             [](wxCloseEvent&) { SelectDestinationDialog::Instance().OnCancel(); });
        // The hook sees a key before the focused control does; other keys have to be skipped to
        // reach it.
        Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& event) {
            if (event.GetKeyCode() == WXK_ESCAPE)
                SelectDestinationDialog::Instance().OnCancel();
            else
                event.Skip();
        });
        // The units add up: 7 + 122 + 7 for the hint and 43 + 50 + 43 for the button both make 136
        // across, and 52 + 14 + 7 makes 73 down.
        SetClientSize(ConvertDialogToPixels(wxSize(136, 73)));
    }
};

}  // namespace

SelectDestinationDialog& SelectDestinationDialog::Instance() {
    static SelectDestinationDialog picker;
    return picker;
}

SelectDestinationDialog::~SelectDestinationDialog() = default;

wxDialog* SelectDestinationDialog::GetWindow() {
    if (window_ == nullptr) {
        window_ = new PickerWindow(MainWindow());
        // The main window takes its children with it.
        window_->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
            // Destroy events of child controls can arrive here too; only the window's own may
            // clear the pointer, after which the next call makes a new window.
            if (event.GetEventObject() == window_)
                window_ = nullptr;
            event.Skip();
        });
        // Assigning to the scoped connection drops the previous one, so a window made again does
        // not lead to two subscriptions.
        languageChanged_ = Localization::ConnectLanguageChanged([this] { ApplyTexts(); });
        ApplyTexts();
    }
    return window_;
}

void SelectDestinationDialog::ApplyTexts() {
    // The language connection outlives a destroyed window, so this can run without one.
    if (window_ == nullptr)
        return;
    window_->SetTitle(ToWxString(Localization::LoadText(kTemplate)));
    window_->FindWindow(wxID_CANCEL)->SetLabel(ToWxString(Localization::LoadText(kCancelText)));
    window_->FindWindow(kHintId)->SetLabel(ToWxString(Localization::LoadText(kHintId)));
    static_cast<SkinDialog*>(window_)->UpdateDialogFont();
}

void SelectDestinationDialog::Start(std::shared_ptr<Core::PDFActionTree> actions,
                                    BaseDocumentView* view, wxWindow* owner) {
    actions_ = std::move(actions);
    view_ = view;
    owner_ = owner;
    cancelled_ = false;
    GetWindow()->Show();
}

// The owner is cleared on the way, so a second call only hides the window.
void SelectDestinationDialog::Finish() {
    if (owner_ != nullptr) {
        // The owner may be a modal dialog whose loop is still running, so the main window is
        // blocked again before the owner returns.
        if (wxWindow* main = MainWindow(); main != nullptr && main != owner_)
            main->Disable();
        ShowOwner(*owner_);
        owner_->Enable();
        owner_ = nullptr;
        if (auto* view = dynamic_cast<DocumentView*>(view_)) {
            DestinationPickMode::Set(false);
            view->SetEditMode(DocumentView::kEdit);
        }
    }
    if (window_ != nullptr)
        window_->Hide();
}

// Leaves the picking tool itself, because Finish does that only when there is an owner.
void SelectDestinationDialog::OnCancel() {
    if (auto* view = dynamic_cast<DocumentView*>(view_)) {
        DestinationPickMode::Set(false);
        view->SetEditMode(DocumentView::kEdit);
    }
    cancelled_ = true;
    BookmarkController::ForgetPickedBookmark();
    Finish();
}

// The window's visibility is the only record of a running pick.
bool SelectDestinationDialog::IsBusy() const noexcept {
    return window_ != nullptr && window_->IsShown();
}

Core::Document* SelectDestinationDialog::GetTargetDocument() const {
    return view_ != nullptr ? view_->GetEngineDocument() : nullptr;
}

// wxDialog's own Show(false) ends a modal loop; the frame's does not.
void SelectDestinationDialog::HideOwner(wxWindow& owner) {
    // The qualified call bypasses wxDialog::Show, so a modal dialog stays in its loop while
    // hidden.
    if (auto* frame = dynamic_cast<wxTopLevelWindow*>(&owner))
        frame->wxTopLevelWindow::Show(false);
    else
        owner.Hide();
}

void SelectDestinationDialog::ShowOwner(wxWindow& owner) {
    if (auto* frame = dynamic_cast<wxTopLevelWindow*>(&owner))
        frame->wxTopLevelWindow::Show(true);
    else
        owner.Show();
}
