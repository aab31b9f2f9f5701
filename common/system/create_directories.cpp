#include "common/system/create_directories.h"

#include <system_error>

namespace Common {

bool CreateDirectories(const std::filesystem::path& folder) {
    if (folder.empty())
        return false;
    const std::filesystem::file_status status = std::filesystem::status(folder);
    if (std::filesystem::exists(status)) {
        if (!std::filesystem::is_directory(status)) {
            throw std::filesystem::filesystem_error("create_directories", folder,
                                                    std::make_error_code(std::errc::file_exists));
        }
        return false;
    }
    const std::filesystem::path parent = folder.parent_path();
    if (!parent.empty() && parent != folder && folder.has_relative_path())
        CreateDirectories(parent);
    std::filesystem::create_directory(folder);
    return true;
}

}  // namespace Common
