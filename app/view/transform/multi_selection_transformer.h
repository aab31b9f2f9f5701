#pragma once

#include <cstdint>
#include <vector>

#include "app/view/transform/matrix_transformer.h"
#include "engine/analysis/header_capture/colontitle_capture.h"

namespace Core {
class Document;
class Page;
class PageElement;
class PageRepository;
class TextBlock;
}  // namespace Core

// The frame around several objects of one page selected together: text blocks and images. The
// group is grabbed on a band just outside its frame; the four corners scale it, or turn it from
// their outer zone. During a drag only the frame moves; the release moves, scales or turns every
// item the same way as one undoable edit (a header's or footer's items through the header and
// footer manager), bringing items dropped off the page back to touch it. Each item keeps its own
// selection mark in the page content in step with the group.
class MultiSelectionTransformer : public MatrixTransformer {
public:
    static constexpr int32_t kKind = kMultipleSelection;
    using TextRange = Core::ColontitleCapture::TextRange;

    // The items lie on the page of that index in `pages`; the document applies and records the
    // edits. Both outlive the transformer. The frame starts as the identity, the selection
    // empty.
    MultiSelectionTransformer(Core::Document& document, Core::PageRepository* pages,
                              int32_t pageIndex);
    // Clears every selection mark.
    ~MultiSelectionTransformer() override;

    int32_t GetKind() const override { return kKind; }
    // A corner's code, else 1 on the band of 10 pixels around the frame, else -1 (also inside).
    int32_t HitTest(const Math::Point& point) override;
    void OnMouseDown(const Math::Point& point, bool grabHandle) override;
    void OnMouseMove(const Math::Point& point) override;
    void OnMouseUp(const Math::Point& point, const Math::Rectangle& pageBox) override;
    void Paint(Graphics::Surface& surface) override;
    Math::Point GetCenter() const override;
    // The union of the items' boxes on the page.
    Math::Rectangle GetBoundingRectangle() const override;
    void UpdateAnchors() override;

    // Selects a block that is not selected (marking its characters) and lets go of one that is;
    // then Refresh.
    void ToggleTextBlock(int32_t blockIndex);
    // The same for an image (inline or placed); other kinds are never taken.
    void ToggleElement(Core::PageElement& element);
    // Appends the block without marking it and without Refresh.
    void AddTextBlock(int32_t blockIndex);
    void SelectAllTextBlocks();
    void SetTextBlockMarks(int32_t blockIndex, bool value);
    // Lets go of every item and its marks; the commands that act on the group follow.
    void Clear();

    size_t Count() const noexcept { return elements_.size() + textBlocks_.size(); }
    bool HasNoElements() const noexcept { return elements_.empty(); }
    // Whether the element is selected: an image itself, a text run through its block (the
    // page's blocks are built first, behind a progress window where the GUI runs).
    bool Contains(const Core::PageElement* element);
    // The first image, else the first run of the first block; null when nothing is selected.
    // The group belongs to a header or footer when this item does.
    Core::PageElement* GetFirstElement() const;
    std::vector<Core::PageElement*> GetElements() const { return elements_; }
    const std::vector<int32_t>& GetTextBlocks() const noexcept { return textBlocks_; }
    // One range per block, from its first position to its last, sorted by start.
    std::vector<TextRange> GetSelectedTextRanges(bool descending) const;
    // The box of every selected character, turned by its block, and their union.
    void GetTextQuads(Math::Rectangle& rectangle, std::vector<Math::Tetragon>& quads) const;
    // The frame becomes the items' upright box again.
    void Refresh();
    // Deletes every item as one undoable edit.
    void DeleteSelection();

    const Math::Matrix& GetFrame() const noexcept { return frame_; }
    // The pages the items lie on: the document's, or a header's or footer's own.
    Core::PageRepository* GetPages() const noexcept { return pages_; }

protected:
    // The page that holds the items: page 0 of a header's or footer's own page list.
    int32_t ContentPageIndex() const { return Transformer::GetPageIndex(); }
    Core::Page& ContentPage() const;

private:
    // The frame's unit square grown by `pixels` device pixels on each side, on the page.
    Math::Tetragon GrownFrame(float pixels) const;
    void RefreshCommands();

    Math::Matrix frame_;
    std::vector<int32_t> textBlocks_;
    std::vector<Core::PageElement*> elements_;
    Core::Document* document_;
    Core::PageRepository* pages_;
};

// The group of a header's or footer's items: they lie on the item's own page (index 0 of its
// page list) and show on the document page of the display index.
class ColontitleMultiTransformer final : public MultiSelectionTransformer {
public:
    ColontitleMultiTransformer(Core::Document& document, Core::PageRepository* itemPages,
                               int32_t displayPageIndex)
        : MultiSelectionTransformer(document, itemPages, 0), displayPageIndex_(displayPageIndex) {}

    int32_t GetPageIndex() const override { return displayPageIndex_; }

private:
    int32_t displayPageIndex_;
};
