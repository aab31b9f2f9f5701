/*
 * Arranges pages as a grid of thumbnails in square cells whose size follows the zoom. GridFor is
 * the one source of columns, rows and content size; the extent, the page placement and the zoom
 * change all derive from it, so they agree for the same zoom, client width and page count.
 * ChangeZoom moves the scroll position from the old grid to the new, and BuildPageViews then
 * places the pages of the rows in view.
 */
#include "app/view/layout/state_multiply.h"

#include <algorithm>
#include <cmath>

#include "app/view/document_views/base_document_view.h"
#include "app/view/layout/layout_rounding.h"
#include "engine/base/geometry/math_helpers.h"

using LayoutRounding::Round;

MultiplyState::Grid MultiplyState::GridFor(float zoom, int32_t clientWidth, int32_t pageCount) {
    Grid grid;
    // The cell is cut to whole pixels: zoom 50 gives 80. It may become 0 at a tiny zoom; only the
    // divisor below is raised to 1, so callers that divide by grid.cell check it themselves.
    grid.cell = static_cast<int32_t>(zoom * 160.0f / 100.0f);
    const int32_t cell = std::max(grid.cell, 1);
    // At least one column, and no more than there are pages. With a cell of 80, a client width of
    // 500 and 20 pages, 490 / 80 gives 6 columns, and 20 / 6 gives 3 full rows plus one for the
    // remaining 2 pages.
    grid.columns = std::clamp((clientWidth - 10) / cell, 1, std::max(pageCount, 1));
    grid.rows = pageCount / grid.columns + (pageCount % grid.columns != 0 ? 1 : 0);
    grid.contentWidth = grid.cell * grid.columns + 10;
    grid.contentHeight = grid.cell * grid.rows + 6;
    return grid;
}

MultiplyState::MultiplyState(BaseDocumentView& view, PageViewList& pageViews,
                             PageGeometry& geometry)
    : LayoutState(view, pageViews, geometry) {}

MultiplyState::Grid MultiplyState::CurrentGrid(float zoom) const {
    return GridFor(zoom, ClientSize().cx, PageCount());
}

void MultiplyState::ComputeExtent(const Math::Matrix&) {
    const Grid grid = CurrentGrid(view_.GetZoom());
    contentWidth_ = static_cast<float>(grid.contentWidth);
    contentHeight_ = static_cast<float>(grid.contentHeight);
    rangeTop_ = 0;
    // The range covers the whole grid, not one row or page.
    rangeBottom_ = Round(contentHeight_);
}

void MultiplyState::UpdateScrollBars() {
    ClampScroll();
    const SIZE sizes{std::max(0, Round(contentWidth_)), std::max(0, Round(contentHeight_))};
    // A grid shorter than the client is held at the top. This has to precede the calls below,
    // which pass the position on to the view; there 1 is the vertical bar and 0 the horizontal.
    if (static_cast<float>(ClientSize().cy) > contentHeight_) {
        verticalPosition_ = 0;
    }
    view_.UpdateScrollRanges(sizes);
    view_.SetScrollPosition(1, verticalPosition_);
    view_.SetScrollPosition(0, horizontalPosition_);
    view_.SetScrollSizes(sizes);
}

void MultiplyState::BuildPageViews(const Math::Matrix& matrix) {
    const PageGeometry::Measures* m = Measure(matrix);
    if (m == nullptr || m->sizes.empty()) {
        return;
    }
    const int32_t count = static_cast<int32_t>(m->sizes.size());
    const Grid grid = CurrentGrid(view_.GetZoom());
    if (grid.cell <= 0) {
        return;
    }
    const SIZE client = ClientSize();
    const int32_t firstRow = std::max(0, (verticalPosition_ - kTopRoom) / grid.cell);
    // Exclusive end: with a cell of 80, a position of 100 and a client height of 200, 300 / 80 + 1
    // = 4, so row 3, which covers 240 to 320, is still included.
    int32_t endRow = (verticalPosition_ + client.cy) / grid.cell + 1;
    if (client.cy > grid.contentHeight) {
        endRow = grid.rows;
    }
    endRow = std::min(endRow, grid.rows);
    const auto cell = static_cast<float>(grid.cell);
    for (int32_t row = firstRow; row < endRow; ++row) {
        for (int32_t column = 0; column < grid.columns; ++column) {
            const int32_t index = row * grid.columns + column;
            // The last row may be incomplete.
            if (index >= count) {
                break;
            }
            const float left =
                static_cast<float>(kLeftRoom - horizontalPosition_ + column * grid.cell);
            const float top = static_cast<float>(row * grid.cell - verticalPosition_ + kTopRoom);
            // The page area: the cell less the insets and the label band, a square.
            const float areaLeft = left + kSideInset;
            const float areaTop = top + kTopInset;
            const float areaWidth = cell - 2 * kSideInset;
            const float areaHeight = cell - kTopInset - kLabelBand;
            // The measured size supplies only the proportions; the cell decides how large the page
            // appears.
            const Math::Size size = m->sizes[static_cast<size_t>(index)];
            const float width = std::fabs(size.width);
            const float height = std::fabs(size.height);
            Math::Rectangle page;
            // A page without a usable size fills the area, which also avoids a division by zero
            // below.
            if (width <= 0.0f || height <= 0.0f) {
                page =
                    Math::Rectangle(areaLeft, areaTop, areaLeft + areaWidth, areaTop + areaHeight);
            } else if (height > width) {
                // A tall page takes the full height: in an area 100 high, a page of 300 x 600 is
                // shown 50 wide and centred across.
                const float shown = areaHeight * width / height;
                const float x = areaLeft + (areaWidth - shown) / 2.0f;
                page = Math::Rectangle(x, areaTop, x + shown, areaTop + areaHeight);
            } else {
                // A wide or square page takes the full width and is centred vertically instead.
                const float shown = areaWidth * height / width;
                const float y = areaTop + (areaHeight - shown) / 2.0f;
                page = Math::Rectangle(areaLeft, y, areaLeft + areaWidth, y + shown);
            }
            pageViews_.push_back(std::make_shared<PageInfo>(index, page));
        }
    }
}

int32_t MultiplyState::ChangeZoom(float newZoom, float oldZoom) {
    if (newZoom == oldZoom) {
        return 1;
    }
    const double ratio = static_cast<double>(newZoom) / oldZoom;
    const Grid before = CurrentGrid(oldZoom);
    const Grid after = CurrentGrid(newZoom);
    // The old cell is the divisor in the split below.
    if (before.cell <= 0) {
        return 1;
    }
    // The rows above the top stay above it, and the part of the first visible row that is
    // scrolled off scales with the cell.
    const int32_t above = verticalPosition_ / before.cell;
    const int32_t into = verticalPosition_ % before.cell;
    // Going from zoom 50 to 100 the cell grows from 80 to 160. A position of 200 is 2 rows and 40
    // pixels, and becomes 80 + 2 * 160 = 400.
    verticalPosition_ = Round(into * ratio) + above * after.cell;
    horizontalPosition_ = Round(horizontalPosition_ * ratio);
    const int32_t clientHeight = ClientSize().cy;
    // Keeps the view from ending below the grid, with the same 6 pixels that GridFor adds to the
    // content height. A grid shorter than the client makes the position negative here;
    // UpdateScrollBars sets it to 0 once the extent is computed.
    if (after.cell * after.rows + 6 < verticalPosition_ + clientHeight) {
        verticalPosition_ = after.cell * after.rows - clientHeight + 6;
    }
    return 1;
}

// The grid does not turn into another layout: this and the conversions below ignore the anchor and
// return the same object.
std::shared_ptr<LayoutState> MultiplyState::ToSinglePage(int32_t, float, float) {
    return shared_from_this();
}

std::shared_ptr<LayoutState> MultiplyState::ToContinuous(int32_t, float, float) {
    return shared_from_this();
}

std::shared_ptr<LayoutState> MultiplyState::ToFacing(int32_t, float, float) {
    return shared_from_this();
}

std::shared_ptr<LayoutState> MultiplyState::ToFacingContinuous(int32_t, float, float) {
    return shared_from_this();
}

std::shared_ptr<LayoutState> MultiplyState::ToFlipper(int32_t, float, float) {
    return shared_from_this();
}
