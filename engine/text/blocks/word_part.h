#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/base/geometry/point.h"
#include "engine/text/blocks/text_char.h"

namespace Core {

class CPhrase;
class PhraseGlyph;

// One differently formatted piece of a word: a run of the page content (not owned; it belongs
// to its text object) with one symbol per glyph, raised by `rise` above the line's baseline and
// followed by `spacing` of extra room. Symbol i always refers to glyph i of the run.
class WordPart {
public:
    // Spacing 0 and one symbol for each glyph of the run.
    WordPart(float rise, CPhrase* phrase);

    float GetSpacing() const noexcept { return spacing_; }
    void SetSpacing(float spacing) noexcept { spacing_ = spacing; }
    float GetRise() const noexcept { return rise_; }
    void SetRise(float rise) noexcept { rise_ = rise; }
    CPhrase* GetPhrase() const noexcept { return phrase_; }
    // The run's index among the runs of its text object; -1 when it is not one of them.
    int GetIndexInTextObject() const;

    size_t GetSymbolCount() const noexcept { return symbolCount_; }
    // std::out_of_range outside the symbols.
    TextChar GetSymbol(size_t index) const;

    // In block space: the run's ascent and descent raised by the rise.
    float GetAscent() const;
    float GetDescent() const;
    // The run's width and the spacing after it.
    float GetAdvance() const;
    // Puts the run's start at (x, y + rise) unless it is there already.
    void SetPosition(const Math::Point& point);

    // The glyph goes into the run before the index (the index may be the symbol count) and
    // the symbols after it move up by one. std::out_of_range outside, nothing changed.
    void InsertSymbol(size_t index, std::unique_ptr<PhraseGlyph> glyph);
    void AppendSymbol(std::unique_ptr<PhraseGlyph> glyph);
    // Takes the glyph out of the run and hands it over; the symbols after it move down by one.
    std::unique_ptr<PhraseGlyph> RemoveSymbol(size_t index);

private:
    float spacing_ = 0.0f;
    float rise_ = 0.0f;
    CPhrase* phrase_ = nullptr;
    // Symbol i is glyph i of the run: the count is all a part keeps of them.
    size_t symbolCount_ = 0;
};

}  // namespace Core
