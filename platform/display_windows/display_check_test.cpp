#include "platform/display_windows/display_check.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>

#include "platform/shell_folders/test_environment.h"
#include "tests/support/test_scratch_folder.h"

namespace {

// A listening socket where a Wayland compositor keeps its own.
class WaylandSocket {
public:
    explicit WaylandSocket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 ::listen(fd_, 1) == 0;
    }
    ~WaylandSocket() { ::close(fd_); }
    bool Bound() const { return bound_; }

private:
    int fd_;
    bool bound_ = false;
};

TEST(DisplayCheck, TellsWhetherTheToolkitCanReachADisplayAndWhyNot) {
    Core::Testing::ScratchFolder scratch;
    WaylandSocket compositor((scratch / "wayland-7").string());
    ASSERT_TRUE(compositor.Bound());
    struct Case {
        const char* what;
        std::optional<std::string> display, wayland, backend;
        bool reachable;
        std::string reason;
    };
    const Case cases[] = {
        {"nothing set", std::nullopt, std::nullopt, std::nullopt, false, "DISPLAY is not set"},
        {"an empty DISPLAY", "", std::nullopt, std::nullopt, false, "DISPLAY is not set"},
        {"an X display nobody serves", ":97531", std::nullopt, std::nullopt, false,
         "the X display :97531 does not answer"},
        {"a Wayland socket", std::nullopt, "wayland-7", std::nullopt, true, ""},
        {"a Wayland socket by its path", std::nullopt, (scratch / "wayland-7").string(),
         std::nullopt, true, ""},
        {"a Wayland socket that is not there", std::nullopt, "wayland-8", std::nullopt, false,
         "DISPLAY is not set"},
        {"a Wayland socket while X11 is asked for", std::nullopt, "wayland-7", "x11", false,
         "DISPLAY is not set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Platform::Testing::ScopedEnvironment environment;
        environment.Set("XDG_RUNTIME_DIR", scratch.Path().string());
        environment.Set("DISPLAY", c.display);
        environment.Set("WAYLAND_DISPLAY", c.wayland);
        environment.Set("GDK_BACKEND", c.backend);
        EXPECT_EQ(Platform::DisplayReachable(), c.reachable);
        if (!c.reachable)
            EXPECT_EQ(Platform::NoDisplayReason(), c.reason);
    }
}

}  // namespace
