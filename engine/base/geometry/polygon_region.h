#pragma once

#include <array>
#include <span>

#include "engine/base/geometry/win_structs.h"

namespace Math {

// True when the pixel at p belongs to the polygon filled with the non-zero winding rule. A pixel
// is sampled at its centre (p.x + 0.5, p.y + 0.5), the way window regions are scan-converted: the
// polygon of the rectangle (0, 0)-(10, 10) holds the pixels 0 to 9 in each direction, so its left
// and top edges are inside and its right and bottom edges outside. Fewer than three points hold
// no pixel.
bool PointInPolygon(std::span<const POINT> polygon, POINT p);

// The window region of a quadrilateral with integer corners, winding fill. It is a plain value:
// the holder owns it and nothing needs releasing.
class PolygonRegion {
public:
    PolygonRegion() = default;
    explicit PolygonRegion(const std::array<POINT, 4>& corners) : corners_(corners) {}

    // Whether the pixel at p lies in the region.
    bool Contains(POINT p) const { return PointInPolygon(corners_, p); }
    const std::array<POINT, 4>& Corners() const { return corners_; }

private:
    std::array<POINT, 4> corners_{};
};

}  // namespace Math
