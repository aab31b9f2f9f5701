/*
 * Blinks a line by flipping a flag and asking the host to repaint the band around it; nothing is
 * drawn here. Timer ticks, Show, Hide and MoveTo reach the screen through Invert, which does
 * nothing while the caret is inactive or the host has no window.
 */
#include "app/view/document_views/caret_view.h"

#include <wx/app.h>
#include <wx/window.h>

#include <algorithm>

#include "app/view/document_views/timer_driver.h"
#include "engine/base/geometry/math_helpers.h"

namespace {

void* MainWindowHandle() {
    // The blink comes through the toolkit's timers.
    InstallToolkitTimerDriver();
    return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
}

}  // namespace

CCaret_View::CCaret_View(CaretHost& host) : timer_(*this, MainWindowHandle()), host_(host) {}

CCaret_View::~CCaret_View() {
    timer_.Start(0);
    drawn_ = false;
    active_ = false;
}

void CCaret_View::Show() {
    active_ = true;
    timer_.Start(kBlinkMilliseconds);
    Invert();
}

void CCaret_View::Hide() {
    timer_.Start(0);
    if (drawn_) {
        // Has to run before active_ is cleared, or Invert would return early and leave the line on
        // the screen.
        Invert();
    }
    active_ = false;
}

void CCaret_View::MoveTo(const Math::Point& from, const Math::Point& to) {
    if (from.x == from_.x && from.y == from_.y && to.x == to_.x && to.y == to_.y) {
        return;
    }
    if (!active_) {
        from_ = from;
        to_ = to;
        return;
    }
    timer_.Start(0);
    if (drawn_) {
        // Erases at the old points, since the band is computed from them.
        Invert();
    }
    from_ = from;
    to_ = to;
    Show();
}

void CCaret_View::OnTimer(Timer&) {
    Invert();
}

void CCaret_View::Invert() {
    if (!active_ || !host_.HasCaretWindow()) {
        return;
    }
    drawn_ = !drawn_;
    host_.InvalidateCaretBand(GetBand());
}

POINT CCaret_View::GetPixelFrom() const {
    return POINT{Math::RoundToInt32(from_.x), Math::RoundToInt32(from_.y)};
}

POINT CCaret_View::GetPixelTo() const {
    return POINT{Math::RoundToInt32(to_.x), Math::RoundToInt32(to_.y)};
}

RECT CCaret_View::GetBand() const {
    const POINT a = GetPixelFrom();
    const POINT b = GetPixelTo();
    // Right and bottom are exclusive: a line from (10, 20) to (10, 40) gives 9, 19, 12, 42.
    return RECT{std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 1, std::max(a.x, b.x) + 2,
                std::max(a.y, b.y) + 2};
}
