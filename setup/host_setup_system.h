#pragma once

#include "setup/setup_system.h"

// The machine the bootstrapper runs on: /proc/self/exe, the effective user, the locale of the
// environment and of /etc/default/locale, the installer folder in the settings store, GTK
// message boxes (standard error without a display) and programs started with posix_spawn.
namespace Setup {

class HostSetupSystem final : public SetupSystem {
public:
    std::filesystem::path ModulePath(int& error) override;
    bool IsAdmin() override;
    uint32_t UserDefaultLanguage() override;
    uint32_t SystemDefaultLanguage() override;
    std::optional<std::filesystem::path> InstallerLocation() override;
    std::filesystem::path LockFile() override;
    std::string ErrorObjectName() override;
    std::filesystem::path TemporaryFolder() override;
    ProgramRun Run(const std::vector<std::string>& argv,
                   const std::vector<std::string>& environment,
                   const std::filesystem::path& output) override;
    std::optional<std::string> Capture(const std::vector<std::string>& argv) override;
    void ShowMessage(const std::string& caption, const std::string& text,
                     MessageIcon icon) override;
    bool AskYesNo(const std::string& caption, const std::string& text) override;

private:
    bool HaveDisplay();
    int display_ = -1;  // -1: not yet tried; 0: none; 1: GTK is up.
};

}  // namespace Setup
