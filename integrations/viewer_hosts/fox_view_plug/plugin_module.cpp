/*
 * Keeps the instances in a map by handle and gives each the same starter; what New returns stays
 * valid until New is called for that handle again or Shutdown runs.
 */
#include "integrations/viewer_hosts/fox_view_plug/plugin_module.h"

PluginInstance& PluginModule::New(uintptr_t handle) {
    // An unknown handle gets an empty slot here, filled below.
    std::unique_ptr<PluginInstance>& slot = instances_[handle];
    if (slot)
        slot->Destroy();
    slot = std::make_unique<PluginInstance>(starter_);
    return *slot;
}

PluginInstance* PluginModule::Find(uintptr_t handle) const {
    const auto found = instances_.find(handle);
    return found != instances_.end() ? found->second.get() : nullptr;
}

bool PluginModule::Destroy(uintptr_t handle) {
    PluginInstance* instance = Find(handle);
    if (instance == nullptr)
        return false;
    instance->Destroy();
    return true;
}

void PluginModule::Shutdown() {
    for (auto& [handle, instance] : instances_)
        instance->Destroy();
    instances_.clear();
}
