#pragma once

#include <filesystem>
#include <vector>

// The program's list of files opened last, the newest first, kept in the profile: at most
// six, each once, as "File1" to "File6".
class RecentFileList {
public:
    static constexpr size_t kSize = 6;
    static constexpr const char16_t* kKey = u"Software\\Vorla PDF\\Recent File List";

    static std::vector<std::filesystem::path> Read();
    // The path comes first; an entry for the same path goes.
    static void Add(const std::filesystem::path& path);
};
