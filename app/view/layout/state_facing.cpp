/*
 * Shows a single row of one or two pages while keeping scroll positions in the coordinates of the
 * whole column of rows. ComputeExtent finds the current row's range and empties it when the row
 * fits the client, and BuildPageViews reads an empty range as a row that does not scroll.
 * Navigation stores the first page of a row as the current page, so moving to a row's second page
 * selects the row. PageForPosition maps a bar position back to a row through the running row sums.
 */
#include "app/view/layout/state_facing.h"

#include <algorithm>
#include <cmath>

#include "app/view/document_views/base_document_view.h"
#include "app/view/layout/layout_rounding.h"
#include "app/view/layout/state_continuous.h"
#include "app/view/layout/state_facing_continuous.h"
#include "app/view/layout/state_flipper.h"
#include "app/view/layout/state_single.h"
#include "engine/base/geometry/math_helpers.h"

using LayoutRounding::Round;

StateFacing::StateFacing(BaseDocumentView& view, PageViewList& pageViews, PageGeometry& geometry)
    : LayoutState(view, pageViews, geometry) {}

StateFacing::StateFacing(const LayoutState& other) : LayoutState(other) {}

void StateFacing::ComputeExtent(const Math::Matrix& matrix) {
    const PageGeometry::Measures* m = MeasurePairs(matrix);
    if (m == nullptr || m->sizes.empty()) {
        ClearExtent();
        return;
    }
    const PagePairing pairing = Pairing();
    const int32_t start = CurrentRowStart();
    Math::Size size;
    // The current row's place in the column: its top edge, and its bottom edge with the gap
    // (and the bottom margin after the last row).
    rangeBottom_ = Round(HeightOfPages(0, start, matrix, size));
    rangeTop_ = Round(HeightOfPages(0, start - 1, matrix, size));
    // A row of 264-pixel pages with its gap takes 270 pixels and fits a 600-pixel client, so its
    // range collapses; one of 1056-pixel pages keeps its range and scrolls.
    if (ClientSize().cy >= rangeBottom_ - rangeTop_) {
        rangeBottom_ = rangeTop_;
    }
    const int32_t partner = pairing.PartnerOf(start);
    float width = m->sizes[static_cast<size_t>(start)].width;
    // A negative partner means that the page stands alone in its row.
    if (partner >= 0) {
        width += kPairGap + m->sizes[static_cast<size_t>(partner)].width;
    }
    // The width is that of the current row, so it can change from row to row, while the height
    // below covers the whole column.
    contentWidth_ = static_cast<float>(LeftMargin()) + width + kRowGap;
    contentHeight_ = static_cast<float>(HeightOfPages(0, pairing.count - 1, matrix, size));
}

void StateFacing::BuildPageViews(const Math::Matrix& matrix) {
    const PageGeometry::Measures* m = MeasurePairs(matrix);
    if (m == nullptr || m->sizes.empty()) {
        return;
    }
    const PagePairing pairing = Pairing();
    const SIZE client = ClientSize();
    const int32_t leftMargin = LeftMargin();
    const int32_t content = Round(contentWidth_);
    const int32_t start = CurrentRowStart();
    const int32_t row = pairing.RowOfPage(start);
    const bool lastRow = pairing.IsInLastRow(start);
    const int32_t partner = pairing.PartnerOf(start);
    const Math::Size first = m->sizes[static_cast<size_t>(start)];
    const Math::Size second =
        partner >= 0 ? m->sizes[static_cast<size_t>(partner)] : Math::Size(0.0f, 0.0f);
    const int32_t firstWidth = Round(first.width);
    const int32_t secondWidth = Round(second.width);
    const int32_t rowHeight = Round(std::max(first.height, second.height));

    // The row centred vertically when it leaves room, else below the top margin in the first
    // row; the shorter page centred against the taller.
    const int32_t room =
        rowHeight + kRowGap + (row == 0 ? TopMargin() : 0) + (lastRow ? kTopMargin : 0);
    float top = 0.0f;
    // A middle row 528 pixels high needs 534 of 600 and is centred at (600 - 6 - 528) / 2 = 33. A
    // first row of 581 pixels needs 610 with a 23-pixel top margin and starts at that margin
    // instead.
    if (room < client.cy) {
        top = static_cast<float>((client.cy - kRowGap - rowHeight) / 2);
    } else if (row == 0) {
        top = static_cast<float>(TopMargin());
    }
    // The extra pixel puts a tall middle row's top at 1, not 0, when the position equals the
    // range's start.
    if (rangeBottom_ != rangeTop_) {
        top -= static_cast<float>(verticalPosition_ - rangeTop_ - 1);
    }
    float left = static_cast<float>(leftMargin);
    if (client.cx > content) {
        // Works out as the left margin plus half the spare width: client 800, content 700 and
        // margin 23 give 61.5 + 11.5 = 73. When both widths are equal, the plain left margin
        // stays.
        left = (client.cx + leftMargin - content) * 0.5f + leftMargin * 0.5f;
    } else if (client.cx < content) {
        left -= static_cast<float>(horizontalPosition_ - 1);
    }
    auto place = [&](int32_t index, float x, int32_t width, float height) {
        // An 800-pixel page beside a 1056-pixel one is lowered by 128.
        const float y = top + (rowHeight - height) / 2.0f;
        auto pageView = std::make_shared<PageInfo>(
            index, Math::Rectangle(x, y, x + static_cast<float>(width), y + height));
        // Each page is tested by itself, so a row scrolled sideways may add just one of its two
        // pages.
        if (IsPageViewOnScreen(*pageView)) {
            pageViews_.push_back(std::move(pageView));
        }
    };
    place(start, left, firstWidth, static_cast<float>(Round(first.height)));
    if (partner >= 0) {
        place(partner, left + static_cast<float>(firstWidth + kPairGap), secondWidth,
              static_cast<float>(Round(second.height)));
    }
}

int32_t StateFacing::CurrentStep() {
    // The lower limit covers a current page of 0, which would otherwise give index -1.
    return Pairing().RowOfPage(std::max(view_.GetCurrentPage() - 1, 0));
}

void StateFacing::ScrollToPagePoint(int32_t page, const Math::Point& point, bool centre) {
    // A second page's point lies after the first page and the pair gap.
    const int32_t start = ScrollToRowPoint(page, point, kPairGap);
    // A negative start means that no row was found; the current page is left as it was.
    if (start < 0) {
        return;
    }
    if (centre) {
        // No lower limit: the next layout pass clamps.
        const SIZE client = ClientSize();
        verticalPosition_ -= client.cy / 2;
        horizontalPosition_ -= client.cx / 2;
    }
    view_.SetCurrentPage(start + 1);
}

int32_t StateFacing::CurrentPageFromPosition(const Math::Matrix&) {
    // The position is not consulted: one row is shown at a time, and the current page already
    // names it.
    return view_.GetCurrentPage();
}

bool StateFacing::GoToPage(int32_t page, bool) {
    const PagePairing pairing = Pairing();
    // Page numbers start at 1 and row starts at 0. The inner maximum keeps the clamp's bounds in
    // order for a document without pages.
    const int32_t start = pairing.RowStart(std::clamp(page, 1, std::max(pairing.count, 1)) - 1);
    // If pages 2 and 3 share a row and 2 is current, going to 3 changes nothing and returns false.
    if (start + 1 == view_.GetCurrentPage()) {
        return false;
    }
    view_.SetCurrentPage(start + 1);
    return true;
}

bool StateFacing::PreviousPage(bool) {
    const int32_t start = CurrentRowStart();
    if (start == 0) {
        return false;
    }
    view_.SetCurrentPage(Pairing().PreviousRowStart(start) + 1);
    return true;
}

std::shared_ptr<LayoutState> StateFacing::ToSinglePage(int32_t pageIndex, float x, float y) {
    // Has to run before the new state is constructed, which takes its values from this one.
    PrepareOneColumn(pageIndex, x, y);
    return std::make_shared<StateSingle>(*this);
}

std::shared_ptr<LayoutState> StateFacing::ToContinuous(int32_t pageIndex, float x, float y) {
    PrepareOneColumn(pageIndex, x, y);
    return std::make_shared<StateContinuous>(*this);
}

std::shared_ptr<LayoutState> StateFacing::ToFacing(int32_t, float, float) {
    return shared_from_this();
}

std::shared_ptr<LayoutState> StateFacing::ToFacingContinuous(int32_t, float, float) {
    // The anchor is ignored, and the new state starts from the current position and page.
    return std::make_shared<StateFacingContinuous>(*this);
}

std::shared_ptr<LayoutState> StateFacing::ToFlipper(int32_t, float, float) {
    return std::make_shared<StateFlipper>(*this);
}

int32_t StateFacing::PageForPosition(int32_t position, int32_t kind) {
    const PageGeometry::Measures* m = MeasurePairs(PageMatrix());
    if (m == nullptr || m->sizes.empty()) {
        return 1;
    }
    const PagePairing pairing = Pairing();
    const std::vector<double>& sums = PairRowsOf(*m).sums;
    const int32_t rows = pairing.RowCount();
    // The first row whose bottom, with its gap, reaches the position (the last one at most).
    const auto found =
        std::lower_bound(sums.begin() + 1, sums.end(), static_cast<double>(position) - TopMargin());
    // The search starts at the second sum, which ends row 0, hence the subtraction. With
    // 1056-pixel rows, 6-pixel gaps and a top margin of 23, position 1085 still belongs to row 0
    // and 1086 to row 1; a position past the end gives the last row.
    int32_t row = std::min(static_cast<int32_t>(found - sums.begin()) - 1, rows - 1);
    const double sum = TopMargin() + sums[static_cast<size_t>(row) + 1];
    // Going down, a client whose lower edge would pass the row's bottom shows the next row.
    if (IsDownwardKind(kind) && position > Round(sum) - kRowGap - ClientSize().cy) {
        // In a 600-pixel client row 0 of that example is left at 1085 - 6 - 600 = 479: position
        // 479 keeps it, 480 shows row 1. The limit holds the last row in place.
        row = std::min(row + 1, rows - 1);
    }
    return pairing.StartOfRow(row) + 1;
}

int32_t StateFacing::PageForStep(int32_t from, int32_t to, int32_t kind) {
    // Unlike PageForPosition, this passes on the starting position too, so the result can depend
    // on the movement and not just on where it ends.
    return RowStepPage(from, to, kind);
}
