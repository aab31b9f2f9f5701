#pragma once

#include <memory>

#include "integrations/office/common/extension/office_application.h"
#include "integrations/office/common/print_strategy.h"

namespace ExcelAddIn {

// Prints the active spreadsheet's active sheet, with the sheet's own page setup, on the
// virtual printer.
class ExcelPrintStrategy : public OfficeCommon::PrintStrategy {
public:
    explicit ExcelPrintStrategy(std::shared_ptr<OfficeExtension::OfficeApplication> application)
        : application_(std::move(application)) {}
    bool Print() override;

private:
    std::shared_ptr<OfficeExtension::OfficeApplication> application_;
};

// Names the PDF after the active spreadsheet's file.
class ExcelFileNameStrategy : public OfficeCommon::FileNameStrategy {
public:
    explicit ExcelFileNameStrategy(std::shared_ptr<OfficeExtension::OfficeApplication> application)
        : application_(std::move(application)) {}
    std::u16string GetFileName() override;

private:
    std::shared_ptr<OfficeExtension::OfficeApplication> application_;
};

}  // namespace ExcelAddIn
