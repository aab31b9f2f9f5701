#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/dialogs/command_dialogs/wizard_frame.h"

class FormTemplateWizard;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

// The pages of the new-form assistant. Each saves its controls into its answers whenever it is
// hidden, so that leaving it by Next, Back or a click in the step list keeps what was typed.
class FormTemplatePage : public WizardFramePage {
public:
    FormTemplatePage(uint32_t templateId, FormTemplateWizard& wizard, uint32_t titleId, int width,
                     int height);
    void OnInitDialog() override;

protected:
    void OnShowWindow(bool shown) override;
    // Makes the page's controls; run once by OnInitDialog before the values go in.
    virtual void CreateControls() = 0;
    FormTemplateWizard& Wizard() const noexcept { return *wizard_; }

    wxStaticText* Label(uint32_t textId, int x, int y, int width, int height = 10);
    wxTextCtrl* Edit(int id, int x, int y, int width, long style = 0);
    // A label and its edit in one row.
    wxTextCtrl* LabelledEdit(uint32_t textId, int id, int y);

private:
    FormTemplateWizard* wizard_;
    uint32_t titleId_;
};

// Step 0: a blank form or one from a template.
class FTGettingStartedPageDialog final : public FormTemplatePage {
public:
    static constexpr uint32_t kTemplate = 8003;
    explicit FTGettingStartedPageDialog(FormTemplateWizard& wizard);

    bool IsTemplateBased() const noexcept { return templateBased_ != 0; }
    void OnBlankForm();
    void OnBasedOnTemplate();

protected:
    void CreateControls() override;
    // Step 0 saves nothing on hiding: its flag follows the radios.
    void OnShowWindow(bool) override {}

private:
    int32_t templateBased_ = 1;
    wxRadioButton* blank_ = nullptr;
    wxRadioButton* based_ = nullptr;
};

// Step 1: which template.
class FTDocumentSetupPageDialog final : public FormTemplatePage {
public:
    static constexpr uint32_t kTemplate = 8004;
    explicit FTDocumentSetupPageDialog(FormTemplateWizard& wizard);

    int32_t GetTemplateIndex() const noexcept { return templateIndex_; }
    void OnTemplateChange();
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

protected:
    void CreateControls() override;
    void OnShowWindow(bool shown) override;

private:
    int32_t templateIndex_ = 0;
    bool firstShowing_ = true;
    wxChoice* templates_ = nullptr;
};

// A page of text answers, each an edit of the page.
class FTTextAnswersPage : public FormTemplatePage {
public:
    using FormTemplatePage::FormTemplatePage;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;
    const std::u16string& Answer(size_t index) const { return answers_.at(index); }

protected:
    // The edit of the next answer.
    void AddAnswerEdit(wxTextCtrl* edit);
    std::vector<std::u16string>& Answers() { return answers_; }

private:
    std::vector<wxTextCtrl*> edits_;
    std::vector<std::u16string> answers_;
};

// Step 2.
class FTCompanyNamePageDialog final : public FTTextAnswersPage {
public:
    static constexpr uint32_t kTemplate = 8005;
    explicit FTCompanyNamePageDialog(FormTemplateWizard& wizard);

protected:
    void CreateControls() override;
};

// Step 3: the logo, chosen with an open-file dialog.
class FTCompanyLogoPageDialog final : public FTTextAnswersPage {
public:
    static constexpr uint32_t kTemplate = 8006;
    explicit FTCompanyLogoPageDialog(FormTemplateWizard& wizard);
    void OnBrowse();
    // The open dialog's wildcard: all four picture kinds, then each.
    static std::u16string LogoFilter();

protected:
    void CreateControls() override;

private:
    wxTextCtrl* path_ = nullptr;
};

// Step 4: address, city, state, zip, country.
class FTCompanyAddressPageDialog final : public FTTextAnswersPage {
public:
    static constexpr uint32_t kTemplate = 8007;
    explicit FTCompanyAddressPageDialog(FormTemplateWizard& wizard);

protected:
    void CreateControls() override;
};

// Step 5: phone, fax, website.
class FTCompanyContactPageDialog final : public FTTextAnswersPage {
public:
    static constexpr uint32_t kTemplate = 8008;
    explicit FTCompanyContactPageDialog(FormTemplateWizard& wizard);

protected:
    void CreateControls() override;
};

// Steps 6 to 8: one text about the conference each.
class FTConferencePage final : public FTTextAnswersPage {
public:
    FTConferencePage(FormTemplateWizard& wizard, uint32_t templateId, uint32_t promptId,
                     int editId);

protected:
    void CreateControls() override;

private:
    uint32_t promptId_;
    int editId_;
};
using FTConferenceNamePageDialog = FTConferencePage;
using FTConferenceDatePageDialog = FTConferencePage;
using FTConferenceLocationPageDialog = FTConferencePage;

// Step 9: the e-mail submit and print buttons.
class FTReturnSetupPageDialog final : public FormTemplatePage {
public:
    static constexpr uint32_t kTemplate = 8009;
    explicit FTReturnSetupPageDialog(FormTemplateWizard& wizard);

    bool Validate() override;
    void OnEmailButtonClicked();
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    int32_t GetEmailButton() const noexcept { return emailButton_; }
    const std::u16string& GetReturnEmail() const noexcept { return returnEmail_; }
    int32_t GetPrintButton() const noexcept { return printButton_; }

protected:
    void CreateControls() override;

private:
    int32_t emailButton_ = 1;
    std::u16string returnEmail_;
    int32_t printButton_ = 1;
    wxCheckBox* email_ = nullptr;
    wxTextCtrl* address_ = nullptr;
    wxCheckBox* print_ = nullptr;
};
