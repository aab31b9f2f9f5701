#include "calculator/keypad/settings_folder.h"

#include <unistd.h>

#include <system_error>

#include "calculator/engine/settings_file.h"

namespace TillCalc {

std::filesystem::path SettingsFolder(const std::filesystem::path& started,
                                     const std::filesystem::path& dataHome) {
    if (::access(started.c_str(), W_OK) == 0 || dataHome.empty()) {
        return started;
    }
    const std::filesystem::path own = dataHome / "TillCalc";
    std::error_code error;
    std::filesystem::create_directories(own, error);
    if (error || ::access(own.c_str(), W_OK) != 0) {
        return started;
    }
    const std::filesystem::path preset = started / kSettingsFileName;
    const std::filesystem::path kept = own / kSettingsFileName;
    if (!std::filesystem::exists(kept, error) && std::filesystem::is_regular_file(preset, error)) {
        std::filesystem::copy_file(preset, kept, error);
    }
    return own;
}

}  // namespace TillCalc
