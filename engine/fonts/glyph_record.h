#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/geometry/matrix.h"
#include "engine/fonts/glyph_text.h"

namespace Graphics {
class Brush;
class Pen;
}  // namespace Graphics

namespace Core {

class FontResource;

// The values of a text state that place shown characters (Tc, Tw, Tz in percent and the Tf
// size).
struct GlyphSpacing {
    float characterSpacing = 0.0f;
    float wordSpacing = 0.0f;
    float horizontalScaling = 100.0f;
    float fontSize = 0.0f;
};

// One shown character as its font decodes it: the code, the glyph the font draws for it, its
// Unicode value (0 when unknown) with its whole text where that one unit does not tell it
// ("ffi"), and its horizontal advance in text space, which includes the size, the spacing and
// the scaling. The text model keeps these in its runs.
struct GlyphRecord {
    std::string codes;
    int32_t glyphIndex = 0;
    char16_t unicode = 0;
    GlyphText text;
    float fontSize = 0.0f;
    // The font's width of the glyph (text space units per unit of size) and the advance made
    // of it.
    float width = 0.0f;
    float advance = 0.0f;

    // The record of `codes` in `font` under `spacing`.
    static GlyphRecord Make(FontResource& font, const GlyphSpacing& spacing, std::string codes);
    // (width × size + character spacing, plus word spacing for the single byte 32) × scaling.
    static float Advance(float width, const GlyphSpacing& spacing, std::string_view codes);
};

// A text run to draw: its matrix (the text matrix at its start times the CTM), the text state
// values that shape the glyphs and the text state's own matrix, its glyphs with their
// horizontal displacements in text space, and the paints of its graphics parameters.
struct GlyphRun {
    struct Glyph {
        int32_t index = 0;
        float displacement = 0.0f;
    };

    Math::Matrix matrix;
    float fontSize = 0.0f;
    float horizontalScaling = 100.0f;
    float rise = 0.0f;
    int32_t renderMode = 0;
    Math::Matrix textStateMatrix;
    std::vector<Glyph> glyphs;
    std::shared_ptr<Graphics::Brush> brush;
    std::shared_ptr<Graphics::Pen> pen;
    // Where a Type 3 procedure marks its page's content incomplete when part of what it draws
    // cannot be read; null when no one asks.
    std::atomic<bool>* incomplete = nullptr;
};

}  // namespace Core
