#pragma once

#include <memory>

#include "integrations/office/common/extension/office_application.h"
#include "integrations/office/common/print_strategy.h"

namespace WordAddIn {

// Prints the active text document on the virtual printer, which it makes the document's printer
// for the print.
class WordPrintStrategy : public OfficeCommon::PrintStrategy {
public:
    explicit WordPrintStrategy(std::shared_ptr<OfficeExtension::OfficeApplication> application)
        : application_(std::move(application)) {}
    bool Print() override;

private:
    std::shared_ptr<OfficeExtension::OfficeApplication> application_;
};

// Names the PDF after the active text document's file.
class WordFileNameStrategy : public OfficeCommon::FileNameStrategy {
public:
    explicit WordFileNameStrategy(std::shared_ptr<OfficeExtension::OfficeApplication> application)
        : application_(std::move(application)) {}
    std::u16string GetFileName() override;

private:
    std::shared_ptr<OfficeExtension::OfficeApplication> application_;
};

}  // namespace WordAddIn
