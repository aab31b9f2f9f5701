#include "platform/display_windows/display_check.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/display_windows/display_windows.h"

namespace Platform {

namespace {

const char* Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

bool WaylandReachable() {
    const char* backend = Variable("GDK_BACKEND");
    if (backend != nullptr && std::strcmp(backend, "x11") == 0)
        return false;
    const char* display = Variable("WAYLAND_DISPLAY");
    if (display == nullptr)
        return false;
    std::filesystem::path socket = display;
    if (socket.is_relative()) {
        const char* runtime = Variable("XDG_RUNTIME_DIR");
        if (runtime == nullptr)
            return false;
        socket = std::filesystem::path(runtime) / socket;
    }
    struct stat status {};
    return ::stat(socket.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

}  // namespace

bool DisplayReachable() {
    return WaylandReachable() || DisplayWindows().IsOpen();
}

std::string NoDisplayReason() {
    const char* display = Variable("DISPLAY");
    if (display == nullptr)
        return "DISPLAY is not set";
    return std::string("the X display ") + display + " does not answer";
}

}  // namespace Platform
