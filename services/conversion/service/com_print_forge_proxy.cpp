#include "services/conversion/service/com_print_forge_proxy.h"

#include <sdbus-c++/sdbus-c++.h>

#include "common/bus/name_owner.h"
#include "common/bus/service_interfaces.h"
#include "services/conversion/service/com_error.h"

namespace Names = Common::Bus::PrintForge;

ComPrintForgeProxy::ComPrintForgeProxy() {
    try {
        connection_ = sdbus::createSessionBusConnection();
    } catch (const sdbus::Error& error) {
        lastError_ = error.getName() + ": " + error.getMessage();
    }
}

ComPrintForgeProxy::~ComPrintForgeProxy() {
    Release();
}

bool ComPrintForgeProxy::Create() {
    if (!connection_)
        return false;
    try {
        auto factory = sdbus::createProxy(*connection_, Names::kService, Names::kObject);
        sdbus::ObjectPath path;
        factory->callMethod(Names::kCreateInstance)
            .onInterface(Names::kClassInterface)
            .storeResultsTo(path);
        // Only an instance of the engine's class answers for its interface.
        if (path.rfind(Names::kInstancePrefix, 0) != 0) {
            lastError_ = "not an engine instance: " + path;
            return false;
        }
        instance_ = path;
        // The server that answered is the one whose life the job depends on.
        owner_ = Common::Bus::NameOwner(*connection_, Names::kService);
        return true;
    } catch (const sdbus::Error& error) {
        lastError_ = error.getName() + ": " + error.getMessage();
        return false;
    }
}

int32_t ComPrintForgeProxy::PsToPDF(const std::string& context, const std::string& psFile) {
    if (instance_.empty())
        return ComError::kPointer;
    try {
        auto engine = sdbus::createProxy(*connection_, Names::kService, instance_);
        int32_t result = ComError::kFail;
        engine->callMethod(Names::kPsToPDF)
            .onInterface(Names::kInterface)
            .withArguments(context, psFile)
            .storeResultsTo(result);
        return result;
    } catch (const sdbus::Error& error) {
        lastError_ = error.getName() + ": " + error.getMessage();
        return ComError::kFail;
    }
}

void ComPrintForgeProxy::Release() {
    if (instance_.empty())
        return;
    try {
        auto engine = sdbus::createProxy(*connection_, Names::kService, instance_);
        engine->callMethod(Names::kRelease).onInterface(Names::kInterface);
    } catch (const sdbus::Error&) {
        // The server went with its instance.
    }
    instance_.clear();
    owner_.clear();
}
