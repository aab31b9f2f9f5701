#pragma once

#include "app/view/layout/state_continuous_pages.h"
#include "app/view/layout/state_two_pages.h"

// All rows of two pages in one column, scrolled continuously (layout mode 3). Each row is
// centred in the wider of the client and the content; a lone first page stands in the right
// column, where a row's second page would be.
class StateFacingContinuous final : public StateContinuousPages, public StateTwoPages {
public:
    StateFacingContinuous(BaseDocumentView& view, PageViewList& pageViews, PageGeometry& geometry);
    // Takes over from another state.
    explicit StateFacingContinuous(const LayoutState& other);

    void ComputeExtent(const Math::Matrix& matrix) override;
    bool IsAtLastPage() override;
    int32_t TargetOfScroll(int32_t from, int32_t to, int32_t kind) override;
    void ScrollToPagePoint(int32_t page, const Math::Point& point, bool centre) override;
    int32_t CurrentPageFromPosition(const Math::Matrix& matrix) override;
    void MeasureForFit(const Math::Matrix& matrix, Core::Document& document, Math::Size& size,
                       Math::Size& margins) override;
    bool GoToPage(int32_t page, bool topVisible) override;
    bool PreviousPage(bool topVisible) override;
    std::shared_ptr<LayoutState> ToSinglePage(int32_t pageIndex, float x, float y) override;
    std::shared_ptr<LayoutState> ToContinuous(int32_t pageIndex, float x, float y) override;
    std::shared_ptr<LayoutState> ToFacing(int32_t pageIndex, float x, float y) override;
    std::shared_ptr<LayoutState> ToFacingContinuous(int32_t pageIndex, float x, float y) override;
    std::shared_ptr<LayoutState> ToFlipper(int32_t pageIndex, float x, float y) override;
    void LayOutFromCurrentPage(const Math::Matrix& matrix, bool allPages) override;
    void UpdatePageRange(const Math::Matrix& matrix) override;
};
