#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Desktop entry files: quoting of the Exec key and reading entries back.
namespace Platform::DesktopEntry {

// One argument of an Exec line, quoted by the desktop-entry rules when it needs to be, with
// '%' doubled; the result is a value before the string escapes of the file (EscapeValue).
std::string QuoteExecArgument(std::string_view argument);

// The string escapes of a value in the file ("\\", "\n", "\t", "\r", "\s" for a leading blank).
std::string EscapeValue(std::string_view value);

// The value of a key in the "[Desktop Entry]" group, its string escapes undone; nothing when
// the file or key is missing.
std::optional<std::string> ReadKey(const std::filesystem::path& file, std::string_view key);
// The same in another group, named without its brackets ("Desktop Action Open").
std::optional<std::string> ReadGroupKey(const std::filesystem::path& file, std::string_view group,
                                        std::string_view key);

// The arguments of an Exec value (string escapes already undone), field codes kept as they are.
// Nothing for a value that is not well quoted.
std::optional<std::vector<std::string>> SplitExec(std::string_view exec);

// The file of a desktop id in the applications folders of $XDG_DATA_HOME and $XDG_DATA_DIRS,
// with a "-" of the id standing also for a sub-folder; empty when none exists.
std::filesystem::path FindFile(std::string_view id);

}  // namespace Platform::DesktopEntry
