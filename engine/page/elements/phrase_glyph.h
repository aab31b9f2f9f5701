#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/fonts/glyph_text.h"

namespace Core {

class FontResource;
class TextState;
struct GlyphRecord;

// One character of a text run: its code as it stands in the shown string, the glyph its font
// draws, its Unicode value (0 when unknown) with its whole text where that one unit does not
// tell it (a ligature, a code mapped to several characters), and its advance in text space,
// which includes the size, the spacing and the scaling in force.
class PhraseGlyph {
public:
    // The code in the text state's font.
    PhraseGlyph(const TextState& state, std::string code);
    // The character encoded by the font; the character itself is the Unicode value.
    PhraseGlyph(const TextState& state, FontResource& font, char16_t character);
    // A record of the font's decoding.
    explicit PhraseGlyph(const GlyphRecord& record);
    PhraseGlyph(const PhraseGlyph&) = default;
    PhraseGlyph& operator=(const PhraseGlyph&) = default;

    // Glyphs come and go by the thousand with every page loaded and dropped: they are cut from
    // a pool of the thread that makes them, not taken one by one from malloc.
    static void* operator new(size_t size);
    static void operator delete(void* block) noexcept;

    // The advance and the font size again, for the state and the font.
    void Recalculate(const TextState& state, FontResource* font);
    // The width times the size and the scaling, without character or word spacing.
    float GetPlainAdvance(const TextState& state) const;

    // The code's first byte is 32 and any further byte 0: word spacing applies.
    bool IsSpace() const noexcept;
    bool IsSpaceChar() const noexcept { return unicode == 32; }
    // Appends what the glyph reads as in extracted text (AppendGlyphText).
    void AppendText(std::u16string& out) const { AppendGlyphText(out, unicode, text); }

    // (w × Tfs + Tc + Tw for a space) × Tz / 100.
    static float Advance(float width, const TextState& state, bool space);

    bool selected = false;
    float advance = 0.0f;
    float fontSize = 0.0f;
    std::string code;
    int32_t glyph = 0;
    char16_t unicode = 0;
    GlyphText text;
};

}  // namespace Core
