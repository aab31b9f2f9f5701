#include "platform/display_windows/display_windows.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Platform {

namespace {

// Replies and errors are malloc'ed by XCB.
template <class T>
struct FreeReply {
    void operator()(T* reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply<T>>;

// Enough for any property: the server answers with what there is.
constexpr uint32_t kWholeProperty = 0x1FFFFFFF;

}  // namespace

void DisplayWindows::Release::operator()(xcb_connection_t* connection) const {
    xcb_disconnect(connection);
}

DisplayWindows::DisplayWindows() : DisplayWindows(std::getenv("DISPLAY")) {}

DisplayWindows::DisplayWindows(const char* displayName) {
    // XCB would read DISPLAY itself for an empty name; no name means no display here.
    if (displayName == nullptr || *displayName == '\0')
        return;
    int screenNumber = 0;
    std::unique_ptr<xcb_connection_t, Release> connection(xcb_connect(displayName, &screenNumber));
    if (!connection || xcb_connection_has_error(connection.get()) != 0)
        return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem <= 0 || screens.data == nullptr)
        return;
    root_ = screens.data->root;
    connection_ = std::move(connection);
}

DisplayWindows::~DisplayWindows() = default;

uint32_t DisplayWindows::Atom(const char* name) const {
    if (!IsOpen())
        return XCB_ATOM_NONE;
    // Only an atom that exists: a property named by a new one cannot be set anywhere.
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection_.get(), 1, static_cast<uint16_t>(std::strlen(name)), name);
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection_.get(), cookie, nullptr));
    return reply ? reply->atom : static_cast<uint32_t>(XCB_ATOM_NONE);
}

std::vector<uint32_t> DisplayWindows::Cardinals(WindowId window, uint32_t property,
                                                uint32_t type) const {
    if (!IsOpen() || window == 0 || property == XCB_ATOM_NONE)
        return {};
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection_.get(), 0, window, property, type, 0, kWholeProperty);
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection_.get(), cookie, &error));
    std::free(error);
    if (!reply || reply->type != type || reply->format != 32)
        return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get()) / 4;
    return std::vector<uint32_t>(values, values + std::max(length, 0));
}

bool DisplayWindows::HasWindowManager() const {
    if (!IsOpen())
        return false;
    // The manager names a window of its own on the root, and that window names itself: a
    // value left behind by a manager that is gone fails the second test.
    const uint32_t check = Atom("_NET_SUPPORTING_WM_CHECK");
    const std::vector<uint32_t> named = Cardinals(root_, check, XCB_ATOM_WINDOW);
    if (named.empty() || named[0] == 0)
        return false;
    const std::vector<uint32_t> itself = Cardinals(named[0], check, XCB_ATOM_WINDOW);
    return !itself.empty() && itself[0] == named[0];
}

std::vector<WindowId> DisplayWindows::TopLevelWindows() const {
    if (!IsOpen())
        return {};
    // Both lists run from the bottom to the top.
    std::vector<WindowId> windows;
    if (HasWindowManager())
        windows = Cardinals(root_, Atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    if (windows.empty()) {
        const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(
            connection_.get(), xcb_query_tree(connection_.get(), root_), nullptr));
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            windows.assign(children, children + xcb_query_tree_children_length(tree.get()));
        }
    }
    std::reverse(windows.begin(), windows.end());
    return windows;
}

std::u16string DisplayWindows::GetClassName(WindowId window) const {
    if (!IsOpen() || window == 0)
        return {};
    const xcb_get_property_cookie_t cookie = xcb_get_property(
        connection_.get(), 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, kWholeProperty);
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection_.get(), cookie, &error));
    std::free(error);
    if (!reply || reply->type != XCB_ATOM_STRING || reply->format != 8)
        return {};
    // The instance name, a zero byte, the class name and (usually) one more zero byte.
    const auto* bytes = static_cast<const unsigned char*>(xcb_get_property_value(reply.get()));
    const auto length =
        static_cast<size_t>(std::max(xcb_get_property_value_length(reply.get()), 0));
    const auto* end = bytes + length;
    const auto* start = std::find(bytes, end, '\0');
    if (start == end)
        return {};
    ++start;
    std::u16string name;
    for (const auto* p = start; p != end && *p != '\0'; ++p)
        name.push_back(static_cast<char16_t>(*p));
    return name;
}

int32_t DisplayWindows::GetProcessId(WindowId window) const {
    const std::vector<uint32_t> pid =
        IsOpen() ? Cardinals(window, Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL)
                 : std::vector<uint32_t>();
    if (pid.empty() || pid[0] == 0 || pid[0] > 0x7FFFFFFF)
        return 0;
    return static_cast<int32_t>(pid[0]);
}

bool DisplayWindows::Done(uint32_t sequence) const {
    xcb_generic_error_t* error = xcb_request_check(connection_.get(), {sequence});
    const bool done = error == nullptr;
    std::free(error);
    return done;
}

bool DisplayWindows::GetSize(WindowId window, Size& size) const {
    if (!IsOpen() || window == 0)
        return false;
    const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(
        connection_.get(), xcb_get_geometry(connection_.get(), window), nullptr));
    if (!geometry)
        return false;
    size.width = geometry->width;
    size.height = geometry->height;
    return true;
}

bool DisplayWindows::SetParent(WindowId window, WindowId parent, int32_t x, int32_t y) const {
    if (!IsOpen() || window == 0)
        return false;
    const auto clamp = [](int32_t value) {
        return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
    };
    return Done(xcb_reparent_window_checked(connection_.get(), window, parent != 0 ? parent : root_,
                                            clamp(x), clamp(y))
                    .sequence);
}

bool DisplayWindows::MoveWindow(WindowId window, int32_t x, int32_t y, int32_t width,
                                int32_t height) const {
    if (!IsOpen() || window == 0)
        return false;
    const uint32_t values[] = {static_cast<uint32_t>(std::clamp<int32_t>(x, INT16_MIN, INT16_MAX)),
                               static_cast<uint32_t>(std::clamp<int32_t>(y, INT16_MIN, INT16_MAX)),
                               static_cast<uint32_t>(std::clamp<int32_t>(width, 1, UINT16_MAX)),
                               static_cast<uint32_t>(std::clamp<int32_t>(height, 1, UINT16_MAX))};
    const uint16_t mask = XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                          XCB_CONFIG_WINDOW_HEIGHT;
    return Done(xcb_configure_window_checked(connection_.get(), window, mask, values).sequence);
}

bool DisplayWindows::HideWindow(WindowId window) const {
    if (!IsOpen() || window == 0)
        return false;
    return Done(xcb_unmap_window_checked(connection_.get(), window).sequence);
}

}  // namespace Platform
