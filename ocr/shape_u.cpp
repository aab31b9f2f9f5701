/*
 * Tests one box for two upright sides joined by a bowl and records 'u' or 'U' with a weight. A
 * failed shape test returns b->c before anything is recorded, while smaller departures lower a
 * weight that starts at 100. The ascender flag picks the case at the end, so both letters share
 * the same tests.
 */
#include <algorithm>

#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

uint16_t shape_uU(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 2 && dy > 3 && s.Holes() <= 1)) {
        return b->c;
    }
    for (int32_t y = y0 + dy / 4; y <= y1 - dy / 4 - 1; ++y) {
        if (s.PageCrossings(x0, y, x1, y) < 2) {
            return b->c;
        }
    }
    if (!s.LocalDark(dx / 2, dx / 2, dy / 2, dy - 1) ||
        !s.LocalDark(dx / 2, dx - 1, dy / 2, dy / 2)) {
        return b->c;
    }
    int32_t depth = 0;
    const int32_t notch = s.InnerNotch(3 * dx / 8, dx - dx / 4 - 1, &depth);
    if (notch < 0 || depth < dy / 4 || depth < 1 ||
        !s.LocalDark(0, notch - 1, depth - 1, depth - 1) ||
        !s.LocalDark(notch + 1, dx - 1, depth - 1, depth - 1)) {
        return b->c;
    }
    bool open = false;
    int32_t dark_inside = 0;
    int32_t c = 100;
    // One column of the middle third with a light top is enough to call the shape open, but each
    // of these columns needs dark in the lower half. With dx 12 there are four columns, and at
    // most three may be dark between the upper and lower thirds.
    for (int32_t x = x0 + dx / 3; x <= x1 - dx / 3; ++x) {
        open = open || !s.PageDark(x, x, y0, y0 + dy / 3);
        dark_inside += s.PageDark(x, x, y0 + dy / 3, y1 - dy / 3);
        if (!s.PageDark(x, x, y1 - dy / 2, y1)) {
            return b->c;
        }
        if (!s.PageDark(x, x, y1 - dy / 3, y1)) {
            c = ShapeTools::Times(c, 98);
        }
    }
    if (!open || dark_inside > dx / 4) {
        return b->c;
    }
    if (s.LocalCrossings(0, dy / 4, dx / 2, dy / 4) == 2 &&
        s.LocalCrossings(dx / 2, dy - dy / 4, dx - 1, dy - dy / 4) == 1) {
        return b->c;
    }
    if (s.LeftMargin(dy - 1 - dy / 16) < s.LeftMargin(dy - 1 - dy / 8)) {
        return b->c;
    }
    if (dy > 15 && s.RightMargin(dy / 16) > s.RightMargin(dy / 8) + dx / 32 + 1) {
        return b->c;
    }
    if (context->ascender && dy > 7 && !s.LocalLight(0, dx - 1, dy - 1, dy - 1) &&
        s.LeftMargin(3 * dy / 4) > dx / 16 && s.RightMargin(3 * dy / 4) > dx / 16 &&
        s.LeftMargin(dy / 2) > dx / 16 && s.RightMargin(dy / 2) > dx / 16) {
        return b->c;
    }
    // Sides that both draw in near the bottom make a point, not a bowl. With dx 20, margins of 6
    // and 6 are refused, while 4 and 7 cost a factor of 97.
    const int32_t row = dy - dy / 8 - 2;
    const int32_t l = s.LeftMargin(row), r = s.RightMargin(row);
    if (l + r >= dx / 2) {
        if (l > dx / 4 && r > dx / 4) {
            return b->c;
        }
        c = ShapeTools::Times(c, 97);
    }
    if (s.RowCrossings(dy / 2) != 2) {
        c = ShapeTools::Times(c, 96);
    }
    if (!s.Dark(dx / 2, dy - 1)) {
        c = ShapeTools::Times(c, 98);
    }
    // A weight of 100 would end the chain, so a perfect shape is held at 99.
    if (c == 100) {
        c = 99;
    }
    if (context->descender) {
        c = ShapeTools::Times(c, 98);
    }
    if (b->dots > 0) {
        c = ShapeTools::Times(c, 99);
    }
    setac(b, context->ascender ? 'U' : 'u', c);
    return b->c;
}

}  // namespace Ocr
