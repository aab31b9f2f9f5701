/*
 * Shows a yes/no question whose meaning depends on whether the program is currently registered for
 * its file type. The constructor picks the wording from that state, and OnYes reads it again to
 * choose between taking the association and restoring the previous one. The check box is
 * independent of the answer and is stored in the shell settings at once.
 */
#include "app/shell/association_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "Common/registry/registry.h"
#include "Common/strings/utf8.h"
#include "app/actions/action_registry.h"
#include "app/localization/localization.h"
#include "platform/file_association/file_association.h"

// A const at namespace scope is local to its file by default; the extern declaration in the header
// makes this one visible to others.
const char16_t* const kShellSettingsKey = u"Software\\Vorla Office Vovodoz\\Settings";

namespace {

wxString Text(const std::u16string& text) {
    std::string utf8;
    Common::Utf8::Encode(text, utf8);
    return wxString::FromUTF8(utf8);
}

FileAssociation ProgramAssociation() {
    return FileAssociation(u"Vorla PDF", u"vorla-pdf.desktop", kShellSettingsKey);
}

}  // namespace

AssociationDialog::AssociationDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, Text(Localization::LoadTextCaption(2329))) {
    const bool registered = ProgramAssociation().IsRegistered();
    auto* question =
        new wxStaticText(this, 3301, Text(Localization::LoadText(registered ? 3304 : 3303)));
    question->Wrap(FromDIP(330));
    dontShow_ = new wxCheckBox(this, 3302, Text(Localization::LoadText(244)));
    uint32_t show = 1;
    // A value that cannot be read counts as 1, so the box starts unchecked.
    if (!Registry::ReadDWORD(HKEY_CURRENT_USER, kShellSettingsKey, u"ShowAssociationDialog", show))
        show = 1;
    // The setting says "show" and the box says "don't show", so the two are inverted both here and
    // in OnDontShow.
    dontShow_->SetValue(show == 0);
    auto* yes = new wxButton(this, wxID_YES, Text(Localization::LoadText(302)));
    auto* no = new wxButton(this, wxID_NO, Text(Localization::LoadText(303)));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(yes, 0, wxRIGHT, FromDIP(8));
    buttons->Add(no);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(question, 0, wxALL, FromDIP(12));
    column->Add(dontShow_, 0, wxLEFT | wxRIGHT, FromDIP(12));
    column->Add(buttons, 0, wxEXPAND | wxALL, FromDIP(12));
    SetSizerAndFit(column);
    // Escape acts as the No button, whose handler ends the dialog with wxID_CANCEL.
    SetEscapeId(wxID_NO);
    SetAffirmativeId(wxID_YES);
    // Enter picks No at first, so changing the association takes a deliberate choice.
    no->SetDefault();

    yes->Bind(wxEVT_BUTTON, &AssociationDialog::OnYes, this);
    no->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); });
    dontShow_->Bind(wxEVT_CHECKBOX, &AssociationDialog::OnDontShow, this);
    if (parent != nullptr && parent->IsShown())
        CentreOnParent();
    else
        CentreOnScreen();
}

void AssociationDialog::OnYes(wxCommandEvent&) {
    const FileAssociation association = ProgramAssociation();
    if (association.IsRegistered())
        association.RestorePrevious();
    else
        association.SetAsDefault();
    // Refreshes the action after the association call, so it can reflect the new state.
    ActionRegistry::Instance().UpdateAction(2329);
    // Callers of ShowModal must compare with wxID_OK, not wxID_YES.
    EndModal(wxID_OK);
}

void AssociationDialog::OnDontShow(wxCommandEvent&) {
    // Written on each click, so the choice remains even if the question is then answered with No.
    Registry::WriteDWORD(HKEY_CURRENT_USER, kShellSettingsKey, u"ShowAssociationDialog",
                         dontShow_->GetValue() ? 0 : 1);
}
