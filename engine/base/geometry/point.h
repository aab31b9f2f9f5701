/*
 * Holds a pair of float coordinates with in-place arithmetic and two distance measures. The
 * integer forms of scaling and division convert their argument to float and forward to the float
 * forms, so no division truncates. The mutating calls return a reference to the same object and
 * can be chained.
 */
#pragma once

#include <cmath>

#include "engine/base/geometry/win_structs.h"

namespace Math {

// A position in whatever space the caller works in. In-place operations return the point.
struct Point {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Point() = default;
    constexpr Point(float px, float py) : x(px), y(py) {}

    // Integers beyond 2^24 in magnitude may be rounded, since a float has 24 significant bits.
    static constexpr Point PointFromPOINT(const POINT& p) {
        return {static_cast<float>(p.x), static_cast<float>(p.y)};
    }
    constexpr Point& operator=(const POINT& p) {
        x = static_cast<float>(p.x);
        y = static_cast<float>(p.y);
        return *this;
    }

    // Exact comparison of both coordinates.
    constexpr bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Point& o) const { return !(*this == o); }

    constexpr Point& operator-=(const Point& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Point& Scale(float factor) {
        x *= factor;
        y *= factor;
        return *this;
    }
    // A zero divisor is not filtered out: with IEEE floats the coordinates become infinite or NaN.
    constexpr Point& Divide(float divisor) {
        x /= divisor;
        y /= divisor;
        return *this;
    }
    constexpr Point& ScaleInt(int factor) { return Scale(static_cast<float>(factor)); }
    constexpr Point& DivideInt(int divisor) { return Divide(static_cast<float>(divisor)); }

    float Distance(const Point& o) const {
        const float dx = o.x - x;
        const float dy = o.y - y;
        return std::sqrt(dx * dx + dy * dy);
    }

    // Distance to the closest point of the segment from start to end; the square root is taken
    // once, at the end.
    float DistanceToSegment(const Point& start, const Point& end) const {
        const float vx = end.x - start.x;
        const float vy = end.y - start.y;
        const float wx = x - start.x;
        const float wy = y - start.y;
        const float k = wx * vx + wy * vy;
        float dx;
        float dy;
        const float lengthSquared = vx * vx + vy * vy;
        // The closest point is start. A segment of zero length also ends here, because k is then
        // 0, which keeps the division below away from a zero length.
        if (k <= 0.0f) {
            dx = wx;
            dy = wy;
        } else if (k >= lengthSquared) {
            dx = x - end.x;
            dy = y - end.y;
        } else {
            // For the segment (0, 0) to (10, 0) and the point (4, 3), k = 40 and t = 40 / 100 =
            // 0.4. The foot is (4, 0) and the distance 3.
            const float t = k / lengthSquared;
            dx = x - (start.x + vx * t);
            dy = y - (start.y + vy * t);
        }
        return std::sqrt(dx * dx + dy * dy);
    }
};

}  // namespace Math
