#include "integrations/viewer_hosts/assist_host/com_previewer_switcher.h"

#include <unistd.h>

#include <sdbus-c++/sdbus-c++.h>

#include "common/bus/service_interfaces.h"
#include "common/records/conversion_context.h"
#include "common/records/serialization.h"
#include "integrations/viewer_hosts/assist_host/previewer_switch_set.h"
#include "platform/utf8/utf8.h"

namespace Names = Common::Bus::AssistHost;

CCOMPreviewerSwitcher::CCOMPreviewerSwitcher() = default;

CCOMPreviewerSwitcher::CCOMPreviewerSwitcher(sdbus::IConnection& connection)
    : object_(sdbus::createObject(connection, Names::kObject)) {
    object_->registerMethod(Names::kSwitch)
        .onInterface(Names::kInterface)
        .withInputParamNames("switchContext")
        .withOutputParamNames("result")
        .implementedAs([this](const std::string& switchContext) -> int32_t {
            // The bus admits only its user; the service checks each caller all the same.
            const sdbus::Message* message = object_->getCurrentlyProcessedMessage();
            if (message == nullptr || message->getCredsUid() != ::geteuid())
                throw sdbus::Error("org.freedesktop.DBus.Error.AccessDenied",
                                   "Only the service's own user may call it");
            if (activity_)
                activity_();
            const std::u16string text = Platform::Utf8::Decode(switchContext);
            return Switch(&text);
        });
    object_->finishRegistration();
}

CCOMPreviewerSwitcher::~CCOMPreviewerSwitcher() {
    if (object_)
        object_->unregister();
}

CCOMPreviewerSwitcher::HResult CCOMPreviewerSwitcher::Switch(const std::u16string* switchContext) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    Common::AssistHost::PreviewerSwitcherContext record;
    if (switchContext == nullptr || !Common::Serialization::FromXmlString(*switchContext, record))
        return Common::Bus::kOk;
    PreviewerSwitchSet switches;
    switches.Switch(record);
    return Common::Bus::kOk;
}
