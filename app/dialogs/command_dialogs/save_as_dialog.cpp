/*
 * Runs the desktop's save chooser and turns its answer into a full path and a document type.
 * DoModal creates the chooser, sets it up and blocks in Run; while it runs, the chooser calls back
 * into OnTypeChange, OpenSettings and OnFileNameOK. The last of these decides whether the chooser
 * may close, and stores the path and type in the dialog, where they outlive the chooser.
 */
#include "app/dialogs/command_dialogs/save_as_dialog.h"

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/window.h>

#include <system_error>

#include "app/dialogs/command_dialogs/optimized_save_dialog.h"
#include "app/dialogs/message_box/message_box.h"
#include "common/localization/localization.h"
#include "platform/save_file_chooser/save_file_chooser.h"
#include "platform/utf8/utf8.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kSaveAsText = 57604;
constexpr uint32_t kSettingsText = 7011;
constexpr uint32_t kReplaceText = 60439;

std::string Utf8(const std::u16string& text) {
    std::string utf8;
    Platform::Utf8::Encode(text, utf8);
    return utf8;
}

wxString ToWx(const std::u16string& text) {
    return wxString::FromUTF8(Utf8(text));
}

// The part of a text after its line break, when it has one.
std::u16string AfterLineBreak(const std::u16string& text) {
    const size_t at = text.find(u'\n');
    return at == std::u16string::npos ? text : text.substr(at + 1);
}

// Makes a window title of a menu-like text: "Save the file\nSave As..." would become "Save As".
// Dots and ellipsis characters go from both ends, and those in the middle stay.
std::u16string Title() {
    std::u16string title = AfterLineBreak(Localization::LoadText(kSaveAsText));
    const auto trimmed = [](char16_t c) { return c == u'.' || c == u'\u2026'; };
    while (!title.empty() && trimmed(title.front()))
        title.erase(title.begin());
    while (!title.empty() && trimmed(title.back()))
        title.pop_back();
    return title;
}

wxWindow* MainWindow() {
    return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
}

}  // namespace

// The table of types is kept by reference, so the caller's table must outlive the dialog.
SaveAsDialog::SaveAsDialog(int32_t settingsPosition, std::u16string fileName,
                           const Common::FilterBuilder::FilterTable& types)
    : settingsPosition_(settingsPosition),
      title_(Title()),
      fileName_(std::move(fileName)),
      types_(types) {}

// Defined here because the header only declares SaveFileChooser, and unique_ptr needs the whole
// type to delete it.
SaveAsDialog::~SaveAsDialog() = default;

fs::path SaveAsDialog::GetPath() const {
    return fs::path(Utf8(fileName_));
}

std::vector<std::string> SaveAsDialog::ChooserPatterns(const std::u16string& patterns) {
    std::vector<std::string> out;
    // The '\0' turns off wxSplit's escape character, so a backslash in a pattern stays as it is.
    const wxArrayString each = wxSplit(ToWx(patterns), ';', '\0');
    for (const wxString& one : each) {
        if (one.empty())
            continue;
        // "*.*" means every file; here a file's name need not have a dot.
        if (one == wxS("*.*") || one == wxS("*")) {
            out.emplace_back("*");
            continue;
        }
        // The toolkit matches patterns case-sensitively: "*.pdf" takes "*.PDF" along.
        out.push_back(one.utf8_string());
        // A pattern already in capitals is added once. "*.pdf;*.*" gives "*.pdf", "*.PDF" and "*".
        if (one.Upper() != one)
            out.push_back(one.Upper().utf8_string());
    }
    return out;
}

wxString SaveAsDialog::Wildcard(
    const std::vector<std::pair<std::u16string, std::u16string>>& filters) {
    wxString wildcard;
    // The pair "PDF files" and "*.pdf" becomes "PDF files|*.pdf;*.PDF", and further pairs follow
    // after another bar.
    for (const auto& [description, pattern] : filters) {
        if (!wildcard.empty())
            wildcard += wxS("|");
        wxString patterns;
        for (const std::string& one : ChooserPatterns(pattern)) {
            if (!patterns.empty())
                patterns += wxS(";");
            patterns += wxString::FromUTF8(one);
        }
        wildcard += ToWx(description) + wxS("|") + patterns;
    }
    return wildcard.empty() ? wxString(wxS("*")) : wildcard;
}

int SaveAsDialog::DoModal() {
    chooser_ = std::make_unique<Platform::SaveFileChooser>(MainWindow(), Utf8(title_));
    for (const auto& [description, patterns] : Common::FilterBuilder::SplitFilterString(filter_))
        chooser_->AddFilter(Utf8(description), ChooserPatterns(patterns));
    chooser_->SetFilterPosition(filterIndex_);
    chooser_->SetFolder(folder_);
    chooser_->SetName(Utf8(fileName_));
    // Comes before the filter callback is set, since OnTypeChange switches the button that is
    // added here.
    OnInitDialog();
    chooser_->OnFilterChanged([this] { OnTypeChange(); });
    chooser_->OnAccept([this] { return OnFileNameOK(); });
    const bool accepted = chooser_->Run();
    // The handlers use chooser_ without a check, so they may run only between its creation and
    // this line.
    chooser_.reset();
    return accepted ? wxID_OK : wxID_CANCEL;
}

void SaveAsDialog::OnInitDialog() {
    // Disabled whatever the first filter is: it follows the filter from the first change on.
    chooser_->AddButton(Utf8(AfterLineBreak(Localization::LoadText(kSettingsText))),
                        [this] { OpenSettings(); });
    chooser_->SetButtonEnabled(false);
}

void SaveAsDialog::OnTypeChange() {
    chooser_->SetButtonEnabled(chooser_->GetFilterPosition() == settingsPosition_);
}

void SaveAsDialog::OpenSettings() {
    OptimizedSaveDialog dialog(MainWindow());
    // Must precede ShowModal, which returns only when the settings dialog has closed.
    chooser_->KeepAbove(&dialog);
    dialog.ShowModal();
}

std::u16string SaveAsDialog::CurrentPath() const {
    // The chooser resolves the name typed against its folder; without a name the buffer holds.
    if (!chooser_->GetName().empty()) {
        const fs::path path = chooser_->GetPath();
        if (!path.empty())
            return Platform::Utf8::Decode(path.string());
    }
    return fileName_;
}

bool SaveAsDialog::OnFileNameOK() {
    const int32_t position = chooser_->GetFilterPosition();
    // The position counts from 1; one outside the table returns false, which keeps the chooser
    // open.
    if (position < 1 || static_cast<size_t>(position) > types_.size())
        return false;
    // Position 2 takes the second entry in the table's own order, so the filter text must list the
    // types in that same order.
    const uint32_t type = std::next(types_.begin(), position - 1)->first;
    std::u16string path = CurrentPath();
    Common::FilterBuilder::ApplyExtension(path, type, types_);
    // Stored before the question about replacing, so after a refusal the name with its extension
    // is already kept here. Callers should read it after wxID_OK.
    fileName_ = path;
    fileType_ = type;
    const fs::path target(Utf8(path));
    std::error_code error;
    // This form reports through `error` and does not throw. A missing file sets
    // no_such_file_or_directory and is accepted without a question, while denied access, for
    // instance, leads to the question.
    const fs::file_status status = fs::status(target, error);
    // A path whose existence cannot be told counts as taken.
    const bool exists = error ? error != std::errc::no_such_file_or_directory
                              : fs::exists(status) && !fs::is_directory(status);
    if (!exists)
        return true;
    const int answer = Message::Show(
        u"Vorla PDF", path + u" " + Localization::LoadText(kReplaceText),
        Message::ButtonList().Add(Message::kYes).Add(Message::kCancel), 0, MainWindow());
    if (answer == Message::kYes)
        return true;
    // The chooser stays open with the name as it would be saved.
    chooser_->SetFolder(target.parent_path());
    // For "/docs/report.pdf" the folder becomes "/docs" and the name "report.pdf".
    chooser_->SetName(target.filename().string());
    return false;
}
