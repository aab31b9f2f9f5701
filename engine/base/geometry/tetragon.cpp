/*
 * Builds turned rectangles by laying out an upright box in a simple frame and letting a matrix
 * carry its corners to their place, and turns corners into a window region.
 */
#include "engine/base/geometry/tetragon.h"

#include <cmath>

#include "engine/base/geometry/matrix.h"

namespace Math {

Tetragon Tetragon::TetragonAroundSegment(const Point& start, const Point& end, float halfWidth) {
    const float angle = std::atan2(end.y - start.y, end.x - start.x) * 180.0f / kPi;
    Matrix m;
    m.Rotate(angle, true);
    m.Translate(start.x, start.y, true);
    const Matrix w = m.GetInverted();
    // In the frame of w the segment lies on a horizontal line.
    Point s = start;
    Point e = end;
    w.TransformPoint(s);
    w.TransformPoint(e);
    // In this frame the end lies to the right of the start, so subtracting halfWidth at s.x and
    // adding it at e.x lengthens the box at both ends.
    Tetragon t(Point(s.x - halfWidth, e.y + halfWidth), Point(s.x - halfWidth, s.y - halfWidth),
               Point(e.x + halfWidth, s.y - halfWidth), Point(e.x + halfWidth, e.y + halfWidth));
    m.TransformTetragon(t);
    return t;
}

Tetragon Tetragon::TetragonFromMatrix(float marginX, float marginY, const Matrix& m) {
    const MatrixDecomposition scale = m.GetScale();
    // The matrix will scale the margin too, so it is divided out first: 4 units at scale 200
    // become 0.02.
    const float mx = marginX / scale.scaleX;
    const float my = marginY / scale.scaleY;
    Tetragon t(Point(-mx, -my), Point(-mx, 1.0f + my), Point(1.0f + mx, 1.0f + my),
               Point(1.0f + mx, -my));
    m.TransformTetragon(t);
    return t;
}

PolygonRegion Tetragon::CreateRegion() const {
    std::array<POINT, 4> polygon;
    for (int i = 0; i < 4; ++i) {
        polygon[i] = {RoundToInt32(corners[i].x), RoundToInt32(corners[i].y)};
    }
    return PolygonRegion(polygon);
}

}  // namespace Math
