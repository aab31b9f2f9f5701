#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// One program to start: its path and its arguments (without the program name). It starts in
// the folder that holds it with the launcher's environment and is not waited for.
class ProcessStarter {
public:
    ProcessStarter(std::u16string applicationPath, std::vector<std::string> arguments);

    // False when the program could not be started; the failure is logged.
    bool Start();

    const std::u16string& GetApplicationPath() const { return applicationPath_; }
    const std::vector<std::string>& GetArguments() const { return arguments_; }
    // The started process, 0 before a successful start.
    pid_t GetProcess() const { return process_; }
    // Why the last start failed (an errno value), 0 after a successful one.
    int Error() const { return error_; }
    // The folder the program starts in: its path up to the last "/".
    std::u16string WorkingDirectory() const;

private:
    std::u16string applicationPath_;
    std::vector<std::string> arguments_;
    pid_t process_ = 0;
    int error_ = 0;
};

// The edition's program file in the launcher's folder; a "/" is put between them only when the
// folder does not end in one.
std::u16string GetTargetPath(std::u16string_view directory, std::u16string_view editionFile);
