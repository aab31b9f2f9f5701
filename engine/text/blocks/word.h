#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/geometry/point.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/base/geometry/size.h"
#include "engine/text/blocks/text_block_iterators.h"
#include "engine/text/blocks/word_part.h"
#include "engine/text/blocks/word_space.h"

namespace Core {

class PageElement;

// A word of a paragraph: its differently formatted parts (possibly none) and the one space
// that ends it; the space of a paragraph's last word stands for the paragraph's end. Measures
// are in block space.
class Word {
public:
    explicit Word(const WordSpace& space);
    Word(std::vector<WordPart> parts, WordSpace space);

    void Assign(const std::vector<WordPart>& parts, const WordSpace& space);

    size_t GetPartCount() const noexcept { return parts_.size(); }
    // std::out_of_range outside the parts (for insertion: beyond the count).
    WordPart& GetPart(size_t index);
    const WordPart& GetPart(size_t index) const;
    const std::vector<WordPart>& GetParts() const noexcept { return parts_; }
    void InsertPart(size_t index, const WordPart& part);
    void AppendPart(const WordPart& part);
    WordPart RemovePart(size_t index);
    WordSpace& GetSpace() noexcept { return space_; }
    const WordSpace& GetSpace() const noexcept { return space_; }

    // The symbols' Unicode values, then one U+0020 for the space.
    std::u16string GetText() const;
    // The highest ascent and the lowest descent of the parts and the space.
    float GetAscent() const;
    float GetDescent() const;
    // The parts' advances and their height without the space; without parts, width 0 and the
    // height of the space's glyph.
    Math::Size GetSize() const;
    // The room the word takes on a line: its parts and its space.
    float GetWidth() const;
    // The union of the parts' runs; without parts the space's glyph box at zero width.
    Math::Rectangle GetBounds() const;
    // Places the parts one after another from the point on the line's baseline, then the space.
    void SetPosition(const Math::Point& point);
    // Whether a part's run or the space's run is the element.
    bool ContainsPhrase(const PageElement* element) const;
    // Whether a run of the word is read-only text (TextObject::IsReadOnly).
    bool IsReadOnly() const;

    WordIterator Begin() const;
    WordIterator End() const;

private:
    std::vector<WordPart> parts_;
    WordSpace space_;
};

}  // namespace Core
