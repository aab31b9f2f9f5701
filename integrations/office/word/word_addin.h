#pragma once

#include <memory>

#include "integrations/office/common/extension/host_addin.h"

namespace WordAddIn {

// The Word add-in with its strategies.
std::unique_ptr<OfficeExtension::HostAddIn> MakeHostAddIn();

}  // namespace WordAddIn
