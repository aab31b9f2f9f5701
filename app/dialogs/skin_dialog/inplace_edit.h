#pragma once

#include <wx/textctrl.h>

#include <string>
#include <string_view>

// The report control's editor for page ranges such as "3-12": positive numbers without leading
// zeros and at most one dash.
class InplaceEdit : public wxTextCtrl {
public:
    InplaceEdit(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& value = {},
                const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    // Whether a typed character gets through: digits, "-", backspace and Enter; no "-" or "0" at
    // the start with nothing selected, no second "-", no "0" right after a trailing "-".
    static bool AcceptsChar(std::u16string_view text, long selectionStart, long selectionEnd,
                            char32_t key);

    // The text after a key went up: a leading "-" or "0" (pasted, say) is dropped.
    static std::u16string TrimLeading(std::u16string_view text);

private:
    void OnChar(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
};
