#pragma once

#include <wx/dialog.h>

class wxCheckBox;

// Asks whether the program should become the default application for PDF files, or, when it
// is, whether to give the association back.
class AssociationDialog : public wxDialog {
public:
    explicit AssociationDialog(wxWindow* parent);

private:
    void OnYes(wxCommandEvent& event);
    void OnDontShow(wxCommandEvent& event);

    wxCheckBox* dontShow_ = nullptr;
};

// The settings of the shell: "Software\Vorla Office Vovodoz\Settings".
extern const char16_t* const kShellSettingsKey;
