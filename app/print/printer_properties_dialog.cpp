/*
 * Turns the options a printer reports into rows of a caption and a drop-down list, and reads the
 * selections back as pairs of name and value. The constructor copies the options and adds one list
 * for each, so options_ and lists_ run in parallel and GetChoices relies on equal indexes. The
 * controls belong to the dialog as their parent window; lists_ merely points to them.
 */
#include "app/print/printer_properties_dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/localization/localization.h"

namespace {

constexpr uint32_t kPropertiesText = 5167;
constexpr uint32_t kOkText = 300;
constexpr uint32_t kCancelText = 301;

}  // namespace

PrinterPropertiesDialog::PrinterPropertiesDialog(wxWindow* parent,
                                                 const Platform::PrinterInfo& printer,
                                                 const Choices& chosen)
    : wxDialog(parent, wxID_ANY,
               wxString::FromUTF8(printer.description) + wxS(" - ") +
                   ToWxString(Localization::LoadText(kPropertiesText))),
      options_(printer.options) {
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
    grid->AddGrowableCol(1);
    for (const Platform::PrinterOption& option : options_) {
        // The sizer fills its two columns row by row, so the caption must be added before its
        // list.
        grid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(option.name)), 0,
                  wxALIGN_CENTER_VERTICAL);
        auto* list = new wxChoice(this, wxID_ANY);
        for (const std::string& value : option.values)
            list->Append(wxString::FromUTF8(value));
        // An earlier choice for this option replaces the printer's default. If the name occurs
        // twice in the choices, the first pair counts.
        std::string value = option.defaultValue;
        const auto given = std::find_if(chosen.begin(), chosen.end(), [&](const auto& pair) {
            return pair.first == option.name;
        });
        if (given != chosen.end())
            value = given->second;
        // A value the printer doesn't list, such as a choice made for another printer, shows the
        // first entry instead.
        const auto found = std::find(option.values.begin(), option.values.end(), value);
        list->SetSelection(
            found != option.values.end() ? static_cast<int>(found - option.values.begin()) : 0);
        grid->Add(list, 1, wxEXPAND);
        lists_.push_back(list);
    }
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 1, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, ToWxString(Localization::LoadText(kOkText))), 0,
                 wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, ToWxString(Localization::LoadText(kCancelText))));
    outer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(outer);
}

PrinterPropertiesDialog::Choices PrinterPropertiesDialog::GetChoices() const {
    Choices choices;
    for (size_t i = 0; i < options_.size(); ++i) {
        const int selection = lists_[i]->GetSelection();
        // The selection is -1 when nothing is selected, so the sign is tested before the cast to
        // an unsigned type. Such an option is left out of the result.
        if (selection >= 0 && static_cast<size_t>(selection) < options_[i].values.size())
            choices.emplace_back(options_[i].name,
                                 options_[i].values[static_cast<size_t>(selection)]);
    }
    return choices;
}
