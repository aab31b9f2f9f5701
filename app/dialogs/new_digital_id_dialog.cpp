/*
 * Asks for a digital ID file and its password and adds the ID to the certificate list it was
 * given. OK runs Import, which reads both fields, opens the file, names the ID if needed and
 * stores its list position. A failure leaves its reason in error_ for the OK handler to show, and
 * the dialog stays open for another try.
 */
#include "app/dialogs/new_digital_id_dialog.h"

#include <filesystem>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/skin_dialog/wx_strings.h"
#include "signatures/open_ssl_initializer.h"
#include "signatures/signature_certificates.h"

NewDigitalIDDialog::NewDigitalIDDialog(SignatureCertificates& certificates, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Add Digital ID"), certificates_(certificates) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(3, wxSize(6, 6));
    grid->AddGrowableCol(1, 1);
    grid->Add(new wxStaticText(this, wxID_ANY, "File:"), 0, wxALIGN_CENTER_VERTICAL);
    file_ = new wxTextCtrl(this, kFileField, wxEmptyString, wxDefaultPosition,
                           FromDIP(wxSize(260, -1)));
    grid->Add(file_, 1, wxEXPAND);
    grid->Add(new wxButton(this, kBrowseButton, "Browse..."));
    grid->Add(new wxStaticText(this, wxID_ANY, "Password:"), 0, wxALIGN_CENTER_VERTICAL);
    password_ = new wxTextCtrl(this, kPasswordField, wxEmptyString, wxDefaultPosition,
                               wxDefaultSize, wxTE_PASSWORD);
    grid->Add(password_, 1, wxEXPAND);
    grid->AddSpacer(0);
    top->Add(grid, 1, wxEXPAND | wxALL, FromDIP(9));
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, FromDIP(9));
    SetSizerAndFit(top);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, kBrowseButton);
    // The handler does not call Skip, so wxDialog's own handling of OK, which would close the
    // dialog, does not run after a failed import.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            if (Import())
                EndModal(wxID_OK);
            else
                wxMessageBox(ToWxString(error_), GetTitle(), wxOK | wxICON_ERROR, this);
        },
        wxID_OK);
    CentreOnParent();
}

void NewDigitalIDDialog::OnBrowse() {
    // The patterns come in both cases because file names are case-sensitive on some platforms.
    wxFileDialog dialog(this, wxFileSelectorPromptStr, wxEmptyString, wxEmptyString,
                        "Digital ID files (*.pfx;*.p12)|*.pfx;*.p12;*.PFX;*.P12|All files|*",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK)
        file_->SetValue(dialog.GetPath());
}

// Shows no message itself. A failed call leaves the list and index_ as they were, so index_ may
// still hold the position from an earlier import.
bool NewDigitalIDDialog::Import() {
    const std::u16string path = FromWxString(file_->GetValue());
    if (path.empty()) {
        error_ = u"Choose the file of the digital ID.";
        return false;
    }
    const auto id = Core::OpenSSLInitializer::Instance().ImportPKCS12(
        std::filesystem::path(std::u16string(path)), FromWxString(password_->GetValue()));
    if (id == nullptr) {
        error_ = u"The file is no digital ID, or the password is wrong.";
        return false;
    }
    // An ID without a name takes the file's name without its extension, "work" for "work.p12",
    // before it goes into the list.
    if (id->GetName().empty())
        id->SetName(std::filesystem::path(std::u16string(path)).stem().u16string());
    index_ = certificates_.Add(id);
    error_.clear();
    return true;
}
