#pragma once

namespace JobSpoolerLib {

// The CUPS queue of the suite's printer "Vorla PDF" (queue names have no blanks).
inline constexpr char kVirtualPrinterQueue[] = "Vorla_PDF";

}  // namespace JobSpoolerLib
