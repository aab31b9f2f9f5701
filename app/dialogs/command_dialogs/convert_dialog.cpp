#include "app/dialogs/command_dialogs/convert_dialog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dc.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/stattext.h>

#include "app/commands/buttons/unborder_button.h"
#include "app/dialogs/skin_dialog/report_control.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/filter_builder/filter_builder.h"
#include "common/localization/localization.h"
#include "platform/utf8/utf8.h"

namespace {

constexpr uint32_t kAllPagesText = 41;
constexpr uint32_t kCancelText = 301;
const wxColour kBandColour(0xDC, 0xEA, 0xFB);

std::string Narrow(const std::u16string& text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

}  // namespace

ConvertDialog::ConvertDialog(int templateId, wxWindow* parent)
    : SkinDialog(parent, templateId, wxString(), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
    // The template's layout in dialog units.
    const auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    const auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    firstCaption_ = new wxStaticText(this, kFirstCaptionId, wxString(), at(7, 7), size(281, 8));
    addFiles_ = MakeImageButton(this, kAddFilesId, wxART_NEW, wxString());
    addFiles_->SetSize(wxRect(at(9, 24), size(87, 43)));
    addFolder_ = MakeImageButton(this, kAddFolderId, wxART_FOLDER_OPEN, wxString());
    addFolder_->SetSize(wxRect(at(99, 24), size(98, 43)));
    secondCaption_ = new wxStaticText(this, kSecondCaptionId, wxString(), at(7, 77), size(274, 9));
    moveUp_ = MakeImageButton(this, kMoveUpId, wxART_GO_UP, wxString());
    moveUp_->SetSize(wxRect(at(6, 90), size(19, 18)));
    moveDown_ = MakeImageButton(this, kMoveDownId, wxART_GO_DOWN, wxString());
    moveDown_->SetSize(wxRect(at(6, 110), size(19, 18)));
    remove_ = MakeImageButton(this, kRemoveId, wxART_MINUS, wxString());
    remove_->SetSize(wxRect(at(6, 129), size(19, 18)));
    removeAll_ = MakeImageButton(this, kRemoveAllId, wxART_DELETE, wxString());
    removeAll_->SetSize(wxRect(at(6, 148), size(19, 18)));
    list_ = new ReportControl(this, kListId, at(27, 90), size(259, 144), true);
    start_ = new wxButton(this, kStartId, wxString(), at(151, 292), size(60, 14));
    cancel_ = new wxButton(this, kCancelId, wxString(), at(218, 292), size(60, 14));
    SetClientSize(size(295, 313));

    for (UnborderButton* button : {addFiles_, addFolder_, moveUp_, moveDown_, remove_, removeAll_})
        button->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
            switch (event.GetId()) {
                case kAddFilesId:
                    OnAddFiles();
                    break;
                case kAddFolderId:
                    OnAddFolder();
                    break;
                case kMoveUpId:
                    OnMoveUp();
                    break;
                case kMoveDownId:
                    OnMoveDown();
                    break;
                case kRemoveId:
                    OnRemove();
                    break;
                case kRemoveAllId:
                    OnRemoveAll();
                    break;
            }
        });
    start_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStart(); });
    cancel_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancelButton(); });
    list_->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) { OnListDoubleClick(); });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancelButton(); });
}

ConvertDialog::~ConvertDialog() = default;

UnborderButton* ConvertDialog::MakeImageButton(wxWindow* parent, int id, const wxArtID& art,
                                               const wxString& label) {
    const wxBitmap icon = wxArtProvider::GetBitmap(art, wxART_TOOLBAR, wxSize(24, 24));
    wxBitmap hot = icon;
    if (icon.IsOk())
        hot = wxBitmap(icon.ConvertToImage().ChangeLightness(125));
    auto* button = new UnborderButton(icon, hot);
    button->Create(parent, id, label);
    return button;
}

void ConvertDialog::PaintContent(wxDC& dc) {
    const wxRect caption = firstCaption_->GetRect();
    const wxRect add = addFiles_->GetRect();
    band_ = Math::Rectangle(
        static_cast<float>(caption.GetLeft()), static_cast<float>(add.GetTop() - 2),
        static_cast<float>(caption.GetRight() + 1), static_cast<float>(add.GetBottom() + 1 + 2));
    dc.SetPen(wxPen(kBandColour, 1));
    dc.SetBrush(wxBrush(kBandColour));
    dc.DrawRoundedRectangle(caption.GetLeft(), add.GetTop() - 2, caption.GetWidth(),
                            add.GetHeight() + 4, 5);
}

wxString ConvertDialog::ToWildcard(const std::u16string& filter) {
    wxString wildcard;
    for (const auto& [text, patterns] : Common::FilterBuilder::SplitFilterString(filter)) {
        if (!wildcard.empty())
            wildcard += "|";
        wildcard += ToWxString(text) + "|" + ToWxString(patterns);
    }
    return wildcard;
}

std::vector<std::u16string> ConvertDialog::AskFiles(const wxString& wildcard, wxWindow* owner) {
    std::vector<std::u16string> chosen;
    wxFileDialog dialog(owner, wxString(), wxString(), wxString(), wildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
    if (dialog.ShowModal() != wxID_OK)
        return chosen;
    wxArrayString paths;
    dialog.GetPaths(paths);
    for (const wxString& path : paths)
        chosen.push_back(Platform::Utf8::Decode(path.utf8_string()));
    return chosen;
}

std::filesystem::path ConvertDialog::AskFile(const Common::FilterBuilder::FilterTable& types,
                                             const wxString& title, wxWindow* owner) {
    const wxString wildcard = ToWildcard(Common::FilterBuilder::BuildFilterString(types, true));
    wxFileDialog dialog(owner, title, wxString(), wxString(), wildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    dialog.SetFilterIndex(0);
    if (dialog.ShowModal() != wxID_OK)
        return {};
    return std::filesystem::path(dialog.GetPath().utf8_string());
}

void ConvertDialog::CollectFiles(const std::u16string& folder, std::vector<std::u16string>& files,
                                 const std::function<bool(const std::u16string&)>& supported) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path root(Narrow(folder));
    if (!fs::is_directory(root, error))
        return;
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        if (it->is_directory(kind))
            CollectFiles(it->path().u16string(), files, supported);
        else if (supported(it->path().u16string()))
            files.push_back(it->path().u16string());
    }
}

bool ConvertDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    addFiles_->SetButtonStyle(UnborderButton::kStyleTwoRows | UnborderButton::kStyleShowFocus);
    addFolder_->SetButtonStyle(UnborderButton::kStyleTwoRows | UnborderButton::kStyleShowFocus);
    list_->AppendTextColumn(ToWxString(Localization::LoadText(14)), wxDATAVIEW_CELL_INERT,
                            FromDIP(180), wxALIGN_LEFT, 0);
    cancel_->SetLabel(ToWxString(Localization::LoadText(kCancelText)));
    return true;
}

UnborderButton* ConvertDialog::GetButton(int id) const {
    for (UnborderButton* button : {addFiles_, addFolder_, moveUp_, moveDown_, remove_, removeAll_})
        if (button->GetId() == id)
            return button;
    return nullptr;
}

std::u16string ConvertDialog::FormatFileSize(const std::u16string& path) {
    const int descriptor = ::open(Narrow(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return {};
    struct stat status {};
    const bool known = ::fstat(descriptor, &status) == 0;
    ::close(descriptor);
    if (!known)
        return {};
    // The whole 64-bit size: a file beyond 4 GB is not told by its low 32 bits.
    const auto bytes = static_cast<uint64_t>(status.st_size);
    std::string text;
    if (bytes < 1024ULL)
        text = std::to_string(bytes) + " B";
    else if (bytes < 1048576ULL)
        text = std::to_string(bytes / 1024ULL) + " KB";
    else if (bytes < 1073741824ULL)
        text = std::to_string(bytes / 1048576ULL) + " MB";
    else
        text = std::to_string(bytes / 1073741824ULL) + " GB";
    return std::u16string(text.begin(), text.end());
}

void ConvertDialog::AddFileRow(const std::u16string& path) {
    const size_t slash = path.find_last_of(u'/');
    Row row;
    row.name = slash == std::u16string::npos ? path : path.substr(slash + 1);
    row.path = path;
    row.size = FormatFileSize(path);
    rows_.push_back(std::move(row));
    Redisplay();
}

std::vector<std::u16string> ConvertDialog::GetRowPaths() const {
    std::vector<std::u16string> paths;
    for (const Row& row : rows_)
        paths.push_back(row.path);
    return paths;
}

std::vector<std::u16string> ConvertDialog::GetRowTexts(size_t row) const {
    if (row >= rows_.size())
        return {};
    return {rows_[row].name, Localization::LoadText(kAllPagesText), rows_[row].size};
}

std::vector<int> ConvertDialog::GetSelectedRows() const {
    std::vector<int> selected;
    for (int row = 0; row < list_->GetItemCount(); ++row)
        if (list_->IsRowSelected(row))
            selected.push_back(row);
    return selected;
}

void ConvertDialog::SelectRows(const std::vector<int>& rows) {
    list_->UnselectAll();
    for (const int row : rows)
        if (row >= 0 && row < list_->GetItemCount())
            list_->SelectRow(static_cast<unsigned>(row));
}

void ConvertDialog::Redisplay() {
    const std::vector<int> selected = GetSelectedRows();
    list_->DeleteAllItems();
    const unsigned columns = list_->GetColumnCount();
    for (const Row& row : rows_) {
        // The columns show the name and, where a second column is, the size.
        wxVector<wxVariant> values;
        values.push_back(wxVariant(ToWxString(row.name)));
        if (columns > 1)
            values.push_back(wxVariant(ToWxString(row.size)));
        for (unsigned extra = 2; extra < columns; ++extra)
            values.push_back(wxVariant(wxString()));
        list_->AppendItem(values);
    }
    SelectRows(selected);
}

void ConvertDialog::OnMoveUp() {
    const std::vector<int> selected = GetSelectedRows();
    if (selected.empty() || selected.front() == 0)
        return;
    std::vector<int> moved;
    for (const int row : selected) {
        std::swap(rows_[static_cast<size_t>(row)], rows_[static_cast<size_t>(row - 1)]);
        moved.push_back(row - 1);
    }
    Redisplay();
    SelectRows(moved);
}

void ConvertDialog::OnMoveDown() {
    const std::vector<int> selected = GetSelectedRows();
    if (selected.empty() || selected.back() + 1 >= static_cast<int>(rows_.size()))
        return;
    std::vector<int> moved;
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        std::swap(rows_[static_cast<size_t>(*it)], rows_[static_cast<size_t>(*it + 1)]);
        moved.push_back(*it + 1);
    }
    Redisplay();
    SelectRows(moved);
}

void ConvertDialog::OnRemove() {
    const std::vector<int> selected = GetSelectedRows();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        rows_.erase(rows_.begin() + *it);
    list_->UnselectAll();
    Redisplay();
}

void ConvertDialog::OnRemoveAll() {
    rows_.clear();
    Redisplay();
}
