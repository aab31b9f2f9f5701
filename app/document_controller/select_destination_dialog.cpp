/*
 * Shows a small window that stays on top without blocking the program, while its owner window is
 * hidden. Start stores the actions, the view and the owner in the one shared instance; Finish
 * brings the owner back and drops all of them. OnCancel, reached from the button or by closing the
 * window, goes through Finish and then puts a document view into edit mode.
 */
#include "app/document_controller/select_destination_dialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "Common/strings/utf8.h"
#include "app/document_controller/bookmark_controller.h"
#include "app/localization/localization.h"
#include "app/skin_dialog/wx_strings.h"
#include "app/view/document_view.h"

namespace {

constexpr uint32_t kTitle = 5528;
constexpr uint32_t kCancel = 301;

}  // namespace

SelectDestinationDialog& SelectDestinationDialog::Instance() {
    static SelectDestinationDialog picker;
    return picker;
}

void SelectDestinationDialog::Start(std::shared_ptr<Core::PDFActionTree> actions,
                                    BaseDocumentView* view, wxWindow* owner) {
    // Ends a picking still under way, so its owner reappears and its window goes. It must come
    // before the new values are stored, because it clears the same members.
    Finish();
    actions_ = std::move(actions);
    view_ = view;
    owner_ = owner;
    cancelled_ = false;
    if (owner_ != nullptr) {
        owner_->Hide();
    }
    wxWindow* parent = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    window_ = new wxDialog(parent, wxID_ANY, ToWxString(Localization::LoadText(kTitle)),
                           wxDefaultPosition, wxDefaultSize,
                           wxCAPTION | wxSTAY_ON_TOP);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* hint = new wxStaticText(window_, kHintId, ToWxString(Localization::LoadText(kHintId)));
    hint->Wrap(260);
    sizer->Add(hint, 0, wxALL, 8);
    auto* cancel = new wxButton(window_, wxID_CANCEL, ToWxString(Localization::LoadText(kCancel)));
    sizer->Add(cancel, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    window_->SetSizerAndFit(sizer);
    cancel->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { Instance().OnCancel(); });
    window_->Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent&) { Instance().OnCancel(); });
    window_->Show();
}

void SelectDestinationDialog::Finish() {
    if (owner_ != nullptr) {
        owner_->Show();
        owner_->Enable();
    }
    owner_ = nullptr;
    if (window_ != nullptr) {
        wxDialog* window = window_;
        // Cleared before the window is destroyed, so a repeated Finish finds nothing left to
        // destroy.
        window_ = nullptr;
        window->Destroy();
    }
    actions_.reset();
    view_ = nullptr;
}

void SelectDestinationDialog::OnCancel() {
    cancelled_ = true;
    // Kept in a local because Finish clears the member.
    BaseDocumentView* view = view_;
    BookmarkController::ForgetPickedBookmark();
    Finish();
    // The cast gives null for no view or one of another type, and the mode is then left alone.
    if (auto* documentView = dynamic_cast<DocumentView*>(view)) {
        documentView->SetEditMode(DocumentView::kEdit);
    }
}
