#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

#include "engine/fonts/standard_encodings.h"

namespace Core {

class FreeTypeFace;

// A TrueType font's code to glyph index.
using TrueTypeGlyphMap = std::map<uint8_t, uint32_t>;

// The encoding of a TrueType font: its codes' glyph names, and the glyph each code draws. Built
// from names both maps hold the same codes; a symbolic font takes its glyphs from the
// program's charmap and its names from the dictionary, each on its own.
struct TrueTypeEncoding {
    EncodingMap encodingMap;
    TrueTypeGlyphMap glyphMap;

    const EncodingMap& GetEncodingMap() const { return encodingMap; }
    // MacRomanEncoding and WinAnsiEncoding; one shared empty table for any other name,
    // MacExpertEncoding and StandardEncoding included.
    static const EncodingMap& GetNamedEncoding(std::string_view name);
    // The code's glyph, else the glyph of the lowest code that has one; glyph 0 when no code
    // has a glyph.
    int32_t GlyphOfCode(uint8_t code) const;
};

// The standard face (a standard face index) that a TrueType font of that exact name is
// drawn with: the standard names and the common Windows names of the same faces; 14 for any
// other name. ZapfDingbats has none.
int32_t FindTrueTypeStandardFont(std::string_view name);

// The glyphs of a symbol font's codes: its (3,0) charmap keyed by the codes' low bytes, else
// its (1,0) charmap; std::runtime_error "Wrong font build-in encoding" with neither.
TrueTypeGlyphMap GetBuiltInGlyphMap(FreeTypeFace& face);

// An encoding whose glyphs are found through the names of the map: as Unicode in the (3,1)
// charmap, else as Mac Roman codes in the (1,0) charmap, else by the program's glyph names.
// std::runtime_error "Wrong font build-in encoding" for a face with none of these. Without a
// face the names are kept and no code has a glyph.
std::shared_ptr<TrueTypeEncoding> BuildTrueTypeEncoding(const EncodingMap& map, FreeTypeFace* face);

}  // namespace Core
