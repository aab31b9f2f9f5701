/*
 * Pairs the three flags of a request with three switches by index, so the constructor's order and
 * that of flags[] must stay the same. The switches' results are dropped here.
 */
#include "integrations/viewer_hosts/assist_host/previewer_switch_set.h"

#include "integrations/viewer_hosts/assist_host/previewers.h"

PreviewerSwitchSet::PreviewerSwitchSet() {
    switches_[0] = std::make_shared<MozillaPreviewer>();
    switches_[1] = std::make_shared<IEPreviewer>();
    switches_[2] = std::make_shared<OutlookPreviewer>();
}

void PreviewerSwitchSet::Switch(const Common::AssistHost::PreviewerSwitcherContext& record) {
    const bool flags[] = {record.Mozilla, record.IE, record.Outlook};
    for (int host = 0; host < 3; ++host) {
        if (flags[host])
            switches_[host]->SwitchOn();
        else
            switches_[host]->SwitchOff();
    }
}
