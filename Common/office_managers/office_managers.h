#pragma once

#include <string>

#include "Common/office_managers/office_manager.h"
#include "Common/office_managers/private_office.h"

namespace JobSpoolerLib {

// The managers of the office applications: each lays documents out in a private LibreOffice of
// its own and prints them. The word processor prints to the suite's printer by name; the
// spreadsheet and the presentation program print to the default printer, which the conversion
// service makes the suite's printer for the job.
class PrivateOfficeManager : public OfficeManager {
public:
    void CloseDocument(const std::u16string& name) override;

    const PrivateOffice& Office() const noexcept { return office_; }

protected:
    explicit PrivateOfficeManager(std::string printer) : office_(std::move(printer)) {}

    // Opens, remembers and prints; failures are thrown.
    void OpenRememberAndPrint(const std::u16string& sourcePath);

    PrivateOffice office_;
};

// Word-processing documents and web pages; failures are written to the process log.
class WordManager : public PrivateOfficeManager {
public:
    WordManager();
    bool OpenAndPrint(const std::u16string& sourcePath) override;
};

// Workbooks; failures give false without a log line.
class ExcelManager : public PrivateOfficeManager {
public:
    ExcelManager();
    bool OpenAndPrint(const std::u16string& sourcePath) override;
};

// Presentations, every slide; failures give false without a log line.
class PowerPointManager : public PrivateOfficeManager {
public:
    PowerPointManager();
    bool OpenAndPrint(const std::u16string& sourcePath) override;
};

// Any other file: handed to the print spooler as it is ("lp"), which converts it by its type
// and prints it on the default printer. It opens nothing.
class UnknownFormatManager : public OfficeManager {
public:
    bool OpenAndPrint(const std::u16string& sourcePath) override;
    void CloseDocument(const std::u16string&) override {}
};

}  // namespace JobSpoolerLib
