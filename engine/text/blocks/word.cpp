/*
 * Measures, places and edits a word, a row of parts followed by one space. The parts and the space
 * are stored apart, and the measures differ in whether they count the space: ascent, descent and
 * width do, while size and bounds use it only when there are no parts. SetPosition moves the runs
 * behind the parts, and GetBounds then reads the boxes back from those runs.
 */
#include "engine/text/blocks/word.h"

#include <algorithm>
#include <utility>

#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"
#include "engine/text/blocks/checked_index.h"

namespace Core {

Word::Word(const WordSpace& space) : space_(space) {}

Word::Word(std::vector<WordPart> parts, WordSpace space)
    : parts_(std::move(parts)), space_(std::move(space)) {}

void Word::Assign(const std::vector<WordPart>& parts, const WordSpace& space) {
    parts_ = parts;
    space_ = space;
}

WordPart& Word::GetPart(size_t index) {
    CheckIndex(index, parts_.size());
    return parts_[index];
}

const WordPart& Word::GetPart(size_t index) const {
    CheckIndex(index, parts_.size());
    return parts_[index];
}

void Word::InsertPart(size_t index, const WordPart& part) {
    CheckInsertIndex(index, parts_.size());
    parts_.insert(parts_.begin() + static_cast<std::ptrdiff_t>(index), part);
}

void Word::AppendPart(const WordPart& part) {
    parts_.push_back(part);
}

WordPart Word::RemovePart(size_t index) {
    CheckIndex(index, parts_.size());
    // The part is moved out before the erase, which would otherwise destroy it or shift its
    // neighbour into the slot.
    WordPart part = std::move(parts_[index]);
    parts_.erase(parts_.begin() + static_cast<std::ptrdiff_t>(index));
    return part;
}

std::u16string Word::GetText() const {
    std::u16string text;
    for (const WordPart& part : parts_) {
        for (size_t i = 0; i < part.GetSymbolCount(); ++i)
            part.GetSymbol(i).AppendText(text);
    }
    // Added even when there are no parts, and without reading what the space's run holds.
    text.push_back(u' ');
    return text;
}

float Word::GetAscent() const {
    // Starting from the space gives a word without parts a usable ascent.
    float ascent = space_.GetAscent();
    for (const WordPart& part : parts_)
        ascent = std::max(ascent, part.GetAscent());
    return ascent;
}

float Word::GetDescent() const {
    float descent = space_.GetDescent();
    for (const WordPart& part : parts_)
        descent = std::min(descent, part.GetDescent());
    return descent;
}

Math::Size Word::GetSize() const {
    if (parts_.empty()) {
        const Math::Rectangle box = space_.GetSymbol().GetGlyphBox();
        return Math::Size(0.0f, box.top - box.bottom);
    }
    float width = 0.0f;
    // Starting from the first part, not from 0, keeps the baseline out: one part raised 3 with
    // glyph descent -2 ends at 1, where a start at 0 would add 1 to the height.
    float ascent = parts_.front().GetAscent();
    float descent = parts_.front().GetDescent();
    for (const WordPart& part : parts_) {
        width += part.GetAdvance();
        ascent = std::max(ascent, part.GetAscent());
        descent = std::min(descent, part.GetDescent());
    }
    return Math::Size(width, ascent - descent);
}

float Word::GetWidth() const {
    // GetSize's width, without the parts' heights.
    float width = 0.0f;
    for (const WordPart& part : parts_)
        width += part.GetAdvance();
    return width + space_.GetAdvance();
}

Math::Rectangle Word::GetBounds() const {
    if (parts_.empty()) {
        Math::Rectangle box = space_.GetSymbol().GetGlyphBox();
        // Collapses the box to its left edge, so an empty word marks a place and a height without
        // covering the space.
        box.right = box.left;
        return box;
    }
    // Reads the run of each part without a null test, so parts need a run here.
    Math::Rectangle bounds = parts_.front().GetPhrase()->GetBounds();
    for (const WordPart& part : parts_) {
        const Math::Rectangle box = part.GetPhrase()->GetBounds();
        bounds.left = std::min(bounds.left, box.left);
        bounds.bottom = std::min(bounds.bottom, box.bottom);
        bounds.right = std::max(bounds.right, box.right);
        bounds.top = std::max(bounds.top, box.top);
    }
    return bounds;
}

void Word::SetPosition(const Math::Point& point) {
    float x = point.x;
    for (WordPart& part : parts_) {
        part.SetPosition(Math::Point(x, point.y));
        // Steps by advance, so a part's spacing pushes the next one along, and the space lands
        // after the last part.
        x += part.GetAdvance();
    }
    space_.SetPosition(Math::Point(x, point.y));
}

bool Word::ContainsPhrase(const PageElement* element) const {
    // Without this test null would match a part or space that has no run.
    if (element == nullptr)
        return false;
    for (const WordPart& part : parts_) {
        if (part.GetPhrase() == element)
            return true;
    }
    return space_.GetPhrase() == element;
}

bool Word::IsReadOnly() const {
    // One part in a read-only text object is enough; the space is not asked, and a word without
    // parts gives false.
    return std::any_of(parts_.begin(), parts_.end(), [](const WordPart& part) {
        const CPhrase* run = part.GetPhrase();
        return run != nullptr && run->GetTextObject() != nullptr &&
               run->GetTextObject()->IsReadOnly();
    });
}

WordIterator Word::Begin() const {
    return WordIterator(this, 0);
}

WordIterator Word::End() const {
    // One more than the number of parts: two parts give the range 0 to 3, and a word without parts
    // still has one position.
    return WordIterator(this, static_cast<int32_t>(parts_.size()) + 1);
}

}  // namespace Core
