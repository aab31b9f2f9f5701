#include "common/office_managers/office_managers.h"

#include <chrono>

#include "common/logger/logger.h"
#include "common/office_managers/virtual_printer.h"
#include "common/strings/native_path.h"
#include "platform/process/run_program.h"
#include "platform/utf8/utf8.h"

namespace JobSpoolerLib {

void PrivateOfficeManager::CloseDocument(const std::u16string& name) {
    office_.Close(name);
    // Our instance is never visible and keeps only what we opened: once it holds nothing it
    // ends.
    if (!office_.HasDocuments())
        office_.Quit();
}

bool PrivateOfficeManager::OpenAndPrint(const std::u16string& sourcePath) {
    try {
        const std::u16string name = office_.Open(sourcePath);
        documents_.push_back(name);
        office_.Print(name);
        return true;
    } catch (const AutomationError& error) {
        if (logFailures_)
            Logger::Instance().WriteLine(Platform::Utf8::Decode(error.what()));
        return false;
    }
}

bool PrivateOfficeManager::CanPrint() const {
    return PrivateOffice::IsInstalled();
}

WordManager::WordManager() : PrivateOfficeManager(kVirtualPrinterQueue, true) {}

ExcelManager::ExcelManager() : PrivateOfficeManager("", false) {}

PowerPointManager::PowerPointManager() : PrivateOfficeManager("", false) {}

bool UnknownFormatManager::OpenAndPrint(const std::u16string& sourcePath) {
    const std::filesystem::path source = StringHelpers::ToNativePath(sourcePath);
    // A relative name starting with "-" would be taken for an option.
    const std::filesystem::path file = source.is_absolute() ? source : "./" / source;
    Platform::RunOptions options{std::chrono::minutes(1)};
    options.errorsInOutput = true;
    const Platform::ProgramResult spooled = Platform::RunProgram({"lp", file.string()}, options);
    printFailure_.clear();
    if (!spooled.started) {
        printFailure_ = "lp cannot be started";
    } else if (spooled.exitCode != 0) {
        printFailure_ = spooled.output;
        while (!printFailure_.empty() && printFailure_.back() == '\n')
            printFailure_.pop_back();
        if (printFailure_.empty())
            printFailure_ = "lp did not take the file";
    }
    return spooled.started && spooled.exitCode == 0;
}

bool UnknownFormatManager::CanPrint() const {
    return Platform::IsProgramOnPath("lp");
}

}  // namespace JobSpoolerLib
