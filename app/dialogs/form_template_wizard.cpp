/*
 * Offers a list whose row 0 is the blank form and whose later rows are the templates, in the order
 * of their consecutive text identifiers. The getters derive the choice from the selected row, so
 * the order of filling must match their arithmetic.
 */
#include "app/dialogs/form_template_wizard.h"

#include <wx/listbox.h>
#include <wx/sizer.h>

#include "app/dialogs/dialog_buttons.h"
#include "app/localization/localization.h"
#include "app/message_box/message_box.h"
#include "app/skin_dialog/wx_strings.h"

FormTemplateWizard::FormTemplateWizard(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxS("New Form Assistant")) {
    choices_ = new wxListBox(this, wxID_ANY);
    // The blank form first, then the templates.
    choices_->Append(ToWxString(Localization::LoadTextCaption(2587)));
    // Both ends are included: 8055 to 8061 fill rows 1 to 7.
    for (uint32_t id = kFirstTemplate; id <= kLastTemplate; ++id)
        choices_->Append(ToWxString(Localization::LoadText(id)));
    choices_->SetSelection(0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(choices_, 1, wxEXPAND | wxALL, FromDIP(12));
    column->Add(MakeOkCancelRow(*this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(12));
    SetSizerAndFit(column);
    SetSize(FromDIP(wxSize(360, 300)));
    choices_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { EndModal(Message::kOk); });
    CentreOnScreen();
}

// Row 0 and no selection (-1) both count as no template.
bool FormTemplateWizard::IsTemplateChosen() const {
    return choices_->GetSelection() > 0;
}

// Row 3 gives 8055 + 2 = 8057; 0 means no template.
uint32_t FormTemplateWizard::GetTemplateId() const {
    const int selection = choices_->GetSelection();
    return selection > 0 ? kFirstTemplate + static_cast<uint32_t>(selection - 1) : 0;
}
