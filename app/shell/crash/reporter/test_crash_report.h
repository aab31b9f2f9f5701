#pragma once

// Test support: a report as the crash handler writes it for the reporter.

#include <string>

namespace CrashTesting {

inline const std::string kReport =
    "Vorla PDF stopped on signal 11, SIGSEGV (segmentation fault)\nAddress: 0x0\n"
    "Backtrace:\n./vorla-pdf(+0x1234)[0x5555]\n";

}  // namespace CrashTesting
