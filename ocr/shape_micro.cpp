/*
 * Runs a chain of pass-or-fail checks on stems, notch and tail, with no penalties: a box that
 * passes them all is recorded at 100, and any failure returns b->c before setac. Page coordinates
 * (x0, y0 and so on) and box-local ones are mixed, so each call needs the kind its name asks for.
 */
#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

// The micro sign: a u whose left stem goes down into the descender zone.
uint16_t shape_micro(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(context->descender && !context->ascender && dx > 2 && dy > 4 && s.Holes() <= 1)) {
        return b->c;
    }
    for (int32_t y = y0 + dy / 8; y <= s.yB - dy / 4 - 1; ++y) {
        if (s.PageCrossings(x0, y, x1, y) < 2) {
            return b->c;
        }
    }
    if (!s.LocalDark(dx / 2, dx / 2, 3 * dy / 8, 7 * dy / 8)) {
        return b->c;
    }
    for (int32_t y = 3 * dy / 8; y <= 7 * dy / 8; ++y) {
        if (!s.LocalDark(dx / 2, dx - 1, y, y)) {
            return b->c;
        }
    }
    // Some row in the lower half must be clear over more than five eighths of the width from the
    // right, as beside a lone tail.
    bool wide = false;
    for (int32_t y = dy / 2; y < dy && !wide; ++y) {
        wide = s.RightMargin(y) > 5 * dx / 8;
    }
    if (!wide) {
        return b->c;
    }
    int32_t depth = 0;
    // depth is filled in by this call. The row just above it must have ink on both sides of the
    // notch.
    const int32_t notch = s.InnerNotch(dx / 4, dx - 2 - dx / 4, &depth);
    if (notch < 0 || depth < dy / 4 || depth < 1 ||
        !s.LocalDark(0, notch - 1, depth - 1, depth - 1) ||
        !s.LocalDark(notch + 1, dx - 1, depth - 1, depth - 1)) {
        return b->c;
    }
    // Both count faulty rows, and up to dy / 16 are forgiven, so a box under 16 rows high is
    // allowed none.
    int32_t broken = 0, upper = 0;
    for (int32_t y = dy / 8; y <= dy - dy / 4 - (s.yD - s.yB); ++y) {
        if (y < dy / 2) {
            broken += s.LocalCrossings(dx / 2, y, dx - 1, y) > 1;
            upper += s.LocalCrossings(dx - dx / 2, y, dx - 1, y) != 1;
        } else {
            broken += s.LocalCrossings(0, y, dx / 2, y) != 1;
        }
    }
    if (broken > dy / 16 || upper > dy / 16) {
        return b->c;
    }
    bool open = false;
    int32_t dark = 0;
    // One middle column clear in its top quarter is enough for open; dark counts columns with ink
    // further down.
    for (int32_t x = x0 + dx / 3; x <= x1 - dx / 3; ++x) {
        open = open || !s.PageDark(x, x, y0, y0 + dy / 4);
        dark += s.PageDark(x, x, y0 + dy / 4, y1 - dy / 2);
    }
    if (!open || dark > dx / 4) {
        return b->c;
    }
    if (s.LocalCrossings(0, dy / 4, dx / 2, dy / 4) != 1 ||
        s.LocalCrossings(dx - dx / 2, dy - dy / 2, dx - 1, dy - dy / 2) != 1 ||
        s.LocalDark((dx + 2) / 4, dx - 1, dy - 3 * dy / 16 - 2, dy - 1) ||
        s.LocalCrossings(0, dy - 1, dx / 4, dy - 1) != 1) {
        return b->c;
    }
    setac(b, 181, 100);
    return b->c;
}

}  // namespace Ocr
