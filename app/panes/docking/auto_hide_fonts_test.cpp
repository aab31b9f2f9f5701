// The vertical tabs of auto-hidden panes: their font height.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/panes/docking/docking_pane_auto_hide_panel.h"

namespace {

// Heights are negative for character pixels: -10 to -1 are raised to -11, -11 and -12 are already
// tall enough, and zero or positive values come back unchanged.
TEST(PaneManager, VerticalTabFontsAreAtLeastElevenPixelsHigh) {
    const std::vector<std::pair<int, int>> heights = {{-8, -11},  {-10, -11}, {-1, -11}, {-11, -11},
                                                      {-12, -12}, {0, 0},     {12, 12}};
    for (const auto& [height, expected] : heights)
        EXPECT_EQ(DockingPaneAutoHidePanel::VerticalFontHeight(height), expected) << height;
}

}  // namespace
