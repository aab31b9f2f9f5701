#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "app/view/layout/layout_state.h"
#include "app/view/layout/page_geometry.h"
#include "app/view/layout/page_view.h"
#include "common/timers/timer.h"
#include "common/timers/timer_event_handler.h"
#include "engine/base/geometry/point.h"
#include "engine/base/geometry/win_structs.h"

class BaseDocumentView;

// The page geometry of one view: the current layout state and the page views of the last
// layout pass (every page at least partly on screen, in client pixels), which painting, hit
// tests, tools and annotation managers walk. Zoom, layout, rotation, navigation and scrolling
// commands arrive here and go to the state. It also keeps the view's cached page rasters under
// a budget, scrolls while the mouse is dragged outside the window and follows the hand tool.
// GUI thread only.
class PageManager : public TimerEventHandler {
public:
    static constexpr uint32_t kRasterBudget = 33554432;
    static constexpr uint32_t kAutoScrollPeriod = 10;

    // The state of the view's layout mode.
    explicit PageManager(BaseDocumentView& view);
    ~PageManager() override;
    PageManager(const PageManager&) = delete;
    PageManager& operator=(const PageManager&) = delete;

    static std::shared_ptr<LayoutState> CreateLayoutState(int32_t mode, BaseDocumentView& view,
                                                          PageViewList& pageViews,
                                                          PageGeometry& geometry);

    // Layout.
    void Relayout();
    void ClipPageViews();
    void MarkPagesVisible(bool visible);
    // The zoom and rotation that the view's zoom mode gives.
    void ComputeZoom(float& zoom, uint16_t& rotation);
    void SetLayout(int32_t mode, int32_t pageIndex, const Math::Point& point);
    // The page number the view makes current.
    int32_t SetZoom(float newZoom, float oldZoom);
    void Rotate(uint16_t oldRotation, uint16_t newRotation);
    // The pages' sizes were changed by an edit that the document does not signal (a page's
    // rotation or boxes): they are read again at the next layout.
    void OnPageSizesChanged() { geometry_.Drop(); }

    // Navigation (page numbers from 1).
    bool FirstPageTopVisible() const;
    bool GoToPage(int32_t page);
    bool NextPage();
    bool PreviousPage();
    void ShowCurrentPage();
    bool IsAtFirstPage() { return state_->IsAtFirstPage(); }
    bool IsAtLastPage() { return state_->IsAtLastPage(); }

    // Scrolling.
    bool ClampVerticalPosition(int32_t& position) {
        return state_->ClampVerticalPosition(position);
    }
    void ScrollVertically(int32_t from, int32_t to, int32_t kind);
    // The kind of a window's scroll request code (0 line up ... 8 end of scroll); 0 for others.
    static int32_t ScrollKindOfRequest(int32_t requestCode);
    bool ScrollHorizontally(int32_t x) { return state_->SetHorizontalPosition(x); }
    bool ScrollBy(int32_t dx, int32_t dy) { return state_->ScrollBy(dx, dy); }
    void ShowPagePoint(int32_t page, const Math::Point& point, bool centre) {
        state_->ScrollToPagePoint(page, point, centre);
    }
    // Keeps the pages in place on screen when the rulers were shown or hidden.
    void OnRulersToggled();

    // Panning with the hand tool.
    void BeginPan(const POINT& point);
    void PanTo(const POINT& point);
    void EndPan() { panning_ = 0; }
    bool IsPanning() const noexcept { return panning_ != 0; }

    // Automatic scrolling while the mouse is dragged outside the client.
    bool AutoScrollToward(const POINT& point);
    void StopAutoScroll();
    void OnTimer(Timer& timer) override;
    bool IsAutoScrolling() const noexcept { return autoScrollActive_ != 0; }
    POINT GetAutoScrollDirection() const noexcept { return autoScrollDirection_; }
    const Timer& GetAutoScrollTimer() const noexcept { return timer_; }

    // The page views. There is one iteration cursor: FirstPageView restarts any walk.
    std::shared_ptr<PageView> FirstPageView();
    std::shared_ptr<PageView> NextPageView();
    std::shared_ptr<PageView> LastPageView();
    size_t PageViewCount() const noexcept { return pageViews_.size(); }
    bool IsEmpty() const noexcept { return pageViews_.empty(); }
    std::shared_ptr<PageView> PageViewAt(const Math::Point& point);
    std::shared_ptr<PageView> PageViewOfPage(int32_t pageIndex) const;
    bool IsPageLaidOut(int32_t pageIndex) const { return PageViewOfPage(pageIndex) != nullptr; }
    bool PageViewContains(int32_t pageIndex, const Math::Point& point) const;
    std::vector<int32_t> LaidOutPages() const;
    // The list itself, for reading without moving the walk's cursor.
    const PageViewList& GetPageViews() const noexcept { return pageViews_; }

    // Raster memory: painting asks for accounting before it requests a page's raster.
    void RequestRasterAccounting() noexcept { accountingRequested_ = 1; }
    std::shared_ptr<PageView> PendingPageView() const;
    void AccountPendingRaster();
    void AccountRaster(const PageView& pageView);
    // Drops the rasters of every accounted page that is not laid out.
    void TrimRasterCache();
    uint32_t GetRasterTotal() const noexcept { return rasterTotal_; }
    uint32_t GetRasterBudget() const noexcept { return rasterBudget_; }
    const std::map<int32_t, uint32_t>& GetRasterSizes() const noexcept { return rasterSizes_; }
    // Tests fill a smaller budget than a real document would need memory for.
    void SetRasterBudgetForTesting(uint32_t budget) noexcept { rasterBudget_ = budget; }

    LayoutState& GetState() noexcept { return *state_; }
    bool IsLayoutInProgress() const noexcept { return layoutInProgress_ != 0; }

private:
    std::shared_ptr<LayoutState> state_;
    int32_t panning_ = 0;
    BaseDocumentView& view_;
    PageViewList pageViews_;
    PageViewList::iterator cursor_;
    PageViewList::iterator accountingCursor_;
    uint8_t accountingRequested_ = 0;
    uint8_t layoutInProgress_ = 1;
    std::map<int32_t, uint32_t> rasterSizes_;
    uint32_t rasterBudget_ = kRasterBudget;
    uint32_t rasterTotal_ = 0;
    // Outlives every state, which measure through it.
    PageGeometry geometry_;
    Timer timer_;
    uint8_t autoScrollActive_ = 0;
    POINT autoScrollDirection_;
};
