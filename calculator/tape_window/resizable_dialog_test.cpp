// The placement text and the default placement, worked by hand.
#include "calculator/tape_window/resizable_dialog.h"

#include <gtest/gtest.h>

namespace TillCalc {
namespace {

TEST(Placement, SixNumbersOrNothing) {
    EXPECT_EQ(ParsePlacement("10,20,310,220,1,0"), (WindowPlacement{10, 20, 310, 220, 1, 0}));
    EXPECT_EQ(ParsePlacement("-5,-6,7,8,3,2"), (WindowPlacement{-5, -6, 7, 8, 3, 2}));
    for (const char* text : {"", "1,2,3,4,5", "1,2,3,4,5,", "a,2,3,4,5,6", "1;2;3;4;5;6"})
        EXPECT_FALSE(ParsePlacement(text)) << text;
    EXPECT_EQ(FormatPlacement({10, 20, 310, 220, 1, 0}), "10,20,310,220,1,0");
}

TEST(Placement, DefaultFromTheWorkArea) {
    // D = 1024 - 280 = 744: x = (1280 - 370) / 2, y = (-496 + 744) / 2, bottom y + 496.
    EXPECT_EQ(DefaultPlacement(wxRect(0, 0, 1280, 1024), 370, 280),
              (WindowPlacement{455, 124, 825, 620, 0, 0}));
    // A work area that does not start at the origin: only its size counts. D = 714.
    EXPECT_EQ(DefaultPlacement(wxRect(100, 30, 1180, 994), 370, 280),
              (WindowPlacement{405, 119, 775, 595, 0, 0}));
    // Taller than the work area: D = -76, trunc(-2D / 3) = 50, trunc(2D / 3) = -50.
    EXPECT_EQ(DefaultPlacement(wxRect(0, 0, 1280, 1024), 370, 1100),
              (WindowPlacement{455, -13, 825, -63, 0, 0}));
}

}  // namespace
}  // namespace TillCalc
