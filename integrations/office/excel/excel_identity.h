#pragma once

#include "integrations/office/common/addin_identity.h"

namespace ExcelAddIn {

// The Excel add-in, on the office's spreadsheets.
const OfficeCommon::AddInIdentity& Identity();

}  // namespace ExcelAddIn
