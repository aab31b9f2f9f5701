#pragma once

#include <filesystem>

namespace Common {

// Makes the folder and its missing parents, parents first. False for an empty path and for a
// folder that exists already; a path that exists as something else, or a folder that cannot
// be made, raises std::filesystem::filesystem_error.
bool CreateDirectories(const std::filesystem::path& folder);

}  // namespace Common
