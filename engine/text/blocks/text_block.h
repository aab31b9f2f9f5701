#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "engine/base/geometry/point.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/base/geometry/size.h"
#include "engine/base/geometry/tetragon.h"
#include "engine/text/blocks/paragraph.h"
#include "engine/text/blocks/text_block_iterators.h"

namespace Core {

class CPhrase;
class PageElement;

// A piece of running text on a page: paragraphs of words over the runs of the page content,
// which stay in their text objects; the block refers to them, measures them and moves them.
//
// The block has its own space: page space turned by minus the block's angle about the page
// origin and, for a mirrored block, mirrored vertically (y negated) as well. A block point
// maps to the page by the mirror, then the turn; y grows upwards, so the block extends
// downwards from its origin, its top-left corner. The block's runs carry its angle, and their
// measures are taken in this space.
class TextBlock {
public:
    // Height 0, no paragraphs.
    TextBlock(const Math::Point& origin, float width, float angle, bool mirrored);

    const Math::Point& GetOrigin() const noexcept { return origin_; }
    // Moves nothing else: the runs follow at the next layout.
    void SetOrigin(const Math::Point& origin) noexcept { origin_ = origin; }
    Math::Size GetSize() const noexcept { return Math::Size(width_, height_); }
    void SetWidth(float width) noexcept { width_ = width; }
    void SetHeight(float height) noexcept { height_ = height; }
    float GetAngle() const noexcept { return angle_; }
    bool IsMirrored() const noexcept { return mirrored_; }

    // Left x, bottom y - height, right x + width, top y, in block space.
    Math::Rectangle GetBounds() const;
    // The block-space rectangle's corners (left-bottom, left-top, right-top, right-bottom) on
    // the page.
    Math::Tetragon GetCorners(const Math::Rectangle& rectangle) const;
    // The page's axis-aligned box around the corners of the bounds: a turned block whole.
    Math::Rectangle GetBoundingBox() const;
    Math::Point TransformPoint(const Math::Point& point) const;
    // The exact inverse of TransformPoint: the turn back, then the mirror.
    Math::Point InverseTransformPoint(const Math::Point& point) const;

    size_t GetParagraphCount() const noexcept { return paragraphs_.size(); }
    // std::out_of_range outside the paragraphs (for insertion: beyond the count).
    Paragraph& GetParagraph(size_t index);
    const Paragraph& GetParagraph(size_t index) const;
    const std::vector<Paragraph>& GetParagraphs() const noexcept { return paragraphs_; }
    // A copy before the index; the height stays.
    void InsertParagraph(size_t index, const Paragraph& paragraph);
    // A copy at the end; the height grows by the paragraph's.
    void AppendParagraph(Paragraph paragraph);
    Paragraph RemoveParagraph(size_t index);

    // Turns every run of the block, owned space runs included, about the page origin, then
    // keeps the angle.
    void SetAngle(float angle);
    // Keeps the angle, then turns the runs of GetPhrases only.
    void SetAngleOnPageRuns(float angle);

    // The words' texts; each paragraph ends with CR LF, which takes the place of its last
    // word's space.
    std::u16string GetText() const;
    // The runs the block shows in the page content, in reading order: each word's parts, then
    // its space unless the model owns the space's run.
    std::vector<CPhrase*> GetPhrases() const;
    std::deque<Word> GetWords() const;
    // One quad on the page per symbol of every part and per space, in reading order.
    std::vector<Math::Tetragon> GetSymbolQuads() const;
    bool ContainsPhrase(const PageElement* element) const;
    // A block that holds text read from a form: it is read, searched and copied, not edited.
    bool IsReadOnly() const;
    std::vector<float> GetRightIndents() const;
    // As many as both the list and the block have, from the first paragraph.
    void SetRightIndents(const std::vector<float>& rightIndents);

    // Layout (text_block_layout.cpp). Widens the block to its widest word with its indents,
    // lays the paragraphs out from the origin down and sets the height.
    void Layout();
    // Widens the block so that every single word fits with its space and its paragraph's
    // indents (the first word with a positive first-line indent too); never narrows it.
    void UpdateWidth();
    // One right indent per paragraph that makes its present lines fit the new width.
    std::vector<float> GetRightIndentsForWidth(float width) const;

    // The first run of the first paragraph with a word; std::out_of_range without one.
    TextBlockIterator Begin() const;
    TextBlockIterator End() const;

private:
    Math::Point origin_;
    float width_ = 0.0f;
    float height_ = 0.0f;
    float angle_ = 0.0f;
    bool mirrored_ = false;
    std::vector<Paragraph> paragraphs_;
};

}  // namespace Core
