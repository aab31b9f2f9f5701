/*
 * Checks tetragons from construction to window region, mostly on an upright square of side 10 and
 * a square turned by 45 degrees. The turned one exposes results that hold only for upright shapes.
 * Tests that go through a matrix or a square root compare with a tolerance, the plain corner tests
 * exactly. The last tests cover the two builders that use a matrix and the rounding of corners to
 * whole pixels.
 */
#include "engine/base/geometry/tetragon.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/geometry/matrix.h"

namespace Math {
namespace {

void ExpectNear(const Point& actual, const Point& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// The square of side 2 around (5, 5), turned by 45 degrees: corners on the axes through it.
Tetragon Diamond() {
    return Tetragon(Point(5, 5 - std::sqrt(2.0f)), Point(5 - std::sqrt(2.0f), 5),
                    Point(5, 5 + std::sqrt(2.0f)), Point(5 + std::sqrt(2.0f), 5));
}

TEST(TetragonConstruction, CornerOrderFromRectanglesAndSizes) {
    // The rectangle takes left, top, right, bottom, while corner 0 is (left, bottom), so the
    // numbers appear in another order below.
    const Tetragon t(Rectangle(1, 4, 3, 2));  // left 1, top 4, right 3, bottom 2
    EXPECT_EQ(t.Corner(0), Point(1, 2));
    EXPECT_EQ(t.Corner(1), Point(1, 4));
    EXPECT_EQ(t.Corner(2), Point(3, 4));
    EXPECT_EQ(t.Corner(3), Point(3, 2));
    // Corners 1 and 3 are the opposite corners (left, top) and (right, bottom).
    EXPECT_EQ(t.ToRectangle(), Rectangle(1, 4, 3, 2));
    EXPECT_EQ(t.Center(), Point(2, 3));

    const Tetragon sized = Tetragon::TetragonFromWidthHeight(5, 7);
    EXPECT_EQ(sized, Tetragon(Point(0, 0), Point(0, 7), Point(5, 7), Point(5, 0)));
    EXPECT_EQ(Tetragon::TetragonFromSize(Size(5, 7)), sized);

    Tetragon moved = sized;
    moved.Offset(1, -1);
    EXPECT_EQ(moved.Corner(2), Point(6, 6));
    // The diagonal of 5 by 7 is the root of 25 + 49 = 74; moving the tetragon does not change it.
    EXPECT_EQ(moved.CornerDistance(0, 2), std::sqrt(74.0f));
    // Out-of-range indexes wrap instead of reading outside the corners.
    EXPECT_EQ(moved.Corner(4), moved.Corner(0));
    // As an unsigned value -1 has all bits set, so masking with 3 leaves index 3.
    EXPECT_EQ(moved.Corner(-1), moved.Corner(3));
}

TEST(TetragonBounds, BoundingRectangleIsYUpAndToRectangleOnlyUsesTwoCorners) {
    const Tetragon d = Diamond();
    const Rectangle bounds = d.GetBoundingRectangle();
    EXPECT_NEAR(bounds.left, 5 - std::sqrt(2.0f), 1e-6f);
    EXPECT_NEAR(bounds.right, 5 + std::sqrt(2.0f), 1e-6f);
    // In this y-up box the top is the larger y, unlike in a window RECT.
    EXPECT_GT(bounds.top, bounds.bottom);
    EXPECT_NEAR(bounds.Height(), 2 * std::sqrt(2.0f), 1e-5f);
    EXPECT_FALSE(bounds.nullFlagA || bounds.nullFlagB);
    // Exact only for axis-aligned tetragons.
    const Rectangle diagonal = d.ToRectangle();
    // Both corners have y = 5 here, so the resulting rectangle has no height although the diamond
    // does.
    EXPECT_EQ(diagonal.LeftTop(), d.Corner(1));
    EXPECT_EQ(diagonal.RightBottom(), d.Corner(3));
}

TEST(TetragonContainsPoint, StrictlyInsideOnly) {
    const Tetragon square(Rectangle(0, 10, 10, 0));
    const Tetragon diamond = Diamond();
    struct Case {
        // Points at one of the two local tetragons above, which must outlive the table.
        const Tetragon* t;
        Point p;
        bool inside;
    };
    // A point on an edge fails the strict comparison: for (0, 5) the first edge runs from (10, 10)
    // to (0, 10), and k = 100 equals the squared length 100. The diamond holds points with |x - 5|
    // + |y - 5| below about 1.414, so (6.2, 6.2) with 2.4 is outside it though inside its bounding
    // box.
    const Case cases[] = {
        {&square, Point(5, 5), true},        {&square, Point(0.001f, 9.999f), true},
        {&square, Point(0, 5), false},       {&square, Point(10, 5), false},
        {&square, Point(5, 10), false},      {&square, Point(0, 0), false},
        {&square, Point(11, 5), false},      {&diamond, Point(5, 5), true},
        {&diamond, Point(5.5f, 5.5f), true}, {&diamond, Point(6.2f, 6.2f), false},
        {&diamond, Point(3.7f, 5), true},    {&diamond, Point(6.3f, 3.7f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y);
        EXPECT_EQ(c.t->ContainsPoint(c.p), c.inside);
    }
}

TEST(TetragonOverlaps, ACornerOfEitherStrictlyInsideTheOther) {
    const Tetragon square(Rectangle(0, 10, 10, 0));
    EXPECT_TRUE(square.Overlaps(Tetragon(Rectangle(8, 12, 12, 8))));
    // No corner of the larger square lies in the smaller one, so this passes only because Overlaps
    // tests the corners both ways. The next line swaps the roles.
    EXPECT_TRUE(square.Overlaps(Tetragon(Rectangle(-5, 15, 15, -5))));  // encloses
    EXPECT_TRUE(Tetragon(Rectangle(-5, 15, 15, -5)).Overlaps(square));
    EXPECT_FALSE(square.Overlaps(Tetragon(Rectangle(20, 30, 30, 20))));
    // Touching along an edge is no overlap: corners on an edge are outside.
    EXPECT_FALSE(square.Overlaps(Tetragon(Rectangle(10, 10, 20, 0))));
}

TEST(TetragonDistanceToOutline, NearestEdgeInsideAndOutside) {
    const Tetragon square(Rectangle(0, 10, 10, 0));
    // The distance has no sign: points inside and outside both give positive values.
    EXPECT_FLOAT_EQ(square.DistanceToOutline(Point(5, 5)), 5.0f);
    EXPECT_FLOAT_EQ(square.DistanceToOutline(Point(2, 5)), 2.0f);
    EXPECT_FLOAT_EQ(square.DistanceToOutline(Point(5, 13)), 3.0f);
    EXPECT_FLOAT_EQ(square.DistanceToOutline(Point(13, 14)), 5.0f);  // to the corner (10, 10)
    EXPECT_FLOAT_EQ(square.DistanceToOutline(Point(10, 3)), 0.0f);
}

TEST(TetragonAroundSegment, RectangleAlongTheSegmentGrownOnAllSides) {
    struct Case {
        const char* name;
        Point start;
        Point end;
        float halfWidth;
        Point centre;
        float length;  // along the segment, ends included
    };
    // The expected length is the segment's own plus halfWidth at each end, for the diagonal 5 + 2
    // * 2 = 9.
    const Case cases[] = {
        {"horizontal", Point(0, 0), Point(10, 0), 1, Point(5, 0), 12},
        {"vertical", Point(3, 2), Point(3, 8), 0.5f, Point(3, 5), 7},
        {"diagonal", Point(1, 1), Point(4, 5), 2, Point(2.5f, 3), 9},
        {"backwards", Point(10, 0), Point(0, 0), 1, Point(5, 0), 12},
        {"one point", Point(7, 7), Point(7, 7), 1.5f, Point(7, 7), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Tetragon t = Tetragon::TetragonAroundSegment(c.start, c.end, c.halfWidth);
        ExpectNear(t.Center(), c.centre);
        // A rectangle: width across the segment 2 * halfWidth, length along it.
        const float sideA = t.CornerDistance(0, 1);
        const float sideB = t.CornerDistance(1, 2);
        // Comparing the smaller and the larger side keeps the check independent of which corner
        // pair runs along the segment.
        EXPECT_NEAR(std::min(sideA, sideB), std::min(2 * c.halfWidth, c.length), 1e-4f);
        EXPECT_NEAR(std::max(sideA, sideB), std::max(2 * c.halfWidth, c.length), 1e-4f);
        // Equal diagonals tell a rectangle from a slanted parallelogram with the same sides.
        EXPECT_NEAR(t.CornerDistance(0, 2), t.CornerDistance(1, 3), 1e-4f);
        // Both end points lie inside, at halfWidth from the outline.
        EXPECT_TRUE(t.ContainsPoint(c.start));
        // The end edge and both long edges are all halfWidth away from an end point.
        EXPECT_NEAR(t.DistanceToOutline(c.start), c.halfWidth, 1e-4f);
        EXPECT_NEAR(t.DistanceToOutline(c.end), c.halfWidth, 1e-4f);
    }
    // A point segment gives an axis-aligned square.
    const Rectangle square =
        Tetragon::TetragonAroundSegment(Point(7, 7), Point(7, 7), 1.5f).GetBoundingRectangle();
    EXPECT_NEAR(square.left, 5.5f, 1e-5f);
    EXPECT_NEAR(square.top, 8.5f, 1e-5f);
}

TEST(TetragonFromMatrix, UnitSquarePlacedByTheMatrixGrownByADeviceMargin) {
    Matrix m;
    m.ScalePercentXY(20000, 10000, false);  // a 200 x 100 image
    m.Translate(50, 60, false);
    const Tetragon t = Tetragon::TetragonFromMatrix(4, 2, m);
    // The translation follows the scale, so it is not scaled itself. The margins become 4 / 200 =
    // 0.02 and 2 / 100 = 0.02 of the unit square, and corner 0 lands at (50 - 4, 60 - 2).
    ExpectNear(t.Corner(0), Point(46, 58));
    ExpectNear(t.Corner(1), Point(46, 162));
    ExpectNear(t.Corner(2), Point(254, 162));
    ExpectNear(t.Corner(3), Point(254, 58));

    // A degenerate matrix divides by a zero scale: undefined corners, no trap.
    const Tetragon degenerate =
        Tetragon::TetragonFromMatrix(1, 1, Matrix::MatrixFromCoefficients(0, 0, 0, 0, 0, 0));
    // Accepts an infinity as well as a NaN, since only the lack of a trap matters.
    EXPECT_FALSE(std::isfinite(degenerate.Corner(0).x));
}

TEST(TetragonCreateRegion, CornersRoundedHalfAwayFromZero) {
    // The corners round to (-1, 0), (-1, 10), (10, 10) and (9, 0).
    const Tetragon t(Point(-0.5f, 0.4f), Point(-0.5f, 9.5f), Point(9.5f, 9.5f), Point(9.49f, 0.4f));
    const PolygonRegion region = t.CreateRegion();
    const std::array<POINT, 4>& c = region.Corners();
    EXPECT_EQ(c[0].x, -1);
    EXPECT_EQ(c[0].y, 0);
    EXPECT_EQ(c[1].y, 10);
    EXPECT_EQ(c[2].x, 10);
    EXPECT_EQ(c[3].x, 9);
    EXPECT_TRUE(region.Contains({-1, 0}));
    EXPECT_TRUE(region.Contains({8, 9}));
    // The right edge slants from (9, 0) to (10, 10): the pixel centre (9.5, 2.5) lies beyond it,
    // (9.5, 7.5) before it.
    EXPECT_FALSE(region.Contains({9, 2}));
    // At height 7.5 the right edge is at x = 9.75, beyond the pixel centre 9.5; at height 2.5 it
    // is at 9.25, short of it.
    EXPECT_TRUE(region.Contains({9, 7}));
    EXPECT_FALSE(region.Contains({0, 10}));
}

}  // namespace
}  // namespace Math
