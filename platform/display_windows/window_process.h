#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/display_windows/display_windows.h"

namespace Platform {

// The executable name of a running process: the base name of /proc/PID/exe, or its comm when
// the link cannot be read (a process of another user); empty when no such process is seen.
std::string ProcessExecutableName(int32_t pid);

// Whether the window belongs to a running process whose executable name, in lower case, is
// `lowerCaseName`; false for no window and for a window that names no process.
bool IsWindowOfProcess(const DisplayWindows& display, WindowId window,
                       std::u16string_view lowerCaseName);

}  // namespace Platform
