#pragma once

#include <memory>

#include "integrations/office/common/extension/office_application.h"
#include "integrations/office/common/print_strategy.h"

namespace PowerPointAddIn {

// Prints the active presentation on the virtual printer, which it makes the document's printer
// for the print.
class PowerPointPrintStrategy : public OfficeCommon::PrintStrategy {
public:
    explicit PowerPointPrintStrategy(
        std::shared_ptr<OfficeExtension::OfficeApplication> application)
        : application_(std::move(application)) {}
    bool Print() override;

private:
    std::shared_ptr<OfficeExtension::OfficeApplication> application_;
};

// Names the PDF after the active presentation's file.
class PowerPointFileNameStrategy : public OfficeCommon::FileNameStrategy {
public:
    explicit PowerPointFileNameStrategy(
        std::shared_ptr<OfficeExtension::OfficeApplication> application)
        : application_(std::move(application)) {}
    std::u16string GetFileName() override;

private:
    std::shared_ptr<OfficeExtension::OfficeApplication> application_;
};

}  // namespace PowerPointAddIn
