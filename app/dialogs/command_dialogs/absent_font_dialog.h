#pragma once

#include "app/dialogs/skin_dialog/skin_dialog.h"

class wxCheckBox;
class wxStaticText;

// Tells the user that characters just typed or inserted into page text cannot be shown: neither
// the text's font nor any installed font has glyphs for them. Its check box lets the user keep
// the notice away for the rest of the run; the choice is never stored.
class AbsentProperSysFontDlg : public SkinDialog {
public:
    static constexpr int kTemplateId = 6500;
    static constexpr int kTextId = 6510;
    static constexpr int kCheckId = 6511;

    // Over the parent, else over the program's main window.
    explicit AbsentProperSysFontDlg(wxWindow* parent = nullptr);

    bool OnInitDialog() override;
    // The dialog's result, or -1 without showing anything once the user asked not to see it.
    int DoModal();
    // Whether the notice is still shown in this run.
    static bool WillShow() { return show_; }
    // Shows it again, as at the start of the run.
    static void ResetForTesting() { show_ = true; }

    wxCheckBox* GetCheckBox() const { return check_; }

private:
    void OnOk();

    wxStaticText* text_ = nullptr;  // Children: the window destroys them.
    wxCheckBox* check_ = nullptr;
    // Shared by every notice of the run.
    static inline bool show_ = true;
};
