#pragma once

#include <cstdint>
#include <string>

#include "engine/base/geometry/rectangle.h"

namespace Core {

// Kinds of a font program, after the descriptor entry that holds it.
inline constexpr int32_t kFontProgramNone = 0;
inline constexpr int32_t kFontProgramType1 = 1;          // /FontFile
inline constexpr int32_t kFontProgramTrueType = 2;       // /FontFile2
inline constexpr int32_t kFontProgramType1C = 3;         // /FontFile3 /Type1C
inline constexpr int32_t kFontProgramCIDFontType0C = 4;  // /FontFile3 /CIDFontType0C
inline constexpr int32_t kFontProgramOpenType = 5;       // /FontFile3 /OpenType

// An embedded font program: its kind and its decoded bytes.
struct FontProgram {
    int32_t kind = kFontProgramNone;
    std::string bytes;

    bool operator==(const FontProgram&) const = default;
};

// The descriptor of a font, from its /FontDescriptor or from a standard face. Lengths are in
// glyph space (1/1000 of the text size). A copy owns its own copy of the program bytes.
struct FontDescription {
    std::string fontName;
    std::string family;
    bool serif = false;
    bool symbolic = false;
    bool italic = false;
    // Left, bottom, right, top; all zero by default.
    Math::Rectangle fontBox;
    float ascent = 0.0f;
    float descent = 0.0f;
    FontProgram program;
    float missingWidth = 0.0f;
};

}  // namespace Core
