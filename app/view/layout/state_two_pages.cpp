/*
 * Lays pages out in rows of two and converts between scroll positions, rows and current pages. The
 * arithmetic rests on running sums of row heights, measured for a matrix, and on the pairing that
 * maps page indexes to rows. Page indexes count from 0 while the view's current page counts from
 * 1, hence the + 1 and - 1 between them. Zooming, scrolling to a point and the change to one
 * column rewrite the same two scroll positions, so the order of reading and changing them matters.
 */
#include "app/view/layout/state_two_pages.h"

#include <algorithm>
#include <cmath>

#include "app/view/document_views/base_document_view.h"
#include "app/view/layout/layout_rounding.h"
#include "engine/base/geometry/math_helpers.h"

using LayoutRounding::Round;
using LayoutRounding::Truncate;

// The difference of two neighbouring sums is the taller page plus the gap after the row, so the
// gap comes off. `row` must be a valid row, as nothing checks it here.
double StateTwoPages::RowHeight(const PageGeometry::Measures::PairRows& rows, int32_t row) {
    const size_t r = static_cast<size_t>(row);
    return rows.sums[r + 1] - rows.sums[r] - kRowGap;
}

// Changes the view as well as answering: a current page that is second in its row is replaced by
// the row's first page. Without pages it returns 0 and leaves the view alone.
int32_t StateTwoPages::CurrentRowStart() {
    const PagePairing pairing = Pairing();
    if (pairing.count <= 0) {
        return 0;
    }
    const int32_t start =
        pairing.RowStart(std::clamp(view_.GetCurrentPage(), 1, pairing.count) - 1);
    view_.SetCurrentPage(start + 1);
    return start;
}

// An empty range gives 0 and leaves `size` untouched; ChangeZoom counts on this when it asks for
// the pages before the first row with a `last` of -1.
double StateTwoPages::HeightOfPages(int32_t first, int32_t last, const Math::Matrix& matrix,
                                    Math::Size& size) {
    const PageGeometry::Measures* m = MeasurePairs(matrix);
    if (m == nullptr || last < first || m->sizes.empty()) {
        return 0.0;
    }
    const PagePairing pairing = Pairing();
    first = std::max(first, 0);
    last = std::min(last, pairing.count - 1);
    if (last < first) {
        return 0.0;
    }
    const PageGeometry::Measures::PairRows& rows = PairRowsOf(*m);
    const int32_t firstRow = pairing.RowOfPage(first);
    const int32_t lastRow = pairing.RowOfPage(last);
    double height =
        rows.sums[static_cast<size_t>(lastRow) + 1] - rows.sums[static_cast<size_t>(firstRow)];
    // The outer margins count just where the range touches the document's ends, so the heights of
    // neighbouring ranges add up without a margin counted twice.
    if (firstRow == 0) {
        height += TopMargin();
    }
    if (lastRow == pairing.RowCount() - 1) {
        height += kTopMargin;
    }
    const int32_t start = pairing.StartOfRow(lastRow);
    const int32_t partner = pairing.PartnerOf(start);
    size = m->sizes[static_cast<size_t>(partner >= 0 ? partner : start)];
    return height;
}

bool StateTwoPages::LocateVertical(int32_t y, int32_t& offset, int32_t& pageIndex) {
    const PageGeometry::Measures* m = MeasurePairs(PageMatrix());
    if (m == nullptr || m->sizes.empty()) {
        return false;
    }
    const std::vector<double>& sums = PairRowsOf(*m).sums;
    // The first row whose bottom, with its gap, lies below y.
    const auto below =
        std::upper_bound(sums.begin() + 1, sums.end(), static_cast<double>(y) - kTopMargin);
    if (below == sums.end()) {
        return false;
    }
    // The search skips the leading sum, so the index found is one past the row. With sums of 0,
    // 110 and 230, a distance of 110 finds 230 at index 2, hence row 1: a border belongs to the
    // lower row.
    const int32_t row = static_cast<int32_t>(below - sums.begin()) - 1;
    pageIndex = Pairing().StartOfRow(row);
    // The top margin counts into the first row.
    offset = row == 0 ? y : Round(y - (kTopMargin + sums[static_cast<size_t>(row)]));
    return true;
}

int32_t StateTwoPages::ScrollToRowPoint(int32_t page, const Math::Point& point,
                                        int32_t afterFirst) {
    const PagePairing pairing = Pairing();
    const PageGeometry::Measures* m = Measure(PageMatrix());
    if (pairing.count <= 0 || m == nullptr) {
        return -1;
    }
    const int32_t index = std::clamp(page, 1, pairing.count) - 1;
    const int32_t start = pairing.RowStart(index);
    // Has to come first, as the point's y is added to the vertical position this call leaves
    // behind.
    ScrollToPage(start + 1);
    verticalPosition_ += Math::RoundToInt32(point.y);
    if (index == start) {
        horizontalPosition_ = Math::RoundToInt32(point.x);
    } else {
        const float before = m->sizes[static_cast<size_t>(start)].width;
        horizontalPosition_ = Math::RoundToInt32(point.x + before) + afterFirst;
    }
    return start;
}

// Moves the current page and does not scroll by itself. Even when it returns false in the last
// row, CurrentRowStart has already set the current page to the row's start.
bool StateTwoPages::NextPage() {
    const PagePairing pairing = Pairing();
    if (pairing.count <= 0) {
        return false;
    }
    const int32_t start = CurrentRowStart();
    if (pairing.IsInLastRow(start)) {
        return false;
    }
    view_.SetCurrentPage(pairing.StartOfRow(pairing.RowOfPage(start) + 1) + 1);
    return true;
}

// Overwrites `size` but adds to the margins passed in. Pages of 612 x 792 and 595 x 842 give a
// width of 612 + 595 + 2 = 1209 and a height of 842.
void StateTwoPages::MeasureForFit(const Math::Matrix& matrix, Core::Document&, Math::Size& size,
                                  Math::Size& margins) {
    const PageGeometry::Measures* m = MeasurePairs(matrix);
    const PagePairing pairing = Pairing();
    int32_t start = 0;
    if (m == nullptr || m->sizes.empty()) {
        size = Math::Size();
    } else {
        start = pairing.RowStart(std::clamp(view_.GetCurrentPage(), 1, pairing.count) - 1);
        const Math::Size left = m->sizes[static_cast<size_t>(start)];
        const int32_t partner = pairing.PartnerOf(start);
        // A row of one page keeps room for the missing partner.
        const Math::Size right = partner >= 0 ? m->sizes[static_cast<size_t>(partner)] : left;
        size = Math::Size(left.width + right.width + 2.0f, std::max(left.height, right.height));
    }
    margins.height += static_cast<float>(kRowGap);
    if (pairing.RowOfPage(start) == 0) {
        margins.height += static_cast<float>(TopMargin());
    }
    if (pairing.count > 0 && pairing.IsInLastRow(start)) {
        margins.height += static_cast<float>(kTopMargin);
    }
    margins.width += static_cast<float>(kPairGap + kPageBorder + LeftMargin() + kRowGap);
}

int32_t StateTwoPages::ChangeZoom(float newZoom, float oldZoom) {
    if (newZoom == oldZoom) {
        return view_.GetCurrentPage();
    }
    const double ratio = static_cast<double>(newZoom) / oldZoom;
    const Math::Matrix newMatrix = MatrixFor(newZoom, view_.GetRotation());
    const PageGeometry::Measures* m = MeasurePairs(newMatrix);
    if (m == nullptr || m->sizes.empty()) {
        return view_.GetCurrentPage();
    }
    const PagePairing pairing = Pairing();
    const PageGeometry::Measures::PairRows& rows = PairRowsOf(*m);
    const int32_t start =
        pairing.RowStart(std::clamp(view_.GetCurrentPage(), 1, pairing.count) - 1);
    POINT mouse;
    view_.GetCursorClientPoint(mouse);
    int32_t offset = 0;
    const std::shared_ptr<PageView> near = PageViewNear(mouse, offset);
    // The row's first page wider than the position: the position lies on it and scales with
    // it; else it lies on the second page, after a pair gap that keeps its size.
    const bool onFirst = m->sizes[static_cast<size_t>(start)].width > horizontalPosition_ * ratio;
    if (near) {
        // The page point under the mouse stays under it: its page's top at the new zoom, the
        // shorter page of a row centred against the taller, one pixel for the page frame.
        const int32_t index = std::clamp(near->PageIndex(), 0, pairing.count - 1);
        const int32_t row = pairing.RowOfPage(index);
        const double top = kTopMargin + rows.sums[static_cast<size_t>(row)] +
                           (RowHeight(rows, row) - m->sizes[static_cast<size_t>(index)].height) / 2;
        verticalPosition_ = Round(offset * ratio + top + 1 - mouse.y);
        // The mouse's x is added before scaling and taken off after it, so the point under the
        // mouse holds: position 100 and mouse 50 at ratio 2 give 300 - 50 = 250.
        horizontalPosition_ =
            onFirst
                ? Round((horizontalPosition_ + mouse.x) * ratio - mouse.x)
                : Round(((horizontalPosition_ + mouse.x - kPairGap) * ratio + kPairGap) - mouse.x);
    } else {
        // The offset into the current row scales with the zoom.
        Math::Size size;
        const Math::Matrix oldMatrix = MatrixFor(oldZoom, view_.GetRotation());
        // The rows above come off at the old zoom and go back on at the new one, so their fixed
        // margins and gaps do not scale. With heights of 400 before and 800 after, position 501 at
        // ratio 2 becomes 100, then 200, then 1001.
        verticalPosition_ -= Round(HeightOfPages(0, start - 1, oldMatrix, size) + 1);
        verticalPosition_ = Round(verticalPosition_ * ratio);
        verticalPosition_ += Round(HeightOfPages(0, start - 1, newMatrix, size) + 1);
        horizontalPosition_ = onFirst ? Round(horizontalPosition_ * ratio)
                                      : Round((horizontalPosition_ - kPairGap) * ratio) + kPairGap;
    }
    return CurrentPageFromPosition(newMatrix);
}

void StateTwoPages::PrepareOneColumn(int32_t pageIndex, float x, float y) {
    const PageGeometry::Measures* m = Measure(PageMatrix());
    if (m == nullptr || m->sizes.empty()) {
        return;
    }
    const SIZE client = ClientSize();
    if (pageIndex != -1) {
        horizontalPosition_ = Truncate(x - client.cx * 0.5);
        verticalPosition_ = Truncate(y + TopOfPage(pageIndex) - client.cy / 2);
        view_.SetCurrentPage(pageIndex + 1);
        return;
    }
    const PagePairing pairing = Pairing();
    const int32_t start = CurrentRowStart();
    const Math::Size first = m->sizes[static_cast<size_t>(start)];
    const int32_t partner = pairing.PartnerOf(start);
    // Scrolled past the first page's width: the view is on the second page, which the column
    // shows below the first.
    const bool onSecond = partner >= 0 && horizontalPosition_ > first.width;
    if (verticalPosition_ > TopMargin()) {
        // From the rounded tops the layouts place the row and the page at.
        const int32_t intoRow = std::max(0, verticalPosition_ - Round(TopOfPagePair(start)));
        // The distance scrolled into the row carries over to the page: position 620 in a row
        // starting at 500 is 120 in, so a page whose top in the column is 900 gives 1020. A
        // position above the row counts as 0 in.
        verticalPosition_ = intoRow + Round(TopOfPage(onSecond ? partner : start));
    }
    if (onSecond) {
        horizontalPosition_ -= Truncate(kPairGap + first.width);
        view_.SetCurrentPage(partner + 1);
    }
}

// With a client height of 600, a downward step from 1200 gives row 2 + 1 = 3, while a kind that is
// no step, going to 1300, gives row 2. The clamp keeps a step past either end on the first or last
// row.
int32_t StateTwoPages::RowStepPage(int32_t from, int32_t to, int32_t kind) {
    const PagePairing pairing = Pairing();
    if (pairing.count <= 0) {
        return 1;
    }
    const int32_t client = std::max<int32_t>(1, ClientSize().cy);
    const int32_t row =
        IsStepKind(kind) ? from / client + (IsDownwardKind(kind) ? 1 : -1) : to / client;
    return pairing.StartOfRow(std::clamp(row, 0, pairing.RowCount() - 1)) + 1;
}
