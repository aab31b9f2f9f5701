#pragma once

#include "app/view/layout/state_continuous_pages.h"
#include "app/view/layout/state_one_page.h"

// All pages in one column, one page per row, scrolled continuously: the default layout of the
// editing view. The first page's top edge is at the top margin, each page is followed by the row
// gap and the last one's gap by a bottom margin of the top margin's size; pages are centred in
// the wider of the client and the content.
class StateContinuous final : public StateContinuousPages, public StateOnePage {
public:
    StateContinuous(BaseDocumentView& view, PageViewList& pageViews, PageGeometry& geometry);
    // Takes over from another state.
    explicit StateContinuous(const LayoutState& other);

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
