#pragma once

class wxWindow;

// Tells the user that text could not be shown: no installed font has a glyph for some of its
// characters. One OK button; nothing else is asked.
class AbsentProperSysFontDlg {
public:
    explicit AbsentProperSysFontDlg(wxWindow* parent = nullptr) : parent_(parent) {}
    // Over the parent, else over the program's main window; answers OK (1).
    int ShowModal();

private:
    wxWindow* parent_;
};
