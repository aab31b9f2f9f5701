#include "common/office_managers/private_office.h"

#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <vector>

#include "common/strings/native_path.h"
#include "platform/process/run_program.h"
#include "platform/shell_folders/shell_folders.h"
#include "platform/utf8/utf8.h"

namespace JobSpoolerLib {

namespace fs = std::filesystem;

namespace {

// Long documents take a while to lay out; a program that hangs is ended.
constexpr std::chrono::minutes kLayoutTimeLimit{5};
constexpr std::chrono::minutes kSpoolTimeLimit{1};

// A file URL of a path: everything but unreserved characters and "/" percent-encoded.
std::string FileUrl(const fs::path& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const unsigned char c : path.string()) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

std::string Narrow(std::u16string_view text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

}  // namespace

PrivateOffice::PrivateOffice(std::string printer) : printer_(std::move(printer)) {}

PrivateOffice::~PrivateOffice() {
    Quit();
}

fs::path PrivateOffice::EnsureFolder() {
    if (!folder_.empty())
        return folder_;
    const fs::path runtime = Platform::RuntimeFolder();
    if (runtime.empty())
        throw AutomationError("The office program has no private folder to run in.");
    std::string pattern = (runtime / "office-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw AutomationError("The office program has no private folder to run in.");
    folder_ = pattern;
    return folder_;
}

std::u16string PrivateOffice::Open(const std::u16string& sourcePath) {
    const fs::path source = StringHelpers::ToNativePath(sourcePath);
    const std::u16string name = StringHelpers::FromNativePath(source.filename());
    // The office program reports a document it cannot read only by writing nothing.
    std::error_code error;
    if (!fs::is_regular_file(source, error) || !std::ifstream(source, std::ios::binary))
        throw AutomationError("The document \"" + Narrow(name) + "\" cannot be read.");
    const fs::path folder = EnsureFolder();
    const fs::path pages = folder / "pages" / std::to_string(next_++);
    fs::create_directories(pages, error);
    if (error)
        throw AutomationError("The office program has no private folder to run in.");
    const Platform::ProgramResult run =
        Platform::RunProgram({"soffice", "-env:UserInstallation=" + FileUrl(folder / "profile"),
                              "--headless", "--norestore", "--nologo", "--convert-to", "pdf",
                              "--outdir", pages.string(), source.string()},
                             Platform::RunOptions{kLayoutTimeLimit});
    if (!run.started)
        throw AutomationError("The office program cannot be started.");
    if (run.timedOut)
        throw AutomationError("The office program did not finish the document \"" + Narrow(name) +
                              "\" in time.");
    const fs::path laidOut = pages / source.filename().replace_extension(".pdf");
    if (run.exitCode != 0 || !fs::is_regular_file(laidOut, error))
        throw AutomationError("The office program cannot open the document \"" + Narrow(name) +
                              "\".");
    documents_[name] = laidOut;
    return name;
}

bool PrivateOffice::IsInstalled() {
    return Platform::IsProgramOnPath("soffice") && Platform::IsProgramOnPath("lp");
}

void PrivateOffice::Print(const std::u16string& name) {
    const auto found = documents_.find(name);
    if (found == documents_.end())
        throw AutomationError("The document \"" + Narrow(name) + "\" is not open.");
    std::vector<std::string> command = {"lp"};
    if (!printer_.empty()) {
        command.push_back("-d");
        command.push_back(printer_);
    }
    // The laid-out file's path is absolute: it cannot be taken for an option.
    command.insert(command.end(), {"-t", Narrow(name), found->second.string()});
    const Platform::ProgramResult spooled =
        Platform::RunProgram(command, Platform::RunOptions{kSpoolTimeLimit});
    if (!spooled.started)
        throw AutomationError("The print spooler cannot be reached (lp cannot be started).");
    if (spooled.exitCode != 0)
        throw AutomationError("The printer did not take the document \"" + Narrow(name) + "\".");
}

void PrivateOffice::Close(const std::u16string& name) {
    const auto found = documents_.find(name);
    if (found == documents_.end())
        return;
    std::error_code error;
    fs::remove_all(found->second.parent_path(), error);
    documents_.erase(found);
}

void PrivateOffice::Quit() {
    documents_.clear();
    if (folder_.empty())
        return;
    std::error_code error;
    fs::remove_all(folder_, error);
    folder_.clear();
}

}  // namespace JobSpoolerLib
