#pragma once

#include <string>

namespace Platform {

// Whether a GUI toolkit can show windows here: WAYLAND_DISPLAY names a Wayland socket that is
// there (and GDK_BACKEND does not ask for X11), or DISPLAY names an X display that takes a
// connection. A program without one says so and ends, where the toolkit would die at its
// first window.
bool DisplayReachable();

// Why not, in a few words: "DISPLAY is not set", or "the X display :5 does not answer".
std::string NoDisplayReason();

}  // namespace Platform
