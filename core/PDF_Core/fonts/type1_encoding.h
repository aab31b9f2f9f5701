#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/standard_encodings.h"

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
    // The first glyph of each name.
    std::map<std::string, int32_t, std::less<>> glyphOfName_;
};

}  // namespace Core
