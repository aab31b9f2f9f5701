/*
 * Searches groups and lists in the order they were added and decides when a group is hidden;
 * stored pointers are dereferenced directly, so none may be null.
 */
#include "app/panes/properties/properties.h"

#include <algorithm>

bool PropertyGroup::IsHidden() const {
    // Stops at the first visible property; an empty range counts as all hidden.
    return std::all_of(properties_.begin(), properties_.end(),
                       [](const std::shared_ptr<BaseProperty>& p) { return p->IsHidden(); });
}

std::shared_ptr<PropertyGroup> PropertyList::FindGroup(const std::u16string& name) const {
    for (const std::shared_ptr<PropertyGroup>& group : groups_) {
        if (group->GetName() == name)
            return group;
    }
    return nullptr;
}

std::shared_ptr<PropertyList> Properties::FindList(int id) const {
    for (const std::shared_ptr<PropertyList>& list : lists_) {
        if (list->GetId() == id)
            return list;
    }
    return nullptr;
}
