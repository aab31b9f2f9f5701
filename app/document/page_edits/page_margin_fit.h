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

// One item moved back inside the margins.
struct MovedPageItem {
    enum Kind : int32_t { kTextBlock = 0, kImage = 1 };

    int32_t pageIndex = 0;
    Kind kind = kTextBlock;
    // The block's index, or the placed object's place among the page's placed objects.
    int32_t index = 0;
    // The item's axis-aligned page box before and after.
    Math::Rectangle before;
    Math::Rectangle after;
};

// Moves every text block and placed object of chosen pages that sticks out of the area inside
// the margins back inside; nothing is scaled or cut. One run is one entry of the document's undo
// history, and a run that moves nothing records nothing.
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

private:
    void FitPage(Core::Page& page, int32_t pageIndex, Core::MultipleAction& run,
                 std::vector<MovedPageItem>& moved);
    void FitTextBlocks(Core::Page& page, int32_t pageIndex, const Math::Rectangle& area,
                       Core::MultipleAction& run, std::vector<MovedPageItem>& moved);
    void FitImages(Core::Page& page, int32_t pageIndex, const Math::Rectangle& area,
                   Core::MultipleAction& run, std::vector<MovedPageItem>& moved);

    Core::Document& document_;
    PageMargins margins_;
};
