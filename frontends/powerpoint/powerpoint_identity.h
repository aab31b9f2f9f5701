#pragma once

#include "frontends/OfficeCommon/addin_identity.h"

namespace PowerPointAddIn {

// The PowerPoint add-in, on the office's presentations.
const OfficeCommon::AddInIdentity& Identity();

}  // namespace PowerPointAddIn
