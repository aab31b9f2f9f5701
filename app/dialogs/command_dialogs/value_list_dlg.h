#pragma once

#include <string>

#include "app/dialogs/skin_dialog/report_control.h"
#include "app/dialogs/skin_dialog/skin_dialog.h"
#include "app/panes/properties/property_values.h"

class wxButton;
class wxTextCtrl;

// The list of a choice field's items: two text columns that edit in place and sort by their
// headings. The sort is for display only: the rows keep the order in which they were added.
class ValueListReportCtrl : public ReportControl {
public:
    ValueListReportCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position,
                        const wxSize& size);

    // The two texts of the row at `row` in the order of addition.
    std::u16string GetName(unsigned row) const;
    std::u16string GetValue(unsigned row) const;
};

// Edits the items of a combo box or list box field: (name, value) pairs, the name being what
// the user sees and the value what the field exports. The caller's list stays as it was until
// it takes GetResult after OK.
class ValueListDlg : public SkinDialog {
public:
    static constexpr int kClose = 6450;
    static constexpr int kList = 6451;
    static constexpr int kNameEdit = 6452;
    static constexpr int kAdd = 6453;
    static constexpr int kDelete = 6454;
    static constexpr int kDeleteAll = 6455;
    static constexpr int kOk = 1008;

    // No parent: the main window owns the dialog.
    explicit ValueListDlg(const StringPairList& list, wxWindow* parent = nullptr);

    bool OnInitDialog() override;

    // A row of the name and the value, or the name again when the value is empty.
    void AddRow(const std::u16string& name, const std::u16string& value);
    // The name edit's text as a new row; text 6458 when it is empty.
    void OnAdd();
    // Removes every selected row.
    void OnDelete();
    // Removes every row, selected or not.
    void OnDeleteAll();
    // Rebuilds the pairs from the rows in the order of addition and ends with OK.
    void OnOK();

    // The captions as given, the pairs as OK read them.
    StringPairList GetResult() const { return list_; }

    ValueListReportCtrl* GetList() const noexcept { return report_; }
    wxTextCtrl* GetNameEdit() const noexcept { return name_; }

private:
    wxRect Units(int x, int y, int width, int height);
    void OnLeftDown(wxMouseEvent& event);

    StringPairList list_;
    // Children of the window.
    ValueListReportCtrl* report_;
    wxTextCtrl* name_;
};
