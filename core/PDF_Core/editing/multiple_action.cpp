/*
 * Groups several actions so that a history can treat them as one step. Apply runs them in
 * insertion order; Revert runs from last to first, so each action meets the state it left behind.
 * The FIFO variant reverts in insertion order instead, which makes the last action's start the
 * place where its undo ends.
 */
#include "editing/multiple_action.h"

namespace Core {

void MultipleAction::Add(std::unique_ptr<RollableAction> action) {
    if (action != nullptr) {
        actions_.push_back(std::move(action));
    }
}

void MultipleAction::Apply(Document& document) {
    for (const auto& action : actions_) {
        action->Apply(document);
    }
}

void MultipleAction::Revert(Document& document) {
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        (*it)->Revert(document);
    }
}

ActionLocation MultipleAction::GetStartLocation() const {
    // An empty group has no front element to ask, so the base class answers.
    return actions_.empty() ? RollableAction::GetStartLocation()
                            : actions_.front()->GetStartLocation();
}

ActionLocation MultipleAction::GetEndLocation() const {
    return actions_.empty() ? RollableAction::GetEndLocation() : actions_.back()->GetEndLocation();
}

void FIFOMultipleAction::Revert(Document& document) {
    for (const auto& action : actions_) {
        action->Revert(document);
    }
}

ActionLocation FIFOMultipleAction::GetStartLocation() const {
    return actions_.empty() ? RollableAction::GetStartLocation()
                            : actions_.back()->GetStartLocation();
}

}  // namespace Core
