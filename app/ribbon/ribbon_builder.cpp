/*
 * Holds the one builder of the process and filters the custom group's commands through the action
 * registry.
 */
#include "app/ribbon/ribbon_builder.h"

#include "app/actions/action_registry.h"

RibbonBuilder& RibbonBuilder::Instance() {
    static RibbonBuilder builder;
    return builder;
}

void RibbonBuilder::RebuildCustomGroup(const std::vector<uint32_t>& commands) {
    // Replaces the old list; order and duplicates are kept.
    customCommands_.clear();
    for (uint32_t id : commands) {
        if (ActionRegistry::Instance().Find(id) != nullptr)
            customCommands_.push_back(id);
    }
}
