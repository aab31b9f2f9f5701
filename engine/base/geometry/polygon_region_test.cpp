#include "engine/base/geometry/polygon_region.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace Math {
namespace {

TEST(PointInPolygon, RectanglePolygonHoldsTheSameCellsAsAWindowRectangle) {
    const std::vector<POINT> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct Case {
        POINT p;
        bool inside;
    };
    const Case cases[] = {
        {{0, 0}, true},   {{9, 9}, true},   {{5, 5}, true},   {{10, 5}, false},
        {{5, 10}, false}, {{-1, 5}, false}, {{5, -1}, false}, {{10, 10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y);
        EXPECT_EQ(PointInPolygon(square, c.p), c.inside);
        // The winding rule does not depend on the direction the corners run.
        const std::vector<POINT> reversed(square.rbegin(), square.rend());
        EXPECT_EQ(PointInPolygon(reversed, c.p), c.inside);
    }
}

TEST(PointInPolygon, WindingFillKeepsDoublyCoveredAreasInside) {
    // A quadrilateral whose outline runs twice around its middle band (the corners of a
    // self-crossing bow tie): both triangles are inside, the area outside them is not.
    const std::vector<POINT> bowTie = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    EXPECT_TRUE(PointInPolygon(bowTie, {1, 5}));
    EXPECT_TRUE(PointInPolygon(bowTie, {8, 5}));
    EXPECT_FALSE(PointInPolygon(bowTie, {5, 1}));
    EXPECT_FALSE(PointInPolygon(bowTie, {5, 8}));
    // The same square traced twice has winding number 2: still inside (an even-odd fill would
    // drop it).
    const std::vector<POINT> twice = {{0, 0}, {10, 0}, {10, 10}, {0, 10},
                                      {0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_TRUE(PointInPolygon(twice, {5, 5}));
}

TEST(PointInPolygon, DegenerateAndExtremePolygonsAreDefined) {
    EXPECT_FALSE(PointInPolygon({}, {0, 0}));
    const std::vector<POINT> line = {{0, 0}, {10, 10}};
    EXPECT_FALSE(PointInPolygon(line, {0, 0}));
    const std::vector<POINT> flat = {{0, 0}, {5, 0}, {10, 0}, {3, 0}};
    EXPECT_FALSE(PointInPolygon(flat, {3, 0}));
    const int32_t lo = std::numeric_limits<int32_t>::min();
    const int32_t hi = std::numeric_limits<int32_t>::max();
    const std::vector<POINT> everything = {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}};
    EXPECT_TRUE(PointInPolygon(everything, {0, 0}));
    EXPECT_TRUE(PointInPolygon(everything, {lo, lo}));
    EXPECT_FALSE(PointInPolygon(everything, {hi, 0}));
    const PolygonRegion region({POINT{lo, 0}, POINT{0, hi}, POINT{hi, 0}, POINT{0, lo}});
    EXPECT_TRUE(region.Contains({-1000, 1000}));
    EXPECT_FALSE(region.Contains({hi, hi}));
}

}  // namespace
}  // namespace Math
