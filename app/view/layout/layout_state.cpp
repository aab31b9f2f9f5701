/*
 * Tracks where a document view is scrolled to and converts between scroll positions, pages and
 * points in the client. It works on a view, a list of page views and a page geometry held by
 * reference, so a copy acts on the same three objects. Page measures are looked up with a matrix
 * built from the view's zoom and rotation at the time of the call. A vertical scroll inside the
 * current range just moves the position, while one beyond it is turned into a page and an offset
 * and goes through ScrollToPagePoint. ScrollToPage and RotateKeepingPosition store positions
 * without limiting them; ClampScroll is what brings them back into range.
 */
#include "app/view/layout/layout_state.h"

#include <algorithm>
#include <cmath>

#include "app/view/document_views/base_document_view.h"
#include "app/view/layout/layout_rounding.h"
#include "engine/base/geometry/math_helpers.h"
#include "engine/document/model/document.h"
#include "engine/document/structure/pdf_root.h"

using LayoutRounding::Round;

LayoutState::LayoutState(BaseDocumentView& view, PageViewList& pageViews, PageGeometry& geometry)
    : view_(view), pageViews_(pageViews), geometry_(geometry) {}

// The base is default-constructed so that the copy does not share ownership with the original.
// Position, extent and range carry over, but the lead above the range starts again at 0.
LayoutState::LayoutState(const LayoutState& other)
    : std::enable_shared_from_this<LayoutState>(),
      view_(other.view_),
      pageViews_(other.pageViews_),
      geometry_(other.geometry_),
      panStartPoint_(other.panStartPoint_),
      panStartPosition_(other.panStartPosition_),
      contentWidth_(other.contentWidth_),
      contentHeight_(other.contentHeight_),
      horizontalPosition_(other.horizontalPosition_),
      verticalPosition_(other.verticalPosition_),
      rangeTop_(other.rangeTop_),
      rangeBottom_(other.rangeBottom_),
      rangeLead_(0) {}

SIZE LayoutState::ClientSize() const {
    SIZE size;
    view_.GetClientSize(size);
    return size;
}

Core::Document* LayoutState::Document() const {
    return view_.GetEngineDocument();
}

int32_t LayoutState::PageCount() const {
    const Core::Document* document = Document();
    return document == nullptr ? 0 : document->GetPageCount();
}

// Null when the view has no document, so callers must test the result. The measures are borrowed
// from geometry_ and are not the caller's to free.
const PageGeometry::Measures* LayoutState::Measure(const Math::Matrix& matrix) const {
    Core::Document* document = Document();
    return document == nullptr ? nullptr : &geometry_.For(*document, matrix);
}

const PageGeometry::Measures* LayoutState::MeasurePairs(const Math::Matrix& matrix) const {
    Core::Document* document = Document();
    return document == nullptr ? nullptr : &geometry_.ForPairs(*document, matrix, FirstPageAlone());
}

Math::Matrix LayoutState::MatrixFor(float zoom, uint16_t rotation) const {
    Math::Matrix matrix;
    matrix.ScalePercent(zoom, false);
    matrix.Rotate(static_cast<float>(rotation), false);
    return matrix;
}

void LayoutState::StoreEffectiveZoom() {
    view_.StoreZoom(view_.GetEffectiveZoom());
}

void LayoutState::StoreViewZoom(float zoom) {
    view_.StoreZoom(zoom);
}

Math::Matrix LayoutState::PageMatrix() const {
    return MatrixFor(view_.GetZoom(), view_.GetRotation());
}

int32_t LayoutState::RightMargin() const {
    return view_.GetRulers().AreShown() ? kRulerThickness : 0;
}

int32_t LayoutState::LeftMargin() const {
    return view_.GetRulers().AreShown() ? kRulerThickness : 0;
}

// In PDF these two page layouts put odd-numbered pages on the right, which leaves page 1 without a
// partner. MeasurePairs passes the answer on, so it decides which pages share a row.
bool LayoutState::FirstPageAlone() const {
    const Core::Document* document = Document();
    if (document == nullptr || document->GetRoot() == nullptr) {
        return false;
    }
    const std::string& layout = document->GetRoot()->GetPageLayout();
    return layout == "TwoColumnRight" || layout == "TwoPageRight";
}

void LayoutState::ClampScroll() {
    const SIZE client = ClientSize();
    // A range shorter than the client leaves its top as the lowest position. With a range of 1000
    // to 2500 and a client 600 high, lowest is 1900; with 1000 to 1400 it is 1000.
    const int32_t lowest = rangeTop_ + std::max(0, rangeBottom_ - rangeTop_ - client.cy);
    verticalPosition_ =
        std::clamp(verticalPosition_, rangeTop_ - rangeLead_, std::max(rangeTop_, lowest));
    const int32_t widest = std::max(0, Math::RoundToInt32(contentWidth_) - client.cx);
    horizontalPosition_ = std::clamp(horizontalPosition_, 0, widest);
    if (static_cast<float>(client.cx) > contentWidth_) {
        horizontalPosition_ = 0;
    }
}

void LayoutState::ClearExtent() {
    contentWidth_ = 0.0f;
    contentHeight_ = 0.0f;
    rangeTop_ = 0;
    rangeBottom_ = 0;
    rangeLead_ = 0;
}

// Pages count from 1 here and HeightOfPages takes indexes from 0, so page - 2 is the last page
// above the target. For page 1 the span 0 to -1 is empty.
void LayoutState::ScrollToPage(int32_t page) {
    Math::Size size;
    verticalPosition_ = Round(HeightOfPages(0, page - 2, PageMatrix(), size));
}

void LayoutState::UpdateScrollBars() {
    ClampScroll();
}

// Limits the caller's value against the whole content, not the current range: content 3000 high in
// a client of 800 allows 0 to 2200. Nothing is stored; the result says whether the limited value
// differs from the present position.
bool LayoutState::ClampVerticalPosition(int32_t& position) {
    const int32_t highest = std::max(0, Math::RoundToInt32(contentHeight_) - ClientSize().cy);
    position = std::clamp(position, 0, highest);
    return position != verticalPosition_;
}

void LayoutState::ScrollVertically(int32_t from, int32_t to, int32_t kind) {
    const SIZE client = ClientSize();
    // A range shorter than the client fails this test for positions from its top on: 0 to 500 in a
    // client of 800 gives an upper bound of -300, so such a scroll takes the page branch.
    if (rangeTop_ - rangeLead_ <= to && to <= rangeBottom_ - client.cy) {
        verticalPosition_ = to;
    } else {
        // The scroll leaves the current page: the new position is measured from the row of the
        // page it reaches.
        const int32_t page = TargetOfScroll(from, to, kind);
        Math::Size size;
        int32_t offset = Round(to - HeightOfPages(0, page - 2, PageMatrix(), size) - kRowGap);
        offset = page >= 1 ? std::max(offset, 0) : std::max(offset, -kTopMargin);
        ScrollToPagePoint(
            page, Math::Point(static_cast<float>(horizontalPosition_), static_cast<float>(offset)),
            false);
        StoreEffectiveZoom();
    }
    // Reports the stored position rather than the requested one, since going to a page can end
    // somewhere other than at "to".
    view_.SetScrollPosition(1, verticalPosition_);
}

bool LayoutState::ScrollBy(int32_t dx, int32_t dy) {
    if (dy != 0) {
        ScrollVertically(verticalPosition_, verticalPosition_ + dy, kByPixels);
    }
    if (dx != 0) {
        return SetHorizontalPosition(horizontalPosition_ + dx);
    }
    return dy != 0;
}

void LayoutState::UpdateScrollBarVisibility() {
    view_.ShowHorizontalScrollBar(static_cast<float>(ClientSize().cx) <= contentWidth_);
}

void LayoutState::BeginPan(const POINT& point) {
    panStartPoint_ = point;
    panStartPosition_ = ScrollPosition();
}

bool LayoutState::SetHorizontalPosition(int32_t x) {
    x = std::max(x, 0);
    // The upper limit comes last: content narrower than the client gives a negative position,
    // which the next layout pass's clamp sets to 0.
    x = std::min(x, Math::RoundToInt32(contentWidth_) - ClientSize().cx);
    if (x == horizontalPosition_) {
        return false;
    }
    horizontalPosition_ = x;
    view_.SetScrollPosition(0, x);
    return true;
}

// Keeps the same relative spot of the current page in view. The ratios are page size over offset:
// 250 pixels into a page 1000 high gives 4, and if the turned page is 800 high the new offset is
// 800 / 4 = 200.
void LayoutState::RotateKeepingPosition(uint16_t oldRotation, uint16_t newRotation) {
    const int32_t current = view_.GetCurrentPage();
    const float zoom = view_.GetZoom();
    Math::Size size;
    const double top = HeightOfPages(0, current - 2, MatrixFor(zoom, oldRotation), size);
    // Called for the size it writes, which replaces the one left by the call above; the returned
    // height is not needed.
    HeightOfPages(current - 1, current - 1, MatrixFor(zoom, oldRotation), size);
    const double offset = std::max(0.0, verticalPosition_ - top);
    const double verticalRatio = offset != 0.0 ? size.height / offset : 0.0;
    const double horizontalRatio =
        horizontalPosition_ != 0 ? size.width / static_cast<double>(horizontalPosition_) : 0.0;

    Math::Size turned;
    const double newTop = HeightOfPages(0, current - 2, MatrixFor(zoom, newRotation), turned);
    HeightOfPages(current - 1, current - 1, MatrixFor(zoom, newRotation), turned);
    // A view still within the top margin stays where it is instead of jumping to the page's top.
    if (verticalPosition_ > TopMargin()) {
        verticalPosition_ =
            Round(verticalRatio != 0.0 ? newTop + turned.height / verticalRatio : newTop);
    }
    // The test for 0 also prevents a division by the ratio, which is 0 in that case.
    horizontalPosition_ = horizontalPosition_ == 0 ? 0 : Round(turned.width / horizontalRatio);
}

double LayoutState::TopOfPage(int32_t count) {
    const PageGeometry::Measures* m = Measure(PageMatrix());
    if (m == nullptr) {
        return kTopMargin;
    }
    // The argument is the number of pages above, not an index. It may equal the page count, which
    // gives the position after the last row, so rowSums needs one entry more than sizes.
    count = std::clamp(count, 0, static_cast<int32_t>(m->sizes.size()));
    return kTopMargin + m->rowSums[static_cast<size_t>(count)];
}

// Takes a page index from 0, unlike TopOfPage, and gives both pages of a pair the same top. The
// test for empty sizes must come before the clamp, whose upper bound would otherwise be -1, below
// its lower one.
double LayoutState::TopOfPagePair(int32_t pageIndex) {
    const PageGeometry::Measures* m = MeasurePairs(PageMatrix());
    if (m == nullptr || m->sizes.empty()) {
        return kTopMargin;
    }
    const PagePairing pairing = Pairing();
    const int32_t index = std::clamp(pageIndex, 0, pairing.count - 1);
    return kTopMargin + PairRowsOf(*m).sums[static_cast<size_t>(pairing.RowOfPage(index))];
}

double LayoutState::LeftOfPageInPair(int32_t pageIndex) {
    const PagePairing pairing = Pairing();
    const int32_t start = pairing.RowStart(pageIndex);
    // A page that starts its row, alone or as the left one of a pair, stands at the margin. Only
    // the right page is moved over, by its neighbour's width and the gap.
    if (start == pageIndex || pageIndex >= pairing.count) {
        return LeftMargin();
    }
    const PageGeometry::Measures* m = Measure(PageMatrix());
    const float width = m != nullptr ? m->sizes[static_cast<size_t>(start)].width : 0.0f;
    return LeftMargin() + kPairGap + width;
}

bool LayoutState::IsPageViewOnScreen(const PageView& pageView) {
    const SIZE client = ClientSize();
    const Math::Rectangle& r = pageView.PageRectangle();
    // The slack on the right and bottom edges keeps a page counted for a little while after it has
    // left the client at the left or top.
    return r.left <= client.cx && r.right + (kRowGap - kPageBorder) >= 0 &&
           r.bottom + kRowGap >= 0 && r.top <= client.cy;
}

// Looks only at the height, so two pages side by side both match. With equal tops the later one in
// the list is returned; with tops of 100 and 140 it is the one at 100. A height exactly on a
// page's edge matches nothing.
std::shared_ptr<PageView> LayoutState::PageViewAtHeight(float y) {
    std::shared_ptr<PageView> first;
    std::shared_ptr<PageView> second;
    for (const std::shared_ptr<PageView>& pageView : pageViews_) {
        const Math::Rectangle& r = pageView->PageRectangle();
        if (r.top < y && y < r.bottom) {
            if (!first) {
                first = pageView;
            } else {
                second = pageView;
                break;
            }
        }
    }
    if (second && !(second->PageRectangle().top > first->PageRectangle().top)) {
        return second;
    }
    return first;
}

std::shared_ptr<PageView> LayoutState::PageViewNear(const POINT& point, int32_t& offset) {
    const SIZE client = ClientSize();
    offset = 0;
    if (!(0 < point.x && point.x < client.cx && 0 < point.y && point.y < client.cy)) {
        return nullptr;
    }
    std::shared_ptr<PageView> found = PageViewAtHeight(static_cast<float>(point.y));
    bool below = false;
    // Between rows, the search goes up in steps of the row gap as far as the client's top and only
    // then down, so a page above wins even if one below is nearer.
    for (int32_t y = point.y - kRowGap; !found && y > 0; y -= kRowGap) {
        found = PageViewAtHeight(static_cast<float>(y));
    }
    for (int32_t y = point.y + kRowGap; !found && y < client.cy; y += kRowGap) {
        found = PageViewAtHeight(static_cast<float>(y));
        below = static_cast<bool>(found);
    }
    // The offset is measured from the found page's top and can exceed its height: a point at 510
    // under a page from 100 to 500 gives 410. For a page found below the point it stays 0, meaning
    // that page's top.
    if (found && !below) {
        offset = Math::RoundToInt32(static_cast<float>(point.y) - found->PageRectangle().top);
    }
    return found;
}
