#pragma once

#include <optional>
#include <string>

#include "app/dialogs/skin_dialog/skin_dialog.h"

class wxTextCtrl;

// The program's one-field password prompt: a message of one or more lines above a password
// field with OK and Cancel. It sizes itself to the message and centres itself on the screen; it
// does not judge the password, its caller does and shows it again when it is wrong.
class AskPasswordDialog : public SkinDialog {
public:
    static constexpr int kPasswordField = 3202;
    static constexpr unsigned kLongestPassword = 127;
    static constexpr int kMargin = 9;
    static constexpr int kNarrowestMessage = 300;

    // `formatFlags` are wxDC label alignment flags for the message (0: left, from the top).
    AskPasswordDialog(const std::u16string& message, wxWindow* parent, int formatFlags = 0);
    bool OnInitDialog() override;

    // The password read at OK; empty before.
    std::u16string GetPassword() const { return password_; }
    wxTextCtrl* GetPasswordField() const noexcept { return edit_; }
    const std::u16string& GetMessage() const noexcept { return message_; }
    // Where the message is drawn, in client pixels.
    wxRect GetMessageRect() const noexcept { return messageRect_; }

    // Shows a prompt modally; the typed password, nothing for Cancel.
    static std::optional<std::u16string> Ask(wxWindow* parent, const std::u16string& message);

protected:
    void PaintContent(wxDC& dc) override;

private:
    void MeasureMessage();
    void ArrangeControls();

    std::u16string message_;
    std::u16string password_;
    wxTextCtrl* edit_ = nullptr;
    int formatFlags_;
    wxSize frame_;
    wxRect messageRect_;
};
