#pragma once

#include <wx/textctrl.h>

// An edit field for an unsigned decimal number (page sizes, margins, scales): it takes digits,
// backspace and one ".", and drops every other character typed.
class NumericFloatEdit : public wxTextCtrl {
public:
    NumericFloatEdit(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
                     const wxPoint& position = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize, long style = 0);

    // The leading number of the text ("." the decimal separator whatever the locale); 0 when
    // the text starts with none.
    float GetNumber() const;
    // Whether the field lets the character through into the text.
    static bool Accepts(wxChar character, const wxString& text);

private:
    void OnChar(wxKeyEvent& event);
};
