#include "common/assist_client/previewers_switcher.h"

#include "common/bus/service_connection.h"
#include "common/records/serialization.h"
#include "common/singleton/singleton.h"
#include "platform/utf8/utf8.h"

namespace AssistHostProxyLib {

namespace Helper = Common::Bus::AssistHost;

bool PreviewersSwitcherProxy::Switch(const Common::AssistHost::PreviewerSwitcherContext& request) {
    std::string document;
    Platform::Utf8::Encode(Common::Serialization::ToXmlBstr(request), document);
    try {
        Common::Bus::ServiceConnection connection(Helper::kService, Helper::kObject);
        connection.Call(Helper::kInterface, Helper::kSwitch, document);
        return true;
    } catch (const Common::Bus::ServiceFailure& failure) {
        failure.WriteToLog();
        return false;
    }
}

IPreviewersSwitcher& PreviewersSwitcher() {
    return Common::Singleton<PreviewersSwitcherProxy>::Instance();
}

}  // namespace AssistHostProxyLib
