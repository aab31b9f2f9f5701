/*
 * Lets the user edit a list of name and value pairs in a two-column table. OnInitDialog fills the
 * table from list_, and adding, deleting and editing in the cells then change the table alone.
 * OnOK writes the rows back to list_, while Close, Escape and the caption's close button leave
 * list_ as it was. A caller therefore has to look at the modal result to know whether the list was
 * taken over.
 */
#include "app/dialogs/command_dialogs/value_list_dlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <vector>

#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/localization/localization.h"
#include "platform/window_position/begin_move_drag.h"

namespace {

constexpr uint32_t kTitle = 6457;
constexpr uint32_t kAddText = 221;
constexpr uint32_t kDeleteText = 222;
constexpr uint32_t kDeleteAllText = 223;
constexpr uint32_t kCloseText = 246;
constexpr uint32_t kEnterName = 6458;
constexpr char16_t kProgramTitle[] = u"Vorla PDF";
constexpr int kColumnWidth = 90;

wxString Text(uint32_t id) {
    return ToWxString(Localization::LoadTextCaption(id));
}

}  // namespace

ValueListReportCtrl::ValueListReportCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position,
                                         const wxSize& size)
    : ReportControl(parent, id, position, size, true) {}

// Reads the text now in the table, so a name edited in its cell is returned as edited. The row
// must exist.
std::u16string ValueListReportCtrl::GetName(unsigned row) const {
    return FromWxString(GetTextValue(row, 0));
}

std::u16string ValueListReportCtrl::GetValue(unsigned row) const {
    return FromWxString(GetTextValue(row, 1));
}

// Without a parent the dialog belongs to the application's top window, so wxTheApp must exist by
// then.
ValueListDlg::ValueListDlg(const StringPairList& list, wxWindow* parent)
    : SkinDialog(parent != nullptr ? parent : wxTheApp->GetTopWindow(), wxID_ANY, wxString()),
      list_(list) {
    // Template 6456, in dialog units of an 8-point font.
    wxFont font = GetFont();
    // The font is set before the first call of Units, because dialog units are converted with the
    // window's current font. Setting it later would leave the controls placed for another font
    // size.
    font.SetPointSize(8);
    SetFont(font);
    const wxRect name = Units(7, 7, 165, 14);
    name_ = new wxTextCtrl(this, kNameEdit, wxString(), name.GetPosition(), name.GetSize());
    const wxRect report = Units(7, 27, 165, 155);
    report_ = new ValueListReportCtrl(this, kList, report.GetPosition(), report.GetSize());
    // Makes a button of the right-hand column, where only the height on the dialog differs. The
    // window owns its buttons and deletes them with itself. The labels given below are provisional
    // except "OK": OnInitDialog replaces the others with localized texts.
    const auto button = [this](int id, const wxString& label, int y) {
        const wxRect r = Units(181, y, 50, 14);
        return new wxButton(this, id, label, r.GetPosition(), r.GetSize());
    };
    button(kAdd, wxS("Add"), 7)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); });
    button(kDelete, wxS("Delete"), 28)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); });
    button(kDeleteAll, wxS("Delete All"), 50)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        OnDeleteAll();
    });
    button(kOk, wxS("OK"), 146)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
    button(kClose, wxS("Close"), 168)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        EndModal(wxID_CANCEL);
    });
    SetClientSize(Units(0, 0, 238, 191).GetSize());
    // Enter ends nothing: no button is the default and the affirmative id is none of them.
    SetAffirmativeId(wxID_NONE);
    // Escape acts as a press of the Close button and so ends the dialog with wxID_CANCEL.
    SetEscapeId(kClose);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(wxID_CANCEL); });
    // Delete removes the selected rows wherever the focus is, and still reaches the focused
    // control, so that in the name edit it deletes a character too.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_DELETE || event.GetKeyCode() == WXK_NUMPAD_DELETE)
            OnDelete();
        event.Skip();
    });
    // Mouse events do not travel from a child to its parent, so clicks on the controls do not
    // start a drag.
    Bind(wxEVT_LEFT_DOWN, &ValueListDlg::OnLeftDown, this);
}

bool ValueListDlg::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    SetTitle(Text(kTitle));
    FindWindow(kAdd)->SetLabel(Text(kAddText));
    FindWindow(kDelete)->SetLabel(Text(kDeleteText));
    FindWindow(kDeleteAll)->SetLabel(Text(kDeleteAllText));
    FindWindow(kClose)->SetLabel(Text(kCloseText));
    // The columns are added once, but the rows are rebuilt at each initialisation, so a repeated
    // one neither doubles the columns nor keeps old rows.
    if (report_->GetColumnCount() == 0) {
        const int flags = wxDATAVIEW_COL_RESIZABLE | wxDATAVIEW_COL_SORTABLE;
        report_->AppendTextColumn(ToWxString(list_.firstCaption), wxDATAVIEW_CELL_EDITABLE,
                                  kColumnWidth, wxALIGN_LEFT, flags);
        report_->AppendTextColumn(ToWxString(list_.secondCaption), wxDATAVIEW_CELL_EDITABLE,
                                  kColumnWidth, wxALIGN_LEFT, flags);
    }
    report_->DeleteAllItems();
    for (const auto& [name, value] : list_.pairs)
        AddRow(name, value);
    UpdateDialogFont();
    return true;
}

// An empty value is shown as the name: a new entry "A" becomes the row A, A, ready for its value
// to be edited. This holds for pairs from list_ too, so OnOK then stores the name as their value.
void ValueListDlg::AddRow(const std::u16string& name, const std::u16string& value) {
    wxVector<wxVariant> row;
    row.push_back(wxVariant(ToWxString(name)));
    row.push_back(wxVariant(ToWxString(value.empty() ? name : value)));
    report_->AppendItem(row);
}

void ValueListDlg::OnAdd() {
    const std::u16string name = FromWxString(name_->GetValue());
    if (name.empty()) {
        Message::Show(kProgramTitle, Localization::LoadTextCaption(kEnterName), Message::kOk, 0,
                      wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr);
        return;
    }
    // The name is not compared with the rows already there; adding it twice gives two rows.
    AddRow(name, {});
}

void ValueListDlg::OnDelete() {
    // Rows are taken from the bottom up, so that the numbers of those still to go stay valid.
    wxDataViewItemArray selected;
    report_->GetSelections(selected);
    std::vector<int> rows;
    for (const wxDataViewItem& item : selected)
        rows.push_back(report_->ItemToRow(item));
    // Sorting through reverse iterators gives descending order: 1, 4, 2 becomes 4, 2, 1.
    std::sort(rows.rbegin(), rows.rend());
    for (const int row : rows) {
        // An item without a row gives a negative number, which the cast below would turn into a
        // huge row index.
        if (row >= 0)
            report_->DeleteItem(static_cast<unsigned>(row));
    }
}

void ValueListDlg::OnDeleteAll() {
    report_->DeleteAllItems();
}

void ValueListDlg::OnOK() {
    // The list is emptied first because the table holds the whole new content; otherwise the old
    // pairs would stay beside the new ones. An empty table leaves an empty list.
    list_.RemoveAll();
    for (unsigned row = 0; row < static_cast<unsigned>(report_->GetItemCount()); ++row)
        list_.Add(report_->GetName(row), report_->GetValue(row));
    EndModal(wxID_OK);
}

void ValueListDlg::OnLeftDown(wxMouseEvent& event) {
    // The dialog moves when it is dragged by any empty spot, as by its caption.
    Platform::BeginMoveDrag(this, ClientToScreen(event.GetPosition()));
}

// Converts dialog units to pixels with the font in force at the call. Four horizontal units make
// an average character width and eight vertical units a character height, so a button 14 units
// high is 1.75 characters high.
wxRect ValueListDlg::Units(int x, int y, int width, int height) {
    return wxRect(ConvertDialogToPixels(wxPoint(x, y)),
                  ConvertDialogToPixels(wxSize(width, height)));
}
