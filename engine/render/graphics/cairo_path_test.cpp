/*
 * Checks path building through the stored points and type bytes, without drawing anything.
 * Expected positions are worked out by hand, and curves are counted from the types, since three
 * Bezier points make one segment. Where the public calls do not reach far enough, the tests go
 * through GetData to the storage itself. Each test makes its own paths, so their order does not
 * matter.
 */
#include "engine/render/graphics/cairo_path.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Graphics {
namespace {

using Math::Point;

// The tolerance applies to x and y separately. Neither the order of the points nor how often one
// occurs is checked.
bool Contains(const std::vector<Point>& points, Point p, float tolerance = 1e-4f) {
    for (const Point& q : points) {
        if (std::fabs(q.x - p.x) <= tolerance && std::fabs(q.y - p.y) <= tolerance) {
            return true;
        }
    }
    return false;
}

size_t CountBezierSegments(const PathData& data) {
    size_t n = 0;
    for (uint8_t t : data.Types()) {
        // The mask drops flags such as the closing one, which would otherwise hide the last point
        // of a closed curve. A segment stores two control points and its end; its start belongs to
        // whatever came before.
        n += (t & kPathPointTypeMask) == kPathPointBezier;
    }
    return n / 3;
}

TEST(CairoPathTest, RectangleFromTwoCornersAndFromARectangle) {
    CairoPath path(false);
    // The larger corner comes first, to show that the result still starts at the smallest x and y.
    path.AddRectangle(10, 20, 0, 0);
    std::vector<Point> expected = {{0, 0}, {10, 0}, {10, 20}, {0, 20}};
    EXPECT_EQ(path.GetPoints(), expected);

    CairoPath fromRect(false);
    fromRect.AddRectangle(Math::Rectangle(0, 30, 10, 5));  // left, top, right, bottom
    expected = {{0, 5}, {10, 5}, {10, 30}, {0, 30}};
    EXPECT_EQ(fromRect.GetPoints(), expected);
    // Closing is a flag on the last point; the first point is not stored again, hence four points
    // and not five.
    EXPECT_EQ(fromRect.GetData()->Types().back(), kPathPointLine | kPathPointCloseFlag);
}

TEST(CairoPathTest, LinesJoinOpenFiguresButNotNewOnes) {
    CairoPath path(false);
    path.AddLine(0, 0, 1, 0);
    path.AddLine(1, 0, 2, 0);  // continues at the last point: no extra point
    path.AddLine(3, 0, 4, 0);  // joined by a line to (3, 0)
    const std::vector<uint8_t> joined = {kPathPointStart, kPathPointLine, kPathPointLine,
                                         kPathPointLine, kPathPointLine};
    EXPECT_EQ(path.GetData()->Types(), joined);
    path.StartFigure();
    path.AddLine(5, 5, 6, 6);
    // The first figure holds 2 + 1 + 2 = 5 points, at indices 0 to 4, so the new one starts at 5.
    EXPECT_EQ(path.GetData()->Types()[5], kPathPointStart);
    path.CloseFigure();
    EXPECT_EQ(path.GetData()->Types()[6], kPathPointLine | kPathPointCloseFlag);
    // No StartFigure is needed here: after a closed figure the next piece begins a new one. Its
    // four points bring the total to 5 + 2 + 4 = 11.
    path.AddBezier(7, 7, 8, 8, 9, 9, 10, 10);
    EXPECT_EQ(path.GetData()->Types()[7], kPathPointStart);
    EXPECT_EQ(path.GetPoints().size(), 11u);
}

TEST(CairoPathTest, RoundRectangleRadiusIsClampedToHalfTheSmallerSide) {
    CairoPath path(false);
    // The short sides are used up by the radius, so the arcs on each of them meet at its middle,
    // (40, 10) and (0, 10). The four arcs therefore share two centres, (30, 10) and (10, 10).
    path.AddRoundRectangle(Math::Rectangle(0, 20, 40, 0), 50.0f);  // 40 x 20, radius 10
    std::vector<Point> points = path.GetPoints();
    // The arcs meet the sides 10 from each corner.
    for (Point p : {Point(30, 0), Point(40, 10), Point(10, 20), Point(0, 10)}) {
        EXPECT_TRUE(Contains(points, p)) << p.x << "," << p.y;
    }
    // The wide tolerance makes sure that no point comes even near the square corner.
    EXPECT_FALSE(Contains(points, Point(40, 0), 0.5f));
    EXPECT_EQ(CountBezierSegments(*path.GetData()), 4u);
    // Every curve end lies on a circle of radius 10 around one of the two arc centres.
    const std::vector<uint8_t>& types = path.GetData()->Types();
    for (size_t i = 0; i < points.size(); ++i) {
        // A curve's end is normally followed by a point of another type, or by nothing. When two
        // curves follow each other directly, the end of the first has a control point after it;
        // there the type three places back, that of the point before the curve, tells it apart.
        bool curveEnd =
            (types[i] & kPathPointTypeMask) == kPathPointBezier &&
            (i + 1 == points.size() || (types[i + 1] & kPathPointTypeMask) != kPathPointBezier ||
             (i >= 3 && (types[i - 3] & kPathPointTypeMask) != kPathPointBezier));
        if (!curveEnd) {
            continue;
        }
        const Point& p = points[i];
        float d1 = std::hypot(p.x - 30, p.y - 10);
        float d2 = std::hypot(p.x - 10, p.y - 10);
        EXPECT_TRUE(std::fabs(d1 - 10) < 1e-3f || std::fabs(d2 - 10) < 1e-3f) << i;
    }
}

TEST(CairoPathTest, RoundRectangleWithNegativeRadiusHasSquareCorners) {
    CairoPath path(false);
    path.AddRoundRectangle(Math::Rectangle(0, 20, 40, 0), -5.0f);
    std::vector<Point> points = path.GetPoints();
    for (Point p : {Point(0, 0), Point(40, 0), Point(40, 20), Point(0, 20)}) {
        EXPECT_TRUE(Contains(points, p));
    }
    // Repeated points are allowed, but each one has to lie on a line through one of the four
    // sides, so no control point may be pulled inwards.
    for (const Point& p : points) {
        EXPECT_TRUE(p.x == 0 || p.x == 40 || p.y == 0 || p.y == 20);
    }
}

TEST(CairoPathTest, RoundedSquareHasFourQuarterArcs) {
    CairoPath path(false);
    // This order of corners runs through the four branches of AddCornerArc that sweep by -90
    // degrees; the reverse order would take those with +90.
    const Point square[] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    path.AddRoundedPolygon(square, 2.0f);
    EXPECT_EQ(CountBezierSegments(*path.GetData()), 4u);
    std::vector<Point> points = path.GetPoints();
    // Quarter arcs of 4 x 4 boxes: each ends 2 from its corner along both sides.
    for (Point p : {Point(0, 2), Point(2, 0), Point(0, 8), Point(2, 10), Point(8, 10), Point(10, 8),
                    Point(10, 2), Point(8, 0)}) {
        EXPECT_TRUE(Contains(points, p)) << p.x << "," << p.y;
    }
    EXPECT_TRUE(path.GetData()->Types().back() & kPathPointCloseFlag);
}

TEST(CairoPathTest, RoundedPolygonEdgeCases) {
    CairoPath two(false);
    const Point line[] = {{0, 0}, {5, 5}};
    // Two points become a plain line, so the slanted direction and the radius play no part.
    two.AddRoundedPolygon(line, 2.0f);
    EXPECT_EQ(two.GetPoints(), (std::vector<Point>{{0, 0}, {5, 5}}));

    CairoPath one(false);
    const Point single[] = {{3, 3}};
    one.AddRoundedPolygon(single, 2.0f);
    // An empty span returns before any index is taken modulo its size, which would divide by zero.
    one.AddRoundedPolygon({}, 2.0f);
    EXPECT_TRUE(one.GetPoints().empty());

    // (5, 0) lies between two horizontal edges: no arc there.
    CairoPath straight(false);
    const Point withStraight[] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, 0}};
    straight.AddRoundedPolygon(withStraight, 2.0f);
    EXPECT_EQ(CountBezierSegments(*straight.GetData()), 4u);

    // Only diagonal edges: no arc at all, so nothing is added.
    CairoPath triangle(false);
    // The edge from (0, 10) back to (0, 0) is vertical, but both its neighbours are slanted, so no
    // corner joins a vertical edge to a horizontal one.
    const Point diagonal[] = {{0, 0}, {10, 5}, {0, 10}};
    triangle.AddRoundedPolygon(diagonal, 2.0f);
    EXPECT_TRUE(triangle.GetPoints().empty());
}

TEST(CairoPathTest, RoundedPolygonRadiusClampsToHalfTheEdges) {
    CairoPath path(false);
    const Point thin[] = {{0, 0}, {0, 4}, {20, 4}, {20, 0}};
    path.AddRoundedPolygon(thin, 10.0f);  // radius 2: half the 4-unit edges
    std::vector<Point> points = path.GetPoints();
    // On the 4-unit edges the two arcs meet in the middle, here at (0, 2); on the long edge the
    // arc ends 2 before the corner, at 20 - 2 = 18.
    EXPECT_TRUE(Contains(points, Point(0, 2)));
    EXPECT_TRUE(Contains(points, Point(2, 0)));
    EXPECT_TRUE(Contains(points, Point(18, 4)));
}

TEST(CairoPathTest, ArcAnglesAreThoseOfTheEllipsePoints) {
    CairoPath path(false);
    // A sweep of zero still stores the start point, which is all this test needs.
    path.GetData()->AddArc(0, 0, 40, 20, 45.0f, 0.0f);
    // The ellipse point seen from the centre at 45 degrees, not the parameter 45.
    float offset = std::sqrt(80.0f);
    // At 45 degrees x and y are equally far from the centre, so t * t / 400 + t * t / 100 = 1
    // gives t * t = 80, about 8.94. The parameter 45 would give (14.14, 7.07) from the centre
    // instead.
    EXPECT_TRUE(Contains(path.GetPoints(), Point(20 + offset, 10 + offset), 1e-3f));

    CairoPath ellipse(false);
    ellipse.GetData()->AddEllipse(0, 0, 40, 20);
    for (const Point& p : ellipse.GetPoints()) {
        // curve ends lie on the ellipse, control points outside it
        float v = std::pow((p.x - 20) / 20, 2.0f) + std::pow((p.y - 10) / 10, 2.0f);
        // v is 1 on the ellipse and less than 1 inside it; the small margin allows for float
        // rounding.
        EXPECT_GE(v, 1.0f - 1e-4f);
    }
    EXPECT_EQ(CountBezierSegments(*ellipse.GetData()), 4u);
}

TEST(CairoPathTest, MatrixChangesApplyTheWholeMatrixEachTime) {
    CairoPath path(false);
    path.AddLine(0, 0, 1, 1);
    // The points move as soon as the matrix changes, with no call to ApplyTransform here. Applying
    // only the newly added part would leave the first point at (10, 0).
    path.Transform().Translate(5, 0, false);
    path.Transform().Translate(5, 0, false);
    // 5 after the first change, then the whole matrix (10) again
    EXPECT_EQ(path.GetPoints(), (std::vector<Point>{{15, 0}, {16, 1}}));
}

TEST(CairoPathTest, TransformPointsLeavesTheMatrixAlone) {
    CairoPath path(false);
    path.AddLine(1, 2, 3, 4);
    // Doubles, then moves by 1: (1, 2) becomes (3, 5).
    path.TransformPoints(Math::Matrix::MatrixFromCoefficients(2, 0, 0, 2, 1, 1));
    EXPECT_EQ(path.GetPoints(), (std::vector<Point>{{3, 5}, {7, 9}}));
    EXPECT_TRUE(path.GetTransform().IsIdentity());
}

TEST(CairoPathTest, FillModes) {
    CairoPath path(false);
    EXPECT_EQ(path.GetFillMode(), kFillModeAlternate);
    path.SetFillMode(true);
    EXPECT_EQ(path.GetFillMode(), kFillModeWinding);
    EXPECT_EQ(CairoPath(true).GetFillMode(), kFillModeWinding);
    CairoPath none;
    // Without storage there is nowhere to keep the mode, so the call has no effect.
    none.SetFillMode(true);
    EXPECT_EQ(none.GetFillMode(), kFillModeAlternate);
    none.AddLine(0, 0, 1, 1);
    EXPECT_TRUE(none.GetPoints().empty());
}

TEST(CairoPathTest, CloneCopiesPointsWithIdentityMatrix) {
    CairoPath path(true);
    path.AddLine(0, 0, 1, 1);
    path.Transform().Translate(3, 4, false);
    std::shared_ptr<Path> clone = path.Clone();
    EXPECT_EQ(clone->GetPoints(), path.GetPoints());
    EXPECT_TRUE(clone->GetTransform().IsIdentity());
    EXPECT_EQ(clone->GetFillMode(), kFillModeWinding);
    // Would also lengthen the original if the two shared their storage.
    clone->AddLine(9, 9, 10, 10);
    EXPECT_EQ(path.GetPoints().size(), 2u);
}

TEST(CairoPathTest, AddPathAppendsSeparateFigures) {
    auto path = std::make_shared<CairoPath>(false);
    path->AddLine(0, 0, 1, 0);
    path->AddPath(path);  // itself: the figures are copied first
    // Has to stop the test on failure, because the next line reads index 2.
    ASSERT_EQ(path->GetPoints().size(), 4u);
    EXPECT_EQ(path->GetData()->Types()[2], kPathPointStart);
    path->AddPath(nullptr);
    EXPECT_EQ(path->GetPoints().size(), 4u);
}

}  // namespace
}  // namespace Graphics
