#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "app/view/layout/flip_button.h"
#include "common/timers/timer_event_handler.h"
#include "engine/base/geometry/point.h"

class BaseDocumentView;
class Flipper;
class Timer;
class Zoomer;

namespace Graphics {
class Surface;
}

// The page-flip reader of a document view: the document as a book of two-page spreads, its
// Flipper deciding which pages lie open (page 1 alone on the right, then pairs). A sheet turns
// when the user drags one of its outer corners across the spine, clicks a button beside the
// spread or uses the view's page commands; a timer of 100 ms moves the grabbed corner towards
// its target while a turn animates, and a corner of the first page curls by itself as a hint.
// The view's layout paints the spread of the current page. GUI thread only.
class FlipperView final : public TimerEventHandler {
public:
    struct Listener {
        std::function<void()> pagesChanged;
        std::function<void()> turnEnded;
    };
    enum Mode : int32_t { kIdle = 0, kDrag = 1, kPeel = 2, kHint = 3, kAutomatic = 4, kSettle = 5 };

    FlipperView(BaseDocumentView& view, Listener listener);
    ~FlipperView() override;
    FlipperView(const FlipperView&) = delete;
    FlipperView& operator=(const FlipperView&) = delete;

    // Fits the spread to a client of that size.
    void Resize(float width, float height);
    // The pages or their sizes changed.
    void PagesChanged();
    // Shows the spread of the page number (from 1) at once; false outside the document.
    bool GoToPage(int32_t pageNumber);
    // Each starts the animated turn to the spread; false, after ending any animation, when
    // there is no spread that way or it is the one shown.
    bool TurnBack();
    bool TurnForward();
    bool TurnToPage(int32_t pageNumber);
    // The mouse on the reader (client points), each answering a cursor code.
    int32_t OnMouseDown(float x, float y);
    int32_t OnMouseMove(float x, float y);
    int32_t OnMouseUp(float x, float y);
    // A zoom at or below the fit keeps the spread; beyond it the page under the pointer is
    // shown alone, enlarged, until the zoom falls below that page's minimum. The view then
    // takes GetZoom.
    void SetZoom(float percent);
    float GetZoom() const;
    // One step of the animation.
    void OnTimer(Timer& timer) override;

    // Paints the spread with the sheet being turned, then the visible buttons. The target (the
    // window's surface) goes with the pages' render requests.
    void Draw(Graphics::Surface& target, Graphics::Surface& surface);
    // Only the buttons, over a flat spread that the view's layout painted.
    void DrawButtons(Graphics::Surface& surface);
    // Whether a sheet is lifted off the spread or a page is zoomed: the reader then paints the
    // frame itself.
    bool PaintsItself() const;
    bool IsZoomed() const noexcept { return zoomer_ != nullptr; }
    Zoomer* GetZoomer() const noexcept { return zoomer_.get(); }

    // The layout keeps laying out the flat spread of the current page while a sheet turns.
    bool IsTurning() const noexcept { return false; }
    // Whether a sheet is being carried over the spine, by the pointer or the page commands,
    // until it lies flat again; a curling or peeled corner turns no page.
    bool IsTurningPage() const noexcept { return mode_ != kIdle && carried_; }

    // Page indexes; -1 for an empty cell. While a corner curls or settles on its own side the
    // pages are those of the sheet still lying there.
    int32_t GetLeftPage() const;
    int32_t GetRightPage() const;
    int32_t GetCurrentPage() const;

    int32_t GetMode() const noexcept { return mode_; }
    bool IsAnimating() const noexcept { return timer_ != nullptr; }
    const Math::Point& GetTarget() const noexcept { return target_; }
    const FlipButton& GetBackButton() const noexcept { return back_; }
    const FlipButton& GetForwardButton() const noexcept { return forward_; }
    Flipper& GetFlipper() noexcept { return *flipper_; }

private:
    void StartFlip(const Math::Point& corner, const Math::Point& target, int32_t mode,
                   int32_t spreads);
    void EndFlip();
    void Release();
    void StartHint();
    void UpdateButtons();
    // The current point a factor of the way to the target.
    void MoveBy(float factor);
    // The turn's page becomes the view's and the layout shows its spread.
    void Commit();
    // Hover over a button: whether the view must repaint.
    static bool Hover(FlipButton& button, float x, float y);

    BaseDocumentView& view_;
    Listener listener_;
    std::shared_ptr<Flipper> flipper_;
    FlipButton back_;
    FlipButton forward_;
    std::shared_ptr<Zoomer> zoomer_;
    bool commit_ = true;
    int32_t ticks_ = 0;
    Math::Point target_;
    std::unique_ptr<Timer> timer_;
    int32_t mode_ = kIdle;
    bool carried_ = false;
};
