/*
 * Asks about an update check and lets the user change the automatic update setting on the way. The
 * constructor does all the work: it reads the stored setting into the check box, lays out the
 * controls and hands the button row a callback that writes the box's state back to the same
 * registry value.
 */
#include "app/dialogs/check_for_update_dialog.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "Common/registry/registry.h"
#include "app/dialogs/dialog_buttons.h"
#include "app/localization/localization.h"
#include "app/skin_dialog/wx_strings.h"

namespace {

constexpr char16_t kSettingsKey[] = u"Software\\Vorla Office Vovodoz\\Settings";
constexpr char16_t kAllowUpdates[] = u"allow automatic updates";

}  // namespace

CheckForUpdateDialog::CheckForUpdateDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ToWxString(Localization::LoadTextCaption(2363))) {
    auto* question =
        new wxStaticText(this, wxID_ANY, ToWxString(Localization::LoadTextDescription(2363)));
    question->Wrap(FromDIP(330));
    allow_ = new wxCheckBox(this, wxID_ANY, ToWxString(Localization::LoadTextCaption(9907)));
    uint32_t allowed = 0;
    // A failed read or a value other than 1 leaves the box clear; a stored 2 shows as clear too.
    allow_->SetValue(Registry::ReadDWORD(HKEY_CURRENT_USER, kSettingsKey, kAllowUpdates, allowed) &&
                     allowed == 1);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(question, 0, wxALL, FromDIP(12));
    column->Add(allow_, 0, wxLEFT | wxRIGHT, FromDIP(12));
    column->Add(MakeOkCancelRow(*this,
                                [this] {
                                    Registry::WriteDWORD(HKEY_CURRENT_USER, kSettingsKey,
                                                         kAllowUpdates, allow_->GetValue() ? 1 : 0);
                                }),
                0, wxEXPAND | wxALL, FromDIP(12));
    // Fitting comes first, so that centring uses the final size.
    SetSizerAndFit(column);
    CentreOnScreen();
}
