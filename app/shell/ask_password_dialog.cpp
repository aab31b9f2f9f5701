/*
 * Builds a small modal dialog around one masked text field and returns what was typed. Ask is the
 * whole round trip: it creates the dialog on the stack, shows it and reads the field before the
 * dialog is destroyed. The child windows belong to the dialog, so password_ is not deleted here.
 */
#include "app/shell/ask_password_dialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/skin_dialog/wx_strings.h"

AskPasswordDialog::AskPasswordDialog(wxWindow* parent, const std::u16string& prompt)
    : wxDialog(parent, wxID_ANY, wxS("Vorla PDF"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, ToWxString(prompt)), 0, wxALL, 12);
    // Without wxTE_PROCESS_ENTER the field would not send the Enter event bound below.
    password_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(320, -1),
                               wxTE_PASSWORD | wxTE_PROCESS_ENTER);
    sizer->Add(password_, 0, wxLEFT | wxRIGHT | wxEXPAND, 12);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxALIGN_RIGHT, 12);
    SetSizerAndFit(sizer);
    // Enter in the field confirms, as OK does.
    password_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { EndModal(wxID_OK); });
    password_->SetFocus();
    CentreOnParent();
}

std::u16string AskPasswordDialog::GetPassword() const {
    return FromWxString(password_->GetValue());
}

std::optional<std::u16string> AskPasswordDialog::Ask(wxWindow* parent,
                                                     const std::u16string& prompt) {
    AskPasswordDialog dialog(parent, prompt);
    // Confirming an empty field gives an empty string, which differs from the nullopt of a
    // cancelled dialog.
    if (dialog.ShowModal() != wxID_OK) {
        return std::nullopt;
    }
    return dialog.GetPassword();
}
