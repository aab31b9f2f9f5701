#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What the bootstrapper asks of the machine it runs on: its own file, the user and the system,
// the programs it starts and the boxes it shows. `HostSetupSystem` is the real one.
namespace Setup {

enum class MessageIcon { Error, Information };

// A program started and waited for.
struct ProgramRun {
    bool started = false;
    int error = 0;     // errno of a failed start.
    int exitCode = 0;  // Its exit status; 128 + the signal when a signal ended it.
};

class SetupSystem {
public:
    virtual ~SetupSystem() = default;

    // The bootstrapper's own file; empty with errno in `error` when it cannot be had.
    virtual std::filesystem::path ModulePath(int& error) = 0;
    virtual bool IsAdmin() = 0;
    // Language ids of the user's and of the system's language.
    virtual uint32_t UserDefaultLanguage() = 0;
    virtual uint32_t SystemDefaultLanguage() = 0;
    // The folder that holds the installer's programs when the settings name one.
    virtual std::optional<std::filesystem::path> InstallerLocation() = 0;
    // The file of the running-setup lock and the name of the shared error object.
    virtual std::filesystem::path LockFile() = 0;
    virtual std::string ErrorObjectName() = 0;
    // The folder for temporary files.
    virtual std::filesystem::path TemporaryFolder() = 0;

    // Starts argv[0] (a path) with the environment (NAME=value entries added to the own) and
    // waits for it; its output is appended to `output` when one is named.
    virtual ProgramRun Run(const std::vector<std::string>& argv,
                           const std::vector<std::string>& environment,
                           const std::filesystem::path& output) = 0;
    // Runs argv[0] and gives what it wrote to its standard output; nothing when it could not
    // be started or did not end with 0.
    virtual std::optional<std::string> Capture(const std::vector<std::string>& argv) = 0;

    virtual void ShowMessage(const std::string& caption, const std::string& text,
                             MessageIcon icon) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool AskYesNo(const std::string& caption, const std::string& text) = 0;
};

// The language id of a locale name such as "de_DE.UTF-8" or "es"; 1033 for "C", "POSIX" and
// names it does not know.
uint32_t LanguageIdOfLocale(const std::string& locale);

}  // namespace Setup
