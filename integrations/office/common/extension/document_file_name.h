#pragma once

#include <string>

#include "integrations/office/common/extension/office_application.h"

namespace OfficeExtension {

// The file name of the active document as it stands ("" for one never saved, and when the
// office cannot tell, which is logged); `fallback` in place of an empty one.
std::u16string DocumentFileName(const OfficeApplication& application,
                                const std::u16string& fallback);

}  // namespace OfficeExtension
