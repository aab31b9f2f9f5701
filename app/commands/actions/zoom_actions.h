#pragma once

#include "app/commands/actions/action.h"

// The zoom presets one step up (Zoom In) or down (Zoom Out) in the active document view, the
// caret and the tools following; enabled while a step remains (below 6400 %, above 25 %).
class ZoomStepAction : public Action {
public:
    explicit ZoomStepAction(bool larger);
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
    // The buttons show no value.
    void SetValue(const ActionParams&) override {}

private:
    bool CanStep(float zoom) const;

    bool larger_;
};

class ZoomInAction : public ZoomStepAction {
public:
    ZoomInAction() : ZoomStepAction(true) {}
};

class ZoomOutAction : public ZoomStepAction {
public:
    ZoomOutAction() : ZoomStepAction(false) {}
};
