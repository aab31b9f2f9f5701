/*
 * Keeps the list as one registry string per slot and holds nothing in memory between calls. Add
 * takes the stored list from Read, reorders it and writes all the slots back. A slot with empty
 * text counts as unused.
 */
#include "app/shell/frame/recent_file_list.h"

#include <algorithm>
#include <string>

#include "common/registry/registry.h"
#include "platform/utf8/utf8.h"

namespace {

std::u16string ValueName(size_t index) {
    const std::string name = "File" + std::to_string(index + 1);
    return std::u16string(name.begin(), name.end());
}

}  // namespace

std::vector<std::filesystem::path> RecentFileList::Read() {
    std::vector<std::filesystem::path> paths;
    for (size_t i = 0; i < kSize; ++i) {
        std::u16string text;
        if (Registry::ReadString(HKEY_CURRENT_USER, kKey, ValueName(i), text) && !text.empty()) {
            std::string utf8;
            Platform::Utf8::Encode(text, utf8);
            paths.emplace_back(utf8);
        }
    }
    return paths;
}

void RecentFileList::Add(const std::filesystem::path& path) {
    std::vector<std::filesystem::path> paths = Read();
    // Removed before the insertion, so adding a listed path again moves it up and pushes no other
    // path out.
    paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
    paths.insert(paths.begin(), path);
    paths.resize(std::min(paths.size(), kSize));
    for (size_t i = 0; i < kSize; ++i) {
        // Slots past the end are overwritten with empty text, which Read skips.
        const std::u16string text =
            i < paths.size() ? Platform::Utf8::Decode(paths[i].string()) : std::u16string();
        Registry::WriteString(HKEY_CURRENT_USER, kKey, ValueName(i), text);
    }
}
