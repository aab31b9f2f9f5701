#pragma once

#include <cairo.h>

#include <cstdint>
#include <span>
#include <vector>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/point.h"
#include "engine/base/geometry/rectangle.h"

namespace Graphics {

// Point types of a path, as figures of lines and cubic Bezier curves.
inline constexpr uint8_t kPathPointStart = 0;
inline constexpr uint8_t kPathPointLine = 1;
inline constexpr uint8_t kPathPointBezier = 3;
inline constexpr uint8_t kPathPointTypeMask = 0x07;
inline constexpr uint8_t kPathPointCloseFlag = 0x80;

// The geometry of a path: points with their types and the fill mode. Lines, curves and arcs
// added to an open figure are joined to it by a straight line from its last point; rectangles,
// ellipses and polygons are figures of their own. Angles are degrees, clockwise in y-down
// space; an arc's angles are those of the ellipse's own points, not of its parameter.
class PathData {
public:
    explicit PathData(bool winding = false) : winding_(winding) {}

    bool IsWinding() const { return winding_; }
    void SetWinding(bool winding) { winding_ = winding; }
    const std::vector<Math::Point>& Points() const { return points_; }
    const std::vector<uint8_t>& Types() const { return types_; }
    bool IsEmpty() const { return points_.empty(); }

    void StartFigure() { newFigure_ = true; }
    void CloseFigure();
    void AddLine(const Math::Point& p1, const Math::Point& p2);
    void AddBezier(const Math::Point& p1, const Math::Point& c1, const Math::Point& c2,
                   const Math::Point& p2);
    void AddArc(float x, float y, float width, float height, float startAngle, float sweepAngle);
    void AddRectangle(float x, float y, float width, float height);
    void AddEllipse(float x, float y, float width, float height);
    void AddPolygon(std::span<const Math::Point> points);
    // Appends the other path's figures as figures of their own.
    void AddPath(const PathData& other);
    // The rounded rectangle of a y-up rectangle (y origin at its bottom), radius clamped to
    // half the width and then to half the height, as a closed figure of its own.
    void AddRoundRectangle(const Math::Rectangle& rectangle, float radius);

    void Transform(const Math::Matrix& matrix);
    // Whether every coordinate is a finite number.
    bool IsFinite() const;
    // Replays the figures into the context's current path under its current matrix.
    void AppendTo(cairo_t* cr) const;

private:
    void AddFirstPoint(const Math::Point& p);

    std::vector<Math::Point> points_;
    std::vector<uint8_t> types_;
    bool winding_;
    bool newFigure_ = true;
};

}  // namespace Graphics
