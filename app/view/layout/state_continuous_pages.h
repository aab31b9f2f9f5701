#pragma once

#include "app/view/layout/layout_state.h"

// The continuous vertical flow: the pages run on one below the other and scroll continuously.
// A layout pass lays out from the current page down until the client is full; scrolling inside
// the current page's range only moves the position, scrolling out of it makes another page
// current.
class StateContinuousPages : public virtual LayoutState {
public:
    void BuildPageViews(const Math::Matrix& matrix) override;
    bool IsAtFirstPage() override;
    void UpdateScrollBars() override;
    void UpdateScrollBarVisibility() override;
    void PanTo(const POINT& point) override;
    bool AutoScrollStep(int32_t directionX, int32_t directionY) override;

    // Appends the page views from the current page on (all pages, from the first, with
    // `allPages`).
    virtual void LayOutFromCurrentPage(const Math::Matrix& matrix, bool allPages) = 0;
    // The vertical range of the view's current page.
    virtual void UpdatePageRange(const Math::Matrix& matrix) = 0;
    void UncoverFromRuler() override;

protected:
    // The range of the current row; below the first row it reaches as far above the row's top
    // edge as the horizontal ruler is thick, so that a jump can show the edge below the ruler.
    void SetRowRange(int32_t rowTop, int32_t rowBottom);
};