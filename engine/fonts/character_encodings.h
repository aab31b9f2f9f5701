#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "engine/fonts/glyph_name_list.h"

namespace Core {

// A code table: character code of a charmap to its Unicode value.
using CodeTable = std::map<uint32_t, uint16_t>;

// The code tables and the glyph list the program carries, loaded into one process-wide cache on
// first use. Tables are looked up by their exact name in the cache; the data blocks behind them
// are found without regard to case.
class CharacterEncodings {
public:
    // The one instance, made on the first call.
    static std::shared_ptr<CharacterEncodings> Instance();

    // The table of that name, loaded on first use; never null. A name without data gives an
    // empty table, which stays cached. The table stays at its address for the process's life.
    const CodeTable* Table(const std::u16string& name);
    // The glyph list with the TeX fonts' names, loaded on first use.
    const GlyphNameList& GlyphList();

    // A code table from records of 6 bytes: the code as 4 bytes and the value as 2 bytes, both
    // little-endian; a partial record at the end is ignored, a repeated code keeps the last.
    static CodeTable ReadCodeTable(std::span<const uint8_t> data);
    // The glyph list from records of a name, "=", the value in two bytes (high byte first) or in
    // one byte, and a newline.
    static GlyphNameMap ReadGlyphList(std::span<const uint8_t> data);

    CharacterEncodings() = default;
    CharacterEncodings(const CharacterEncodings&) = delete;
    CharacterEncodings& operator=(const CharacterEncodings&) = delete;

private:
    // Pages load on several threads and fonts read the glyph list without the face lock, so the
    // first fills are serialised here.
    std::mutex lock_;
    std::map<std::u16string, CodeTable> tables_;
    GlyphNameList glyphList_;
};

}  // namespace Core
