#pragma once

#include "app/view/layout/layout_state.h"

// The thumbnail grid of the page thumbnails (layout mode 6): every page in a square cell of
// zoom x 160 / 100 pixels, as many columns as the client's width holds, rows below rows. A
// cell keeps a band of 20 pixels under the page for its label. Positions are content pixels.
// It never changes into another layout, and page navigation moves nothing.
class MultiplyState final : public LayoutState {
public:
    // The grid at a zoom for a client width and a page count.
    struct Grid {
        int32_t cell = 0;
        int32_t columns = 1;
        int32_t rows = 0;
        int32_t contentWidth = 10;
        int32_t contentHeight = 6;
    };
    static constexpr int32_t kLeftRoom = 5;
    static constexpr int32_t kTopRoom = 3;
    static constexpr int32_t kSideInset = 12;
    static constexpr int32_t kTopInset = 4;
    static constexpr int32_t kLabelBand = 20;

    static Grid GridFor(float zoom, int32_t clientWidth, int32_t pageCount);

    MultiplyState(BaseDocumentView& view, PageViewList& pageViews, PageGeometry& geometry);

    void ComputeExtent(const Math::Matrix& matrix) override;
    void BuildPageViews(const Math::Matrix& matrix) override;
    bool IsAtFirstPage() override { return false; }
    bool IsAtLastPage() override { return false; }
    int32_t TargetOfScroll(int32_t, int32_t, int32_t) override { return 0; }
    void UpdateScrollBars() override;
    void UpdateScrollBarVisibility() override {}
    int32_t ChangeZoom(float newZoom, float oldZoom) override;
    void PanTo(const POINT&) override {}
    bool AutoScrollStep(int32_t, int32_t) override { return false; }
    void ScrollToPage(int32_t) override {}
    void ScrollToPagePoint(int32_t, const Math::Point&, bool) override {}
    int32_t CurrentPageFromPosition(const Math::Matrix&) override { return 1; }
    void MeasureForFit(const Math::Matrix&, Core::Document&, Math::Size&, Math::Size&) override {}
    bool GoToPage(int32_t, bool) override { return false; }
    bool NextPage() override { return true; }
    bool PreviousPage(bool) override { return true; }
    std::shared_ptr<LayoutState> ToSinglePage(int32_t, float, float) override;
    std::shared_ptr<LayoutState> ToContinuous(int32_t, float, float) override;
    std::shared_ptr<LayoutState> ToFacing(int32_t, float, float) override;
    std::shared_ptr<LayoutState> ToFacingContinuous(int32_t, float, float) override;
    std::shared_ptr<LayoutState> ToFlipper(int32_t, float, float) override;
    bool LocateVertical(int32_t, int32_t&, int32_t&) override { return false; }
    double HeightOfPages(int32_t, int32_t, const Math::Matrix&, Math::Size&) override {
        return 0.0;
    }

private:
    Grid CurrentGrid(float zoom) const;
};
