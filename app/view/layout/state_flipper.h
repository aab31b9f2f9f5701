#pragma once

#include "app/view/layout/state_simple.h"
#include "app/view/layout/state_two_pages.h"

// The page-flip layout (layout mode 4): the document as an open book, one spread at a time.
// Page 1 stands alone on the right, then (2, 3), (4, 5), ...; every page is centred in a cell
// as large as the document's largest page width and height, and the spread of two cells is
// scaled to fit the client (95 % of the limiting side). While the page-flip reader animates a
// turn nothing is laid out.
class StateFlipper final : public StateSimple, public StateTwoPages {
public:
    // The spread's zoom (percent) and the client point of its top left corner.
    struct Fit {
        float zoom = 100.0f;
        Math::Point origin;
    };

    StateFlipper(BaseDocumentView& view, PageViewList& pageViews, PageGeometry& geometry);
    // Takes over from another state.
    explicit StateFlipper(const LayoutState& other);

    // For a client of w x h pixels and a cell of cw x ch (page size units).
    static Fit FitSpread(float w, float h, float cellWidth, float cellHeight);

    void ComputeExtent(const Math::Matrix& matrix) override;
    void BuildPageViews(const Math::Matrix& matrix) override;
    bool IsAtLastPage() override;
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
    bool FirstPageAlone() const override { return true; }

    // The cell: the largest page width and height of the document.
    Math::Size CellSize() const;
    // The page's rectangle centred in a cell placed by the matrix; empty without the page.
    Math::Rectangle PageRectInCell(int32_t pageIndex, const Math::Matrix& matrix) const;
    // The right page's index of the spread of the current page; the left one is one less.
    int32_t RightPageIndex() const;

protected:
    int32_t PageForPosition(int32_t position, int32_t kind) override;
    int32_t PageForStep(int32_t from, int32_t to, int32_t kind) override;
    int32_t StepCount() override { return Pairing().RowCount(); }
    int32_t CurrentStep() override;

private:
    // Read again when the page count changes; a view made before its document had loaded
    // measures on first use.
    mutable Math::Size cell_;
    mutable int32_t cellPages_ = -1;
};
