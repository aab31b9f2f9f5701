#include "app/commands/actions/action_registry.h"

#include <stdexcept>
#include <string>

#include "common/logger/logger.h"

namespace {

std::unique_ptr<ActionRegistry>& Holder() {
    static std::unique_ptr<ActionRegistry> registry;
    return registry;
}

ActionRegistry::FactoryOverride& Override() {
    static ActionRegistry::FactoryOverride factory;
    return factory;
}

std::shared_ptr<Action> Make(const ActionRow& row) {
    if (const auto& factory = Override()) {
        if (ActionFactory made = factory(row))
            return made();
    }
    return row.factory();
}

}  // namespace

ActionRegistry& ActionRegistry::Instance() {
    std::unique_ptr<ActionRegistry>& registry = Holder();
    if (!registry) {
        // Published before it is filled: the actions' constructors name their dependents
        // through this very registry.
        registry.reset(new ActionRegistry());
        try {
            registry->Fill();
        } catch (...) {
            registry.reset();
            throw;
        }
    }
    return *registry;
}

void ActionRegistry::ResetForTesting(FactoryOverride factory) {
    Holder().reset();
    Override() = std::move(factory);
}

void ActionRegistry::Fill() {
    for (const ActionRow& row : GroupRows())
        groups_[row.groupId] = ActionSlot{row.groupId, row.groupId, Make(row)};
    for (const ActionRow& row : CommandRows()) {
        std::shared_ptr<Action> action = Make(row);
        auto [it, added] =
            commands_.try_emplace(row.commandId, ActionSlot{row.groupId, row.commandId, nullptr});
        it->second.action = std::move(action);
    }
}

ActionSlot* ActionRegistry::Find(uint32_t id) {
    if (auto group = groups_.find(id); group != groups_.end())
        return &group->second;
    if (auto command = commands_.find(id); command != commands_.end())
        return &command->second;
    return nullptr;
}

ActionSlot& ActionRegistry::GetSlot(uint32_t groupId, uint32_t commandId) {
    if (groupId == commandId) {
        if (auto group = groups_.find(groupId); group != groups_.end())
            return group->second;
    }
    auto [it, added] = commands_.try_emplace(commandId, ActionSlot{groupId, commandId, nullptr});
    return it->second;
}

std::shared_ptr<Action> ActionRegistry::GetAction(uint32_t id) {
    ActionSlot* slot = Find(id);
    if (slot == nullptr)
        throw std::out_of_range("ActionRegistry: unknown id " + std::to_string(id));
    return slot->action;
}

bool ActionRegistry::Known(uint32_t id, std::shared_ptr<Action>& action, const char* operation) {
    ActionSlot* slot = Find(id);
    if (slot == nullptr) {
        const std::string line = std::string("ActionRegistry::") + operation +
                                 ": unknown command id " + std::to_string(id);
        Logger::Instance().WriteLine(std::u16string(line.begin(), line.end()));
        return false;
    }
    action = slot->action;
    return action != nullptr;
}

void ActionRegistry::ExecuteAction(uint32_t id) {
    ExecuteActionWithParams(id, EmptyParams());
}

void ActionRegistry::ExecuteActionWithParams(uint32_t id, const ActionParams& parameters) {
    std::shared_ptr<Action> action;
    if (Known(id, action, "ExecuteAction"))
        action->Run(parameters);
}

void ActionRegistry::UpdateAction(uint32_t id) {
    UpdateActionWithParams(id, EmptyParams());
}

void ActionRegistry::UpdateActionWithParams(uint32_t id, const ActionParams& parameters) {
    std::shared_ptr<Action> action;
    if (Known(id, action, "UpdateAction"))
        action->Refresh(parameters);
}

void ActionRegistry::UpdateActionsById(uint32_t groupId, const ActionParams& parameters) {
    for (auto& [id, slot] : commands_) {
        if (slot.groupId == groupId && slot.action) {
            const std::shared_ptr<Action> action = slot.action;
            action->Refresh(parameters);
        }
    }
    for (auto& [id, slot] : groups_) {
        if (slot.groupId == groupId && slot.action) {
            const std::shared_ptr<Action> action = slot.action;
            action->Refresh(parameters);
        }
    }
}

void ActionRegistry::UpdateActions(uint32_t groupId) {
    UpdateActionsById(groupId, EmptyParams());
}

void ActionRegistry::UpdateAll() {
    for (auto* map : {&commands_, &groups_}) {
        for (auto& [id, slot] : *map) {
            if (slot.action) {
                const std::shared_ptr<Action> action = slot.action;
                action->Refresh(EmptyParams());
            }
        }
    }
    // The status-bar buttons of the fit mode and the page layout read the other actions.
    UpdateAction(1937);
    UpdateAction(1938);
}

std::vector<uint32_t> ActionRegistry::GetCommandIds() const {
    std::vector<uint32_t> ids;
    for (const auto& [id, slot] : commands_) {
        if (slot.action && slot.commandId != slot.groupId)
            ids.push_back(id);
    }
    return ids;
}

bool ActionRegistry::Contains(uint32_t id) const {
    return commands_.count(id) != 0;
}
