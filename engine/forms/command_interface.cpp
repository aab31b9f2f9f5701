/*
 * Keeps undo and redo histories with the newest command at the front; Undo and Redo move one
 * command across and run it, while AddCommand only records.
 */
#include "engine/forms/command_interface.h"

namespace Core {

CommandInterface::~CommandInterface() {
    ClearRedo();
    ClearUndo();
}

void CommandInterface::AddCommand(std::shared_ptr<Command> command) {
    if (command == nullptr)
        return;
    // Undone commands no longer fit the state after a new one.
    redo_.clear();
    undo_.push_front(std::move(command));
}

void CommandInterface::Undo() {
    if (undo_.empty())
        return;
    std::shared_ptr<Command> command = undo_.front();
    undo_.pop_front();
    redo_.push_front(command);
    command->Undo();
}

void CommandInterface::Redo() {
    if (redo_.empty())
        return;
    std::shared_ptr<Command> command = redo_.front();
    redo_.pop_front();
    undo_.push_front(command);
    command->Do();
}

}  // namespace Core
