#include "integrations/office/excel/excel_addin.h"

#include "integrations/office/excel/excel_identity.h"
#include "integrations/office/excel/excel_strategies.h"

namespace ExcelAddIn {

namespace {

class ExcelHostAddIn : public OfficeExtension::HostAddIn {
public:
    const OfficeCommon::AddInIdentity& Identity() const override { return ExcelAddIn::Identity(); }
    std::shared_ptr<OfficeCommon::PrintStrategy> MakePrintStrategy(
        std::shared_ptr<OfficeExtension::OfficeApplication> application) const override {
        return std::make_shared<ExcelPrintStrategy>(std::move(application));
    }
    std::shared_ptr<OfficeCommon::FileNameStrategy> MakeFileNameStrategy(
        std::shared_ptr<OfficeExtension::OfficeApplication> application) const override {
        return std::make_shared<ExcelFileNameStrategy>(std::move(application));
    }
};

}  // namespace

std::unique_ptr<OfficeExtension::HostAddIn> MakeHostAddIn() {
    return std::make_unique<ExcelHostAddIn>();
}

}  // namespace ExcelAddIn
