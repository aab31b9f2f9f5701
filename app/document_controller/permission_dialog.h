#pragma once

#include <string>

#include <wx/dialog.h>

class wxCheckBox;

// The modal message that an operation is not permitted by the document's security: the
// operation's text beside a warning picture, and a check box to be silent about it from now on.
// Its title is "Vorla PDF".
class PermissionDialog : public wxDialog {
public:
    PermissionDialog(wxWindow* parent, const std::u16string& text);
    // Whether the user ticked "Don’t show this message again".
    bool IsSilenceChosen() const;

private:
    wxCheckBox* silence_ = nullptr;
};
