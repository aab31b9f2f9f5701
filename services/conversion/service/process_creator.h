#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// A program started for a user: the program file, its command line as one text (the program's
// name is not part of it), and the process once started, which nobody waits for.
class ProcessCreator {
public:
    ProcessCreator(std::u16string applicationPath, std::u16string commandLine);
    ~ProcessCreator();
    ProcessCreator(const ProcessCreator&) = delete;
    ProcessCreator& operator=(const ProcessCreator&) = delete;

    // Starts the program as the token's user, in the user's environment, with the program's
    // folder as working folder. Throws Common::SystemError (source "ProcessCreator", line 56)
    // when it cannot start, and the holders' errors.
    static void Create(uid_t token, ProcessCreator& record);

    // The arguments of a command line, split as the original platform splits them: blanks
    // separate, double quotes group, 2n backslashes before a quote are n and the quote counts,
    // 2n+1 are n and a literal quote.
    static std::vector<std::string> SplitCommandLine(const std::u16string& commandLine);

    pid_t Process() const noexcept { return process_; }

private:
    std::u16string applicationPath_;
    std::u16string commandLine_;
    pid_t process_ = -1;
};
