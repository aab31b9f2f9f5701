/*
 * Keeps a linear history in one vector with two indices: position_ is the last applied action and
 * newestIndex_ the last stored one, both -1 when there is none. Add expects an action that has
 * already been carried out, since it does not apply it.
 */
#include "editing/undo_history.h"

namespace Core {

UndoHistory::~UndoHistory() {
    Clear();
}

void UndoHistory::Add(std::unique_ptr<RollableAction> action) {
    if (action == nullptr) {
        return;
    }
    // Drops the undone actions: with position_ 1 and newestIndex_ 3, two pops leave entries 0 and
    // 1, and the new action becomes 2.
    for (int32_t index = newestIndex_; index > position_; --index) {
        actions_.pop_back();
    }
    actions_.push_back(std::move(action));
    position_ += 1;
    newestIndex_ = position_;
}

ActionLocation UndoHistory::Undo(Document& document) {
    if (position_ == -1) {
        return {};
    }
    RollableAction& action = *actions_.at(static_cast<size_t>(position_));
    action.Revert(document);
    position_ -= 1;
    return action.GetStartLocation();
}

ActionLocation UndoHistory::Redo(Document& document) {
    if (position_ == newestIndex_) {
        return {};
    }
    position_ += 1;
    RollableAction& action = *actions_.at(static_cast<size_t>(position_));
    action.Apply(document);
    return action.GetEndLocation();
}

void UndoHistory::Clear() {
    for (auto& action : actions_) {
        action.reset();
    }
    actions_.clear();
    position_ = -1;
    newestIndex_ = -1;
}

}  // namespace Core
