#include "app/dialogs/command_dialogs/check_for_update_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "app/commands/actions/action_registry.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/localization/localization.h"
#include "common/registry/registry.h"

namespace {

constexpr char16_t kSettingsKey[] = u"Software\\Vorla Office Vovodoz\\Settings";
constexpr char16_t kAllowUpdates[] = u"allow automatic updates";
constexpr uint32_t kCheckForUpdates = 2363;
constexpr uint32_t kExplanationText = 9906;
constexpr uint32_t kAllowText = 9907;
constexpr uint32_t kAllowNoteText = 9908;
constexpr uint32_t kContinueText = 9909;
constexpr uint32_t kCancelText = 6009;
// The ribbon's "Allow Automatic Updates" control.
constexpr uint32_t kAllowCommand = 9907;
constexpr uint32_t kPicture = 9910;

wxString Text(uint32_t id) {
    return ToWxString(Localization::LoadText(id));
}

}  // namespace

CheckForUpdateDialog::CheckForUpdateDialog(wxWindow* parent)
    : SkinDialog(parent, kTemplateId, ToWxString(Localization::LoadTextCaption(kCheckForUpdates))),
      picture_(kPicture, u"PNG") {
    const auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    const auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    new wxStaticText(this, kExplanationId, wxEmptyString, at(49, 17), size(145, 20));
    auto* proceed = new wxButton(this, wxID_OK, wxEmptyString, at(101, 41), size(50, 14));
    proceed->SetDefault();
    new wxButton(this, wxID_CANCEL, wxEmptyString, at(159, 41), size(50, 14));
    new wxStaticBox(this, wxID_ANY, wxEmptyString, at(7, 61), size(202, 51));
    allow_ = new wxCheckBox(this, kAllowId, wxEmptyString, at(16, 74), size(182, 10));
    new wxStaticText(this, kAllowNoteId, wxEmptyString, at(17, 89), size(185, 18));
    SetClientSize(size(216, 119));
    proceed->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnContinue(); });
    FindWindow(wxID_CANCEL)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        EndModal(Message::kCancel);
    });
    SetEscapeId(wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(Message::kCancel); });
    if (parent != nullptr && parent->IsShown())
        CentreOnParent();
    else
        CentreOnScreen();
}

bool CheckForUpdateDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    SetTitle(ToWxString(Localization::LoadTextCaption(kCheckForUpdates)));
    const auto wrapped = [this](int id, uint32_t text, int width) {
        auto* label = static_cast<wxStaticText*>(FindWindow(id));
        label->SetLabel(Text(text));
        label->Wrap(ConvertDialogToPixels(wxSize(width, 0)).x);
    };
    wrapped(kExplanationId, kExplanationText, 145);
    FindWindow(wxID_OK)->SetLabel(Text(kContinueText));
    FindWindow(wxID_CANCEL)->SetLabel(Text(kCancelText));
    allow_->SetLabel(Text(kAllowText));
    allow_->SetValue(false);
    wrapped(kAllowNoteId, kAllowNoteText, 185);
    return true;
}

void CheckForUpdateDialog::PaintContent(wxDC& dc) {
    picture_.Draw(15, 17, &dc);
}

void CheckForUpdateDialog::OnContinue() {
    // A failed write is not reported: the check goes on all the same.
    Registry::WriteDWORD(HKEY_CURRENT_USER, kSettingsKey, kAllowUpdates,
                         allow_->GetValue() ? 1 : 0);
    ActionRegistry::Instance().UpdateAction(kAllowCommand);
    EndModal(Message::kOk);
}
