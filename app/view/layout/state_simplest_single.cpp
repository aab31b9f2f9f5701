#include "app/view/layout/state_simplest_single.h"

#include <algorithm>
#include <cmath>

#include "app/view/document_views/base_document_view.h"
#include "app/view/layout/layout_rounding.h"

StateSimplestSingle::StateSimplestSingle(BaseDocumentView& view, PageViewList& pageViews,
                                         PageGeometry& geometry)
    : LayoutState(view, pageViews, geometry) {}

int32_t StateSimplestSingle::SubsetSize() const {
    return view_.GetPageSubsetCount();
}

Math::Size StateSimplestSingle::SubsetPageSize(const Math::Matrix& matrix, int32_t position) const {
    const PageGeometry::Measures* m = Measure(matrix);
    const int32_t index = view_.GetSubsetPage(position);
    if (m == nullptr || index < 0 || index >= static_cast<int32_t>(m->sizes.size())) {
        return Math::Size();
    }
    return m->sizes[static_cast<size_t>(index)];
}

void StateSimplestSingle::ComputeExtent(const Math::Matrix& matrix) {
    Math::Size size;
    contentHeight_ = static_cast<float>(HeightOfPages(0, SubsetSize() - 1, matrix, size));
    contentWidth_ = SubsetPageSize(matrix, view_.GetCurrentPage()).width;
    rangeTop_ = 0;
    rangeBottom_ = std::max(0, SubsetSize() - 1);
}

void StateSimplestSingle::BuildPageViews(const Math::Matrix& matrix) {
    if (Document() == nullptr) {
        return;
    }
    const int32_t position = view_.GetCurrentPage();
    const int32_t index = view_.GetSubsetPage(position);
    if (index < 0) {
        return;
    }
    const Math::Size size = SubsetPageSize(matrix, position);
    const float w = size.width;
    const float h = size.height;
    const auto left = static_cast<float>(LeftMargin());
    const auto top = static_cast<float>(TopMargin());
    const Math::Point paper = view_.GetPaperSize();
    Math::Rectangle rectangle;
    auto onPaper = [&](float pw, float ph) {
        rectangle.left = (pw - w + 1.0f) * 0.5f + left;
        rectangle.top = (ph - h + 1.0f) * 0.5f + top;
        rectangle.right = rectangle.left + w;
        rectangle.bottom = rectangle.top + h;
    };
    switch (view_.GetZoomMode()) {
        case 0x100:
        case 0x500:
            rectangle = Math::Rectangle(left, top, left + w, top + h);
            break;
        case 0x300: {
            const float zoom = view_.GetZoom() / 100.0f;
            onPaper(paper.x * zoom, paper.y * zoom);
            break;
        }
        case 0x700: {
            const float scale =
                paper.x > 0.0f && paper.y > 0.0f ? std::max(w / paper.x, h / paper.y) : 0.0f;
            onPaper(paper.x * scale, paper.y * scale);
            break;
        }
        default:
            break;
    }
    pageViews_.push_back(std::make_shared<PageInfo>(index, rectangle));
}

bool StateSimplestSingle::IsAtFirstPage() {
    return view_.GetCurrentPage() == 1;
}

bool StateSimplestSingle::IsAtLastPage() {
    return view_.GetCurrentPage() == PageCount();
}

int32_t StateSimplestSingle::TargetOfScroll(int32_t, int32_t to, int32_t) {
    return to;
}

void StateSimplestSingle::UpdateScrollBars() {
    const SIZE sizes{0, std::max(0, SubsetSize() - 1)};
    view_.UpdateScrollRanges(sizes);
    view_.SetScrollPosition(1, verticalPosition_);
    view_.SetScrollPosition(0, horizontalPosition_);
    view_.SetScrollSizes(sizes);
}

void StateSimplestSingle::ScrollVertically(int32_t from, int32_t to, int32_t kind) {
    verticalPosition_ = TargetOfScroll(from, to, kind);
    GoToPage(verticalPosition_ + 1, true);
    view_.SetScrollPosition(1, verticalPosition_);
}

int32_t StateSimplestSingle::ChangeZoom(float, float) {
    return view_.GetCurrentPage();
}

void StateSimplestSingle::PanTo(const POINT&) {}

bool StateSimplestSingle::AutoScrollStep(int32_t, int32_t) {
    return true;
}

void StateSimplestSingle::ScrollToPage(int32_t page) {
    verticalPosition_ = page;
}

void StateSimplestSingle::ScrollToPagePoint(int32_t page, const Math::Point& point, bool centre) {
    verticalPosition_ = page;
    horizontalPosition_ = Math::RoundToInt32(point.x) - (centre ? ClientSize().cx / 2 : 0);
    view_.SetCurrentPage(page + 1);
}

int32_t StateSimplestSingle::CurrentPageFromPosition(const Math::Matrix&) {
    return view_.GetCurrentPage();
}

void StateSimplestSingle::MeasureForFit(const Math::Matrix& matrix, Core::Document&,
                                        Math::Size& size, Math::Size& margins) {
    size = SubsetPageSize(matrix, view_.GetCurrentPage());
    margins = Math::Size(static_cast<float>(LeftMargin() + 5), static_cast<float>(TopMargin() + 5));
}

bool StateSimplestSingle::GoToPage(int32_t page, bool) {
    if (page == view_.GetCurrentPage()) {
        return false;
    }
    view_.SetCurrentPage(page);
    return true;
}

bool StateSimplestSingle::NextPage() {
    const int32_t current = view_.GetCurrentPage();
    if (current >= SubsetSize()) {
        return false;
    }
    view_.SetCurrentPage(current + 1);
    return true;
}

bool StateSimplestSingle::PreviousPage(bool) {
    const int32_t current = view_.GetCurrentPage();
    if (current <= 1) {
        return false;
    }
    view_.SetCurrentPage(current - 1);
    return true;
}

std::shared_ptr<LayoutState> StateSimplestSingle::ToSinglePage(int32_t, float, float) {
    return shared_from_this();
}

std::shared_ptr<LayoutState> StateSimplestSingle::ToContinuous(int32_t, float, float) {
    return shared_from_this();
}

std::shared_ptr<LayoutState> StateSimplestSingle::ToFacing(int32_t, float, float) {
    return shared_from_this();
}

std::shared_ptr<LayoutState> StateSimplestSingle::ToFacingContinuous(int32_t, float, float) {
    return shared_from_this();
}

std::shared_ptr<LayoutState> StateSimplestSingle::ToFlipper(int32_t, float, float) {
    return shared_from_this();
}

bool StateSimplestSingle::LocateVertical(int32_t, int32_t&, int32_t&) {
    return false;
}

double StateSimplestSingle::HeightOfPages(int32_t first, int32_t last, const Math::Matrix& matrix,
                                          Math::Size& size) {
    if (Document() == nullptr) {
        return 0.0;
    }
    double sum = 0.0;
    for (int32_t position = first + 1; position <= last + 1; ++position) {
        size = SubsetPageSize(matrix, position);
        sum += size.height;
    }
    return sum + TopMargin();
}

int32_t StateSimplestSingle::TopMargin() const {
    return view_.GetRulers().AreShown() ? kRulerThickness : 0;
}

int32_t StateSimplestSingle::LeftMargin() const {
    return view_.GetRulers().AreShown() ? kRulerThickness : 0;
}
