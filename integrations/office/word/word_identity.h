#pragma once

#include "integrations/office/common/addin_identity.h"

namespace WordAddIn {

// The Word add-in, on the office's text documents.
const OfficeCommon::AddInIdentity& Identity();

}  // namespace WordAddIn
