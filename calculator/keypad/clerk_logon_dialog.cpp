/*
 * Logs a clerk on by one of four radio buttons and that clerk's password. The constructor builds
 * the controls, and OnOk checks the entry against the settings, closing the dialog with wxID_OK
 * only on a match; the caller reads Clerk() after that result. The settings are held by reference,
 * so the record must outlive the dialog.
 */
#include "calculator/keypad/clerk_logon_dialog.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "calculator/keypad/dialog_units.h"
#include "calculator/keypad/password_field.h"

namespace TillCalc {

ClerkLogonDialog::ClerkLogonDialog(wxWindow* parent, const SettingsRecord& settings)
    : wxDialog(parent, 195, "Log onto TillDesk..."), settings_(settings) {
    DialogUnits units(this, wxSize(182, 126));
    // Radio ids in clerk order: 1064 Clerk1, 1066 Clerk2, 1067 Clerk3, 1065 Clerk4.
    struct Radio {
        int id;
        const char* text;
        int x, y;
    } radios[] = {{1064, "Clerk1", 23, 15},
                  {1066, "Clerk2", 24, 34},
                  {1067, "Clerk3", 91, 14},
                  {1065, "Clerk4", 91, 31}};
    for (int i = 0; i < 4; ++i) {
        // wxRB_GROUP on the first button alone puts all four in one group, so choosing one clears
        // the others.
        clerks_[i] = new wxRadioButton(this, radios[i].id, radios[i].text, wxDefaultPosition,
                                       wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        units.Place(clerks_[i], radios[i].x, radios[i].y, 50, 10);
    }
    units.Place(new wxStaticText(this, wxID_STATIC, "Please enter your password:"), 23, 55, 136, 9);
    password_ = CreatePasswordField(this, 1301);
    units.Place(password_, 23, 68, 136, 14);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    units.Place(ok, 23, 98, 55, 16);
    units.Place(new wxButton(this, wxID_CANCEL, "Cancel"), 104, 98, 55, 16);
    ok->SetDefault();
    clerks_[0]->SetValue(true);
    password_->SetFocus();
    // OnOk does not skip the event, so the dialog's own OK handling, which would close it
    // unchecked, never runs.
    Bind(wxEVT_BUTTON, &ClerkLogonDialog::OnOk, this, wxID_OK);
}

void ClerkLogonDialog::OnOk(wxCommandEvent&) {
    // Without a usable password the dialog stays open for another try.
    std::optional<int> password = ReadPassword(password_);
    if (!password)
        return;
    int clerk = 1;
    for (int i = 0; i < 4; ++i) {
        if (clerks_[i]->GetValue())
            clerk = i + 1;
    }
    if (*password != settings_.clerkPasswords[clerk - 1]) {
        ShowOkMessage(this, kWrongPasswordMessage);
        password_->SetFocus();
        return;
    }
    clerk_ = clerk;
    EndModal(wxID_OK);
}

}  // namespace TillCalc
