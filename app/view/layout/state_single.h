#pragma once

#include "app/view/layout/state_one_page.h"
#include "app/view/layout/state_simple.h"

// One page at a time (layout mode 0): the current page alone, centred in the client when it is
// smaller, in the coordinates of the whole column.
class StateSingle final : public StateSimple, public StateOnePage {
public:
    StateSingle(BaseDocumentView& view, PageViewList& pageViews, PageGeometry& geometry);
    // Takes over from another state.
    explicit StateSingle(const LayoutState& other);

    void ComputeExtent(const Math::Matrix& matrix) override;
    void BuildPageViews(const Math::Matrix& matrix) override;
    void ScrollToPage(int32_t page) override;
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

protected:
    int32_t PageForPosition(int32_t position, int32_t kind) override;
    int32_t PageForStep(int32_t from, int32_t to, int32_t kind) override;
    int32_t StepCount() override { return PageCount(); }
    int32_t CurrentStep() override;

private:
    // The ruler's thickness over a page after the first while the rulers are shown, else 0.
    int32_t RulerBand(int32_t page) const;
};
