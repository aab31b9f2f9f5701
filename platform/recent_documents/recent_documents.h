#pragma once

#include <filesystem>

namespace Platform {

// Adds the file to the desktop's recently used files (the user's recently-used list, which file
// dialogs and launchers show). False when the desktop's list refused it. GUI thread only.
bool AddToRecentDocuments(const std::filesystem::path& path);

}  // namespace Platform
