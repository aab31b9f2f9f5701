#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/edit/undo/rollable_action.h"

namespace Core {

// The document's recorded edits, oldest first, with the index of the last applied one. The
// actions after it are the redo tail. Add never applies anything: callers apply before or
// after adding, or only add when the change was made already.
//
// Used from the thread that runs the editing commands; it takes no lock.
class UndoHistory {
public:
    UndoHistory() = default;
    ~UndoHistory();
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;

    // Deletes the redo tail (newest first), then records the action as the newest applied one.
    void Add(std::unique_ptr<RollableAction> action);
    // Reverts the last applied action and answers its start location; with nothing to undo,
    // NoPage with the undefined point.
    ActionLocation Undo(Document& document);
    // Applies the oldest undone action and answers its end location; with nothing to redo,
    // NoPage with the undefined point. An action that throws stays on the redo side.
    ActionLocation Redo(Document& document);

    // The document was saved as it stands now. Undoing or redoing away from this point
    // changes the document against its file again; adding past an undone save loses the point.
    void MarkSaved() {
        savedPosition_ = position_;
        Changed();
    }
    bool IsAtSaveMark() const noexcept { return position_ == savedPosition_; }

    // An undo or a redo is applying or reverting its action: what the action changes is the
    // history's own step, not a change of the document beside the history.
    bool IsStepping() const noexcept { return stepping_.load(); }

    bool CanUndo() const noexcept { return !actions_.empty() && position_ != -1; }
    bool CanRedo() const noexcept { return !actions_.empty() && position_ != newestIndex_; }
    bool HasActions() const noexcept { return !actions_.empty(); }
    // Deletes every action in list order.
    void Clear();

    // Called after every change of the list or of its position (add, undo, redo, the save
    // mark, clear), on the thread that made it: whoever shows the document's changed state
    // follows every edit, whichever code recorded it. Not called while the history goes.
    void SetChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

    int32_t GetPosition() const noexcept { return position_; }
    int32_t GetNewestIndex() const noexcept { return newestIndex_; }
    size_t GetCount() const noexcept { return actions_.size(); }
    // The last applied action (the next undo), null when there is none.
    const RollableAction* GetLastApplied() const noexcept {
        return position_ >= 0 ? actions_[static_cast<size_t>(position_)].get() : nullptr;
    }

private:
    void Changed() const {
        if (listener_)
            listener_();
    }
    void DeleteActions();

    std::function<void()> listener_;
    std::vector<std::unique_ptr<RollableAction>> actions_;
    int32_t position_ = -1;
    int32_t newestIndex_ = -1;
    // -1: the state before the first action; kLostSaveMark once no position reaches it.
    static constexpr int32_t kLostSaveMark = -2;
    int32_t savedPosition_ = -1;
    // Read also by the threads that tell the document it changed.
    std::atomic<bool> stepping_{false};
};

}  // namespace Core
