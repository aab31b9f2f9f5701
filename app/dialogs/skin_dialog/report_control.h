#pragma once

#include <wx/dataview.h>

class wxStaticText;

// The program's report list: a list of rows that says "There are no items to show." while it has
// none. Editable number columns edit with an InplaceEdit.
class ReportControl : public wxDataViewListCtrl {
public:
    // One row selected at a time, unless `multipleSelection`.
    ReportControl(wxWindow* parent, wxWindowID id = wxID_ANY,
                  const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  bool multipleSelection = false);

    // A column whose cells are edited with the page-range editor.
    wxDataViewColumn* AppendRangeColumn(const wxString& label, int width = wxCOL_WIDTH_DEFAULT);

    // Whether the empty text is shown.
    bool IsEmptyTextShown() const;
    wxString GetEmptyText() const;

private:
    void UpdateEmptyText();

    wxStaticText* emptyText_ = nullptr;
};
