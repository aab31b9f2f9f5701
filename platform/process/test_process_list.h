#pragma once

// Test support: the command lines of the running processes. A process may end while its
// entry is read (the read then fails with ESRCH), so the file is read with plain system calls
// and a vanished process simply is not listed.

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Platform::Testing {

struct ProcessCommandLine {
    std::string pid;
    std::string line;  // arguments separated by NULs
};

inline std::vector<ProcessCommandLine> ProcessCommandLines() {
    std::vector<ProcessCommandLine> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos ||
            pid == std::to_string(::getpid()))
            continue;
        const int fd = ::open((entry.path() / "cmdline").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        std::string line;
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
            line.append(buffer, static_cast<size_t>(got));
        ::close(fd);
        if (got == 0)
            found.push_back({pid, std::move(line)});
    }
    return found;
}

}  // namespace Platform::Testing
