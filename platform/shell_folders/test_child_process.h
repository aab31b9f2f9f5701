#pragma once

// Test support: runs a body in a child process (for state the process keeps once, such as the
// toolkit's folders or the log) and answers its exit code; -1 when it did not exit.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace Platform::Testing {

inline int InChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace Platform::Testing
