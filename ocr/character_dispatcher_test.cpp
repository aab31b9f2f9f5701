#include "ocr/character_dispatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ocr/drawn_page.h"

namespace Ocr {
namespace {

using Testing::DrawnPage;

class Dispatch : public ::testing::Test, public DrawnPage {};

TEST_F(Dispatch, DashInTheXHeightReturnsAtOnce) {
    Fill(20, 30, 31, 30);  // 12 x 1
    EXPECT_EQ(Recognise(), '-');
    EXPECT_EQ(b->ac_code[0], '-');
    EXPECT_EQ(b->ac_weight[0], 100);
}

TEST_F(Dispatch, BarOnTheBaseLineIsAnUnderscore) {
    Fill(20, 41, 31, 41);
    // Not returned at once: the chain runs, and the final choice takes the best reading.
    EXPECT_EQ(Recognise(), '_');
    EXPECT_EQ(testac(b, '_'), 100);
    EXPECT_EQ(testac(b, '-'), 0);
}

TEST_F(Dispatch, TwoBarsAreEquals) {
    Fill(20, 26, 31, 27);
    Fill(20, 32, 31, 33);
    EXPECT_EQ(Recognise(), '=');
    EXPECT_EQ(testac(b, '='), 100);
}

TEST_F(Dispatch, ARoundDotOnTheBaseLine) {
    Disc(30, 37, 3.2);
    Recognise();
    EXPECT_EQ(testac(b, '.'), 99);
    EXPECT_GT(testac(b, ','), 0);  // the comma test runs after it
}

TEST_F(Dispatch, ApostropheHigh) {
    Fill(30, 10, 32, 17);
    EXPECT_EQ(Recognise(), '\'');
    EXPECT_EQ(testac(b, '\''), 100);
}

TEST_F(Dispatch, DoubleQuote) {
    Fill(30, 10, 31, 17);
    Fill(35, 10, 36, 17);
    Recognise();
    EXPECT_GT(testac(b, '"'), 0);
}

TEST_F(Dispatch, ColonOfTwoDots) {
    Disc(31, 23, 2.3);
    Disc(31, 37, 2.3);
    Recognise();
    EXPECT_GT(testac(b, ':'), 0);
    EXPECT_EQ(testac(b, '='), 0);
}

// A comma upright enough to earn 100: with one dot joined to it the box is best read ';', yet
// the dispatcher hands back the comma its punctuation tests settled on, without the chain.
TEST_F(Dispatch, ASureCommaWithADotReturnsTheComma) {
    Shape(30, 37, {"####", "####", "..##", "..##", "..##", "..##", "..##", "..##", ".##.", "##.."});
    dots = 1;
    EXPECT_EQ(Recognise(), ',');
    EXPECT_EQ(b->ac_code[0], ';');
    EXPECT_EQ(b->ac_weight[0], 100);
    EXPECT_EQ(testac(b, ','), 99);
    EXPECT_EQ(b->num_ac, 2);  // no recogniser of the chain ran
}

TEST_F(Dispatch, DigitsOnlyAfterTheBar) {
    job->digits_only = 1;
    Fill(20, 30, 31, 30);
    EXPECT_EQ(Recognise(), '-');  // the bar is returned before digits-only is looked at
}

// Boxes too small for a letter: no recogniser of the chain gives its letter, except that a
// bar two pixels wide may be the stem of l, i or I.
TEST(DispatchChain, TinyBoxesGetNoLetter) {
    struct Case {
        int32_t w, h;
    };
    for (const Case size : {Case{2, 3}, Case{2, 12}, Case{12, 3}, Case{1, 1}}) {
        for (const chain_row& row : recogniser_chain()) {
            DrawnPage page;
            page.Fill(30, 40 - size.h + 1, 30 + size.w - 1, 40);
            page.Recognise({row});
            const std::string letters = row.characters;
            const bool stem = size.h > 4 && (letters == "L l" || letters == "i I j J" ||
                                             letters == "0 1 2 3 4 5 6 7 8 9");
            for (const char* c = row.characters; *c != '\0'; ++c) {
                if (*c != ' ' && (*c & 0x80) == 0 && !(stem && std::strchr("liI1", *c))) {
                    EXPECT_EQ(testac(page.b, static_cast<uint8_t>(*c)), 0)
                        << row.characters << " on " << size.w << "x" << size.h;
                }
            }
        }
    }
}

// A drawn h (stem 20..24, arch rows 20..24, right leg 36..40, rows 10..40) whose stem's foot
// stands `foot` pixels in from the box's left edge below row 30, the top of the stem at x0.
int32_t DrawnHWeight(int32_t foot) {
    DrawnPage page;
    page.Fill(20, 10, 24, 29);
    page.Fill(20 + foot, 30, 24 + foot, 40);
    page.Fill(20, 20, 40, 24);
    page.Fill(36, 20, 40, 40);
    page.Recognise();
    return testac(page.b, 'h');
}

TEST(DispatchChain, TheLeftFootOfHLowersOrRejects) {
    const auto Weight = DrawnHWeight;
    EXPECT_GE(Weight(0), 96);  // an upright h
    // n = 2: 99 - 2^2 = 95, the later factors only lower it.
    const int32_t two = Weight(2);
    EXPECT_GT(two, 0);
    EXPECT_LE(two, 95);
    EXPECT_EQ(Weight(7), 0);  // 99 - 2^7 is below 0
}

// A ring in the x-height is o with 0 two percent lower; one from the capital line is O with 0
// alike, never above 99.
TEST(DispatchChain, RingsAreOAndZero) {
    DrawnPage small;
    small.Ring(40, 30, 8.5, 10.5, 2.5);
    small.Recognise();
    const int32_t o = testac(small.b, 'o');
    EXPECT_GE(o, 95);
    EXPECT_EQ(testac(small.b, '0'), o * 98 / 100);
    EXPECT_EQ(testac(small.b, 'O'), 0);

    DrawnPage tall;
    tall.Ring(40, 25, 11.5, 15.5, 3);
    tall.Recognise();
    const int32_t big = testac(tall.b, 'O');
    EXPECT_GE(big, 95);
    EXPECT_LE(big, 99);
    EXPECT_EQ(testac(tall.b, '0'), big);
    EXPECT_EQ(testac(tall.b, 'o'), 0);
}

// A T earning 100 is returned by its recogniser at once and the chain stops with it.
TEST(DispatchChain, ASureTEndsTheChain) {
    DrawnPage page;
    page.Fill(20, 10, 43, 13);
    page.Fill(30, 10, 33, 40);
    EXPECT_EQ(page.Recognise(), 'T');
    EXPECT_EQ(testac(page.b, 'T'), 100);
}

// A z's diagonal runs from the top bar's right end down to the left; the mirrored shape is no
// z. Drawn in the x-height, and again from the capital line (then Z).
TEST(DispatchChain, ZAndItsMirror) {
    DrawnPage z;
    z.Fill(20, 20, 37, 22);
    z.Fill(20, 38, 37, 40);
    z.Stroke(36, 22, 21, 38, 3);
    z.Recognise();
    EXPECT_GT(testac(z.b, 'z'), 90);
    EXPECT_EQ(testac(z.b, 'Z'), 0);

    DrawnPage mirrored;
    mirrored.Fill(20, 20, 37, 22);
    mirrored.Fill(20, 38, 37, 40);
    mirrored.Stroke(21, 22, 36, 38, 3);
    mirrored.Recognise();
    EXPECT_EQ(testac(mirrored.b, 'z'), 0);

    DrawnPage big;
    big.Fill(20, 10, 39, 12);
    big.Fill(20, 38, 39, 40);
    big.Stroke(38, 12, 21, 38, 3);
    big.Recognise();
    EXPECT_GT(testac(big.b, 'Z'), 90);
}

// Two crossing strokes are x; closing the upper triangle with a bar makes a hole: no x.
TEST(DispatchChain, XAndXWithAHole) {
    DrawnPage x;
    x.Stroke(21, 20, 37, 40, 3);
    x.Stroke(37, 20, 21, 40, 3);
    x.Recognise();
    EXPECT_GT(testac(x.b, 'x'), 90);

    DrawnPage closed;
    closed.Stroke(21, 20, 37, 40, 3);
    closed.Stroke(37, 20, 21, 40, 3);
    closed.Fill(20, 20, 38, 21);
    closed.Recognise();
    EXPECT_EQ(testac(closed.b, 'x'), 0);
    EXPECT_EQ(testac(closed.b, 'X'), 0);
}

// A stem from the mean line to the base line under a dot: the quick path returns i at once,
// with 100 for one dot and 98 for two.
TEST(DispatchChain, TheQuickI) {
    for (const int32_t dots : {1, 2}) {
        DrawnPage page;
        page.dots = dots;
        page.Fill(30, 20, 32, 40);
        page.Fill(30, 13, 32, 15);
        EXPECT_EQ(page.Recognise(), 'i') << dots;
        EXPECT_EQ(testac(page.b, 'i'), dots == 1 ? 100 : 98) << dots;
    }
}

// A tall bar is l below 100, never with a dot; a bar in the x-height without the ascender
// has its I cut to 65 or less.
TEST(DispatchChain, BarsAreLAndI) {
    DrawnPage tall;
    tall.Fill(30, 10, 33, 40);
    tall.Recognise();
    const int32_t l = testac(tall.b, 'l');
    EXPECT_GT(l, 0);
    EXPECT_LT(l, 100);

    DrawnPage dotted;
    dotted.dots = 1;
    dotted.Fill(30, 10, 33, 40);
    dotted.Recognise();
    EXPECT_EQ(testac(dotted.b, 'l'), 0);

    DrawnPage low;
    low.Fill(30, 20, 33, 40);
    low.Recognise();
    const int32_t i = testac(low.b, 'I');
    EXPECT_GT(i, 0);
    EXPECT_LE(i, 65);
}

// An L needs a foot of three quarters of its width.
TEST(DispatchChain, TheFootOfL) {
    DrawnPage full;
    full.Fill(20, 10, 23, 40);
    full.Fill(20, 37, 39, 40);
    full.Recognise();
    EXPECT_GT(testac(full.b, 'L'), 90);

    DrawnPage short_foot;
    short_foot.Fill(20, 10, 23, 40);
    short_foot.Fill(20, 37, 35, 40);
    short_foot.Fill(40, 10, 43, 12);
    short_foot.Recognise();
    EXPECT_EQ(testac(short_foot.b, 'L'), 0);
}

// Two rings stacked, alike on both sides (an 8), are no closed g.
TEST(DispatchChain, ASymmetricEightIsNoG) {
    DrawnPage eight;
    eight.Ring(40, 29, 8.5, 7.5, 2.5);
    eight.Ring(40, 43, 8.5, 7.5, 2.5);
    eight.Recognise();
    EXPECT_EQ(testac(eight.b, 'g'), 0);
}

}  // namespace
}  // namespace Ocr
