#pragma once

// Test support: the child windows of a window as the X server has them.

#include <cstdint>
#include <vector>

// Last: Xlib's macros would rename what other headers declare.
#include <X11/Xlib.h>

namespace ViewerTesting {

struct ChildWindow {
    uint32_t id = 0;
    int width = 0;
    int height = 0;
};

// The children bigger than one pixel (the toolkit keeps a 1x1 window of its own in a plug),
// bottom first.
inline std::vector<ChildWindow> LargeChildren(uint32_t parent) {
    std::vector<ChildWindow> found;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return found;
    Window root = 0;
    Window above = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, parent, &root, &above, &children, &count) != 0) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                static_cast<long>(attributes.width) * attributes.height > 1)
                found.push_back(
                    {static_cast<uint32_t>(children[i]), attributes.width, attributes.height});
        }
    }
    if (children != nullptr)
        XFree(children);
    XCloseDisplay(display);
    return found;
}

// The largest of them; 0 without one.
inline uint32_t LargestChild(uint32_t parent) {
    uint32_t largest = 0;
    long area = 0;
    for (const ChildWindow& child : LargeChildren(parent)) {
        if (static_cast<long>(child.width) * child.height > area) {
            area = static_cast<long>(child.width) * child.height;
            largest = child.id;
        }
    }
    return largest;
}

}  // namespace ViewerTesting
