/*
 * Asks whether the program should become the default for its files or, when it already is, whether
 * to give that up. The constructor lays out controls without text; OnInitDialog fills them in,
 * choosing the question by the current registration. Yes carries out the change and refreshes the
 * command that shows it, while No changes nothing. The check box is independent of both answers
 * and writes its setting as soon as it is clicked.
 */
#include "app/shell/frame/association_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>

#include "app/commands/actions/action_registry.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/file_association/file_association.h"
#include "common/localization/localization.h"
#include "common/registry/registry.h"
#include "common/strings/native_path.h"
#include "platform/shell_folders/shell_folders.h"

const char16_t* const kShellSettingsKey = u"Software\\Vorla Office Vovodoz\\Settings";

namespace {

constexpr uint32_t kDefaultCommand = 2329;
constexpr uint32_t kMakeDefaultQuestion = 3303;
constexpr uint32_t kRemoveQuestion = 3304;
constexpr uint32_t kNoDesktopEntryText = 3305;
constexpr uint32_t kDontShowText = 244;
constexpr uint32_t kYesText = 302;
constexpr uint32_t kNoText = 303;
// The program's picture stands for its icon.
constexpr uint32_t kProgramPicture = 100;
constexpr char16_t kShowSetting[] = u"ShowAssociationDialog";

wxString Text(uint32_t id) {
    return ToWxString(Localization::LoadText(id));
}

// The question and the Yes handler both build their association here, so they ask about the same
// program name, desktop entry and settings key.
FileAssociation ProgramAssociation() {
    return FileAssociation(u"Vorla PDF", u"vorla-pdf.desktop", kShellSettingsKey);
}

}  // namespace

AssociationDialog::AssociationDialog(wxWindow* parent)
    : SkinDialog(parent, kTemplateId, ToWxString(Localization::LoadTextCaption(kDefaultCommand))),
      icon_(kProgramPicture, u"PNG") {
    const auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    const auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    question_ = new wxStaticText(this, kQuestionId, wxEmptyString, at(42, 9), size(198, 30));
    dontShow_ = new wxCheckBox(this, kDontShowId, wxEmptyString, at(40, 45), size(200, 10));
    auto* yes = new wxButton(this, wxID_YES, wxEmptyString, at(124, 60), size(54, 14));
    auto* no = new wxButton(this, wxID_NO, wxEmptyString, at(186, 60), size(54, 14));
    SetClientSize(size(250, 83));
    SetEscapeId(wxID_NO);
    SetAffirmativeId(wxID_YES);
    // Enter on a freshly opened dialog therefore leaves the association as it is.
    no->SetDefault();

    yes->Bind(wxEVT_BUTTON, &AssociationDialog::OnYes, this);
    // Refusal is reported as wxID_CANCEL, not wxID_NO; Escape arrives here too, through the escape
    // id.
    no->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); });
    dontShow_->Bind(wxEVT_CHECKBOX, &AssociationDialog::OnDontShow, this);
    if (parent != nullptr && parent->IsShown())
        CentreOnParent();
    else
        CentreOnScreen();
}

bool AssociationDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    SetTitle(ToWxString(Localization::LoadTextCaption(kDefaultCommand)));
    FindWindow(wxID_YES)->SetLabel(Text(kYesText));
    FindWindow(wxID_NO)->SetLabel(Text(kNoText));
    dontShow_->SetLabel(Text(kDontShowText));
    question_->SetLabel(
        Text(ProgramAssociation().IsRegistered() ? kRemoveQuestion : kMakeDefaultQuestion));
    // Wrap breaks the label that is set at that moment, so it has to follow SetLabel; 198 units is
    // the width the control was given.
    question_->Wrap(ConvertDialogToPixels(wxSize(198, 0)).x);
    // A setting that is missing or cannot be read counts as 1, meaning the dialog is shown.
    uint32_t show = 1;
    if (!Registry::ReadDWORD(HKEY_CURRENT_USER, kShellSettingsKey, kShowSetting, show))
        show = 1;
    // The box says the reverse of the setting: a stored 0 ticks it, a stored 1 leaves it clear.
    dontShow_->SetValue(show == 0);
    UpdateDialogFont();
    return true;
}

void AssociationDialog::PaintContent(wxDC& dc) {
    const wxPoint place = ConvertDialogToPixels(wxPoint(11, 7));
    const int side = FromDIP(32);
    icon_.Draw(place.x, place.y, side, side, &dc);
}

// Works as a switch: a registered program hands back to the previous choice, an unregistered one
// becomes the default, but only once its desktop entry is in place.
void AssociationDialog::OnYes(wxCommandEvent&) {
    const FileAssociation association = ProgramAssociation();
    if (association.IsRegistered()) {
        association.RestorePrevious();
    } else {
        // Without an entry the desktop finds, the choice would name nothing and PDF files
        // would go on opening elsewhere: one is written for the program where it runs, or the
        // user is told that it cannot be.
        const std::u16string folder =
            StringHelpers::FromNativePath(Platform::ProgramFile().parent_path());
        if (association.EnsureDesktopEntry(folder)) {
            association.SetAsDefault();
        } else {
            Message::ShowError(Localization::LoadText(kNoDesktopEntryText));
        }
    }
    // Comes after the change, so the command is refreshed from the new state.
    ActionRegistry::Instance().UpdateAction(kDefaultCommand);
    // The result tells that Yes was answered; whether the desktop entry could be written is told
    // by the error box alone.
    EndModal(wxID_OK);
}

// Stored at once, so the choice holds even if the question is then answered with No. Ticking
// writes 0, clearing writes 1.
void AssociationDialog::OnDontShow(wxCommandEvent&) {
    Registry::WriteDWORD(HKEY_CURRENT_USER, kShellSettingsKey, kShowSetting,
                         dontShow_->GetValue() ? 0 : 1);
}
