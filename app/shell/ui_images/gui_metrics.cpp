/*
 * Measures the screen's pixels per inch and turns sizes designed for 96 into sizes for that
 * screen. GuiMetrics::Get passes one measurement through At and keeps the result for the process,
 * while ScaleByScreenDpi measures anew on each call. Both need the toolkit connected to a display;
 * At itself needs none.
 */
#include "app/shell/ui_images/gui_metrics.h"

#include <gdk/gdk.h>

#include <cmath>

#include <wx/dcscreen.h>

wxSize ScreenPixelsPerInch() {
    // A resolution the desktop sets for its programs is the screen's logical one; without one
    // the toolkit answers 96, and the X server's own (its pixels over its millimetres) holds.
    const wxSize logical = wxScreenDC().GetPPI();
    if (logical != wxSize(96, 96))
        return logical;
    GdkScreen* screen = gdk_screen_get_default();
    if (screen == nullptr)
        return logical;
    // GDK 3 marks these screen queries as deprecated, so the pair of macros silences the warnings
    // for them alone.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    const int width = gdk_screen_get_width(screen);
    const int height = gdk_screen_get_height(screen);
    const int widthMm = gdk_screen_get_width_mm(screen);
    const int heightMm = gdk_screen_get_height_mm(screen);
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (widthMm <= 0 || heightMm <= 0)
        return logical;
    // 25.4 millimetres make an inch: 1920 pixels over 508 mm give 96. A size of zero millimetres
    // has returned above, before it could divide.
    return wxSize(static_cast<int>(std::lround(width * 25.4 / widthMm)),
                  static_cast<int>(std::lround(height * 25.4 / heightMm)));
}

GuiMetrics GuiMetrics::At(wxSize pixelsPerInch) {
    const int x = pixelsPerInch.x;
    const int y = pixelsPerInch.y;
    GuiMetrics metrics;
    metrics.pageRangeWidth = Scale(x, 326);
    metrics.pageRangeTallHeight = Scale(y, 160);
    metrics.pageRangeShortHeight = Scale(y, 130);
    metrics.wizardWidth = Scale(x, 240);
    metrics.wizardHeight = Scale(y, 410);
    metrics.wizardInset = Scale(x, 10);
    metrics.wizardInsetSecond = Scale(x, 10);
    return metrics;
}

const GuiMetrics& GuiMetrics::Get() {
    static const GuiMetrics metrics = At(ScreenPixelsPerInch());
    return metrics;
}

int ScaleByScreenDpi(int n) {
    return GuiMetrics::Scale(ScreenPixelsPerInch().x, n);
}
