// The engine server: build/services/engine_server/printforge. It turns the PostScript of conversion
// jobs into PDF files on the user's session bus, "org.vorla.PrintForge".
//
//   printforge              serve until 5 s after the last object and job are gone
//   printforge -RegServer   write the bus activation file and the class keys, then end
//   printforge -UnregServer remove them, then end

#include <strings.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/document/startup/pdf_core.h"
#include "platform/shell_folders/shell_folders.h"
#include "services/engine_server/server/com_print_forge.h"
#include "services/engine_server/server/engine_server.h"
#include "services/engine_server/server/print_forge_module.h"
#include "services/engine_server/server/print_forge_registration.h"

namespace {

// "-RegServer" and "-UnregServer", in any case; 1 and 2, 0 for none.
int RegistrationSwitch(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] != '-')
            continue;
        const char* name = argv[i] + 1;
        if (::strcasecmp(name, "RegServer") == 0)
            return 1;
        if (::strcasecmp(name, "UnregServer") == 0)
            return 2;
    }
    return 0;
}

// The converter's temporary files lie in a folder of this process, empty after every run.
void RemoveTemporaryFolder() {
    std::error_code error;
    try {
        std::filesystem::remove(Core::PDFCore::GetTempDirectory(), error);
    } catch (...) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    const ServerRegistration& registration = PrintForgeRegistration();
    switch (RegistrationSwitch(argc, argv)) {
        case 1: {
            const std::filesystem::path program = Platform::ProgramFile();
            return registration.WriteActivationFile(program) && registration.WriteClassKeys(program)
                       ? 0
                       : 1;
        }
        case 2:
            return registration.RemoveActivationFile() && registration.RemoveClassKeys() ? 0 : 1;
        default:
            break;
    }

    static PrintForgeModule module;
    EngineServer& server = EngineServer::Instance();
    server.SetJobLock(&module);
    if (!server.Impl().Create())
        return 0;
    int32_t result = 0;
    {
        ComPrintForgeClass classes(module, server);
        result = module.Run(classes);
    }
    server.SetJobLock(nullptr);
    server.Threads().JoinAll();
    server.Impl().JoinMailThread();
    RemoveTemporaryFolder();
    return result;
}
