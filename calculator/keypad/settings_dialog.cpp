/*
 * Builds the register's settings dialog, loads the settings file into it and writes the edited
 * settings back. record_ is the working copy that everything meets in: loading fills it, the list
 * buttons change it, and ReadAll copies the numeric fields into it. The engine sees none of this
 * until OnSave writes the file and applies the record, so Cancel drops the edits. List rows count
 * from 0 while departments and PLU numbers count from 1, which explains the many offsets by one.
 */
#include "calculator/keypad/settings_dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <charconv>

#include "calculator/engine/tape_lines.h"
#include "calculator/engine/taxes.h"
#include "calculator/keypad/dialog_units.h"
#include "calculator/keypad/password_field.h"

namespace TillCalc {
namespace {

wxString Text(const std::string& text) {
    return wxString::FromUTF8(text);
}

}  // namespace

// The order matters. The controls must exist before anything is shown, and the list rows must
// exist before Load writes into their cells. ShowRecord runs ahead of Load so that the fields hold
// the record's initial values if the file can't be read.
SettingsDialog::SettingsDialog(wxWindow* parent, RegisterEngine& engine)
    : wxDialog(parent, 193, "TillDesk Settings..."), engine_(engine) {
    CreateControls();
    FillDepartmentRows();
    FillPluRows();
    ShowRecord();
    Load();
}

// Creates each control with the dialog as parent, which then owns it, and places it in dialog
// units. The numeric ids must match those in the Bind calls at the end.
void SettingsDialog::CreateControls() {
    DialogUnits units(this, wxSize(466, 340));
    auto group = [&](const char* text, int x, int y, int w, int h) {
        units.Place(new wxStaticBox(this, wxID_ANY, text), x, y, w, h);
    };
    auto label = [&](const char* text, int x, int y, int w) {
        units.Place(new wxStaticText(this, wxID_STATIC, text), x, y, w, 9);
    };
    // The first button of each set carries wxRB_GROUP. Without it, the set would join the one
    // before, and choosing a date mode could clear the decimal setting.
    auto radio = [&](int id, const char* text, int x, int y, int w, bool first) {
        auto* button = new wxRadioButton(this, id, text, wxDefaultPosition, wxDefaultSize,
                                         first ? wxRB_GROUP : 0);
        units.Place(button, x, y, w, 10);
        return button;
    };
    // The limits are only stored here; Read enforces them later. An unbounded field ignores its
    // minimum and maximum, which is why the price fields pass 0 and 0.
    auto edit = [&](int id, int x, int y, int w, long minimum, long maximum, bool bounded) {
        NumberField field;
        field.edit = new wxTextCtrl(this, id, "0");
        units.Place(field.edit, x, y, w, 12);
        field.minimum = minimum;
        field.maximum = maximum;
        field.bounded = bounded;
        return field;
    };
    auto button = [&](int id, const char* text, int x, int y, int w) {
        auto* b = new wxButton(this, id, text);
        units.Place(b, x, y, w, 14);
        return b;
    };

    // Left: modes, decimals, date, zero price, discount, passwords.
    group("Program Mode", 7, 4, 150, 60);
    // The position in this array is the value saved as operateMode, so reordering the texts would
    // change the meaning of existing files. The decimal and tax system buttons work the same way.
    const char* modes[] = {"Journal Tape", "Customer Receipt", "Management Report",
                           "Management Report and Resets Totals"};
    for (int i = 0; i < 4; ++i)
        modes_[i] = radio(1059 + i, modes[i], 14, 15 + 12 * i, 140, i == 0);
    group("Decimal Setting", 7, 67, 150, 60);
    const char* decimals[] = {
        "Round to 0 decimal places ( 0 )", "Round to 1 decimal places ( 0.0 )",
        "Round to 2 decimal places ( 0.00 )", "Round to 3 decimal places ( 0.000 )"};
    for (int i = 0; i < 4; ++i)
        decimals_[i] = radio(1048 + i, decimals[i], 14, 78 + 12 * i, 140, i == 0);
    group("Date mode", 7, 130, 150, 26);
    dateModes_[0] = radio(1037, "mm/dd/yy", 14, 141, 60, true);
    dateModes_[1] = radio(1038, "dd/mm/yy", 80, 141, 60, false);
    zeroPrices_[0] = radio(1045, "Accept zero price", 14, 162, 140, true);
    zeroPrices_[1] = radio(1046, "Don't accept zero price", 14, 174, 140, false);
    label("Discount rate(percent) :", 7, 192, 86);
    // The rate is in hundredths of a percent: 525 means 5.25%, and the upper limit of 10000 means
    // 100%.
    discount_ = edit(1047, 95, 190, 40, 0, 10000, true);
    label("%", 138, 192, 10);
    units.Place(new wxStaticText(this, wxID_STATIC,
                                 "if discount rate is 5.25%,please enter 525;\nif discount reate "
                                 "is 5% please enter 500"),
                7, 205, 150, 18);
    group("Password", 7, 226, 150, 90);
    const char* people[] = {"Clerk1 :", "Clerk2 :", "Clerk3 :", "Clerk4 :", "Manager :"};
    // The ids of Clerk3 and Clerk4 are not in sequence (1076, then 1075), so the index ties a
    // field to its person. Indexes 0 to 3 are the clerks and 4 is the manager, as ShowRecord and
    // ReadAll expect.
    const int passwordIds[] = {1073, 1074, 1076, 1075, 1078};
    for (int i = 0; i < 5; ++i) {
        label(people[i], 14, 238 + 13 * i, 40);
        passwords_[i] = edit(passwordIds[i], 60, 236 + 13 * i, 50, 0, 9999, true);
    }
    label("please enter 4-digit number as password", 14, 304, 140);
    auto* save = button(wxID_OK, "Click here to save your change", 7, 322, 110);
    button(wxID_CANCEL, "Cancel", 120, 322, 37);
    save->SetDefault();

    // Middle: taxes and departments.
    const char* taxes[] = {"tax1 :", "tax2 :", "tax3 :", "tax4:"};
    for (int i = 0; i < 4; ++i) {
        label(taxes[i], 165, 9 + 14 * i, 28);
        taxRates_[i] = edit(1301 + i, 195, 7 + 14 * i, 50, 0, 100000, true);
        label("%", 248, 9 + 14 * i, 10);
    }
    label("if the tax is 7.25%  please enter 725", 165, 63, 145);
    group("Tax system", 165, 76, 145, 48);
    const char* systems[] = {"USA Tax Mode", "Canadian Tax Mode", "VAT TaxMode(European)"};
    for (int i = 0; i < 3; ++i)
        taxSystems_[i] = radio(1039 + i, systems[i], 172, 87 + 12 * i, 130, i == 0);
    wxArrayString departments;
    // Both department choices share this list, so entry 0 is department 1.
    for (int d = 1; d <= kDepartmentCount; ++d)
        departments.Add(std::to_string(d));
    label("Department :", 165, 132, 48);
    department_ = new wxChoice(this, 1043, wxDefaultPosition, wxDefaultSize, departments);
    units.Place(department_, 215, 130, 40, 13);
    wxArrayString types;
    // Entries are added in type order, so the selected index is itself the tax type number that
    // gets stored.
    for (int t = 0; t < kTaxTypeCount; ++t)
        types.Add(TaxTypeText(t));
    label("Choose tax :", 165, 148, 48);
    taxType_ = new wxChoice(this, 1042, wxDefaultPosition, wxDefaultSize, types);
    units.Place(taxType_, 215, 146, 95, 13);
    label("Preset Price :", 165, 164, 48);
    presetPrice_ = edit(1044, 215, 162, 50, 0, 0, false);
    button(1080, "Click here to make sure your choose", 165, 180, 145);
    departmentList_ = new wxDataViewListCtrl(this, 1082, wxDefaultPosition, wxDefaultSize,
                                             wxDV_SINGLE | wxDV_ROW_LINES);
    departmentList_->AppendTextColumn("Department", wxDATAVIEW_CELL_INERT, 70, wxALIGN_LEFT);
    departmentList_->AppendTextColumn("Tax", wxDATAVIEW_CELL_INERT, 130, wxALIGN_LEFT);
    departmentList_->AppendTextColumn("Preset Price", wxDATAVIEW_CELL_INERT, 70, wxALIGN_LEFT);
    units.Place(departmentList_, 165, 198, 145, 118);
    button(1084, "Clear all department tax", 165, 322, 145);

    // Right: PLUs.
    label("Num: ", 318, 9, 25);
    pluNumber_ = edit(1052, 345, 7, 35, 1, 99, true);
    auto* spin = new wxSpinButton(this, 1054, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    units.Place(spin, 381, 7, 10, 12);
    spin->SetRange(1, 99);
    label("Price :", 318, 25, 25);
    pluPrice_ = edit(1055, 345, 23, 50, 0, 0, false);
    label("if price is 10.00 please enter 1000", 318, 39, 140);
    label("status :", 318, 55, 25);
    pluStatus_[0] = radio(1056, "Fixed Price", 345, 55, 50, true);
    pluStatus_[1] = radio(1057, "Opend Price", 400, 55, 55, false);
    label("Department :", 318, 71, 48);
    pluDepartment_ = new wxChoice(this, 1053, wxDefaultPosition, wxDefaultSize, departments);
    units.Place(pluDepartment_, 370, 69, 40, 13);
    button(1079, "Click to make sure your input", 318, 86, 140);
    pluList_ = new wxDataViewListCtrl(this, 1083, wxDefaultPosition, wxDefaultSize,
                                      wxDV_SINGLE | wxDV_ROW_LINES);
    pluList_->AppendTextColumn("Num", wxDATAVIEW_CELL_INERT, 40, wxALIGN_CENTER);
    pluList_->AppendTextColumn("Price", wxDATAVIEW_CELL_INERT, 80, wxALIGN_CENTER);
    pluList_->AppendTextColumn("Status", wxDATAVIEW_CELL_INERT, 50, wxALIGN_CENTER);
    pluList_->AppendTextColumn("Department", wxDATAVIEW_CELL_INERT, 70, wxALIGN_CENTER);
    units.Place(pluList_, 318, 104, 141, 212);
    button(1063, "Clear all PLU  price", 318, 322, 141);

    Bind(wxEVT_BUTTON, &SettingsDialog::OnAssignDepartment, this, 1080);
    Bind(wxEVT_BUTTON, &SettingsDialog::OnStorePlu, this, 1079);
    Bind(wxEVT_BUTTON, &SettingsDialog::OnClearPlus, this, 1063);
    Bind(wxEVT_BUTTON, &SettingsDialog::OnClearDepartments, this, 1084);
    // OnSave doesn't skip the event, so the default OK handling of wxDialog doesn't run and the
    // dialog stays open until OnSave ends it.
    Bind(wxEVT_BUTTON, &SettingsDialog::OnSave, this, wxID_OK);
    // The veto stops the spin button from moving its own position. The number field alone holds
    // the current PLU number, so typing and the arrows can't drift apart.
    spin->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent& e) {
        OnSpin(+1);
        e.Veto();
    });
    spin->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent& e) {
        OnSpin(-1);
        e.Veto();
    });
    departmentList_->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &SettingsDialog::OnDepartmentSelected,
                          this);
    pluList_->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &SettingsDialog::OnPluSelected, this);

    // The opening values.
    modes_[1]->SetValue(true);
    dateModes_[0]->SetValue(true);
    zeroPrices_[0]->SetValue(true);
    taxSystems_[1]->SetValue(true);
    pluStatus_[0]->SetValue(true);
    decimals_[2]->SetValue(true);
    // ShowRecord doesn't touch this choice, the next two or the PLU number and status, so these
    // opening values stay until the user changes them, picks a list row or clears a list.
    department_->SetSelection(0);
    taxType_->SetSelection(0);
    pluDepartment_->SetSelection(0);
    pluNumber_.edit->ChangeValue("1");
}

// Rebuilds the list with only the numbers filled in. Row d - 1 belongs to department d, and the
// other methods write cells by that position, so the rows must not be sorted or left out.
void SettingsDialog::FillDepartmentRows() {
    departmentList_->DeleteAllItems();
    for (int d = 1; d <= kDepartmentCount; ++d) {
        wxVector<wxVariant> row;
        row.push_back(wxVariant(std::to_string(d)));
        row.push_back(wxVariant(""));
        row.push_back(wxVariant(""));
        departmentList_->AppendItem(row);
    }
}

// Starts at 1 because slot 0 of the PLU table has no row; PLU n sits in row n - 1.
void SettingsDialog::FillPluRows() {
    pluList_->DeleteAllItems();
    for (int n = 1; n < kPluSlots; ++n) {
        wxVector<wxVariant> row;
        row.push_back(wxVariant(std::to_string(n)));
        row.push_back(wxVariant(""));
        row.push_back(wxVariant(""));
        row.push_back(wxVariant(""));
        pluList_->AppendItem(row);
    }
}

// Reads into a copy, so a failed read can't leave record_ half changed; the dialog then stays
// usable with the values already shown. The totals that come with the file are not used here.
void SettingsDialog::Load() {
    std::filesystem::path file = engine_.File();
    TotalsRecord ignored;
    SettingsRecord read = record_;
    FileResult result = ReadSettingsFile(file, read, ignored);
    if (!result.ok) {
        ShowOkMessage(this, FileErrorMessage(result.error));
        return;
    }
    record_ = read;
    ShowRecord();
    for (int d = kDepartmentCount; d >= 1; --d) {
        // A price of -1 marks an empty entry, and its row stays blank. A price of 0 is a real
        // price and is shown.
        if (record_.presetPrices[d - 1] != -1)
            ShowDepartmentRow(d);
    }
    for (int n = 1; n < kPluSlots; ++n) {
        if (record_.plus[n].price != -1)
            ShowPluRow(n);
    }
}

// Copies the record into the buttons and fields, but not into the lists. ChangeValue sets the text
// without sending a text event.
void SettingsDialog::ShowRecord() {
    int mode = record_.operateMode;
    // An unknown mode falls back to button 1, so a file holding 7 shows "Customer Receipt", and
    // saving then stores 1. The tax system falls back to 1 and the decimal places to 2 in the same
    // way.
    modes_[mode == 0 ? 0 : mode == 2 ? 2 : mode == 3 ? 3 : 1]->SetValue(true);
    dateModes_[record_.dateMode == 1 ? 1 : 0]->SetValue(true);
    zeroPrices_[record_.zeroPrice == 1 ? 1 : 0]->SetValue(true);
    int system = record_.taxSystem;
    taxSystems_[system == 0 ? 0 : system == 2 ? 2 : 1]->SetValue(true);
    int places = record_.decimalPlaces;
    decimals_[places == 0 || places == 1 || places == 3 ? places : 2]->SetValue(true);
    for (int i = 0; i < 4; ++i)
        taxRates_[i].edit->ChangeValue(std::to_string(record_.taxRates[i]));
    discount_.edit->ChangeValue(std::to_string(record_.discountRate));
    for (int i = 0; i < 4; ++i)
        passwords_[i].edit->ChangeValue(std::to_string(record_.clerkPasswords[i]));
    passwords_[4].edit->ChangeValue(std::to_string(record_.managerPassword));
}

// The amount is formatted with the record's decimal places, not with the button now chosen. That
// choice reaches the record only in OnSave, so the rows keep the old format while the dialog is
// open.
void SettingsDialog::ShowDepartmentRow(int d) {
    int type = record_.departmentTaxTypes[d - 1];
    departmentList_->SetTextValue(Text(TaxTypeText(type)), d - 1, 1);
    departmentList_->SetTextValue(
        Text(FormatAmount(record_.presetPrices[d - 1], record_.decimalPlaces)), d - 1, 2);
}

void SettingsDialog::ShowPluRow(int n) {
    const PluEntry& plu = record_.plus[n];
    pluList_->SetTextValue(Text(FormatAmount(plu.price, record_.decimalPlaces)), n - 1, 1);
    pluList_->SetTextValue(plu.status != 0 ? "Opened" : "Fixed", n - 1, 2);
    pluList_->SetTextValue(std::to_string(plu.department), n - 1, 3);
}

// Turns a field's text into a number, or shows a message, selects the text and returns nothing.
// The whole text must parse, so an empty field or "12x" fails. In a field limited to 0 to 10000,
// "10001" brings up the range message.
std::optional<long> SettingsDialog::Read(const NumberField& field) {
    std::string text = field.edit->GetValue().ToStdString();
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    bool number = !text.empty() && error == std::errc() && end == text.data() + text.size();
    // Unbounded fields are still held to 32 bits, so the later casts to int32_t lose nothing even
    // where long is wider. Negative numbers pass in them.
    long minimum = field.bounded ? field.minimum : INT32_MIN;
    long maximum = field.bounded ? field.maximum : INT32_MAX;
    if (!number || value < minimum || value > maximum) {
        ShowOkMessage(this, field.bounded ? RangeMessage(field.minimum, field.maximum)
                                          : std::string("Please enter an integer."));
        field.edit->SetFocus();
        field.edit->SelectAll();
        return std::nullopt;
    }
    return value;
}

// Collects the numeric fields into a copy and stops at the first bad one, so the user sees one
// message at a time and record_ stays as it was. Radio buttons and choices are not read here;
// OnSave and the list buttons take those.
bool SettingsDialog::ReadAll() {
    SettingsRecord read = record_;
    for (int i = 0; i < 4; ++i) {
        std::optional<long> rate = Read(taxRates_[i]);
        if (!rate)
            return false;
        read.taxRates[i] = static_cast<int32_t>(*rate);
    }
    std::optional<long> discount = Read(discount_);
    if (!discount)
        return false;
    read.discountRate = static_cast<int32_t>(*discount);
    for (int i = 0; i < 5; ++i) {
        std::optional<long> password = Read(passwords_[i]);
        if (!password)
            return false;
        (i < 4 ? read.clerkPasswords[i] : read.managerPassword) = static_cast<int32_t>(*password);
    }
    // These three are checked but not stored, as they belong to whichever row is being edited.
    // Passing here is what lets the handlers dereference a second Read of the same field without
    // testing it.
    for (const NumberField* field : {&presetPrice_, &pluNumber_, &pluPrice_}) {
        if (!Read(*field))
            return false;
    }
    record_ = read;
    return true;
}

// Puts the chosen tax and price into the record and the list row. ReadAll must come first: it
// proves that the price field parses, and it replaces record_ as a whole.
void SettingsDialog::OnAssignDepartment(wxCommandEvent&) {
    if (!ReadAll())
        return;
    int row = department_->GetSelection();
    if (row == wxNOT_FOUND)
        return;
    int type = taxType_->GetSelection();
    record_.departmentTaxTypes[row] = type;
    record_.presetPrices[row] = static_cast<int32_t>(*Read(presetPrice_));
    departmentList_->SetTextValue(taxType_->GetStringSelection(), row, 1);
    departmentList_->SetTextValue(
        Text(FormatAmount(record_.presetPrices[row], record_.decimalPlaces)), row, 2);
}

// Stores the edited PLU under its number. PLU 5 goes to plus[5] but shows in row 4.
void SettingsDialog::OnStorePlu(wxCommandEvent&) {
    if (!ReadAll())
        return;
    int n = static_cast<int>(*Read(pluNumber_));
    PluEntry& plu = record_.plus[n];
    // The choice counts from 0 and the record from 1, so selection 3 is stored as department 4.
    plu.department = pluDepartment_->GetSelection() + 1;
    plu.status = pluStatus_[0]->GetValue() ? 0 : 1;
    plu.price = static_cast<int32_t>(*Read(pluPrice_));
    pluList_->SetTextValue(Text(FormatAmount(plu.price, record_.decimalPlaces)), n - 1, 1);
    pluList_->SetTextValue(plu.status == 0 ? "Fixed" : "Opened", n - 1, 2);
    pluList_->SetTextValue(pluDepartment_->GetStringSelection(), n - 1, 3);
}

// Moves the PLU number by one step. All numeric fields are checked first, so a bad tax rate also
// stops the arrows and shows its message. Price, status and department keep what they show; only
// picking a list row loads them.
void SettingsDialog::OnSpin(int delta) {
    if (!ReadAll())
        return;
    long number = *Read(pluNumber_);
    // PLU 1 is the lowest, so a step down from it changes nothing.
    if (number == 1 && delta < 0)
        return;
    pluNumber_.edit->ChangeValue(std::to_string(number + delta));
}

// Copies the selected row back into the editing controls. The row index serves directly as
// department index, since both count from 0.
void SettingsDialog::OnDepartmentSelected(wxDataViewEvent&) {
    int row = departmentList_->GetSelectedRow();
    if (row == wxNOT_FOUND)
        return;
    department_->SetSelection(row);
    int type = record_.departmentTaxTypes[row];
    // After a clear the stored type is -1. It names no entry, so the choice is left without a
    // selection instead of showing a wrong tax.
    taxType_->SetSelection(type >= 0 && type < kTaxTypeCount ? type : wxNOT_FOUND);
    // Shows the raw stored number rather than the formatted amount, because OnAssignDepartment
    // reads the field back as a plain integer. An empty entry shows -1.
    presetPrice_.edit->ChangeValue(std::to_string(record_.presetPrices[row]));
}

// Row 0 is PLU 1, so the record is read at row + 1.
void SettingsDialog::OnPluSelected(wxDataViewEvent&) {
    int row = pluList_->GetSelectedRow();
    if (row == wxNOT_FOUND)
        return;
    const PluEntry& plu = record_.plus[row + 1];
    pluNumber_.edit->ChangeValue(std::to_string(row + 1));
    pluPrice_.edit->ChangeValue(std::to_string(plu.price));
    pluStatus_[plu.status == 1 ? 1 : 0]->SetValue(true);
    // A department outside the list leaves the choice as it was, so it may still show the one from
    // the row picked before.
    if (plu.department >= 1 && plu.department <= kDepartmentCount)
        pluDepartment_->SetSelection(plu.department - 1);
}

// Blanks the list and marks every PLU as empty through its price alone. Status and department stay
// in the record, but Load skips an entry priced -1, so its row stays blank next time. The file
// changes only on saving.
void SettingsDialog::OnClearPlus(wxCommandEvent&) {
    pluNumber_.edit->ChangeValue("1");
    pluPrice_.edit->ChangeValue("0");
    pluDepartment_->SetSelection(0);
    FillPluRows();
    for (PluEntry& plu : record_.plus)
        plu.price = -1;
}

// Resets the controls, the rows and both department arrays together. They must change as a set, or
// picking a blank row would bring the old tax and price back into the controls.
void SettingsDialog::OnClearDepartments(wxCommandEvent&) {
    department_->SetSelection(0);
    taxType_->SetSelection(0);
    FillDepartmentRows();
    record_.departmentTaxTypes.fill(-1);
    record_.presetPrices.fill(-1);
}

// Takes the numeric fields through ReadAll, then the radio buttons, whose positions are the stored
// values: the third decimal button gives decimalPlaces 2. An invalid field ends the save before
// anything is written.
void SettingsDialog::OnSave(wxCommandEvent&) {
    if (!ReadAll())
        return;
    for (int i = 0; i < 4; ++i) {
        if (modes_[i]->GetValue())
            record_.operateMode = i;
        if (decimals_[i]->GetValue())
            record_.decimalPlaces = i;
    }
    record_.dateMode = dateModes_[1]->GetValue() ? 1 : 0;
    record_.zeroPrice = zeroPrices_[1]->GetValue() ? 1 : 0;
    for (int i = 0; i < 3; ++i) {
        if (taxSystems_[i]->GetValue())
            record_.taxSystem = i;
    }
    // The register shows the file's message; nothing is handed over then.
    if (!engine_.WriteSettingsFile(record_))
        return;
    // Reached only after the file is written, so the running register doesn't take on settings
    // that the file lacks. After a failed write the dialog stays open with the edits intact, ready
    // for another try.
    engine_.ApplySettings(record_);
    EndModal(wxID_OK);
}

}  // namespace TillCalc
