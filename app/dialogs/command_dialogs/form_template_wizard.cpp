/*
 * Builds the steps of a form template wizard and reads the user's answers back out of its pages.
 * AddPages creates the pages in step order and keeps a shared pointer to each in a member, while
 * AddStep receives the same pointer. The getters hold no answers of their own: each asks its page
 * at the time of the call, so a later edit shows in the next call. Until AddPages has run the page
 * pointers are null, and the getters then return fixed defaults instead of failing.
 */
#include "app/dialogs/command_dialogs/form_template_wizard.h"

#include "app/dialogs/command_dialogs/form_template_wizard_pages.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/localization/localization.h"

namespace {

constexpr uint32_t kTitle = 8073;

}  // namespace

FormTemplateWizard::FormTemplateWizard(wxWindow* parent) : WizardFrame(parent) {}

FormTemplateWizard::~FormTemplateWizard() = default;

// The order of the calls below is the order in which steps are added. Each member must be assigned
// before it is passed to `add`, which dereferences the page at once.
void FormTemplateWizard::AddPages() {
    SetTitle(ToWxString(Localization::LoadText(kTitle)));
    // Each page, then its step; the company and conference steps start hidden.
    const auto add = [this](const std::shared_ptr<WizardFramePage>& page, uint32_t caption,
                            uint32_t id, bool hidden) {
        page->OnInitDialog();
        // The reference is used only within this call and is not kept across the next AddStep.
        Step& step = AddStep(Localization::LoadText(caption), id, page);
        if (hidden)
            step.SetVisible(false);
    };
    gettingStarted_ = std::make_shared<FTGettingStartedPageDialog>(*this);
    add(gettingStarted_, 8062, kGettingStarted, false);
    documentSetup_ = std::make_shared<FTDocumentSetupPageDialog>(*this);
    add(documentSetup_, 8063, kDocumentSetup, false);
    companyName_ = std::make_shared<FTCompanyNamePageDialog>(*this);
    add(companyName_, 8064, kCompanyName, true);
    companyLogo_ = std::make_shared<FTCompanyLogoPageDialog>(*this);
    add(companyLogo_, 8065, kCompanyLogo, true);
    address_ = std::make_shared<FTCompanyAddressPageDialog>(*this);
    add(address_, 8066, kAddress, true);
    contact_ = std::make_shared<FTCompanyContactPageDialog>(*this);
    add(contact_, 8067, kContact, true);
    // The three conference steps share one page class and differ only in the step id and the two
    // numbers passed with it, so those arguments must stay matched to the member they fill.
    conferenceName_ = std::make_shared<FTConferencePage>(*this, kConferenceName, 8052, 8032);
    add(conferenceName_, 8068, kConferenceName, true);
    conferenceDate_ = std::make_shared<FTConferencePage>(*this, kConferenceDate, 8054, 8030);
    add(conferenceDate_, 8069, kConferenceDate, true);
    conferenceLocation_ =
        std::make_shared<FTConferencePage>(*this, kConferenceLocation, 8053, 8028);
    add(conferenceLocation_, 8070, kConferenceLocation, true);
    returnSetup_ = std::make_shared<FTReturnSetupPageDialog>(*this);
    add(returnSetup_, 8071, kReturnSetup, false);
}

namespace {

// Works for any page class with a suitable Answer(index). A null page gives an empty string, which
// a caller cannot tell from an answer that is itself empty.
template <typename Page>
std::u16string AnswerOf(const std::shared_ptr<Page>& page, size_t index) {
    return page ? page->Answer(index) : std::u16string();
}

}  // namespace

bool FormTemplateWizard::IsTemplateBased() const {
    // Counts as template based while there is no first page to ask.
    return !gettingStarted_ || gettingStarted_->IsTemplateBased();
}

int32_t FormTemplateWizard::GetTemplateTextId() const {
    // Before the page exists, index 0 stands in, so the result is kFirstTemplate rather than -1.
    const int32_t index = documentSetup_ ? documentSetup_->GetTemplateIndex() : 0;
    // Both ends are valid: 0 maps to kFirstTemplate and the difference of the two constants to
    // kLastTemplate. A negative index or one past that difference gives -1, so callers must check
    // for it before using the result as a text id.
    if (index < 0 || index > static_cast<int32_t>(kLastTemplate - kFirstTemplate))
        return -1;
    return static_cast<int32_t>(kFirstTemplate) + index;
}

std::u16string FormTemplateWizard::GetCompanyName() const {
    return AnswerOf(companyName_, 0);
}
std::u16string FormTemplateWizard::GetLogoPath() const {
    return AnswerOf(companyLogo_, 0);
}
// This and the next four getters read one page by position, 0 to 4, so the numbers must follow the
// order in which that page numbers its answers.
std::u16string FormTemplateWizard::GetAddress() const {
    return AnswerOf(address_, 0);
}
std::u16string FormTemplateWizard::GetCity() const {
    return AnswerOf(address_, 1);
}
std::u16string FormTemplateWizard::GetState() const {
    return AnswerOf(address_, 2);
}
std::u16string FormTemplateWizard::GetZip() const {
    return AnswerOf(address_, 3);
}
std::u16string FormTemplateWizard::GetCountry() const {
    return AnswerOf(address_, 4);
}
// The contact page is read the same way, with positions 0 to 2.
std::u16string FormTemplateWizard::GetPhone() const {
    return AnswerOf(contact_, 0);
}
std::u16string FormTemplateWizard::GetFax() const {
    return AnswerOf(contact_, 1);
}
std::u16string FormTemplateWizard::GetWebsite() const {
    return AnswerOf(contact_, 2);
}
std::u16string FormTemplateWizard::GetConferenceName() const {
    return AnswerOf(conferenceName_, 0);
}
std::u16string FormTemplateWizard::GetConferenceDate() const {
    return AnswerOf(conferenceDate_, 0);
}
std::u16string FormTemplateWizard::GetConferenceLocation() const {
    return AnswerOf(conferenceLocation_, 0);
}
// Without a page the result is 1, not 0, and GetPrintButton does the same.
int32_t FormTemplateWizard::GetEmailButton() const {
    return returnSetup_ ? returnSetup_->GetEmailButton() : 1;
}
std::u16string FormTemplateWizard::GetReturnEmail() const {
    return returnSetup_ ? returnSetup_->GetReturnEmail() : std::u16string();
}
int32_t FormTemplateWizard::GetPrintButton() const {
    return returnSetup_ ? returnSetup_->GetPrintButton() : 1;
}
