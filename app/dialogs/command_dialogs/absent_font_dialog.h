#pragma once

#include <string>

#include "app/dialogs/skin_dialog/skin_dialog.h"

class wxCheckBox;
class wxKeyEvent;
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
    // The characters typed while the notice was up, in order: they were meant for the text.
    const std::u16string& GetTypedText() const { return typed_; }

private:
    void OnOk();
    // Keeps a character typed at the notice for the text instead; false for a key that works
    // the notice.
    bool KeepTyped(const wxKeyEvent& event);

    wxStaticText* text_ = nullptr;  // Children: the window destroys them.
    wxCheckBox* check_ = nullptr;
    std::u16string typed_;
    // Set once the user turns to the controls with Tab or a click: a space then works them.
    bool navigated_ = false;
    // Shared by every notice of the run.
    static inline bool show_ = true;
};
