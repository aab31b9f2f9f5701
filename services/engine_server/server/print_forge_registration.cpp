#include "services/engine_server/server/print_forge_registration.h"

#include "common/bus/service_interfaces.h"

const ServerRegistration& PrintForgeRegistration() {
    static const ServerRegistration registration{
        Common::Bus::PrintForge::kService,
        u"{33B7EC37-9CAB-4639-A5FF-E9019781BEE4}",
        u"PrintForge",
        u"printforge",
        u"{33B7EC37-9CAB-4639-A5FF-E9019781BEE4}",
        u"{5C24F1A2-31B7-4A14-8F80-8CFA4E041B71}",
        u"VorlaPrintForge.ComPrintForge.1",
        u"VorlaPrintForge.ComPrintForge",
        u"ComPrintForge Class",
    };
    return registration;
}
