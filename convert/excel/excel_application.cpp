#include "convert/excel/excel_application.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "Common/strings/native_path.h"
#include "convert/office_dialog_watcher.h"
#include "platform/process/run_program.h"
#include "platform/process/start_program.h"
#include "platform/shell_folders/shell_folders.h"

namespace Converter::ExcelConverter {

namespace fs = std::filesystem;

namespace {

// A call that takes longer has lost the office program; it is ended.
constexpr std::chrono::seconds kCallTimeLimit{120};
constexpr int kOpenXmlWorkbook = 51;
constexpr int kWorkbook97 = -4143;
constexpr int32_t kDialogOpenText = 10214;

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

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr)
        return false;
    const std::string folders = path;
    size_t start = 0;
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        const fs::path candidate = fs::path(folder.empty() ? "." : folder) / program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

void WaitForDialogs() {
    WaitForOfficeDialogs(u"soffice.bin", ExcelApplication::GetDialogClasses(), kDialogOpenText);
}

}  // namespace

ExcelApplication::~ExcelApplication() {
    std::error_code error;
    if (!folder_.empty())
        fs::remove_all(folder_, error);
}

bool ExcelApplication::Connect() {
    if (!OnPath("soffice"))
        return false;
    if (!folder_.empty())
        return true;
    const fs::path runtime = Platform::RuntimeFolder();
    if (runtime.empty())
        return false;
    std::string pattern = (runtime / "calc-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return false;
    folder_ = pattern;
    return true;
}

std::set<std::u16string> ExcelApplication::GetDialogClasses() {
    return {u"bosa_sdm_XL9", u"#32770", u"NUIDialog", u"NewDlgClass"};
}

int ExcelApplication::FileFormatFor(const std::u16string& extension) {
    return extension == u".xlsx" ? kOpenXmlWorkbook : kWorkbook97;
}

bool ExcelApplication::SaveAs(const std::u16string& source, const std::u16string& target,
                              const std::u16string& extension) {
    try {
        if (!Connect())
            return false;
        WaitForDialogs();
        const fs::path input = fs::absolute(StringHelpers::ToNativePath(source));
        const fs::path output = fs::absolute(StringHelpers::ToNativePath(target));
        const bool openXml = FileFormatFor(extension) == kOpenXmlWorkbook;
        // Each save writes into a folder of its own, so nothing of an earlier one is taken.
        const fs::path saved = folder_ / "saved";
        std::error_code error;
        fs::remove_all(saved, error);
        fs::create_directories(saved);
        const Platform::ProgramResult run = Platform::RunProgram(
            {"soffice", "-env:UserInstallation=" + FileUrl(folder_ / "profile"), "--headless",
             "--invisible", "--norestore", "--nologo", "--infilter=MS Excel 2003 XML",
             "--convert-to", openXml ? "xlsx:Calc MS Excel 2007 XML" : "xls:MS Excel 97",
             "--outdir", saved.string(), input.string()},
            Platform::RunOptions{kCallTimeLimit});
        const fs::path made =
            saved / fs::path(input.filename()).replace_extension(openXml ? ".xlsx" : ".xls");
        if (!run.started || run.timedOut || run.exitCode != 0 || !fs::is_regular_file(made)) {
            fs::remove_all(saved, error);
            return false;
        }
        fs::rename(made, output);
        fs::remove_all(saved, error);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool ExcelApplication::OpenWorkbook(const std::u16string& path) {
    try {
        if (!Connect())
            return false;
        WaitForDialogs();
        const fs::path file = fs::absolute(StringHelpers::ToNativePath(path));
        if (!fs::is_regular_file(file))
            return false;
        return Platform::StartProgram({"xdg-open", file.string()});
    } catch (const std::exception&) {
        return false;
    }
}

void ExcelApplication::QuitIfIdle() {
    try {
        WaitForDialogs();
    } catch (const std::exception&) {
        return;
    }
    if (folder_.empty())
        return;
    std::error_code error;
    fs::remove_all(folder_, error);
    folder_.clear();
}

}  // namespace Converter::ExcelConverter
