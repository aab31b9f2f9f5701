#include "ocr/threshold.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Ocr {
namespace {

TEST(Threshold, AllWhiteHasNoContrast) {
    std::vector<uint8_t> page(40 * 30, 255);
    testing::internal::CaptureStderr();
    EXPECT_EQ(otsu_threshold(page.data(), 40, 40, 30, 0), 160);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("NOT NORMAL, thresholdValue = 160"),
              std::string::npos);
}

// A page of grey 200 with a black block: Otsu's threshold lies between the two.
std::vector<uint8_t> Page(uint8_t paper, uint8_t ink, int32_t w, int32_t h, int32_t ink_rows) {
    std::vector<uint8_t> page(static_cast<size_t>(w * h), paper);
    for (int32_t y = 2; y < 2 + ink_rows; ++y) {
        for (int32_t x = 3; x < w - 3; ++x) {
            page[static_cast<size_t>(y * w + x)] = ink;
        }
    }
    return page;
}

TEST(Threshold, BetweenInkAndPaperAndInvertedForNegatives) {
    std::vector<uint8_t> page = Page(200, 20, 40, 30, 4);
    bool inverted = true;
    const int32_t t = otsu_threshold(page.data(), 40, 40, 30, 0, &inverted);
    EXPECT_GT(t, 20);
    EXPECT_LE(t, 200);
    EXPECT_FALSE(inverted);

    // White ink on a dark page: inverted in place, 256 minus the threshold found on it.
    std::vector<uint8_t> negative = Page(20, 200, 40, 30, 4);
    const int32_t n = otsu_threshold(negative.data(), 40, 40, 30, 0, &inverted);
    EXPECT_TRUE(inverted);
    EXPECT_EQ(negative[0], 235);
    EXPECT_EQ(negative[2 * 40 + 5], 55);
    EXPECT_GT(n, 55);
    EXPECT_LE(n, 236);
}

TEST(Threshold, RemapsAroundOneHundredSixty) {
    std::vector<uint8_t> page = Page(200, 20, 40, 30, 4);
    page[5 * 40 + 10] = 110;
    int32_t used = 0;
    EXPECT_EQ(threshold_image(page.data(), 40, 40, 30, 110, &used), 160);
    EXPECT_EQ(used, 110);
    for (uint8_t v : page) {
        EXPECT_TRUE(v < 150 || v >= 176) << int{v};
    }
    EXPECT_EQ(page[0], 255);            // the paper is max: 255
    EXPECT_EQ(page[2 * 40 + 5], 0);     // the ink is min: 0
    EXPECT_EQ(page[5 * 40 + 10], 176);  // the threshold itself: just light
}

TEST(Threshold, PresetOutsideTheInteriorIsReset) {
    std::vector<uint8_t> page = Page(200, 20, 40, 30, 4);
    int32_t used = 0;
    testing::internal::CaptureStderr();
    threshold_image(page.data(), 40, 40, 30, 240, &used);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(used, 110);
    EXPECT_NE(err.find("out of range 20..200, reset to 110"), std::string::npos) << err;
}

TEST(Threshold, UniformInteriorAndItsBorder) {
    // Interior 100 everywhere, border pixels darker and lighter: the reset threshold is 100,
    // a darker border pixel becomes 0 and a lighter one stays light.
    struct Case {
        uint8_t border;
        uint8_t expected;
    };
    const Case cases[] = {{0, 0}, {99, 0}, {100, 255}, {101, 255}, {255, 255}};
    for (const Case& c : cases) {
        std::vector<uint8_t> page(5 * 5, 100);
        page[0] = c.border;
        int32_t used = 0;
        testing::internal::CaptureStderr();
        threshold_image(page.data(), 5, 5, 5, 160, &used);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(used, 100);
        EXPECT_EQ(page[0], c.expected) << int{c.border};
        EXPECT_EQ(page[12], 255);
    }
    // A border pixel beyond max on a normal page stays light instead of wrapping to dark.
    std::vector<uint8_t> page = Page(200, 20, 40, 30, 4);
    page[0] = 250;
    threshold_image(page.data(), 40, 40, 30, 110);
    EXPECT_EQ(page[0], 255);
}

}  // namespace
}  // namespace Ocr
