#pragma once

#include <chrono>
#include <memory>
#include <set>
#include <string>

namespace Platform {
class OfficeInstance;
}

namespace Converter::ExcelConverter {

// The spreadsheet program that turns the job's XML Spreadsheet 2003 file into the workbook
// format the user asked for, and shows the result: the user's headless LibreOffice Calc
// instance, reached over UNO and shared with later conversions. A request that gets no answer
// within the time limit ends the instance; the next one starts a new one. The calls report
// failure through their results only; they show and log nothing.
class ExcelApplication {
public:
    explicit ExcelApplication(std::chrono::milliseconds callLimit = std::chrono::seconds(120));
    ~ExcelApplication();
    ExcelApplication(const ExcelApplication&) = delete;
    ExcelApplication& operator=(const ExcelApplication&) = delete;

    // Whether the office program answers: the running instance, or one started now.
    bool Connect();
    // The window classes of the office program's dialog boxes, in the order the dialog check
    // takes them.
    static std::set<std::u16string> GetDialogClasses();
    // Loads the workbook XML and stores it as the target: in the Open XML format when the
    // extension is ".xlsx" exactly, else in the 97-2003 format. True when the target was
    // written.
    bool SaveAs(const std::u16string& source, const std::u16string& target,
                const std::u16string& extension);
    // Hands the file to the desktop's program for it (the instance has no window); true when
    // that program was started.
    bool OpenWorkbook(const std::u16string& path);
    // Ends the instance when it holds no document of any kind. Nothing before a Connect.
    void QuitIfIdle();

    // The office program's file format number for an extension.
    static int FileFormatFor(const std::u16string& extension);
    // Whether a Connect reached the instance.
    bool IsConnected() const noexcept { return instance_ != nullptr; }
    // The instance's process, 0 before a Connect.
    int OfficeProcess() const;

private:
    // Returns once the office shows no dialog, asking the user to close the ones it shows.
    void WaitForDialogs();

    std::chrono::milliseconds callLimit_;
    std::unique_ptr<Platform::OfficeInstance> instance_;
};

}  // namespace Converter::ExcelConverter
