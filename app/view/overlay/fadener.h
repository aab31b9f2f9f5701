#pragma once

#include <cstdint>
#include <memory>

#include <wx/window.h>

#include "app/view/overlay/overlay_metrics.h"
#include "common/timers/timer.h"
#include "common/timers/timer_event_handler.h"

// Fades an overlay out after a hold and brings it back while the pointer is over it. It holds
// (the hold timer runs) or fades (the fade timer runs), never both, and starts holding when it
// is made, before any window shows. A fade that reached 0 goes on applying 0.
template <class T>
class Fadener : public T, public TimerEventHandler {
public:
    explicit Fadener(wxWindow* parent) : T(parent) { RestartHold(); }
    ~Fadener() override {
        fadeTimer_.reset();
        holdTimer_.reset();
    }

    void RestartHold() {
        holdTimer_.reset();
        holdTimer_ = std::make_unique<Timer>(*this, static_cast<wxWindow*>(this));
        holdTimer_->Start(OverlayMetrics::kHoldMilliseconds);
    }
    void StartFade() {
        fadeTimer_.reset();
        fadeTimer_ = std::make_unique<Timer>(*this, static_cast<wxWindow*>(this));
        fadeTimer_->Start(OverlayMetrics::kFadeMilliseconds);
    }

    void OnTimer(Timer& timer) override {
        if (holdTimer_ && &timer == holdTimer_.get()) {
            holdTimer_.reset();
            StartFade();
            lastAlpha_ = this->GetAlpha();
            return;
        }
        const wxPoint cursor = this->GetCursorPosition();
        if (this->GetScreenRectangle().Contains(cursor)) {
            this->SetAlpha(255);
            fadeTimer_.reset();
            RestartHold();
        } else if (this->GetAlpha() <= lastAlpha_) {
            const uint8_t alpha = OverlayMetrics::FadedAlpha(this->GetAlpha());
            this->SetAlpha(alpha);
            lastAlpha_ = alpha;
        } else {
            // Someone raised the alpha since the last step: the overlay holds again.
            fadeTimer_.reset();
            RestartHold();
        }
    }

    bool IsHolding() const noexcept { return holdTimer_ != nullptr; }
    bool IsFading() const noexcept { return fadeTimer_ != nullptr; }
    Timer* GetHoldTimer() const noexcept { return holdTimer_.get(); }
    Timer* GetFadeTimer() const noexcept { return fadeTimer_.get(); }
    uint8_t GetLastAlpha() const noexcept { return lastAlpha_; }

protected:
    void OnRetire() override {
        fadeTimer_.reset();
        holdTimer_.reset();
    }

private:
    std::unique_ptr<Timer> fadeTimer_;
    std::unique_ptr<Timer> holdTimer_;
    uint8_t lastAlpha_ = 0;
};
