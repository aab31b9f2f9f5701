#pragma once

#include "integrations/office/common/addin_identity.h"

namespace PublisherAddIn {

// The Publisher add-in, on the office's drawings (and the Publisher files the office opens).
const OfficeCommon::AddInIdentity& Identity();

}  // namespace PublisherAddIn
