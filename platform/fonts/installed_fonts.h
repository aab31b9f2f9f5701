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

// Whether a program draws Type 1 files. The office suite does not: where fontconfig's best
// answer is one, it takes the first font fontconfig sorts after it that is of another format.
enum class Type1Files { kDrawn, kPassedOver };

// The file fontconfig chooses for a family in a style, with the family it actually has, which
// differs from the one asked for when fontconfig substitutes; nothing when it has no answer.
std::optional<InstalledFont> MatchFont(const std::string& family, bool bold, bool italic,
                                       Type1Files type1 = Type1Files::kDrawn);

// The file fontconfig chooses to draw a character that a family's own faces lack, as programs
// fall back for it; nothing when no installed font has the character.
std::optional<InstalledFont> MatchFontFor(char32_t character, const std::string& family, bool bold,
                                          bool italic, Type1Files type1 = Type1Files::kDrawn);

// The fonts fontconfig sorts for a family in a style that have every one of the characters, best
// first: where a program falls back for text whose characters the family's own faces lack.
std::vector<InstalledFont> FontsHolding(const std::u32string& characters, const std::string& family,
                                        bool bold, bool italic,
                                        Type1Files type1 = Type1Files::kDrawn);

// Whether fontconfig's format name is one of the Type 1 formats ("Type 1", "CID Type 1").
bool IsType1Format(const std::string& format);

// The first folder fontconfig reads fonts from; empty when it names none.
std::filesystem::path FontsFolder();

}  // namespace Platform
