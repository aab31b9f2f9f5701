/*
 * Checks how segments meet, their vector operations and some point functions against results
 * worked out by hand. The meeting test sets one fixed base segment against a table of others, so a
 * row differs from the next only in the other segment and the expected result. EXPECT_EQ stands
 * where a float must match exactly, EXPECT_FLOAT_EQ where a few units of rounding are allowed.
 */
#include "engine/base/geometry/segment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace Math {
namespace {

TEST(SegmentIntersect, KindsAndPoints) {
    const Segment base(Point(0, 0), Point(2, 0));
    struct Case {
        const char* name;
        Segment other;
        int32_t kind;
        Point point;
    };
    // In Intersect, t is the share of the way along the base, and u the share along the other
    // segment counted back from its end. For "lines cross outside" t = -6 / -4 = 1.5, and for
    // "outside the other" u = -6 / -4 = 1.5. Either one beyond 1 gives kOutside, but the point is
    // still computed from t.
    const Case cases[] = {
        {"crossing inside both", Segment(Point(1, -1), Point(1, 1)), SegmentIntersection::kCrossing,
         Point(1, 0)},
        {"at this segment's end", Segment(Point(2, -1), Point(2, 1)),
         SegmentIntersection::kAtEndPoint, Point(2, 0)},
        {"at this segment's start", Segment(Point(0, -1), Point(0, 1)),
         SegmentIntersection::kAtEndPoint, Point(0, 0)},
        {"at the other's end", Segment(Point(1, 0), Point(1, 3)), SegmentIntersection::kAtEndPoint,
         Point(1, 0)},
        {"lines cross outside", Segment(Point(3, -1), Point(3, 1)), SegmentIntersection::kOutside,
         Point(3, 0)},
        {"outside the other", Segment(Point(1, 1), Point(1, 3)), SegmentIntersection::kOutside,
         Point(1, 0)},
        {"parallel", Segment(Point(0, 1), Point(2, 1)), SegmentIntersection::kParallel, Point()},
        {"collinear apart", Segment(Point(3, 0), Point(4, 0)), SegmentIntersection::kCollinear,
         Point()},
        {"collinear overlapping", Segment(Point(1, 0), Point(5, 0)),
         SegmentIntersection::kCollinear, Point()},
        {"zero length", Segment(Point(1, 0), Point(1, 0)), SegmentIntersection::kCollinear,
         Point()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SegmentIntersection result = base.Intersect(c.other);
        EXPECT_EQ(result.kind, c.kind);
        // In the parallel and collinear rows this checks that the point keeps its default, because
        // Intersect returns before setting it.
        EXPECT_FLOAT_EQ(result.point.x, c.point.x);
        EXPECT_FLOAT_EQ(result.point.y, c.point.y);
    }
}

TEST(SegmentVector, LengthDirectionAndAngles) {
    const Segment s(Point(1, 1), Point(4, 5));
    EXPECT_EQ(s.Length(), 5.0f);
    EXPECT_EQ(s.Direction(), Point(3, 4));
    EXPECT_EQ(Segment::SegmentFromSize(3, 4).Length(), 5.0f);
    EXPECT_EQ(Segment::SegmentFromPoint(Point(3, 4)), Segment(Point(0, 0), Point(3, 4)));

    const Segment east = Segment::SegmentFromSize(1, 0);
    const Segment north = Segment::SegmentFromSize(0, 1);
    // The y difference is 0 - 0 = +0, so atan2 gives +pi for west. A negative zero would give -pi
    // and turn the south to west angle into -pi / 2.
    const Segment west = Segment::SegmentFromSize(-1, 0);
    const Segment south = Segment::SegmentFromSize(0, -1);
    const float pi = std::numbers::pi_v<float>;
    EXPECT_FLOAT_EQ(east.AngleTo(north), pi / 2);
    EXPECT_FLOAT_EQ(north.AngleTo(east), -pi / 2);
    // Not brought into any range: south to west is more than a half turn.
    EXPECT_FLOAT_EQ(south.AngleTo(west), pi + pi / 2);
}

TEST(SegmentVector, NormalizeScaleMoveAndNegate) {
    Segment s(Point(1, 1), Point(4, 5));
    const Segment unit = s.GetNormalized();
    // 3 / 5 and 4 / 5 round to the same floats as 0.6f and 0.8f, so exact equality holds.
    EXPECT_EQ(unit, Segment(Point(0, 0), Point(0.6f, 0.8f)));
    EXPECT_EQ(s, Segment(Point(1, 1), Point(4, 5)));
    s.Normalize();
    EXPECT_EQ(s, unit);

    Segment zero(Point(2, 2), Point(2, 2));
    zero.Normalize();
    EXPECT_EQ(zero, Segment());

    const Segment doubled = Segment(Point(1, 1), Point(4, 5)).GetScaledLength(2);
    EXPECT_EQ(doubled, Segment(Point(1, 1), Point(7, 9)));
    EXPECT_EQ(doubled.Length(), 10.0f);

    Segment moved(Point(1, 1), Point(4, 5));
    moved.MoveTo(Point(-1, 0));
    EXPECT_EQ(moved, Segment(Point(-1, 0), Point(2, 4)));

    EXPECT_EQ(-Segment(Point(1, -2), Point(3, 0)), Segment(Point(-1, 2), Point(-3, -0.0f)));
}

TEST(PointDistanceToSegment, PerpendicularFootOrNearerEnd) {
    const Point a(0, 0);
    const Point b(10, 0);
    struct Case {
        Point p;
        float distance;
    };
    // (-3, 4) and (13, -4) lie beyond the ends, so their distance of 5 is measured to a and b, not
    // to the line.
    const Case cases[] = {
        {Point(5, 3), 3}, {Point(-3, 4), 5}, {Point(13, -4), 5}, {Point(0, 2), 2}, {Point(7, 0), 0},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.p.DistanceToSegment(a, b), c.distance);
    }
    // A segment of one point: the distance to that point, no division by zero.
    EXPECT_FLOAT_EQ(Point(3, 4).DistanceToSegment(a, a), 5.0f);
}

TEST(PointArithmetic, InPlaceOperationsAndConversions) {
    Point p(3, 4);
    EXPECT_EQ(p.Distance(Point(0, 0)), 5.0f);
    p -= Point(1, 1);
    EXPECT_EQ(p, Point(2, 3));
    // These calls change p in place, so each line starts from the last result: (2, 3), (4, 6), (1,
    // 1.5), then (4, 6) and (2, 3) again.
    EXPECT_EQ(p.Scale(2).Divide(4), Point(1, 1.5f));
    EXPECT_EQ(p.ScaleInt(4), Point(4, 6));
    EXPECT_EQ(p.DivideInt(2), Point(2, 3));
    EXPECT_NE(p, Point(2, 3.0001f));
    EXPECT_EQ(Point::PointFromPOINT({-7, 8}), Point(-7, 8));
    p = POINT{5, -6};
    EXPECT_EQ(p, Point(5, -6));
    // Division by zero gives infinities, no trap.
    p.DivideInt(0);
    EXPECT_TRUE(std::isinf(p.x) && std::isinf(p.y));
}

}  // namespace
}  // namespace Math
