#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/geometry/point.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/base/geometry/tetragon.h"

namespace Core {
class Document;
class MultipleAction;
class Page;
}  // namespace Core

// The four page margins, in page units.
struct PageMargins {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// One item of a page: a text block, a placed object (an image or a form) or a painted path.
struct PageItemRef {
    enum Kind : int32_t { kTextBlock = 0, kImage = 1, kPath = 2 };

    Kind kind = kTextBlock;
    // The block's index, or the object's place among the page's placed objects or paths.
    int32_t index = 0;
};

// One item moved back inside the margins.
struct MovedPageItem {
    using Kind = PageItemRef::Kind;
    static constexpr Kind kTextBlock = PageItemRef::kTextBlock;
    static constexpr Kind kImage = PageItemRef::kImage;
    static constexpr Kind kPath = PageItemRef::kPath;

    int32_t pageIndex = 0;
    Kind kind = kTextBlock;
    int32_t index = 0;
    // The item's axis-aligned page box before and after.
    Math::Rectangle before;
    Math::Rectangle after;
};

// What a run left outside the margins: one block of a page (an item, or a ruled table with the
// text and pictures inside its rules) and why it could not be brought inside, in each direction
// in which it sticks out. A block may have moved in the other direction.
struct UnfittedPageBlock {
    enum Reason : int32_t {
        // It lies inside the area in that direction: nothing to name.
        kInside = -1,
        // Wider or higher than the area inside the margins.
        kTooLarge = 0,
        // The page's contents together are wider or higher than the area: moved as one they
        // cannot all come inside, and moved apart they would lose their order and distance.
        kContentsTooLarge = 1,
        // Brought inside, it would lie over another block that stays.
        kWouldCover = 2,
        // It could come inside, but another block of its page would then lie over one it did
        // not lie over before, so nothing of the page moves.
        kPageStays = 3,
    };

    int32_t pageIndex = 0;
    // Why it stays outside across (left and right) and up and down.
    Reason across = kInside;
    Reason upAndDown = kInside;
    std::vector<PageItemRef> items;
    // The block's box where it was left, and the area inside the margins.
    Math::Rectangle box;
    Math::Rectangle area;
};

// Moves what sticks out of the area inside the margins of chosen pages back inside; nothing is
// scaled or cut. A page's contents keep their order and their distances: every block that fits
// moves by the same shift, a ruled table moves as one with its text and pictures, and the lines
// of a paragraph, text blocks of their own, move or stay together. A block
// that cannot come inside, in a direction, stays where it is in that direction and is reported.
// One run is one entry of the document's undo history, and a run that moves nothing records
// nothing.
class PageMarginFit {
public:
    PageMarginFit(Core::Document& document, const PageMargins& margins);

    // The shift that brings the quadrilateral into the area (y up); (0, 0) when it lies inside.
    // An item wider or taller than the area gets its left or its top edge onto the area's.
    static Math::Point Shift(const Math::Tetragon& quad, const Math::Rectangle& area);
    // The area inside the margins of a page with that crop box.
    Math::Rectangle ContentArea(const Math::Rectangle& cropBox) const;

    // Fits the pages at the indexes (from 0) in order, skipping those beyond the page count.
    // A page the run had to load and left untouched is unloaded again.
    std::vector<MovedPageItem> Run(const std::vector<int32_t>& pageIndexes);
    // The blocks the last run left outside the margins, page by page.
    const std::vector<UnfittedPageBlock>& GetUnfitted() const noexcept { return unfitted_; }

private:
    void FitPage(Core::Page& page, int32_t pageIndex, Core::MultipleAction& run,
                 std::vector<MovedPageItem>& moved);

    Core::Document& document_;
    PageMargins margins_;
    std::vector<UnfittedPageBlock> unfitted_;
};
