/*
 * Reaches a glyph through a run pointer and an index, so a changed glyph order makes the index
 * stale.
 */
#include "text_blocks/text_char.h"

#include <unicode/uchar.h>

#include <stdexcept>

#include "elements/phrase.h"

namespace Core {

PhraseGlyph& TextChar::Glyph() const {
    if (phrase_ == nullptr)
        throw std::out_of_range("invalid vector<T> subscript");
    return phrase_->GetGlyph(index_);
}

Math::Rectangle TextChar::GetGlyphBox() const {
    // Called for its null check alone.
    Glyph();
    return phrase_->GetGlyphBox(index_);
}

bool TextChar::IsSelected() const {
    return Glyph().selected;
}

void TextChar::SetSelected(bool selected) const {
    Glyph().selected = selected;
}

char16_t TextChar::GetUnicode() const {
    return Glyph().unicode;
}

bool TextChar::IsChar(char16_t character) const {
    return GetUnicode() == character;
}

bool TextChar::EqualsIgnoreCase(char16_t character) const {
    // Maps single UTF-16 units, so characters outside the basic plane are not folded.
    return u_tolower(GetUnicode()) == u_tolower(character);
}

}  // namespace Core
