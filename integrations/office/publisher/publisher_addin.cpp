#include "integrations/office/publisher/publisher_addin.h"

#include "integrations/office/publisher/publisher_identity.h"
#include "integrations/office/publisher/publisher_strategies.h"

namespace PublisherAddIn {

namespace {

class PublisherHostAddIn : public OfficeExtension::HostAddIn {
public:
    const OfficeCommon::AddInIdentity& Identity() const override {
        return PublisherAddIn::Identity();
    }
    std::shared_ptr<OfficeCommon::PrintStrategy> MakePrintStrategy(
        std::shared_ptr<OfficeExtension::OfficeApplication> application) const override {
        return std::make_shared<PublisherPrintStrategy>(std::move(application));
    }
    std::shared_ptr<OfficeCommon::FileNameStrategy> MakeFileNameStrategy(
        std::shared_ptr<OfficeExtension::OfficeApplication> application) const override {
        return std::make_shared<PublisherFileNameStrategy>(std::move(application));
    }
};

}  // namespace

std::unique_ptr<OfficeExtension::HostAddIn> MakeHostAddIn() {
    return std::make_unique<PublisherHostAddIn>();
}

}  // namespace PublisherAddIn
