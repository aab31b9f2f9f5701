#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/commands/actions/action.h"

// A place for one action under its key (group id, command id); the action may not exist yet.
struct ActionSlot {
    uint32_t groupId = 0;
    uint32_t commandId = 0;
    std::shared_ptr<Action> action;
};

using ActionFactory = std::function<std::shared_ptr<Action>()>;

// One registration: the key, the class's name and how to make the action.
struct ActionRow {
    uint32_t groupId;
    uint32_t commandId;
    const char* className;
    ActionFactory factory;
};

// The directory of every command, by id: the actions of the ribbon tabs and groups (group map,
// matched by group id) and of the commands (command map, matched by command id alone). Built
// on first use; GUI thread only. Slots are never removed, so references to them stay valid.
class ActionRegistry {
public:
    static ActionRegistry& Instance();

    // The group map's slot of the id, else the command map's, else null.
    ActionSlot* Find(uint32_t id);
    // The slot a dependent names: the group's own slot when both ids are that group's, else the
    // command's slot, made empty when the command is not there yet.
    ActionSlot& GetSlot(uint32_t groupId, uint32_t commandId);
    // The action of Find's slot (empty for an empty slot); std::out_of_range for an unknown id.
    std::shared_ptr<Action> GetAction(uint32_t id);

    // Run or refresh by id. An id that neither map knows does nothing but write one line to the
    // process log (a command handler must never fail); an empty slot does nothing.
    void ExecuteAction(uint32_t id);
    void ExecuteActionWithParams(uint32_t id, const ActionParams& parameters);
    void UpdateAction(uint32_t id);
    void UpdateActionWithParams(uint32_t id, const ActionParams& parameters);

    // The group's commands in ascending id, then the group's own action.
    void UpdateActionsById(uint32_t groupId, const ActionParams& parameters);
    void UpdateActions(uint32_t groupId);
    // Every command in ascending id, every group, then 1937 and 1938 once more.
    void UpdateAll();
    // The ids the custom ribbon tab may offer: commands with an action, not under their own id.
    std::vector<uint32_t> GetCommandIds() const;
    // Whether the command map has a slot of that id, empty slots included.
    bool Contains(uint32_t id) const;

    // The registration tables, in their order.
    static const std::vector<ActionRow>& GroupRows();
    static const std::vector<ActionRow>& CommandRows();

    // For tests: drops the registry; the next Instance builds it anew, each row's action made by
    // what `factory` gives for the row (null: the rows' own factories).
    using FactoryOverride = std::function<ActionFactory(const ActionRow&)>;
    static void ResetForTesting(FactoryOverride factory);

    ActionRegistry(const ActionRegistry&) = delete;
    ActionRegistry& operator=(const ActionRegistry&) = delete;

private:
    ActionRegistry() = default;
    void Fill();
    // The action of a known id, or nothing with the log line for an unknown one.
    bool Known(uint32_t id, std::shared_ptr<Action>& action, const char* operation);

    std::map<uint32_t, ActionSlot> groups_;
    std::map<uint32_t, ActionSlot> commands_;
};
