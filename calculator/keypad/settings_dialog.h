#pragma once

#include <wx/dialog.h>

#include <array>
#include <optional>
#include <string>

#include "calculator/engine/register_engine.h"

class wxChoice;
class wxDataViewEvent;
class wxDataViewListCtrl;
class wxRadioButton;
class wxSpinEvent;
class wxTextCtrl;

// "TillDesk Settings...": operate mode, decimals, date and zero-price rules, taxes, departments,
// PLUs, discount and passwords. Saving writes the file with the register's totals and hands the
// settings to the register.
namespace TillCalc {

class SettingsDialog final : public wxDialog {
public:
    SettingsDialog(wxWindow* parent, RegisterEngine& engine);

    const SettingsRecord& Record() const { return record_; }
    wxDataViewListCtrl* DepartmentList() const { return departmentList_; }
    wxDataViewListCtrl* PluList() const { return pluList_; }

private:
    // A number field with its range; unbounded fields take any 32-bit integer.
    struct NumberField {
        wxTextCtrl* edit = nullptr;
        long minimum = 0;
        long maximum = 0;
        bool bounded = true;
    };

    void CreateControls();
    void FillDepartmentRows();
    void FillPluRows();
    void Load();
    void ShowRecord();
    void ShowDepartmentRow(int department);
    void ShowPluRow(int plu);
    // The fields' numbers; nothing after the message of the first field out of its range.
    std::optional<long> Read(const NumberField& field);
    bool ReadAll();

    void OnAssignDepartment(wxCommandEvent& event);
    void OnStorePlu(wxCommandEvent& event);
    void OnSpin(int delta);
    void OnDepartmentSelected(wxDataViewEvent& event);
    void OnPluSelected(wxDataViewEvent& event);
    void OnClearPlus(wxCommandEvent& event);
    void OnClearDepartments(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);

    RegisterEngine& engine_;
    SettingsRecord record_;
    std::array<wxRadioButton*, 4> modes_{};
    std::array<wxRadioButton*, 4> decimals_{};
    std::array<wxRadioButton*, 3> taxSystems_{};
    std::array<wxRadioButton*, 2> dateModes_{};
    std::array<wxRadioButton*, 2> zeroPrices_{};
    std::array<wxRadioButton*, 2> pluStatus_{};
    std::array<NumberField, 4> taxRates_;
    NumberField discount_;
    std::array<NumberField, 5> passwords_;  // Clerks 1 to 4, the manager.
    NumberField presetPrice_;
    NumberField pluNumber_;
    NumberField pluPrice_;
    wxChoice* department_ = nullptr;
    wxChoice* taxType_ = nullptr;
    wxChoice* pluDepartment_ = nullptr;
    wxDataViewListCtrl* departmentList_ = nullptr;
    wxDataViewListCtrl* pluList_ = nullptr;
};

}  // namespace TillCalc
