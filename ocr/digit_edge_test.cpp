// Edge cases of the digit tests on drawn shapes, the digit recogniser alone.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ocr/drawn_page.h"
#include "ocr/shape_recognisers.h"

namespace Ocr {
namespace {

using Testing::DrawnPage;

const std::vector<chain_row> kDigits = {{"0 1 2 3 4 5 6 7 8 9", recognize_digits}};

// Boxes lower than 5 pixels get none of 5, 1, 2, 3 and 4.
TEST(DigitEdges, LowBoxesGetNoneOfTheFirstFive) {
    struct Size {
        int32_t w, h;
    };
    for (const Size s : {Size{12, 4}, Size{4, 4}, Size{20, 3}, Size{3, 2}}) {
        DrawnPage page;
        page.Fill(30, 30, 30 + s.w - 1, 30 + s.h - 1);
        page.Recognise(kDigits);
        for (const char d : {'5', '1', '2', '3', '4'}) {
            EXPECT_EQ(testac(page.b, d), 0) << d << " on " << s.w << "x" << s.h;
        }
    }
}

// An eight needs its two holes: with the upper ring opened it is no 8.
TEST(DigitEdges, AnEightWithOneHoleIsNoEight) {
    DrawnPage closed;
    closed.Ring(40, 22, 7.5, 8.5, 2.5);
    closed.Ring(40, 37, 8.5, 8.5, 2.5);
    closed.Recognise(kDigits);
    EXPECT_GT(testac(closed.b, '8'), 0);

    DrawnPage open;
    open.Ring(40, 22, 7.5, 8.5, 2.5);
    open.Ring(40, 37, 8.5, 8.5, 2.5);
    open.Clear(33, 19, 35, 25);
    open.Recognise(kDigits);
    EXPECT_EQ(testac(open.b, '8'), 0);
}

// An oval zero with one hole is never sure: at most 99.
TEST(DigitEdges, AnOvalZeroStaysBelowHundred) {
    DrawnPage page;
    page.Ring(40, 25, 8.5, 15.5, 2.5);
    page.Recognise(kDigits);
    const int32_t zero = testac(page.b, '0');
    EXPECT_GT(zero, 0);
    EXPECT_LE(zero, 99);
}

// A 1 (stem and flag) is sure on a line with its base line, at most 98 without one.
TEST(DigitEdges, AOneWithoutABaseLineIsNotSure) {
    for (const bool guides : {true, false}) {
        DrawnPage page;
        page.guides = guides;
        page.Fill(36, 10, 39, 40);
        page.Stroke(36, 10, 29, 17, 3);
        page.Recognise(kDigits);
        const int32_t one = testac(page.b, '1');
        // The flag's rows cross two runs: 100, lowered without the base line.
        if (guides) {
            EXPECT_EQ(one, 100);
        } else {
            EXPECT_GT(one, 0);
            EXPECT_LE(one, 98);
        }
    }
}

// A clean 5 (the row just below its top bar empty on the right) is sure and ends the
// digit tests with '5'; a drop under the right end of the bar makes it unsure. The 5 is DejaVu
// Sans at 9 points rendered by pdftoppm at 300 dpi, thresholded at half grey.
TEST(DigitEdges, ACleanFiveIsSureAndEndsTheDigitTests) {
    const std::vector<std::string> five = {
        ".###############..", ".###############..", ".##############...", ".###..............",
        ".###..............", ".###..............", ".###..............", ".###..............",
        ".###..............", ".###########......", ".#############....", ".##############...",
        ".###......######..", "............####..", ".............####.", ".............####.",
        "..............###.", "..............####", "..............####", "..............###.",
        ".............####.", ".............####.", "............#####.", "##.........#####..",
        "###############...", "##############....", "#############.....", "......##..........",
    };
    DrawnPage clean;
    clean.Shape(30, 12, five);
    EXPECT_EQ(clean.Recognise(kDigits), '5');
    EXPECT_EQ(testac(clean.b, '5'), 100);

    DrawnPage dropped;
    dropped.Shape(30, 12, five);
    dropped.Fill(44, 15, 46, 16);
    dropped.Recognise(kDigits);
    EXPECT_GT(testac(dropped.b, '5'), 0);
    EXPECT_LT(testac(dropped.b, '5'), 100);
}

// A 9 whose bowl is opened at its lower left (no hole) keeps its '9' only while the box is
// narrower than 8 pixels, and then one grade lower. DejaVu Sans 9s by pdftoppm: 9 points at
// 300 dpi (19 pixels wide) and 6 points at 150 dpi (6 wide), thresholded at half grey.
TEST(DigitEdges, ANineWithoutAHoleOnlyWhenNarrow) {
    const std::vector<std::string> wide = {
        ".......#####.......", "....##########.....", "...#############...", "..#####.....####...",
        "..####.......####..", ".####.........####.", ".####.........####.", ".###...........###.",
        "####...........####", "####...........####", "####...........####", ".###...........####",
        ".####.........#####", ".####.........#####", "..####.......######", "..######...########",
        "...################", "....#########..####", ".......####....####", "...............####",
        "...............###.", "..............####.", "..............####.", ".............####..",
        "..#........#####...", "..#############....", "..############.....", "..###########......",
        ".......#...........",
    };
    const std::vector<std::string> narrow = {
        ".####.", "##..##", "#....#", "#....#", "##..##", ".###.#", ".....#", "....##", ".####.",
    };
    struct Case {
        const char* name;
        const std::vector<std::string>& rows;
        int32_t top;
        int32_t cut_x0, cut_y0, cut_x1, cut_y1;  // the opening, in page pixels
    };
    const Case cases[] = {
        {"wide", wide, 12, 32, 27, 38, 27},
        {"narrow", narrow, 31, 31, 35, 31, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawnPage closed;
        closed.Shape(30, c.top, c.rows);
        closed.Recognise(kDigits);
        const int32_t with_hole = testac(closed.b, '9');
        EXPECT_GE(with_hole, 99);

        DrawnPage open;
        open.Shape(30, c.top, c.rows);
        open.Clear(c.cut_x0, c.cut_y0, c.cut_x1, c.cut_y1);
        open.Recognise(kDigits);
        ASSERT_EQ(open.b->num_frames, 1) << "still a hole";
        const int32_t dx = open.b->x1 - open.b->x0 + 1;
        if (dx < 8) {
            EXPECT_EQ(testac(open.b, '9'), with_hole * 98 / 100);
        } else {
            EXPECT_EQ(testac(open.b, '9'), 0);
        }
    }
}

// A 6 whose hole reaches into the top quarter of the box gets no '6': the hole of a DejaVu Sans
// 6 (9 points, pdftoppm at 300 dpi, thresholded at half grey) led up inside its stem by a
// channel one pixel wide, the outline unchanged.
TEST(DigitEdges, ASixWithAHighHoleIsNoSix) {
    const std::vector<std::string> six = {
        "........######....", "......###########.", "....#############.", "...######....####.",
        "..#####...........", "..####............", ".####.............", ".####.............",
        "####..............", "####..............", "####...######.....", "###..##########...",
        "################..", "#######.....#####.", "######.......####.", "#####.........####",
        "####..........####", "####...........###", "####...........###", "####...........###",
        "####...........###", ".###..........####", ".####.........####", ".####.........####",
        "..####.......####.", "...#####..######..", "....###########...", ".....#########....",
        ".........#........",
    };
    const std::vector<std::pair<int32_t, int32_t>> channel = {
        {3, 5},  {3, 6},  {3, 7},  {2, 7},  {2, 8},  {2, 9},  {2, 10}, {1, 10},
        {1, 11}, {1, 12}, {1, 13}, {2, 13}, {3, 13}, {4, 13}, {5, 13}, {6, 13},
    };
    for (const bool high : {false, true}) {
        DrawnPage page;
        page.Shape(30, 12, six);
        if (high) {
            for (const auto& [x, y] : channel) {
                page.Clear(30 + x, 12 + y, 30 + x, 12 + y);
            }
        }
        page.Recognise(kDigits);
        ASSERT_EQ(page.b->num_frames, 2) << "one hole";
        if (high) {
            EXPECT_EQ(testac(page.b, '6'), 0);
        } else {
            EXPECT_EQ(testac(page.b, '6'), 100);
        }
    }
}

// A footed 1 (its row at three quarters crosses two runs: the stem and a mark left of it): a top
// bar, a stem down the middle, a foot of three rows across the box. With the foot whole it is a
// '1'; with the foot's upper two rows two pixels short, so that the row dy - dy/16 - 1 holds 11
// of 13 pixels (below dx - 1 = 12), it is none, the box the same.
TEST(DigitEdges, AOneWithAShortFootIsNoOne) {
    std::vector<std::string> one = {
        ".########....", ".########....", ".########....", ".....###.....", ".....###.....",
        ".....###.....", ".....###.....", ".....###.....", ".....###.....", ".....###.....",
        ".....###.....", ".....###.....", ".....###.....", ".....###.....", ".....###.....",
        ".....###.....", ".....###.....", ".....###.....", ".....###.....", ".....###.....",
        ".....###.....", ".....###.....", "##...###.....", "##...###.....", "##...###.....",
        "##...###.....", ".....###.....", ".....###.....", "#############", "#############",
        "#############",
    };
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "whole foot" : "short foot");
        DrawnPage page;
        page.Shape(30, 10, one);
        if (!whole) {
            page.Clear(30 + 11, 10 + 28, 30 + 12, 10 + 29);
        }
        page.Recognise(kDigits);
        ASSERT_EQ(page.b->x1 - page.b->x0 + 1, 13);
        ASSERT_EQ(page.b->y1 - page.b->y0 + 1, 31);
        if (whole) {
            EXPECT_GT(testac(page.b, '1'), 0);
        } else {
            EXPECT_EQ(testac(page.b, '1'), 0);
        }
    }
}

// A '2' needs its bottom-left corner near the box's: a rendered DejaVu Sans 2 (9 points,
// pdftoppm at 300 dpi, thresholded at half grey, 17 by 28 pixels) is a '2'; with that corner
// bevelled 4 pixels along each edge it still is, bevelled 8 pixels it gets none. By hand, on the
// scale of 128 per box width (7.5 a pixel) and height (4.6 a pixel), the bevel lies
// 7.5 * 4.6 / 8.8 = 3.9 from the corner for every pixel of it: 15.6 (squared 244, within 512)
// for the small bevel and 31.3 (squared 978, beyond 512) for the large one.
TEST(DigitEdges, ATwoWithAFarBottomLeftCornerIsNoTwo) {
    const std::vector<std::string> two = {
        ".....######......", ".############....", "###############..", "######...#######.",
        "##.........#####.", "............#####", ".............####", ".............####",
        ".............####", ".............####", ".............####", "............####.",
        "............####.", "...........####..", "..........####...", ".........####....",
        "........####.....", ".......####......", "......####.......", ".....####........",
        "....####.........", "...#####.........", "..#####..........", ".#####...........",
        "#####............", "#################", "#################", "#################",
    };
    struct Case {
        int32_t cut;  // pixels cut off the bottom-left corner along each edge
        bool is_two;
    };
    for (const Case c : {Case{0, true}, Case{4, true}, Case{8, false}}) {
        SCOPED_TRACE(c.cut);
        DrawnPage page;
        page.Shape(30, 13, two);
        // Bevel: on row 27 - k everything left of column cut - k goes, and where ink went
        // that column is inked so that the stroke's foot stays joined to the base.
        for (int32_t k = 0; k < c.cut; ++k) {
            const std::string& row = two[static_cast<size_t>(27 - k)];
            const int32_t edge = c.cut - k;
            if (row.find('#') < static_cast<size_t>(edge)) {
                page.Clear(30, 13 + 27 - k, 30 + edge - 1, 13 + 27 - k);
                page.Fill(30 + edge, 13 + 27 - k, 30 + edge, 13 + 27 - k);
            }
        }
        page.Recognise(kDigits);
        ASSERT_EQ(page.b->y1, 40);
        if (c.is_two) {
            EXPECT_GT(testac(page.b, '2'), 0);
        } else {
            EXPECT_EQ(testac(page.b, '2'), 0);
        }
    }
}

// The second test for 0 is sure only with exactly two holes: a zero whose inner stroke joins
// both sides of the counter (two holes) reaches 100; with the same stroke cut free of the ring
// (a dot: the counter stays one hole) it is 95, lowered by the factor 85 for not having two
// holes, 80.
TEST(DigitEdges, AZeroWithAnInnerStrokeReachesHundred) {
    struct Case {
        const char* name;
        int32_t x0, x1;  // the inner stroke's columns
        int32_t holes;
        int32_t zero;
    };
    const Case cases[] = {
        {"joined", 33, 47, 2, 100},
        {"free", 36, 44, 1, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawnPage page;
        page.Ring(40, 25, 8.5, 15.5, 2.5);
        page.Fill(c.x0, 24, c.x1, 26);
        page.Recognise(kDigits);
        EXPECT_EQ(testac(page.b, '0'), c.zero);
    }
}

}  // namespace
}  // namespace Ocr
