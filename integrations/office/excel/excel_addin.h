#pragma once

#include <memory>

#include "integrations/office/common/extension/host_addin.h"

namespace ExcelAddIn {

// The Excel add-in with its strategies.
std::unique_ptr<OfficeExtension::HostAddIn> MakeHostAddIn();

}  // namespace ExcelAddIn
