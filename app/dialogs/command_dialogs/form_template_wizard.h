#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/dialogs/command_dialogs/wizard_frame.h"

class FTGettingStartedPageDialog;
class FTDocumentSetupPageDialog;
class FTCompanyNamePageDialog;
class FTCompanyLogoPageDialog;
class FTCompanyAddressPageDialog;
class FTCompanyContactPageDialog;
class FTConferencePage;
class FTReturnSetupPageDialog;

// The "New Form Assistant": a blank form, or one of seven templates with the company's name,
// logo, address and contact, the conference's name, date and place for the conference
// registration, and the form's e-mail submit and print buttons. Ten pages in step order;
// ShowModal answers 1 when it finished and 2 when it was cancelled, and the answers are read
// afterwards.
class FormTemplateWizard final : public WizardFrame {
public:
    // The templates' name texts, in the list's order.
    static constexpr uint32_t kFirstTemplate = 8055;
    static constexpr uint32_t kLastTemplate = 8061;
    // The step ids: the pages' template numbers.
    static constexpr uint32_t kGettingStarted = 8003;
    static constexpr uint32_t kDocumentSetup = 8004;
    static constexpr uint32_t kCompanyName = 8005;
    static constexpr uint32_t kCompanyLogo = 8006;
    static constexpr uint32_t kAddress = 8007;
    static constexpr uint32_t kContact = 8008;
    static constexpr uint32_t kReturnSetup = 8009;
    static constexpr uint32_t kConferenceLocation = 8027;
    static constexpr uint32_t kConferenceDate = 8029;
    static constexpr uint32_t kConferenceName = 8031;
    static constexpr int32_t kConferenceTemplate = 1;

    explicit FormTemplateWizard(wxWindow* parent = nullptr);
    ~FormTemplateWizard() override;

    bool IsTemplateBased() const;
    // 8055 + the template's index, -1 for an index outside the list.
    int32_t GetTemplateTextId() const;
    std::u16string GetCompanyName() const;
    std::u16string GetLogoPath() const;
    std::u16string GetAddress() const;
    std::u16string GetCity() const;
    std::u16string GetState() const;
    std::u16string GetZip() const;
    std::u16string GetCountry() const;
    std::u16string GetPhone() const;
    std::u16string GetFax() const;
    std::u16string GetWebsite() const;
    std::u16string GetConferenceName() const;
    std::u16string GetConferenceDate() const;
    std::u16string GetConferenceLocation() const;
    int32_t GetEmailButton() const;
    std::u16string GetReturnEmail() const;
    int32_t GetPrintButton() const;

protected:
    void AddPages() override;

private:
    std::shared_ptr<FTGettingStartedPageDialog> gettingStarted_;
    std::shared_ptr<FTDocumentSetupPageDialog> documentSetup_;
    std::shared_ptr<FTCompanyNamePageDialog> companyName_;
    std::shared_ptr<FTCompanyLogoPageDialog> companyLogo_;
    std::shared_ptr<FTCompanyAddressPageDialog> address_;
    std::shared_ptr<FTCompanyContactPageDialog> contact_;
    std::shared_ptr<FTConferencePage> conferenceName_;
    std::shared_ptr<FTConferencePage> conferenceDate_;
    std::shared_ptr<FTConferencePage> conferenceLocation_;
    std::shared_ptr<FTReturnSetupPageDialog> returnSetup_;
};
