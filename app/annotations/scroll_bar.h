#pragma once

#include <cstdint>

#include "common/timers/timer.h"
#include "common/timers/timer_event_handler.h"
#include "engine/base/geometry/rectangle.h"

class GUIWidgetAnnotation;

namespace Graphics {
class Surface;
}

// The small vertical scroll bar a list or text widget draws inside its own rectangle when its
// lines do not all fit. It is no window: its owner lays it out (a page-space rectangle and the
// widget's rotation), passes it the pointer first and draws it after its appearance; the bar
// scrolls its owner through ScrollTo. Holding a press on an arrow or the track repeats the step
// every 150 ms. Position 0 shows the first line. GUI thread only.
class ScrollBar : public TimerEventHandler {
public:
    // The scroll codes: a page step moves by one line, as an arrow does.
    enum Code : int32_t {
        kLineUp = 0,
        kLineDown = 1,
        kPageUp = 2,
        kPageDown = 3,
        kThumbPosition = 4,
        kThumbTrack = 5,
        kTop = 6,
        kBottom = 7,
    };
    static constexpr uint32_t kRepeatMilliseconds = 150;
    static constexpr float kMaxArrowLength = 12.0f;
    static constexpr int32_t kHandled = 7;

    explicit ScrollBar(GUIWidgetAnnotation& owner);
    ScrollBar(const ScrollBar&) = delete;
    ScrollBar& operator=(const ScrollBar&) = delete;

    // The bar's own frame is the page turned by minus the angle about (left, bottom).
    void SetRect(const Math::Rectangle& rect, float angle);
    const Math::Rectangle& GetRect() const noexcept { return rect_; }
    float GetAngle() const noexcept { return angle_; }
    void SetRange(int32_t a, int32_t b);
    int32_t GetMinimum() const noexcept { return minimum_; }
    int32_t GetMaximum() const noexcept { return maximum_; }
    void SetPosition(int32_t position);
    int32_t GetPosition() const noexcept { return position_; }
    void SetVisible(bool visible) noexcept { visible_ = visible; }
    bool IsVisible() const noexcept { return visible_; }
    bool IsDragging() const noexcept { return dragging_; }
    bool IsRepeating() const noexcept { return timer_.IsActive(); }
    void Draw(Graphics::Surface& surface);

    // The repeat: the last press again at its remembered place.
    void OnTimer(Timer& timer) override;
    // Cursor kinds: 7 while the pointer is over the bar or drags its thumb, -1 elsewhere.
    virtual int32_t OnMouseMove(const Math::Point& pagePoint, bool buttonDown);
    virtual int32_t OnMouseDown(const Math::Point& pagePoint);
    // Stops repeating and dragging; -1.
    virtual int32_t OnMouseUp(const Math::Point& pagePoint);
    virtual void Scroll(int32_t code, int32_t position = 0);

private:
    // The bar and the point in the bar's frame, with the lengths every operation uses.
    struct Frame {
        Math::Rectangle bar;
        Math::Point point;
        float height = 0.0f;
        float arrow = 0.0f;
        int32_t lines = 0;
        float unit = 0.0f;
        float thumbLower = 0.0f;
        float thumbUpper = 0.0f;
    };
    bool IsInverted() const { return rect_.bottom > rect_.top || rect_.left > rect_.right; }
    Frame MakeFrame(const Math::Point& pagePoint) const;
    int32_t Press(const Math::Point& pagePoint);

    GUIWidgetAnnotation& owner_;
    Math::Rectangle rect_;
    float angle_ = 0.0f;
    int32_t minimum_ = 0;
    int32_t maximum_ = 100;
    int32_t position_ = 0;
    bool visible_ = false;
    bool dragging_ = false;
    float pressOffset_ = 0.0f;
    float grabOffset_ = 0.0f;
    Timer timer_;
};
