#include "app/view/layout/state_simple.h"

#include <algorithm>

#include "app/view/document_views/base_document_view.h"
#include "engine/base/geometry/math_helpers.h"

bool StateSimple::IsAtFirstPage() {
    return view_.GetCurrentPage() == 1;
}

bool StateSimple::IsAtLastPage() {
    return CurrentStep() >= StepCount() - 1;
}

void StateSimple::UpdateScrollBars() {
    ClampScroll();
    const int32_t current = view_.GetCurrentPage();
    Math::Size size;
    // The current page's (or row's) height with its gap and margins.
    const double row = HeightOfPages(current - 1, current - 1, PageMatrix(), size);
    const SIZE client = ClientSize();
    SIZE sizes{Math::RoundToInt32(contentWidth_), Math::RoundToInt32(contentHeight_)};
    int32_t barPosition = verticalPosition_;
    pageStepping_ = static_cast<double>(client.cy) >= row;
    if (pageStepping_) {
        sizes.cy = client.cy * StepCount();
        barPosition = CurrentStep() * client.cy;
    }
    view_.UpdateScrollRanges(sizes);
    view_.SetScrollPosition(1, barPosition);
    view_.SetScrollPosition(0, horizontalPosition_);
    view_.SetScrollSizes(sizes);
}

bool StateSimple::ClampVerticalPosition(int32_t& position) {
    if (!pageStepping_) {
        return LayoutState::ClampVerticalPosition(position);
    }
    const int32_t last = StepCount() - 1;
    return !(CurrentStep() == last && position > last * ClientSize().cy);
}

int32_t StateSimple::TargetOfScroll(int32_t from, int32_t to, int32_t kind) {
    if (Document() == nullptr) {
        return view_.GetCurrentPage();
    }
    return pageStepping_ ? PageForStep(from, to, kind) : PageForPosition(to, kind);
}

void StateSimple::ScrollVertically(int32_t from, int32_t to, int32_t kind) {
    if (!pageStepping_) {
        LayoutState::ScrollVertically(from, to, kind);
        return;
    }
    if (kind == kByPixels) {
        // The page is shown whole and the bar counts steps, not pixels: a scroll by pixels
        // (keeping the caret in view) has nothing to move, and its content positions would be
        // read as steps and land on an unrelated page.
        return;
    }
    const int32_t page = TargetOfScroll(from, to, kind);
    ScrollToPagePoint(page, Math::Point(static_cast<float>(horizontalPosition_), 0.0f), false);
    StoreEffectiveZoom();
}

void StateSimple::PanTo(const POINT& point) {
    const int32_t dx = panStartPoint_.x - point.x;
    int32_t dy = panStartPoint_.y - point.y;
    if (pageStepping_ || rangeTop_ == rangeBottom_) {
        // No vertical panning: the page (or row) is shown whole.
        dy = 0;
    } else {
        const int32_t lowest = std::max(rangeTop_, rangeBottom_ - ClientSize().cy);
        dy = std::clamp(panStartPosition_.y + dy, rangeTop_ - rangeLead_, lowest) -
             panStartPosition_.y;
    }
    if (point.x == panStartPoint_.x && dy == 0) {
        return;
    }
    horizontalPosition_ = panStartPosition_.x;
    verticalPosition_ = panStartPosition_.y;
    ScrollBy(dx, dy);
    view_.Refresh();
}

bool StateSimple::AutoScrollStep(int32_t directionX, int32_t directionY) {
    const SIZE client = ClientSize();
    int32_t x = horizontalPosition_ + kAutoScrollStep * directionX;
    if (x < 0) {
        x = 0;
    } else {
        // Content narrower than the client allows no move to the right at all.
        x = std::min(x, std::max(0, Math::TruncateToInt32(contentWidth_) - client.cx));
    }
    int32_t y = verticalPosition_ + kAutoScrollStep * directionY;
    if (y < rangeTop_ - rangeLead_) {
        y = rangeTop_ - rangeLead_;
    } else {
        y = std::min(y, std::max(rangeTop_, rangeBottom_ - client.cy));
    }
    if (x == horizontalPosition_ && y == verticalPosition_) {
        return false;
    }
    horizontalPosition_ = x;
    verticalPosition_ = y;
    return true;
}
