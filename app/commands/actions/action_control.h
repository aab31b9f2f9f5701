#pragma once

class ActionParams;

// The side of a bound control that its action calls: state pushes and values, and the run of
// the action from the control's state. The controls themselves (ribbon, menus, status bar) bind
// through this interface.
class ActionControl {
public:
    virtual ~ActionControl() = default;
    virtual void Enable() = 0;
    virtual void Disable() = 0;
    virtual void Check() = 0;
    virtual void Uncheck() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Runs the bound action with a parameter made from the control's state (its text, colour,
    // item or own value), or with the empty parameters when it has none.
    virtual void Execute() = 0;
    virtual void SetValue(const ActionParams& parameters) = 0;
    // Writes the control's value into a Params<T> of its type; most controls have none.
    virtual void GetValue(ActionParams&) {}
};

// The base of the controls that stand on the ribbon and its command bars; the custom ribbon
// tab copies a command's control of this kind.
class CommandBarControl : public ActionControl {};
