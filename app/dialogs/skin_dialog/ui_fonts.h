#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

class wxFont;
class wxWindow;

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

// Makes `normal` from the window's font in the face, and `bold` its bold form, and gives the
// normal one to the window and to each of its direct children. False, changing nothing, when
// the toolkit cannot make the font.
bool ApplyFace(wxWindow* window, std::u16string_view face, std::unique_ptr<wxFont>& normal,
               std::unique_ptr<wxFont>& bold);

}  // namespace UiFonts
