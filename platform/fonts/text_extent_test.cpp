#include "platform/fonts/text_extent.h"

#include <gtest/gtest.h>

namespace Platform {
namespace {

TEST(TextExtentMeasurer, WidthsGrowWithTextAndSizeAndUnknownFamiliesAreSubstituted) {
    TextExtentMeasurer measurer;
    int64_t one = 0;
    int64_t two = 0;
    int64_t large = 0;
    ASSERT_TRUE(measurer.MeasureText("Liberation Sans", 16, u"Hello", one));
    ASSERT_TRUE(measurer.MeasureText("Liberation Sans", 16, u"HelloHello", two));
    ASSERT_TRUE(measurer.MeasureText("Liberation Sans", 32, u"Hello", large));
    EXPECT_GT(one, 20);
    EXPECT_EQ(two, 2 * one);  // whole pixels per glyph, no kerning
    EXPECT_NEAR(static_cast<double>(large), 2.0 * one, 4.0);
    // Arial is not installed; fontconfig's substitute has Arial's metrics.
    int64_t arial = 0;
    ASSERT_TRUE(measurer.MeasureText("Arial", 16, u"Hello", arial));
    EXPECT_EQ(arial, one);
    int64_t empty = 1;
    EXPECT_TRUE(measurer.MeasureText("Liberation Sans", 16, u"", empty));
    EXPECT_EQ(empty, 0);
    int64_t none = 1;
    EXPECT_TRUE(measurer.MeasureText("Liberation Sans", 0, u"x", none));
    EXPECT_EQ(none, 0);
}

}  // namespace
}  // namespace Platform
