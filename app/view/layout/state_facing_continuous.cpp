/*
 * Lays out pages in rows of two down one scrolled column and converts between the scroll position
 * and the current page. ComputeExtent measures the rows and sets the content size, then the scroll
 * range of the current row. LayOutFromCurrentPage reads that width and range back, so both must be
 * up to date for the same matrix and current page. The view counts pages from 1, while page
 * indexes and row starts count from 0, hence the + 1 and - 1 at the borders between them. A change
 * of layout adjusts the position here first and then builds the new state from this one.
 */
#include "app/view/layout/state_facing_continuous.h"

#include <algorithm>
#include <cmath>

#include "app/view/document_views/base_document_view.h"
#include "app/view/layout/layout_rounding.h"
#include "app/view/layout/state_continuous.h"
#include "app/view/layout/state_facing.h"
#include "app/view/layout/state_flipper.h"
#include "app/view/layout/state_single.h"
#include "engine/base/geometry/math_helpers.h"

using LayoutRounding::Round;
using LayoutRounding::Truncate;

StateFacingContinuous::StateFacingContinuous(BaseDocumentView& view, PageViewList& pageViews,
                                             PageGeometry& geometry)
    : LayoutState(view, pageViews, geometry) {}

// LayoutState is a virtual base shared by both parents, so this class constructs it itself.
// Nothing but that shared part comes from the other state; the two parents start from their
// defaults.
StateFacingContinuous::StateFacingContinuous(const LayoutState& other) : LayoutState(other) {}

void StateFacingContinuous::ComputeExtent(const Math::Matrix& matrix) {
    const PageGeometry::Measures* m = MeasurePairs(matrix);
    if (m == nullptr || m->sizes.empty()) {
        ClearExtent();
        return;
    }
    const PageGeometry::Measures::PairRows& rows = PairRowsOf(*m);
    // The widest row; a lone first page adds only its height, unless it is all there is.
    float widest =
        std::max(rows.widestPair > 0.0f ? rows.widestPair + kPairGap : 0.0f, rows.widestSingle);
    // Reached when there is neither a pair nor a single row to measure. In other documents a first
    // page wider than the rows below it does not widen the content.
    if (widest == 0.0f) {
        widest = rows.loneWidth;
    }
    contentWidth_ = static_cast<float>(LeftMargin()) + widest + kRowGap;
    Math::Size size;
    contentHeight_ = static_cast<float>(HeightOfPages(0, Pairing().count - 1, matrix, size));
    UpdatePageRange(matrix);
}

// The range belongs to the current row, so it goes stale as soon as the current page moves to
// another row. For the first row the upper edge asks for pages 0 to -1, an empty span.
void StateFacingContinuous::UpdatePageRange(const Math::Matrix& matrix) {
    const int32_t start = CurrentRowStart();
    Math::Size size;
    // From the current row's top edge until its bottom edge (and the bottom margin after the
    // last row) reaches the client's top.
    SetRowRange(Round(HeightOfPages(0, start - 1, matrix, size)),
                Round(HeightOfPages(0, start, matrix, size)) + ClientSize().cy - kRowGap);
}

bool StateFacingContinuous::IsAtLastPage() {
    const PagePairing pairing = Pairing();
    const int32_t current = std::max(view_.GetCurrentPage(), 1);
    // The second test also accepts a view scrolled to the end while an earlier row is current, as
    // can happen when several rows fit in the client.
    return pairing.IsInLastRow(pairing.RowStart(current - 1)) ||
           contentHeight_ - static_cast<float>(ClientSize().cy) - kTopMargin <=
               static_cast<float>(verticalPosition_);
}

int32_t StateFacingContinuous::TargetOfScroll(int32_t, int32_t to, int32_t kind) {
    const PageGeometry::Measures* m = MeasurePairs(PageMatrix());
    if (m == nullptr || m->sizes.empty()) {
        return 1;
    }
    const PagePairing pairing = Pairing();
    const std::vector<double>& sums = PairRowsOf(*m).sums;
    // Going down, a target less than kRowGap short of a row's top already selects that row.
    const double target = to + (IsDownwardKind(kind) ? kRowGap : 0);
    // The rows whose top is at or above the target.
    const auto tops = sums.begin() + pairing.RowCount();
    // The search relies on ascending sums and leaves out the entry after the last top, which is
    // the end of the last row. With tops 0, 500 and 1000 and a target 700 below the margin, two
    // tops are passed, so the second row is chosen. The clamp gives the first row to a target
    // above every top.
    const int32_t above = static_cast<int32_t>(
        std::upper_bound(sums.begin(), tops, target - kTopMargin) - sums.begin());
    return pairing.StartOfRow(std::clamp(above, 1, pairing.RowCount()) - 1) + 1;
}

// A negative result from ScrollToRowPoint leaves the position and the current page as they are.
// Otherwise the current page is taken from the final position, not from the page argument:
// centring a point near a row's top can make the row before it current.
void StateFacingContinuous::ScrollToPagePoint(int32_t page, const Math::Point& point, bool centre) {
    // A second page's point lies after the first page, the pair gap and the frame.
    if (ScrollToRowPoint(page, point, kPairGap + kPageBorder) < 0) {
        return;
    }
    if (centre) {
        const SIZE client = ClientSize();
        verticalPosition_ = std::max(0, verticalPosition_ - client.cy / 2);
        horizontalPosition_ = std::max(0, horizontalPosition_ - client.cx / 2);
    }
    view_.SetCurrentPage(CurrentPageFromPosition(PageMatrix()));
}

int32_t StateFacingContinuous::CurrentPageFromPosition(const Math::Matrix& matrix) {
    const PageGeometry::Measures* m = MeasurePairs(matrix);
    if (m == nullptr || m->sizes.empty()) {
        return 1;
    }
    const PagePairing pairing = Pairing();
    const std::vector<double>& sums = PairRowsOf(*m).sums;
    // The rows added from the top margin until the sum, cut to an integer, passes the position.
    const int32_t position = verticalPosition_;
    // Starts at the second sum, the first row's end, so the count is at least 1 and row - 1 is a
    // valid row. With sums 0, 500 and 1000, the second row becomes current exactly when the
    // position reaches 500 plus the top margin. Past the last sum the count is one too high, which
    // the std::min below takes back.
    const auto passed = std::partition_point(sums.begin() + 1, sums.end(), [position](double sum) {
        return Truncate(kTopMargin + sum) <= position;
    });
    const int32_t row = std::min(static_cast<int32_t>(passed - sums.begin()), pairing.RowCount());
    return std::min(pairing.StartOfRow(row - 1) + 1, pairing.count);
}

void StateFacingContinuous::MeasureForFit(const Math::Matrix& matrix, Core::Document& document,
                                          Math::Size& size, Math::Size& margins) {
    // With one page or none there is no column of rows to fit, so the plain two-page measure is
    // used.
    if (PageCount() <= 1) {
        StateTwoPages::MeasureForFit(matrix, document, size, margins);
        return;
    }
    const PageGeometry::Measures* m = MeasurePairs(matrix);
    if (m == nullptr) {
        size = Math::Size();
    } else {
        // Unlike ComputeExtent, the fit lets a lone first page compete for the widest row, so that
        // page fits too.
        const PageGeometry::Measures::PairRows& rows = PairRowsOf(*m);
        const float widest = std::max({rows.widestPair, rows.widestSingle, rows.loneWidth});
        size = Math::Size(widest + 2.0f, m->tallest);
    }
    // As in the one-page column: the first row sits below the top margin.
    margins.height += static_cast<float>(kRowGap + kTopMargin);
    // Both margins are added to what the caller passed in, even when nothing could be measured and
    // the size is zero.
    margins.width += static_cast<float>(LeftMargin() + kPairGap + kRowGap);
}

bool StateFacingContinuous::GoToPage(int32_t page, bool topVisible) {
    const PagePairing pairing = Pairing();
    const int32_t start = pairing.RowStart(std::clamp(page, 1, std::max(pairing.count, 1)) - 1);
    // Rows are compared, not pages: going from page 3 to page 2 of the same row is no move while
    // the row's top is visible. With the top hidden the result is true, although the current page
    // may stay the same.
    if (start == pairing.RowStart(std::max(view_.GetCurrentPage(), 1) - 1) && topVisible) {
        return false;
    }
    view_.SetCurrentPage(start + 1);
    return true;
}

bool StateFacingContinuous::PreviousPage(bool topVisible) {
    const int32_t start = CurrentRowStart();
    if (start == 0) {
        // Only back to the top of the first row.
        return !topVisible;
    }
    // With the row's top scrolled off, the page stays and the true result stands for a return to
    // the top of this row; the next call, with the top visible, goes to the row before.
    if (topVisible) {
        view_.SetCurrentPage(Pairing().PreviousRowStart(start) + 1);
    }
    return true;
}

std::shared_ptr<LayoutState> StateFacingContinuous::ToSinglePage(int32_t pageIndex, float x,
                                                                 float y) {
    // Must come before make_shared, because the new state is built from this object's position.
    PrepareOneColumn(pageIndex, x, y);
    return std::make_shared<StateSingle>(*this);
}

std::shared_ptr<LayoutState> StateFacingContinuous::ToContinuous(int32_t pageIndex, float x,
                                                                 float y) {
    PrepareOneColumn(pageIndex, x, y);
    return std::make_shared<StateContinuous>(*this);
}

std::shared_ptr<LayoutState> StateFacingContinuous::ToFacing(int32_t pageIndex, float x, float y) {
    const PagePairing pairing = Pairing();
    // An index of -1 means no anchor: position and current page are then handed over unchanged.
    // Only the vertical position is centred; the horizontal one is the point's offset within its
    // row.
    if (pageIndex != -1 && pairing.count > 0) {
        // The anchor point comes to the client's vertical centre.
        const SIZE client = ClientSize();
        verticalPosition_ = Truncate(TopOfPagePair(pageIndex) + y - client.cy / 2);
        horizontalPosition_ = Truncate(x + LeftOfPageInPair(pageIndex));
        view_.SetCurrentPage(pairing.RowStart(std::clamp(pageIndex, 0, pairing.count - 1)) + 1);
    }
    return std::make_shared<StateFacing>(*this);
}

std::shared_ptr<LayoutState> StateFacingContinuous::ToFacingContinuous(int32_t, float, float) {
    // Already in this layout, so the same object is returned with its position untouched. This
    // requires the state to be owned by a shared_ptr.
    return shared_from_this();
}

std::shared_ptr<LayoutState> StateFacingContinuous::ToFlipper(int32_t, float, float) {
    return std::make_shared<StateFlipper>(*this);
}

void StateFacingContinuous::LayOutFromCurrentPage(const Math::Matrix& matrix, bool allPages) {
    const PageGeometry::Measures* m = MeasurePairs(matrix);
    if (m == nullptr || m->sizes.empty()) {
        return;
    }
    const PagePairing pairing = Pairing();
    const SIZE client = ClientSize();
    const float leftMargin = static_cast<float>(LeftMargin());
    const bool narrow = static_cast<float>(client.cx) < contentWidth_;
    // How far the current row's top is scrolled above the client: with a range top of 1000 and a
    // position of 1201 the row is drawn from -200. Laying out all pages starts at the document's
    // top and has no shift.
    const float shiftInRow = !allPages && rangeBottom_ != rangeTop_
                                 ? static_cast<float>(verticalPosition_ - rangeTop_ - 1)
                                 : 0.0f;
    // Where a row of pages this wide starts, centred in the wider of the client and the
    // content.
    auto rowLeft = [&](float across) {
        const float pair = across + kRowGap;
        if (narrow) {
            return leftMargin + (contentWidth_ - pair - leftMargin) / 2.0f -
                   static_cast<float>(horizontalPosition_ - 1);
        }
        // First centres the content in the client, then the row in the content. Without a left
        // margin, a client of 1000, content of 800 and a row of 600 give 100 + 100 = 200.
        return leftMargin + (client.cx - contentWidth_ - leftMargin) / 2.0f +
               static_cast<float>(Round(contentWidth_ - pair - leftMargin)) / 2.0f +
               leftMargin / 2.0f;
    };
    auto add = [&](int32_t index, float left, float top, const Math::Size& size) {
        auto pageView = std::make_shared<PageInfo>(
            index, Math::Rectangle(left, top, left + size.width, top + size.height));
        // A row can be partly visible, so its pages are tested one by one; a full layout keeps
        // those off screen too.
        if (allPages || IsPageViewOnScreen(*pageView)) {
            pageViews_.push_back(std::move(pageView));
        }
    };

    int32_t start = allPages ? 0 : CurrentRowStart();
    float y = 0.0f;
    bool firstOfPass = true;
    // y is the bottom of the last row placed, so the loop ends once the rows reach the client's
    // lower edge.
    while ((static_cast<float>(client.cy) > y || allPages) && start < pairing.count) {
        const Math::Size first = m->sizes[static_cast<size_t>(start)];
        // A document of one page does not come here; it is centred by the general branch below.
        if (pairing.firstAlone && start == 0 && pairing.count > 1) {
            // Alone in the right column, as after a first page of its own width.
            const float left = rowLeft(2 * first.width + kPairGap) + first.width + kPairGap;
            const float top = static_cast<float>(TopMargin()) - (firstOfPass ? shiftInRow : 0.0f);
            add(0, left, top, first);
            y = top + first.height;
            firstOfPass = false;
            start = 1;
            continue;
        }
        const int32_t partner = pairing.PartnerOf(start);
        const Math::Size second =
            partner >= 0 ? m->sizes[static_cast<size_t>(partner)] : Math::Size(0.0f, 0.0f);
        const float rowHeight = std::max(first.height, second.height);
        // The first row placed starts at the scroll shift; later rows follow the bottom of the one
        // before. The top margin belongs to the document's first row alone.
        float top = firstOfPass ? -shiftInRow : y + kRowGap;
        if (start == 0) {
            top += static_cast<float>(TopMargin());
        }
        const float left =
            rowLeft(partner >= 0 ? first.width + kPairGap + second.width : first.width);
        // The shorter page is centred against the taller: beside a height of 800, one of 600
        // starts 100 lower.
        add(start, left, top + (rowHeight - first.height) / 2.0f, first);
        if (partner >= 0) {
            add(partner, left + first.width + kPairGap, top + (rowHeight - second.height) / 2.0f,
                second);
        }
        y = top + rowHeight;
        firstOfPass = false;
        start = partner >= 0 ? partner + 1 : start + 1;
    }
}
