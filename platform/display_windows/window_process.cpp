#include "platform/display_windows/window_process.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/utf8/utf8.h"

namespace Platform {

std::string ProcessExecutableName(int32_t pid) {
    if (pid <= 0)
        return {};
    const std::filesystem::path folder = "/proc/" + std::to_string(pid);
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink(folder / "exe", error);
    if (!error && !executable.empty())
        return executable.filename().string();
    std::ifstream comm(folder / "comm");
    std::string name;
    if (!comm || !std::getline(comm, name))
        return {};
    return name;
}

bool IsWindowOfProcess(const DisplayWindows& display, WindowId window,
                       std::u16string_view lowerCaseName) {
    if (window == 0)
        return false;
    std::u16string name =
        Platform::Utf8::Decode(ProcessExecutableName(display.GetProcessId(window)));
    if (name.empty())
        return false;
    for (char16_t& c : name) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return name == lowerCaseName;
}

}  // namespace Platform
