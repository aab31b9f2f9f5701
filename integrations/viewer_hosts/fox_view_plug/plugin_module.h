#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "integrations/viewer_hosts/channel/viewer_channel.h"
#include "integrations/viewer_hosts/fox_view_plug/plugin_instance.h"

class PluginInstance;

// The instances of the process, by the host's handle of each.
class PluginModule {
public:
    explicit PluginModule(ViewerChannel::Starter starter = {}) : starter_(std::move(starter)) {}
    ~PluginModule() { Shutdown(); }

    // A new instance for the handle; one the handle still had is destroyed first.
    PluginInstance& New(uintptr_t handle);
    // The instance of the handle; null for a handle that has none.
    PluginInstance* Find(uintptr_t handle) const;
    // Shuts the instance's channel down; the instance stays until Shutdown.
    bool Destroy(uintptr_t handle);
    // Destroys every instance.
    void Shutdown();

private:
    std::unordered_map<uintptr_t, std::unique_ptr<PluginInstance>> instances_;
    ViewerChannel::Starter starter_;
};
