#include "app/commands/actions/action.h"

#include <algorithm>

#include "app/commands/actions/action_registry.h"

Action::~Action() {
    dependents_.clear();
    controls_.clear();
}

void Action::GetValue(ActionParams&) {}

void Action::ApplyStateToControl(ActionControl* control) {
    AttachControl(control);
    if (enabled_)
        control->Enable();
    else
        control->Disable();
    if (checked_)
        control->Check();
    else
        control->Uncheck();
    if (visible_)
        control->Show();
    else
        control->Hide();
}

void Action::AttachControl(ActionControl* control) {
    controls_.push_back(control);
}

void Action::DetachControl(ActionControl* control) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

void Action::BeforeExecute(const ActionParams&) {}

void Action::AfterExecute(const ActionParams& parameters) {
    // Copy: a refresh may add slots to nothing here, but keeps the walk independent of it.
    const std::vector<ActionSlot*> dependents = dependents_;
    for (ActionSlot* slot : dependents) {
        const std::shared_ptr<Action> action = slot->action;
        if (!action)
            continue;
        action->BeforeUpdate(parameters);
        action->Update(parameters);
        action->SetValue(parameters);
    }
}

void Action::BeforeUpdate(const ActionParams&) {}

void Action::SetValue(const ActionParams& parameters) {
    for (ActionControl* control : std::vector<ActionControl*>(controls_))
        control->SetValue(parameters);
}

void Action::Run(const ActionParams& parameters) {
    BeforeExecute(parameters);
    if (enabled_)
        Execute(parameters);
    AfterExecute(EmptyParams());
}

void Action::Refresh(const ActionParams& parameters) {
    BeforeUpdate(parameters);
    Update(parameters);
    SetValue(parameters);
}

void Action::PushEnabled() {
    for (ActionControl* control : std::vector<ActionControl*>(controls_)) {
        if (enabled_)
            control->Enable();
        else
            control->Disable();
    }
}

void Action::PushChecked() {
    for (ActionControl* control : std::vector<ActionControl*>(controls_)) {
        if (checked_)
            control->Check();
        else
            control->Uncheck();
    }
}

void Action::PushVisible() {
    for (ActionControl* control : std::vector<ActionControl*>(controls_)) {
        if (visible_)
            control->Show();
        else
            control->Hide();
    }
}

void Action::Enable() {
    if (enabled_)
        return;
    enabled_ = true;
    PushEnabled();
}

void Action::Disable() {
    enabled_ = false;
    PushEnabled();
}

void Action::SetEnabled(bool enabled) {
    enabled_ = enabled;
    PushEnabled();
}

void Action::ToggleEnabled() {
    enabled_ = !enabled_;
    PushEnabled();
}

void Action::Check() {
    SetChecked(true);
}

void Action::Uncheck() {
    SetChecked(false);
}

void Action::SetChecked(bool checked) {
    if (checked_ == checked)
        return;
    checked_ = checked;
    PushChecked();
}

void Action::ToggleChecked() {
    checked_ = !checked_;
    PushChecked();
}

void Action::Show() {
    SetVisible(true);
}

void Action::Hide() {
    SetVisible(false);
}

void Action::SetVisible(bool visible) {
    if (visible_ == visible)
        return;
    visible_ = visible;
    PushVisible();
}

void Action::ToggleVisible() {
    visible_ = !visible_;
    PushVisible();
}

CommandBarControl* Action::GetFirstCommandBarControl() const {
    for (ActionControl* control : controls_) {
        if (auto* bar = dynamic_cast<CommandBarControl*>(control))
            return bar;
    }
    return nullptr;
}

void Action::AddDependent(uint32_t groupId, uint32_t commandId) {
    dependents_.push_back(&ActionRegistry::Instance().GetSlot(groupId, commandId));
}
