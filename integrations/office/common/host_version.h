#pragma once

#include <string_view>

namespace OfficeCommon {

// What an add-in does in a host window: nothing (an office too old), a toolbar of its own
// besides the menus (the classic user interface) or the menus only (the tabbed one).
enum class HostMode { Refused, CommandBar, Ribbon };

// The major version of a version text such as "7.4.7.2": its first piece read as a decimal
// number; -1 when it is not one.
int MajorVersion(std::string_view version);

// The lowest major version of the office that the add-ins support.
inline constexpr int kLowestMajorVersion = 7;

HostMode ChooseHostMode(int majorVersion, bool tabbedInterface);

}  // namespace OfficeCommon
