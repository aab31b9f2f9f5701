/*
 * Pins the edge behaviour of the scalar helpers: open tolerance intervals, exact right angles, and
 * integer conversions that stay defined for every float tried, NaN and the infinities included.
 */
#include "engine/base/geometry/math_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Math {
namespace {

TEST(NearlyEqual, StrictOnBothSides) {
    EXPECT_TRUE(NearlyEqual(1.0f, 1.0f, 0.01f));
    EXPECT_TRUE(NearlyEqual(1.009f, 1.0f, 0.01f));
    EXPECT_FALSE(NearlyEqual(1.011f, 1.0f, 0.01f));
    // Halves are exact in binary, so these two values sit precisely on the bounds and show that
    // the bounds are excluded.
    EXPECT_FALSE(NearlyEqual(0.5f, 0.0f, 0.5f));
    EXPECT_FALSE(NearlyEqual(-0.5f, 0.0f, 0.5f));
    // Any comparison with NaN is false, so NaN is near nothing.
    EXPECT_FALSE(NearlyEqual(std::nanf(""), 0.0f, 1.0f));
}

TEST(CosSinOfDegrees, ReducesIntoOneTurnAndKeepsRightAnglesExact) {
    struct Case {
        float degrees;
        float cos;
        float sin;
    };
    // Negative angles reduce upwards because the turn count is floored: -270 / 360 floors to -1,
    // which gives 90, and 990 loses two turns to give 270.
    const Case exact[] = {
        {0, 1, 0},    {360, 1, 0},   {-360, 1, 0}, {90, 0, 1},   {450, 0, 1},  {-270, 0, 1},
        {180, -1, 0}, {-180, -1, 0}, {540, -1, 0}, {270, 0, -1}, {-90, 0, -1}, {990, 0, -1},
    };
    for (const Case& c : exact) {
        SCOPED_TRACE(c.degrees);
        const CosSin cs = CosSinOfDegrees(c.degrees);
        EXPECT_EQ(cs.cos, c.cos);
        EXPECT_EQ(cs.sin, c.sin);
    }
    const float angles[] = {30, -30, 45, 390, 1e-3f, 359.5f, -1000.25f};
    for (float a : angles) {
        SCOPED_TRACE(a);
        const CosSin cs = CosSinOfDegrees(a);
        // The reference is computed in double from the unreduced angle, so it also checks that
        // reduction keeps the direction; -1000.25, for one, reduces to 79.75.
        const double radians = a * 3.14159265358979323846 / 180.0;
        EXPECT_NEAR(cs.cos, std::cos(radians), 1e-6);
        EXPECT_NEAR(cs.sin, std::sin(radians), 1e-6);
    }
    // Non-finite angles give undefined values, no trap.
    const CosSin undefined = CosSinOfDegrees(std::numeric_limits<float>::infinity());
    // Infinity minus infinity in the reduction gives NaN, which matches no right angle and passes
    // through to the cosine.
    EXPECT_TRUE(std::isnan(undefined.cos));
}

TEST(IntegerConversions, RoundHalfAwayTruncateTowardZeroSaturate) {
    const int32_t hi = std::numeric_limits<int32_t>::max();
    const int32_t lo = std::numeric_limits<int32_t>::min();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        int32_t rounded;
        int32_t truncated;
    };
    // 2147483520 is the largest float below 2^31, so it must convert without saturating, while
    // 0.49999997 would round to 1 if 0.5 were added in float.
    const Case cases[] = {
        {0.5f, 1, 0},          {-0.5f, -1, 0},
        {2.5f, 3, 2},          {-2.5f, -3, -2},
        {0.49999997f, 0, 0},   {-0.49999997f, 0, 0},
        {1.7f, 2, 1},          {-1.7f, -2, -1},
        {3e9f, hi, hi},        {-3e9f, lo, lo},
        {inf, hi, hi},         {-inf, lo, lo},
        {std::nanf(""), 0, 0}, {2147483520.0f, 2147483520, 2147483520},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(RoundToInt32(c.value), c.rounded);
        EXPECT_EQ(TruncateToInt32(c.value), c.truncated);
    }
}

TEST(Constants, PiIsTwiceTheArcSineOfOneInFloat) {
    EXPECT_EQ(kPi, 2.0f * std::asin(1.0f));
    EXPECT_EQ(kDegreesToRadians, static_cast<float>(3.14159265358979323846 / 180.0));
}

}  // namespace
}  // namespace Math
