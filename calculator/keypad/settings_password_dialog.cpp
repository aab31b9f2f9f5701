#include "calculator/keypad/settings_password_dialog.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "calculator/keypad/dialog_units.h"
#include "calculator/keypad/password_field.h"

namespace TillCalc {

SettingsPasswordDialog::SettingsPasswordDialog(wxWindow* parent, int managerPassword,
                                               std::function<bool(int)> masterCode)
    : wxDialog(parent, 197, "Enter Password / Entry point to Settings..."),
      managerPassword_(managerPassword),
      masterCode_(std::move(masterCode)) {
    DialogUnits units(this, wxSize(211, 97));
    units.Place(new wxStaticText(this, wxID_STATIC, "Please enter your password:"), 15, 14, 180, 9);
    password_ = CreatePasswordField(this, 1301);
    units.Place(password_, 15, 30, 180, 14);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    units.Place(ok, 40, 68, 55, 16);
    units.Place(new wxButton(this, wxID_CANCEL, "Cancel"), 115, 68, 55, 16);
    ok->SetDefault();
    password_->SetFocus();
    Bind(wxEVT_BUTTON, &SettingsPasswordDialog::OnOk, this, wxID_OK);
}

void SettingsPasswordDialog::OnOk(wxCommandEvent&) {
    std::optional<int> password = ReadPassword(password_);
    if (!password)
        return;
    if (*password == managerPassword_ || (masterCode_ && masterCode_(*password))) {
        EndModal(wxID_OK);
        return;
    }
    ShowOkMessage(this, kWrongPasswordMessage);
    password_->SetFocus();
}

}  // namespace TillCalc
