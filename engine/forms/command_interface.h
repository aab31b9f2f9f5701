#pragma once

#include <deque>
#include <memory>

namespace Core {

// The undo and redo history of one form widget, shared with its editable text: commands that
// were done, the most recent first.
class CommandInterface {
public:
    // One undoable change; Do also redoes it.
    class Command {
    public:
        virtual void Do() = 0;
        virtual void Undo() = 0;

    protected:
        ~Command() = default;
    };

    virtual ~CommandInterface();

    // The command was done already: it becomes the most recent undo; nothing can be redone.
    void AddCommand(std::shared_ptr<Command> command);
    // Moves the most recent command to the redo list and undoes it; nothing on an empty list.
    void Undo();
    // Moves the most recent redo back to the undo list and does it again.
    void Redo();
    bool CanUndo() const noexcept { return !undo_.empty(); }
    bool CanRedo() const noexcept { return !redo_.empty(); }
    void ClearUndo() noexcept { undo_.clear(); }
    void ClearRedo() noexcept { redo_.clear(); }

protected:
    CommandInterface() = default;
    CommandInterface(const CommandInterface&) = delete;
    CommandInterface& operator=(const CommandInterface&) = delete;

private:
    std::deque<std::shared_ptr<Command>> undo_;
    std::deque<std::shared_ptr<Command>> redo_;
};

}  // namespace Core
