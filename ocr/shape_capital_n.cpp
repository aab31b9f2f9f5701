#include <algorithm>
#include <cstdlib>

#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

namespace {

// A deviation's share of the certainty: whole only for deviations below half the box size.
int32_t Straightness(int32_t c, int32_t d) {
    return c * (100 - ((d - 524288) / 1048576) / 4) / 100;
}

}  // namespace

// Two straight stems joined by a diagonal from the upper left to the lower right, read from the
// outer contour.
uint16_t shape_N(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 3 && dy > 3 && s.Holes() <= 1) || s.OuterCount() == 0) {
        return b->c;
    }
    for (int32_t k = 0; k < 4; ++k) {
        if (s.Corner(k).d2 > 2048) {
            return b->c;
        }
    }
    const corner_probe& ul = s.Corner(kUpperLeft);
    const corner_probe& ll = s.Corner(kLowerLeft);
    const corner_probe& lr = s.Corner(kLowerRight);
    const corner_probe& ur = s.Corner(kUpperRight);
    int32_t c = s.Holes() == 1 ? 98 : 100;
    if (dx < 6) {
        c = ShapeTools::Times(c, 99);
    }
    if (dx < 5) {
        c = ShapeTools::Times(c, 99);
    }
    if (ur.x - ul.x < dx / 2 || ur.x - ul.x <= 2 || lr.x - ll.x < dx / 2 || lr.x - ll.x <= 2) {
        return b->c;
    }
    if (ll.y - ul.y < dy / 2 || lr.y - ur.y < dy / 2) {
        return b->c;
    }
    const int32_t tilt = std::abs(ur.y - ul.y);
    if (tilt > (dy + 2) / 5) {
        return b->c;
    }
    if (tilt > (dy + 4) / 8) {
        c = ShapeTools::Times(c, 98);
    }
    const int32_t left_stem = s.Deviation(ul.index, ll.index);
    const int32_t right_stem = s.Deviation(lr.index, ur.index);
    if (left_stem < 0 || left_stem > 131072 || right_stem < 0 || right_stem > 131072) {
        return b->c;
    }
    c = Straightness(c, left_stem);
    const int32_t v = s.Near(ll.index, lr.index, x0 + dx / 8, y0);
    const int32_t w = s.Near(ll.index, lr.index, x1, y0);
    const int32_t u = s.Near(ur.index, ul.index, x1, y1 - dy / 8);
    if (v < 0 || w < 0 || u < 0) {
        return b->c;
    }
    const int32_t vx = s.Vx(v), vy = s.Vy(v), ux = s.Vx(u), uy = s.Vy(u);
    if (vy - y0 > 5 * dy / 8 || vx - x0 > 5 * dx / 8 || uy - y0 < 3 * dy / 8 ||
        ux - x0 < 3 * dx / 8) {
        return b->c;
    }
    if (!(s.Vx(w) - vx <= dx / 4 || s.Vy(w) - vy > dy / 8 || vy < uy)) {
        return b->c;
    }
    const int32_t d_v = s.Deviation(v, lr.index), d_u = s.Deviation(u, ul.index);
    if (d_v < 0 || d_v > 65536 || d_u < 0 || d_u > 65536) {
        return b->c;
    }
    // The foot serif of a serif face's left stem, and the head serif of its right one, bend
    // the contour from the lower left corner and from the upper right one: there a deviation
    // is the serif's, not a crooked stroke's.
    const int32_t middle = dy / 2;
    const bool foot_serif = std::max(s.StrokeAfterLeft(dy - 1), s.StrokeAfterLeft(dy - 2)) >=
                            s.StrokeAfterLeft(middle) + dx / 8 + 1;
    const bool head_serif = std::max(s.StrokeBeforeRight(0), s.StrokeBeforeRight(1)) >=
                            s.StrokeBeforeRight(middle) + dx / 8 + 1;
    const int32_t d_left = s.Deviation(ll.index, v);
    if (d_left < 0) {
        return b->c;
    }
    if (dx > 4) {
        if (d_left > 116281) {
            return b->c;
        }
        if (d_left > 65536 && !foot_serif) {
            c = ShapeTools::Times(c, 97);
        }
    }
    const int32_t d_right = s.Deviation(ur.index, u);
    if (d_right < 0 || d_right > 116281) {
        return b->c;
    }
    if (d_right > 65536 && !head_serif) {
        c = ShapeTools::Times(c, 97);
    }
    if (std::abs(uy + vy - y1 - y0) > dy / 8) {
        c = ShapeTools::Times(c, 99);
    }
    if (std::abs(2 * ((y0 + y1) / 2) - uy - vy) > dy / 8) {
        c = ShapeTools::Times(c, 99);
    }
    if (ux - vx <= dx / 8) {
        return b->c;
    }
    if (uy - vy <= dy / 8) {
        c = ShapeTools::Times(c, 97);
    }
    if (uy - vy <= dy / 2) {
        c = ShapeTools::Times(c, 99);
    }
    c = Straightness(c, d_v);
    c = Straightness(c, d_left);
    c = Straightness(c, d_u);
    c = Straightness(c, d_right);
    if (!context->ascender) {
        c = ShapeTools::Times(c, 99);
    }
    if (context->descender) {
        c = ShapeTools::Times(c, 98);
    }
    setac(b, 'N', c);
    return b->c;
}

}  // namespace Ocr
