#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>

#include "engine/base/geometry/math_helpers.h"
#include "engine/base/geometry/point.h"
#include "engine/base/geometry/size.h"
#include "engine/base/geometry/win_structs.h"

namespace Math {

class Tetragon;

// An axis-aligned box of four floats stored as left, bottom, right, top. Both vertical
// orientations are accepted: top > bottom is y-up (PDF user space), top < bottom is y-down
// (window pixels). Nothing normalises implicitly; each operation that cares keeps the
// orientation it was given. Coordinate constructors take (left, top, right, bottom).
class Rectangle {
public:
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    // Set by default construction, SetNull and Assign, cleared by the coordinate constructors,
    // left alone by the other assignments. No geometry operation reads them.
    bool nullFlagA = true;
    bool nullFlagB = true;

    constexpr Rectangle() = default;
    constexpr Rectangle(float l, float t, float r, float b)
        : left(l), bottom(b), right(r), top(t), nullFlagA(false), nullFlagB(false) {}

    // Left and top from p, right and bottom from q.
    static constexpr Rectangle RectangleFromPoints(const Point& p, const Point& q) {
        return {p.x, p.y, q.x, q.y};
    }
    // The y-down rectangle (0, 0, width, height).
    static constexpr Rectangle RectangleFromSize(const Size& size) {
        return {0.0f, 0.0f, size.width, size.height};
    }
    static constexpr Rectangle RectangleFromWidthHeight(float width, float height) {
        return {0.0f, 0.0f, width, height};
    }
    static constexpr Rectangle RectangleFromPixelSize(uint32_t width, uint32_t height) {
        return {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
    }
    static constexpr Rectangle RectangleFromRECT(const RECT& r) {
        return {static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
                static_cast<float>(r.bottom)};
    }
    // A null pointer gives the zero rectangle with both flags cleared.
    static constexpr Rectangle RectangleFromRECT(const RECT* r) {
        return r ? RectangleFromRECT(*r) : Rectangle(0.0f, 0.0f, 0.0f, 0.0f);
    }
    // The y-up bounding box; an empty sequence gives the zero rectangle. Flags cleared.
    static Rectangle RectangleFromPointList(std::span<const Point> points);
    // Starts from the first rectangle, then takes the smallest left and bottom and the largest
    // right and top over all of them. Flags set; an empty sequence gives the zero rectangle.
    static Rectangle BoundingRectangleOfRectangles(std::span<const Rectangle> rectangles);
    // The same rule over each tetragon's bounding rectangle.
    static Rectangle BoundingRectangleOfTetragons(std::span<const Tetragon> tetragons);

    // All four coordinates zero and both flags set (the default value).
    constexpr void SetNull() {
        Set(0.0f, 0.0f, 0.0f, 0.0f);
        nullFlagA = true;
        nullFlagB = true;
    }

    constexpr void Set(float l, float t, float r, float b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }

    // Copies the four coordinates; the flags stay as they are.
    constexpr Rectangle& operator=(const Rectangle& o) {
        left = o.left;
        bottom = o.bottom;
        right = o.right;
        top = o.top;
        return *this;
    }
    constexpr Rectangle(const Rectangle&) = default;

    // Copies the four coordinates and sets both flags.
    constexpr void Assign(const Rectangle& o) {
        *this = o;
        nullFlagA = true;
        nullFlagB = true;
    }
    constexpr void AssignRECT(const RECT& r) {
        Set(static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
            static_cast<float>(r.bottom));
    }
    // A null pointer leaves the rectangle unchanged.
    constexpr void AssignRECT(const RECT* r) {
        if (r) {
            AssignRECT(*r);
        }
    }

    // Bit-for-bit comparison of the four coordinates: 0 and -0 differ.
    bool operator==(const Rectangle& o) const {
        return std::bit_cast<uint32_t>(left) == std::bit_cast<uint32_t>(o.left) &&
               std::bit_cast<uint32_t>(bottom) == std::bit_cast<uint32_t>(o.bottom) &&
               std::bit_cast<uint32_t>(right) == std::bit_cast<uint32_t>(o.right) &&
               std::bit_cast<uint32_t>(top) == std::bit_cast<uint32_t>(o.top);
    }
    bool operator!=(const Rectangle& o) const { return !(*this == o); }

    // Exact comparison with the RECT's left, top, right and bottom.
    bool EqualsRECT(const RECT& r) const {
        return static_cast<double>(left) == r.left && static_cast<double>(top) == r.top &&
               static_cast<double>(right) == r.right && static_cast<double>(bottom) == r.bottom;
    }
    // A null pointer gives false.
    bool EqualsRECT(const RECT* r) const { return r != nullptr && EqualsRECT(*r); }

    // True when the width or the height is under 0.0001.
    bool IsEmpty() const {
        return std::fabs(right - left) < kGeometryTolerance ||
               std::fabs(top - bottom) < kGeometryTolerance;
    }
    float Width() const { return std::fabs(right - left); }
    float Height() const { return std::fabs(top - bottom); }
    float Area() const { return std::fabs((right - left) * (top - bottom)); }
    Size GetSize() const { return {Width(), Height()}; }
    constexpr Point Center() const { return {(left + right) * 0.5f, (top + bottom) * 0.5f}; }
    constexpr Point LeftTop() const { return {left, top}; }
    constexpr Point RightTop() const { return {right, top}; }
    constexpr Point LeftBottom() const { return {left, bottom}; }
    constexpr Point RightBottom() const { return {right, bottom}; }
    // (left, top), (right, top), (right, bottom), (left, bottom).
    constexpr std::array<Point, 4> GetCorners() const {
        return {Point(left, top), Point(right, top), Point(right, bottom), Point(left, bottom)};
    }

    constexpr void Offset(float dx, float dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    constexpr Rectangle& operator-=(const Point& p) {
        Offset(-p.x, -p.y);
        return *this;
    }
    constexpr void DivideBy(float divisor) {
        left /= divisor;
        bottom /= divisor;
        right /= divisor;
        top /= divisor;
    }
    constexpr void Deflate(float amount) { DeflateSides(amount, amount, amount, amount); }
    // Every side moves inward by its amount, in either vertical orientation.
    constexpr void DeflateSides(float l, float t, float r, float b) {
        left += l;
        right -= r;
        if (bottom > top) {
            top += t;
            bottom -= b;
        } else {
            top -= t;
            bottom += b;
        }
    }
    // Sorts both pairs: left <= right and bottom <= top (y-up).
    constexpr void Normalize() {
        if (left > right) {
            std::swap(left, right);
        }
        if (bottom > top) {
            std::swap(bottom, top);
        }
    }
    // Grows outward to whole units in the rectangle's own orientation.
    void RoundOut() {
        left = std::floor(left);
        right = std::ceil(right);
        if (bottom > top) {
            top = std::floor(top);
            bottom = std::ceil(bottom);
        } else {
            top = std::ceil(top);
            bottom = std::floor(bottom);
        }
    }
    // The window rectangle, rounded half away from zero, with its top not greater than its
    // bottom whichever the orientation.
    RECT ToRECT() const {
        if (bottom > top) {
            return {RoundToInt32(left), RoundToInt32(top), RoundToInt32(right),
                    RoundToInt32(bottom)};
        }
        return {RoundToInt32(left), RoundToInt32(bottom), RoundToInt32(right), RoundToInt32(top)};
    }

    // Inclusive on all four sides.
    constexpr bool Contains(const Point& p) const {
        if (top > bottom) {
            return left <= p.x && p.x <= right && bottom <= p.y && p.y <= top;
        }
        return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
    }
    // Inclusive; only this rectangle's orientation is tested.
    constexpr bool ContainsRectangle(const Rectangle& o) const {
        if (top > bottom) {
            return o.left >= left && o.right <= right && o.top <= top && o.bottom >= bottom;
        }
        return o.left >= left && o.right <= right && o.top >= top && o.bottom <= bottom;
    }
    bool ContainsTetragon(const Tetragon& t) const;

    // Clips this rectangle to o, keeping this rectangle's orientation; true when the result is
    // not empty. Without overlap the rectangle collapses to zero width or height.
    bool Intersect(const Rectangle& o) {
        const bool yDown = bottom > top;
        float t = yDown ? bottom : top;
        float b = yDown ? top : bottom;
        const float otherTop = std::max(o.top, o.bottom);
        const float otherBottom = std::min(o.top, o.bottom);
        float l = std::max(left, o.left);
        const float r = std::min(right, o.right);
        t = std::min(t, otherTop);
        b = std::max(b, otherBottom);
        if (r < l) {
            l = r;
        }
        if (t <= b) {
            if (yDown) {
                b = t;
            } else {
                t = b;
            }
        }
        left = l;
        right = r;
        if (yDown) {
            top = b;
            bottom = t;
        } else {
            top = t;
            bottom = b;
        }
        return !IsEmpty();
    }
    // Whether the two overlap in a box that is not empty; the same whichever of the two asks.
    // A box with a NaN coordinate meets nothing (the clip's max and min would keep or drop the
    // NaN depending on the order).
    bool Intersects(const Rectangle& o) const {
        if (HasNaN() || o.HasNaN()) {
            return false;
        }
        Rectangle copy(*this);
        return copy.Intersect(o);
    }
    bool HasNaN() const {
        return std::isnan(left) || std::isnan(bottom) || std::isnan(right) || std::isnan(top);
    }
    // Clip for y-down rectangles (top < bottom); no overlap, or a null RECT, gives the zero
    // rectangle.
    void IntersectRECT(const RECT* r) {
        if (r == nullptr) {
            Set(0.0f, 0.0f, 0.0f, 0.0f);
            return;
        }
        const float l = std::max(left, static_cast<float>(r->left));
        const float rt = std::min(right, static_cast<float>(r->right));
        const float t = std::max(top, static_cast<float>(r->top));
        const float b = std::min(bottom, static_cast<float>(r->bottom));
        if (!(l < rt) || !(t < b)) {
            Set(0.0f, 0.0f, 0.0f, 0.0f);
            return;
        }
        Set(l, t, rt, b);
    }
    // Overlap with any quadrilateral: crossing edges, a corner of either inside the other.
    bool IntersectsTetragon(const Tetragon& t) const;

    // Grows this rectangle to hold o, keeping this rectangle's orientation. An empty rectangle
    // takes o's coordinates (and so its orientation); an empty o changes nothing.
    void Unite(const Rectangle& o) {
        if (IsEmpty()) {
            *this = o;
            return;
        }
        if (o.IsEmpty()) {
            return;
        }
        const bool yDown = bottom > top;
        const float l = std::min(left, o.left);
        const float r = std::max(right, o.right);
        const float t = std::max(std::max(top, bottom), std::max(o.top, o.bottom));
        const float b = std::min(std::min(top, bottom), std::min(o.top, o.bottom));
        if (r <= l || b >= t) {
            Set(0.0f, 0.0f, 0.0f, 0.0f);
            return;
        }
        left = l;
        right = r;
        top = yDown ? b : t;
        bottom = yDown ? t : b;
    }

    // Scales r uniformly to fit inside this rectangle, centres it there in this rectangle's
    // orientation and returns the scale. An empty r gives infinite or undefined values.
    float FitInto(Rectangle& r) const {
        const float w = Width();
        const float h = Height();
        const float rw = r.Width();
        const float rh = r.Height();
        const float sx = w / rw;
        const float sy = h / rh;
        float scale;
        float newWidth;
        float newHeight;
        float dx = 0.0f;
        float dy = 0.0f;
        if (sy > sx) {
            scale = sx;
            newWidth = w;
            newHeight = rh * sx;
            dy = (h - newHeight) / 2.0f;
        } else {
            scale = sy;
            newWidth = rw * sy;
            newHeight = h;
            dx = (w - newWidth) / 2.0f;
        }
        r.left = left + dx;
        r.right = r.left + newWidth;
        if (top > bottom) {
            r.bottom = bottom + dy;
            r.top = r.bottom + newHeight;
        } else {
            r.top = top + dy;
            r.bottom = r.top + newHeight;
        }
        return scale;
    }
};

}  // namespace Math
