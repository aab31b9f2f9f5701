#include "engine/base/runtime/real_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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
    // The float's whole value, which reads back as itself.
    EXPECT_EQ(FormatReal(3e38f), "300000000549775575777803994281145270272.0");
    EXPECT_EQ(FormatReal(-std::numeric_limits<float>::max()),
              "-340282346638528859811704183484516925440.0");
}

TEST(FormatReal, EveryTextReadsBackAsTheSameFloat) {
    // Two-decimal numbers read as a file gives them are written back as they stood.
    for (int i = 0; i < 20000; ++i) {
        char written[32];
        std::snprintf(written, sizeof written, "%.2f", (i * 7919 % 100000) / 100.0 - 400.0);
        const float value = std::strtof(written, nullptr);
        std::string expected = written;
        while (expected.back() == '0' && expected[expected.size() - 2] != '.')
            expected.pop_back();
        if (expected == "-0.0")
            expected = "0.0";
        EXPECT_EQ(FormatReal(value), expected);
        EXPECT_EQ(std::strtof(FormatReal(value).c_str(), nullptr), value);
    }
}

}  // namespace
}  // namespace Core
