// Edge cases of the digit tests on drawn shapes, the digit recogniser alone.

#include <gtest/gtest.h>

#include <vector>

#include "OCR/OCR/drawn_page.h"
#include "OCR/OCR/shape_recognisers.h"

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

}  // namespace
}  // namespace Ocr
