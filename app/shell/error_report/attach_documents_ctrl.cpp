/*
 * Keeps two lists in step: row i of the list control shows path i of the caller's vector, so an
 * addition appends to both and a removal erases the same index from both. Files chosen in Browse
 * pass through AddChosen, which filters them, to AddFile, which refuses duplicates and anything
 * over the size limit. After each change UpdateButtons and UpdateCurrentSize bring the buttons and
 * the total up to date. The vector is held by reference and must outlive the panel's use of it.
 */
#include "app/shell/error_report/attach_documents_ctrl.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/stattext.h>

#include <algorithm>
#include <filesystem>

#include "app/commands/buttons/unborder_button.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/skin_dialog/report_control.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/shell/error_report/byte_size.h"
#include "common/localization/localization.h"
#include "common/strings/native_path.h"

namespace {

constexpr int kRemoveId = 10020;
constexpr int kRemoveAllId = 10021;
constexpr int kListId = 10022;
constexpr int kBrowseId = 10023;
constexpr int kCurrentId = 10024;
constexpr int kMaximumId = 10025;

UnborderButton* MakeButton(wxWindow* parent, int id, const wxArtID& art) {
    const wxBitmap icon = wxArtProvider::GetBitmap(art, wxART_TOOLBAR, wxSize(16, 16));
    // The hot picture is the icon made lighter, 100 being unchanged. An icon that is not valid
    // cannot be converted, so it is then used as it is for both states.
    wxBitmap hot = icon;
    if (icon.IsOk())
        hot = wxBitmap(icon.ConvertToImage().ChangeLightness(125));
    auto* button = new UnborderButton(icon, hot);
    button->Create(parent, id);
    return button;
}

std::u16string FileName(const std::u16string& path) {
    // Either separator ends the folder part: "C:\docs/a.pdf" gives "a.pdf". A path without a
    // separator is returned whole.
    const size_t slash = path.find_last_of(u"/\\");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

void AppendRow(ReportControl* list, const std::u16string& name, const std::u16string& size) {
    wxVector<wxVariant> row;
    row.push_back(wxVariant(ToWxString(name)));
    row.push_back(wxVariant(ToWxString(size)));
    list->AppendItem(row);
}

std::u16string LowerExtension(const std::u16string& path) {
    // The result keeps its dot: "/tmp/A.PDF" gives ".pdf". Without any dot it is empty.
    const size_t dot = path.rfind(u'.');
    if (dot == std::u16string::npos)
        return {};
    std::u16string extension = path.substr(dot);
    for (char16_t& c : extension) {
        // Only the ASCII letters are lowered, so the result does not depend on the locale.
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return extension;
}

}  // namespace

AttachDocumentsCtrl::AttachDocumentsCtrl(std::vector<std::u16string>& documents, wxWindow* parent)
    : SkinControlDialog(parent, 10000), documents_(documents) {
    // Positions and sizes are given in dialog units, so the layout follows the dialog's font.
    const auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    const auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    SetSize(size(313, 92));
    list_ = new ReportControl(this, kListId, at(0, 0), size(261, 73));
    list_->SetWindowStyleFlag(list_->GetWindowStyleFlag() | wxTAB_TRAVERSAL | wxCLIP_CHILDREN);
    list_->AppendTextColumn(ToWxString(Localization::LoadText(14)), wxDATAVIEW_CELL_INERT, 90);
    list_->AppendTextColumn(ToWxString(Localization::LoadText(15)), wxDATAVIEW_CELL_INERT, 40);
    browse_ = new wxButton(this, kBrowseId, ToWxString(Localization::LoadText(211)), at(267, 0),
                           size(45, 14));
    remove_ = MakeButton(this, kRemoveId, wxART_MINUS);
    remove_->SetSize(wxRect(at(267, 20), size(18, 17)));
    remove_->SetToolTip(wxS("Remove"));
    removeAll_ = MakeButton(this, kRemoveAllId, wxART_DELETE);
    removeAll_->SetSize(wxRect(at(267, 40), size(18, 17)));
    removeAll_->SetToolTip(wxS("Remove all"));
    current_ = new wxStaticText(this, kCurrentId, wxString(), at(0, 79), size(83, 8));
    maximum_ = new wxStaticText(this, kMaximumId, wxString(), at(94, 79), size(76, 10));
    maximum_->SetLabel(ToWxString(Localization::LoadText(10051) +
                                  ErrorReport::ByteSize(ErrorReport::kAttachmentLimit).ToText()));
    browse_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
    remove_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); });
    removeAll_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemoveAll(); });
    // Paths already in the report get their rows here, without the checks of AddFile, so list and
    // vector match from the start.
    for (const std::u16string& path : documents_) {
        AppendRow(list_, FileName(path), ErrorReport::ByteSize::OfFile(path).ToText());
    }
    UpdateButtons();
    UpdateCurrentSize();
    UpdateDialogFont();
}

void AttachDocumentsCtrl::SetWidth(int width) {
    // Going from 360 to 400 pixels gives 40: the list becomes 40 wider and the three buttons move
    // 40 to the right. A narrower width gives a negative difference and reverses both.
    const int difference = width - GetSize().GetWidth();
    if (difference == 0)
        return;
    SetSize(wxSize(width, GetSize().GetHeight()));
    list_->SetSize(list_->GetSize() + wxSize(difference, 0));
    for (wxWindow* button : {static_cast<wxWindow*>(browse_), static_cast<wxWindow*>(remove_),
                             static_cast<wxWindow*>(removeAll_)})
        button->Move(button->GetPosition() + wxPoint(difference, 0));
}

bool AttachDocumentsCtrl::ShowInDialog(bool show, wxWindow& dialog,
                                       std::initializer_list<wxWindow*> below) {
    // Without this check a second call with the same state would add or take off the height again.
    if (show == IsShown())
        return false;
    // A panel 150 pixels high gives 150 when shown and -150 when hidden; the same number resizes
    // the dialog and moves the controls below.
    const int h = GetSize().GetHeight() * (show ? 1 : -1);
    const wxSize client = dialog.GetClientSize();
    dialog.SetClientSize(client.GetWidth(), client.GetHeight() + h);
    for (wxWindow* control : below)
        control->Move(control->GetPosition() + wxPoint(0, h));
    Show(show);
    return true;
}

// Compares character by character and never asks the file system: "C:\a.pdf" equals "C:/a.pdf",
// but "A.pdf" and "a.pdf" differ, as do two spellings of one file through "..".
bool AttachDocumentsCtrl::SamePath(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char16_t x = a[i] == u'\\' ? u'/' : a[i];
        const char16_t y = b[i] == u'\\' ? u'/' : b[i];
        if (x != y)
            return false;
    }
    return true;
}

bool AttachDocumentsCtrl::AddFile(const std::u16string& path) {
    if (std::any_of(documents_.begin(), documents_.end(),
                    [&](const std::u16string& listed) { return SamePath(listed, path); }))
        return false;
    const ErrorReport::ByteSize size = ErrorReport::ByteSize::OfFile(path);
    // The sizes of the listed files are summed anew for each addition. A total exactly at the
    // limit is accepted; one byte more is refused, before list or vector has changed.
    if (ErrorReport::ByteSize::Total(documents_).Bytes() + size.Bytes() >
        ErrorReport::kAttachmentLimit) {
        Message::Show(u"Vorla PDF", u"Maximum size is exceeded.", Message::kOk, 0, this);
        return false;
    }
    documents_.push_back(path);
    AppendRow(list_, FileName(path), size.ToText());
    UpdateButtons();
    UpdateCurrentSize();
    return true;
}

void AttachDocumentsCtrl::AddChosen(const std::vector<std::u16string>& paths) {
    for (const std::u16string& path : paths) {
        if (LowerExtension(path) != u".pdf")
            continue;
        // With an error code the check does not throw; a path that cannot be examined is passed
        // over like one that does not exist.
        std::error_code error;
        if (!std::filesystem::exists(StringHelpers::ToNativePath(path), error) || error)
            continue;
        // The result is ignored on purpose of the loop: after a refused file the next ones are
        // still tried, and a smaller one may fit.
        AddFile(path);
    }
}

void AttachDocumentsCtrl::OnBrowse() {
    // The string alternates between a label and its patterns, separated by "|"; both letter cases
    // are listed for file systems that tell them apart.
    const std::u16string wildcard = Localization::LoadText(17) + u" (*.pdf)|*.pdf;*.PDF|" +
                                    Localization::LoadText(514) + u" (*.zad)|*.zad;*.ZAD";
    wxFileDialog dialog(this, wxFileSelectorPromptStr, wxString(), wxString(), ToWxString(wildcard),
                        wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return;
    wxArrayString chosen;
    dialog.GetPaths(chosen);
    std::vector<std::u16string> paths;
    for (const wxString& path : chosen)
        paths.push_back(StringHelpers::FromNativePath(std::filesystem::path(path.utf8_string())));
    AddChosen(paths);
}

void AttachDocumentsCtrl::OnRemove() {
    const int row = list_->GetSelectedRow();
    // wxNOT_FOUND is negative and is tested before the cast, which would turn it into a huge
    // index. The second test keeps erase within the vector.
    if (row == wxNOT_FOUND || static_cast<size_t>(row) >= documents_.size())
        return;
    documents_.erase(documents_.begin() + row);
    // The row number is valid for both lists only because they have the same order; erasing from
    // one alone would shift every later removal.
    list_->DeleteItem(static_cast<unsigned>(row));
    UpdateButtons();
    UpdateCurrentSize();
}

void AttachDocumentsCtrl::OnRemoveAll() {
    documents_.clear();
    list_->DeleteAllItems();
    UpdateButtons();
    UpdateCurrentSize();
}

bool AttachDocumentsCtrl::CanRemove() const {
    // UpdateButtons switches both buttons together, so this is true exactly when its last call
    // found rows.
    return remove_->IsEnabled() && removeAll_->IsEnabled();
}

wxString AttachDocumentsCtrl::GetCurrentSizeText() const {
    return current_->GetLabel();
}

wxString AttachDocumentsCtrl::GetMaximumSizeText() const {
    return maximum_->GetLabel();
}

void AttachDocumentsCtrl::UpdateButtons() {
    // Counts the rows of the control, so it has to be called after the control has changed, not
    // before.
    const bool rows = list_->GetItemCount() > 0;
    remove_->Enable(rows);
    removeAll_->Enable(rows);
}

void AttachDocumentsCtrl::UpdateCurrentSize() {
    // Read again from disk: a listed file may have grown since it was added.
    current_->SetLabel(ToWxString(Localization::LoadText(10052) +
                                  ErrorReport::ByteSize::Total(documents_).ToText()));
}
