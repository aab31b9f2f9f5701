#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace Core {

// The whole Unicode text of a shown glyph where its one UTF-16 unit does not tell it all: a
// code mapped to several characters ("ffi"), a ligature's presentation form, a character
// outside the basic plane. Null in the common case of one plain unit. Glyphs of one code share
// it, so the runs of a page carry a pointer, not a string, per glyph.
using GlyphText = std::shared_ptr<const std::u16string>;

// The letters of a Latin presentation form U+FB00-U+FB06 ("ff", "fi", "fl", "ffi", "ffl",
// "st", "st"); empty for any other unit.
std::u16string_view PresentationFormLetters(char16_t unit) noexcept;

// The text to keep beside a glyph whose Unicode text is `text`; `unit` receives the glyph's
// one unit (the first of the text, 0 for an empty text). Null when that unit says it all.
GlyphText MakeGlyphText(std::u16string_view text, char16_t& unit);
// The same for a glyph of one unit: a presentation form gets its letters, any other null.
GlyphText MakeGlyphText(char16_t unit);

// The text of a glyph that reads as nothing: a spacing accent combined with the letter it is
// drawn over, which then holds the composed character.
const GlyphText& SilentGlyphText();
inline bool IsSilent(const GlyphText& text) noexcept {
    return text != nullptr && text->empty();
}

// Appends what a glyph reads as in extracted, copied or searched text: its whole text, else
// its unit. A glyph without any value reads as U+FFFD, so that no NUL reaches a text.
void AppendGlyphText(std::u16string& out, char16_t unit, const GlyphText& text);

}  // namespace Core
