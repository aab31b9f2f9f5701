/*
 * Shows a document's pages as a scrolling pane of thumbnails with labels, and goes to a page when
 * its thumbnail or label is clicked. A nested child window turns toolkit events into calls on the
 * view, and the page manager holds the layout and scroll arithmetic. Painting goes through a back
 * buffer: missing thumbnails are requested, the pages that can be shown are drawn there, and the
 * damaged part is copied to the window. Notices from the page loader and thumbnail renderer are
 * posted to the GUI thread and reach the view through a weak handle, so a late one finds nothing
 * once the view is gone. The window and the view can each go first, and each clears the other's
 * pointer.
 */
#include "app/document/controller/pages_preview.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/window.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/commands/actions/action_params.h"
#include "app/commands/actions/action_registry.h"
#include "app/panes/docking/pane_manager.h"
#include "app/view/document_views/raster_reference.h"
#include "common/logger/logger.h"
#include "engine/base/geometry/math_helpers.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_workers.h"
#include "engine/render/graphics/cairo_surface.h"
#include "platform/scroll_bar/scroll_bar_code.h"
#include "platform/utf8/utf8.h"

// The pane's child window: it hands its messages to the view and tells it when it goes.
class PagesPreview::Window : public wxWindow {
public:
    Window(PagesPreview& view, wxWindow* parent) : view_(&view) {
        // The style is set between the default construction of the base and Create, so the native
        // window is made with it already in force.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
               wxHSCROLL | wxVSCROLL | wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE,
               wxS("Vorla PDF Pages"));
        // Handlers are bound only after Create, so events raised during creation do not call a
        // view whose window_ is not assigned yet.
        Bind(wxEVT_PAINT, &Window::OnPaint, this);
        // Nothing is erased: the back buffer covers the client.
        Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
        for (const wxEventTypeTag<wxScrollWinEvent>& type :
             {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
              wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
              wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE}) {
            Bind(type, &Window::OnScroll, this);
        }
        Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) {
            // A wheel event the view does not take, such as a horizontal one or one with zero
            // rotation, is skipped so that the toolkit can go on handling it.
            if (view_ == nullptr || event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL ||
                !view_->OnMouseWheel(event.GetWheelRotation(), event.ControlDown())) {
                event.Skip();
            }
        });
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
            SetFocus();
            if (view_ != nullptr) {
                view_->OnLButtonDown(POINT{event.GetX(), event.GetY()});
            }
        });
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            event.Skip();
            if (view_ != nullptr) {
                // The client size is read afresh rather than taken from the event, because the
                // view lays out within the area left by the scroll bars.
                const wxSize client = GetClientSize();
                view_->OnSize(client.GetWidth(), client.GetHeight());
            }
        });
    }
    // Runs with view_ still set when the toolkit deletes the window, for example along with its
    // parent; the view then drops its pointer. After Detach there is nobody to tell.
    ~Window() override {
        if (view_ != nullptr) {
            view_->ForgetWindow();
        }
    }
    // The view goes first: nothing reaches it any more.
    void Detach() noexcept { view_ = nullptr; }

private:
    void OnPaint(wxPaintEvent&) {
        // The paint DC is made before any early return: a paint handler has to create one even if
        // it draws nothing, or the area stays marked as damaged.
        wxPaintDC dc(this);
        wxGraphicsContext* context = dc.GetGraphicsContext();
        auto* cairo =
            context != nullptr ? static_cast<cairo_t*>(context->GetNativeContext()) : nullptr;
        if (cairo == nullptr || view_ == nullptr) {
            return;
        }
        const wxSize client = GetClientSize();
        Graphics::CairoSurface screen(cairo, Math::Size(static_cast<float>(client.GetWidth()),
                                                        static_cast<float>(client.GetHeight())));
        // wxRect's right and bottom are the last pixels inside, while RECT's lie one past them. A
        // box at left 10 with width 20 has GetRight() 29 and becomes the span 10 to 30.
        const wxRect damaged = GetUpdateRegion().GetBox();
        view_->OnDraw(screen, RECT{damaged.GetLeft(), damaged.GetTop(), damaged.GetRight() + 1,
                                   damaged.GetBottom() + 1});
    }
    void OnScroll(wxScrollWinEvent& event) {
        if (view_ == nullptr) {
            return;
        }
        const int32_t code = Platform::ScrollBarCodeOf(event);
        if (event.GetOrientation() == wxHORIZONTAL) {
            view_->OnHScroll(code, event.GetPosition());
        } else {
            view_->OnVScroll(code, event.GetPosition());
        }
    }

    // Not owned. Null once the view has detached, so each handler tests it before use.
    PagesPreview* view_;
};

PagesPreview::PagesPreview(const std::weak_ptr<DocumentController>& controller)
    : StubbedDocumentView(controller, 6),
      liveness_(std::make_shared<Liveness>(Liveness{this})),
      reference_(std::make_unique<RasterReference>()) {
    // The thumbnail scale starts at the base view's 100 with a custom zoom mode.
    static_assert(kInitialZoom == 100.0f);
}

// Must run on the GUI thread, where the posted calls also run; that way none of them can be
// halfway through using the view while it is torn down.
PagesPreview::~PagesPreview() {
    // Nothing the loader posted reaches the view from here on.
    liveness_.reset();
    pageLoaded_.disconnect();
    thumbnailDone_.disconnect();
    DestroyWindow();
}

// May be called repeatedly: an existing window is kept and reported as success. window_ is
// assigned before the initial update because the layout asks for the client size through it.
bool PagesPreview::CreateWindow(wxWindow* parent) {
    if (window_ != nullptr) {
        return true;
    }
    if (parent == nullptr) {
        return false;
    }
    window_ = new Window(*this, parent);
    if (window_->GetHandle() == nullptr) {
        DestroyWindow();
        return false;
    }
    OnInitialUpdate();
    return true;
}

wxWindow* PagesPreview::GetWindow() const noexcept {
    return window_;
}

// The member is cleared and the window detached before Destroy, so the window's destructor does
// not call back into the view. A second call finds null and does nothing.
void PagesPreview::DestroyWindow() {
    if (window_ == nullptr) {
        return;
    }
    Window* window = window_;
    window_ = nullptr;
    window->Detach();
    window->Destroy();
}

// Lays the pages out once, then subscribes to the two worker notices. Without a document there is
// nothing to subscribe to.
void PagesPreview::OnInitialUpdate() {
    Refresh();
    Core::Document* document = GetEngineDocument();
    if (document == nullptr) {
        return;
    }
    // The loader's and the thumbnail renderer's threads only post; the view, if it still
    // exists then, acts on the GUI thread. A page that has loaded is laid out again, which
    // restarts the walk of the pages whose thumbnails are missing (the walk had passed it by
    // while it was loading); a drawn thumbnail only needs a repaint.
    std::weak_ptr<Liveness> weak = liveness_;
    auto post = [weak](bool layout) {
        // Without an application object there is no event queue to post to, so the notice is
        // dropped.
        if (wxTheApp == nullptr) {
            return;
        }
        // CallAfter may be called from any thread and runs the closure later in the GUI thread's
        // event loop. The closure captures the weak handle instead of `this`, and the lock is
        // tried only when it runs.
        wxTheApp->CallAfter([weak, layout] {
            if (const std::shared_ptr<Liveness> alive = weak.lock()) {
                if (layout) {
                    alive->view->Refresh();
                }
                alive->view->Invalidate();
            }
        });
    };
    pageLoaded_ = document->GetPageLoader().Connect([post] { post(true); });
    thumbnailDone_ = document->GetThumbRenderer().ConnectRendered([post] { post(false); });
}

void PagesPreview::ShowInPane(wxWindow* pane) {
    if (pane == nullptr || !CreateWindow(pane)) {
        return;
    }
    // One document's view at a time: the active one's.
    PaneManager::ShowInHost(pane, window_);
}

// Without a window the size is zero, which also keeps OnDraw from creating a back buffer.
void PagesPreview::GetClientSize(SIZE& size) {
    if (window_ == nullptr) {
        size = SIZE{0, 0};
        return;
    }
    const wxSize client = window_->GetClientSize();
    size = SIZE{client.GetWidth(), client.GetHeight()};
}

void PagesPreview::GetScrollBarSizes(SIZE& size) {
    if (window_ == nullptr) {
        size = SIZE{0, 0};
        return;
    }
    // GetMetric returns -1 for a metric the platform does not have; the maximum turns that into a
    // width of zero.
    size = SIZE{std::max(0, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, window_)),
                std::max(0, wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, window_))};
}

void PagesPreview::GetClientRect(RECT& rect) {
    SIZE size;
    GetClientSize(size);
    rect = RECT{0, 0, size.cx, size.cy};
}

// Uses the same test as ApplyScrollbar, so the answer agrees with what the window shows: a range
// of 800 in an 800 pixel client needs no bar, 801 does.
void PagesPreview::CheckScrollBars(bool& hasHorizontal, bool& hasVertical) {
    SIZE client;
    GetClientSize(client);
    hasHorizontal = horizontal_.shown && horizontal_.range > client.cx;
    hasVertical = vertical_.shown && vertical_.range > client.cy;
}

// Pushes the stored state of one bar to the window. When the content fits, the window is given
// zeros but bar.position keeps its value.
void PagesPreview::ApplyScrollbar(bool horizontal) {
    if (window_ == nullptr) {
        return;
    }
    const Bar& bar = horizontal ? horizontal_ : vertical_;
    SIZE client;
    GetClientSize(client);
    const int page = horizontal ? client.cx : client.cy;
    // A bar whose content fits has no range: the toolkit hides it.
    const int range = bar.shown && bar.range > page ? bar.range : 0;
    window_->SetScrollbar(horizontal ? wxHORIZONTAL : wxVERTICAL, range == 0 ? 0 : bar.position,
                          range == 0 ? 0 : page, range, true);
}

// Bar 0 is the horizontal one, any other number the vertical one. The position is stored as given;
// callers bring it into range first.
void PagesPreview::SetScrollPosition(int32_t bar, int32_t position) {
    (bar == 0 ? horizontal_ : vertical_).position = position;
    ApplyScrollbar(bar == 0);
}

// Only lets the ranges grow: with a range of 900, a size of 1200 raises it to 1200 and a size of
// 700 leaves it at 900. The window's bars are not touched here; SetScrollSizes is the one that can
// shrink a range and applies it.
void PagesPreview::UpdateScrollRanges(const SIZE& size) {
    if ((size.cx != horizontal_.range || NeedsResize()) && horizontal_.range < size.cx) {
        horizontal_.range = size.cx;
    }
    if ((size.cy != vertical_.range || NeedsResize()) && vertical_.range < size.cy) {
        vertical_.range = size.cy;
    }
}

void PagesPreview::SetScrollSizes(const SIZE& size) {
    if (size.cx != horizontal_.range || size.cy != vertical_.range || NeedsResize()) {
        horizontal_.range = size.cx;
        vertical_.range = size.cy;
    }
    // Applied even if the ranges are unchanged, because the page size of each bar follows the
    // client area, which may have changed.
    ApplyScrollbar(true);
    ApplyScrollbar(false);
}

void PagesPreview::ShowHorizontalScrollBar(bool show) {
    horizontal_.shown = show;
    ApplyScrollbar(true);
}

void PagesPreview::ShowVerticalScrollBar(bool show) {
    vertical_.shown = show;
    ApplyScrollbar(false);
}

// Only schedules a repaint, without erasing. It is the window's Refresh that is called here, not
// the view's own, which lays the pages out.
void PagesPreview::Invalidate() {
    if (window_ != nullptr) {
        window_->Refresh(false);
    }
}

void PagesPreview::Draw(Graphics::Surface& screen) {
    RECT client;
    GetClientRect(client);
    OnDraw(screen, client);
}

// The surface that back buffers and thumbnails are made to match. With no window a fixed size
// stands in for it.
Graphics::Surface& PagesPreview::Reference() {
    if (window_ != nullptr) {
        return reference_->For(*window_);
    }
    return reference_->For(Math::Size(1920.0f, 1080.0f));
}

// The zoom, in percent, at which the page fills its laid-out rectangle. For a 600 by 800 page
// turned by 90 degrees the width on screen is 800; shown 200 wide, that gives 100 / (800 / 200) =
// 25. Zero means that no zoom can be worked out.
float PagesPreview::ThumbnailZoom(const PageView& pageView) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr) {
        return 0.0f;
    }
    const Math::Size size = document->GetPageSize(pageView.PageIndex());
    const Math::Rectangle& rectangle = pageView.PageRectangle();
    const float shown = rectangle.right - rectangle.left;
    // The page as the document gives it: the view's rotation turns it on screen.
    const float width = GetRotation() % 180 == 0 ? size.width : size.height;
    if (width == 0.0f || shown == 0.0f) {
        return 0.0f;
    }
    return 100.0f / (std::fabs(width) / shown);
}

void PagesPreview::OnDraw(Graphics::Surface& screen, const RECT& clip) {
    ++paints_;
    SIZE client;
    GetClientSize(client);
    const Math::Size clientSize(static_cast<float>(client.cx), static_cast<float>(client.cy));
    Graphics::Surface& reference = Reference();
    // The back buffer is made on the first paint with a non-empty client. Until then only the
    // background is drawn, straight to the screen.
    if (!GetSurface() && client.cx > 0 && client.cy > 0) {
        SetSurface(
            std::shared_ptr<Graphics::Surface>(reference.CreateCompatibleSurface(clientSize)));
    }
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !GetSurface()) {
        DrawViewBackground(screen);
        return;
    }
    Graphics::Surface& back = *GetSurface();
    try {
        // Resizing comes before the redraw test because it sets that flag itself: a resized buffer
        // must have its background painted anew.
        if (NeedsResize()) {
            SetNeedsResize(false);
            back.Resize(clientSize, &reference);
            SetNeedsFullRedraw(true);
        }
        if (NeedsFullRedraw()) {
            SetNeedsFullRedraw(false);
            DrawViewBackground(back);
        }
        if (!document->IsLoaded()) {
            DrawViewBackground(back);
        } else {
            PageManager& pages = GetPageManager();
            const auto angle = static_cast<float>(GetRotation());
            const int32_t count = document->GetPageCount();
            // Pages stand on whole pixels, so that the thumbnails are copied one to one.
            auto snapped = [](const PageView& pageView, Math::Rectangle& whole,
                              Math::Rectangle& visible) {
                whole = pageView.PageRectangle();
                visible = pageView.VisibleRectangle();
                // Both rectangles move by the same fraction, so the visible part keeps its place
                // within the page. A left edge of 10.4 moves by -0.4 to 10, one of 10.6 by 0.4 to
                // 11.
                const float dx = static_cast<float>(Math::RoundToInt32(whole.left)) - whole.left;
                const float dy = static_cast<float>(Math::RoundToInt32(whole.top)) - whole.top;
                whole.Offset(dx, dy);
                visible.Offset(dx, dy);
            };
            // The thumbnails still missing, each accounted against the raster budget; a page
            // still loading is queued with the loader and left for its notice.
            while (const std::shared_ptr<PageView> pageView = pages.PendingPageView()) {
                pages.RequestRasterAccounting();
                const int32_t index = pageView->PageIndex();
                Core::Page* page = index >= 0 && index < count ? document->GetPage(index) : nullptr;
                if (page != nullptr && page->GetLoadState() == Core::Page::Loaded) {
                    Math::Rectangle whole;
                    Math::Rectangle visible;
                    snapped(*pageView, whole, visible);
                    // The request takes the visible part relative to the page's own corner: with
                    // the page at (10, 20), a visible part from (10, 20) to (110, 90) becomes (0,
                    // 0) to (100, 70). Rounding outwards keeps partly covered edge pixels.
                    visible.Offset(-whole.left, -whole.top);
                    visible.RoundOut();
                    page->RequestThumbnail(reference, ThumbnailZoom(*pageView), angle, visible);
                }
                // Reached for pages that were not requested too. Leaving the pass early for those
                // would skip the accounting that pairs with RequestRasterAccounting above.
                pages.AccountPendingRaster();
            }
            DrawViewBackground(back);
            for (const std::shared_ptr<PageView>& pageView : pages.GetPageViews()) {
                const int32_t index = pageView->PageIndex();
                // Looks the page up in the repository instead of calling GetPage as the loop above
                // does; a page not found there is left out of this frame.
                Core::Page* page = index >= 0 && index < count
                                       ? document->GetPageRepository().Find(index)
                                       : nullptr;
                if (page == nullptr) {
                    continue;
                }
                const float zoom = ThumbnailZoom(*pageView);
                // A page still loading has no picture yet, unless one was made before (the
                // editor unloads the pages it does not show).
                const Core::PageRaster raster = page->GetThumbnailRaster();
                // The comparison is exact, which works because the request and this test get their
                // zoom from the same function. A picture made at another zoom or angle does not
                // count.
                const bool pictured =
                    raster.surface && raster.zoom == zoom && raster.angle == angle;
                if (page->GetLoadState() != Core::Page::Loaded && !pictured) {
                    continue;
                }
                Math::Rectangle whole;
                Math::Rectangle visible;
                snapped(*pageView, whole, visible);
                // The order matters, since each step paints over the one before: frame, page fill,
                // thumbnail, label. Where the thumbnail covers nothing, the fill stays visible.
                DrawPageFrame(whole);
                FillPage(visible);
                page->DrawThumbnail(back, zoom, angle, visible, whole.LeftTop());
                DrawLabel(*pageView, back);
            }
        }
    } catch (const std::exception& error) {
        // The window keeps the last frame for the damaged area.
        Logger::Instance().WriteLine(u"thumbnails left out: " +
                                     Platform::Utf8::Decode(error.what()));
    }
    // One copy of the damaged part of the client.
    const int32_t left = std::max<int32_t>(clip.left, 0);
    const int32_t top = std::max<int32_t>(clip.top, 0);
    const int32_t right = std::min<int32_t>(clip.right, client.cx);
    const int32_t bottom = std::min<int32_t>(clip.bottom, client.cy);
    if (right > left && bottom > top) {
        // The back buffer has the same coordinates as the client, so one offset serves as both
        // source and target. Damage from (40, 30) to (140, 80) copies 100 by 50 pixels from (40,
        // 30) to (40, 30).
        Math::Matrix placement;
        placement.Translate(static_cast<float>(left), static_cast<float>(top), false);
        back.CopyTo(screen,
                    Math::Size(static_cast<float>(right - left), static_cast<float>(bottom - top)),
                    placement, placement);
    }
}

// Page indices count from 0 and labels from 1: the page at index 0 without a label of its own
// shows "1". The digits are ASCII, so widening them one by one is enough.
std::u16string PagesPreview::LabelText(const PageView& pageView) const {
    std::u16string label;
    GetPageLabel(label, pageView.PageIndex() + 1);
    if (label.empty()) {
        const std::string number = std::to_string(pageView.PageIndex() + 1);
        label.assign(number.begin(), number.end());
    }
    return label;
}

// Both drawing and hit testing take the label's place from here, so a click lands where the label
// is seen.
RECT PagesPreview::LabelRectangle(const PageView& pageView, Graphics::Surface& surface) const {
    const Math::Size text = surface.MeasureText(kLabelFont, kLabelFontSize, LabelText(pageView));
    const Math::Rectangle& r = pageView.PageRectangle();
    // The vertical edges are sorted first, so the result does not depend on which of the two is
    // larger.
    const float top = std::min(r.top, r.bottom);
    const float bottom = std::max(r.top, r.bottom);
    const float w = r.right - r.left;
    const float h = bottom - top;
    // The page lies centred in the square page area of its cell, whose side is the page's
    // longer one; the label goes under that square, so labels of one row line up.
    float x = 0.0f;
    float y = 0.0f;
    if (h < w) {
        x = r.left;
        // Half the height up is the page's centre, half the width down from there is the lower
        // side of the square. A page from (10, 50) to (110, 110) gives 110 - 30 + 50 = 130. An
        // upright page from (30, 50) to (90, 150) gives x = 90 - 30 - 50 = 10 and y = 150.
        y = (bottom - h / 2.0f) + w / 2.0f;
    } else {
        x = (r.right - w / 2.0f) - h / 2.0f;
        y = bottom;
    }
    x -= static_cast<float>(kLabelCellLeft);
    const int32_t band = (kLabelBand - static_cast<int32_t>(text.height)) / 2;
    RECT label;
    label.top = static_cast<int32_t>(static_cast<float>(band) + y);
    // The text is centred in a cell whose width scales with the zoom, while the band's height
    // above does not. A text wider than the cell makes the difference negative and sticks out
    // equally on both sides.
    label.left =
        static_cast<int32_t>((kLabelCellWidth * GetZoom() / 100.0f - text.width) * 0.5f + x);
    label.right = label.left + static_cast<int32_t>(text.width);
    label.bottom = label.top + static_cast<int32_t>(text.height);
    return label;
}

void PagesPreview::DrawLabel(const PageView& pageView, Graphics::Surface& back) {
    const RECT label = LabelRectangle(pageView, back);
    back.SetPen(back.CreatePen(kLabelPen, 1.0f));
    back.SetBrush(back.CreateBrush(kLabelBrush));
    back.SetFont(kLabelFont, kLabelFontSize);
    // The text is drawn at the origin, so the transform carries the position. It is reset
    // afterwards, or the next page would be drawn shifted by this label's offset.
    back.Transform().Translate(static_cast<float>(label.left), static_cast<float>(label.top),
                               false);
    back.DrawText(LabelText(pageView));
    back.Transform() = Math::Matrix();
}

// Returns the 1-based numbers of the pages hit. Before the first paint there is no surface to
// measure labels with, and a click does nothing.
std::vector<int32_t> PagesPreview::OnLButtonDown(const POINT& point) {
    std::vector<int32_t> hits;
    if (!GetSurface() || GetEngineDocument() == nullptr) {
        return hits;
    }
    const Math::Point at(static_cast<float>(point.x), static_cast<float>(point.y));
    // The list is copied: going to a page may lay this view out again.
    const PageViewList views = GetPageManager().GetPageViews();
    for (const std::shared_ptr<PageView>& pageView : views) {
        const RECT label = LabelRectangle(*pageView, *GetSurface());
        // The label's target is wider than its text by the kHit margins, so a point can fall on
        // more than one page; each hit is then acted on in layout order.
        const bool onLabel = point.x >= label.left - kHitLeft &&
                             point.x < label.right + kHitRight &&
                             point.y >= label.top - kHitAbove && point.y < label.bottom + kHitBelow;
        if (pageView->PageRectangle().Contains(at) || onLabel) {
            hits.push_back(pageView->PageIndex() + 1);
        }
    }
    // Commands run only after all hits are collected, so a layout change they cause cannot affect
    // the hit test.
    for (const int32_t page : hits) {
        ActionRegistry::Instance().ExecuteActionWithParams(kGoToPageCommand, Params<int>(page));
    }
    return hits;
}

// False only for a zero delta. A wheel turn that changes nothing, as at a zoom limit or at the end
// of the pages, still counts as handled.
bool PagesPreview::OnMouseWheel(int32_t delta, bool control) {
    if (delta == 0) {
        return false;
    }
    if (control) {
        const float zoom = std::clamp(GetZoom() + (delta > 0 ? kZoomStep : -kZoomStep),
                                      kMinimumZoom, kMaximumZoom);
        if (zoom != GetZoom()) {
            SetZoom(zoom);
        }
        return true;
    }
    SIZE client;
    GetClientSize(client);
    PageManager& pages = GetPageManager();
    const int32_t old = vertical_.position;
    // One event moves by a whole client height whatever the size of delta: in a 600 pixel client,
    // position 1000 goes to 400 or 1600 before clamping.
    int32_t position = old + (delta > 0 ? -client.cy : client.cy);
    if (!pages.ClampVerticalPosition(position)) {
        return true;
    }
    position = std::clamp(position, 0, std::max(0, vertical_.range));
    if (position != old) {
        // 3 and 4 are the values OnVScroll passes for its own page steps, codes 2 and 3 plus one.
        pages.ScrollVertically(old, position, delta > 0 ? 3 : 4);
        Refresh();
    }
    return true;
}

void PagesPreview::OnVScroll(int32_t code, int32_t trackPosition) {
    SIZE client;
    GetClientSize(client);
    // The line step follows the zoom, cut to whole pixels: 4 at zoom 100, 2 at zoom 60.
    const auto line = static_cast<int32_t>(GetZoom() / 25.0f);
    const int32_t old = vertical_.position;
    int32_t position = old;
    switch (code) {
        case 0:
            position -= line;
            break;
        case 1:
            position += line;
            break;
        case 2:
            position -= client.cy;
            break;
        case 3:
            position += client.cy;
            break;
        case 5:
            position = trackPosition;
            break;
        case 6:
            position = 0;
            break;
        case 7:
            // The far end is asked for as the full range; the page manager's clamp below may pull
            // it back.
            position = vertical_.range;
            break;
        // Other codes leave the position as it is, so a scroll follows only if the clamping moves
        // it.
        default:
            break;
    }
    PageManager& pages = GetPageManager();
    if (!pages.ClampVerticalPosition(position)) {
        return;
    }
    position = std::clamp(position, 0, std::max(0, vertical_.range));
    if (position != old) {
        // Codes 0 to 8 are handed on shifted up by one, leaving 0 for any other code.
        pages.ScrollVertically(old, position, code >= 0 && code <= 8 ? code + 1 : 0);
        Refresh();
    }
}

void PagesPreview::OnHScroll(int32_t code, int32_t trackPosition) {
    SIZE client;
    GetClientSize(client);
    const auto line = static_cast<int32_t>(std::trunc(GetZoom() / 25.0f));
    int32_t position = horizontal_.position;
    switch (code) {
        case 0:
            position -= line;
            break;
        case 1:
            position += line;
            break;
        case 2:
            position -= client.cx;
            break;
        case 3:
            position += client.cx;
            break;
        case 5:
            position = trackPosition;
            break;
        case 6:
            position = 0;
            break;
        case 7:
            position = horizontal_.range;
            break;
        default:
            break;
    }
    // Unlike the vertical case, the position is neither clamped nor compared here: the page
    // manager takes it as it is, and its result decides whether the pages are laid out again.
    if (GetPageManager().ScrollHorizontally(position)) {
        Refresh();
    }
}

void PagesPreview::OnSize(int32_t width, int32_t height) {
    SetNeedsResize(true);
    SetViewportSize(SIZE{width, height});
    // A layout can show or hide scroll bars, which changes the client size and leads back here.
    // Refreshing then would start a layout inside the running one; the new size and the resize
    // flag are recorded either way, and the next OnDraw resizes the back buffer.
    if (!GetPageManager().IsLayoutInProgress()) {
        Refresh();
    }
}

// The viewport size serves as the paper size of this view, in pixels.
void PagesPreview::SetViewportSize(const SIZE& size) {
    SetPaperSize(Math::Point(static_cast<float>(size.cx), static_cast<float>(size.cy)));
}
