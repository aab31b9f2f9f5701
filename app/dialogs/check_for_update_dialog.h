#pragma once

#include <wx/dialog.h>

class wxCheckBox;

// Asked before a manual update check while automatic updates are off: OK (1) lets the check go
// on, Cancel (2) stops it. Its "Allow Automatic Updates" box is stored with OK.
class CheckForUpdateDialog : public wxDialog {
public:
    explicit CheckForUpdateDialog(wxWindow* parent = nullptr);

private:
    wxCheckBox* allow_ = nullptr;
};
