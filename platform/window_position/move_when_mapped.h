#pragma once

class wxPoint;
class wxWindow;

namespace Platform {

// Puts the top-level window's outer top-left corner at `position` once the window manager has
// mapped it: a manager may place a new window by rules of its own when it maps it, whatever
// position the window asked for before. A window already mapped is moved at once. A later call
// replaces the position.
void MoveWhenMapped(wxWindow* window, const wxPoint& position);

}  // namespace Platform
