/*
 * Exercises Rectangle with GoogleTest, from flags, equality and rounding through clipping, uniting
 * and fitting to the bounding boxes and the tetragon tests. Many tests run a local table of cases
 * in a loop and compare the outcome through ExpectBox. Operations that change a rectangle are run
 * on a copy, so the table entry stays as written. Boxes appear in both vertical orientations,
 * because many operations choose their branch by comparing top with bottom.
 */
#include "engine/base/geometry/rectangle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/base/geometry/tetragon.h"

namespace Math {
namespace {

// Four coordinates as (left, top, right, bottom), like the coordinate constructor.
struct Box {
    float l, t, r, b;
};

// The comparisons are exact, so expected values must be ones the float arithmetic reaches
// precisely. Unlike Rectangle's own equality, they treat 0 and -0 as equal, and they ignore the
// flags. EXPECT_EQ does not stop the test, so one run reports each side that differs.
void ExpectBox(const Rectangle& actual, Box expected) {
    EXPECT_EQ(actual.left, expected.l);
    EXPECT_EQ(actual.top, expected.t);
    EXPECT_EQ(actual.right, expected.r);
    EXPECT_EQ(actual.bottom, expected.b);
}

TEST(RectangleEmptiness, WidthOrHeightUnderOneTenThousandth) {
    struct Case {
        Rectangle r;
        bool empty;
    };
    // The tolerance is 0.0001, so 0.00005 falls under it and 0.0002 does not. In the near-limit
    // cases the other dimension is 10, which shows that one short dimension alone makes a
    // rectangle empty.
    const Case cases[] = {
        {Rectangle(), true},
        {Rectangle(0, 10, 0.00005f, 0), true},
        {Rectangle(0, 10, 0.0002f, 0), false},
        {Rectangle(0, 0.00005f, 10, 0), true},
        {Rectangle(0, 0, 10, 0.0002f), false},  // y-down, height 0.0002
        {Rectangle(5, 10, 4.99995f, 0), true},  // left > right by less than the tolerance
        {Rectangle(0, 10, 10, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.r.left << " " << c.r.top << " " << c.r.right << " " << c.r.bottom);
        EXPECT_EQ(c.r.IsEmpty(), c.empty);
    }
}

TEST(RectangleFlags, SetByDefaultAndAssignClearedByCoordinatesKeptByCopies) {
    const Rectangle byDefault;
    EXPECT_TRUE(byDefault.nullFlagA && byDefault.nullFlagB);
    const Rectangle byCoordinates(1, 2, 3, 4);
    EXPECT_FALSE(byCoordinates.nullFlagA || byCoordinates.nullFlagB);
    EXPECT_FALSE(Rectangle::RectangleFromSize(Size(3, 4)).nullFlagA);
    // A bare nullptr selects the pointer overload, which builds its zero rectangle through the
    // coordinate constructor. Its flags are therefore cleared, unlike those of a default rectangle
    // with the same coordinates.
    EXPECT_FALSE(Rectangle::RectangleFromRECT(nullptr).nullFlagA);

    Rectangle target;
    // The source has cleared flags and the target has set ones, so the check below would fail if
    // assignment began to copy flags.
    target = byCoordinates;  // copies the coordinates only
    EXPECT_TRUE(target.nullFlagA && target.nullFlagB);
    ExpectBox(target, {1, 2, 3, 4});

    Rectangle assigned(5, 6, 7, 8);
    assigned.Assign(byCoordinates);
    EXPECT_TRUE(assigned.nullFlagA && assigned.nullFlagB);
    ExpectBox(assigned, {1, 2, 3, 4});

    // Starting from cleared flags shows that neither Set nor AssignRECT raises them; only the
    // later SetNull does.
    Rectangle set(5, 6, 7, 8);
    set.Set(1, 1, 2, 2);
    set.AssignRECT(RECT{1, 2, 3, 4});
    EXPECT_FALSE(set.nullFlagA || set.nullFlagB);
    set.SetNull();
    EXPECT_TRUE(set.nullFlagA && set.nullFlagB);
    ExpectBox(set, {0, 0, 0, 0});
}

TEST(RectangleEquality, ComparesCoordinatesBitForBit) {
    EXPECT_EQ(Rectangle(1, 2, 3, 4), Rectangle(1, 2, 3, 4));
    // As floats 0 and -0 compare equal, but their sign bits differ, and the bit comparison sees
    // that.
    EXPECT_NE(Rectangle(0, 2, 3, 4), Rectangle(-0.0f, 2, 3, 4));
    // Both cover the same area with top and bottom exchanged, so orientation counts as part of the
    // value.
    EXPECT_NE(Rectangle(1, 2, 3, 4), Rectangle(1, 4, 3, 2));
    const RECT r{1, 2, 3, 4};
    EXPECT_TRUE(Rectangle(1, 2, 3, 4).EqualsRECT(r));
    EXPECT_TRUE(Rectangle(1, 2, 3, 4).EqualsRECT(&r));
    // The rectangle is not rounded before the comparison: 4.5 against 4 is a mismatch.
    EXPECT_FALSE(Rectangle(1, 2, 3, 4.5f).EqualsRECT(r));
    EXPECT_FALSE(Rectangle(1, 2, 3, 4).EqualsRECT(nullptr));
}

TEST(RectangleToRECT, RoundsHalfAwayFromZeroWithTopAboveBottom) {
    struct Case {
        Rectangle r;
        RECT expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // 0.49999997 is the float just below one half. Adding 0.5 to it in float arithmetic gives 1,
    // so rounding by floor(x + 0.5) would fail that case, where 0 is expected. Values beyond the
    // int32 range, such as 3e9 and the infinities, saturate at its limits, and NaN becomes 0. In
    // the NaN case bottom > top is false, so the y-up branch runs and exchanges the two values,
    // which are both 0 after rounding.
    const Case cases[] = {
        {Rectangle(0, 10, 5, 2), {0, 2, 5, 10}},  // y-up: top and bottom exchanged
        {Rectangle(0, 2, 5, 10), {0, 2, 5, 10}},  // y-down: as stored
        {Rectangle(-0.5f, 0, 1.5f, 3), {-1, 0, 2, 3}},
        {Rectangle(0.49999997f, -2.5f, 2.5f, -0.49999997f), {0, -3, 3, 0}},
        {Rectangle(-3e9f, 0, 3e9f, std::nanf("")),
         {std::numeric_limits<int32_t>::min(), 0, std::numeric_limits<int32_t>::max(), 0}},
        {Rectangle(-inf, inf, inf, -inf),
         {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min(),
          std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()}},
    };
    for (const Case& c : cases) {
        const RECT r = c.r.ToRECT();
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

TEST(RectangleContains, InclusiveInEitherOrientation) {
    // The two rectangles cover the same area, x from 0 to 20 and y from 0 to 10, so the loop can
    // ask the same questions of both and expect the same answers.
    const Rectangle yUp(0, 10, 20, 0);
    const Rectangle yDown(0, 0, 20, 10);
    for (const Rectangle& r : {yUp, yDown}) {
        EXPECT_TRUE(r.Contains(Point(0, 0)));
        EXPECT_TRUE(r.Contains(Point(20, 10)));
        EXPECT_TRUE(r.Contains(Point(10, 5)));
        EXPECT_FALSE(r.Contains(Point(10, 10.001f)));
        EXPECT_FALSE(r.Contains(Point(-0.001f, 5)));
        // A rectangle contains itself, and the tetragon made from it, only because the borders are
        // inclusive.
        EXPECT_TRUE(r.ContainsRectangle(r));
        EXPECT_TRUE(r.ContainsTetragon(Tetragon(r)));
    }
    EXPECT_TRUE(yUp.ContainsRectangle(Rectangle(1, 9, 19, 1)));
    EXPECT_FALSE(yUp.ContainsRectangle(Rectangle(1, 11, 19, 1)));
    EXPECT_TRUE(yDown.ContainsRectangle(Rectangle(1, 1, 19, 9)));
    EXPECT_FALSE(yDown.ContainsRectangle(Rectangle(1, 1, 21, 9)));
    // Only this rectangle's orientation is tested: a y-down other reaching below the bottom
    // still passes, since its stored top and bottom are compared side by side.
    EXPECT_TRUE(yUp.ContainsRectangle(Rectangle(1, -5, 19, 5)));
    Tetragon outside(yUp);
    // One corner at x = 25, past the right side at 20, is enough to fail the whole tetragon.
    outside.corners[2] = Point(25, 10);
    EXPECT_FALSE(yUp.ContainsTetragon(outside));
}

TEST(RectangleIntersect, ClipsAndKeepsThisRectanglesOrientation) {
    struct Case {
        const char* name;
        Rectangle r;
        Rectangle other;
        Box expected;
        bool result;
    };
    // In "y-up apart vertically" the clipped top is min(10, 30) = 10 and the clipped bottom max(0,
    // 20) = 20. They have crossed, so top is raised to 20 and the box becomes flat at y = 20. The
    // y-down twin gets the same two numbers but pulls the other value back, ending flat at y = 10.
    // In "touching", left and right both become 10, and the zero width makes the result false.
    const Case cases[] = {
        {"y-up overlap", Rectangle(0, 10, 10, 0), Rectangle(5, 20, 20, 5), {5, 10, 10, 5}, true},
        {"y-down overlap", Rectangle(0, 0, 10, 10), Rectangle(5, 5, 20, 20), {5, 5, 10, 10}, true},
        // The other's orientation does not matter.
        {"y-up with y-down other",
         Rectangle(0, 10, 10, 0),
         Rectangle(5, 5, 20, 20),
         {5, 10, 10, 5},
         true},
        {"y-down with y-up other",
         Rectangle(0, 0, 10, 10),
         Rectangle(5, 20, 20, 5),
         {5, 5, 10, 10},
         true},
        {"inside", Rectangle(0, 10, 10, 0), Rectangle(2, 8, 4, 6), {2, 8, 4, 6}, true},
        // Apart vertically: both vertical sides take the clipped bottom (y-up) or top (y-down).
        {"y-up apart vertically",
         Rectangle(0, 10, 10, 0),
         Rectangle(0, 30, 10, 20),
         {0, 20, 10, 20},
         false},
        {"y-down apart vertically",
         Rectangle(0, 0, 10, 10),
         Rectangle(0, 20, 10, 30),
         {0, 10, 10, 10},
         false},
        // Apart horizontally: left collapses onto right.
        {"y-down apart horizontally",
         Rectangle(0, 0, 10, 10),
         Rectangle(20, 0, 30, 10),
         {10, 0, 10, 10},
         false},
        {"touching", Rectangle(0, 10, 10, 0), Rectangle(10, 10, 20, 0), {10, 10, 10, 0}, false},
        {"empty other", Rectangle(0, 10, 10, 0), Rectangle(), {0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rectangle r = c.r;
        EXPECT_EQ(r.Intersect(c.other), c.result);
        ExpectBox(r, c.expected);
        // Intersects clips a copy of its own, so the const table entry can be used directly, and
        // its answer must match what Intersect returned.
        EXPECT_EQ(c.r.Intersects(c.other), c.result);
    }
}

// The clip's max and min keep a NaN on one side of the comparison and drop it on the other, so
// without a guard the answer would depend on which box asks.
TEST(RectangleIntersects, ABoxWithANaNCoordinateMeetsNothingWhicheverAsks) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Rectangle box(0, 10, 10, 0);
    // The first four boxes put the NaN in left, top, right and bottom in turn, so leaving one side
    // out of the check would show. For example, std::max(0, NaN) returns 0 but std::max(NaN, 0)
    // returns NaN.
    const std::vector<Rectangle> broken = {
        Rectangle(nan, 8, 5, 2), Rectangle(2, nan, 5, 2),       Rectangle(2, 8, nan, 2),
        Rectangle(2, 8, 5, nan), Rectangle(nan, nan, nan, nan),
    };
    for (const Rectangle& other : broken) {
        SCOPED_TRACE(::testing::Message() << other.left << " " << other.top << " " << other.right
                                          << " " << other.bottom);
        EXPECT_FALSE(box.Intersects(other));
        EXPECT_FALSE(other.Intersects(box));
        // Even a box compared with itself gives false once it holds a NaN.
        EXPECT_FALSE(other.Intersects(other));
    }
    // Infinite coordinates are ordinary: a box over the whole plane meets the box.
    const float inf = std::numeric_limits<float>::infinity();
    // The clip reduces the infinite box to 0 to 10 on both axes, so the emptiness test works on
    // finite numbers in either order.
    EXPECT_TRUE(Rectangle(-inf, inf, inf, -inf).Intersects(box));
    EXPECT_TRUE(box.Intersects(Rectangle(-inf, inf, inf, -inf)));
}

// Here the boxes are apart on both axes, so both collapses happen in one call: left comes back
// from 20 to 10 to meet right, and top from 20 to 10 to meet bottom. Top must not end up greater
// than bottom, or the box would have changed orientation.
TEST(RectangleIntersect, DisjointYDownRectanglesLeaveADegenerateYDownBox) {
    Rectangle r(0, 0, 10, 10);
    EXPECT_FALSE(r.Intersect(Rectangle(20, 20, 30, 30)));
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_LE(r.top, r.bottom);
    EXPECT_EQ(r.left, r.right);
}

TEST(RectangleIntersect, WindowRectangleClip) {
    struct Case {
        const char* name;
        Rectangle r;
        RECT clip;
        Box expected;
    };
    // In "overlap" the clip's top of -5 lies above the rectangle, so top stays 0, while left moves
    // to 5 and bottom to 8. "touching" gives left = right = 10, which fails the strict comparison.
    // The result is then the zero rectangle, whereas Intersect would leave a collapsed box at the
    // shared edge.
    const Case cases[] = {
        {"overlap", Rectangle(0, 0, 10, 10), {5, -5, 20, 8}, {5, 0, 10, 8}},
        {"inside", Rectangle(2, 2, 4, 4), {0, 0, 10, 10}, {2, 2, 4, 4}},
        {"apart in x", Rectangle(0, 0, 10, 10), {11, 0, 20, 10}, {0, 0, 0, 0}},
        {"apart in y", Rectangle(0, 0, 10, 10), {0, 11, 10, 20}, {0, 0, 0, 0}},
        {"touching", Rectangle(0, 0, 10, 10), {10, 0, 20, 10}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rectangle r = c.r;
        r.IntersectRECT(&c.clip);
        ExpectBox(r, c.expected);
    }
    Rectangle r(1, 1, 5, 5);
    // A null clip counts as no overlap and zeroes the rectangle; it does not mean "no clipping".
    r.IntersectRECT(nullptr);
    ExpectBox(r, {0, 0, 0, 0});
}

TEST(RectangleUnite, GrowsKeepingOrientationAndSkipsEmptyOnes) {
    struct Case {
        const char* name;
        Rectangle r;
        Rectangle other;
        Box expected;
    };
    // "apart" shows that the gap between the boxes is covered as well: 0 to 1 and 10 to 11 unite
    // to 0 to 11. In "empty other" the zero width excludes the box entirely, so neither its x of
    // 50 nor its top of 60 stretches the result. "both empty" depends on the order of checks in
    // Unite: this rectangle is tested first, so it takes the other's coordinates even though the
    // other is empty too.
    const Case cases[] = {
        {"y-up", Rectangle(0, 10, 10, 0), Rectangle(5, 20, 20, 5), {0, 20, 20, 0}},
        {"y-down", Rectangle(0, 0, 10, 10), Rectangle(5, 5, 20, 20), {0, 0, 20, 20}},
        {"y-up with y-down other",
         Rectangle(0, 10, 10, 0),
         Rectangle(5, 5, 20, 20),
         {0, 20, 20, 0}},
        {"apart", Rectangle(0, 0, 1, 1), Rectangle(10, 10, 11, 11), {0, 0, 11, 11}},
        {"empty other", Rectangle(0, 10, 10, 0), Rectangle(50, 60, 50, 0), {0, 10, 10, 0}},
        // An empty rectangle takes the other as it is, orientation included.
        {"empty this, y-down other", Rectangle(), Rectangle(5, 5, 20, 20), {5, 5, 20, 20}},
        {"empty this, y-up other", Rectangle(3, 3, 3, 3), Rectangle(5, 20, 20, 5), {5, 20, 20, 5}},
        {"both empty", Rectangle(1, 1, 1, 1), Rectangle(7, 9, 7, 9), {7, 9, 7, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rectangle r = c.r;
        r.Unite(c.other);
        ExpectBox(r, c.expected);
    }
}

TEST(RectangleFitInto, ScalesAndCentresKeepingTheAspectRatio) {
    struct Case {
        const char* name;
        Rectangle frame;
        Rectangle fitted;
        Box expected;
        float scale;
    };
    // For "wide into square, y-down" the ratios are 100 / 200 = 0.5 and 100 / 50 = 2. The smaller
    // one wins, the new height is 25, and the 75 left over is split into 37.5 on each side. Only
    // the size of the fitted rectangle matters; its old position and orientation are overwritten,
    // as the y-up case with a frame starting at 10 shows. The numbers are exact in binary, which
    // lets the scale be compared with EXPECT_EQ.
    const Case cases[] = {
        {"wide into square, y-down",
         Rectangle(0, 0, 100, 100),
         Rectangle(0, 0, 200, 50),
         {0, 37.5f, 100, 62.5f},
         0.5f},
        {"tall into square, y-down",
         Rectangle(0, 0, 100, 100),
         Rectangle(0, 0, 50, 200),
         {37.5f, 0, 62.5f, 100},
         0.5f},
        {"wide into square, y-up",
         Rectangle(10, 110, 110, 10),
         Rectangle(0, 50, 200, 0),
         {10, 72.5f, 110, 47.5f},
         0.5f},
        {"small grows", Rectangle(0, 0, 100, 50), Rectangle(0, 0, 10, 10), {25, 0, 75, 50}, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rectangle r = c.fitted;
        EXPECT_EQ(c.frame.FitInto(r), c.scale);
        ExpectBox(r, c.expected);
    }
    // An empty rectangle to fit divides by zero: a non-finite scale, no trap.
    Rectangle empty;
    // Both ratios are 100 / 0, which is infinity in floating point, and that infinity is returned
    // as the scale.
    EXPECT_FALSE(std::isfinite(Rectangle(0, 0, 100, 100).FitInto(empty)));
}

TEST(RectangleShape, DeflateRoundOutAndNormalizeFollowTheOrientation) {
    Rectangle yUp(0, 10, 10, 0);
    // Four different amounts reveal any mix-up of sides. For y-up, top drops to 10 - 2 = 8 and
    // bottom rises to 0 + 4 = 4; for y-down, top becomes 2 and bottom 10 - 4 = 6.
    yUp.DeflateSides(1, 2, 3, 4);
    ExpectBox(yUp, {1, 8, 7, 4});
    Rectangle yDown(0, 0, 10, 10);
    yDown.DeflateSides(1, 2, 3, 4);
    ExpectBox(yDown, {1, 2, 7, 6});
    Rectangle grown(0, 0, 10, 10);
    // A negative amount moves each side outward, so Deflate also serves to grow a box.
    grown.Deflate(-1);
    ExpectBox(grown, {-1, -1, 11, 11});

    // The larger vertical value is rounded up and the smaller down, whichever of them is called
    // top: 9.2 becomes 10 and 0.7 becomes 0 in both orientations.
    Rectangle outUp(0.5f, 9.2f, 9.5f, 0.7f);
    outUp.RoundOut();
    ExpectBox(outUp, {0, 10, 10, 0});
    Rectangle outDown(-0.5f, 0.7f, 9.5f, 9.2f);
    outDown.RoundOut();
    ExpectBox(outDown, {-1, 0, 10, 10});

    // Both pairs start in the wrong order. Normalize yields a y-up box, so a y-down rectangle
    // loses its orientation here.
    Rectangle reversed(10, 0, 0, 10);
    reversed.Normalize();
    ExpectBox(reversed, {0, 10, 10, 0});
}

TEST(RectangleShape, MeasuresAndCorners) {
    const Rectangle r(2, 1, 6, 9);  // y-down
    EXPECT_EQ(r.Width(), 4);
    EXPECT_EQ(r.Height(), 8);
    EXPECT_EQ(r.Area(), 32);
    // With left greater than right, one factor of the product changes sign, and the absolute value
    // keeps the area at 32.
    EXPECT_EQ(Rectangle(6, 1, 2, 9).Area(), 32);
    EXPECT_EQ(r.GetSize(), Size(4, 8));
    EXPECT_EQ(r.Center(), Point(4, 5));
    EXPECT_EQ(r.LeftTop(), Point(2, 1));
    EXPECT_EQ(r.RightBottom(), Point(6, 9));
    // The corners run around the outline, so neighbouring entries form a side; IntersectsTetragon
    // relies on this when it builds its edges.
    const std::array<Point, 4> corners = r.GetCorners();
    EXPECT_EQ(corners[0], Point(2, 1));
    EXPECT_EQ(corners[1], Point(6, 1));
    EXPECT_EQ(corners[2], Point(6, 9));
    EXPECT_EQ(corners[3], Point(2, 9));

    Rectangle moved = r;
    moved.Offset(1, -1);
    // Offset moved the box to (3, 0, 7, 8), and subtracting the point brings it to (2, -1, 6, 7).
    moved -= Point(1, 1);
    ExpectBox(moved, {2, -1, 6, 7});
    moved.DivideBy(0);  // infinities, no trap
    EXPECT_TRUE(std::isinf(moved.right));
}

TEST(RectangleBuilders, FromPointsSizesAndWindowRectangles) {
    // Four distinct values make an exchanged pair of coordinates visible, which matters because
    // the fields are stored in a different order from the constructor's parameters.
    ExpectBox(Rectangle::RectangleFromPoints(Point(1, 2), Point(3, 4)), {1, 2, 3, 4});
    ExpectBox(Rectangle::RectangleFromSize(Size(5, 6)), {0, 0, 5, 6});
    ExpectBox(Rectangle::RectangleFromWidthHeight(5, 6), {0, 0, 5, 6});
    ExpectBox(Rectangle::RectangleFromPixelSize(5, 6), {0, 0, 5, 6});
    const RECT window{1, 2, 3, 4};
    ExpectBox(Rectangle::RectangleFromRECT(window), {1, 2, 3, 4});
    ExpectBox(Rectangle::RectangleFromRECT(&window), {1, 2, 3, 4});
    ExpectBox(Rectangle::RectangleFromRECT(nullptr), {0, 0, 0, 0});
    Rectangle unchanged(9, 9, 9, 9);
    // Null means "leave alone" here, while RectangleFromRECT above turns null into the zero
    // rectangle.
    unchanged.AssignRECT(static_cast<const RECT*>(nullptr));
    ExpectBox(unchanged, {9, 9, 9, 9});
}

TEST(RectangleBuilders, BoundingBoxesOfSequences) {
    const std::vector<Point> points = {{3, -1}, {-2, 4}, {1, 1}};
    const Rectangle fromPoints = Rectangle::RectangleFromPointList(points);
    ExpectBox(fromPoints, {-2, 4, 3, -1});
    EXPECT_FALSE(fromPoints.nullFlagA);
    ExpectBox(Rectangle::RectangleFromPointList({}), {0, 0, 0, 0});

    const std::vector<Rectangle> boxes = {Rectangle(0, 10, 10, 0), Rectangle(-5, 3, 2, -7)};
    // Left comes from the second box (-5), top and right from the first (10 and 10), and bottom
    // from the second (-7).
    const Rectangle united = Rectangle::BoundingRectangleOfRectangles(boxes);
    ExpectBox(united, {-5, 10, 10, -7});
    // The inputs were built from coordinates and have cleared flags, so the set flags show that
    // the result does not inherit them.
    EXPECT_TRUE(united.nullFlagA && united.nullFlagB);
    ExpectBox(Rectangle::BoundingRectangleOfRectangles({}), {0, 0, 0, 0});

    // The diamond spans -1 to 1 on both axes. It supplies left and bottom of the united box, and
    // the second tetragon supplies top 6 and right 7.
    Tetragon diamond(Point(0, -1), Point(-1, 0), Point(0, 1), Point(1, 0));
    const std::vector<Tetragon> quads = {diamond, Tetragon(Rectangle(5, 6, 7, 2))};
    ExpectBox(Rectangle::BoundingRectangleOfTetragons(quads), {-1, 6, 7, -1});
    ExpectBox(Rectangle::BoundingRectangleOfTetragons({}), {0, 0, 0, 0});
}

TEST(RectangleIntersectsTetragon, EdgesCornersAndEnclosure) {
    const Rectangle r(0, 10, 10, 0);
    struct Case {
        const char* name;
        Tetragon t;
        bool result;
    };
    // Each positive case is settled by a different stage of IntersectsTetragon. In "crossing
    // edges" the tetragon's side at x = 5 cuts the rectangle's top side at (5, 10). "tetragon
    // inside" has no crossing and is found by its corners. "diagonal neighbour" must pass through
    // all the stages and still give false: its smallest x and y are both 11, beyond the
    // rectangle's corner at (10, 10).
    const Case cases[] = {
        {"crossing edges", Tetragon(Rectangle(5, 15, 15, 5)), true},
        {"tetragon inside", Tetragon(Rectangle(2, 8, 8, 2)), true},
        // A diamond that encloses the rectangle: no edge crosses and no tetragon corner lies
        // inside, only the rectangle's corners lie in the diamond's region.
        {"rectangle inside", Tetragon(Point(5, -20), Point(-20, 5), Point(5, 30), Point(30, 5)),
         true},
        {"apart", Tetragon(Rectangle(20, 30, 30, 20)), false},
        // A turned square whose corner points at the rectangle's corner but stops short.
        {"diagonal neighbour", Tetragon(Point(12, 11), Point(11, 12), Point(12, 13), Point(13, 12)),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r.IntersectsTetragon(c.t), c.result);
    }
}

}  // namespace
}  // namespace Math
