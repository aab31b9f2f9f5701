#pragma once

#include <wx/dialog.h>

#include <array>

#include "calculator/engine/settings_file.h"

class wxRadioButton;
class wxTextCtrl;

// "Log onto TillDesk...": a clerk and that clerk's password.
namespace TillCalc {

class ClerkLogonDialog final : public wxDialog {
public:
    ClerkLogonDialog(wxWindow* parent, const SettingsRecord& settings);

    // The clerk logged on, 1 to 4, after OK.
    int Clerk() const { return clerk_; }
    wxTextCtrl* PasswordField() const { return password_; }

private:
    void OnOk(wxCommandEvent& event);

    const SettingsRecord& settings_;
    std::array<wxRadioButton*, 4> clerks_{};
    wxTextCtrl* password_ = nullptr;
    int clerk_ = 1;
};

}  // namespace TillCalc
