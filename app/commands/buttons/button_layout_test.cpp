/*
 * Checks the pure geometry of the two button layouts, with no window or device context involved.
 * Each test runs a table of sizes through one layout function and compares the resulting positions
 * with hand-worked pixel values. Every check carries the case's name, so a failure tells which row
 * broke, and because the checks are EXPECT ones the remaining rows still run.
 */
#include "app/commands/buttons/button_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(MultilineButtonLayout, TheIconAboveItsText) {
    struct Case {
        const char* name;
        MultilineButtonInput input;
        int gap;
        bool multiLine;
        wxPoint icon;
        int textTop;
        int textLeft;
    };
    // Builds an input from the sizes a row must give; the trailing defaults describe a centred,
    // two-row, unpushed button without a line break, so a row spells out only what it varies.
    auto in = [](wxSize button, int border, wxSize icon, wxSize text, wxSize wrapped,
                 bool lineBreak = false,
                 MultilineButtonInput::Align align = MultilineButtonInput::Align::Center,
                 bool twoRows = true, bool pushed = false) {
        MultilineButtonInput input;
        input.button = button;
        input.border = border;
        input.icon = icon;
        input.oneLineText = text;
        input.wrappedText = wrapped;
        input.hasLineBreak = lineBreak;
        input.align = align;
        input.twoRows = twoRows;
        input.pushed = pushed;
        return input;
    };
    // Horizontal values can be checked by hand. Centred, a 16-wide icon on 60 pixels starts at (60
    // - 16) / 2 = 22 and a 30-wide text at 15. Left alignment puts the icon at the border, 1, and
    // right alignment at 60 - 1 - 16 = 43, while the text stays centred. Pushing moves the text by
    // one pixel both ways but leaves the icon.
    const std::vector<Case> cases = {
        // 40 high, a 16-pixel icon, a 13-pixel line: g = 2, the icon 4 below the border.
        {"one line", in({60, 40}, 1, {16, 16}, {30, 13}, {30, 13}), 2, false, {22, 5}, 22, 15},
        {"pushed",
         in({60, 40}, 1, {16, 16}, {30, 13}, {30, 13}, false, MultilineButtonInput::Align::Center,
            true, true),
         2,
         false,
         {22, 5},
         23,
         16},
        {"left",
         in({60, 40}, 1, {16, 16}, {30, 13}, {30, 13}, false, MultilineButtonInput::Align::Left),
         2,
         false,
         {1, 5},
         22,
         15},
        {"right",
         in({60, 40}, 1, {16, 16}, {30, 13}, {30, 13}, false, MultilineButtonInput::Align::Right),
         2,
         false,
         {43, 5},
         22,
         15},
        // Wider than the button: word-broken, centred, the icon g below the border.
        {"wrapped", in({40, 60}, 0, {16, 16}, {70, 13}, {36, 26}), 3, true, {12, 3}, 37, 2},
        {"line break",
         in({60, 60}, 0, {16, 16}, {20, 13}, {20, 26}, true),
         3,
         true,
         {22, 3},
         37,
         20},
        // No room left over: no gap.
        {"crowded", in({60, 20}, 0, {16, 16}, {30, 13}, {30, 13}), 0, false, {22, 0}, 16, 15},
        // Without an image the text moves 2 g down.
        {"no image", in({60, 40}, 0, {0, 0}, {30, 13}, {30, 13}), 5, false, {0, 0}, 12, 15},
        {"no text", in({60, 40}, 0, {16, 16}, {0, 0}, {0, 0}), 4, false, {22, 12}, 0, 0},
    };
    for (const Case& c : cases) {
        const MultilineButtonLayout layout = LayoutMultilineButton(c.input);
        EXPECT_EQ(layout.gap, c.gap) << c.name;
        EXPECT_EQ(layout.multiLine, c.multiLine) << c.name;
        EXPECT_EQ(layout.icon, c.icon) << c.name;
        EXPECT_EQ(layout.text.y, c.textTop) << c.name;
        EXPECT_EQ(layout.text.x, c.textLeft) << c.name;
    }
}

TEST(FlatButtonLayout, AnIconStandsBesideItsTextAndEitherAloneIsCentred) {
    struct Case {
        const char* name;
        wxSize button, icon, text;
        wxPoint iconAt;
        wxRect textAt;
    };
    // An absent part has size zero and still gets a position, the middle of the button: (30, 10)
    // on 60 x 20. In the last row 16 + 4 + 40 = 60 exceeds 50, so the icon starts at 0 and the
    // text at 20, running past the right edge.
    const Case cases[] = {
        // The exit bar's 138 x 24 button: 24 + 4 + 95 = 123 wide, 7 from the left edge.
        {"beside", {138, 24}, {24, 24}, {95, 15}, {7, 0}, {35, 4, 95, 15}},
        {"icon alone", {53, 43}, {25, 21}, {0, 0}, {14, 11}, {26, 21, 0, 0}},
        {"text alone", {60, 20}, {0, 0}, {30, 13}, {30, 10}, {15, 3, 30, 13}},
        // Wider than the button together: from its left edge, never before it.
        {"too wide", {50, 20}, {16, 16}, {40, 13}, {0, 2}, {20, 3, 40, 13}},
    };
    for (const Case& c : cases) {
        const FlatButtonLayout layout = LayoutFlatButton(c.button, c.icon, c.text);
        EXPECT_EQ(layout.icon, c.iconAt) << c.name;
        EXPECT_EQ(layout.text, c.textAt) << c.name;
    }
    // The icon and its gap of 4 are taken off the width: 138 - 24 - 4 = 110. Without an icon no
    // gap is charged, and 20 - 24 - 4 = -8 is raised to 1.
    EXPECT_EQ(FlatButtonTextWidth({138, 24}, {24, 24}), 110);
    EXPECT_EQ(FlatButtonTextWidth({138, 24}, {0, 0}), 138);
    EXPECT_EQ(FlatButtonTextWidth({20, 24}, {24, 24}), 1);
}

}  // namespace
