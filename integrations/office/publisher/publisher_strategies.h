#pragma once

#include <memory>

#include "integrations/office/common/extension/office_application.h"
#include "integrations/office/common/print_strategy.h"

namespace PublisherAddIn {

// Prints the active drawing on the virtual printer, which it makes the document's printer
// for the print.
class PublisherPrintStrategy : public OfficeCommon::PrintStrategy {
public:
    explicit PublisherPrintStrategy(std::shared_ptr<OfficeExtension::OfficeApplication> application)
        : application_(std::move(application)) {}
    bool Print() override;

private:
    std::shared_ptr<OfficeExtension::OfficeApplication> application_;
};

// Names the PDF after the active drawing's file.
class PublisherFileNameStrategy : public OfficeCommon::FileNameStrategy {
public:
    explicit PublisherFileNameStrategy(
        std::shared_ptr<OfficeExtension::OfficeApplication> application)
        : application_(std::move(application)) {}
    std::u16string GetFileName() override;

private:
    std::shared_ptr<OfficeExtension::OfficeApplication> application_;
};

}  // namespace PublisherAddIn
