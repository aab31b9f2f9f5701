#pragma once

#include <string_view>

// Names of settings that the shell and the page view keep.
namespace ShellConstants {

// Under the suite's settings key: whether the program looks for updates at start-up.
inline constexpr std::u16string_view kAllowAutomaticUpdatesValue = u"allow automatic updates";

// The page layout kind that document views open with, a DWORD, under the current user.
inline constexpr std::u16string_view kViewLayoutKey =
    u"Software\\Vorla Office Vovodoz\\Settings\\ViewLayout";
inline constexpr std::u16string_view kViewLayoutValue = u"LayoutValue";

}  // namespace ShellConstants
