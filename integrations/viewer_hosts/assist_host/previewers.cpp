#include "integrations/viewer_hosts/assist_host/previewers.h"

#include <fstream>
#include <system_error>

#include "integrations/browser/fox_doc_convert/manifest/native_host_manifest.h"
#include "integrations/file_manager/peek_handler/peek_handler.h"
#include "integrations/file_manager/peek_handler/peek_registration.h"
#include "platform/installer_components/installer_components.h"
#include "platform/utf8/utf8.h"

namespace fs = std::filesystem;

RegistryPreviewer::RegistryPreviewer(std::u16string componentCode, std::u16string hostName,
                                     HKEY root, std::u16string key, std::u16string value,
                                     std::u16string ours)
    : PreviewerSwitch(std::move(componentCode), std::move(hostName)),
      root_(root),
      key_(std::move(key)),
      value_(std::move(value)),
      ours_(std::move(ours)) {}

bool RegistryPreviewer::Apply() {
    // Our own registration is never kept: switching off would leave it in place for good.
    std::u16string replaced;
    if (Registry::ReadString(root_, key_, value_, replaced) && replaced != ours_)
        Registry::WriteString(root_, key_, kKeptValue, replaced);
    Registry::WriteString(root_, key_, value_, ours_);
    return true;
}

bool RegistryPreviewer::Restore() {
    std::u16string kept;
    Registry::ReadString(root_, key_, kKeptValue, kept);
    Registry::WriteString(root_, key_, value_, kept);
    Registry::DeleteValue(root_, key_, kKeptValue);
    return true;
}

MozillaPreviewer::MozillaPreviewer() : PreviewerSwitch(kComponentCode, u"Mozilla") {}

fs::path MozillaPreviewer::ManifestFile() {
    return FoxDocConvert::NativeHostManifest::UserManifestPath();
}

bool MozillaPreviewer::Apply() {
    const std::u16string program =
        GetProductComponentPath(Platform::InstallerComponents::kProductName, ComponentCode());
    const fs::path file = ManifestFile();
    if (program.empty() || file.empty())
        return false;
    std::string path;
    Platform::Utf8::Encode(program, path);
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    // Replaced whole, so the browser reads the old manifest or the new one.
    fs::path temporary = file;
    temporary += ".vorla-tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << FoxDocConvert::NativeHostManifest::ManifestText(path);
        if (!out.flush()) {
            fs::remove(temporary, error);
            return false;
        }
    }
    fs::rename(temporary, file, error);
    return !error;
}

bool MozillaPreviewer::Restore() {
    const fs::path file = ManifestFile();
    std::error_code error;
    return !file.empty() && fs::remove(file, error);
}

IEPreviewer::IEPreviewer()
    : RegistryPreviewer(kComponentCode, u"IE", HKEY_LOCAL_MACHINE, kKey, u"CLSID", kClassId) {}

OutlookPreviewer::OutlookPreviewer()
    : RegistryPreviewer(kComponentCode, u"Outlook", HKEY_CLASSES_ROOT, PeekRegistration::kPdfKey,
                        u"", PeekHandler::kClassId) {}

bool OutlookPreviewer::Apply() {
    // The previewer's class is registered by its own -RegServer, which the installer runs
    // elsewhere; a user who never ran it has the installed previewer registered here, so that
    // the handler written below names a class that runs.
    if (!Registry::KeyExists(HKEY_CLASSES_ROOT, PeekRegistration::kClassKey)) {
        const std::u16string program =
            GetProductComponentPath(Platform::InstallerComponents::kProductName, ComponentCode());
        std::string path;
        Platform::Utf8::Encode(program, path);
        if (!path.empty())
            PeekRegistration(path).Register();
    }
    const bool applied = RegistryPreviewer::Apply();
    UpdateEntries();
    return applied;
}

bool OutlookPreviewer::Restore() {
    const bool restored = RegistryPreviewer::Restore();
    UpdateEntries();
    return restored;
}

void OutlookPreviewer::UpdateEntries() {
    // The desktop's entries follow the file type's handler; they start the registered program.
    std::u16string module;
    Registry::ReadString(HKEY_CLASSES_ROOT,
                         std::u16string(PeekRegistration::kClassKey) + u"\\InprocServer32", u"",
                         module);
    std::string program;
    Platform::Utf8::Encode(module, program);
    PeekRegistration(program).WriteEntries();
}
