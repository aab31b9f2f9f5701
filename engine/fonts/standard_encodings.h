#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace Core {

// An encoding map of a simple font: one-byte character code to glyph name. A code without an
// entry has no glyph name (it shows ".notdef").
using EncodingMap = std::map<uint8_t, std::string>;

// The four glyph-name encodings that PDF defines for simple fonts, as published, and the name
// ".notdef". Simple fonts derive from it to reach the tables as their own members. The tables
// are built once, on first use (thread-safe), and are only read afterwards.
struct StandardEncodings {
    static const EncodingMap& Standard();
    static const EncodingMap& MacRoman();
    static const EncodingMap& MacExpert();
    static const EncodingMap& WinAnsi();
    static constexpr std::string_view NotDef = ".notdef";

    // The tables by code; null where a table has no name.
    using NameTable = std::array<const char*, 256>;
    static const NameTable kStandardNames;
    static const NameTable kMacRomanNames;
    static const NameTable kMacExpertNames;
    static const NameTable kWinAnsiNames;

    // The map of a table: one entry per code that has a name.
    static EncodingMap MakeMap(const NameTable& names);
};

}  // namespace Core
