#include "base/real_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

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
        {123456.789f, "123456.79"},  // the shortest text of the float, not its exact value
        {207.95f, "207.95"},         // two decimals read from a file stay two
        {595.28f, "595.28"},
        {-841.89f, "-841.89"},
        {0.0123f, "0.0123"},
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

TEST(FormatReal, HugeMagnitudesAreWrittenWhole) {
    EXPECT_EQ(FormatReal(3e38f), "300000000000000000000000000000000000000.0");
    EXPECT_EQ(FormatReal(-std::numeric_limits<float>::max()),
              "-340282350000000000000000000000000000000.0");
}

TEST(FormatReal, EveryTextReadsBackAsTheSameFloat) {
    // Values of up to seven decimals as files write them; each must read back unchanged.
    for (int i = 0; i < 20000; ++i) {
        const float value = static_cast<float>(i * 7919 % 100000) / 100.0f - 400.0f;
        const std::string text = FormatReal(value);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
        EXPECT_LE(text.size() - text.find('.') - 1, 2u) << text;
    }
}

}  // namespace
}  // namespace Core
