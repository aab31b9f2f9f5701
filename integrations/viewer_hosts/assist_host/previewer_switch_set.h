#pragma once

#include <map>
#include <memory>

#include "common/records/conversion_context.h"
#include "integrations/viewer_hosts/assist_host/previewer_switch.h"

// The three hosts' switches, made afresh for one request: 0 the browser extension, 1 the
// browser's viewer control, 2 the preview handler.
class PreviewerSwitchSet {
public:
    PreviewerSwitchSet();

    // Each host in turn: a true flag switches its viewer on, a false one off. A host whose
    // switch does nothing does not stop the others.
    void Switch(const Common::AssistHost::PreviewerSwitcherContext& record);

private:
    std::map<int, std::shared_ptr<IPreviewerSwitch>> switches_;
};
