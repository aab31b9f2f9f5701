/*
 * Turns the view's zoom mode, layout mode and window size into a list of placed page views, and
 * passes navigation and scrolling on to the current layout state. Relayout drives the rest: it
 * empties the list, settles zoom and rotation, lets the state refill the list, then clips the new
 * views to the client area. Two iterators point into that list, one for walks over the pages and
 * one for raster accounting, so whatever empties the list must also reset both. Raster sizes are
 * keyed by page index and therefore survive a layout, which lets trimming find pages that have
 * since left the screen.
 */
#include "app/view/layout/page_manager.h"

#include <algorithm>
#include <cmath>

#include "app/view/document_views/base_document_view.h"
#include "app/view/layout/state_continuous.h"
#include "app/view/layout/state_facing.h"
#include "app/view/layout/state_facing_continuous.h"
#include "app/view/layout/state_flipper.h"
#include "app/view/layout/state_multiply.h"
#include "app/view/layout/state_simplest_single.h"
#include "app/view/layout/state_single.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"

// The state is created in the body, not the initializer list, because it is handed references to
// pageViews_ and geometry_, which are declared after state_ and must be constructed first.
PageManager::PageManager(BaseDocumentView& view)
    : view_(view),
      cursor_(pageViews_.end()),
      accountingCursor_(pageViews_.end()),
      timer_(*this, nullptr) {
    state_ = CreateLayoutState(view.GetViewType(), view, pageViews_, geometry_);
}

PageManager::~PageManager() {
    // A period of 0 stops the timer, as in StopAutoScroll, so no tick reaches this handler while
    // its members are being taken down.
    timer_.Start(0);
    pageViews_.clear();
    rasterSizes_.clear();
}

// The states share the manager's list and geometry by reference, so they work on the same data.
// Mode 1 and any unlisted value give the continuous layout. Modes 5 and 6 can be chosen here but
// not through SetLayout.
std::shared_ptr<LayoutState> PageManager::CreateLayoutState(int32_t mode, BaseDocumentView& view,
                                                            PageViewList& pageViews,
                                                            PageGeometry& geometry) {
    switch (mode) {
        case 0:
            return std::make_shared<StateSingle>(view, pageViews, geometry);
        case 2:
            return std::make_shared<StateFacing>(view, pageViews, geometry);
        case 3:
            return std::make_shared<StateFacingContinuous>(view, pageViews, geometry);
        case 4:
            return std::make_shared<StateFlipper>(view, pageViews, geometry);
        case 5:
            return std::make_shared<StateSimplestSingle>(view, pageViews, geometry);
        case 6:
            return std::make_shared<MultiplyState>(view, pageViews, geometry);
        default:
            return std::make_shared<StateContinuous>(view, pageViews, geometry);
    }
}

// Rebuilds the page views from nothing. Previously fetched PageView pointers stay alive through
// shared ownership, but they describe the old layout. layoutInProgress_ starts at 1, so the
// manager counts as being in layout until the first pass has finished.
void PageManager::Relayout() {
    layoutInProgress_ = 1;
    // Must run before the list is emptied, since it finds the pages through the list. Pages that
    // are laid out again are marked visible once more by ClipPageViews.
    MarkPagesVisible(false);
    pageViews_.clear();
    // Clearing the list invalidates iterators to its elements, so both are parked at the end until
    // the new views exist.
    cursor_ = pageViews_.end();
    accountingCursor_ = pageViews_.end();
    float zoom = 100.0f;
    uint16_t rotation = 0;
    ComputeZoom(zoom, rotation);
    // The result is stored in the view before the state is asked for its matrix, extent and page
    // views, so that these steps run with the new zoom and rotation in place.
    view_.StoreZoomAndRotation(zoom, rotation);
    const Math::Matrix matrix = state_->PageMatrix();
    state_->ComputeExtent(matrix);
    state_->UpdateScrollBars();
    state_->BuildPageViews(matrix);
    ClipPageViews();
    if (!pageViews_.empty()) {
        // Both walks restart at the first new view. Accounting therefore goes over pages again
        // after each layout, which AccountRaster allows for by replacing a page's earlier size.
        cursor_ = pageViews_.begin();
        accountingCursor_ = pageViews_.begin();
    }
    view_.UpdateNavigationControls();
    view_.Invalidate();
    layoutInProgress_ = 0;
}

// Starts from the whole page rectangle on each call, so repeated calls do not shrink the visible
// part further. A page reaching from y = -200 to 856 in a client 600 high gets a visible part from
// 0 to 600. PageInfo::MoveVertically shifts the page rectangle alone, so the visible part is stale
// until this runs again.
void PageManager::ClipPageViews() {
    Core::Document* document = view_.GetEngineDocument();
    if (document == nullptr || pageViews_.empty()) {
        return;
    }
    RECT client;
    view_.GetClientRect(client);
    const Math::Rectangle clip = Math::Rectangle::RectangleFromRECT(client);
    for (const std::shared_ptr<PageView>& pageView : pageViews_) {
        if (Core::Page* page = document->GetPageRepository().Find(pageView->PageIndex())) {
            page->SetVisible(true);
        }
        Math::Rectangle visible = pageView->PageRectangle();
        visible.Intersect(clip);
        pageView->SetVisibleRectangle(visible);
    }
}

void PageManager::MarkPagesVisible(bool visible) {
    Core::Document* document = view_.GetEngineDocument();
    if (document == nullptr) {
        return;
    }
    for (const std::shared_ptr<PageView>& pageView : pageViews_) {
        if (Core::Page* page = document->GetPageRepository().Find(pageView->PageIndex())) {
            page->SetVisible(visible);
        }
    }
}

// Computes zoom in percent from the view's zoom mode, and in some modes replaces the rotation too.
// Without a document it gives 100 and 0 and leaves the state untouched; otherwise it ends by
// telling the state about the change.
void PageManager::ComputeZoom(float& zoom, uint16_t& rotation) {
    Core::Document* document = view_.GetEngineDocument();
    if (document == nullptr) {
        zoom = 100.0f;
        rotation = 0;
        return;
    }
    zoom = view_.GetZoom();
    rotation = view_.GetRotation();
    const float oldZoom = zoom;

    SIZE client;
    view_.GetClientSize(client);
    Math::Point paper = view_.GetPaperSize();
    // The fit formulas divide by the paper's sides, so a zero side becomes 1.
    paper.x = paper.x == 0.0f ? 1.0f : paper.x;
    paper.y = paper.y == 0.0f ? 1.0f : paper.y;
    SIZE bars;
    view_.GetScrollBarSizes(bars);
    bool hasHorizontal = false;
    bool hasVertical = false;
    view_.CheckScrollBars(hasHorizontal, hasVertical);
    // Room for a vertical bar that the fitted pages may bring.
    const double available = hasVertical ? client.cx : client.cx - bars.cx;
    const double height = client.cy;

    // Measures what the state wants fitted at the given rotation. Margins are cleared first
    // because one mode measures twice into the same variables, and zero sides become 1 because
    // they are divisors.
    auto measure = [&](uint16_t degrees, Math::Size& unit, Math::Size& margins) {
        Math::Matrix matrix;
        matrix.Rotate(static_cast<float>(degrees), false);
        margins = Math::Size();
        state_->MeasureForFit(matrix, *document, unit, margins);
        unit.width = unit.width == 0.0f ? 1.0f : unit.width;
        unit.height = unit.height == 0.0f ? 1.0f : unit.height;
    };
    // Fit page over a unit: the width formula when the width is the tighter side.
    auto fitPage = [&](double width, double unitHeight, const Math::Size& margins) {
        if (available / width < height / unitHeight) {
            return (available - margins.width) / width * 100.0;
        }
        return (height - margins.height) / unitHeight * 100.0;
    };
    // The rotation that makes the unit fill more of the paper.
    auto paperRotation = [&](const Math::Size& unit) -> uint16_t {
        // Compares the area covered with the unit turned and upright. For a 1000 x 500 unit on 600
        // x 900 paper, turned covers 500 * 900 = 450000 and upright 600 * 500 = 300000, so the
        // answer is 90. A tie, or a difference within rounding, stays at 0.
        const double across =
            std::min<double>(paper.x, unit.height) * std::min<double>(paper.y, unit.width);
        const double upright =
            std::min<double>(unit.width, paper.x) * std::min<double>(unit.height, paper.y);
        return across - upright > 0.001 ? 90 : 0;
    };

    Math::Size unit;
    Math::Size margins;
    const int32_t mode = view_.GetZoomMode();
    double result = zoom;
    switch (mode) {
        case BaseDocumentView::kActualSize:
            result = 100.0;
            break;
        case BaseDocumentView::kFitWidth:
            measure(rotation, unit, margins);
            result = (available - margins.width) / unit.width * 100.0;
            break;
        case BaseDocumentView::kFitPage:
            measure(rotation, unit, margins);
            // The smaller ratio decides, so the whole unit fits. With 800 x 600 available and a
            // 600 x 900 unit, 1.33 is not below 0.67, so the height formula applies and gives 66.7
            // without margins.
            result = available / unit.width < height / unit.height
                         ? (available - margins.width) / unit.width * 100.0
                         : (height - margins.height) / unit.height * 100.0;
            break;
        case 0x100:
            rotation = 0;
            measure(0, unit, margins);
            result = fitPage(paper.x, paper.y, margins);
            break;
        case 0x300:
            measure(0, unit, margins);
            rotation = paperRotation(unit);
            result = fitPage(paper.x, paper.y, margins);
            break;
        case 0x500:
            rotation = 0;
            measure(0, unit, margins);
            // The zoom that fits the paper in the window, times the scale at which the unit fills
            // the paper: a 306 x 396 unit on 612 x 792 paper doubles it.
            result = fitPage(paper.x, paper.y, margins) *
                     std::min(paper.x / unit.width, paper.y / unit.height);
            break;
        case 0x700: {
            measure(0, unit, margins);
            rotation = paperRotation(unit);
            // Taken before the second measure, which overwrites the margins used here. The unit is
            // then measured again at the chosen rotation, so the scale compares the turned sides
            // with the paper.
            const double paperFit = fitPage(paper.x, paper.y, margins);
            measure(rotation, unit, margins);
            result = paperFit * std::min(paper.x / unit.width, paper.y / unit.height);
            break;
        }
        default:
            // Other modes keep the zoom the view already has, subject to the limits below.
            break;
    }
    if (mode == BaseDocumentView::kActualSize) {
        result = std::min(result, 6400.0);
    } else {
        // Margins larger than the window make the fit formulas negative; the lower limit turns
        // that into 1 percent.
        result = std::clamp(result, 1.0, 6400.0);
    }
    zoom = static_cast<float>(result);
    state_->ChangeZoom(zoom, oldZoom);
}

// The current state builds its successor, given the page and point. An unknown mode, a null result
// or the same state leaves the layout as it is. The page views are not rebuilt here; that is left
// to the next Relayout.
void PageManager::SetLayout(int32_t mode, int32_t pageIndex, const Math::Point& point) {
    std::shared_ptr<LayoutState> next;
    switch (mode) {
        case 0:
            next = state_->ToSinglePage(pageIndex, point.x, point.y);
            break;
        case 1:
            next = state_->ToContinuous(pageIndex, point.x, point.y);
            break;
        case 2:
            next = state_->ToFacing(pageIndex, point.x, point.y);
            break;
        case 3:
            next = state_->ToFacingContinuous(pageIndex, point.x, point.y);
            break;
        case 4:
            next = state_->ToFlipper(pageIndex, point.x, point.y);
            break;
        default:
            return;
    }
    if (next && next != state_) {
        state_ = std::move(next);
    }
}

int32_t PageManager::SetZoom(float newZoom, float oldZoom) {
    return state_->ChangeZoom(newZoom, oldZoom);
}

void PageManager::Rotate(uint16_t oldRotation, uint16_t newRotation) {
    state_->RotateKeepingPosition(oldRotation, newRotation);
}

bool PageManager::FirstPageTopVisible() const {
    if (pageViews_.empty()) {
        return true;
    }
    const PageView& first = *pageViews_.front();
    // Clipping copies an uncut top unchanged, so exact comparison works: a page top at 10 stays
    // 10, while one at -200 becomes 0 and differs. An empty list counts as visible.
    return first.VisibleRectangle().top == first.PageRectangle().top;
}

// Returns false both for a page outside 1 to the page count and when the state reports no move.
// The view is refreshed only on success, so a caller that needs a repaint anyway must ask for it.
bool PageManager::GoToPage(int32_t page) {
    if (view_.GetEngineDocument() == nullptr || page < 1 || page > view_.GetPageCount()) {
        return false;
    }
    if (!state_->GoToPage(page, FirstPageTopVisible())) {
        return false;
    }
    ShowCurrentPage();
    return true;
}

bool PageManager::NextPage() {
    if (view_.GetEngineDocument() == nullptr || view_.GetCurrentPage() >= view_.GetPageCount()) {
        return false;
    }
    if (!state_->NextPage()) {
        return false;
    }
    ShowCurrentPage();
    return true;
}

bool PageManager::PreviousPage() {
    if (!state_->PreviousPage(FirstPageTopVisible())) {
        return false;
    }
    ShowCurrentPage();
    return true;
}

// Reads the current page from the view, so the state must have made its move before this is
// called.
void PageManager::ShowCurrentPage() {
    state_->ScrollToPage(view_.GetCurrentPage());
    state_->UncoverFromRuler();
    view_.StoreZoom(view_.GetEffectiveZoom());
    view_.Refresh();
}

void PageManager::ScrollVertically(int32_t from, int32_t to, int32_t kind) {
    view_.StoreZoom(view_.GetEffectiveZoom());
    state_->ScrollVertically(from, to, kind);
}

int32_t PageManager::ScrollKindOfRequest(int32_t requestCode) {
    // Shifts the codes by one to keep 0 free for unknown requests: 0 gives 1, 8 gives 9, and 9
    // gives 0.
    return requestCode >= 0 && requestCode <= 8 ? requestCode + 1 : 0;
}

// Call after the rulers have changed, since the sign of the shift comes from their new state.
void PageManager::OnRulersToggled() {
    state_->MoveHorizontalPosition(view_.GetRulers().AreShown() ? LayoutState::kRulerThickness
                                                                : -LayoutState::kRulerThickness);
}

void PageManager::BeginPan(const POINT& point) {
    state_->BeginPan(point);
    panning_ = 1;
}

void PageManager::PanTo(const POINT& point) {
    if (panning_ != 0) {
        state_->PanTo(point);
    }
}

// Each axis gets -1, 0 or 1. In an 800 x 600 client, (-5, 300) gives (-1, 0), and a point exactly
// on x = 800 still counts as inside. Returns whether scrolling is on.
bool PageManager::AutoScrollToward(const POINT& point) {
    SIZE client;
    view_.GetClientSize(client);
    autoScrollDirection_.x = point.x < 0 ? -1 : point.x > client.cx ? 1 : 0;
    autoScrollDirection_.y = point.y < 0 ? -1 : point.y > client.cy ? 1 : 0;
    if (autoScrollDirection_.x == 0 && autoScrollDirection_.y == 0) {
        StopAutoScroll();
        return false;
    }
    // The timer is started on the first move outside only; later moves just change the direction
    // that the next tick reads.
    if (autoScrollActive_ == 0) {
        timer_.Start(kAutoScrollPeriod);
    }
    autoScrollActive_ = 1;
    return true;
}

void PageManager::StopAutoScroll() {
    autoScrollActive_ = 0;
    timer_.Start(0);
}

void PageManager::OnTimer(Timer&) {
    if (state_->AutoScrollStep(autoScrollDirection_.x, autoScrollDirection_.y)) {
        view_.Refresh();
    }
}

std::shared_ptr<PageView> PageManager::FirstPageView() {
    if (pageViews_.empty()) {
        return nullptr;
    }
    // The front view is returned directly, so the cursor is left on the second for NextPageView.
    cursor_ = std::next(pageViews_.begin());
    return pageViews_.front();
}

std::shared_ptr<PageView> PageManager::NextPageView() {
    if (pageViews_.empty() || cursor_ == pageViews_.end()) {
        return nullptr;
    }
    return *cursor_++;
}

std::shared_ptr<PageView> PageManager::LastPageView() {
    if (pageViews_.empty()) {
        return nullptr;
    }
    // Leaves the walk finished: NextPageView returns null until FirstPageView or a new layout
    // resets the cursor.
    cursor_ = pageViews_.end();
    return pageViews_.back();
}

// Moves the shared cursor, so calling it inside a FirstPageView/NextPageView loop disturbs that
// loop: after a hit the walk resumes behind the found page, after a miss it ends. PageViewOfPage
// does not touch the cursor.
std::shared_ptr<PageView> PageManager::PageViewAt(const Math::Point& point) {
    for (std::shared_ptr<PageView> pageView = FirstPageView(); pageView;
         pageView = NextPageView()) {
        if (pageView->VisibleRectangle().Contains(point)) {
            return pageView;
        }
    }
    return nullptr;
}

std::shared_ptr<PageView> PageManager::PageViewOfPage(int32_t pageIndex) const {
    for (const std::shared_ptr<PageView>& pageView : pageViews_) {
        if (pageView->PageIndex() == pageIndex) {
            return pageView;
        }
    }
    return nullptr;
}

bool PageManager::PageViewContains(int32_t pageIndex, const Math::Point& point) const {
    const std::shared_ptr<PageView> pageView = PageViewOfPage(pageIndex);
    return pageView && pageView->VisibleRectangle().Contains(point);
}

std::vector<int32_t> PageManager::LaidOutPages() const {
    std::vector<int32_t> pages;
    pages.reserve(pageViews_.size());
    for (const std::shared_ptr<PageView>& pageView : pageViews_) {
        pages.push_back(pageView->PageIndex());
    }
    return pages;
}

std::shared_ptr<PageView> PageManager::PendingPageView() const {
    return accountingCursor_ == pageViews_.end() ? nullptr : *accountingCursor_;
}

// Handles at most one page view per request. The cursor advances even if AccountRaster skips the
// page, and the request is used up even when nothing is pending.
void PageManager::AccountPendingRaster() {
    if (accountingRequested_ == 0) {
        return;
    }
    if (!pageViews_.empty() && accountingCursor_ != pageViews_.end()) {
        AccountRaster(**accountingCursor_);
        ++accountingCursor_;
    }
    accountingRequested_ = 0;
}

// Sizes are pixel counts, not bytes. A page of 816 x 1056 counts 861696, so the default budget
// holds 38 of them.
void PageManager::AccountRaster(const PageView& pageView) {
    Core::Document* document = view_.GetEngineDocument();
    if (document == nullptr || !pageView.IsPlaced()) {
        return;
    }
    Core::Page* page = document->GetPageRepository().Find(pageView.PageIndex());
    if (page == nullptr) {
        return;
    }
    // Capped before narrowing, so that a huge raster does not wrap to a small size.
    const uint32_t size = static_cast<uint32_t>(
        std::min<int64_t>(page->GetRasterPixelCount(), std::numeric_limits<uint32_t>::max()));
    // The sum is formed in 64 bits because it could overflow 32. Trimming spares laid-out pages,
    // so the total may still exceed the budget afterwards.
    if (static_cast<uint64_t>(rasterTotal_) + size > rasterBudget_) {
        TrimRasterCache();
    }
    // Looked up after trimming, which may erase entries and would invalidate an earlier iterator.
    const auto found = rasterSizes_.find(pageView.PageIndex());
    if (found != rasterSizes_.end()) {
        rasterTotal_ -= found->second;
        found->second = size;
    } else {
        rasterSizes_.emplace(pageView.PageIndex(), size);
    }
    rasterTotal_ += size;
}

void PageManager::TrimRasterCache() {
    Core::Document* document = view_.GetEngineDocument();
    const std::vector<int32_t> listed = LaidOutPages();
    for (auto entry = rasterSizes_.begin(); entry != rasterSizes_.end();) {
        if (std::find(listed.begin(), listed.end(), entry->first) != listed.end()) {
            ++entry;
            continue;
        }
        if (document != nullptr) {
            if (Core::Page* page = document->GetPageRepository().Find(entry->first)) {
                page->DropRasters();
            }
        }
        // rasterTotal_ must stay the sum of the sizes in the map, so the size is subtracted before
        // its entry goes. The entry is removed even if the document or page is gone.
        rasterTotal_ -= entry->second;
        entry = rasterSizes_.erase(entry);
    }
}
