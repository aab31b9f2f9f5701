#include "convert/excel/excel_application.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/strings/native_path.h"
#include "convert/office_dialog_watcher.h"
#include "platform/office/office_instance.h"
#include "platform/process/start_program.h"

namespace Converter::ExcelConverter {

namespace fs = std::filesystem;

namespace {

constexpr int kOpenXmlWorkbook = 51;
constexpr int kWorkbook97 = -4143;
constexpr int32_t kDialogOpenText = 10214;

}  // namespace

void ExcelApplication::WaitForDialogs() {
    // LibreOffice's dialogs are no windows of the spreadsheet program's classes: the office
    // the application is connected to is asked for them.
    if (instance_ == nullptr || ExcelApplication::GetDialogClasses().empty())
        return;
    WaitForOfficeDialogs([this] { return !instance_->OpenDialogs().empty(); }, kDialogOpenText);
}

ExcelApplication::ExcelApplication(std::chrono::milliseconds callLimit) : callLimit_(callLimit) {}

ExcelApplication::~ExcelApplication() = default;

bool ExcelApplication::Connect() {
    if (!Platform::OfficeInstance::IsAvailable())
        return false;
    if (instance_ == nullptr)
        instance_ = std::make_unique<Platform::OfficeInstance>(callLimit_);
    try {
        instance_->Call({"documents", "sheet"});
        return true;
    } catch (const Platform::OfficeFailure&) {
        return false;
    }
}

int ExcelApplication::OfficeProcess() const {
    return instance_ == nullptr ? 0 : instance_->OfficeProcess();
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
        // The save goes to the instance it reached: one that ended meanwhile (the dialog check
        // finds it gone) fails it, as a save whose office was closed under it does, instead of
        // going on in another instance.
        const int connected = OfficeProcess();
        WaitForDialogs();
        if (OfficeProcess() != connected)
            return false;
        const fs::path input = fs::absolute(StringHelpers::ToNativePath(source));
        const fs::path output = fs::absolute(StringHelpers::ToNativePath(target));
        const bool openXml = FileFormatFor(extension) == kOpenXmlWorkbook;
        std::error_code error;
        fs::remove(output, error);
        const std::string book =
            instance_->Call({"open", Platform::OfficeFileUrl(input), "MS Excel 2003 XML", "1"})
                .at(0);
        try {
            instance_->Call({"storeto", book, Platform::OfficeFileUrl(output),
                             openXml ? "Calc MS Excel 2007 XML" : "MS Excel 97"});
        } catch (const Platform::OfficeFailure&) {
            // A store cut short may have left part of a workbook behind.
            fs::remove(output, error);
            instance_->Call({"close", book});
            throw;
        }
        instance_->Call({"close", book});
        return fs::is_regular_file(output);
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
        if (instance_ == nullptr)
            return;
        // A document of another conversion, or of the user's, keeps the instance running.
        if (instance_->Call({"documents", "any"}).empty())
            instance_->Quit();
    } catch (const std::exception&) {
    }
}

}  // namespace Converter::ExcelConverter
