/*
 * Builds the record of one shown code from what the font answers for it, and works out how far the
 * text then moves.
 */
#include "engine/fonts/glyph_record.h"

#include <utility>

#include "engine/fonts/font_resource.h"

namespace Core {

GlyphRecord GlyphRecord::Make(FontResource& font, const GlyphSpacing& spacing, std::string codes) {
    GlyphRecord record;
    record.glyphIndex = font.GetGlyphIndex(codes);
    record.unicode = font.UnicodeOf(codes, record.text);
    record.fontSize = spacing.fontSize;
    record.width = font.GetWidth(codes);
    record.advance = Advance(record.width, spacing, codes);
    // Moved last, because the calls above still read the codes.
    record.codes = std::move(codes);
    return record;
}

float GlyphRecord::Advance(float width, const GlyphSpacing& spacing, std::string_view codes) {
    float advance = width * spacing.fontSize + spacing.characterSpacing;
    if (codes.size() == 1 && codes[0] == ' ')
        advance += spacing.wordSpacing;
    // Width 0.5, size 12, character spacing 1 and scaling 50 give (6 + 1) × 50 / 100 = 3.5.
    return advance * spacing.horizontalScaling / 100.0f;
}

}  // namespace Core
