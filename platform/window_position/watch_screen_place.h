#pragma once

#include <functional>

class wxWindow;

namespace Platform {

// Calls `changed` each time the display reports where the top-level window stands, also when
// the window manager puts its frame around a window just shown, which moves the window's inside
// but not the corner the toolkit reports as its position. The call lasts as long as the window.
void WatchScreenPlace(wxWindow* topLevel, std::function<void()> changed);

}  // namespace Platform
