/*
 * Lists what a problem report is about to send and asks the user to confirm it. Rows turns the
 * report's record into name and value pairs and needs no window, so it can be used on its own. The
 * constructor creates the controls without text, and OnInitDialog then loads the texts, fills the
 * list from Rows and gives Yes the focus. ArrangeControls lays everything out from the client
 * size, once at that point and again on each resize.
 */
#include "app/shell/error_report/bug_report_info_dialog.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include <filesystem>

#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/localization/localization.h"

namespace {

constexpr int kListId = 8535;
constexpr int kCaptionId = 8519;
constexpr int kQuestionId = 8533;

std::u16string Yes(bool value) {
    return Localization::LoadText(value ? 302 : 303);
}

// Digits and the minus sign are ASCII, so each char can be widened to a char16_t as it is.
std::u16string Decimal(int32_t value) {
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

// Values are one row each: tabs and carriage returns would break the columns.
std::u16string Shown(std::u16string value) {
    std::erase_if(value, [](char16_t c) { return c == u'\r' || c == u'\t'; });
    return value;
}

// Looks for both separators on every platform, so "C:\docs\b.pdf" gives "b.pdf" on Linux too. A
// path without a separator comes back whole.
std::u16string FileName(const std::u16string& path) {
    const size_t slash = path.find_last_of(u"/\\");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

}  // namespace

BugReportInfoDialog::BugReportInfoDialog(ErrorReport::Report report, wxWindow* parent)
    : SkinDialog(parent, 8534, wxS("Vorla PDF"),
                 wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      report_(std::move(report)) {
    // Dialog units follow the font. The positions are only a start, since ArrangeControls replaces
    // them with pixels, but the size given to Yes here is kept and later copied to Cancel.
    const auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    const auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    caption_ = new wxStaticText(this, kCaptionId, wxString(), at(7, 7), size(328, 8));
    list_ = new wxListCtrl(this, kListId, at(7, 23), size(328, 242),
                           wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    question_ = new wxStaticText(this, kQuestionId, wxString(), at(7, 270), size(328, 8));
    yes_ = new wxButton(this, wxID_OK, wxString(), at(92, 304), size(50, 14));
    cancel_ = new wxButton(this, wxID_CANCEL, wxString(), at(157, 304), size(50, 14));
    yes_->SetDefault();
    SetClientSize(size(342, 325));
    SetMinSize(wxSize(kMinimumWidth, kMinimumHeight));
    // Bound after the controls exist, because the handler uses them all. Skip lets the base class
    // handle the resize as well.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        ArrangeControls(GetClientSize());
    });
}

std::vector<BugReportInfoDialog::Row> BugReportInfoDialog::Rows(const ErrorReport::Info& info) {
    using Localization::LoadText;
    std::vector<Row> rows = {
        {LoadText(8520), info.email},
        {LoadText(8521), info.description},
        {LoadText(8522), info.windowsVersion},
        {LoadText(8523), info.officeVersions},
        {LoadText(8524), info.internetExplorerVersion},
        {LoadText(8525), info.firefoxVersion},
        {LoadText(8526), info.defaultBrowser},
        {LoadText(8527), info.processor},
        {LoadText(8528), Yes(info.engineServerRunning)},
        {LoadText(8529), Decimal(info.availableMemoryMB)},
        {LoadText(8530), info.installationFolder},
        {LoadText(8531), Decimal(info.freeDiskSpaceGB)},
        {LoadText(8532), Yes(info.attachScreenshot != 0)},
    };
    // With documents there are 14 rows, without them 13; this one comes last. Each name is
    // followed by a semicolon, the last one too: "a.pdf;b.pdf;".
    if (!info.documents.empty()) {
        std::u16string names;
        for (const std::u16string& path : info.documents)
            names += FileName(path) + u";";
        rows.push_back({u"Attached Docs", names});
    }
    for (Row& row : rows)
        row.value = Shown(std::move(row.value));
    return rows;
}

bool BugReportInfoDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    caption_->SetLabel(ToWxString(Localization::LoadText(8519)));
    question_->SetLabel(ToWxString(Localization::LoadText(8533)));
    yes_->SetLabel(ToWxString(Localization::LoadText(302)));
    cancel_->SetLabel(ToWxString(Localization::LoadText(301)));
    list_->AppendColumn(wxString(), wxLIST_FORMAT_LEFT, 100);
    list_->AppendColumn(wxString(), wxLIST_FORMAT_LEFT, 200);
    long index = 0;
    for (const Row& row : Rows(report_.GetInfo())) {
        // InsertItem creates the row and fills column 0; SetItem can fill column 1 only once the
        // row exists.
        list_->InsertItem(index, ToWxString(row.name));
        list_->SetItem(index, 1, ToWxString(row.value));
        ++index;
    }
    UpdateDialogFont();
    ArrangeControls(GetClientSize());
    yes_->SetFocus();
    return true;
}

// With a client height of 500 the list spans 35 to 435, the question stands at 445 and the buttons
// at 470. Yes ends 10 pixels left of the middle and Cancel starts 10 right of it.
void BugReportInfoDialog::ArrangeControls(const wxSize& client) {
    const int w = client.GetWidth();
    const int h = client.GetHeight();
    caption_->SetSize(10, 10, w - 20, 15);
    list_->SetSize(10, 35, w - 20, h - 100);
    question_->SetSize(10, h - 55, w - 20, 15);
    const wxSize button = yes_->GetSize();
    yes_->Move(w / 2 - button.GetWidth() - 10, h - 30);
    cancel_->SetSize(w / 2 + 10, h - 30, button.GetWidth(), button.GetHeight());
    Refresh();
}
