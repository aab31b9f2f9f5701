#pragma once

#include <optional>
#include <string>

namespace Platform {

// Why the CUPS queue would not print a job handed to it now: it is not there, it refuses new
// jobs, or it is stopped (its jobs wait and nothing comes out). None when it takes and prints
// jobs. Programs that print through another program, which does not say when CUPS refused the
// job, ask before they print.
std::optional<std::string> QueueRefusal(const std::string& queue);

}  // namespace Platform
