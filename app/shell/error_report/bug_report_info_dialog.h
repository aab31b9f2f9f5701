#pragma once

#include <string>
#include <vector>

#include "app/dialogs/skin_dialog/skin_dialog.h"
#include "app/shell/error_report/error_report.h"

class wxButton;
class wxListCtrl;
class wxStaticText;

// "Report will include following information:": what a problem report sends, row by row, and
// Yes to send it or Cancel to go back to the report.
class BugReportInfoDialog : public SkinDialog {
public:
    BugReportInfoDialog(ErrorReport::Report report, wxWindow* parent);

    bool OnInitDialog() override;

    // The rows' names and values, as shown.
    struct Row {
        std::u16string name;
        std::u16string value;
    };
    static std::vector<Row> Rows(const ErrorReport::Info& info);
    const wxListCtrl* GetList() const { return list_; }

    // The smallest outer size the frame can be dragged to.
    static constexpr int kMinimumWidth = 400;
    static constexpr int kMinimumHeight = 300;

private:
    void ArrangeControls(const wxSize& client);

    ErrorReport::Report report_;
    wxStaticText* caption_;
    wxListCtrl* list_;
    wxStaticText* question_;
    wxButton* yes_;
    wxButton* cancel_;
};
