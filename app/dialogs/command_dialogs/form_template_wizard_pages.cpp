/*
 * Builds the controls of the new-form assistant's pages, keeps their answers and decides which
 * steps the user can get to. A page creates its controls when it is initialised, fills them from
 * its stored answers, and copies them back when it is hidden. The first page enables or disables
 * the later steps, while the template page shows or hides them; the two settings are separate, so
 * one choice does not undo the other. The last page can refuse to finish while an e-mail address
 * is wanted and not given.
 */
#include "app/dialogs/command_dialogs/form_template_wizard_pages.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/dialogs/command_dialogs/form_template_wizard.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/filter_builder/filter_builder.h"
#include "common/localization/localization.h"

namespace {

using Wizard = FormTemplateWizard;

wxString Text(uint32_t id) {
    return ToWxString(Localization::LoadText(id));
}

// The steps that follow the choice of a form from a template.
constexpr uint32_t kTemplateSteps[] = {Wizard::kDocumentSetup, Wizard::kReturnSetup,
                                       Wizard::kCompanyName,   Wizard::kCompanyLogo,
                                       Wizard::kAddress,       Wizard::kContact};
// The template steps without the document setup and the return setup: these are shown when the
// document setup page first appears.
constexpr uint32_t kCompanySteps[] = {Wizard::kCompanyName, Wizard::kCompanyLogo, Wizard::kAddress,
                                      Wizard::kContact};
constexpr uint32_t kConferenceSteps[] = {Wizard::kConferenceName, Wizard::kConferenceDate,
                                         Wizard::kConferenceLocation};

// The array's length is deduced from the argument, so the lists above can grow without a change
// here. Ids for which the frame has no step are passed over.
template <size_t N>
void EnableSteps(WizardFrame& frame, const uint32_t (&ids)[N], bool enabled) {
    for (const uint32_t id : ids)
        if (WizardFrame::Step* step = frame.FindStep(id))
            step->SetEnabled(enabled);
}

// Changes visibility only; a step shown here stays disabled if the blank form has disabled it.
template <size_t N>
void ShowSteps(WizardFrame& frame, const uint32_t (&ids)[N], bool shown) {
    for (const uint32_t id : ids)
        if (WizardFrame::Step* step = frame.FindStep(id))
            step->SetVisible(shown);
}

}  // namespace

// ---- Common to the pages

FormTemplatePage::FormTemplatePage(uint32_t templateId, FormTemplateWizard& wizard,
                                   uint32_t titleId, int width, int height)
    : WizardFramePage(templateId, wizard), wizard_(&wizard), titleId_(titleId) {
    // The size is given in dialog units, so the page grows with its font.
    SetSize(ConvertDialogToPixels(wxSize(width, height)));
}

// The order matters: the controls must exist before the answers are written into them, and the
// labels before they are wrapped.
void FormTemplatePage::OnInitDialog() {
    CreateControls();
    SetLabel(Text(titleId_));
    TransferDataToWindow();
    WizardFramePage::OnInitDialog();
    // Long texts break at the width of their labels in the page's font.
    for (wxWindow* child : GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child))
            label->Wrap(label->GetSize().GetWidth());
}

// Saves on hiding only. An override replaces this, so a page that has its own must save its
// controls itself.
void FormTemplatePage::OnShowWindow(bool shown) {
    if (!shown)
        TransferDataFromWindow();
}

// The label's window id is its text id. wxST_NO_AUTORESIZE keeps the width given here, which
// OnInitDialog later reads back as the width to wrap at.
wxStaticText* FormTemplatePage::Label(uint32_t textId, int x, int y, int width, int height) {
    return new wxStaticText(this, static_cast<wxWindowID>(textId), Text(textId), At(x, y),
                            Size(width, height), wxST_NO_AUTORESIZE);
}

wxTextCtrl* FormTemplatePage::Edit(int id, int x, int y, int width, long style) {
    return new wxTextCtrl(this, id, wxString(), At(x, y), Size(width, 14), style);
}

// The label sits 2 units lower to line up with the text inside the edit. The edit runs from 80 to
// 264, which leaves a margin of 7 on a page 271 wide.
wxTextCtrl* FormTemplatePage::LabelledEdit(uint32_t textId, int id, int y) {
    Label(textId, 7, y + 2, 70);
    return Edit(id, 80, y, 184);
}

// ---- Step 0

FTGettingStartedPageDialog::FTGettingStartedPageDialog(FormTemplateWizard& wizard)
    : FormTemplatePage(kTemplate, wizard, 8003, 244, 126) {}

void FTGettingStartedPageDialog::CreateControls() {
    Label(8034, 7, 7, 230);
    // wxRB_GROUP starts the group and the next radio button joins it, so choosing one clears the
    // other.
    blank_ = new wxRadioButton(this, 8010, Text(8010), At(14, 24), Size(200, 12), wxRB_GROUP);
    based_ = new wxRadioButton(this, 8011, Text(8011), At(14, 40), Size(200, 12));
    // Matches the initial value of templateBased_. SetValue sends no event, so neither handler
    // runs and the steps stay as they are.
    based_->SetValue(true);
    blank_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnBlankForm(); });
    based_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnBasedOnTemplate(); });
}

// With all later steps disabled, step 0 becomes the last one, which is why the text of Next
// changes as well.
void FTGettingStartedPageDialog::OnBlankForm() {
    templateBased_ = 0;
    Frame().SetNextText(Localization::LoadTextCaption(60426));
    EnableSteps(Frame(), kTemplateSteps, false);
    // The conference steps may be shown (for the conference registration): a blank form has
    // none of them either.
    EnableSteps(Frame(), kConferenceSteps, false);
}

// Enabling the conference steps does not show them: they appear only if the conference template
// had made them visible before.
void FTGettingStartedPageDialog::OnBasedOnTemplate() {
    templateBased_ = 1;
    Frame().SetNextText(Localization::LoadTextCaption(60424));
    EnableSteps(Frame(), kTemplateSteps, true);
    EnableSteps(Frame(), kConferenceSteps, true);
}

// ---- Step 1

FTDocumentSetupPageDialog::FTDocumentSetupPageDialog(FormTemplateWizard& wizard)
    : FormTemplatePage(kTemplate, wizard, 8004, 268, 172) {}

// Entries are added in the order of their text ids, so an index in the list is the id minus 8055:
// indexes 0 to 6 stand for 8055 to 8061.
void FTDocumentSetupPageDialog::CreateControls() {
    Label(8035, 7, 7, 250);
    templates_ = new wxChoice(this, 8012, At(7, 20), Size(160, 14));
    for (uint32_t id = FormTemplateWizard::kFirstTemplate; id <= FormTemplateWizard::kLastTemplate;
         ++id)
        templates_->Append(Text(id));
    templates_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnTemplateChange(); });
}

// The control is null until CreateControls has run; until then the stored index is simply kept.
bool FTDocumentSetupPageDialog::TransferDataToWindow() {
    if (templates_ != nullptr)
        templates_->SetSelection(templateIndex_);
    return true;
}

bool FTDocumentSetupPageDialog::TransferDataFromWindow() {
    // GetSelection gives -1 when nothing is selected, so the stored index can lie outside the
    // list.
    if (templates_ != nullptr)
        templateIndex_ = templates_->GetSelection();
    return true;
}

// Replaces the base's version and so repeats its saving on hiding. The company steps are made
// visible on the first showing only.
void FTDocumentSetupPageDialog::OnShowWindow(bool shown) {
    if (!shown) {
        TransferDataFromWindow();
        return;
    }
    if (firstShowing_) {
        firstShowing_ = false;
        ShowSteps(Frame(), kCompanySteps, true);
    }
}

void FTDocumentSetupPageDialog::OnTemplateChange() {
    // Saves first, because the comparison below reads the stored index and not the control. Index
    // 1 shows the conference steps, and every other index hides them.
    TransferDataFromWindow();
    // The conference registration asks for the conference too.
    ShowSteps(Frame(), kConferenceSteps, templateIndex_ == FormTemplateWizard::kConferenceTemplate);
}

// ---- Text pages

void FTTextAnswersPage::AddAnswerEdit(wxTextCtrl* edit) {
    // An answer's index is the position of its edit in the order of adding. Resizing keeps the two
    // lists equally long, which both transfers rely on, and leaves answers already stored in
    // place.
    edits_.push_back(edit);
    answers_.resize(edits_.size());
}

bool FTTextAnswersPage::TransferDataToWindow() {
    // ChangeValue sets the text without sending a text event.
    for (size_t i = 0; i < edits_.size(); ++i)
        edits_[i]->ChangeValue(ToWxString(answers_[i]));
    return true;
}

bool FTTextAnswersPage::TransferDataFromWindow() {
    for (size_t i = 0; i < edits_.size(); ++i)
        answers_[i] = FromWxString(edits_[i]->GetValue());
    return true;
}

FTCompanyNamePageDialog::FTCompanyNamePageDialog(FormTemplateWizard& wizard)
    : FTTextAnswersPage(kTemplate, wizard, 8005, 271, 45) {
    // Makes answer 0 exist, empty, before the page has any controls; Answer throws for an index
    // that is not there.
    Answers().resize(1);
}

void FTCompanyNamePageDialog::CreateControls() {
    Label(8051, 7, 7, 257);
    AddAnswerEdit(Edit(8016, 7, 20, 257));
}

FTCompanyLogoPageDialog::FTCompanyLogoPageDialog(FormTemplateWizard& wizard)
    : FTTextAnswersPage(kTemplate, wizard, 8006, 271, 64) {
    Answers().resize(1);
}

void FTCompanyLogoPageDialog::CreateControls() {
    Label(8050, 7, 7, 257);
    // Read-only, so the path comes from the browse button and not from typing.
    path_ = Edit(8017, 7, 20, 200, wxTE_READONLY);
    AddAnswerEdit(path_);
    auto* browse = new wxButton(this, 8020, Text(8020), At(212, 20), Size(52, 14));
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
}

std::u16string FTCompanyLogoPageDialog::LogoFilter() {
    using Builder = Common::FilterBuilder;
    // The entry for all supported kinds comes first, and OnBrowse preselects index 0.
    const Builder::FilterTable table = {
        {Builder::kAllSupported, Localization::LoadText(22)},
        {Builder::kPng, Localization::LoadText(619)},
        {Builder::kJpeg, Localization::LoadText(617)},
        {Builder::kGif, Localization::LoadText(618)},
        {Builder::kBitmap, Localization::LoadText(616)},
    };
    return Builder::BuildFilterString(table, false);
}

void FTCompanyLogoPageDialog::OnBrowse() {
    wxString wildcard;
    // Turns the filter's pairs into the form wxFileDialog wants, with a bar between all parts: (A,
    // *.a) and (B, *.b) become "A|*.a|B|*.b".
    for (const auto& [text, patterns] : Common::FilterBuilder::SplitFilterString(LogoFilter())) {
        if (!wildcard.empty())
            wildcard += "|";
        wildcard += ToWxString(text) + "|" + ToWxString(patterns);
    }
    wxFileDialog dialog(this, wxS("Open"), wxString(), wxString(), wildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    dialog.SetFilterIndex(0);
    // Cancelling keeps the logo chosen earlier.
    if (dialog.ShowModal() != wxID_OK)
        return;
    // Both the answer and the edit are set. If only the answer were, hiding the page would
    // overwrite it with the edit's old text.
    Answers()[0] = FromWxString(dialog.GetPath());
    path_->ChangeValue(dialog.GetPath());
}

FTCompanyAddressPageDialog::FTCompanyAddressPageDialog(FormTemplateWizard& wizard)
    : FTTextAnswersPage(kTemplate, wizard, 8007, 271, 117) {}

// The order of these calls fixes the answers' indexes: address 0, city 1, state 2, zip 3, country
// 4. Rows are 18 units apart, and the last ends at 94 + 14 = 108 on a page 117 high.
void FTCompanyAddressPageDialog::CreateControls() {
    Label(8040, 7, 7, 257);
    AddAnswerEdit(LabelledEdit(8041, 8018, 22));
    AddAnswerEdit(LabelledEdit(8042, 8019, 40));
    AddAnswerEdit(LabelledEdit(8043, 8021, 58));
    AddAnswerEdit(LabelledEdit(8044, 8023, 76));
    AddAnswerEdit(LabelledEdit(8045, 8025, 94));
}

FTCompanyContactPageDialog::FTCompanyContactPageDialog(FormTemplateWizard& wizard)
    : FTTextAnswersPage(kTemplate, wizard, 8008, 271, 81) {}

// Here too the order is the index: phone 0, fax 1, website 2.
void FTCompanyContactPageDialog::CreateControls() {
    Label(8046, 7, 7, 257);
    AddAnswerEdit(LabelledEdit(8047, 8022, 22));
    AddAnswerEdit(LabelledEdit(8048, 8024, 40));
    AddAnswerEdit(LabelledEdit(8049, 8026, 58));
}

// One class serves the three conference steps, which differ only in these ids. The template id is
// also the id of the page's title.
FTConferencePage::FTConferencePage(FormTemplateWizard& wizard, uint32_t templateId,
                                   uint32_t promptId, int editId)
    : FTTextAnswersPage(templateId, wizard, templateId, 271, 46),
      promptId_(promptId),
      editId_(editId) {}

void FTConferencePage::CreateControls() {
    Label(promptId_, 7, 7, 257);
    AddAnswerEdit(Edit(editId_, 7, 20, 257));
}

// ---- Step 9

FTReturnSetupPageDialog::FTReturnSetupPageDialog(FormTemplateWizard& wizard)
    : FormTemplatePage(kTemplate, wizard, 8009, 271, 171) {}

void FTReturnSetupPageDialog::CreateControls() {
    Label(8036, 7, 7, 257, 30);
    email_ = new wxCheckBox(this, 8013, Text(8013), At(7, 42), Size(200, 12));
    Label(8037, 18, 56, 246, 20);
    Label(8038, 18, 78, 246);
    address_ = Edit(8015, 18, 90, 246);
    print_ = new wxCheckBox(this, 8014, Text(8014), At(7, 112), Size(200, 12));
    Label(8039, 18, 126, 246, 20);
    email_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnEmailButtonClicked(); });
}

bool FTReturnSetupPageDialog::TransferDataToWindow() {
    // All controls of this page are made together, so testing one of them is enough for the
    // others.
    if (email_ == nullptr)
        return true;
    email_->SetValue(emailButton_ != 0);
    address_->ChangeValue(ToWxString(returnEmail_));
    // The address can be edited only while the e-mail button is wanted.
    address_->Enable(emailButton_ != 0);
    print_->SetValue(printButton_ != 0);
    return true;
}

bool FTReturnSetupPageDialog::TransferDataFromWindow() {
    if (email_ == nullptr)
        return true;
    emailButton_ = email_->GetValue() ? 1 : 0;
    // The address is saved even while its edit is disabled, so it can be non-empty with the e-mail
    // button off; read it together with GetEmailButton.
    returnEmail_ = FromWxString(address_->GetValue());
    printButton_ = print_->GetValue() ? 1 : 0;
    return true;
}

// The flag is refreshed from the check box before it is used. Unticking only disables the edit and
// keeps its text for when the box is ticked again.
void FTReturnSetupPageDialog::OnEmailButtonClicked() {
    TransferDataFromWindow();
    address_->Enable(emailButton_ != 0);
}

// The page is still shown at this point, so the controls are saved first; the stored values could
// be older than what the user sees. Only a ticked e-mail button with an empty address is refused,
// and false keeps the wizard on this step.
bool FTReturnSetupPageDialog::Validate() {
    TransferDataFromWindow();
    if (emailButton_ != 0 && returnEmail_.empty()) {
        Message::Show(Localization::LoadText(8073), Localization::LoadText(8072), Message::kOk,
                      Message::kIconInformation, this);
        return false;
    }
    return true;
}
