/*
 * Scrolls a column whose pages are placed by a derived class. BuildPageViews asks
 * LayOutFromCurrentPage for the page views, and UpdateScrollBars pulls the position back from
 * beyond the content's end and publishes it to the view. Panning and automatic scrolling produce
 * new positions, and SetRowRange and UncoverFromRuler keep the current row's range and the ruler's
 * band in step. The content size must be computed before these run.
 */
#include "app/view/layout/state_continuous_pages.h"

#include <algorithm>
#include <cmath>

#include "app/view/document_views/base_document_view.h"
#include "engine/base/geometry/math_helpers.h"

void StateContinuousPages::BuildPageViews(const Math::Matrix& matrix) {
    const SIZE client = ClientSize();
    if (static_cast<float>(client.cy) > contentHeight_) {
        // The whole document fits: it is laid out from the first page and centred vertically.
        view_.SetCurrentPage(1);
        LayOutFromCurrentPage(matrix, true);
        // Content of 364 pixels in a 600-pixel client moves down by 118. The loop shifts the whole
        // list, so it must hold this pass's pages and no others.
        const float dy = (static_cast<float>(client.cy) - contentHeight_) / 2.0f;
        for (const std::shared_ptr<PageView>& pageView : pageViews_) {
            pageView->MoveVertically(dy);
        }
        return;
    }
    LayOutFromCurrentPage(matrix, false);
}

bool StateContinuousPages::IsAtFirstPage() {
    return verticalPosition_ <= TopMargin();
}

void StateContinuousPages::UpdateScrollBars() {
    const SIZE client = ClientSize();
    const int32_t height = Math::RoundToInt32(contentHeight_);
    // With a height of 3232 and a client of 600, position 2700 becomes 2632. Moving back can
    // change the page under the position, so the page and then its range are renewed.
    if (height - verticalPosition_ < client.cy) {
        // The view would show room below the content.
        verticalPosition_ = height - client.cy;
        view_.SetCurrentPage(TargetOfScroll(verticalPosition_, verticalPosition_, kByPixels));
        UpdatePageRange(PageMatrix());
    }
    ClampScroll();
    const SIZE sizes{Math::RoundToInt32(contentWidth_), height};
    // For content shorter than the client the correction above gives a negative position.
    if (static_cast<float>(client.cy) > contentHeight_) {
        verticalPosition_ = 0;
    }
    view_.UpdateScrollRanges(sizes);
    view_.SetScrollPosition(1, verticalPosition_);
    view_.SetScrollPosition(0, horizontalPosition_);
    view_.SetScrollSizes(sizes);
}

void StateContinuousPages::UpdateScrollBarVisibility() {
    LayoutState::UpdateScrollBarVisibility();
    const int32_t current = view_.GetCurrentPage();
    Math::Size size;
    const double pageHeight = HeightOfPages(current - 1, current - 1, PageMatrix(), size);
    // The current page's height alone decides here, not the content's; a page exactly as tall as
    // the client shows the bar.
    view_.ShowVerticalScrollBar(!(ClientSize().cy > pageHeight));
}

void StateContinuousPages::PanTo(const POINT& point) {
    const SIZE client = ClientSize();
    const bool fits = contentWidth_ <= static_cast<float>(client.cx) &&
                      contentHeight_ <= static_cast<float>(client.cy);
    if (fits || (point.x == panStartPoint_.x && point.y == panStartPoint_.y)) {
        return;
    }
    // Starting again from the position saved at the pan's start keeps repeated moves from adding
    // up, as the distance below is the total one.
    horizontalPosition_ = panStartPosition_.x;
    verticalPosition_ = panStartPosition_.y;
    ScrollBy(panStartPoint_.x - point.x, panStartPoint_.y - point.y);
    view_.Refresh();
}

namespace {

// Moves the position by one step within 0 ... the content's extent less the client's.
int32_t StepWithin(int32_t position, int32_t direction, float content, int32_t client) {
    const int32_t moved = position + LayoutState::kAutoScrollStep * direction;
    // The lower limit of 0 keeps the clamp's bounds in order when the content is smaller than the
    // client.
    const int32_t last = std::max(0, Math::TruncateToInt32(content) - client);
    return std::clamp(moved, 0, last);
}

}  // namespace

bool StateContinuousPages::AutoScrollStep(int32_t directionX, int32_t directionY) {
    const SIZE client = ClientSize();
    const int32_t x = StepWithin(horizontalPosition_, directionX, contentWidth_, client.cx);
    const int32_t y = StepWithin(verticalPosition_, directionY, contentHeight_, client.cy);
    // The step was clamped away on both axes, so the end is reached and the caller learns that
    // nothing moved.
    if (x == horizontalPosition_ && y == verticalPosition_) {
        return false;
    }
    if (y == verticalPosition_) {
        horizontalPosition_ = x;
        return true;
    }
    int32_t offset = 0;
    int32_t pageIndex = 0;
    if (!LocateVertical(y, offset, pageIndex)) {
        horizontalPosition_ = x;
        verticalPosition_ = y;
        return true;
    }
    // Going through the page and the offset into it updates the current page along with the
    // position.
    ScrollToPagePoint(pageIndex + 1, Math::Point(static_cast<float>(x), static_cast<float>(offset)),
                      false);
    return true;
}

void StateContinuousPages::SetRowRange(int32_t rowTop, int32_t rowBottom) {
    rangeTop_ = rowTop;
    rangeBottom_ = rowBottom;
    // The first row has the top margin above it, as deep as the ruler.
    const int32_t band = view_.GetRulers().AreShown() ? kRulerThickness : 0;
    // A row top closer to 0 than the band limits the lead, so the range does not reach above the
    // content.
    rangeLead_ = rowTop > 0 ? std::min(band, rowTop) : 0;
}

void StateContinuousPages::UncoverFromRuler() {
    UpdatePageRange(PageMatrix());
    // A jump to a row top of 1085 with a lead of 23 ends at 1062, and the layout then draws that
    // top at 24, just below the ruler.
    verticalPosition_ = std::max(rangeTop_ - rangeLead_, verticalPosition_ - rangeLead_);
}
