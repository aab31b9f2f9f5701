#pragma once

#include <wx/dialog.h>

#include <functional>

class wxTextCtrl;

// "Enter Password / Entry point to Settings...": the manager password, or the installation's
// master access code, opens the settings.
namespace TillCalc {

class SettingsPasswordDialog final : public wxDialog {
public:
    // `masterCode` tells whether a password is the master access code.
    SettingsPasswordDialog(wxWindow* parent, int managerPassword,
                           std::function<bool(int)> masterCode);
    wxTextCtrl* PasswordField() const { return password_; }

private:
    void OnOk(wxCommandEvent& event);

    int managerPassword_;
    std::function<bool(int)> masterCode_;
    wxTextCtrl* password_ = nullptr;
};

}  // namespace TillCalc
