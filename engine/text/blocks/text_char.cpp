/*
 * Reads and marks one glyph of a run through a run pointer and an index. Access goes through
 * Glyph, which looks the glyph up anew each time, so a symbol shows the run's present content and
 * fails once its index is outside. Matching and length work on the text the glyph reads as, which
 * may be several units long.
 */
#include "engine/text/blocks/text_char.h"

#include <algorithm>
#include <stdexcept>

#include "engine/base/runtime/unicode_library.h"
#include "engine/page/elements/phrase.h"

namespace Core {

PhraseGlyph& TextChar::Glyph() const {
    if (phrase_ == nullptr)
        throw std::out_of_range("invalid vector<T> subscript");
    return phrase_->GetGlyph(index_);
}

Math::Rectangle TextChar::GetGlyphBox() const {
    // Called for its range check alone; the box comes from the run.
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
    return Unicode::ToLower(GetUnicode()) == Unicode::ToLower(character);
}

std::u16string TextChar::GetText() const {
    std::u16string text;
    AppendText(text);
    return text;
}

void TextChar::AppendText(std::u16string& out) const {
    Glyph().AppendText(out);
}

bool TextChar::ReadsAsNothing() const {
    return IsSilent(Glyph().text);
}

size_t TextChar::MatchLength(std::u16string_view text, bool matchCase, size_t from) const {
    // Comes before the glyph lookup, so empty text gives 0 even for a symbol without a run.
    if (text.empty())
        return 0;
    const PhraseGlyph& glyph = Glyph();
    const auto same = [matchCase](char16_t a, char16_t b) {
        return matchCase ? a == b : Unicode::ToLower(a) == Unicode::ToLower(b);
    };
    // A glyph standing for one character is compared without building a string; one with the value
    // 0 matches nothing.
    if (glyph.text == nullptr && PresentationFormLetters(glyph.unicode).empty())
        return from == 0 && glyph.unicode != 0 && same(glyph.unicode, text.front()) ? 1 : 0;
    std::u16string own;
    glyph.AppendText(own);
    if (from >= own.size())
        return 0;
    // For a glyph reading "ffi", the text "fix" and from 1, two units are compared and 2 is
    // returned, leaving the x.
    const size_t length = std::min(own.size() - from, text.size());
    for (size_t i = 0; i < length; ++i) {
        if (!same(own[from + i], text[i]))
            return 0;
    }
    return length;
}

size_t TextChar::TextLength() const {
    const PhraseGlyph& glyph = Glyph();
    if (glyph.text == nullptr && PresentationFormLetters(glyph.unicode).empty())
        return 1;
    std::u16string own;
    glyph.AppendText(own);
    return own.size();
}

}  // namespace Core
