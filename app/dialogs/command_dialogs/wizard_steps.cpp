#include "app/dialogs/command_dialogs/wizard_steps.h"

#include <algorithm>

void WizardSteps::Group::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    owner_.Changed();
}

void WizardSteps::Group::SetVisible(bool visible) {
    if (visible_ == visible)
        return;
    visible_ = visible;
    owner_.Changed();
}

WizardSteps::Group& WizardSteps::Add(uint32_t id, std::u16string caption) {
    Group& group = groups_.emplace_back(*this, id, std::move(caption));
    Changed();
    return group;
}

WizardSteps::Group* WizardSteps::Find(uint32_t id) {
    const auto found = std::find_if(groups_.begin(), groups_.end(),
                                    [id](const Group& g) { return g.GetId() == id; });
    return found == groups_.end() ? nullptr : &*found;
}

WizardSteps::Group* WizardSteps::At(int32_t index) {
    return index >= 0 && index < GetCount() ? &groups_[static_cast<size_t>(index)] : nullptr;
}

const WizardSteps::Group* WizardSteps::At(int32_t index) const {
    return index >= 0 && index < GetCount() ? &groups_[static_cast<size_t>(index)] : nullptr;
}

int32_t WizardSteps::IndexOf(const Group* group) const {
    for (int32_t i = 0; i < GetCount(); ++i)
        if (&groups_[static_cast<size_t>(i)] == group)
            return i;
    return -1;
}

void WizardSteps::SetFocused(int32_t index) {
    if (index < 0 || index >= GetCount())
        index = -1;
    if (index == focused_)
        return;
    focused_ = index;
    Changed();
    if (focusChanged_)
        focusChanged_();
}

bool WizardStepPosition::Reachable() const {
    const WizardSteps::Group* group = steps_->At(index_);
    return group != nullptr && group->IsReachable();
}

void WizardStepPosition::MoveNext() {
    if (index_ < 0)
        return;
    do {
        ++index_;
    } while (index_ < steps_->GetCount() && !Reachable());
    if (index_ >= steps_->GetCount())
        index_ = kPastLast;
}

void WizardStepPosition::MovePrevious() {
    if (index_ < 0)
        return;
    do {
        --index_;
    } while (index_ >= 0 && !Reachable());
    if (index_ < 0)
        index_ = kBeforeFirst;
}
