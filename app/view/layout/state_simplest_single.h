#pragma once

#include "app/view/layout/layout_state.h"

// One page of the view's page subset at a time (layout mode 5), for the views inside dialogs
// and the print preview. The vertical position is a position in the subset (0 ... size - 1),
// one scroll step per page; the view's current page is that position plus 1. In the preview's
// zoom modes the page lies at the margins (0x100, 0x500) or centred on the paper (0x300,
// 0x700). It never changes into another layout.
class StateSimplestSingle final : public LayoutState {
public:
    StateSimplestSingle(BaseDocumentView& view, PageViewList& pageViews, PageGeometry& geometry);

    void ComputeExtent(const Math::Matrix& matrix) override;
    void BuildPageViews(const Math::Matrix& matrix) override;
    bool IsAtFirstPage() override;
    bool IsAtLastPage() override;
    int32_t TargetOfScroll(int32_t from, int32_t to, int32_t kind) override;
    void UpdateScrollBars() override;
    void ScrollVertically(int32_t from, int32_t to, int32_t kind) override;
    int32_t ChangeZoom(float newZoom, float oldZoom) override;
    void PanTo(const POINT& point) override;
    bool AutoScrollStep(int32_t directionX, int32_t directionY) override;
    void ScrollToPage(int32_t page) override;
    void ScrollToPagePoint(int32_t page, const Math::Point& point, bool centre) override;
    int32_t CurrentPageFromPosition(const Math::Matrix& matrix) override;
    void MeasureForFit(const Math::Matrix& matrix, Core::Document& document, Math::Size& size,
                       Math::Size& margins) override;
    bool GoToPage(int32_t page, bool topVisible) override;
    bool NextPage() override;
    bool PreviousPage(bool topVisible) override;
    std::shared_ptr<LayoutState> ToSinglePage(int32_t pageIndex, float x, float y) override;
    std::shared_ptr<LayoutState> ToContinuous(int32_t pageIndex, float x, float y) override;
    std::shared_ptr<LayoutState> ToFacing(int32_t pageIndex, float x, float y) override;
    std::shared_ptr<LayoutState> ToFacingContinuous(int32_t pageIndex, float x, float y) override;
    std::shared_ptr<LayoutState> ToFlipper(int32_t pageIndex, float x, float y) override;
    bool LocateVertical(int32_t y, int32_t& offset, int32_t& pageIndex) override;
    // The subset's positions first + 1 ... last + 1 (from 1), with the top margin.
    double HeightOfPages(int32_t first, int32_t last, const Math::Matrix& matrix,
                         Math::Size& size) override;
    int32_t TopMargin() const override;
    int32_t RightMargin() const override { return 0; }
    int32_t LeftMargin() const override;

private:
    int32_t SubsetSize() const;
    // The size at the matrix of the page at the position (from 1); empty when there is none.
    Math::Size SubsetPageSize(const Math::Matrix& matrix, int32_t position) const;
};
