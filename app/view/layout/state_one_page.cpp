#include "app/view/layout/state_one_page.h"

#include <algorithm>
#include <cmath>

#include "app/view/document_views/base_document_view.h"
#include "app/view/layout/layout_rounding.h"
#include "engine/base/geometry/math_helpers.h"

using LayoutRounding::Round;
using LayoutRounding::Truncate;

int32_t StateOnePage::ChangeZoom(float newZoom, float oldZoom) {
    if (newZoom == oldZoom) {
        return view_.GetCurrentPage();
    }
    const double ratio = static_cast<double>(newZoom) / oldZoom;
    const Math::Matrix newMatrix = MatrixFor(newZoom, view_.GetRotation());
    POINT mouse;
    view_.GetCursorClientPoint(mouse);
    int32_t offset = 0;
    const std::shared_ptr<PageView> near = PageViewNear(mouse, offset);
    Math::Size size;
    if (near) {
        // The page point under the mouse stays under it. The column shows content one pixel
        // below the position (the page frame's pixel), and the first page's top is the top
        // margin.
        const int32_t index = near->PageIndex();
        const PageGeometry::Measures* m = Measure(newMatrix);
        const double top = kTopMargin + (m != nullptr ? m->rowSums[static_cast<size_t>(index)] : 0);
        verticalPosition_ = Round(offset * ratio + top + 1 - mouse.y);

        const double intoPage = mouse.x - near->PageRectangle().left;
        const SIZE client = ClientSize();
        const float width = m != nullptr ? m->sizes[static_cast<size_t>(index)].width : 0.0f;
        const double contentWidth = LeftMargin() + (m != nullptr ? m->widest : 0.0f) + kRowGap;
        if (client.cx < contentWidth) {
            const double left =
                (contentWidth - width - kRowGap) / 2.0 + static_cast<double>(LeftMargin() / 2);
            horizontalPosition_ = Round(left + 1 - mouse.x + intoPage * ratio);
        } else {
            horizontalPosition_ = 0;
        }
    } else {
        // The offset into the current page scales with the zoom.
        const int32_t current = view_.GetCurrentPage();
        const Math::Matrix oldMatrix = MatrixFor(oldZoom, view_.GetRotation());
        verticalPosition_ -= Round(HeightOfPages(0, current - 2, oldMatrix, size) + 1);
        verticalPosition_ = Round(verticalPosition_ * ratio);
        verticalPosition_ += Round(HeightOfPages(0, current - 2, newMatrix, size) + 1);
        horizontalPosition_ = Round(horizontalPosition_ * ratio);
    }
    return CurrentPageFromPosition(newMatrix);
}

bool StateOnePage::NextPage() {
    view_.SetCurrentPage(view_.GetCurrentPage() + 1);
    return true;
}

bool StateOnePage::LocateVertical(int32_t y, int32_t& offset, int32_t& pageIndex) {
    const PageGeometry::Measures* m = Measure(PageMatrix());
    if (m == nullptr || m->sizes.empty()) {
        return false;
    }
    // The first row whose bottom, with its gap, lies below y.
    const auto sums = m->rowSums.begin();
    const auto end = m->rowSums.end();
    const auto below = std::upper_bound(sums + 1, end, static_cast<double>(y) - kTopMargin);
    if (below == end) {
        return false;
    }
    pageIndex = static_cast<int32_t>(below - sums) - 1;
    // The top margin counts into the first page.
    offset =
        pageIndex == 0 ? y : Round(y - (kTopMargin + m->rowSums[static_cast<size_t>(pageIndex)]));
    return true;
}

double StateOnePage::HeightOfPages(int32_t first, int32_t last, const Math::Matrix& matrix,
                                   Math::Size& size) {
    const PageGeometry::Measures* m = Measure(matrix);
    if (m == nullptr || last < first || m->sizes.empty()) {
        return 0.0;
    }
    const int32_t count = static_cast<int32_t>(m->sizes.size());
    first = std::max(first, 0);
    last = std::min(last, count - 1);
    if (last < first) {
        return 0.0;
    }
    double height =
        m->rowSums[static_cast<size_t>(last) + 1] - m->rowSums[static_cast<size_t>(first)];
    if (first == 0) {
        height += TopMargin();
    }
    if (last == count - 1) {
        height += kTopMargin;
    }
    size = m->sizes[static_cast<size_t>(last)];
    return height;
}

void StateOnePage::PrepareTwoColumns(int32_t pageIndex, float x, float y) {
    const PagePairing pairing = Pairing();
    if (pairing.count <= 0) {
        return;
    }
    if (pageIndex != -1) {
        const SIZE client = ClientSize();
        horizontalPosition_ = Truncate(x + LeftOfPageInPair(pageIndex) - client.cx / 2.0);
        verticalPosition_ = Truncate(y + TopOfPagePair(pageIndex) - client.cy / 2.0);
        view_.SetCurrentPage(pairing.RowStart(std::clamp(pageIndex, 0, pairing.count - 1)) + 1);
        return;
    }
    const int32_t current = std::clamp(view_.GetCurrentPage(), 1, pairing.count);
    if (verticalPosition_ > TopMargin()) {
        // Measured from the rounded tops that the layouts place the page at, so that the page
        // stays where it is on screen to the pixel.
        const int32_t offset = std::max(0, verticalPosition_ - Round(TopOfPage(current - 1)));
        verticalPosition_ = offset + Round(TopOfPagePair(current - 1));
    }
    const int32_t start = pairing.RowStart(current - 1);
    if (start != current - 1) {
        // The second page of a row: the view moves over the row's first page, which becomes
        // current.
        const PageGeometry::Measures* m = Measure(PageMatrix());
        const float before = m != nullptr ? m->sizes[static_cast<size_t>(start)].width : 0.0f;
        horizontalPosition_ += Truncate(kPairGap + before);
    }
    view_.SetCurrentPage(start + 1);
}
