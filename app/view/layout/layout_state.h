#pragma once

#include <cstdint>
#include <memory>

#include "app/view/layout/page_geometry.h"
#include "app/view/layout/page_pairing.h"
#include "app/view/layout/page_view.h"
#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/point.h"
#include "engine/base/geometry/size.h"

class BaseDocumentView;

namespace Core {
class Document;
}

// Where the pages of a document appear in a view for one layout mode: the size of the
// scrollable content, which pages are on screen and where, how scrolling, zooming, rotation and
// page navigation move the view, and which state takes over for another mode. The page manager
// holds one state and forwards to it.
//
// Positions are client pixels (x right, y down); content coordinates are the same pixels from
// the top left of the whole content, and the scroll position is the content point at the
// client's top left. Page numbers count from 1, page indexes from 0. Scroll kinds: 1 line up,
// 2 line down, 3 page up, 4 page down, 5 thumb position, 6 thumb track, 7 top, 8 bottom, 9 end
// of scroll, 10 by pixels.
class LayoutState : public std::enable_shared_from_this<LayoutState> {
public:
    static constexpr int32_t kTopMargin = 23;
    static constexpr int32_t kRulerThickness = 23;
    static constexpr int32_t kPageBorder = 1;
    static constexpr int32_t kHalfGap = 4;
    static constexpr int32_t kPairGap = 2 * kHalfGap;
    static constexpr int32_t kRowGap = 2 * kPageBorder + kHalfGap;
    static constexpr int32_t kAutoScrollStep = 10;

    enum ScrollKind : int32_t {
        kLineUp = 1,
        kLineDown = 2,
        kPageUp = 3,
        kPageDown = 4,
        kThumbPosition = 5,
        kThumbTrack = 6,
        kTop = 7,
        kBottom = 8,
        kEndScroll = 9,
        kByPixels = 10,
    };
    static bool IsDownwardKind(int32_t kind) {
        return kind == kLineDown || kind == kPageDown || kind == kBottom;
    }
    static bool IsStepKind(int32_t kind) {
        return kind != kThumbTrack && kind != kTop && kind != kBottom;
    }

    // The geometry cache belongs to the page manager and outlives every state.
    LayoutState(BaseDocumentView& view, PageViewList& pageViews, PageGeometry& geometry);
    // A state that takes over: the view, the list and the scroll numbers of the old one.
    explicit LayoutState(const LayoutState& other);
    LayoutState& operator=(const LayoutState&) = delete;
    virtual ~LayoutState() = default;

    virtual void ComputeExtent(const Math::Matrix& matrix) = 0;
    virtual void BuildPageViews(const Math::Matrix& matrix) = 0;
    virtual bool IsAtFirstPage() = 0;
    virtual bool IsAtLastPage() = 0;
    virtual int32_t TargetOfScroll(int32_t from, int32_t to, int32_t kind) = 0;
    // Clamps the position; the layouts also hand the view its scroll sizes and positions.
    virtual void UpdateScrollBars();
    // Limits the position to 0 ... content height - client height; whether it differs from the
    // current vertical position.
    virtual bool ClampVerticalPosition(int32_t& position);
    virtual void ScrollVertically(int32_t from, int32_t to, int32_t kind);
    virtual bool ScrollBy(int32_t dx, int32_t dy);
    virtual void UpdateScrollBarVisibility();
    // Moves the position so that the same content stays in view; the current page number.
    virtual int32_t ChangeZoom(float newZoom, float oldZoom) = 0;
    virtual void PanTo(const POINT& point) = 0;
    virtual bool AutoScrollStep(int32_t directionX, int32_t directionY) = 0;
    // Puts the top of the page's row at the top of the view (0 for the first).
    virtual void ScrollToPage(int32_t page);
    virtual void ScrollToPagePoint(int32_t page, const Math::Point& point, bool centre) = 0;
    // After a jump that put a page's top (or a point) at the client's top: moves it down out of
    // the band the horizontal ruler covers, where the layout scrolls continuously.
    virtual void UncoverFromRuler() {}
    virtual int32_t CurrentPageFromPosition(const Math::Matrix& matrix) = 0;
    // The unit that the zoom modes fit (a page or a pair) and the room around it, in pixels.
    virtual void MeasureForFit(const Math::Matrix& matrix, Core::Document& document,
                               Math::Size& size, Math::Size& margins) = 0;
    virtual bool GoToPage(int32_t page, bool topVisible) = 0;
    virtual bool NextPage() = 0;
    virtual bool PreviousPage(bool topVisible) = 0;
    virtual std::shared_ptr<LayoutState> ToSinglePage(int32_t pageIndex, float x, float y) = 0;
    virtual std::shared_ptr<LayoutState> ToContinuous(int32_t pageIndex, float x, float y) = 0;
    virtual std::shared_ptr<LayoutState> ToFacing(int32_t pageIndex, float x, float y) = 0;
    virtual std::shared_ptr<LayoutState> ToFacingContinuous(int32_t pageIndex, float x,
                                                            float y) = 0;
    virtual std::shared_ptr<LayoutState> ToFlipper(int32_t pageIndex, float x, float y) = 0;
    // The row at content height y and the offset of y in it; false beyond the last row.
    virtual bool LocateVertical(int32_t y, int32_t& offset, int32_t& pageIndex) = 0;
    // The rows of the pages first ... last with their gaps and margins, and the size of the
    // last page measured.
    virtual double HeightOfPages(int32_t first, int32_t last, const Math::Matrix& matrix,
                                 Math::Size& size) = 0;
    virtual int32_t TopMargin() const { return kTopMargin; }
    virtual int32_t RightMargin() const;
    virtual int32_t LeftMargin() const;
    // Whether the document's page layout puts the first page alone on the right.
    virtual bool FirstPageAlone() const;

    // Page sizes to pixels: the view's rotation and zoom.
    Math::Matrix PageMatrix() const;
    POINT ScrollPosition() const { return {horizontalPosition_, verticalPosition_}; }
    void BeginPan(const POINT& point);
    // Moves horizontally within the content; whether the position changed.
    bool SetHorizontalPosition(int32_t x);
    void RotateKeepingPosition(uint16_t oldRotation, uint16_t newRotation);
    // The top of page index `count` in a one-page column.
    double TopOfPage(int32_t count);
    // The top of the row holding the page in a two-page column of the document's pairing.
    double TopOfPagePair(int32_t pageIndex);
    // The left margin for the first page of a row, after the row's first page for its second.
    double LeftOfPageInPair(int32_t pageIndex);
    // How the document's pages pair up in rows of two.
    PagePairing Pairing() const { return PagePairing{PageCount(), FirstPageAlone()}; }
    bool IsPageViewOnScreen(const PageView& pageView);
    std::shared_ptr<PageView> PageViewAtHeight(float y);
    std::shared_ptr<PageView> PageViewNear(const POINT& point, int32_t& offset);

    float GetContentWidth() const noexcept { return contentWidth_; }
    float GetContentHeight() const noexcept { return contentHeight_; }
    int32_t GetHorizontalPosition() const noexcept { return horizontalPosition_; }
    int32_t GetVerticalPosition() const noexcept { return verticalPosition_; }
    int32_t GetRangeTop() const noexcept { return rangeTop_; }
    int32_t GetRangeBottom() const noexcept { return rangeBottom_; }
    // For the page manager's ruler toggle, which the next layout pass clamps.
    void MoveHorizontalPosition(int32_t dx) noexcept { horizontalPosition_ += dx; }

protected:
    // The shared clamp of the scroll position to the current page's range and the content.
    void ClampScroll();
    // No content and no range: a view without pages.
    void ClearExtent();
    SIZE ClientSize() const;
    Core::Document* Document() const;
    int32_t PageCount() const;
    // The measures of the pages under the matrix; null without a document.
    const PageGeometry::Measures* Measure(const Math::Matrix& matrix) const;
    // The same with the two-page rows of the document's pairing.
    const PageGeometry::Measures* MeasurePairs(const Math::Matrix& matrix) const;
    // The sums of the two-page rows of the document's pairing.
    const PageGeometry::Measures::PairRows& PairRowsOf(const PageGeometry::Measures& m) const {
        return m.pairs[FirstPageAlone() ? 1 : 0];
    }
    // The page matrix with another zoom or rotation.
    Math::Matrix MatrixFor(float zoom, uint16_t rotation) const;
    // After a scroll that changed the page: the view's zoom becomes its effective zoom.
    void StoreEffectiveZoom();
    // A layout that fits its pages itself tells the view the zoom it drew them at.
    void StoreViewZoom(float zoom);

    BaseDocumentView& view_;
    PageViewList& pageViews_;
    PageGeometry& geometry_;
    POINT panStartPoint_;
    POINT panStartPosition_;
    float contentWidth_ = 0.0f;
    float contentHeight_ = 0.0f;
    int32_t horizontalPosition_ = 0;
    int32_t verticalPosition_ = 0;
    int32_t rangeTop_ = 0;
    int32_t rangeBottom_ = 0;
    // How far above the range top the position may stand in the same page.
    int32_t rangeLead_ = 0;
};
