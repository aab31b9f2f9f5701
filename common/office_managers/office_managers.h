#pragma once

#include <string>

#include "common/office_managers/office_manager.h"
#include "common/office_managers/private_office.h"

namespace JobSpoolerLib {

// The managers of the office applications: each lays documents out in a private LibreOffice of
// its own and prints them. The word processor prints to the suite's printer by name; the
// spreadsheet and the presentation program print to the default printer, which the conversion
// service makes the suite's printer for the job.
class PrivateOfficeManager : public OfficeManager {
public:
    // Opens, remembers and prints the document.
    bool OpenAndPrint(const std::u16string& sourcePath) override;
    void CloseDocument(const std::u16string& name) override;
    // LibreOffice lays the documents out, the spooler's lp prints them.
    bool CanPrint() const override;

protected:
    PrivateOfficeManager(std::string printer, bool logFailures)
        : office_(std::move(printer)), logFailures_(logFailures) {}

private:
    PrivateOffice office_;
    bool logFailures_;
};

// Word-processing documents and web pages; failures are written to the process log.
class WordManager : public PrivateOfficeManager {
public:
    WordManager();
};

// Workbooks; failures give false without a log line.
class ExcelManager : public PrivateOfficeManager {
public:
    ExcelManager();
};

// Presentations, every slide; failures give false without a log line.
class PowerPointManager : public PrivateOfficeManager {
public:
    PowerPointManager();
};

// Any other file: handed to the print spooler as it is ("lp"), which converts it by its type
// and prints it on the default printer. It opens nothing.
class UnknownFormatManager : public OfficeManager {
public:
    bool OpenAndPrint(const std::u16string& sourcePath) override;
    void CloseDocument(const std::u16string&) override {}
    bool CanPrint() const override;
    // What lp said when it did not take the file.
    std::string PrintFailure() const override { return printFailure_; }

private:
    std::string printFailure_;
};

}  // namespace JobSpoolerLib
