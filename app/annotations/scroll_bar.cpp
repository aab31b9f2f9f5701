/*
 * Turns pointer input on a bar inside a widget into scroll positions, and paints that bar.
 * MakeFrame maps the page into an upright frame where offsets grow from the bar's bottom;
 * pressing, dragging and drawing share its lengths. Press and OnMouseMove choose a step or a
 * target, then Scroll clamps it and tells the owner. With lines to scroll, a press off the thumb
 * also starts the timer, whose ticks press the remembered offset again until the pointer is
 * released or the thumb arrives there.
 */
#include "app/annotations/scroll_bar.h"

#include <wx/app.h>
#include <wx/window.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/annotations/gui_widget_annotation.h"
#include "app/view/document_views/timer_driver.h"
#include "engine/base/geometry/matrix.h"
#include "engine/render/graphics/cairo_brush.h"
#include "engine/render/graphics/surface.h"

namespace {

constexpr uint32_t kTrackColour = 0x89FFFFFFu;
constexpr uint32_t kGradientStart = 0x8FEDF0F4u;
constexpr uint32_t kGradientEnd = 0x8FC6D1DFu;
constexpr uint32_t kArrowColour = 0x8F445171u;
constexpr uint32_t kTrackOutline = 0x8FCDCFD1u;
constexpr uint32_t kPartOutline = 0x8F616F95u;

// Runs while the constructor builds the timer's argument, so the driver is in place before the
// timer exists. Without an application the handle is null.
void* MainWindowHandle() {
    // The repeat comes through the toolkit's timers.
    InstallToolkitTimerDriver();
    return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
}

// The page turned into the bar's upright frame.
Math::Matrix Unturn(const Math::Rectangle& rect, float angle) {
    Math::Matrix turn;
    turn.RotateAt(-angle, Math::Point(rect.left, rect.bottom), false);
    return turn;
}

// The rectangle through the matrix with bottom below top.
Math::Rectangle Upright(Math::Rectangle rect, const Math::Matrix& matrix) {
    // A turn can move a corner past its opposite, so the edges are sorted again; offsets from the
    // bottom rely on that order.
    matrix.TransformRectangle(rect);
    return Math::Rectangle(std::min(rect.left, rect.right), std::max(rect.top, rect.bottom),
                           std::max(rect.left, rect.right), std::min(rect.top, rect.bottom));
}

// A rectangle of the bar's frame as the surface takes it: from its smaller y.
Math::Rectangle Area(float left, float bottom, float right, float top) {
    // The constructor takes left, top, right, bottom, so the smaller y lands in the top field: use
    // the result for surface calls, not hit tests.
    return Math::Rectangle(left, bottom, right, top);
}

}  // namespace

ScrollBar::ScrollBar(GUIWidgetAnnotation& owner)
    : owner_(owner), timer_(*this, MainWindowHandle()) {}

void ScrollBar::SetRect(const Math::Rectangle& rect, float angle) {
    rect_ = rect;
    angle_ = angle;
}

// Sorted because std::clamp needs its lower bound first. The position is left as it was, so set
// the range before the position.
void ScrollBar::SetRange(int32_t a, int32_t b) {
    minimum_ = std::min(a, b);
    maximum_ = std::max(a, b);
}

// Unlike Scroll it does not call the owner, so an owner can report its own scrolling here without
// being called back.
void ScrollBar::SetPosition(int32_t position) {
    position_ = std::clamp(position, minimum_, maximum_);
}

ScrollBar::Frame ScrollBar::MakeFrame(const Math::Point& pagePoint) const {
    Frame frame;
    const Math::Matrix turn = Unturn(rect_, angle_);
    frame.bar = Upright(rect_, turn);
    frame.point = pagePoint;
    turn.TransformPoint(frame.point);
    frame.height = frame.bar.Height();
    frame.arrow = std::min(frame.height / 4.0f, kMaxArrowLength);
    frame.lines = owner_.GetLineCount();
    const auto range = static_cast<float>(maximum_ - minimum_);
    // Without lines there is no thumb: the unit stays 0 and nothing divides by the count.
    if (frame.lines > 0)
        frame.unit = (frame.height - 2.0f * frame.arrow) / static_cast<float>(frame.lines);
    // The thumb sinks as the position grows. With height 124, 10 lines and a range of 0 to 6, the
    // arrow is 12 and the unit 10: position 0 puts the thumb at 72 to 112, against the upper
    // arrow, and position 6 at 12 to 52, on the lower one.
    frame.thumbLower =
        frame.arrow + static_cast<float>(maximum_ - minimum_ - position_) * frame.unit;
    frame.thumbUpper = frame.thumbLower + (static_cast<float>(frame.lines) - range) * frame.unit;
    return frame;
}

// Timer ticks enter through Press directly, so an override of this method does not see repeats.
int32_t ScrollBar::OnMouseDown(const Math::Point& pagePoint) {
    return Press(pagePoint);
}

int32_t ScrollBar::Press(const Math::Point& pagePoint) {
    if (IsInverted())
        return -1;
    const Frame f = MakeFrame(pagePoint);
    if (!f.bar.Contains(f.point))
        return -1;
    // Kept as a distance from the bar's bottom, not as a page point, so a repeat follows the bar
    // if its rectangle moves.
    pressOffset_ = f.point.y - f.bar.bottom;
    if (f.lines <= 0) {
        // A bar over nothing takes the press and does nothing with it.
        timer_.Start(0);
        return kHandled;
    }
    const float o = pressOffset_;
    if (o > 0.0f && o <= f.arrow) {
        Scroll(kLineDown);
    } else if (o > f.arrow && o < f.thumbLower) {
        Scroll(kPageDown);
    } else if (o >= f.thumbLower && o <= f.thumbUpper) {
        // A repeat ends here too, once paging has brought the thumb under the press. In
        // MakeFrame's example a press at 30 from position 0 pages five times; the thumb then spans
        // 22 to 62, and the next tick starts a drag with a grab offset of 8.
        dragging_ = true;
        grabOffset_ = o - f.thumbLower;
        timer_.Start(0);
        return kHandled;
    } else if (o > f.thumbUpper && o < f.height - f.arrow) {
        Scroll(kPageUp);
    } else if (o >= f.height - f.arrow && o < f.height) {
        Scroll(kLineUp);
    }
    if (dragging_)
        timer_.Start(0);
    else
        timer_.Start(kRepeatMilliseconds);
    return kHandled;
}

void ScrollBar::OnTimer(Timer&) {
    // The remembered offset along the bar's own frame, turned back onto the page, so that a
    // turned bar repeats the part that was pressed.
    const Math::Matrix turn = Unturn(rect_, angle_);
    const Math::Rectangle bar = Upright(rect_, turn);
    Math::Point at(bar.left, bar.bottom + pressOffset_);
    turn.GetInverted().TransformPoint(at);
    Press(at);
}

int32_t ScrollBar::OnMouseMove(const Math::Point& pagePoint, bool buttonDown) {
    if (IsInverted())
        return -1;
    const Frame f = MakeFrame(pagePoint);
    // A running drag goes on when the pointer leaves the bar.
    if (!dragging_ && !f.bar.Contains(f.point))
        return -1;
    if (!buttonDown || !dragging_ || f.lines <= 0 || f.unit == 0.0f)
        return kHandled;
    const float o = f.point.y - f.bar.bottom;
    // Solves MakeFrame's thumbLower for the position. In the same example, a thumb grabbed at 80
    // from position 0 has a grab offset of 8; dragged to 55 it gives (12 - 47) / 10 + 6 = 2.5, cut
    // to 2.
    const float wanted =
        (f.arrow - (o - grabOffset_)) / f.unit + static_cast<float>(maximum_ - minimum_);
    // Far outside the bar the value is limited before it becomes a whole number.
    const float limited = std::clamp(std::trunc(wanted), static_cast<float>(minimum_) - 1.0f,
                                     static_cast<float>(maximum_) + 1.0f);
    Scroll(kThumbPosition, static_cast<int32_t>(limited));
    return kHandled;
}

int32_t ScrollBar::OnMouseUp(const Math::Point&) {
    // Nothing is left to commit: the moves have already scrolled the owner during the drag.
    timer_.Start(0);
    dragging_ = false;
    return -1;
}

void ScrollBar::Scroll(int32_t code, int32_t position) {
    // Held in 64 bits so that a step from the largest int32_t cannot overflow before the clamp.
    int64_t next = position_;
    switch (code) {
        case kLineUp:
        case kPageUp:
            next = static_cast<int64_t>(position_) - 1;
            break;
        case kLineDown:
        case kPageDown:
            next = static_cast<int64_t>(position_) + 1;
            break;
        case kThumbPosition:
        case kThumbTrack:
            next = position;
            break;
        case kTop:
            next = minimum_;
            break;
        case kBottom:
            next = maximum_;
            break;
        default:
            break;
    }
    position_ = static_cast<int32_t>(std::clamp<int64_t>(next, minimum_, maximum_));
    // The owner is told even when the clamp left the position unchanged, as at either end.
    owner_.ScrollTo(position_);
}

void ScrollBar::Draw(Graphics::Surface& surface) {
    if (!visible_ || IsInverted())
        return;
    const Math::Matrix turn = Unturn(rect_, angle_);
    const Frame f = MakeFrame(Math::Point(rect_.left, rect_.bottom));
    const Math::Rectangle& r = f.bar;
    const float width = r.Width();
    const float t = std::min(f.height / 4.0f, width);
    const float h = std::min(6.0f, t / 2.0f) / 2.0f;

    // Everything is drawn upright in the bar's frame, turned back onto the page.
    const Math::Matrix saved = surface.GetTransform();
    // Bar coordinates go back onto the page first, then through the transform the caller had set.
    surface.Transform() = turn.GetInverted() * saved;
    surface.ApplyTransform();
    const Graphics::BrushPtr track = surface.CreateBrush(kTrackColour);
    const auto gradient = std::make_shared<Graphics::CairoBrush>(Math::Point(r.left, r.bottom),
                                                                 Math::Point(r.right, r.bottom),
                                                                 kGradientStart, kGradientEnd);
    const Graphics::BrushPtr arrows = surface.CreateBrush(kArrowColour);
    const Math::Matrix none;

    surface.FillRectangle(Area(r.left, r.bottom, r.right, r.top), track, none);
    surface.DrawRectangle(Area(r.left, r.bottom, r.right, r.top),
                          surface.CreatePen(kTrackOutline, 0.0f), none);
    const Graphics::PenPtr pen = surface.CreatePen(kPartOutline, 0.0f);
    const float middle = (r.left + r.right) / 2.0f;

    const Math::Rectangle lower = Area(r.left, r.bottom, r.right, r.bottom + f.arrow);
    surface.FillRectangle(lower, gradient, none);
    surface.DrawRectangle(lower, pen, none);
    const float lowerBase = r.bottom + f.arrow / 2.0f + h / 2.0f;
    const Math::Point down[] = {Math::Point(middle - h, lowerBase),
                                Math::Point(middle + h, lowerBase),
                                Math::Point(middle, lowerBase - h)};
    surface.FillPolygon(down, arrows, none);

    const Math::Rectangle upper = Area(r.left, r.top - f.arrow, r.right, r.top);
    surface.FillRectangle(upper, gradient, none);
    surface.DrawRectangle(upper, pen, none);
    const float upperBase = r.top - f.arrow / 2.0f - h / 2.0f;
    const Math::Point up[] = {Math::Point(middle - h, upperBase),
                              Math::Point(middle + h, upperBase),
                              Math::Point(middle, upperBase + h)};
    surface.FillPolygon(up, arrows, none);

    if (f.lines > 0) {
        const float length =
            (static_cast<float>(f.lines) - static_cast<float>(maximum_ - minimum_)) * f.unit;
        // Measured down from the top, yet it meets the thumb that Press tests: at position 2 of
        // the example the top is 124 - (12 + 20) = 92 and the length 40, the same 52 to 92 that
        // MakeFrame gives.
        const float top = r.top - (f.arrow + static_cast<float>(position_) * f.unit);
        const Math::Rectangle thumb = Area(r.left, top - length, r.right, top);
        surface.FillRectangle(thumb, gradient, none);
        surface.DrawRectangle(thumb, pen, none);
    }
    // The caller's transform must be back before returning, or whatever is drawn next on this
    // surface would be turned with the bar.
    surface.Transform() = saved;
    surface.ApplyTransform();
}
