// The helper service: vorla-assisthost. It switches the suite's viewers on and off for the
// browser and the file managers on request of the main program, for its own user, on the
// user's session bus ("org.vorla.AssistHost").
//
//   vorla-assisthost               run (as a user service when registered so, else as a plain
//                                  server, which ends five seconds after its last call)
//   vorla-assisthost -RegServer    register as a plain server that the bus starts
//   vorla-assisthost -Service      register as a user service of the service manager
//   vorla-assisthost -UnregServer  stop and remove both registrations

#include <strings.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "common/bus/server_registration.h"
#include "common/bus/service_interfaces.h"
#include "common/registry/registry.h"
#include "integrations/viewer_hosts/assist_host/assist_host_module.h"
#include "platform/installer_components/installer_components.h"
#include "platform/process/run_program.h"
#include "platform/shell_folders/shell_folders.h"

namespace fs = std::filesystem;

namespace {

constexpr char kUnit[] = "vorla-assisthost.service";
constexpr int kFileNotFound = 2;
constexpr char kPackagedProgram[] = "/usr/lib/vorla-pdf/vorla-assisthost";

const ServerRegistration& Registration() {
    static const ServerRegistration registration{
        Common::Bus::AssistHost::kService,
        u"{D71AE1B0-2DFE-4FCC-899E-99740C56C4BA}",
        u"AssistHost",
        u"AssistHost.EXE",
        u"{2CBE9533-5682-472F-9011-EAEB2FE6562D}",
        u"{8228B760-8F34-4F7E-A4D2-2921BB9518D9}",
        u"AssistHost.VorlaCOMPreviewerSwitcher.1",
        u"AssistHost.VorlaCOMPreviewerSwitcher",
        u"COMPreviewerSwitcher Class",
    };
    return registration;
}

std::u16string AppIdKey() {
    return u"AppID\\" + Registration().appId;
}

fs::path UnitFile() {
    const fs::path config = Platform::ConfigHomeFolder();
    return config.empty() ? fs::path() : config / "systemd" / "user" / kUnit;
}

bool WriteUnit(const fs::path& program) {
    const fs::path file = UnitFile();
    if (file.empty())
        return false;
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::trunc);
    out << "[Unit]\nDescription=" << CAssistHostModule::kServiceName
        << "\n\n[Service]\nType=notify\nBusName=" << Common::Bus::AssistHost::kService
        << "\nExecStart=" << program.string() << "\n";
    return static_cast<bool>(out.flush());
}

// Stops a running service of the unit (where a service manager runs one) and removes the unit.
bool RemoveUnit() {
    const fs::path file = UnitFile();
    std::error_code error;
    if (file.empty() || !fs::exists(file, error))
        return true;
    Platform::RunProgram({"systemctl", "--user", "stop", kUnit});
    fs::remove(file, error);
    return !error;
}

int Switch(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] != '-')
            continue;
        const char* name = argv[i] + 1;
        if (::strcasecmp(name, "RegServer") == 0)
            return 1;
        if (::strcasecmp(name, "UnregServer") == 0)
            return 2;
        if (::strcasecmp(name, "Service") == 0)
            return 3;
    }
    return 0;
}

bool RegisterPlainServer(const fs::path& program) {
    const ServerRegistration& registration = Registration();
    if (!RemoveUnit() || !registration.WriteClassKeys(program) ||
        !registration.WriteActivationFile(program))
        return false;
    if (Registry::ValueExists(HKEY_CLASSES_ROOT, AppIdKey(), u"LocalService"))
        Registry::DeleteValue(HKEY_CLASSES_ROOT, AppIdKey(), u"LocalService");
    return true;
}

bool InstalledByThePackage(const fs::path& program) {
    using Platform::InstallerComponents;
    return program == kPackagedProgram &&
           !InstallerComponents::ProductName(InstallerComponents::kProductCode).empty();
}

}  // namespace

int main(int argc, char** argv) {
    const ServerRegistration& registration = Registration();
    const fs::path program = Platform::ProgramFile();
    switch (Switch(argc, argv)) {
        case 1:
            return RegisterPlainServer(program) ? 0 : 1;
        case 2: {
            const bool removed = registration.RemoveClassKeys();
            const bool stopped = RemoveUnit();
            return registration.RemoveActivationFile() && removed && stopped ? 0 : 1;
        }
        case 3:
            return RegisterPlainServer(program) &&
                           Registry::WriteString(HKEY_CLASSES_ROOT, AppIdKey(), u"LocalService",
                                                 u"Vorla PDF Helper Service") &&
                           WriteUnit(program) && registration.WriteActivationFile(program, kUnit)
                       ? 0
                       : 1;
        default:
            break;
    }
    // Unregistered, it ends at once with nothing logged. The installed package registers the
    // program of its installation folder for every user, through its activation file and unit.
    const bool registered = Registry::KeyExists(HKEY_CLASSES_ROOT, u"AppID") &&
                            Registry::KeyExists(HKEY_CLASSES_ROOT, AppIdKey());
    if (!registered && !InstalledByThePackage(program))
        return kFileNotFound;
    const bool asService = Registry::ValueExists(HKEY_CLASSES_ROOT, AppIdKey(), u"LocalService");
    CAssistHostModule module(asService);
    return module.ServiceMain() == 0 ? 0 : 1;
}
