#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "setup/setup_system.h"

// The setup bootstrapper: it sits beside the suite's package with "setup.ini", checks the
// installer, chooses the installation language and runs the installer on the package with the
// options it does not handle itself. Its exit code is the installation's result.
namespace Setup {

// Error codes of the steps.
inline constexpr int32_t kErrorFileNotFound = 2;
inline constexpr int32_t kErrorInvalidData = 13;
inline constexpr int32_t kErrorOutOfMemory = 14;
inline constexpr int32_t kErrorInvalidParameter = 87;
inline constexpr int32_t kErrorNoMoreItems = 259;
inline constexpr int32_t kErrorUserExit = 1602;
inline constexpr int32_t kErrorInstallFailure = 1603;
inline constexpr int32_t kErrorSourceAbsent = 1612;
inline constexpr int32_t kErrorAlreadyRunning = 1618;
inline constexpr int32_t kErrorNeedAdmin = 8344;
inline constexpr int32_t kUsage = -2;

struct LanguageEntry {
    uint32_t languageId = 0;
    std::string transform;  // Empty: none.
};

class SetupApp {
public:
    virtual ~SetupApp() = default;
    virtual bool Initialize() = 0;
    virtual bool AlreadyRunning() = 0;
    virtual bool ReadProfile() = 0;
    virtual bool GetPatches() = 0;
    virtual bool ChooseLanguage(uint32_t& languageId) = 0;
    virtual bool CheckVersion() = 0;
    virtual bool Install(uint32_t languageId) = 0;
    virtual int32_t GetError() const = 0;
    virtual void DisplayError(int32_t code) = 0;

    bool IsAdministrativeInstall() const { return administrative_; }
    void RecordError(int32_t code) { error_ = code; }

protected:
    int32_t error_ = 0;
    bool administrative_ = false;
};

// The bootstrapper on this system; its texts, paths and log are UTF-8.
class SetupAppW final : public SetupApp {
public:
    // `commandLine` is the whole command line, the program's path first.
    SetupAppW(SetupSystem& system, std::string commandLine);
    ~SetupAppW() override;
    SetupAppW(const SetupAppW&) = delete;
    SetupAppW& operator=(const SetupAppW&) = delete;

    bool Initialize() override;
    bool AlreadyRunning() override;
    bool ReadProfile() override;
    bool GetPatches() override;
    bool ChooseLanguage(uint32_t& languageId) override;
    bool CheckVersion() override;
    bool Install(uint32_t languageId) override;
    int32_t GetError() const override;
    void DisplayError(int32_t code) override;

    // The next token of `text` from `position`: to the next blank or tab outside double
    // quotes; with `strip` a value in quotes comes without them. Nothing at the end.
    static std::optional<std::string> GetNextArgument(const std::string& text, size_t& position,
                                                      bool strip);
    // The key runs to the first blank, tab or "="; the value starts after the blanks, tabs and
    // "=" that follow it.
    static void SplitEntry(const std::string& line, std::string& key, std::string& value);
    // Each backslash-n pair becomes CR LF.
    static std::string ConvertNewlines(const std::string& text);

    // Writes the entry to the log when one is open; at most one argument.
    void Log(const char* format, const std::string& argument = {});
    void Log(const char* format, uint32_t argument);

    const std::string& PassThrough() const { return passThrough_; }
    const std::string& Caption() const { return caption_; }
    const std::vector<LanguageEntry>& Languages() const { return languages_; }
    const std::string& PatchList() const { return patchList_; }
    bool Quiet() const { return quiet_; }

private:
    bool ParseCommandLine();
    bool OpenLog(const std::string& path, bool append);
    // The section's lines, read again with a larger buffer while they do not fit.
    bool GetProfileSection(const std::filesystem::path& file, const std::string& section,
                           std::vector<std::string>& lines);
    std::filesystem::path GetSetupFilePath(const std::string& name) const;
    bool CopyIniFile(const std::filesystem::path& from);
    void SetProductName(const std::string& name);
    bool UpdateInstaller(const std::filesystem::path& program);
    // False, with the failure logged and recorded, when the program did not start or end.
    bool StartedAndEnded(const ProgramRun& run, const std::string& command);
    std::optional<std::filesystem::path> GetMsiexecPath();
    bool RunMsiexec(const std::string& parameters);
    std::string GetLanguageName(uint32_t languageId) const;
    uint32_t GetLanguageId(size_t index) const;
    void CreateErrorObject();

    SetupSystem& system_;
    std::string commandLine_;
    std::string caption_;
    std::string passThrough_;
    std::filesystem::path modulePath_;
    std::string database_, instmsiw_, instmsia_, msiversion_, productName_;
    std::string advertise_;
    std::filesystem::path profileCopy_;
    std::string errorArgument_;
    std::string patchList_;
    bool havePatchList_ = false;
    bool quiet_ = false;
    bool ignoreRunning_ = false;
    bool msoreg0_ = false;
    bool msoreg1_ = false;
    bool forceReboot_ = false;
    std::FILE* log_ = nullptr;
    bool logStarted_ = false;
    uint32_t langOption_ = 0;
    std::vector<LanguageEntry> languages_;
    int lockFd_ = -1;
    int errorObjectFd_ = -1;
    void* errorObject_ = nullptr;
    std::string errorObjectName_;
};

// The program: the steps in order, the error shown, the exit code.
int32_t RunSetup(SetupSystem& system, const std::string& commandLine);

}  // namespace Setup
