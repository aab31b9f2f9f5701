// The conversion service: build/services/conversion/jobspooler. It takes conversion jobs on the
// user's session bus, "org.vorla.JobSpooler", and watches the virtual printer.
//
//   jobspooler               run (as a user service when registered so, else as a plain server)
//   jobspooler -Service      register as a user service of the service manager
//   jobspooler -RegServer    register as a plain server that the bus starts
//   jobspooler -UnregServer  remove both registrations

#include <strings.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "common/bus/server_registration.h"
#include "common/bus/service_interfaces.h"
#include "common/registry/registry.h"
#include "platform/shell_folders/shell_folders.h"
#include "services/conversion/service/job_spooler_module.h"

namespace fs = std::filesystem;

namespace {

constexpr char kUnit[] = "vorla-jobspooler.service";

const ServerRegistration& Registration() {
    static const ServerRegistration registration{
        Common::Bus::JobSpooler::kService,
        u"{8E0C5A4D-6B1F-4C7E-9A32-51D7B0F4E6A1}",
        u"JobSpooler",
        u"JobSpooler.EXE",
        u"{3F9B2C71-0D84-4E5A-B6C3-7A1E9D2F5B08}",
        u"{C4A7E190-5B3D-4F62-8E1A-9D0B6C2F7A35}",
        u"VorlaAssistHost.COMConversion.1",
        u"VorlaAssistHost.COMConversion",
        u"Conversion Helper Class",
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
    out << "[Unit]\nDescription=Vorla PDF Service\n\n[Service]\nType=notify\nBusName="
        << Common::Bus::JobSpooler::kService << "\nExecStart=" << program.string() << "\n";
    return static_cast<bool>(out.flush());
}

bool RemoveUnit() {
    std::error_code error;
    fs::remove(UnitFile(), error);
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

}  // namespace

int main(int argc, char** argv) {
    const ServerRegistration& registration = Registration();
    const fs::path program = Platform::ProgramFile();
    switch (Switch(argc, argv)) {
        case 1:
            // A plain server: the bus starts the program itself; no service entry stays.
            if (!RemoveUnit() || !registration.WriteActivationFile(program) ||
                !registration.WriteClassKeys(program))
                return 1;
            Registry::DeleteValue(HKEY_CLASSES_ROOT, AppIdKey(), u"LocalService");
            return 0;
        case 2:
            return RemoveUnit() && registration.RemoveActivationFile() &&
                           registration.RemoveClassKeys()
                       ? 0
                       : 1;
        case 3:
            return WriteUnit(program) && registration.WriteActivationFile(program, kUnit) &&
                           registration.WriteClassKeys(program) &&
                           Registry::WriteString(HKEY_CLASSES_ROOT, AppIdKey(), u"LocalService",
                                                 u"Vorla PDF Service")
                       ? 0
                       : 1;
        default:
            break;
    }
    const bool asService = Registry::ValueExists(HKEY_CLASSES_ROOT, AppIdKey(), u"LocalService");
    JobSpoolerModule module(asService);
    return module.Run() == 0 ? 0 : 1;
}
