#pragma once

#include <optional>
#include <string>

#include <wx/dialog.h>

class wxTextCtrl;

// Asks for a document's password: the prompt, a password field, OK and Cancel.
class AskPasswordDialog : public wxDialog {
public:
    AskPasswordDialog(wxWindow* parent, const std::u16string& prompt);

    std::u16string GetPassword() const;
    wxTextCtrl* GetPasswordField() const noexcept { return password_; }

    // Shows the dialog modally; the typed password, empty for Cancel.
    static std::optional<std::u16string> Ask(wxWindow* parent, const std::u16string& prompt);

private:
    wxTextCtrl* password_;
};
