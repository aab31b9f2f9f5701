#include "common/bus/server_registration.h"

#include <fstream>
#include <system_error>

#include "common/registry/registry.h"
#include "platform/shell_folders/shell_folders.h"
#include "platform/utf8/utf8.h"

namespace fs = std::filesystem;

namespace {

std::u16string Wide(const fs::path& path) {
    return Platform::Utf8::Decode(path.string());
}

}  // namespace

fs::path ServerRegistration::ActivationFile() const {
    const fs::path data = Platform::DataHomeFolder();
    if (data.empty())
        return {};
    return data / "dbus-1" / "services" / (busName + ".service");
}

bool ServerRegistration::WriteActivationFile(const fs::path& program,
                                             const std::string& systemdUnit) const {
    const fs::path file = ActivationFile();
    if (file.empty())
        return false;
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    const fs::path partial = file.string() + ".new";
    {
        std::ofstream out(partial, std::ios::trunc);
        out << "[D-BUS Service]\nName=" << busName << "\nExec=" << program.string() << "\n";
        if (!systemdUnit.empty())
            out << "SystemdService=" << systemdUnit << "\n";
        if (!out.flush())
            return false;
    }
    fs::rename(partial, file, error);
    return !error;
}

bool ServerRegistration::RemoveActivationFile() const {
    const fs::path file = ActivationFile();
    std::error_code error;
    if (!file.empty())
        fs::remove(file, error);
    return !error;
}

bool ServerRegistration::WriteClassKeys(const fs::path& program) const {
    const HKEY root = HKEY_CLASSES_ROOT;
    const std::u16string appKey = u"AppID\\" + appId;
    const std::u16string classKey = u"CLSID\\" + classId;
    Registry::DeleteKeyTree(root, classKey);
    bool ok = Registry::WriteString(root, appKey, u"", appIdName) &&
              Registry::WriteString(root, u"AppID\\" + programName, u"AppID", appId) &&
              Registry::WriteString(root, progId, u"", description) &&
              Registry::WriteString(root, progId + u"\\CLSID", u"", classId) &&
              Registry::WriteString(root, versionIndependentProgId, u"", description) &&
              Registry::WriteString(root, versionIndependentProgId + u"\\CLSID", u"", classId) &&
              Registry::WriteString(root, versionIndependentProgId + u"\\CurVer", u"", progId) &&
              Registry::WriteString(root, classKey, u"", description) &&
              Registry::WriteString(root, classKey + u"\\ProgID", u"", progId) &&
              Registry::WriteString(root, classKey + u"\\VersionIndependentProgID", u"",
                                    versionIndependentProgId) &&
              Registry::CreateKey(root, classKey + u"\\Programmable") &&
              Registry::WriteString(root, classKey + u"\\LocalServer32", u"", Wide(program)) &&
              Registry::WriteString(root, classKey, u"AppID", appId);
    if (ok && !typeLibrary.empty())
        ok = Registry::WriteString(root, classKey + u"\\TypeLib", u"", typeLibrary);
    return ok;
}

bool ServerRegistration::RemoveClassKeys() const {
    const HKEY root = HKEY_CLASSES_ROOT;
    return Registry::DeleteKeyTree(root, u"CLSID\\" + classId) &&
           Registry::DeleteKeyTree(root, progId) &&
           Registry::DeleteKeyTree(root, versionIndependentProgId) &&
           Registry::DeleteKeyTree(root, u"AppID\\" + appId) &&
           Registry::DeleteKeyTree(root, u"AppID\\" + programName);
}
