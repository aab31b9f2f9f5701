#pragma once

#include "app/view/layout/layout_state.h"

// Two pages per row, in the document's pairing (a lone first page for a right-hand start). A row
// is as tall as its taller page, the shorter one centred against it; the second page starts
// after the first one's right edge and the pair gap. The view's current page is the first page
// of the current row.
class StateTwoPages : public virtual LayoutState {
public:
    int32_t ChangeZoom(float newZoom, float oldZoom) override;
    // The current row: both widths (twice the width of a row's only page) and the taller height.
    void MeasureForFit(const Math::Matrix& matrix, Core::Document& document, Math::Size& size,
                       Math::Size& margins) override;
    bool NextPage() override;
    bool LocateVertical(int32_t y, int32_t& offset, int32_t& pageIndex) override;
    // The rows from the one of page `first` to the one of page `last`; the size is that of the
    // last row's second page, or of its only page.
    double HeightOfPages(int32_t first, int32_t last, const Math::Matrix& matrix,
                         Math::Size& size) override;

    // Before a change to a one-page layout: carries the position from the row into the column
    // (on the row's second page when the view is scrolled onto it), or centres the anchor point
    // (page index -1: none).
    void PrepareOneColumn(int32_t pageIndex, float x, float y);

protected:
    // The top of the page's row at the top of the view, the point's offsets added; on a row's
    // second page x counts from the first page's left edge, with `afterFirst` more. The row's
    // first index, -1 without pages.
    int32_t ScrollToRowPoint(int32_t page, const Math::Point& point, int32_t afterFirst);
    // The view's current page made the first page of its row, and stored.
    int32_t CurrentRowStart();
    // The first page (number) of the row that a step of the stepping scroll bar reaches, the
    // bar counting one client height a row.
    int32_t RowStepPage(int32_t from, int32_t to, int32_t kind);
    // The height of a row's taller page.
    static double RowHeight(const PageGeometry::Measures::PairRows& rows, int32_t row);
};
