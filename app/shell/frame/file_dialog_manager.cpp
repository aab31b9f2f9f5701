/*
 * Sorts a path by the extension of the file that it finally leads to, shortcuts followed, and
 * opens it accordingly: PDF and Zad files as they are, others by way of a temporary PDF that
 * becomes a new, unsaved document. Converting, opening, launching and messages go through
 * services_, a set of callbacks that SetServices replaces. The constructor supplies some of them;
 * openDocument, openTemporary and message are not among these, and without them opening yields
 * null and errors stay silent. One shared manager keeps the browse dialog, its folder and the
 * title counters between calls.
 */
#include "app/shell/frame/file_dialog_manager.h"

#include <wx/app.h>

#include <fstream>
#include <stdexcept>
#include <system_error>

#include "app/commands/actions/action_registry.h"
#include "app/dialogs/command_dialogs/save_as_dialog.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/document_helpers.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/frame/document_templates.h"
#include "app/view/document_views/child_frame.h"
#include "common/filter_builder/filter_builder.h"
#include "common/localization/localization.h"
#include "common/logger/logger.h"
#include "platform/process/start_program.h"
#include "platform/shell_folders/shell_folders.h"
#include "platform/utf8/utf8.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kSaveCommand = 57603;

// Text numbers for Localization::LoadText. The two conversion texts carry a %1% field, which
// OpenAnyFile fills with the file's name.
constexpr uint32_t kUnsupportedFormat = 502;
constexpr uint32_t kConversionFailed = 5454;
constexpr uint32_t kConversionServiceMissing = 5456;
constexpr uint32_t kPdfFiles = 17;
constexpr uint32_t kZadFiles = 514;
constexpr uint32_t kAllFiles = 30;

// Changes A to Z only and ignores the locale. The bytes of other UTF-8 characters pass through
// unchanged, so the text stays valid.
std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// Takes the last extension with its dot: "Report.PDF" gives ".pdf" and "a.tar.gz" gives ".gz". A
// name that merely starts with a dot, such as ".pdf", has none.
std::string LowerExtension(const std::string& path) {
    return LowerAscii(fs::path(path).extension().string());
}

std::string ToUtf8(const std::u16string& text) {
    std::string utf8;
    Platform::Utf8::Encode(text, utf8);
    return utf8;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    // Setting bit 0x20 turns an upper-case letter into its lower-case form, so 'F' and 'f' both
    // give 15. Anything that is no hex digit gives -1.
    c = static_cast<char>(c | 0x20);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The local path of a "file:" address, or the value itself when it is a path already; empty
// for any other address.
std::string LocalPathOf(const std::string& url) {
    std::string path;
    if (url.rfind("file://", 0) == 0) {
        path = url.substr(7);
        // A host name before the path is only this machine's.
        const size_t slash = path.find('/');
        if (slash == std::string::npos) {
            return {};
        }
        const std::string host = path.substr(0, slash);
        if (!host.empty() && host != "localhost") {
            return {};
        }
        path = path.substr(slash);
    } else if (!url.empty() && url.front() == '/') {
        path = url;
    } else {
        return {};
    }
    std::string decoded;
    for (size_t i = 0; i < path.size(); ++i) {
        // Both digits must lie within the text and be valid, otherwise the percent sign is kept as
        // it stands. "%20" becomes 2 * 16 + 0 = 32, a blank, while "100%" is left alone.
        if (path[i] == '%' && i + 2 < path.size() && HexDigit(path[i + 1]) >= 0 &&
            HexDigit(path[i + 2]) >= 0) {
            decoded += static_cast<char>(HexDigit(path[i + 1]) * 16 + HexDigit(path[i + 2]));
            i += 2;
        } else {
            decoded += path[i];
        }
    }
    return decoded;
}

// The URL of a desktop entry of the Link type; empty for any other file.
std::string DesktopLinkUrl(const std::string& path) {
    // A file that cannot be read yields no lines and so ends as an empty result, the same as one
    // that is no link.
    std::ifstream in(path);
    std::string line;
    bool inEntry = false;
    bool isLink = false;
    std::string url;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // Keys count only inside this group; those of other groups in the same file are
            // ignored.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry) {
            continue;
        }
        // Split at the first equals sign, so an address that contains one itself stays whole.
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        std::string key = line.substr(0, equals);
        std::string value = line.substr(equals + 1);
        while (!key.empty() && key.back() == ' ') {
            key.pop_back();
        }
        while (!value.empty() && value.front() == ' ') {
            value.erase(0, 1);
        }
        if (key == "Type") {
            isLink = value == "Link";
        } else if (key == "URL") {
            url = value;
        }
    }
    // Decided only at the end because Type may stand after URL.
    return isLink ? url : std::string();
}

// The extension is tested first, so only .desktop files are opened and read. The error_code form
// makes a path that does not exist simply false, with no exception.
bool IsDesktopLink(const std::string& path) {
    if (LowerExtension(path) != ".desktop") {
        return false;
    }
    std::error_code error;
    return fs::is_regular_file(path, error) && !DesktopLinkUrl(path).empty();
}

bool IsShortcut(const std::string& path) {
    std::error_code error;
    return fs::is_symlink(path, error) || IsDesktopLink(path);
}

// The path a shortcut stands for; the path itself when it is none.
std::string Target(const std::string& path) {
    // A broken shortcut gives an empty string. OpenAnyFile turns such a path away earlier, since
    // ClassifyFile finds no extension in it.
    return IsShortcut(path) ? FileDialogManager::ResolveShortcutTarget(path) : path;
}

}  // namespace

FileDialogManager& FileDialogManager::Instance() {
    static FileDialogManager manager;
    return manager;
}

// Default services for conversion, launching and the dialog's parent. SetServices falls back on
// these where a caller leaves one out.
FileDialogManager::FileDialogManager() {
    services_.convert = &DocumentHelpers::ConvertFileToPdf;
    services_.converterReachable = &DocumentHelpers::IsConverterReachable;
    services_.serviceMissing = &DocumentHelpers::IsConversionServiceMissing;
    services_.launch = [](const std::string& path) {
        // A path that starts like an option is passed as a relative one.
        Platform::StartProgram(
            {"xdg-open", !path.empty() && path.front() == '-' ? "./" + path : path});
    };
    services_.dialogParent = [] {
        return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    };
}

FileDialogManager::~FileDialogManager() = default;

void FileDialogManager::SetServices(Services services) {
    // Must come before convert is filled in below, since it asks whether the caller brought a
    // converter. One that did is taken to be reachable, because the standard check knows nothing
    // about it.
    if (!services.converterReachable) {
        if (services.convert)
            services.converterReachable = [](const fs::path&) { return true; };
        else
            services.converterReachable = &DocumentHelpers::IsConverterReachable;
    }
    // A caller's own converter without this check leaves it empty, and OpenAnyFile then shows the
    // general conversion error.
    if (!services.serviceMissing && !services.convert) {
        services.serviceMissing = services_.serviceMissing;
    }
    if (!services.convert) {
        services.convert = services_.convert;
    }
    if (!services.launch) {
        services.launch = services_.launch;
    }
    if (!services.dialogParent) {
        services.dialogParent = services_.dialogParent;
    }
    services_ = std::move(services);
}

// Empty both for a file that is no shortcut and for one whose target is gone, so callers ask
// IsShortcut first. For a symbolic link canonical follows the entire chain and returns an absolute
// path; a desktop link is followed by one step.
std::string FileDialogManager::ResolveShortcutTarget(const std::string& path) {
    std::error_code error;
    if (fs::is_symlink(path, error)) {
        const fs::path target = fs::canonical(path, error);
        return error ? std::string() : target.string();
    }
    if (!IsDesktopLink(path)) {
        return {};
    }
    const std::string target = LocalPathOf(DesktopLinkUrl(path));
    // A link whose file is gone resolves to nothing, as a broken shortcut does.
    if (target.empty() || !fs::exists(target, error)) {
        return {};
    }
    return target;
}

// A link "latest" to "/data/Report.PDF" is classified as Pdf. A broken shortcut resolves to an
// empty string and therefore counts as NoExtension.
FileDialogManager::FileKind FileDialogManager::ClassifyFile(const std::string& path) {
    // A shortcut to a shortcut is followed a few times at most.
    std::string classified = path;
    // The bound ends desktop links that point at each other; after eight steps the path still ends
    // in .desktop and is classified as Other.
    for (int depth = 0; depth < 8 && IsShortcut(classified); ++depth) {
        classified = ResolveShortcutTarget(classified);
    }
    const std::string extension = LowerExtension(classified);
    // A name that ends in a dot has the extension ".", which says as little as none.
    if (extension.empty() || extension == ".") {
        return FileKind::NoExtension;
    }
    if (extension == ".pdf") {
        return FileKind::Pdf;
    }
    if (extension == ".zad") {
        return FileKind::Zad;
    }
    if (extension == ".template") {
        return FileKind::Template;
    }
    return FileKind::Other;
}

// The document's own folder goes before the last one chosen. A bare file name has an empty parent,
// and a folder that was removed fails is_directory; both are skipped. Empty when neither will do.
fs::path FileDialogManager::SaveAsFolder(const fs::path& documentFile, const fs::path& lastChosen) {
    std::error_code error;
    for (const fs::path& folder : {documentFile.parent_path(), lastChosen}) {
        if (!folder.empty() && folder.is_absolute() && fs::is_directory(folder, error)) {
            return folder;
        }
    }
    return {};
}

FileDialogManager::FilterTable FileDialogManager::FromFilterTable(
    const Common::FilterBuilder::FilterTable& table, bool fallbacksAllowed) {
    return Common::FilterBuilder::SplitFilterString(
        Common::FilterBuilder::BuildFilterString(table, fallbacksAllowed));
}

// The order matters: BrowseForFile selects the first filter each time, so PDF files are what the
// user sees at first.
FileDialogManager::FilterTable FileDialogManager::OpenFilters() {
    return FromFilterTable({{Common::FilterBuilder::kPdf, Localization::LoadText(kPdfFiles)},
                            {Common::FilterBuilder::kZad, Localization::LoadText(kZadFiles)},
                            {Common::FilterBuilder::kAllFiles, Localization::LoadText(kAllFiles)}},
                           false);
}

wxString FileDialogManager::ToWildcard(const FilterTable& filters) {
    return SaveAsDialog::Wildcard(filters);
}

std::string FileDialogManager::BrowseForFile(const FilterTable& filters) {
    // Built at the first browse and then reused, so the parent window is asked for only when there
    // is no dialog yet.
    if (!dialog_) {
        dialog_ = new wxFileDialog(services_.dialogParent ? services_.dialogParent() : nullptr,
                                   wxS("Open"), wxEmptyString, wxEmptyString, wxS("*"),
                                   wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    }
    lastWildcard_ = ToWildcard(filters);
    dialog_->SetWildcard(lastWildcard_);
    dialog_->SetFilterIndex(0);
    // The toolkit's chooser takes an empty name as the folder itself, chosen in its parent:
    // the folder is set again after the name is cleared.
    dialog_->SetFilename(wxEmptyString);
    // Only the first browse proposes the program's folder under the user's documents; after that
    // folder_ follows the user's choices.
    if (firstBrowse_) {
        const fs::path documents = Platform::DocumentsFolder();
        if (!documents.empty()) {
            folder_ = documents / "Vorla PDF Files";
        }
        firstBrowse_ = false;
    }
    if (!folder_.empty()) {
        dialog_->SetDirectory(wxString::FromUTF8(folder_.string()));
    }
    // Cancelling leaves folder_ as it was, so the next browse starts in the same place.
    if (dialog_->ShowModal() != wxID_OK) {
        return {};
    }
    const std::string chosen = dialog_->GetPath().utf8_string();
    // The toolkit's chooser forgets where it was between runs: the next browse starts in the
    // folder of the file chosen.
    folder_ = fs::path(chosen).parent_path();
    std::error_code error;
    // A file that has vanished is reported like a cancelled dialog, with an empty string.
    return !chosen.empty() && fs::exists(chosen, error) ? chosen : std::string();
}

// Counts each title separately, starting at 1. With commit, "Draft" gives "Draft 1" and then
// "Draft 2". Without it the next number is only shown and not used up, so asking again gives the
// same one.
std::u16string FileDialogManager::MakeNumberedTitle(const std::u16string& title, bool commit) {
    const auto found = titleCounters_.find(title);
    const uint32_t number = found == titleCounters_.end() ? 1 : found->second + 1;
    if (commit) {
        titleCounters_[title] = number;
    }
    return title + u" " + Platform::Utf8::Decode(std::to_string(number));
}

// Accepts a null controller, which OpenAnyFile passes on when the temporary PDF did not open. The
// title and the modified mark are set first, because the Save action and the frame title are
// refreshed from them.
void FileDialogManager::NameDocument(const std::shared_ptr<DocumentController>& controller,
                                     const std::u16string& title, bool markModified) {
    PDFDocument* document = controller ? controller->GetDocument() : nullptr;
    if (document == nullptr) {
        return;
    }
    document->SetTitle(title);
    if (markModified) {
        document->forcedModified = true;
        // The document asks to be saved from the start: Save is offered at once.
        ActionRegistry::Instance().UpdateAction(kSaveCommand);
    }
    if (CChildFrame* frame = PDFDocumentTemplate::FindFrame(document)) {
        frame->OnUpdateFrameTitle();
    }
}

// Opens a PDF or a template under a given title; other kinds, a broken shortcut among them, throw.
// Callers must also expect null, which means that the opening itself failed.
std::shared_ptr<DocumentController> FileDialogManager::OpenAsNewDocument(
    const std::string& path, const std::u16string& title, bool markModified, bool numbered) {
    const FileKind kind = ClassifyFile(path);
    if (kind != FileKind::Pdf && kind != FileKind::Template) {
        throw std::runtime_error(ToUtf8(Localization::LoadText(kUnsupportedFormat)));
    }
    std::shared_ptr<DocumentController> controller =
        services_.openTemporary ? services_.openTemporary(Target(path)) : nullptr;
    // The number is used up only once there is a document, so a failed opening leaves no gap in
    // the count.
    if (controller && controller->GetDocument() != nullptr) {
        NameDocument(controller, numbered ? MakeNumberedTitle(title, true) : title, markModified);
    }
    return controller;
}

std::shared_ptr<DocumentController> FileDialogManager::OpenAnyFile(const std::string& path) {
    switch (ClassifyFile(path)) {
        case FileKind::NoExtension:
            if (services_.message) {
                services_.message(u"Vorla PDF", Localization::LoadText(kUnsupportedFormat));
            }
            return nullptr;
        case FileKind::Pdf:
        case FileKind::Zad: {
            const std::string target = Target(path);
            std::shared_ptr<DocumentController> controller =
                services_.openDocument ? services_.openDocument(target) : nullptr;
            // Only files that really opened are added, and under their target's path, not the
            // shortcut's.
            if (controller && services_.addToDesktopRecent) {
                services_.addToDesktopRecent(target);
            }
            return controller;
        }
        case FileKind::Other: {
            // The target is what gets converted, but the title and the message use the path as
            // given, so a shortcut's own name is what the user reads.
            const std::string source = Target(path);
            fs::path converted;
            // This branch and a failed conversion both go on to the message below; only a
            // conversion that worked returns before it.
            if (!services_.converterReachable || !services_.converterReachable(source)) {
                // A conversion that nothing could answer is not tried: it fails as any other
                // would, and the log says why.
                Logger::Instance().WriteLine(u"not converted: " +
                                             Platform::Utf8::Decode(fs::path(path).string()) +
                                             u": no converter to PDF is reachable");
            } else if (services_.convert && services_.convert(source, converted)) {
                std::shared_ptr<DocumentController> controller =
                    services_.openTemporary ? services_.openTemporary(converted.string()) : nullptr;
                // Named after the source and offered for saving under a name of the user's choice.
                NameDocument(controller, Platform::Utf8::Decode(fs::path(path).stem().string()),
                             true);
                return controller;
            }
            if (services_.message) {
                // Without the service the generic failure would leave the user guessing.
                const bool missing = services_.serviceMissing && services_.serviceMissing(source);
                std::u16string text =
                    Localization::LoadText(missing ? kConversionServiceMissing : kConversionFailed);
                const size_t field = text.find(u"%1%");
                // A text without the field is shown as it is.
                if (field != std::u16string::npos) {
                    text.replace(field, 3,
                                 Platform::Utf8::Decode(fs::path(path).filename().string()));
                }
                services_.message(u"Vorla PDF", text);
            }
            return nullptr;
        }
        // Templates are not opened by this way; OpenAsNewDocument takes them.
        case FileKind::Template:
            break;
    }
    return nullptr;
}

// Null stands for a cancelled dialog as well as for a file that did not open.
std::shared_ptr<DocumentController> FileDialogManager::BrowseAndOpen(const FilterTable& filters) {
    const std::string path = BrowseForFile(filters);
    return path.empty() ? nullptr : OpenAnyFile(path);
}

std::shared_ptr<DocumentController> FileDialogManager::OpenWithDialog(
    const Common::FilterBuilder::FilterTable& filters) {
    return BrowseAndOpen(FromFilterTable(filters, false));
}

// In hideMode even PDF and Zad files go to the desktop's own opener. It gets the path as given,
// shortcut included. Null is the normal result of a launch and does not mean failure.
std::shared_ptr<DocumentController> FileDialogManager::OpenOrLaunch(const std::string& path) {
    const FileKind kind = ClassifyFile(path);
    if ((kind == FileKind::Pdf || kind == FileKind::Zad) && !services_.hideMode) {
        return OpenAnyFile(path);
    }
    if (services_.launch) {
        services_.launch(path);
    }
    return nullptr;
}
