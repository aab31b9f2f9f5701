#include "integrations/office/powerpoint/powerpoint_addin.h"

#include "integrations/office/powerpoint/powerpoint_identity.h"
#include "integrations/office/powerpoint/powerpoint_strategies.h"

namespace PowerPointAddIn {

namespace {

class PowerPointHostAddIn : public OfficeExtension::HostAddIn {
public:
    const OfficeCommon::AddInIdentity& Identity() const override {
        return PowerPointAddIn::Identity();
    }
    std::shared_ptr<OfficeCommon::PrintStrategy> MakePrintStrategy(
        std::shared_ptr<OfficeExtension::OfficeApplication> application) const override {
        return std::make_shared<PowerPointPrintStrategy>(std::move(application));
    }
    std::shared_ptr<OfficeCommon::FileNameStrategy> MakeFileNameStrategy(
        std::shared_ptr<OfficeExtension::OfficeApplication> application) const override {
        return std::make_shared<PowerPointFileNameStrategy>(std::move(application));
    }
};

}  // namespace

std::unique_ptr<OfficeExtension::HostAddIn> MakeHostAddIn() {
    return std::make_unique<PowerPointHostAddIn>();
}

}  // namespace PowerPointAddIn
