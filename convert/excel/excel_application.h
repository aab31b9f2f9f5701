#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace Converter::ExcelConverter {

// The spreadsheet program that turns the job's XML Spreadsheet 2003 file into the workbook
// format the user asked for, and shows the result: a headless LibreOffice Calc of our own with
// a private profile, never the user's instance. Every call runs the office program with an
// argument vector and a time limit; a run past its limit is ended and the call fails. The
// calls report failure through their results only; they show and log nothing.
class ExcelApplication {
public:
    ExcelApplication() = default;
    // Removes the private profile.
    ~ExcelApplication();
    ExcelApplication(const ExcelApplication&) = delete;
    ExcelApplication& operator=(const ExcelApplication&) = delete;

    // Whether the office program can be run: it is found on PATH and has a private folder for
    // its profile. An earlier profile is kept.
    bool Connect();
    // The window classes of the office program's dialog boxes, in the order the dialog check
    // takes them.
    static std::set<std::u16string> GetDialogClasses();
    // Loads the workbook XML and stores it as the target: in the Open XML format when the
    // extension is ".xlsx" exactly, else in the 97-2003 format. True when the target was
    // written.
    bool SaveAs(const std::u16string& source, const std::u16string& target,
                const std::u16string& extension);
    // Hands the file to the desktop's program for it (this instance has no window); true when
    // that program was started.
    bool OpenWorkbook(const std::u16string& path);
    // Ends the instance when it holds no document: its private profile is removed. Nothing
    // before a Connect.
    void QuitIfIdle();

    // The office program's file format number for an extension.
    static int FileFormatFor(const std::u16string& extension);
    // Whether a Connect has given a profile.
    bool IsConnected() const noexcept { return !folder_.empty(); }

private:
    std::filesystem::path folder_;
};

}  // namespace Converter::ExcelConverter
