// The GUI's metrics at the screen's resolution: each n pixels at 96 pixels per inch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/shell/ui_images/gui_metrics.h"
#include "app/shell/ui_images/shared_drawing_objects.h"
#include "engine/render/graphics/cairo_brush.h"
#include "engine/render/graphics/cairo_pen.h"

namespace {

// The display's resolution is the one the test's X server was started with (96 unless the test
// is registered at another).
TEST(GuiMetricsTest, TheScreensMetricsFollowItsResolution) {
    const char* dpi = std::getenv("VORLA_DISPLAY_DPI");
    const int expected = dpi != nullptr ? std::stoi(dpi) : 96;
    EXPECT_EQ(ScreenPixelsPerInch(), wxSize(expected, expected));
    const GuiMetrics& metrics = GuiMetrics::Get();
    EXPECT_EQ(metrics.pageRangeWidth, 326 * expected / 96);
    EXPECT_EQ(metrics.pageRangeTallHeight, 160 * expected / 96);
    EXPECT_EQ(metrics.pageRangeShortHeight, 130 * expected / 96);
    if (expected == 120) {
        EXPECT_EQ(metrics.pageRangeWidth, 407);
        EXPECT_EQ(metrics.pageRangeTallHeight, 200);
        EXPECT_EQ(metrics.pageRangeShortHeight, 162);
    }
    EXPECT_EQ(ScaleByScreenDpi(10), 10 * expected / 96);
}

}  // namespace
