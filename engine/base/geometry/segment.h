#pragma once

#include <cmath>
#include <cstdint>

#include "engine/base/geometry/point.h"

namespace Math {

// How two segments meet, and where (the point is set for kinds 2, 3 and 4 only).
struct SegmentIntersection {
    enum Kind : int32_t {
        kParallel = 0,    // parallel and apart
        kCollinear = 1,   // on one line
        kAtEndPoint = 2,  // meet at an end point of either segment
        kCrossing = 3,    // cross inside both
        kOutside = 4,     // the lines cross outside at least one segment
    };
    int32_t kind = kParallel;
    Point point;
};

// A start and an end point; also a vector when it starts at the origin.
struct Segment {
    Point start;
    Point end;

    constexpr Segment() = default;
    constexpr Segment(const Point& s, const Point& e) : start(s), end(e) {}

    // From the origin to (width, height).
    static constexpr Segment SegmentFromSize(float width, float height) {
        return {Point(0.0f, 0.0f), Point(width, height)};
    }
    // From the origin to p.
    static constexpr Segment SegmentFromPoint(const Point& p) { return {Point(0.0f, 0.0f), p}; }

    constexpr bool operator==(const Segment&) const = default;

    float Length() const {
        const float dx = end.x - start.x;
        const float dy = end.y - start.y;
        return std::sqrt(dx * dx + dy * dy);
    }
    constexpr Point Direction() const { return {end.x - start.x, end.y - start.y}; }
    // The other's direction angle minus this one's, in radians, not brought into any range.
    float AngleTo(const Segment& o) const {
        return std::atan2(o.end.y - o.start.y, o.end.x - o.start.x) -
               std::atan2(end.y - start.y, end.x - start.x);
    }
    // Becomes the unit direction vector from the origin; a zero-length segment becomes zero.
    Segment& Normalize() {
        const float length = Length();
        if (length == 0.0f) {
            *this = Segment();
            return *this;
        }
        const Point d = Direction();
        start = Point(0.0f, 0.0f);
        end = Point(d.x / length, d.y / length);
        return *this;
    }
    Segment GetNormalized() const {
        Segment copy(*this);
        return copy.Normalize();
    }
    // Multiplies the length by the factor; the start stays.
    constexpr Segment& ScaleLength(float factor) {
        end.x = start.x + (end.x - start.x) * factor;
        end.y = start.y + (end.y - start.y) * factor;
        return *this;
    }
    constexpr Segment GetScaledLength(float factor) const {
        Segment copy(*this);
        return copy.ScaleLength(factor);
    }
    // Moves the segment to start at p, keeping its direction and length.
    constexpr Segment& MoveTo(const Point& p) {
        const Point d = Direction();
        start = p;
        end = Point(p.x + d.x, p.y + d.y);
        return *this;
    }
    // All four values negated.
    constexpr Segment operator-() const {
        return {Point(-start.x, -start.y), Point(-end.x, -end.y)};
    }

    // Where this segment (P to Q) meets the other (R to S).
    SegmentIntersection Intersect(const Segment& o) const {
        const Point& p = start;
        const Point& q = end;
        const Point& r = o.start;
        const Point& s = o.end;
        const float den = (q.y - p.y) * (s.x - r.x) - (s.y - r.y) * (q.x - p.x);
        const float tNum = (s.x - r.x) * (s.y - p.y) - (s.y - r.y) * (s.x - p.x);
        const float uNum = (q.y - p.y) * (s.x - p.x) - (q.x - p.x) * (s.y - p.y);
        SegmentIntersection result;
        if (den == 0.0f) {
            result.kind = (tNum == 0.0f && uNum == 0.0f) ? SegmentIntersection::kCollinear
                                                         : SegmentIntersection::kParallel;
            return result;
        }
        const float t = tNum / den;
        const float u = uNum / den;
        result.point = Point(p.x + t * (q.x - p.x), p.y + t * (q.y - p.y));
        if (0.0f <= u && u <= 1.0f && 0.0f <= t && t <= 1.0f) {
            const bool atEnd = t == 0.0f || t == 1.0f || u == 0.0f || u == 1.0f;
            result.kind = atEnd ? SegmentIntersection::kAtEndPoint : SegmentIntersection::kCrossing;
        } else {
            result.kind = SegmentIntersection::kOutside;
        }
        return result;
    }
};

}  // namespace Math
