#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

namespace Platform {

// The whole text of a file of a process's entry in /proc ("/proc/PID/stat", ...), nothing when
// it cannot be read. That process may end between the open and the read, which then fails with
// ESRCH: a stream read would throw there, and a process that ends is no error to whoever asks
// about it.
inline std::optional<std::string> ReadProcessFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        ::close(fd);
        if (got < 0)
            return std::nullopt;
        return text;
    }
}

}  // namespace Platform
