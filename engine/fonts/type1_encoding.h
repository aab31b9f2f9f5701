#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/fonts/standard_encodings.h"

namespace Core {

// The encoding of a Type 1 font: its codes' glyph names and the glyph names of its face in
// glyph order (element i names glyph i; empty without a face).
struct Type1Encoding {
    EncodingMap encodingMap;
    std::vector<std::string> glyphNames;

    const EncodingMap& GetEncodingMap() const { return encodingMap; }
    // MacRomanEncoding, MacExpertEncoding and WinAnsiEncoding; an empty table for any other
    // name.
    static const EncodingMap& GetNamedEncoding(std::string_view name);

    // Sets the face's glyph names and indexes them for GlyphOfName.
    void SetGlyphNames(std::vector<std::string> names);
    // The first glyph of that name, or the number of glyph names (a glyph with no outline) when
    // no glyph has it.
    int32_t GlyphOfName(std::string_view name) const;
    // The glyph of the code's name (".notdef" for a code without one).
    int32_t GlyphOfCode(uint8_t code) const;

private:
    // Hashes a name given as any string type, so that lookups by view make no string.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const noexcept {
            return std::hash<std::string_view>{}(name);
        }
    };

    // The first glyph of each name.
    std::unordered_map<std::string, int32_t, NameHash, std::equal_to<>> glyphOfName_;
};

}  // namespace Core
