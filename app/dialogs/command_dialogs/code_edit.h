#pragma once

#include <wx/textctrl.h>

// The multi-line edit of a script: Tab puts four spaces in place of the selection instead of
// moving the focus. The toolkit's text view keeps no undo history, so there is none to keep the
// spaces out of.
class CodeEdit : public wxTextCtrl {
public:
    static constexpr const char* kIndent = "    ";

    CodeEdit(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);

    // The four spaces in place of the selection, as Tab gives them.
    void InsertIndent();

private:
    void OnKeyDown(wxKeyEvent& event);
};
