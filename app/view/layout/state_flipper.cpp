/*
 * Shows the document as an open book, fitting one spread of two equal cells to the client and
 * moving through it by rows of the page pairing. The cell size comes from the largest page
 * dimensions; BuildPageViews turns it into a zoom and an origin, stores that zoom in the view and
 * places the left and right page. The current page selects the spread, and navigation sets it to
 * the first page of a row. Scroll positions do not move pages within the spread, but they are
 * still computed for callers and for the layouts that take over from this one.
 */
#include "app/view/layout/state_flipper.h"

#include <algorithm>
#include <cmath>

#include "app/view/document_views/base_document_view.h"
#include "app/view/layout/layout_rounding.h"
#include "app/view/layout/page_pairing.h"
#include "app/view/layout/state_continuous.h"
#include "app/view/layout/state_facing.h"
#include "app/view/layout/state_facing_continuous.h"
#include "app/view/layout/state_single.h"
#include "engine/base/geometry/math_helpers.h"
#include "engine/document/model/document.h"

using LayoutRounding::Round;

StateFlipper::StateFlipper(BaseDocumentView& view, PageViewList& pageViews, PageGeometry& geometry)
    : LayoutState(view, pageViews, geometry) {}

// Only the shared LayoutState part is taken over. The cell cache starts empty, so the new state
// measures the pages on first use.
StateFlipper::StateFlipper(const LayoutState& other) : LayoutState(other) {}

StateFlipper::Fit StateFlipper::FitSpread(float w, float h, float cellWidth, float cellHeight) {
    Fit fit;
    if (cellWidth <= 0.0f || cellHeight <= 0.0f) {
        return fit;
    }
    // d is the scale at which the height fits and e the one at which two cells fit the width less
    // 64 pixels; the smaller wins, so neither side overflows. A client of 1064 x 1000 and a cell
    // of 500 x 800 give d = 1.1875 and e = 0.95: the zoom is 95 and the origin (58.6, 120).
    const float d = h / cellHeight * 0.95f;
    const float e = (w - 64.0f) / (2.0f * cellWidth) * 0.95f;
    if (d > e) {
        fit.zoom = e * 100.0f;
        fit.origin = Math::Point(w * 0.025f + 32.0f, h * 0.5f - cellHeight / 2.0f * e);
    } else {
        fit.zoom = d * 100.0f;
        fit.origin = Math::Point(w * 0.5f - cellWidth * d, h * 0.025f);
    }
    return fit;
}

Math::Size StateFlipper::CellSize() const {
    Core::Document* document = Document();
    if (document == nullptr) {
        return Math::Size();
    }
    const int32_t count = document->GetPageCount();
    // The initial -1 differs from any real count, so even an empty document is measured once.
    // Width and height are maximised separately, so the cell may match no page: 600 x 800 and 800
    // x 600 give 800 x 800.
    if (count != cellPages_) {
        Math::Size largest(0.0f, 0.0f);
        for (int32_t index = 0; index < count; ++index) {
            const Math::Size size = document->GetPageSize(index);
            largest.width = std::max(largest.width, std::fabs(size.width));
            largest.height = std::max(largest.height, std::fabs(size.height));
        }
        cell_ = largest;
        cellPages_ = count;
    }
    return cell_;
}

Math::Rectangle StateFlipper::PageRectInCell(int32_t pageIndex, const Math::Matrix& matrix) const {
    Core::Document* document = Document();
    if (document == nullptr || pageIndex < 0 || pageIndex >= document->GetPageCount()) {
        return Math::Rectangle();
    }
    const Math::Size cell = CellSize();
    const Math::Size size = document->GetPageSize(pageIndex);
    const float width = std::fabs(size.width);
    const float height = std::fabs(size.height);
    Math::Matrix placed = matrix;
    // The offset is in page units, like the cell, and half the spare room goes on either side.
    placed.Translate((cell.width - width) / 2.0f, (cell.height - height) / 2.0f, true);
    Math::Point from(0.0f, 0.0f);
    Math::Point to(width, height);
    // Two opposite corners suffice while the matrix keeps the axes aligned, as the spread built in
    // BuildPageViews does.
    placed.TransformPoint(from);
    placed.TransformPoint(to);
    // Client pixels: the top at the smaller y.
    return Math::Rectangle(std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x),
                           std::max(from.y, to.y));
}

// On page 3 the right index is 2 and the left 1. On page 1 the right index is 0 and the left -1,
// which BuildPageViews skips.
int32_t StateFlipper::RightPageIndex() const {
    return PagePairing::BookLeftPage(view_.GetCurrentPage() - 1) + 1;
}

void StateFlipper::ComputeExtent(const Math::Matrix& matrix) {
    Math::Size content = CellSize();
    content.height /= 2.0f;
    matrix.TransformVector(content);
    contentWidth_ = std::fabs(content.width);
    contentHeight_ = std::fabs(content.height);
    // The spread is fitted to the client: nothing scrolls within it.
    rangeTop_ = 0;
    rangeBottom_ = 0;
}

// The matrix argument is ignored, since the placement depends on the client and cell sizes alone.
// The fitted zoom replaces the one stored in the view.
void StateFlipper::BuildPageViews(const Math::Matrix&) {
    if (view_.IsFlipperBusy() || Document() == nullptr) {
        return;
    }
    const int32_t count = PageCount();
    const Math::Size cell = CellSize();
    const SIZE client = ClientSize();
    const Fit fit = FitSpread(static_cast<float>(client.cx), static_cast<float>(client.cy),
                              cell.width, cell.height);
    StoreViewZoom(fit.zoom);
    Math::Matrix spread;
    spread.Translate(fit.origin.x, fit.origin.y, false);
    spread.ScalePercent(fit.zoom, true);
    const int32_t right = RightPageIndex();
    const int32_t left = right - 1;
    if (left >= 0 && left < count) {
        pageViews_.push_back(std::make_shared<PageInfo>(left, PageRectInCell(left, spread)));
    }
    // After the last page the right side may stay empty: with four pages, the spread of page 4 has
    // a right index of 4 and shows just the left page.
    if (right >= 0 && right < count) {
        Math::Matrix second = spread;
        // Moves by a whole cell in page units, so the right page keeps its place however narrow
        // the left one is.
        second.Translate(cell.width, 0.0f, true);
        pageViews_.push_back(std::make_shared<PageInfo>(right, PageRectInCell(right, second)));
    }
}

bool StateFlipper::IsAtLastPage() {
    return Pairing().IsInLastRow(view_.GetCurrentPage() - 1);
}

int32_t StateFlipper::CurrentStep() {
    return Pairing().RowOfPage(std::max(view_.GetCurrentPage() - 1, 0));
}

void StateFlipper::ScrollToPagePoint(int32_t page, const Math::Point& point, bool centre) {
    const int32_t start = ScrollToRowPoint(page, point, kPairGap);
    if (start < 0) {
        return;
    }
    const int32_t index = std::clamp(page, 1, std::max(PageCount(), 1)) - 1;
    // Even indexes are pages 1, 3, 5 and so on, the right side of the book. This replaces the
    // horizontal position that ScrollToRowPoint set.
    if (index % 2 == 0) {
        // A right page lies after a whole cell, whatever the left page's width.
        Math::Size cell(CellSize().width, 0.0f);
        PageMatrix().TransformVector(cell);
        horizontalPosition_ = Math::RoundToInt32(point.x + std::fabs(cell.width)) + 8;
    }
    if (centre) {
        const SIZE client = ClientSize();
        verticalPosition_ -= client.cy / 2;
        horizontalPosition_ -= client.cx / 2;
    }
    view_.SetCurrentPage(start + 1);
}

int32_t StateFlipper::CurrentPageFromPosition(const Math::Matrix&) {
    return view_.GetCurrentPage();
}

void StateFlipper::MeasureForFit(const Math::Matrix& matrix, Core::Document&, Math::Size& size,
                                 Math::Size& margins) {
    const Math::Size cell = CellSize();
    size = Math::Size(2.0f * cell.width, cell.height);
    matrix.TransformVector(size);
    // The matrix may mirror an axis, so the signs are dropped. The margins are assigned here, not
    // added to the caller's.
    size = Math::Size(std::fabs(size.width), std::fabs(size.height));
    margins =
        Math::Size(static_cast<float>(LeftMargin() + 32), static_cast<float>(TopMargin() + 32));
}

bool StateFlipper::GoToPage(int32_t page, bool) {
    const PagePairing pairing = Pairing();
    const int32_t start = pairing.RowStart(std::clamp(page, 1, std::max(pairing.count, 1)) - 1);
    // The current page becomes the first of its spread: asking for page 3 sets page 2, and asking
    // again returns false.
    if (start + 1 == view_.GetCurrentPage()) {
        return false;
    }
    view_.SetCurrentPage(start + 1);
    return true;
}

bool StateFlipper::PreviousPage(bool) {
    const int32_t current = view_.GetCurrentPage();
    if (current <= 1) {
        return false;
    }
    // Page 1 fills a row by itself, so the step from page 2 is one page; further on it is two, as
    // from 4 to 2.
    view_.SetCurrentPage(current == 2 ? 1 : current - 2);
    return true;
}

int32_t StateFlipper::PageForPosition(int32_t position, int32_t kind) {
    const PagePairing pairing = Pairing();
    const int32_t rows = pairing.RowCount();
    if (rows <= 0) {
        return 1;
    }
    Math::Size cell(0.0f, CellSize().height);
    PageMatrix().TransformVector(cell);
    // Rows are taken as equally high, whatever their own pages measure. With a row height of 500
    // and an offset of 1200, the row is 2, which starts at page 4. The clamp sends offsets before
    // the first or after the last row to the nearest one.
    const double rowHeight = std::fabs(cell.height) + kRowGap;
    if (rowHeight <= 0.0) {
        return 1;
    }
    const double offset = static_cast<double>(position) - TopMargin();
    int32_t row = std::clamp(static_cast<int32_t>(std::floor(offset / rowHeight)), 0, rows - 1);
    // Going down, a client whose lower edge would pass the row's bottom shows the next row.
    const double bottom = TopMargin() + (row + 1) * rowHeight;
    if (IsDownwardKind(kind) && position > Round(bottom) - kRowGap - ClientSize().cy) {
        row = std::min(row + 1, rows - 1);
    }
    return pairing.StartOfRow(row) + 1;
}

int32_t StateFlipper::PageForStep(int32_t from, int32_t to, int32_t kind) {
    // Steps are rows here, in line with StepCount and CurrentStep.
    return RowStepPage(from, to, kind);
}

std::shared_ptr<LayoutState> StateFlipper::ToSinglePage(int32_t pageIndex, float x, float y) {
    // Runs before the new state is built, so that it takes over the adjusted position.
    PrepareOneColumn(pageIndex, x, y);
    return std::make_shared<StateSingle>(*this);
}

std::shared_ptr<LayoutState> StateFlipper::ToContinuous(int32_t pageIndex, float x, float y) {
    PrepareOneColumn(pageIndex, x, y);
    return std::make_shared<StateContinuous>(*this);
}

std::shared_ptr<LayoutState> StateFlipper::ToFacing(int32_t, float, float) {
    return std::make_shared<StateFacing>(*this);
}

std::shared_ptr<LayoutState> StateFlipper::ToFacingContinuous(int32_t, float, float) {
    return std::make_shared<StateFacingContinuous>(*this);
}

std::shared_ptr<LayoutState> StateFlipper::ToFlipper(int32_t, float, float) {
    // The same object serves on, cell cache included.
    return shared_from_this();
}
