#include "engine/base/geometry/polygon_region.h"

#include <cstdint>

namespace Math {

bool PointInPolygon(std::span<const POINT> polygon, POINT p) {
    if (polygon.size() < 3) {
        return false;
    }
    // Work in doubled coordinates so the pixel centre is the odd integer pair (2x + 1, 2y + 1):
    // it never equals a vertex coordinate, so no edge passes through the sample's row at a
    // vertex. 128-bit products keep the side test exact over the whole 32-bit range.
    const int64_t sx = 2 * static_cast<int64_t>(p.x) + 1;
    const int64_t sy = 2 * static_cast<int64_t>(p.y) + 1;
    int winding = 0;
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        const POINT& a = polygon[i];
        const POINT& b = polygon[(i + 1) % n];
        const int64_t ax = 2 * static_cast<int64_t>(a.x);
        const int64_t ay = 2 * static_cast<int64_t>(a.y);
        const int64_t bx = 2 * static_cast<int64_t>(b.x);
        const int64_t by = 2 * static_cast<int64_t>(b.y);
        // The edge crosses the sample's row to the right of the sample when this is positive
        // for an edge toward larger y, negative for one toward smaller y.
        const __int128 side =
            static_cast<__int128>(bx - ax) * (sy - ay) - static_cast<__int128>(sx - ax) * (by - ay);
        if (ay < sy && by > sy) {
            // Edge toward larger y crossing the sample's row, to the right of the sample.
            if (side > 0) {
                ++winding;
            }
        } else if (ay > sy && by < sy) {
            if (side < 0) {
                --winding;
            }
        }
    }
    return winding != 0;
}

}  // namespace Math
