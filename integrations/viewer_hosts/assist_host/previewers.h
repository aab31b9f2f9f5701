#pragma once

#include <filesystem>
#include <string>

#include "common/registry/registry.h"
#include "integrations/viewer_hosts/assist_host/previewer_switch.h"

// A switch of a registry value: on writes the suite's own registration and keeps the one it
// replaces in "Vorla PDF" beside it; off puts the kept one back.
class RegistryPreviewer : public PreviewerSwitch {
public:
    RegistryPreviewer(std::u16string componentCode, std::u16string hostName, HKEY root,
                      std::u16string key, std::u16string value, std::u16string ours);

    bool Apply() override;
    bool Restore() override;

private:
    HKEY root_;
    std::u16string key_;
    std::u16string value_;
    std::u16string ours_;
};

// The browser: the per-user native messaging manifest of the extension's host, which names
// the installed host program. Without it the extension's button is disabled.
class MozillaPreviewer : public PreviewerSwitch {
public:
    static constexpr char16_t kComponentCode[] = u"{614AF8B7-F760-451C-8B09-42332CC999E7}";

    MozillaPreviewer();

    bool Apply() override;
    bool Restore() override;

    // The user's manifest of the host, which the browser reads.
    static std::filesystem::path ManifestFile();
};

// The browser's viewer control of the MIME database. No component of it is installed here, so
// neither switch ever acts.
class IEPreviewer : public RegistryPreviewer {
public:
    static constexpr char16_t kComponentCode[] = u"{7A8C84DD-DB6B-440C-A7BD-72FF11EFDC88}";
    static constexpr char16_t kKey[] =
        u"Software\\Classes\\Mime\\Database\\Content Type\\application/pdf";
    static constexpr char16_t kClassId[] = u"{DF849CEE-E31E-4BE6-AB8A-673C5431E082}";

    IEPreviewer();
};

// The preview handler of ".pdf" files, which the file managers' pictures and previews follow.
class OutlookPreviewer : public RegistryPreviewer {
public:
    static constexpr char16_t kComponentCode[] = u"{1184ADE3-F145-48D0-9569-3406C0509706}";

    OutlookPreviewer();

    bool Apply() override;
    bool Restore() override;

private:
    static void UpdateEntries();
};
