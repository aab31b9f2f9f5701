#pragma once

#include "app/dialogs/skin_dialog/skin_dialog.h"
#include "app/shell/ui_images/smart_bitmap.h"

class wxCheckBox;
class wxStaticText;

// Asks whether the program should become the default application for PDF files, or, when it
// is, whether to give the association back. Its "Don't show" box is stored at once.
class AssociationDialog : public SkinDialog {
public:
    static constexpr int kTemplateId = 3300;
    static constexpr int kQuestionId = 3301;
    static constexpr int kDontShowId = 3302;

    explicit AssociationDialog(wxWindow* parent);

    bool OnInitDialog() override;

    wxCheckBox* GetDontShowBox() const { return dontShow_; }
    wxStaticText* GetQuestion() const { return question_; }

protected:
    void PaintContent(wxDC& dc) override;

private:
    void OnYes(wxCommandEvent& event);
    void OnDontShow(wxCommandEvent& event);

    SmartBitmap icon_;
    // Children: the window destroys them.
    wxStaticText* question_ = nullptr;
    wxCheckBox* dontShow_ = nullptr;
};

// The settings of the shell: "Software\Vorla Office Vovodoz\Settings".
extern const char16_t* const kShellSettingsKey;
