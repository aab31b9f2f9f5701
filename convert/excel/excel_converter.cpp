/*
 * Gathers the tables of a document's pages into a workbook file, has the spreadsheet program
 * convert it when that is asked for, and copies the result to the output path. Begin must run
 * before ProcessPage and Finish, which both use the builder it creates. Finish does the saving,
 * reports problems through the dialogs and then removes the temporary files. The openResult_ flag
 * carries the outcome on to OpenResult: it is cleared wherever no output was delivered, so nothing
 * is opened then.
 */
#include "convert/excel/excel_converter.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include "common/localization/localization.h"
#include "common/office/office_extensions.h"
#include "common/strings/native_path.h"
#include "common/system/create_directories.h"
#include "convert/excel_cell_text_param_analyser.h"
#include "convert/worker_dialogs.h"

namespace Converter::ExcelConverter {

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kExportFailedText = 10210;
constexpr uint32_t kNoTablesInFileText = 10211;
constexpr uint32_t kNoTablesText = 10212;
constexpr uint32_t kOpenFailedText = 10213;
constexpr uint32_t kLockedText = 5453;
// Ids of the message buttons; ShowMessage's answer is compared with kYes to tell consent from
// refusal.
constexpr int32_t kOk = 1;
constexpr int32_t kYes = 6;
constexpr int32_t kNo = 7;
constexpr int32_t kErrorIcon = 1;
constexpr int32_t kWarningIcon = 2;
constexpr int32_t kInformationIcon = 3;

// The extension of the path's last component from its last "." on, dot included.
std::u16string ExtensionOf(const std::u16string& path) {
    const size_t slash = path.find_last_of(u'/');
    const size_t name = slash == std::u16string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of(u'.');
    // A dot before the last slash belongs to a folder: in "/a.b/c" the dot is at 2 and the name
    // starts at 5, so there is no extension.
    if (dot == std::u16string::npos || dot < name)
        return {};
    return path.substr(dot);
}

std::u16string LastComponent(const std::u16string& path) {
    const size_t slash = path.find_last_of(u'/');
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

}  // namespace

Converter::Converter(Core::Document* document, std::vector<int32_t> pages,
                     std::u16string outputPath, bool openResult, std::u16string sourcePath,
                     bool useExcel)
    : BaseConverter(document, std::move(pages)),
      openResult_(openResult),
      useExcel_(useExcel),
      outputPath_(std::move(outputPath)),
      sourcePath_(std::move(sourcePath)) {}

Converter::~Converter() = default;

bool Converter::Begin() {
    builder_ = std::make_unique<WorkbookBuilder>(*GetDocument());
    return true;
}

void Converter::ProcessPage(PageData& page) {
    // The builder gets a callable instead of a value, so it can notice a cancel that comes while
    // the page is being worked on.
    builder_->AddPage(page, [this] { return IsCancelled(); });
    SetPageProgress(1.0f);
}

std::shared_ptr<Core::BaseCellTextParamAnalyser> Converter::CreateAnalyser() {
    return std::make_shared<CellTextParamAnalyser>();
}

void Converter::Finish() {
    const size_t sheets = builder_->GetWorksheets().size();
    const bool keep = ShouldSave(sheets != 0);
    if (sheets == 0) {
        ReportNoTables();
        openResult_ = false;
    } else if (keep) {
        // Writing and converting both signal failure with an empty path, so one check further down
        // reports either of them.
        std::u16string path = StringHelpers::FromNativePath(builder_->Write(temporaryFiles_));
        if (!path.empty() && useExcel_)
            path = SaveWithExcel(path);
        if (!path.empty()) {
            DeliverOutput(path);
        } else {
            ShowError(kExportFailedText);
            openResult_ = false;
        }
    } else {
        openResult_ = false;
    }
    // The produced files have been copied where they belong, or are not wanted.
    RemoveTemporaryFiles();
    // The instance is kept when the result is about to be opened, because OpenWorkbook connects to
    // it again. Without a wanted result the program was not used here, so there is nothing to end.
    if (useExcel_ && !openResult_ && keep)
        excel_.QuitIfIdle();
}

// Converts the written file beside itself, under the extension of the output path: "/tmp/a.xml"
// with the output "/out/b.xlsx" becomes "/tmp/a.xlsx". That extension also selects the format in
// SaveAs. The new file joins the temporary ones, since DeliverOutput copies it and leaves it in
// place.
std::u16string Converter::SaveWithExcel(const std::u16string& path) {
    if (path.empty())
        return {};
    try {
        const std::u16string extension = ExtensionOf(outputPath_);
        const std::u16string stem = path.substr(0, path.size() - ExtensionOf(path).size());
        const std::u16string target = stem + extension;
        if (!excel_.SaveAs(path, target, extension))
            return {};
        temporaryFiles_.push_back(StringHelpers::ToNativePath(target));
        return target;
    } catch (const std::exception&) {
        return {};
    }
}

// Tries until the copy succeeds or the user gives up. Each round works out the path and folder
// afresh, because ChooseOtherOutputFile replaces outputPath_. An existing file at the output path
// is overwritten.
void Converter::DeliverOutput(const std::u16string& path) {
    const fs::path produced = StringHelpers::ToNativePath(path);
    for (;;) {
        try {
            const fs::path output = fs::absolute(StringHelpers::ToNativePath(outputPath_));
            const fs::path folder = output.parent_path();
            if (fs::is_directory(folder) || Common::CreateDirectories(folder)) {
                fs::copy_file(produced, output, fs::copy_options::overwrite_existing);
                delivered_ = true;
                return;
            }
        } catch (const std::exception&) {
            // A folder or file in the way, or one that cannot be written: ask for another.
        }
        if (!ChooseOtherOutputFile()) {
            openResult_ = false;
            return;
        }
    }
}

bool Converter::ChooseOtherOutputFile() {
    WorkerMessage question;
    question.caption = u"Vorla PDF";
    question.text = Localization::LoadText(kLockedText);
    question.icon = kWarningIcon;
    question.buttons = {MessageButton{kYes, u"Yes"}, MessageButton{kNo, u"No"}};
    question.textId = kLockedText;
    // Any answer other than Yes counts as a refusal, which ends the loop in DeliverOutput.
    if (GetDialogs().ShowMessage(question) != kYes)
        return false;
    try {
        const std::u16string chosen = ChooseFileOfType(
            GetDialogs(), SystemHelpers::GetExcelFileFilter(), SystemHelpers::GetExcelExtensions());
        if (chosen.empty())
            return false;
        // Replaced only by a real choice; the next copy attempt and OpenResult both use the new
        // path.
        outputPath_ = chosen;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void Converter::ReportNoTables() {
    WorkerMessage message;
    message.caption = u"Vorla PDF";
    if (ExtensionOf(sourcePath_) == u".pdf") {
        message.text =
            LastComponent(sourcePath_) + u" " + Localization::LoadText(kNoTablesInFileText);
        // This text is put together with the file name, so it matches no single text id and
        // carries 0.
        message.textId = 0;
    } else {
        message.text = Localization::LoadText(kNoTablesText);
        message.textId = kNoTablesText;
    }
    message.icon = kInformationIcon;
    message.buttons = {MessageButton{kOk, u"&OK"}};
    GetDialogs().ShowMessage(message);
}

void Converter::RemoveTemporaryFiles() {
    for (const fs::path& file : temporaryFiles_) {
        // With an error code, remove does not throw: a file that cannot be deleted is left behind
        // and the rest are still tried.
        std::error_code error;
        fs::remove(file, error);
    }
    temporaryFiles_.clear();
}

void Converter::ShowError(uint32_t textId) {
    WorkerMessage message;
    message.caption = u"Vorla PDF";
    message.text = Localization::LoadText(textId);
    message.icon = kErrorIcon;
    message.buttons = {MessageButton{kOk, u"OK"}};
    message.textId = textId;
    GetDialogs().ShowMessage(message);
}

// Runs after Finish, which may have cleared the flag or let the user move the output elsewhere.
void Converter::OpenResult() {
    if (!openResult_)
        return;
    if (!excel_.OpenWorkbook(outputPath_))
        ShowError(kOpenFailedText);
}

}  // namespace Converter::ExcelConverter
