/*
 * Turns the measured page heights into one scrolled column. ComputeExtent brings the current page
 * into range and derives the content size and that page's range. TargetOfScroll and
 * CurrentPageFromPosition search the running row sums for the page at a position, and
 * LayOutFromCurrentPage places rectangles in client coordinates from the current page down.
 * Position, current page and range are shared state that must agree before a layout pass. The
 * conversions to other layouts adjust that state first, because the new state is constructed from
 * this one.
 */
#include "app/view/layout/state_continuous.h"

#include <algorithm>
#include <cmath>

#include "app/view/document_views/base_document_view.h"
#include "app/view/layout/layout_rounding.h"
#include "app/view/layout/state_facing.h"
#include "app/view/layout/state_facing_continuous.h"
#include "app/view/layout/state_flipper.h"
#include "app/view/layout/state_single.h"
#include "engine/base/geometry/math_helpers.h"

using LayoutRounding::Round;
using LayoutRounding::Truncate;

StateContinuous::StateContinuous(BaseDocumentView& view, PageViewList& pageViews,
                                 PageGeometry& geometry)
    : LayoutState(view, pageViews, geometry) {}

StateContinuous::StateContinuous(const LayoutState& other) : LayoutState(other) {}

void StateContinuous::ComputeExtent(const Math::Matrix& matrix) {
    const PageGeometry::Measures* m = Measure(matrix);
    if (m == nullptr) {
        ClearExtent();
        return;
    }
    const int32_t count = static_cast<int32_t>(m->sizes.size());
    // A page count that shrank under the view leaves the last page current.
    if (count > 0) {
        // Has to precede UpdatePageRange, which reads the current page.
        view_.SetCurrentPage(std::clamp(view_.GetCurrentPage(), 1, count));
    }
    contentWidth_ = static_cast<float>(LeftMargin()) + m->widest + kRowGap;
    // Three pages of 1056 pixels with 6-pixel gaps and 23-pixel margins give 23 + 3 * 1062 + 23 =
    // 3232.
    contentHeight_ = static_cast<float>(kTopMargin + m->rowSums.back() + kTopMargin);
    UpdatePageRange(matrix);
}

void StateContinuous::UpdatePageRange(const Math::Matrix& matrix) {
    const int32_t current = view_.GetCurrentPage();
    Math::Size size;
    SetRowRange(Round(HeightOfPages(0, current - 2, matrix, size)),
                Round(HeightOfPages(0, current - 1, matrix, size)) + ClientSize().cy - kRowGap);
}

bool StateContinuous::IsAtLastPage() {
    // Short pages at the end may never become current by scrolling, so the position counts too.
    // Three 264-pixel pages make 856 pixels; a 600-pixel client stops at 256, above page 3's top
    // at 563, but 856 - 600 - 23 = 233 is already passed.
    return contentHeight_ - static_cast<float>(ClientSize().cy) - kTopMargin <=
               static_cast<float>(verticalPosition_) ||
           view_.GetCurrentPage() == PageCount();
}

int32_t StateContinuous::TargetOfScroll(int32_t, int32_t to, int32_t kind) {
    const PageGeometry::Measures* m = Measure(PageMatrix());
    if (m == nullptr || m->sizes.empty()) {
        return 1;
    }
    // Going down, reaching the gap above a page is enough to choose it: with page 2's top at 1085,
    // position 1079 gives page 2, while an upward scroll to 1079 gives page 1.
    const double target = to + (IsDownwardKind(kind) ? kRowGap : 0);
    // The rows whose top is at or above the target.
    const auto sums = m->rowSums.begin();
    // Leaves out the final sum, which is the end of the last page and not the top of another.
    const auto rows = sums + static_cast<std::ptrdiff_t>(m->sizes.size());
    const int32_t above =
        static_cast<int32_t>(std::upper_bound(sums, rows, target - kTopMargin) - sums);
    return std::clamp(above, 1, static_cast<int32_t>(m->sizes.size()));
}

void StateContinuous::ScrollToPagePoint(int32_t page, const Math::Point& point, bool centre) {
    ScrollToPage(page);
    verticalPosition_ += Math::RoundToInt32(point.y);
    horizontalPosition_ = Math::RoundToInt32(point.x);
    if (centre) {
        const SIZE client = ClientSize();
        verticalPosition_ = std::max(0, verticalPosition_ - client.cy / 2);
        horizontalPosition_ = std::max(0, horizontalPosition_ - client.cx / 2);
    }
    // The page is worked out again because centring can move the position into an earlier one: 100
    // pixels into page 2 is 1185, less half of a 600-pixel client 885, which is still page 1.
    view_.SetCurrentPage(CurrentPageFromPosition(PageMatrix()));
}

int32_t StateContinuous::CurrentPageFromPosition(const Math::Matrix& matrix) {
    const PageGeometry::Measures* m = Measure(matrix);
    if (m == nullptr || m->sizes.empty()) {
        return 1;
    }
    // The pages added from the top margin until the sum, cut to an integer, passes the position.
    const int32_t position = verticalPosition_;
    const auto passed = std::partition_point(
        m->rowSums.begin() + 1, m->rowSums.end(),
        [position](double sum) { return Truncate(kTopMargin + sum) <= position; });
    const int32_t count = static_cast<int32_t>(m->sizes.size());
    // Past the last page's end all sums have passed, which would give one page too many.
    return std::min(static_cast<int32_t>(passed - m->rowSums.begin()), count);
}

void StateContinuous::MeasureForFit(const Math::Matrix& matrix, Core::Document&, Math::Size& size,
                                    Math::Size& margins) {
    const PageGeometry::Measures* m = Measure(matrix);
    // The widest and the tallest page may be different ones; using both keeps the fitted zoom
    // independent of the current page.
    size = m == nullptr ? Math::Size() : Math::Size(m->widest + 1.0f, m->tallest);
    margins.width += static_cast<float>(kRowGap + LeftMargin() + kPageBorder);
    // The top margin too: the first page, shown from the content's top, sits below it, and a
    // fitted page that left it out would lose its bottom edge under the client's.
    margins.height += static_cast<float>(kRowGap + kTopMargin);
}

bool StateContinuous::GoToPage(int32_t page, bool topVisible) {
    // With the page's top out of view, even the current page counts as a move, so the result is
    // true although the page number stays the same.
    if (page == view_.GetCurrentPage() && topVisible) {
        return false;
    }
    view_.SetCurrentPage(page);
    return true;
}

bool StateContinuous::PreviousPage(bool topVisible) {
    const int32_t current = view_.GetCurrentPage();
    if (current <= 1) {
        // Only back to the top of the first page.
        return !topVisible;
    }
    // With the top out of view the current page stays, and going back means returning to its own
    // top first.
    if (topVisible) {
        view_.SetCurrentPage(current - 1);
    }
    return true;
}

std::shared_ptr<LayoutState> StateContinuous::ToSinglePage(int32_t pageIndex, float, float y) {
    // An anchor point comes to the client's vertical centre on its page.
    if (pageIndex != -1) {
        // With page 2's top at 1085, a point 700 pixels into it and a 600-pixel client give 1485.
        // A point near the top of page 1 gives a negative position, which is not clamped here.
        verticalPosition_ = Truncate(TopOfPage(pageIndex) + y - ClientSize().cy / 2);
        view_.SetCurrentPage(pageIndex + 1);
    }
    return std::make_shared<StateSingle>(*this);
}

std::shared_ptr<LayoutState> StateContinuous::ToContinuous(int32_t, float, float) {
    // The state must already be owned by a shared_ptr for this call to work.
    return shared_from_this();
}

std::shared_ptr<LayoutState> StateContinuous::ToFacing(int32_t pageIndex, float x, float y) {
    PrepareTwoColumns(pageIndex, x, y);
    return std::make_shared<StateFacing>(*this);
}

std::shared_ptr<LayoutState> StateContinuous::ToFacingContinuous(int32_t pageIndex, float x,
                                                                 float y) {
    PrepareTwoColumns(pageIndex, x, y);
    return std::make_shared<StateFacingContinuous>(*this);
}

std::shared_ptr<LayoutState> StateContinuous::ToFlipper(int32_t, float, float) {
    return std::make_shared<StateFlipper>(*this);
}

void StateContinuous::LayOutFromCurrentPage(const Math::Matrix& matrix, bool allPages) {
    const PageGeometry::Measures* m = Measure(matrix);
    if (m == nullptr) {
        return;
    }
    const int32_t count = static_cast<int32_t>(m->sizes.size());
    int32_t index = allPages ? 0 : view_.GetCurrentPage() - 1;
    const SIZE client = ClientSize();
    const float halfLeftMargin = static_cast<float>(LeftMargin() / 2);
    const float across = std::max(static_cast<float>(client.cx), contentWidth_);
    const bool narrow = static_cast<float>(client.cx) < contentWidth_;
    float y = 0.0f;
    bool first = true;
    while ((static_cast<float>(client.cy) > y || allPages) && index < count) {
        const Math::Size size = m->sizes[static_cast<size_t>(std::max(index, 0))];
        float top = first ? 0.0f : y + kRowGap;
        float bottom = top + size.height;
        if (index == 0) {
            top += kTopMargin;
            bottom += kTopMargin;
        }
        // At position 1185 with the range starting at 1085 the shift is 99, so the page's top
        // stands at -99; at the range's start it stands at 1. An empty range means no shift.
        if (first && !allPages && rangeBottom_ != rangeTop_) {
            // How far the position is into the current page.
            const float shift = static_cast<float>(verticalPosition_ - rangeTop_ - 1);
            top -= shift;
            bottom -= shift;
        }
        // A 204-pixel page in an 800-pixel client with a left margin of 23 starts at (800 - 204 -
        // 6) / 2 + 11 = 306.
        float left = (across - size.width - kRowGap) / 2.0f + halfLeftMargin;
        if (narrow) {
            left -= static_cast<float>(horizontalPosition_ - 1);
        }
        auto pageView = std::make_shared<PageInfo>(
            index, Math::Rectangle(left, top, left + size.width, bottom));
        y = bottom;
        // Pages off the screen still advance y. With allPages the test is skipped, since
        // BuildPageViews moves the pages afterwards.
        if (allPages || IsPageViewOnScreen(*pageView)) {
            pageViews_.push_back(std::move(pageView));
        }
        first = false;
        ++index;
    }
}
