#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The UI font faces the program names ("Tahoma", "MS Mincho") are aliases that a fontconfig file
// beside the program maps to installed fonts.
namespace UiFonts {

inline constexpr const char* kAliasFileName = "vorla-ui-fonts.conf";

// Loads the alias file into the current fontconfig configuration; call before the first window.
// False when the file is missing or cannot be read.
bool LoadFontAliases(const std::filesystem::path& file);

// The alias file beside the running program.
std::filesystem::path DefaultAliasFile();

// The family fontconfig picks for a face name.
std::string MatchFamily(const std::string& face);

}  // namespace UiFonts
