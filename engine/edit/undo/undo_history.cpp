/*
 * Keeps the list of actions, the position of the last applied one and the save mark in step. Undo
 * and Redo run the action first and move the position only when it returns, then tell the
 * listener.
 */
#include "engine/edit/undo/undo_history.h"

namespace Core {

namespace {

// Marks the history stepping for as long as it lives, also when the action throws.
class Stepping {
public:
    // Keeps the earlier flag value, so a nested step does not end the outer one.
    explicit Stepping(std::atomic<bool>& flag) : flag_(flag), was_(flag.exchange(true)) {}
    ~Stepping() { flag_.store(was_); }
    Stepping(const Stepping&) = delete;
    Stepping& operator=(const Stepping&) = delete;

private:
    std::atomic<bool>& flag_;
    bool was_;
};

}  // namespace

UndoHistory::~UndoHistory() {
    // Goes past Clear so that the listener is not called.
    DeleteActions();
}

void UndoHistory::Add(std::unique_ptr<RollableAction> action) {
    if (action == nullptr) {
        return;
    }
    // Pops one by one from the back: with position 0 and newest index 2, action 2 goes before
    // action 1.
    for (int32_t index = newestIndex_; index > position_; --index) {
        actions_.pop_back();
    }
    // The saved state lay in the deleted tail, and its index may soon belong to a different
    // action.
    if (savedPosition_ > position_) {
        savedPosition_ = kLostSaveMark;
    }
    actions_.push_back(std::move(action));
    position_ += 1;
    newestIndex_ = position_;
    Changed();
}

ActionLocation UndoHistory::Undo(Document& document) {
    if (position_ == -1) {
        return {};
    }
    RollableAction& action = *actions_.at(static_cast<size_t>(position_));
    {
        const Stepping stepping(stepping_);
        action.Revert(document);
    }
    position_ -= 1;
    Changed();
    return action.GetStartLocation();
}

ActionLocation UndoHistory::Redo(Document& document) {
    if (position_ == newestIndex_) {
        return {};
    }
    RollableAction& action = *actions_.at(static_cast<size_t>(position_ + 1));
    {
        const Stepping stepping(stepping_);
        action.Apply(document);
    }
    position_ += 1;
    Changed();
    return action.GetEndLocation();
}

void UndoHistory::Clear() {
    DeleteActions();
    Changed();
}

void UndoHistory::DeleteActions() {
    // Resetting each pointer in turn fixes the deletion order, which clear alone does not promise.
    for (auto& action : actions_) {
        action.reset();
    }
    actions_.clear();
    position_ = -1;
    newestIndex_ = -1;
    // Equals the new position, so an emptied history counts as saved.
    savedPosition_ = -1;
}

}  // namespace Core
