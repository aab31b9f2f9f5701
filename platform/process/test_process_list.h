#pragma once

// Test support: the command lines of the running processes. A process that ends while its
// entry is read simply is not listed.

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/process/process_file.h"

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
        std::optional<std::string> line = ReadProcessFile(entry.path() / "cmdline");
        if (line)
            found.push_back({pid, std::move(*line)});
    }
    return found;
}

}  // namespace Platform::Testing
