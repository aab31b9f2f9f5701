#include "app/dialogs/command_dialogs/new_digital_id_dialog.h"

#include <filesystem>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/localization/localization.h"
#include "engine/security/signatures/open_ssl_initializer.h"
#include "engine/security/signatures/signature_certificates.h"

namespace {

constexpr uint32_t kTitle = 6032;
constexpr uint32_t kFileText = 6014;
constexpr uint32_t kBrowseText = 6015;
constexpr uint32_t kPasswordText = 6016;
constexpr uint32_t kOkText = 300;
constexpr uint32_t kCancelText = 6018;
constexpr uint32_t kFilterText = 6043;
constexpr char16_t kMessageTitle[] = u"Vorla PDF";

wxString Text(uint32_t id) {
    return ToWxString(Localization::LoadText(id));
}

// The table's filter ends its pairs with an empty one ("||"); the toolkit's has no end mark.
wxString FileFilter() {
    wxString filter = Text(kFilterText);
    while (filter.EndsWith("|"))
        filter.RemoveLast();
    return filter;
}

}  // namespace

NewDigitalIDDialog::NewDigitalIDDialog(wxWindow* parent)
    : NewDigitalIDDialog(SignatureCertificates::Instance(), parent) {}

NewDigitalIDDialog::NewDigitalIDDialog(SignatureCertificates& certificates, wxWindow* parent)
    : SkinDialog(parent, kTemplateId, Text(kTitle)), certificates_(certificates) {
    const auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    const auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    new wxStaticText(this, kFileLabel, wxEmptyString, at(7, 10));
    // The path is chosen only through Browse.
    file_ =
        new wxTextCtrl(this, kFileField, wxEmptyString, at(47, 8), size(110, 12), wxTE_READONLY);
    new wxButton(this, kBrowseButton, wxEmptyString, at(166, 8), size(50, 12));
    new wxStaticText(this, kPasswordLabel, wxEmptyString, at(7, 29));
    password_ = new wxTextCtrl(this, kPasswordField, wxEmptyString, at(47, 28), size(110, 12),
                               wxTE_PASSWORD);
    auto* ok = new wxButton(this, kOkButton, wxEmptyString, at(108, 49), size(50, 12));
    ok->SetDefault();
    new wxButton(this, kCancelButton, wxEmptyString, at(166, 49), size(50, 12));
    SetClientSize(size(223, 68));
    SetAffirmativeId(kOkButton);
    SetEscapeId(kCancelButton);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, kBrowseButton);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, kOkButton);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, kCancelButton);
    if (parent != nullptr && parent->IsShown())
        CentreOnParent();
    else
        CentreOnScreen();
}

bool NewDigitalIDDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    SetTitle(Text(kTitle));
    FindWindow(kFileLabel)->SetLabel(Text(kFileText));
    FindWindow(kBrowseButton)->SetLabel(Text(kBrowseText));
    FindWindow(kPasswordLabel)->SetLabel(Text(kPasswordText));
    FindWindow(kOkButton)->SetLabel(Text(kOkText));
    FindWindow(kCancelButton)->SetLabel(Text(kCancelText));
    UpdateDialogFont();
    return true;
}

void NewDigitalIDDialog::OnBrowse() {
    wxFileDialog dialog(this, wxFileSelectorPromptStr, wxEmptyString, wxEmptyString, FileFilter(),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    dialog.SetFilterIndex(0);
    if (dialog.ShowModal() == wxID_OK)
        file_->ChangeValue(dialog.GetPath());
}

uint32_t NewDigitalIDDialog::Accept() {
    const std::u16string path = FromWxString(file_->GetValue());
    if (path.empty())
        return kNoPath;
    const auto id = Core::OpenSSLInitializer::Instance().ImportPKCS12(
        std::filesystem::path(path), FromWxString(password_->GetValue()));
    if (id == nullptr)
        return kNotImported;
    index_ = certificates_.Add(id);
    return 0;
}

void NewDigitalIDDialog::OnOk() {
    if (const uint32_t refusal = Accept(); refusal != 0) {
        Message::Show(kMessageTitle, Localization::LoadText(refusal), Message::kOk, 0, this);
        return;
    }
    EndModal(wxID_OK);
}
