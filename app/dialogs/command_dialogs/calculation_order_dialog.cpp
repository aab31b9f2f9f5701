#include "app/dialogs/command_dialogs/calculation_order_dialog.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/listbox.h>

#include "app/commands/buttons/unborder_button.h"
#include "app/dialogs/command_dialogs/convert_dialog.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/document/model/pdf_document.h"
#include "common/localization/localization.h"
#include "common/strings/string_helpers.h"
#include "engine/edit/actions/form_field_actions.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/form_field.h"

namespace {

constexpr uint32_t kTitle = 2615;
constexpr uint32_t kOkText = 300;
constexpr uint32_t kCancelText = 301;

}  // namespace

CalculationOrderDialog::CalculationOrderDialog(PDFDocument* document, wxWindow* parent)
    : SkinDialog(parent, wxID_ANY, wxString()), document_(document) {
    // Template 9400, in dialog units of an 8-point font.
    wxFont font = GetFont();
    font.SetPointSize(8);
    SetFont(font);
    const wxRect list = Units(7, 7, 131, 174);
    list_ = new wxListBox(this, kList, list.GetPosition(), list.GetSize(), 0, nullptr,
                          wxLB_SINGLE | wxLB_NEEDED_SB);
    up_ = ConvertDialog::MakeImageButton(this, kUp, wxART_GO_UP, wxString());
    up_->SetSize(Units(145, 7, 19, 18));
    down_ = ConvertDialog::MakeImageButton(this, kDown, wxART_GO_DOWN, wxString());
    down_->SetSize(Units(145, 31, 19, 18));
    const wxRect ok = Units(54, 187, 50, 14);
    auto* okButton = new wxButton(this, wxID_OK, wxS("OK"), ok.GetPosition(), ok.GetSize());
    okButton->SetDefault();
    const wxRect cancel = Units(112, 187, 52, 14);
    new wxButton(this, wxID_CANCEL, wxS("Cancel"), cancel.GetPosition(), cancel.GetSize());
    SetEscapeId(wxID_CANCEL);
    SetClientSize(Units(0, 0, 171, 209).GetSize());

    okButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
    up_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMoveUp(); });
    down_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMoveDown(); });
    list_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateButtons(); });
}

bool CalculationOrderDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    // The command's caption keeps its leading space.
    SetTitle(ToWxString(Localization::LoadTextCaption(kTitle)));
    FindWindow(wxID_OK)->SetLabel(ToWxString(Localization::LoadTextCaption(kOkText)));
    FindWindow(wxID_CANCEL)->SetLabel(ToWxString(Localization::LoadText(kCancelText)));
    list_->Clear();
    entries_.clear();
    if (const std::shared_ptr<Core::AcroForm> form =
            document_ != nullptr ? document_->GetAcroForm() : nullptr) {
        for (const std::shared_ptr<Core::FormField>& field : form->GetCalculationOrder()) {
            if (!field)
                continue;
            list_->Append(ToWxString(StringHelpers::ToWide(field->GetFullName())));
            entries_.push_back(field);
        }
    }
    if (!entries_.empty())
        list_->SetSelection(0);
    UpdateButtons();
    UpdateDialogFont();
    return true;
}

void CalculationOrderDialog::UpdateButtons() {
    const int count = static_cast<int>(list_->GetCount());
    const int focused = list_->GetSelection();
    up_->Enable(focused != wxNOT_FOUND && focused != 0);
    down_->Enable(focused != wxNOT_FOUND && focused + 1 != count);
}

void CalculationOrderDialog::Swap(int upper) {
    const wxString name = list_->GetString(static_cast<unsigned>(upper));
    list_->Delete(static_cast<unsigned>(upper));
    list_->Insert(name, static_cast<unsigned>(upper + 1));
    std::swap(entries_[static_cast<size_t>(upper)], entries_[static_cast<size_t>(upper + 1)]);
}

void CalculationOrderDialog::OnMoveUp() {
    const int selected = list_->GetSelection();
    if (selected < 1)
        return;
    Swap(selected - 1);
    list_->SetSelection(selected - 1);
    UpdateButtons();
}

void CalculationOrderDialog::OnMoveDown() {
    const int selected = list_->GetSelection();
    if (selected == wxNOT_FOUND || selected + 1 >= static_cast<int>(list_->GetCount()))
        return;
    Swap(selected);
    list_->SetSelection(selected + 1);
    UpdateButtons();
}

void CalculationOrderDialog::OnOK() {
    if (document_ != nullptr && document_->GetAcroForm() != nullptr) {
        auto action = std::make_unique<Core::CalculationOrderAction>(
            entries_, document_->GetAcroForm()->GetCalculationOrder());
        action->Apply(*document_);
        document_->GetUndoHistory().Add(std::move(action));
    }
    EndModal(wxID_OK);
}

wxRect CalculationOrderDialog::Units(int x, int y, int width, int height) {
    return wxRect(ConvertDialogToPixels(wxPoint(x, y)),
                  ConvertDialogToPixels(wxSize(width, height)));
}
