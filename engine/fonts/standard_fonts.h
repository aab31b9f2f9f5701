#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/fonts/font_description.h"
#include "engine/fonts/standard_font_metrics_data.h"

namespace Core {

// Standard face indices, in the order of the standard face tables.
inline constexpr int32_t kTimesRoman = 0;
inline constexpr int32_t kTimesBold = 1;
inline constexpr int32_t kTimesItalic = 2;
inline constexpr int32_t kTimesBoldItalic = 3;
inline constexpr int32_t kHelvetica = 4;
inline constexpr int32_t kHelveticaBold = 5;
inline constexpr int32_t kHelveticaOblique = 6;
inline constexpr int32_t kHelveticaBoldOblique = 7;
inline constexpr int32_t kCourier = 8;
inline constexpr int32_t kCourierBold = 9;
inline constexpr int32_t kCourierOblique = 10;
inline constexpr int32_t kCourierBoldOblique = 11;
inline constexpr int32_t kSymbol = 12;
inline constexpr int32_t kZapfDingbats = 13;
// The index that names no standard face.
inline constexpr int32_t kNoStandardFont = kStandardFaceCount;

// Glyph name to advance width in glyph space; names compare byte by byte.
using StandardGlyphWidths = std::map<std::string, float, std::less<>>;

// One standard face: its description (published metrics and a Type 1 program in PFB form) and
// the advance width of each of its glyphs.
struct StandardFontMetrics {
    FontDescription description;
    StandardGlyphWidths widths;

    // The width of the glyph of exactly that name; nothing when the face has no such glyph.
    std::optional<float> FindWidth(std::string_view glyphName) const;
    // The same, with the description's missing width for a glyph the face lacks.
    float WidthOrMissing(std::string_view glyphName) const;
};

// The standard face of the index (std::out_of_range outside 0 to kStandardFaceCount - 1). Each
// face is built by the first call for it, from whichever thread makes it, read-only afterwards
// and valid until the process exits; any thread reads it without a lock.
const StandardFontMetrics& StandardFont(int32_t index);

// The index of the standard face whose font name is exactly `name`, or kNoStandardFont.
// "Arial,Bold" is the one alias (Helvetica-Bold); nothing is trimmed or folded.
int32_t FindStandardFont(std::string_view name);

// The program bytes of the Times (serif) or Helvetica (sans) face of a style code: 1 bold,
// 2 italic, 3 bold italic, any other value regular. Valid until the process exits.
const std::string& GetStandardSerifProgram(int32_t style);
const std::string& GetStandardSansProgram(int32_t style);

}  // namespace Core
