#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/geometry/rectangle.h"

namespace Core {

class CPhrase;
class PhraseGlyph;

// One symbol of the text model: a glyph of a run, by the run and the glyph's index. A value:
// copies refer to the same glyph. Glyph access tests the index against the run's glyphs and
// raises std::out_of_range outside them.
class TextChar {
public:
    TextChar() = default;
    TextChar(CPhrase* phrase, uint32_t index) : phrase_(phrase), index_(index) {}

    CPhrase* GetPhrase() const noexcept { return phrase_; }
    uint32_t GetIndex() const noexcept { return index_; }
    // Follow a glyph inserted or removed before this one.
    void Next() noexcept { ++index_; }
    void Previous() noexcept { --index_; }

    // The glyph's box in block space.
    Math::Rectangle GetGlyphBox() const;
    bool IsSelected() const;
    void SetSelected(bool selected) const;
    char16_t GetUnicode() const;
    bool IsChar(char16_t character) const;
    // Compared through the simple lower-case mapping of Unicode, whatever the process locale.
    bool EqualsIgnoreCase(char16_t character) const;
    // What the symbol reads as in extracted, copied and searched text: the glyph's whole text
    // (a ligature's letters), U+FFFD for a glyph without a Unicode value.
    std::u16string GetText() const;
    void AppendText(std::u16string& out) const;
    // How many units at the start of `text` the symbol's text stands for: all of its text, or
    // the rest of `text` when that is shorter and begins the symbol's text (a search that ends
    // inside a ligature); 0 when they differ. Compared exactly or through the simple
    // lower-case mapping. From a later unit of the symbol's text on, the same for a search
    // that starts inside a ligature; 0 past its end.
    size_t MatchLength(std::u16string_view text, bool matchCase, size_t from = 0) const;
    // The number of units the symbol reads as (a ligature's letters; 1 for one character).
    size_t TextLength() const;
    // An accent read as part of the letter it stands over: it reads as nothing, and a match
    // passes over it.
    bool ReadsAsNothing() const;

    bool operator==(const TextChar&) const = default;

private:
    PhraseGlyph& Glyph() const;

    CPhrase* phrase_ = nullptr;
    uint32_t index_ = 0;
};

}  // namespace Core
