#pragma once

#include <algorithm>
#include <array>

#include "engine/base/geometry/point.h"
#include "engine/base/geometry/polygon_region.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/base/geometry/size.h"

namespace Math {

class Matrix;

// An arbitrary quadrilateral of four corners, indexed 0 to 3 (rotated boxes, quads). Built from
// a rectangle the corners are (left, bottom), (left, top), (right, top), (right, bottom), so
// corners 1 and 3 are the opposite corners (left, top) and (right, bottom).
class Tetragon {
public:
    std::array<Point, 4> corners{};

    constexpr Tetragon() = default;
    constexpr explicit Tetragon(const Rectangle& r)
        : corners{Point(r.left, r.bottom), Point(r.left, r.top), Point(r.right, r.top),
                  Point(r.right, r.bottom)} {}
    constexpr Tetragon(const Point& c0, const Point& c1, const Point& c2, const Point& c3)
        : corners{c0, c1, c2, c3} {}

    // Corners (0, 0), (0, height), (width, height), (width, 0).
    static constexpr Tetragon TetragonFromSize(const Size& size) {
        return TetragonFromWidthHeight(size.width, size.height);
    }
    static constexpr Tetragon TetragonFromWidthHeight(float width, float height) {
        return {Point(0.0f, 0.0f), Point(0.0f, height), Point(width, height), Point(width, 0.0f)};
    }
    // The rectangle around the segment from start to end, extended by halfWidth on all four
    // sides (beyond both ends too) and turned to the segment's direction. A segment of one point
    // gives the axis-aligned square of side 2 * halfWidth around it.
    static Tetragon TetragonAroundSegment(const Point& start, const Point& end, float halfWidth);
    // The outline of the unit square placed by m, grown by a margin given in device units.
    static Tetragon TetragonFromMatrix(float marginX, float marginY, const Matrix& m);

    bool operator==(const Tetragon&) const = default;

    // Indexes outside 0 to 3 wrap around instead of reaching outside the corners.
    constexpr Point& Corner(int index) { return corners[static_cast<unsigned>(index) & 3u]; }
    constexpr const Point& Corner(int index) const {
        return corners[static_cast<unsigned>(index) & 3u];
    }

    constexpr void Offset(float dx, float dy) {
        for (Point& c : corners) {
            c.x += dx;
            c.y += dy;
        }
    }
    // Midpoint of corners 1 and 3.
    constexpr Point Center() const {
        const Point& c1 = corners[1];
        const Point& c3 = corners[3];
        return {c1.x + (c3.x - c1.x) * 0.5f, c3.y + (c1.y - c3.y) * 0.5f};
    }
    // The y-up bounding box, flags cleared.
    Rectangle GetBoundingRectangle() const {
        float minX = corners[0].x;
        float maxX = corners[0].x;
        float minY = corners[0].y;
        float maxY = corners[0].y;
        for (int i = 1; i < 4; ++i) {
            minX = std::min(minX, corners[i].x);
            maxX = std::max(maxX, corners[i].x);
            minY = std::min(minY, corners[i].y);
            maxY = std::max(maxY, corners[i].y);
        }
        return {minX, maxY, maxX, minY};
    }
    // Left and top from corner 1, right and bottom from corner 3; exact only for axis-aligned
    // tetragons.
    constexpr Rectangle ToRectangle() const {
        return {corners[1].x, corners[1].y, corners[3].x, corners[3].y};
    }
    float CornerDistance(int i, int j) const { return Corner(i).Distance(Corner(j)); }

    // Strictly inside (points on an edge line are outside); exact for rectangles and
    // parallelograms.
    bool ContainsPoint(const Point& p) const {
        static constexpr int kBase[4] = {2, 3, 0, 1};
        static constexpr int kTip[4] = {1, 2, 3, 0};
        for (int i = 0; i < 4; ++i) {
            const Point& base = corners[kBase[i]];
            const Point& tip = corners[kTip[i]];
            const float ex = tip.x - base.x;
            const float ey = tip.y - base.y;
            const float k = (p.x - base.x) * ex + (p.y - base.y) * ey;
            if (!(0.0f < k && k < ex * ex + ey * ey)) {
                return false;
            }
        }
        return true;
    }
    // True when a corner of either tetragon lies strictly inside the other.
    bool Overlaps(const Tetragon& o) const {
        for (int i = 0; i < 4; ++i) {
            if (ContainsPoint(o.corners[i]) || o.ContainsPoint(corners[i])) {
                return true;
            }
        }
        return false;
    }
    // The smallest distance from p to the four edges.
    float DistanceToOutline(const Point& p) const {
        float d = p.DistanceToSegment(corners[1], corners[2]);
        d = std::min(d, p.DistanceToSegment(corners[2], corners[3]));
        d = std::min(d, p.DistanceToSegment(corners[3], corners[0]));
        return std::min(d, p.DistanceToSegment(corners[0], corners[1]));
    }
    // The window region of the corners rounded half away from zero (winding fill).
    PolygonRegion CreateRegion() const;
};

}  // namespace Math
