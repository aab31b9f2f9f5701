#pragma once

#include "integrations/office/common/addin_identity.h"

namespace PowerPointAddIn {

// The PowerPoint add-in, on the office's presentations.
const OfficeCommon::AddInIdentity& Identity();

}  // namespace PowerPointAddIn
