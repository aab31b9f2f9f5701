/*
 * Creates the masked digit field, reads it as a checked number and shows the message boxes that
 * the settings dialog uses too.
 */
#include "calculator/keypad/password_field.h"

#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <charconv>

namespace TillCalc {

std::string RangeMessage(long minimum, long maximum) {
    return "Please enter an integer between " + std::to_string(minimum) + " and " +
           std::to_string(maximum) + ".";
}

// The parent window owns the field and destroys it, so callers must not delete it.
wxTextCtrl* CreatePasswordField(wxWindow* parent, int id) {
    auto* field = new wxTextCtrl(parent, id, "", wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD,
                                 wxTextValidator(wxFILTER_DIGITS));
    return field;
}

// Parsing must consume the whole text, so "12a4" fails, as do an empty field and a number too
// large for int. "0999" parses to 999 and fails the range. The focus returns to the field once the
// box is closed.
std::optional<int> ReadPassword(wxTextCtrl* field) {
    std::string text = field->GetValue().ToStdString();
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1000 ||
        value > 9999) {
        ShowOkMessage(field->GetParent(), RangeMessage(1000, 9999));
        field->SetFocus();
        return std::nullopt;
    }
    return value;
}

void ShowOkMessage(wxWindow* parent, const std::string& text) {
    wxMessageDialog box(parent, wxString::FromUTF8(text), "TillCalc", wxOK);
    box.ShowModal();
}

}  // namespace TillCalc
