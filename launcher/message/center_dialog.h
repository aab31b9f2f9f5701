#pragma once

class wxSize;
class wxWindow;

// Sizes the window and centres it over the program's main window, or over the desktop when the
// program has none; at (100, 100) when neither can be had. The stacking order is kept.
void CenterDialog(const wxSize& size, wxWindow* window);
