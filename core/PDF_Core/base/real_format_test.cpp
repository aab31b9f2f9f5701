#include "base/real_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Core {
namespace {

TEST(FormatReal, Cases) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, "0.0"},
        {-0.0f, "0.0"},
        {1.0f, "1.0"},
        {612.0f, "612.0"},
        {0.5f, "0.5"},
        {-0.05f, "-0.05"},
        {0.1f, "0.1"},
        {1.0f / 3.0f, "0.3333334"},
        {3.14159265f, "3.1415927"},
        {123456.789f, "123456.7890625"},
        {1e-8f, "0.0"},
        {-1e-8f, "0.0"},
        {0.99999999f, "1.0"},  // the fraction rounds up into the integer part
        {-2.5f, "-2.5"},
        {1e10f, "10000000000.0"},   // never an exponent
        {0.0000001f, "0.0000001"},  // leading zeros of the fraction are kept
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
        {std::numeric_limits<float>::infinity(), "inf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatReal(c.value), c.text) << c.value;
}

TEST(FormatReal, HugeMagnitudesDoNotOverflow) {
    EXPECT_EQ(FormatReal(3e38f), "9223372036854775807.0");
    EXPECT_EQ(FormatReal(-3e38f), "-9223372036854775807.0");
}

}  // namespace
}  // namespace Core
