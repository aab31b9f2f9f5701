/*
 * Checks the outline of a box for two straight bars joined by a slanting stroke and records 'z' or
 * 'Z'. The four corners fix the bars; the outline vertices nearest to chosen points then give the
 * inner corners where the diagonal meets them. Short bars, sunken corners and a bulging diagonal
 * lower the weight. The letter is recorded only if the upper inner corner lies clearly to the
 * right of the lower one.
 */
#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

// A top bar, a diagonal from its right end down to the left, and a bottom bar.
uint16_t recognize_z_Z(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (dx <= 3 || dy <= 3 || s.Holes() > 1) {
        return b->c;
    }
    int32_t c = s.Holes() == 1 ? 98 : 100;
    for (int32_t k = 0; k < 4; ++k) {
        if (!s.Usable(k)) {
            return b->c;
        }
    }
    const corner_probe &ul = s.Corner(kUpperLeft), &ll = s.Corner(kLowerLeft);
    const corner_probe &lr = s.Corner(kLowerRight), &ur = s.Corner(kUpperRight);
    if (ur.x - ul.x < dx / 2 || ur.x - ul.x < 3 || lr.x - ll.x < dx / 2 || lr.x - ll.x < 3 ||
        ll.y - ul.y < dy / 2 || lr.y - ur.y < dy / 2) {
        return b->c;
    }
    if (ur.y - y0 > dy / 8) {
        c = ShapeTools::Times(c, 99);
    }
    if (ul.y - y0 > dy / 8) {
        c = ShapeTools::Times(c, 99);
    }
    if (!s.Straight(ur.index, ul.index)) {
        return b->c;
    }
    if (2 * dx < dy) {
        c = ShapeTools::Times(c, 99);
    }
    if (!s.Straight(ll.index, lr.index)) {
        return b->c;
    }
    // The upper inner corner, where the diagonal leaves the top bar.
    const int32_t ci = s.Near(ul.index, ll.index, x1, y0);
    if (ci < 0) {
        return b->c;
    }
    const int32_t cx = s.Vx(ci), cy = s.Vy(ci);
    if (cy - y0 > 5 * dy / 8 || cx - x0 < 3 * dx / 8 || cx - ul.x <= dx / 4) {
        return b->c;
    }
    // Both costs apply to a short bar: with dx 24, a length of 7 or 8 gives 98 and then 97, while
    // 9 to 12 costs just the 99.
    if (cx - ul.x <= dx / 3) {
        c = ShapeTools::Times(c, 98);
    }
    if (cx - ul.x <= dx / 2) {
        c = ShapeTools::Times(c, 99);
    }
    // A target far to the right at middle height favours the rightmost vertex of the left side,
    // which shows whether the diagonal bulges instead of falling to the left.
    const int32_t ji = s.Near(ul.index, ll.index, x1 + 2 * dx, (y0 + y1) / 2);
    if (ji < 0) {
        return b->c;
    }
    const int32_t jx = s.Vx(ji), jy = s.Vy(ji);
    if (jy - y0 > dy / 4 && jx >= cx) {
        return b->c;
    }
    if (jy - cy > dy / 8) {
        if (jx - cx >= -(dx / 8)) {
            c = ShapeTools::Times(c, 98);
        }
        if (jx >= cx) {
            c = ShapeTools::Times(c, 97);
        }
    }
    // With ul.x 0 and ur.x 24, a jx of 11 is refused, 12 to 15 costs a factor of 98, and 16 is
    // free.
    if (jx - ul.x < ur.x - jx) {
        return b->c;
    }
    if (jx - ul.x < 2 * (ur.x - jx)) {
        c = ShapeTools::Times(c, 98);
    }
    // A sharp upper right corner.
    const int32_t mi = s.Near(lr.index, ul.index, x1 + dx, y0);
    const int32_t ni = s.Near(lr.index, ul.index, x1, y0 - dx);
    if (mi < 0 || ni < 0) {
        return b->c;
    }
    // Targets far to the right and far above pick the same vertex at a sharp corner and separate
    // ones at a rounded corner. For dx 24 the squared distance may be 32, so 4 across and 4 down
    // still passes.
    const int32_t ex = s.Vx(mi) - s.Vx(ni), ey = s.Vy(mi) - s.Vy(ni);
    if (ex * ex + ey * ey > 2 * (dx / 8 + 1) * (dx / 8 + 1)) {
        return b->c;
    }
    if (!s.Straight(ul.index, ci) || !s.Straight(ci, ll.index)) {
        return b->c;
    }
    // The lower inner corner, where the diagonal meets the bottom bar.
    const int32_t si = s.Near(lr.index, ur.index, x0, y1);
    if (si < 0) {
        return b->c;
    }
    const int32_t sx = s.Vx(si), sy = s.Vy(si);
    // The same limits as for the upper inner corner, turned by half a circle.
    if (sy - y0 < 3 * dy / 8 || sx - x0 > 5 * dx / 8 || lr.x - sx <= dx / 4) {
        return b->c;
    }
    if (lr.x - sx <= dx / 3) {
        c = ShapeTools::Times(c, 98);
    }
    if (!s.Straight(si, ur.index) || !s.Straight(lr.index, si)) {
        return b->c;
    }
    if (lr.x - sx <= dx / 2) {
        c = ShapeTools::Times(c, 99);
    }
    if (context->descender) {
        c = ShapeTools::Times(c, 98);
    }
    if (cx - sx > dx / 8) {
        setac(b, context->ascender ? 'Z' : 'z', c);
    }
    return b->c;
}

}  // namespace Ocr
