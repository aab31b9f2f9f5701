#pragma once

class wxPoint;
class wxWindow;

namespace Platform {

// Hands the move of the top-level window to the window manager, as a press on its caption
// does, from the mouse's position on the screen; nothing without a manager to take it or while
// no button is down.
void BeginMoveDrag(wxWindow* window, const wxPoint& screenPosition);

}  // namespace Platform
