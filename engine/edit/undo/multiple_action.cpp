/*
 * Runs a list of owned child actions as one, with a rollback when a child fails to apply. The two
 * kinds differ in the order of taking back, which Revert and RevertFirst must share within a kind.
 */
#include "engine/edit/undo/multiple_action.h"

namespace Core {

// A null child is dropped, so the loops can call through each pointer unchecked.
void MultipleAction::Add(std::unique_ptr<RollableAction> action) {
    if (action != nullptr) {
        actions_.push_back(std::move(action));
    }
}

void MultipleAction::Apply(Document& document) {
    // Counts the children whose Apply returned. If the third of three throws, it is 2, and the
    // third is not reverted.
    size_t applied = 0;
    try {
        for (; applied < actions_.size(); ++applied) {
            actions_[applied]->Apply(document);
        }
    } catch (...) {
        try {
            // A virtual call, so a FIFO compound rolls back in its own order.
            RevertFirst(document, applied);
        } catch (...) {
            // The first failure is the one to report.
        }
        throw;
    }
}

void MultipleAction::RevertFirst(Document& document, size_t count) {
    // Counting from count down to 1 and using i - 1 keeps the unsigned index from wrapping at 0.
    for (size_t i = count; i > 0; --i) {
        actions_[i - 1]->Revert(document);
    }
}

void MultipleAction::Revert(Document& document) {
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        (*it)->Revert(document);
    }
}

ActionLocation MultipleAction::GetStartLocation() const {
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

void FIFOMultipleAction::RevertFirst(Document& document, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        actions_[i]->Revert(document);
    }
}

// The last child is taken back last here, so its start is where the undo ends.
ActionLocation FIFOMultipleAction::GetStartLocation() const {
    return actions_.empty() ? RollableAction::GetStartLocation()
                            : actions_.back()->GetStartLocation();
}

}  // namespace Core
