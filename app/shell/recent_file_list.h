#pragma once

#include <filesystem>
#include <vector>

// The program's list of files opened last, the newest first, kept in the settings: at most
// four, each once.
class RecentFileList {
public:
    static constexpr size_t kSize = 4;
    static constexpr const char16_t* kKey =
        u"Software\\Vorla Office Vovodoz\\Settings\\Recent File List";

    static std::vector<std::filesystem::path> Read();
    // The path comes first; an entry for the same path goes.
    static void Add(const std::filesystem::path& path);
};
