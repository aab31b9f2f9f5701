// The document view's window size and scroll bars, the scroll bars' and the wheel's scrolling,
// the zoom and the page navigation: the page manager lays the pages out and the view follows
// with its bars, its caret and its tools; the page-flip reader turns its own pages.

#include <wx/app.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/annotations/gui_widget_annotations_manager.h"
#include "app/commands/actions/action_registry.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/document_view_internal.h"
#include "app/view/layout/flipper_view.h"
#include "app/view/layout/page_manager.h"
#include "app/view/layout/page_view.h"
#include "platform/scroll_bar/scroll_bar_code.h"

namespace {

// The action registry must know zooming under these two ids: turning the wheel with Ctrl held runs
// the registered action and does not call ZoomIn or ZoomOut directly.
constexpr uint32_t kZoomInCommand = 2324;
constexpr uint32_t kZoomOutCommand = 2325;

}  // namespace

void DocumentView::GetClientSize(SIZE& size) {
    const wxSize client = wxWindow::GetClientSize();
    size = SIZE{client.GetWidth(), client.GetHeight()};
}

void DocumentView::GetScrollBarSizes(SIZE& size) {
    // GetMetric answers -1 for a metric the platform does not have; the clamps below turn that
    // into a bar that takes no room.
    size = SIZE{wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this),
                wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this)};
    size.cx = std::max<int32_t>(size.cx, 0);
    size.cy = std::max<int32_t>(size.cy, 0);
}

void DocumentView::GetClientRect(RECT& rect) {
    const wxSize client = wxWindow::GetClientSize();
    // The rectangle starts at the window's own origin, so right and bottom equal the width and
    // height and lie one past the last pixel.
    rect = RECT{0, 0, client.GetWidth(), client.GetHeight()};
}

// Uses the same test as ApplyScrollbar, so a bar counts as present only when the layout shows it
// and its content exceeds the client area; content of exactly the client's size has no bar.
void DocumentView::CheckScrollBars(bool& hasHorizontal, bool& hasVertical) {
    hasHorizontal = horizontal_.shown && horizontal_.range > wxWindow::GetClientSize().GetWidth();
    hasVertical = vertical_.shown && vertical_.range > wxWindow::GetClientSize().GetHeight();
}

void DocumentView::SetZoom(float percent) {
    // The reader zooms its page beyond the fit; at or below it the spread stays fitted.
    if (flipper_) {
        flipper_->SetZoom(percent);
        // The reader may settle on another zoom than the one asked for, so its value is read back
        // and the base class stores what is really shown.
        percent = flipper_->GetZoom();
    }
    BaseDocumentView::SetZoom(percent);
    UpdateTools();
}

void DocumentView::SetRotation(uint16_t degrees) {
    BaseDocumentView::SetRotation(degrees);
    UpdateTools();
}

void DocumentView::ZoomIn() {
    BaseDocumentView::ZoomIn();
    // The caret's line is kept in window pixels, so a new zoom leaves it in the wrong place until
    // it is computed again.
    UpdateCaretPosition();
    UpdateTools();
}

void DocumentView::ZoomOut() {
    BaseDocumentView::ZoomOut();
    UpdateCaretPosition();
    UpdateTools();
}

void DocumentView::UpdateNavigationControls() {
    ActionRegistry::Instance().UpdateActions(kNavigationGroup);
}

void DocumentView::GoToPreviousPage() {
    // The annotation managers are deactivated before either path turns the page, since the
    // reader's path returns without reaching the base class.
    SetAnnotationManagersActive(false);
    // The reader turns the sheet and shows its spread itself.
    if (flipper_) {
        flipper_->TurnBack();
        return;
    }
    BaseDocumentView::GoToPreviousPage();
}

void DocumentView::GoToNextPage() {
    SetAnnotationManagersActive(false);
    if (flipper_) {
        flipper_->TurnForward();
        return;
    }
    BaseDocumentView::GoToNextPage();
}

bool DocumentView::GoToPage(uint32_t pageNumber) {
    // Page numbers start at 1. The count is raised to at least 0 before the cast, because a
    // negative count would become a huge unsigned limit and let every number through; with no
    // pages, every number is refused.
    if (pageNumber == 0 || pageNumber > static_cast<uint32_t>(std::max(GetPageCount(), 0))) {
        return false;
    }
    // The reader turns to the page first; when it cannot, nothing else happens.
    if (flipper_ && !flipper_->TurnToPage(static_cast<int32_t>(pageNumber))) {
        return false;
    }
    SetAnnotationManagersActive(false);
    if (flipper_) {
        return true;
    }
    return BaseDocumentView::GoToPage(pageNumber);
}

void DocumentView::GoToPageLabel(const std::u16string& label) {
    SetAnnotationManagersActive(false);
    BaseDocumentView::GoToPageLabel(label);
}

int32_t DocumentView::GetCurrentPage() const {
    // The reader counts pages from 0 and the view from 1.
    if (flipper_)
        return flipper_->GetCurrentPage() + 1;
    return BaseDocumentView::GetCurrentPage();
}

int32_t DocumentView::GetCentralPage() {
    // The reader's position can lie past the last page: with 8 pages and a reader index of 8, the
    // sum 9 is cut to 8. OnDraw subtracts 1 from this result to find the page its rulers surround.
    if (flipper_)
        return std::min(flipper_->GetCurrentPage() + 1, GetPageCount());
    return BaseDocumentView::GetCentralPage();
}

// Passes the stored state of one bar to the toolkit, with the client's extent as the thumb size.
// With a client width of 800, a range of 1200 gives a thumb of 800 in 1200, while a range of 800
// gives all zeros. The stored position is kept while the bar is hidden and is used again when it
// returns.
void DocumentView::ApplyScrollbar(int orientation) {
    const bool horizontal = orientation == wxHORIZONTAL;
    const Bar& bar = horizontal ? horizontal_ : vertical_;
    const wxSize client = wxWindow::GetClientSize();
    const int page = horizontal ? client.GetWidth() : client.GetHeight();
    // A bar that the layout hides, or whose content fits, has no range: the toolkit hides it.
    const int range = bar.shown && bar.range > page ? bar.range : 0;
    SetScrollbar(orientation, range == 0 ? 0 : bar.position, range == 0 ? 0 : page, range, true);
}

// Bar 0 is the horizontal one, any other value the vertical one. This moves only the thumb and the
// stored position; it neither scrolls the pages nor repaints them.
void DocumentView::SetScrollPosition(int32_t bar, int32_t position) {
    Bar& target = bar == 0 ? horizontal_ : vertical_;
    target.position = position;
    ApplyScrollbar(bar == 0 ? wxHORIZONTAL : wxVERTICAL);
}

// Records only sizes larger than the client area: at a client width of 800, a width of 1200 is
// stored, and a width of 700 leaves the former range. The toolkit's bars stay as they are until
// ApplyScrollbar runs.
void DocumentView::UpdateScrollRanges(const SIZE& size) {
    const wxSize client = wxWindow::GetClientSize();
    if ((size.cx != horizontal_.range || NeedsResize()) && size.cx > client.GetWidth()) {
        horizontal_.range = size.cx;
    }
    if ((size.cy != vertical_.range || NeedsResize()) && size.cy > client.GetHeight()) {
        vertical_.range = size.cy;
    }
}

void DocumentView::SetScrollSizes(const SIZE& size) {
    if (size.cx == horizontal_.range && size.cy == vertical_.range && !NeedsResize()) {
        ApplyScrollbar(wxHORIZONTAL);
        ApplyScrollbar(wxVERTICAL);
        return;
    }
    // Unlike UpdateScrollRanges, this also stores sizes that fit, which is how a bar comes to be
    // hidden. ApplyScrollbar reads the client size anew at each call, so the second bar is
    // measured against whatever area the first one left.
    horizontal_.range = size.cx;
    vertical_.range = size.cy;
    ApplyScrollbar(wxHORIZONTAL);
    ApplyScrollbar(wxVERTICAL);
}

void DocumentView::ShowHorizontalScrollBar(bool show) {
    horizontal_.shown = show;
    ApplyScrollbar(wxHORIZONTAL);
}

void DocumentView::ShowVerticalScrollBar(bool show) {
    vertical_.shown = show;
    ApplyScrollbar(wxVERTICAL);
}

void DocumentView::GetCursorClientPoint(POINT& point) {
    // The pointer may be outside the window, so the coordinates can be negative or exceed the
    // client size.
    const wxPoint client = ScreenToClient(wxGetMousePosition());
    point = POINT{client.x, client.y};
}

void DocumentView::OnSizeEvent(wxSizeEvent& event) {
    event.Skip();
    const wxSize client = wxWindow::GetClientSize();
    // The client size is passed on, not the event's size, which covers the whole window with its
    // scroll bars.
    OnSize(client.GetWidth(), client.GetHeight());
    // The switch to full screen makes the bars before the frame has its new size: they follow
    // the view to where it ends up.
    PlaceFullscreenOverlays();
}

void DocumentView::OnSize(int32_t width, int32_t height) {
    // The flag makes the next OnDraw resize the back surface and redraw the background, and it
    // keeps OnPaint from copying the caret's band out of a frame of the old size.
    SetNeedsResize(true);
    if (flipper_)
        flipper_->Resize(static_cast<float>(width), static_cast<float>(height));
    // A layout in progress can itself change the window's size through the scroll bars. The
    // refresh is then left out, and the flag set above remains for the next paint.
    if (!GetPageManager().IsLayoutInProgress()) {
        Refresh();
        UpdateCaretPosition();
    }
}

int32_t DocumentView::HorizontalLineStep(float zoom) {
    // The step grows with the zoom and drops the fraction: 100 percent gives 10 pixels, 250
    // percent gives 25.
    return static_cast<int32_t>(zoom * 0.1f);
}

float DocumentView::VerticalLineStep(float zoom) {
    // The step shrinks with the square root of the zoom: 100 pixels at 100 percent, 50 at 400
    // percent, 200 at 25 percent. It never falls below one pixel.
    return std::max(1.0f, 100.0f / std::sqrt(zoom / 100.0f));
}

// Works out the wanted position from the code and leaves the limits to the page manager.
// trackPosition counts only for code 5; a code without a case asks for the present position again.
// The tools, caret and navigation actions are updated only when the page manager reports success.
void DocumentView::OnHScroll(int32_t code, int32_t trackPosition) {
    const wxSize client = wxWindow::GetClientSize();
    const int32_t line = HorizontalLineStep(GetZoom());
    int32_t position = horizontal_.position;
    switch (code) {
        case 0:
            position -= line;
            break;
        case 1:
            position += line;
            break;
        case 2:
            position -= client.GetWidth();
            break;
        case 3:
            position += client.GetWidth();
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
    if (GetPageManager().ScrollHorizontally(position)) {
        SetAnnotationManagersActive(false);
        Refresh();
        UpdateCaretPosition();
        ActionRegistry::Instance().UpdateActions(kNavigationGroup);
    }
}

void DocumentView::OnVScroll(int32_t code, int32_t trackPosition) {
    const wxSize client = wxWindow::GetClientSize();
    // The arithmetic is done in floats because the line step is seldom whole. At 200 percent the
    // step is about 70.7, so from 500 a line down gives 570.7, cut to 570, and a line up gives
    // 429.3, cut to 429.
    const auto old = static_cast<float>(vertical_.position);
    const float line = VerticalLineStep(GetZoom());
    float position = old;
    switch (code) {
        case 0:
            position -= line;
            break;
        case 1:
            position += line;
            break;
        case 2:
            position -= static_cast<float>(client.GetHeight());
            break;
        case 3:
            position += static_cast<float>(client.GetHeight());
            break;
        case 5:
            position = static_cast<float>(trackPosition);
            break;
        case 6:
            position = 0.0f;
            break;
        case 7:
            position = static_cast<float>(vertical_.range);
            break;
        default:
            break;
    }
    position = std::max(position, 0.0f);
    auto target = static_cast<int32_t>(position);
    PageManager& pages = GetPageManager();
    // The clamp may change the target, so the comparison with the old position comes after it: at
    // either end of the document a further step then costs no repaint and leaves the annotation
    // managers active.
    if (!pages.ClampVerticalPosition(target) || target == static_cast<int32_t>(old)) {
        return;
    }
    pages.ScrollVertically(static_cast<int32_t>(old), target, code + 1);
    SetAnnotationManagersActive(false);
    Refresh();
    UpdateCaretPosition();
    ActionRegistry::Instance().UpdateActions(kNavigationGroup);
}

void DocumentView::OnScrollEvent(wxScrollWinEvent& event) {
    const int32_t code = Platform::ScrollBarCodeOf(event);
    if (event.GetOrientation() == wxHORIZONTAL) {
        OnHScroll(code, event.GetPosition());
    } else {
        OnVScroll(code, event.GetPosition());
    }
}

void DocumentView::OnMouseWheelEvent(wxMouseEvent& event) {
    // The modifiers are stored first because OnMouseWheel asks IsCtrlKeyDown to choose between
    // zooming and scrolling.
    SetKeyModifiers(event.ControlDown(), event.AltDown(), event.ShiftDown());
    const int delta = event.GetWheelRotation();
    if (event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL) {
        // A sideways wheel moves by horizontal lines.
        if (inputEnabled_ && delta != 0) {
            // The sign works the other way round from the vertical wheel: a positive rotation adds
            // a line here, while in OnMouseWheel it subtracts one. The size of the rotation is
            // ignored, so each event moves one line.
            OnHScroll(delta > 0 ? 1 : 0, 0);
            toolTip_.Hide();
            return;
        }
        event.Skip();
        return;
    }
    if (!OnMouseWheel(delta, POINT{event.GetX(), event.GetY()})) {
        event.Skip();
    }
}

// Returns false when the wheel is not used, and the caller then skips the event. Otherwise Ctrl
// comes first, then page turning in view type 4, then a form field under the pointer, and last the
// vertical scrolling.
bool DocumentView::OnMouseWheel(int32_t delta, const POINT& clientPoint) {
    if (!inputEnabled_ || delta == 0 || wxTheApp == nullptr ||
        wxTheApp->GetTopWindow() == nullptr) {
        return false;
    }
    if (IsCtrlKeyDown()) {
        SetAnnotationManagersActive(false);
        ActionRegistry::Instance().ExecuteAction(delta > 0 ? kZoomInCommand : kZoomOutCommand);
    } else if (GetViewType() == 4) {
        if (delta > 0) {
            GoToPreviousPage();
        } else {
            GoToNextPage();
        }
    } else {
        const Math::Point client(static_cast<float>(clientPoint.x),
                                 static_cast<float>(clientPoint.y));
        if (const std::shared_ptr<PageView> pageView = GetPageManager().PageViewAt(client)) {
            Math::Point pagePoint;
            ClientToPage(pagePoint, client, *pageView);
            // The field receives the rotation as a fraction of 120, so 120 becomes 1 and -60
            // becomes -0.5. If it takes the wheel, the page must not scroll as well.
            if (GetWidgetAnnotations().OnMouseWheel(static_cast<float>(delta) / 120.0f,
                                                    pagePoint)) {
                // A list or combo box scrolled.
                return true;
            }
        }
        OnVScroll(delta > 0 ? 0 : 1, 0);
    }
    toolTip_.Hide();
    return true;
}
