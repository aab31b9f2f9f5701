#pragma once

#include <wx/gdicmn.h>

// Sizes of the GUI that follow the screen's resolution, measured once: each is n pixels at 96
// pixels per inch, scaled as resolution × n / 96 in whole numbers (truncated).
struct GuiMetrics {
    int pageRangeWidth = 0;        // 326, horizontal
    int pageRangeTallHeight = 0;   // 160, vertical
    int pageRangeShortHeight = 0;  // 130, vertical
    int wizardWidth = 0;           // 240, horizontal
    int wizardHeight = 0;          // 410, vertical
    int wizardInset = 0;           // 10, horizontal
    int wizardInsetSecond = 0;     // 10, horizontal

    // n at the resolution.
    static int Scale(int pixelsPerInch, int n) { return pixelsPerInch * n / 96; }
    // The metrics at a resolution (x and y pixels per inch).
    static GuiMetrics At(wxSize pixelsPerInch);
    // The screen's, measured on first use (the program measures them while it starts).
    static const GuiMetrics& Get();
};

// The screen's pixels per inch, horizontally and vertically.
wxSize ScreenPixelsPerInch();

// n scaled by the screen's horizontal resolution, read again on every call.
int ScaleByScreenDpi(int n);
