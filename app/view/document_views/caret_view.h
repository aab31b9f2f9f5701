#pragma once

#include <cstdint>

#include "common/timers/timer.h"
#include "common/timers/timer_event_handler.h"
#include "engine/base/geometry/point.h"
#include "engine/base/geometry/win_structs.h"

// Where the caret draws: its view's window. A window can be drawn on only while it paints, so
// the caret asks for its band to be painted again; the paint puts the line on what it presents
// while the caret counts as drawn.
class CaretHost {
public:
    virtual ~CaretHost() = default;
    virtual bool HasCaretWindow() const = 0;
    // Paints the client rectangle again; the caret alone changed there.
    virtual void InvalidateCaretBand(const RECT& band) = 0;
};

// The blinking text caret of a view: a one-pixel line between two client points, inverted on
// the screen every 500 ms while it is shown. GUI thread only.
class CCaret_View : public TimerEventHandler {
public:
    static constexpr uint32_t kBlinkMilliseconds = 500;

    explicit CCaret_View(CaretHost& host);
    ~CCaret_View() override;
    CCaret_View(const CCaret_View&) = delete;
    CCaret_View& operator=(const CCaret_View&) = delete;

    // Starts blinking with the line on the screen at once.
    void Show();
    // Stops blinking; a line on the screen is erased.
    void Hide();
    // Moves the line; equal points change nothing (the blink goes on undisturbed).
    void MoveTo(const Math::Point& from, const Math::Point& to);
    bool IsActive() const noexcept { return active_; }
    // Whether the line counts as on the screen.
    bool IsDrawn() const noexcept { return drawn_; }
    const Math::Point& GetFrom() const noexcept { return from_; }
    const Math::Point& GetTo() const noexcept { return to_; }
    // The whole pixels the line covers, with a pixel of margin: what a blink repaints.
    RECT GetBand() const;
    // The line's two ends in whole pixels (halves away from zero).
    POINT GetPixelFrom() const;
    POINT GetPixelTo() const;
    const Timer& GetTimer() const noexcept { return timer_; }

    void OnTimer(Timer& timer) override;

private:
    void Invert();

    Timer timer_;
    CaretHost& host_;
    bool active_ = false;
    bool drawn_ = false;
    Math::Point from_{0.0f, 0.0f};
    Math::Point to_{0.0f, 0.0f};
};
