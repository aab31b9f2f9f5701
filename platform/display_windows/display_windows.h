#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace Platform {

// An X window id; 0 is no window.
using WindowId = uint32_t;

// One connection to an X display and what it tells of the top-level windows. A connection is
// used by one thread at a time; open one per thread.
class DisplayWindows {
public:
    // The display that DISPLAY names; not open without DISPLAY or when the display refuses.
    DisplayWindows();
    // The display of that name ("" or null: none).
    explicit DisplayWindows(const char* displayName);
    ~DisplayWindows();
    DisplayWindows(const DisplayWindows&) = delete;
    DisplayWindows& operator=(const DisplayWindows&) = delete;

    bool IsOpen() const noexcept { return connection_ != nullptr; }

    // The top-level windows, top first: the window manager's stacking list while a window
    // manager runs, else the root window's children. Empty when not open.
    std::vector<WindowId> TopLevelWindows() const;
    // Whether a window manager that follows the desktop conventions runs on the display.
    bool HasWindowManager() const;
    // The class part of WM_CLASS, its Latin-1 bytes widened; empty when the window has none or
    // is gone.
    std::u16string GetClassName(WindowId window) const;
    // The process id the window gives in _NET_WM_PID; 0 without one.
    int32_t GetProcessId(WindowId window) const;

    // What a viewer host does to another program's window. Each waits for the server's
    // answer and is false when it refused (a window that is gone, a display that is not open).
    struct Size {
        int32_t width = 0;
        int32_t height = 0;
    };
    // The window's inside size; none when it is gone.
    bool GetSize(WindowId window, Size& size) const;
    // Puts the window into the parent at x, y (parent 0: back on the root window).
    bool SetParent(WindowId window, WindowId parent, int32_t x, int32_t y) const;
    // Moves and sizes the window inside its parent (sizes below 1 count as 1).
    bool MoveWindow(WindowId window, int32_t x, int32_t y, int32_t width, int32_t height) const;
    // Unmaps the window.
    bool HideWindow(WindowId window) const;
    WindowId Root() const noexcept { return root_; }

private:
    struct Release {
        void operator()(xcb_connection_t* connection) const;
    };

    uint32_t Atom(const char* name) const;
    // Whether the server carried out the request of the cookie.
    bool Done(uint32_t sequence) const;
    // The 32-bit values of a property of the type; empty when it is absent or the window gone.
    std::vector<uint32_t> Cardinals(WindowId window, uint32_t property, uint32_t type) const;

    std::unique_ptr<xcb_connection_t, Release> connection_;
    WindowId root_ = 0;
};

}  // namespace Platform
