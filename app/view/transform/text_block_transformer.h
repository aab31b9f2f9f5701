#pragma once

#include <cstdint>

#include "app/view/transform/transformer.h"

namespace Core {
class Document;
class MultipleAction;
class PageRepository;
class TextBlock;
class TextLocation;
}  // namespace Core

class TextBlockAnchor;

// Appends the scale of the whole block by the factor to the edit, unapplied: the block, each
// paragraph, every part of every word and the word's closing part, then the block's relayout.
void AppendTextBlockScale(Core::MultipleAction& edit, Core::PageRepository* pages,
                          int32_t pageIndex, int32_t blockIndex, const Core::TextBlock& block,
                          float factor);

// The frame of a text block chosen for layout editing: a rounded outline with handles on its
// edges (the top and bottom ones move the block, the side ones change its width) and corners
// (scale, or turn from their outer third). The block is grabbed by its outline only. During a
// drag the frame shows the result; the release makes it one compound edit of the document,
// after bringing a block dropped off the page back to touch it.
class TextBlockTransformer : public Transformer {
public:
    static constexpr int32_t kKind = kTextBlock;

    // The block is the page's block of that index in `pages` (the document's page list, or a
    // header or footer item's); the document applies and records the edits. Both outlive the
    // transformer.
    TextBlockTransformer(Core::Document& document, Core::PageRepository* pages, int32_t pageIndex,
                         int32_t blockIndex);

    int32_t GetKind() const override { return kKind; }
    int32_t HitTest(const Math::Point& point) override;
    void OnMouseDown(const Math::Point& point, bool grabHandle) override;
    void OnMouseMove(const Math::Point& point) override;
    void OnMouseUp(const Math::Point& point, const Math::Rectangle& pageBox) override;
    // Text blocks are not nudged by the arrow keys.
    void NudgeByKey(int32_t, const Math::Rectangle&) override {}
    void Paint(Graphics::Surface& surface) override;
    Math::Point GetCenter() const override;
    Math::Rectangle GetBoundingRectangle() const override;
    void UpdateAnchors() override;

    int32_t GetBlockIndex() const noexcept { return blockIndex_; }
    // The block's turn in degrees; 0 when the block is gone.
    float GetBlockRotation() const;
    // The middle of the side that the width handle of the cursor stands on (12 the right
    // side, 13 the left one), in page space.
    Math::Point GetSideMiddle(int32_t cursor) const;
    // The page-space result of the running handle drag.
    const Math::Point& GetDragTarget() const noexcept { return dragTarget_; }

private:
    // The page the edits address: the item's own page for a header or footer text.
    int32_t EditPageIndex() const { return Transformer::GetPageIndex(); }
    // The block, looked up afresh; null when the page or the block is gone.
    Core::TextBlock* Block() const;
    Core::TextLocation Location(int32_t paragraph, int32_t word, int32_t part) const;
    TextBlockAnchor* ActiveTextAnchor() const;
    void Move(const Math::Point& topLeft);
    void Rotate(float angle);
    void Stretch(const TextBlockAnchor& anchor, float percent);
    void Scale(const TextBlockAnchor& anchor, float percent);

    Core::PageRepository* pages_;
    int32_t blockIndex_;
    Core::Document* document_;
    Math::Point dragTarget_;
};

// The frame of a header's or footer's text: the item's block on its own page (index 0 of the
// item's page list), shown over the document page where the item appears.
class ColontitleTextTransformer final : public TextBlockTransformer {
public:
    ColontitleTextTransformer(Core::Document& document, Core::PageRepository* itemPages,
                              int32_t blockIndex, int32_t displayPageIndex)
        : TextBlockTransformer(document, itemPages, 0, blockIndex),
          displayPageIndex_(displayPageIndex) {}

    int32_t GetPageIndex() const override { return displayPageIndex_; }

private:
    int32_t displayPageIndex_;
};
