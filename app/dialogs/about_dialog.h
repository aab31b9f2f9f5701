#pragma once

class wxWindow;

// The program's name and version in a message box.
class AboutDialog {
public:
    explicit AboutDialog(wxWindow* parent) : parent_(parent) {}
    // The identifier of the button that closed it.
    int ShowModal();

private:
    wxWindow* parent_;
};
