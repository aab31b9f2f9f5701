/*
 * Checks that decimals are recovered from floats, that matrix text has the expected digits, and
 * that concatenation follows PDF's order.
 */
#include "engine/base/geometry/exact_matrix.h"

#include <gtest/gtest.h>

namespace Math {
namespace {

TEST(IntendedDecimal, GivesBackTheDecimalAFloatWasMadeOf) {
    const struct {
        float value;
        double decimal;
    } cases[] = {
        {0.5425f, 0.5425}, {297.5f * 0.001f, 0.2975},  // a width scaled in floats, a unit off
                                                       // 0.2975f
        {9.9626f, 9.9626}, {-333.333f, -333.333},     {0.2777778f, 0.2777778}, {10.0f, 10.0},
        {0.0f, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.decimal);
        // Exact equality holds because the decimal is a rounded integer divided by a power of ten,
        // 5425 / 10000 for the first case.
        EXPECT_EQ(IntendedDecimal(c.value), c.decimal);
    }
}

TEST(ExactMatrix, WritesFourDecimalsOrTheSixItNeeds) {
    EXPECT_EQ((ExactMatrix{{1.0, 0.0, -0.0, 1.0, 197.908363312, 700.12}}.ToString()),
              "1.0000 0.0000 0.0000 1.0000 197.908363 700.1200");
    // 300.49981 misses its four-decimal form by about 0.00001, so it is written with six decimals
    // and loses one trailing zero; the two tiny negatives round to zero and drop their sign.
    EXPECT_EQ((ExactMatrix{{0.5, -0.0000001, 0.0, 2.0, 300.49981, -1e-9}}.ToString()),
              "0.5000 0.0000 0.0000 2.0000 300.49981 0.0000");
}

TEST(ExactMatrix, ConcatenatesAsPdfDoes) {
    // Td 10 20 under a scale of 2 and a shift of (5, 7): the point (10, 20) lands at (25, 47).
    ExactMatrix text;
    text.TranslateFirst(10.0, 20.0);
    const ExactMatrix run = text.Then(ExactMatrix{{2.0, 0.0, 0.0, 2.0, 5.0, 7.0}});
    EXPECT_EQ(run.m[4], 25.0);
    EXPECT_EQ(run.m[5], 47.0);
    EXPECT_TRUE(run.Agrees(run.ToFloat()));
    // The shift of 26 is 1 away from 25, where the tolerance is only 0.025.
    EXPECT_FALSE(run.Agrees(Matrix::MatrixFromCoefficients(2, 0, 0, 2, 26, 47)));
}

}  // namespace
}  // namespace Math
