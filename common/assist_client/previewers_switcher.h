#pragma once

#include "common/records/conversion_context.h"

namespace AssistHostProxyLib {

// Which hosts show PDF documents through the suite's viewers.
class IPreviewersSwitcher {
public:
    virtual ~IPreviewersSwitcher() = default;
    // Sends the request (every flag, on or off); true when the helper service took it. A
    // failure is written to the process log.
    virtual bool Switch(const Common::AssistHost::PreviewerSwitcherContext& request) = 0;
};

// Through the helper service on the session bus; connects anew for every call.
class PreviewersSwitcherProxy : public IPreviewersSwitcher {
public:
    bool Switch(const Common::AssistHost::PreviewerSwitcherContext& request) override;
};

// The process-wide client, made on first use.
IPreviewersSwitcher& PreviewersSwitcher();

}  // namespace AssistHostProxyLib
