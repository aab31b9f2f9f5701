#include "app/view/layout/state_single.h"

#include <algorithm>
#include <cmath>

#include "app/view/document_views/base_document_view.h"
#include "app/view/layout/layout_rounding.h"
#include "app/view/layout/state_continuous.h"
#include "app/view/layout/state_facing.h"
#include "app/view/layout/state_facing_continuous.h"
#include "app/view/layout/state_flipper.h"
#include "engine/base/geometry/math_helpers.h"

using LayoutRounding::Round;

StateSingle::StateSingle(BaseDocumentView& view, PageViewList& pageViews, PageGeometry& geometry)
    : LayoutState(view, pageViews, geometry) {}

StateSingle::StateSingle(const LayoutState& other) : LayoutState(other) {}

void StateSingle::ComputeExtent(const Math::Matrix& matrix) {
    const PageGeometry::Measures* m = Measure(matrix);
    if (m == nullptr || m->sizes.empty()) {
        ClearExtent();
        return;
    }
    const int32_t count = static_cast<int32_t>(m->sizes.size());
    const int32_t current = std::clamp(view_.GetCurrentPage(), 1, count);
    view_.SetCurrentPage(current);
    const Math::Size page = m->sizes[static_cast<size_t>(current - 1)];
    Math::Size size;
    // The current page's place in the column: its top edge, and its bottom edge with the gap
    // (and the bottom margin after the last page).
    const double below = HeightOfPages(0, current - 1, matrix, size);
    rangeBottom_ = Round(below);
    rangeTop_ = Round(HeightOfPages(0, current - 2, matrix, size));
    rangeLead_ = 0;
    if (ClientSize().cy >= rangeBottom_ - rangeTop_) {
        rangeBottom_ = rangeTop_;
    } else {
        // A page taller than the client may stand as far below its top edge as the ruler is
        // thick, as page 1 stands below its top margin: a jump shows its top there.
        rangeLead_ = std::min(RulerBand(current), rangeTop_);
    }
    contentWidth_ = static_cast<float>(LeftMargin()) + page.width + kRowGap;
    double height = below;
    if (current < count) {
        height += HeightOfPages(current, count - 1, matrix, size);
    }
    contentHeight_ = static_cast<float>(height);
}

void StateSingle::BuildPageViews(const Math::Matrix& matrix) {
    const PageGeometry::Measures* m = Measure(matrix);
    if (m == nullptr || m->sizes.empty()) {
        return;
    }
    const int32_t count = static_cast<int32_t>(m->sizes.size());
    const int32_t current = view_.GetCurrentPage();
    const Math::Size page = m->sizes[static_cast<size_t>(current - 1)];
    const int32_t w = Round(page.width);
    const int32_t h = Round(page.height);
    const SIZE client = ClientSize();
    // Above the page: page 1's top margin, or the ruler's band over every other page shown
    // whole, so that the ruler covers none of it.
    const int32_t above = current == 1 ? TopMargin() : RulerBand(current);
    int32_t top = above;
    const int32_t room = h + kRowGap + above + (current == count ? kTopMargin : 0);
    if (room < client.cy) {
        top = std::max((client.cy - kRowGap - h) / 2, above);
    }
    if (rangeBottom_ != rangeTop_) {
        top = (current == 1 ? TopMargin() : 0) - (verticalPosition_ - rangeTop_ - 1);
    }
    int32_t left = LeftMargin();
    if (w < client.cx) {
        left = (client.cx - kRowGap - w) / 2 + LeftMargin() / 2;
    }
    if (static_cast<float>(client.cx) < contentWidth_) {
        left -= horizontalPosition_ - 1;
    }
    pageViews_.push_back(std::make_shared<PageInfo>(
        current - 1, Math::Rectangle(static_cast<float>(left), static_cast<float>(top),
                                     static_cast<float>(left + w), static_cast<float>(top + h))));
}

int32_t StateSingle::CurrentStep() {
    return view_.GetCurrentPage() - 1;
}

int32_t StateSingle::RulerBand(int32_t page) const {
    return page > 1 && view_.GetRulers().AreShown() ? kRulerThickness : 0;
}

void StateSingle::ScrollToPage(int32_t page) {
    // The page's top below the ruler.
    LayoutState::ScrollToPage(page);
    verticalPosition_ -= RulerBand(page);
}

void StateSingle::ScrollToPagePoint(int32_t page, const Math::Point& point, bool centre) {
    ScrollToPage(page);
    verticalPosition_ += Math::RoundToInt32(point.y);
    horizontalPosition_ = Math::RoundToInt32(point.x);
    if (centre) {
        // No lower limit: the next layout pass clamps.
        const SIZE client = ClientSize();
        verticalPosition_ -= client.cy / 2 - RulerBand(page);
        horizontalPosition_ -= client.cx / 2;
    }
    view_.SetCurrentPage(page);
}

int32_t StateSingle::CurrentPageFromPosition(const Math::Matrix&) {
    return view_.GetCurrentPage();
}

void StateSingle::MeasureForFit(const Math::Matrix& matrix, Core::Document&, Math::Size& size,
                                Math::Size& margins) {
    const PageGeometry::Measures* m = Measure(matrix);
    const int32_t current = view_.GetCurrentPage();
    if (m == nullptr || m->sizes.empty()) {
        size = Math::Size();
    } else {
        const Math::Size page =
            m->sizes[static_cast<size_t>(std::clamp(current, 1, PageCount()) - 1)];
        // The frame on both sides.
        size = Math::Size(page.width + 2.0f, page.height);
    }
    margins.height += static_cast<float>(kRowGap);
    margins.height += static_cast<float>(current == 1 ? TopMargin() : RulerBand(current));
    if (current == PageCount()) {
        margins.height += static_cast<float>(kTopMargin);
    }
    margins.width += static_cast<float>(kRowGap + LeftMargin() + kPageBorder);
}

bool StateSingle::GoToPage(int32_t page, bool) {
    if (page == view_.GetCurrentPage()) {
        return false;
    }
    view_.SetCurrentPage(page);
    return true;
}

bool StateSingle::PreviousPage(bool) {
    const int32_t current = view_.GetCurrentPage();
    if (current <= 1) {
        return false;
    }
    view_.SetCurrentPage(current - 1);
    return true;
}

std::shared_ptr<LayoutState> StateSingle::ToSinglePage(int32_t, float, float) {
    return shared_from_this();
}

std::shared_ptr<LayoutState> StateSingle::ToContinuous(int32_t, float, float) {
    return std::make_shared<StateContinuous>(*this);
}

// The anchor is not used: the page keeps its place in the row.
std::shared_ptr<LayoutState> StateSingle::ToFacing(int32_t, float, float) {
    PrepareTwoColumns(-1, 0.0f, 0.0f);
    return std::make_shared<StateFacing>(*this);
}

std::shared_ptr<LayoutState> StateSingle::ToFacingContinuous(int32_t, float, float) {
    PrepareTwoColumns(-1, 0.0f, 0.0f);
    return std::make_shared<StateFacingContinuous>(*this);
}

std::shared_ptr<LayoutState> StateSingle::ToFlipper(int32_t, float, float) {
    return std::make_shared<StateFlipper>(*this);
}

int32_t StateSingle::PageForPosition(int32_t position, int32_t kind) {
    const PageGeometry::Measures* m = Measure(PageMatrix());
    if (m == nullptr || m->sizes.empty()) {
        return 1;
    }
    const int32_t count = static_cast<int32_t>(m->sizes.size());
    // The first page whose bottom, with its gap, reaches the position (the last one at most).
    const auto sums = m->rowSums.begin();
    const auto found =
        std::lower_bound(sums + 1, m->rowSums.end(), static_cast<double>(position) - TopMargin());
    int32_t index = std::min(static_cast<int32_t>(found - sums) - 1, count - 1);
    const double sum = TopMargin() + m->rowSums[static_cast<size_t>(index) + 1];
    // Going down, a client whose lower edge would pass the page's bottom shows the next page.
    if (IsDownwardKind(kind) && position > Round(sum) - kRowGap - ClientSize().cy) {
        index = std::min(index + 1, count - 1);
    }
    return std::max(index + 1, 1);
}

int32_t StateSingle::PageForStep(int32_t from, int32_t to, int32_t kind) {
    const int32_t client = std::max<int32_t>(1, ClientSize().cy);
    int32_t n = 0;
    if (IsStepKind(kind)) {
        n = from / client + (IsDownwardKind(kind) ? 1 : -1);
    } else {
        n = to / client;
    }
    return n < 0 ? 1 : std::min(n + 1, std::max(PageCount(), 1));
}
