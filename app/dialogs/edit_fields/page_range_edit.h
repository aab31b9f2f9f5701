#pragma once

#include <wx/textctrl.h>

// An edit field for page ranges such as "1-3,5-7": it takes digits and backspace, and a "," or
// "-" only where it keeps the text well formed when typed from left to right: never first, never
// beside another separator, and one "-" per comma-separated item. Pasted text is not checked.
class PageRangeEdit : public wxTextCtrl {
public:
    PageRangeEdit(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
                  const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  long style = 0);

    // Whether the field lets the character through with the selection [start, end).
    static bool Accepts(wxChar character, const wxString& text, long start, long end);

private:
    void OnChar(wxKeyEvent& event);
};
