#pragma once

#include "app/view/layout/layout_state.h"

// The page-at-a-time vertical flow: only the current page (or row) is laid out, the position
// stays inside its range. When it fits the client the scroll bar steps from page to page, one
// client height each, and every scroll shows the top of another page; when it is taller,
// scrolling moves inside it and leaving it goes to the neighbour.
class StateSimple : public virtual LayoutState {
public:
    bool IsAtFirstPage() override;
    bool IsAtLastPage() override;
    int32_t TargetOfScroll(int32_t from, int32_t to, int32_t kind) override;
    // Steps when the current page (or row) fits the client: the bar then counts one client
    // height a step.
    void UpdateScrollBars() override;
    // While stepping, refuses only a bar position past the last step's.
    bool ClampVerticalPosition(int32_t& position) override;
    void ScrollVertically(int32_t from, int32_t to, int32_t kind) override;
    void PanTo(const POINT& point) override;
    bool AutoScrollStep(int32_t directionX, int32_t directionY) override;

    bool IsPageStepping() const noexcept { return pageStepping_; }

protected:
    // The page (number) whose place in the column holds the position.
    virtual int32_t PageForPosition(int32_t position, int32_t kind) = 0;
    // The page a step of the stepping scroll bar reaches, the bar counting client heights.
    virtual int32_t PageForStep(int32_t from, int32_t to, int32_t kind) = 0;
    // The steps of the bar (pages or rows) and the current one, from 0.
    virtual int32_t StepCount() = 0;
    virtual int32_t CurrentStep() = 0;

    // Set by the concrete layout's UpdateScrollBars.
    bool pageStepping_ = false;
};
