#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The fonts installed on the system, as fontconfig knows them.
namespace Platform {

// One font file; names are the first that fontconfig gives (UTF-8), format as FreeType names
// it ("TrueType", "Type 1", "CFF", "PCF", ...).
struct InstalledFont {
    std::string path;
    std::string family;
    std::string style;
    std::string format;
};

// Every font file fontconfig lists, once each (collections and variable fonts give several
// faces of one file), sorted by path so that the order is the same on every run.
std::vector<InstalledFont> InstalledFonts();

// The file fontconfig chooses for a family in a style, with the family it actually has, which
// differs from the one asked for when fontconfig substitutes; nothing when it has no answer.
std::optional<InstalledFont> MatchFont(const std::string& family, bool bold, bool italic);

// The file fontconfig chooses to draw a character that a family's own faces lack, as programs
// fall back for it; nothing when no installed font has the character.
std::optional<InstalledFont> MatchFontFor(char32_t character, const std::string& family, bool bold,
                                          bool italic);

// The first folder fontconfig reads fonts from; empty when it names none.
std::filesystem::path FontsFolder();

}  // namespace Platform
