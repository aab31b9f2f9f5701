/*
 * Builds bounding boxes over sequences of points, rectangles or tetragons, and tests how a
 * rectangle lies against a tetragon. The sequence functions take the first element as the starting
 * box and widen it with the rest, after answering an empty sequence separately. The tetragon tests
 * rest on Contains for corners, and the overlap test adds segment crossings and a polygon region.
 */
#include "engine/base/geometry/rectangle.h"

#include "engine/base/geometry/polygon_region.h"
#include "engine/base/geometry/segment.h"
#include "engine/base/geometry/tetragon.h"

namespace Math {

Rectangle Rectangle::RectangleFromPointList(std::span<const Point> points) {
    if (points.empty()) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    float minX = points[0].x;
    float maxX = points[0].x;
    float minY = points[0].y;
    float maxY = points[0].y;
    for (const Point& p : points.subspan(1)) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The constructor order is (left, top, right, bottom), so maxY goes second and the box comes
    // out y-up.
    return {minX, maxY, maxX, minY};
}

namespace {

// Smallest left and bottom, largest right and top: the sides are taken as stored, whatever the
// orientation of each box.
void GrowToHold(Rectangle& bounds, const Rectangle& r) {
    bounds.left = std::min(bounds.left, r.left);
    bounds.right = std::max(bounds.right, r.right);
    bounds.top = std::max(bounds.top, r.top);
    bounds.bottom = std::min(bounds.bottom, r.bottom);
}

}  // namespace

Rectangle Rectangle::BoundingRectangleOfRectangles(std::span<const Rectangle> rectangles) {
    Rectangle bounds;
    if (rectangles.empty()) {
        return bounds;
    }
    // Assignment copies only coordinates, so bounds keeps the set flags of its default
    // construction. Initialising it directly from rectangles[0] would copy that element's flags
    // instead.
    bounds = rectangles[0];
    for (const Rectangle& r : rectangles.subspan(1)) {
        GrowToHold(bounds, r);
    }
    return bounds;
}

Rectangle Rectangle::BoundingRectangleOfTetragons(std::span<const Tetragon> tetragons) {
    Rectangle bounds;
    if (tetragons.empty()) {
        return bounds;
    }
    bounds = tetragons[0].GetBoundingRectangle();
    for (const Tetragon& t : tetragons.subspan(1)) {
        GrowToHold(bounds, t.GetBoundingRectangle());
    }
    return bounds;
}

bool Rectangle::ContainsTetragon(const Tetragon& t) const {
    for (const Point& c : t.corners) {
        if (!Contains(c)) {
            return false;
        }
    }
    return true;
}

bool Rectangle::IntersectsTetragon(const Tetragon& t) const {
    const std::array<Point, 4> mine = GetCorners();
    for (int i = 0; i < 4; ++i) {
        const Segment edge(mine[i], mine[(i + 1) % 4]);
        for (int j = 0; j < 4; ++j) {
            const Segment other(t.corners[j], t.corners[(j + 1) % 4]);
            if (edge.Intersect(other).kind == SegmentIntersection::kCrossing) {
                return true;
            }
        }
    }
    // Without a crossing, one shape may still hold the other, so corners are tested both ways.
    for (const Point& c : t.corners) {
        if (Contains(c)) {
            return true;
        }
    }
    std::array<POINT, 4> polygon;
    for (int j = 0; j < 4; ++j) {
        polygon[j] = {TruncateToInt32(t.corners[j].x), TruncateToInt32(t.corners[j].y)};
    }
    // The region takes integer points, so this last check works in whole units, unlike the float
    // checks before it.
    const PolygonRegion region(polygon);
    for (const Point& c : mine) {
        if (region.Contains({TruncateToInt32(c.x), TruncateToInt32(c.y)})) {
            return true;
        }
    }
    return false;
}

}  // namespace Math
