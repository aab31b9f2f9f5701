#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/commands/actions/action_control.h"
#include "app/commands/actions/action_params.h"

struct ActionSlot;

// A command: its work (Execute), the rule for its state (Update), and the controls that show
// it. The action pushes every change of its enabled, checked and visible state to its controls.
// GUI thread only.
class Action {
public:
    Action() = default;
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    virtual ~Action();
    // Writes the action's value into a Params<T> of its type; the base has none.
    virtual void GetValue(ActionParams& parameters);
    virtual void ApplyStateToControl(ActionControl* control);
    virtual void AttachControl(ActionControl* control);
    virtual void DetachControl(ActionControl* control);
    virtual void BeforeExecute(const ActionParams& parameters);
    virtual void Execute(const ActionParams& parameters) = 0;
    virtual void AfterExecute(const ActionParams& parameters);
    virtual void BeforeUpdate(const ActionParams& parameters);
    virtual void Update(const ActionParams& parameters) = 0;
    virtual void SetValue(const ActionParams& parameters);

    // BeforeExecute, Execute when enabled, then AfterExecute with the empty parameters.
    void Run(const ActionParams& parameters);
    // BeforeUpdate, Update, SetValue.
    void Refresh(const ActionParams& parameters);

    bool IsEnabled() const noexcept { return enabled_; }
    bool IsChecked() const noexcept { return checked_; }
    bool IsVisible() const noexcept { return visible_; }

    void Enable();
    void Disable();
    void SetEnabled(bool enabled);
    void ToggleEnabled();
    void Check();
    void Uncheck();
    void SetChecked(bool checked);
    void ToggleChecked();
    void Show();
    void Hide();
    void SetVisible(bool visible);
    void ToggleVisible();

    CommandBarControl* GetFirstCommandBarControl() const;
    // Refreshes the command (groupId, commandId) after every run; its slot may still be empty.
    void AddDependent(uint32_t groupId, uint32_t commandId);

    const std::vector<ActionControl*>& Controls() const noexcept { return controls_; }

private:
    void PushEnabled();
    void PushChecked();
    void PushVisible();

    bool enabled_ = false;
    bool checked_ = false;
    bool visible_ = true;
    std::vector<ActionControl*> controls_;
    std::vector<ActionSlot*> dependents_;
};
