/*
 * Lets the user set or remove a document's open password or its permissions password, together
 * with the encryption algorithm. The base class owns the shared controls, the checks and the
 * writing back; the two derived dialogs place the controls and supply the parts that differ
 * through OtherPassword, NewSettings and ApplyBoxRule. OnInitDialog loads the document's current
 * settings into the controls. Finish runs Apply, which validates, builds new settings from the
 * controls and the half of the old ones that this dialog does not edit, and hands them to the
 * document's crypt system.
 */
#include "app/dialogs/command_dialogs/security_settings_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dc.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textwrapper.h>

#include <algorithm>

#include "app/commands/actions/action_registry.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/document/model/pdf_document.h"
#include "common/localization/localization.h"
#include "engine/security/encryption/crypt_system.h"
#include "engine/security/encryption/permission_choice.h"
#include "engine/syntax/parser/pdf_file.h"

namespace {

constexpr uint32_t kPicture = 3401;
constexpr uint32_t kPasswordsDiffer = 3426;
constexpr uint32_t kPasswordsEqual = 3590;
constexpr uint32_t kSave = 57603;
// Counts characters typed, and limits the password and its confirmation alike.
constexpr size_t kLongestPassword = 32;
// "40-bit RC4", "128-bit RC4", "128-bit AES", "256-bit AES", with their key lengths in bytes.
constexpr uint32_t kAlgorithmTexts[] = {3420, 3421, 3422, 3423};
// The selection in the algorithm list indexes both arrays. A new entry needs a place in each, and
// a higher upper bound in the clamps of InitialiseCommon and Apply.
constexpr int32_t kKeyLengths[] = {5, 16, 16, 32};

wxString Text(uint32_t id) {
    return ToWxString(Localization::LoadText(id));
}

// One answerer serves both password dialogs. As a local static it is built on first use, so it
// does not depend on the order in which global objects are initialised.
SecuritySettingsDialog::Answerer& TheAnswerer() {
    static SecuritySettingsDialog::Answerer answerer;
    return answerer;
}

// The text broken into lines no wider than a width in a window's font.
class LineBreaker : public wxTextWrapper {
public:
    wxString Break(wxWindow* window, const wxString& text, int width) {
        // One breaker is used for several controls in turn, so the lines of the last text must go
        // first.
        lines_.clear();
        Wrap(window, text, width);
        return lines_;
    }

protected:
    // Wrap calls this for each line and OnNewLine between two lines, so the result has no break at
    // its end.
    void OnOutputLine(const wxString& line) override { lines_ += line; }
    void OnNewLine() override { lines_ += wxS('\n'); }

private:
    wxString lines_;
};

}  // namespace

void SecuritySettingsDialog::SetAnswerer(Answerer answerer) {
    // An empty function brings the modal loop back, as ShowModal tests the answerer before it
    // calls it.
    TheAnswerer() = std::move(answerer);
}

int SecuritySettingsDialog::ShowModal() {
    // The answerer takes the place of the modal loop: it gets the dialog to work on, and what it
    // returns is the dialog's result.
    if (const Answerer& answerer = TheAnswerer())
        return answerer(*this);
    return SkinDialog::ShowModal();
}

SecuritySettingsDialog::SecuritySettingsDialog(PDFDocument* document, wxWindow* parent, int boxId,
                                               int passwordId, int confirmationId,
                                               uint32_t emptyPasswordText)
    : SkinDialog(parent, wxID_ANY, wxString()),
      document_(document),
      emptyPasswordText_(emptyPasswordText) {
    // The templates are laid out in dialog units of an 8-point font.
    wxFont font = GetFont();
    font.SetPointSize(8);
    // The derived constructors call Units, which measures in this font, so it has to be set before
    // they run.
    SetFont(font);
    picture_.LoadResource(kPicture, u"PNG");
    // The shared controls are made without a place; the derived constructors give them their
    // rectangles.
    algorithm_ = new wxChoice(this, kAlgorithm);
    box_ = new wxCheckBox(this, boxId, wxString());
    password_ = new wxTextCtrl(this, passwordId, wxString(), wxDefaultPosition, wxDefaultSize,
                               wxTE_PASSWORD);
    confirmation_ = new wxTextCtrl(this, confirmationId, wxString(), wxDefaultPosition,
                                   wxDefaultSize, wxTE_PASSWORD);
    // The rule is virtual and would not reach the derived class if it were called from this
    // constructor. A click comes after construction, and for the starting state the OnInitDialog
    // of each derived class calls it.
    box_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ApplyBoxRule(); });
    auto* finish = new wxButton(this, kFinish, Text(60426));
    finish->SetDefault();
    finish->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFinish(); });
    auto* cancel = new wxButton(this, wxID_CANCEL, Text(301));
    cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(Message::kCancel); });
    SetEscapeId(wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(Message::kCancel); });
}

wxRect SecuritySettingsDialog::Units(int x, int y, int width, int height) {
    return wxRect(ConvertDialogToPixels(wxPoint(x, y)),
                  ConvertDialogToPixels(wxSize(width, height)));
}

// No document, one not loaded and one without a crypt system all give default settings, so the
// callers need no null checks.
Core::CryptParams SecuritySettingsDialog::GetCurrentSettings() const {
    if (document_ == nullptr || !document_->IsLoaded())
        return {};
    const std::shared_ptr<Core::CryptSystem> crypt = document_->GetFile().GetCryptSystem();
    return crypt ? crypt->GetParams() : Core::CryptParams{};
}

void SecuritySettingsDialog::InitialiseCommon(int32_t algorithmIndex,
                                              const std::u16string& password) {
    algorithm_->Clear();
    for (const uint32_t text : kAlgorithmTexts)
        algorithm_->Append(Text(text));
    // Keeps an entry selected whatever the document holds: -1 becomes 0, and 7 becomes 3.
    algorithm_->SetSelection(std::clamp(algorithmIndex, 0, 3));
    password_->SetMaxLength(kLongestPassword);
    confirmation_->SetMaxLength(kLongestPassword);
    // The box starts checked exactly when the password exists. SetValue raises no wxEVT_CHECKBOX,
    // so the caller has to run ApplyBoxRule afterwards.
    box_->SetValue(!password.empty());
    if (!password.empty()) {
        password_->ChangeValue(ToWxString(password));
        confirmation_->ChangeValue(ToWxString(password));
    }
}

// Returns the text id of the first rule broken, or 0. With the box off there is nothing to check,
// and the empty password then removes the old one. An empty password is refused before the
// comparisons, so it is never reported as equal to another password that is not set.
uint32_t SecuritySettingsDialog::Validate() const {
    if (!box_->GetValue())
        return 0;
    const std::u16string password = FromWxString(password_->GetValue());
    if (password.empty())
        return emptyPasswordText_;
    if (password != FromWxString(confirmation_->GetValue()))
        return kPasswordsDiffer;
    if (password == OtherPassword(GetCurrentSettings()))
        return kPasswordsEqual;
    return 0;
}

uint32_t SecuritySettingsDialog::Apply() {
    // A refusal returns before the document or its settings are touched.
    if (const uint32_t refusal = Validate(); refusal != 0)
        return refusal;
    Core::CryptParams current = GetCurrentSettings();
    Core::CryptParams settings = NewSettings(current);
    // Without a selection the list answers -1, which becomes 0. Index 0 then gives a key of 5
    // bytes, and index 3 one of 32. The choice is read even while the list is disabled.
    const int32_t index = std::clamp(algorithm_->GetSelection(), 0, 3);
    settings.SetAlgorithmType(index);
    settings.SetKeyLength(kKeyLengths[index]);
    // AESV2 is the PDF name of the crypt filter method for AES with a 128-bit key.
    if (index == Core::kCryptAesBitCount128)
        settings.SetCFM("AESV2");
    if (document_ != nullptr && document_->IsLoaded()) {
        if (const std::shared_ptr<Core::CryptSystem> crypt = document_->GetFile().GetCryptSystem())
            crypt->SetParams(settings);
        document_->SetModifiedFlag(true);
    }
    // Both local copies hold passwords in plain text. They are wiped after SetParams, which still
    // needs those in `settings`.
    settings.WipePasswords();
    current.WipePasswords();
    // Follows SetModifiedFlag, so the Save command is refreshed when the document already counts
    // as changed.
    ActionRegistry::Instance().UpdateAction(kSave);
    return 0;
}

void SecuritySettingsDialog::OnFinish() {
    // After the message box the dialog stays open with its fields as typed, so the user can
    // correct them.
    if (const uint32_t refusal = Apply(); refusal != 0) {
        Message::Show(u"Vorla PDF", Localization::LoadText(refusal), Message::kOk,
                      Message::kIconError, this);
        return;
    }
    EndModal(Message::kOk);
}

void SecuritySettingsDialog::Label(int id, const wxString& text, const wxRect& box) {
    // Its box stays the template's whatever the font: FitTextsToTheirBoxes fits the text in.
    new wxStaticText(this, id, text, box.GetPosition(), box.GetSize(), wxST_NO_AUTORESIZE);
}

// Runs last in OnInitDialog: the best sizes depend on the font and the texts, and a later change
// of either would make them stale.
void SecuritySettingsDialog::FitTextsToTheirBoxes() {
    // The templates were measured in another font than the desktop's.
    LineBreaker breaker;
    for (wxWindow* child : GetChildren()) {
        auto* label = dynamic_cast<wxStaticText*>(child);
        auto* box = dynamic_cast<wxCheckBox*>(child);
        // Edits, lists and buttons keep the rectangles they were given.
        if (label == nullptr && box == nullptr)
            continue;
        const wxRect given = child->GetRect();
        // A label 300 pixels wide whose text needs 420 is broken into lines of at most 300.
        if (child->GetBestSize().x > given.width) {
            // A check box's text starts after its indicator.
            const int indicator =
                box != nullptr ? box->GetBestSize().x - box->GetTextExtent(box->GetLabel()).x : 0;
            // For a check box with a best width of 220 and a text of 200 the indicator takes 20,
            // so in a box 250 wide the lines may be 230 wide.
            child->SetLabel(breaker.Break(child, child->GetLabel(), given.width - indicator));
            // A label that keeps its box keeps the measure of its former text too.
            child->InvalidateBestSize();
        }
        // Place and width stay, and the height can only grow: 20 becomes 32 when the broken text
        // needs it, but never shrinks for a short one.
        child->SetSize(given.x, given.y, given.width,
                       std::max(given.height, child->GetBestSize().y));
    }
}

void SecuritySettingsDialog::PaintContent(wxDC& dc) {
    // The position is in pixels and does not scale with the font, unlike the controls, which are
    // placed in dialog units.
    if (!picture_.IsEmpty())
        picture_.Draw(12, 7, &dc);
}

// The open password.

UserPasswordDialog::UserPasswordDialog(PDFDocument* document, wxWindow* parent)
    : SecuritySettingsDialog(document, parent, kBox, 3403, 3404, 3424) {
    // Template 3402, 282 x 159 dialog units.
    Label(3451, Text(3428), Units(56, 12, 216, 20));
    Label(3441, Text(3429), Units(56, 38, 70, 10));
    algorithm_->SetSize(Units(130, 36, 100, 14));
    new wxStaticBox(this, 3442, Text(3430), Units(7, 56, 268, 74).GetPosition(),
                    Units(7, 56, 268, 74).GetSize());
    box_->SetLabel(Text(3431));
    box_->SetSize(Units(16, 70, 250, 11));
    Label(3443, Text(3432), Units(16, 90, 70, 10));
    password_->SetSize(Units(96, 88, 120, 13));
    Label(3444, Text(3433), Units(16, 108, 78, 10));
    confirmation_->SetSize(Units(96, 106, 120, 13));
    // The base keeps no pointers to its two buttons, so they are found by their ids.
    FindWindow(kFinish)->SetSize(Units(164, 138, 52, 14));
    FindWindow(wxID_CANCEL)->SetSize(Units(222, 138, 52, 14));
    SetClientSize(Units(0, 0, 282, 159).GetSize());
}

bool UserPasswordDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    SetTitle(Text(3402));
    Core::CryptParams current = GetCurrentSettings();
    InitialiseCommon(static_cast<int32_t>(current.GetAlgorithmType()), current.GetUserPassword());
    // The password has been copied into the fields by now, so this copy is no longer needed.
    current.WipePasswords();
    // Needed after InitialiseCommon, which sets the box without an event; with no open password
    // the algorithm and both fields start disabled.
    ApplyBoxRule();
    UpdateDialogFont();
    FitTextsToTheirBoxes();
    return true;
}

std::u16string UserPasswordDialog::OtherPassword(const Core::CryptParams& current) const {
    // Validate compares the new open password with this one, as the two must differ.
    return current.GetOwnerPassword();
}

// Starts from default settings, so whatever is to survive must be carried over here: the
// permissions password and the permissions. With the box off the field is empty, and the document
// loses its open password.
Core::CryptParams UserPasswordDialog::NewSettings(const Core::CryptParams& current) const {
    Core::CryptParams settings;
    settings.SetUserPassword(FromWxString(password_->GetValue()));
    settings.SetOwnerPassword(current.GetOwnerPassword());
    settings.SetP(current.GetP());
    return settings;
}

void UserPasswordDialog::ApplyBoxRule() {
    const bool on = box_->GetValue();
    for (wxWindow* control : {static_cast<wxWindow*>(algorithm_), static_cast<wxWindow*>(password_),
                              static_cast<wxWindow*>(confirmation_)})
        control->Enable(on);
    // Clearing the fields is what removes the password on Finish. Checking the box again does not
    // bring the old text back.
    if (!on) {
        password_->ChangeValue(wxString());
        confirmation_->ChangeValue(wxString());
    }
}

// The permissions password.

OwnerPasswordDialog::OwnerPasswordDialog(PDFDocument* document, wxWindow* parent)
    : SecuritySettingsDialog(document, parent, kBox, 3405, 3406, 3425) {
    // Template 3550, 282 x 245 dialog units.
    Label(3451, Text(3589), Units(56, 8, 218, 28));
    Label(3441, Text(3429), Units(56, 40, 70, 10));
    algorithm_->SetSize(Units(130, 38, 100, 14));
    new wxStaticBox(this, 3445, Text(3434), Units(7, 58, 268, 160).GetPosition(),
                    Units(7, 58, 268, 160).GetSize());
    box_->SetLabel(Text(3435));
    box_->SetSize(Units(16, 70, 250, 20));
    Label(3446, Text(3432), Units(16, 96, 76, 10));
    password_->SetSize(Units(96, 94, 120, 13));
    Label(3447, Text(3433), Units(16, 114, 78, 10));
    confirmation_->SetSize(Units(96, 112, 120, 13));
    Label(3448, Text(3436), Units(16, 134, 76, 10));
    printing_ = new wxChoice(this, kPrinting, Units(96, 132, 120, 14).GetPosition(),
                             Units(96, 132, 120, 14).GetSize());
    Label(3449, Text(3437), Units(16, 152, 76, 10));
    changes_ = new wxChoice(this, kChanges, Units(96, 150, 172, 14).GetPosition(),
                            Units(96, 150, 172, 14).GetSize());
    copying_ = new wxCheckBox(this, kCopying, Text(3438), Units(16, 172, 250, 11).GetPosition(),
                              Units(16, 172, 250, 11).GetSize());
    screenReader_ =
        new wxCheckBox(this, kScreenReader, Text(3439), Units(16, 188, 250, 20).GetPosition(),
                       Units(16, 188, 250, 20).GetSize());
    copying_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ApplyCopyingRule(); });
    FindWindow(kFinish)->SetSize(Units(164, 224, 52, 14));
    FindWindow(wxID_CANCEL)->SetSize(Units(222, 224, 52, 14));
    SetClientSize(Units(0, 0, 282, 245).GetSize());
}

bool OwnerPasswordDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    SetTitle(Text(3550));
    Core::CryptParams current = GetCurrentSettings();
    InitialiseCommon(static_cast<int32_t>(current.GetAlgorithmType()), current.GetOwnerPassword());
    printing_->Clear();
    // The position in the list is the value of PermissionChoice::printing, so the order of these
    // texts is part of its meaning. The same holds for the changes list below.
    for (const uint32_t text : {5134u, 3414u, 3415u})
        printing_->Append(Text(text));
    changes_->Clear();
    for (const uint32_t text : {5134u, 3416u, 3417u, 3418u, 3419u})
        changes_->Append(Text(text));
    // Comes before ApplyBoxRule, which looks at the copying box to decide about the screen reader
    // box.
    LoadPermissions(current.GetP());
    current.WipePasswords();
    ApplyBoxRule();
    UpdateDialogFont();
    FitTextsToTheirBoxes();
    return true;
}

void OwnerPasswordDialog::LoadPermissions(int32_t permissions) {
    Core::PermissionChoice shown;
    shown.copying = copying_->GetValue();
    shown.screenReader = screenReader_->GetValue();
    // FromPermissions also gets the present state of the two check boxes, and its answer then sets
    // all four controls.
    const Core::PermissionChoice choice =
        Core::PermissionChoice::FromPermissions(permissions, shown);
    printing_->SetSelection(choice.printing);
    changes_->SetSelection(choice.changes);
    copying_->SetValue(choice.copying);
    screenReader_->SetValue(choice.screenReader);
}

int32_t OwnerPasswordDialog::BuildPermissions() const {
    Core::PermissionChoice choice;
    // A list without a selection answers -1, which counts as its first entry.
    choice.printing = std::max(printing_->GetSelection(), 0);
    choice.changes = std::max(changes_->GetSelection(), 0);
    choice.copying = copying_->GetValue();
    choice.screenReader = screenReader_->GetValue();
    // The box decides whether the choices count as restrictions, so it goes into the result along
    // with them.
    choice.restricted = box_->GetValue();
    return choice.ToPermissions();
}

// Copying includes access for screen readers: while it is checked, the second box is checked and
// locked. Unchecking it frees the second box, which stays checked until the user changes it, but
// only if the password box is on.
void OwnerPasswordDialog::ApplyCopyingRule() {
    if (copying_->GetValue()) {
        screenReader_->SetValue(true);
        screenReader_->Disable();
    } else {
        screenReader_->Enable(box_->GetValue());
    }
}

void OwnerPasswordDialog::ApplyBoxRule() {
    const bool on = box_->GetValue();
    for (wxWindow* control :
         {static_cast<wxWindow*>(algorithm_), static_cast<wxWindow*>(password_),
          static_cast<wxWindow*>(confirmation_), static_cast<wxWindow*>(printing_),
          static_cast<wxWindow*>(changes_), static_cast<wxWindow*>(copying_),
          static_cast<wxWindow*>(screenReader_)})
        control->Enable(on);
    // Only the passwords are emptied; the permission controls keep their values while disabled.
    // Returning here keeps ApplyCopyingRule from changing the screen reader box.
    if (!on) {
        password_->ChangeValue(wxString());
        confirmation_->ChangeValue(wxString());
        return;
    }
    // Has to follow the loop, which has just enabled the screen reader box even where copying
    // locks it.
    ApplyCopyingRule();
}

std::u16string OwnerPasswordDialog::OtherPassword(const Core::CryptParams& current) const {
    // The mirror of the other dialog: a new permissions password may not equal the open password.
    return current.GetUserPassword();
}

// The open password is carried over, while the permissions are built anew from the controls. With
// the box off the password field is empty, so the permissions password is removed.
Core::CryptParams OwnerPasswordDialog::NewSettings(const Core::CryptParams& current) const {
    Core::CryptParams settings;
    settings.SetOwnerPassword(FromWxString(password_->GetValue()));
    settings.SetUserPassword(current.GetUserPassword());
    settings.SetP(BuildPermissions());
    return settings;
}
