/*
 * Follows the outline of a box from corner to corner and records 'x' or 'X' when each side has a
 * centred notch. The corners must be usable and well spread before the notches are sought between
 * their indices. Left, bottom, right and top are then tested in that order, with both outline
 * pieces beside each notch required to be straight. Upright arms and shallow side notches lower
 * the weight.
 */
#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

// Two straight strokes crossing: four notches, one on each side, all near the middle.
uint16_t recognize_x_X(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    const int32_t x0 = s.x0, x1 = s.x1, dx = s.dx, dy = s.dy;
    if (dx <= 2 || dy <= 3 || s.Holes() > 0) {
        return b->c;
    }
    for (int32_t k = 0; k < 4; ++k) {
        if (!s.Usable(k)) {
            return b->c;
        }
    }
    const corner_probe &ul = s.Corner(kUpperLeft), &ll = s.Corner(kLowerLeft);
    const corner_probe &lr = s.Corner(kLowerRight), &ur = s.Corner(kUpperRight);
    // Equal indices would leave no outline between the left corners to hold a notch.
    if (ur.x - ul.x < dx / 2 || lr.x - ll.x < dx / 2 || ll.y - ul.y < dy / 2 ||
        lr.y - ur.y < dy / 2 || ul.index == ll.index) {
        return b->c;
    }
    // The left notch.
    const int32_t l = s.Notch(ul.index, ll.index, ShapeTools::kMaxX);
    const int32_t lx = s.Vx(l);
    if (!s.Centred(l) || lx <= ll.x || lx < ul.x || 2 * lx <= ul.x + ll.x) {
        return b->c;
    }
    int32_t c = lx == ul.x ? 99 : 100;
    // With dx 32 a left notch less than 4 columns deep is refused, and one of 4 to 7 costs a
    // factor of 99.
    if (lx - x0 < dx / 8) {
        return b->c;
    }
    if (lx - x0 < dx / 4) {
        c = ShapeTools::Times(c, 99);
    }
    if (!s.Straight(ul.index, l) || !s.Straight(l, ll.index)) {
        return b->c;
    }
    // The bottom notch.
    const int32_t n = s.Notch(ll.index, lr.index, ShapeTools::kMinY);
    // Rows grow downwards, so the bottom notch must lie above the mean height of its corners: for
    // 40 and 38, above row 39.
    if (!s.Centred(n) || 2 * s.Vy(n) >= ll.y + lr.y || !s.Straight(ll.index, n) ||
        !s.Straight(n, lr.index)) {
        return b->c;
    }
    // The right notch.
    const int32_t r = s.Notch(lr.index, ur.index, ShapeTools::kMinX);
    const int32_t rx = s.Vx(r);
    if (!s.Centred(r) || 2 * rx >= lr.x + ur.x || rx >= ur.x || rx > lr.x) {
        return b->c;
    }
    if (rx == lr.x) {
        c = ShapeTools::Times(c, 99);
    }
    if (x1 + 1 - rx < dx / 8) {
        return b->c;
    }
    if (x1 + 1 - rx < dx / 4) {
        c = ShapeTools::Times(c, 99);
    }
    if (!s.Straight(lr.index, r) || !s.Straight(r, ur.index)) {
        return b->c;
    }
    // The top notch.
    const int32_t t = s.Notch(ur.index, ul.index, ShapeTools::kMaxY);
    // The side notches must also come within half the width of each other, or there is no
    // crossing.
    if (!s.Centred(t) || 2 * s.Vy(t) <= ur.y + ul.y || !s.Straight(ur.index, t) ||
        !s.Straight(t, ul.index) || rx - lx > dx / 2) {
        return b->c;
    }
    if (context->descender) {
        c = ShapeTools::Times(c, 99);
    }
    setac(b, context->ascender ? 'X' : 'x', c);
    return b->c;
}

}  // namespace Ocr
