#pragma once

#include <memory>

#include "integrations/office/common/addin_identity.h"
#include "integrations/office/common/extension/office_application.h"
#include "integrations/office/common/print_strategy.h"

namespace OfficeExtension {

// One office add-in: its identity and the two strategies it prints and names documents with.
class HostAddIn {
public:
    virtual ~HostAddIn() = default;
    virtual const OfficeCommon::AddInIdentity& Identity() const = 0;
    virtual std::shared_ptr<OfficeCommon::PrintStrategy> MakePrintStrategy(
        std::shared_ptr<OfficeApplication> application) const = 0;
    virtual std::shared_ptr<OfficeCommon::FileNameStrategy> MakeFileNameStrategy(
        std::shared_ptr<OfficeApplication> application) const = 0;
};

}  // namespace OfficeExtension
