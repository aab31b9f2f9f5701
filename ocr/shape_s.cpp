/*
 * Tests a box for the double curve of an s and chooses the letter's case from the context's
 * ascender flag. The margins and strokes measured in the upper and lower bowls feed the later
 * tests, so their order matters. Each failed test returns the box's current code without adding a
 * reading; setac is reached once, at the very end.
 */
#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

// Two bowls open to opposite sides, joined by the spine: s, or S from the capital line.
uint16_t recognize_s_S(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    const int32_t dx = s.dx, dy = s.dy;
    if (!(dx > 2 && dy > 3 && s.Holes() <= 1)) {
        return b->c;
    }
    // The second line leans from upper right to lower left, so a slanted letter can still show its
    // three strokes. A box with dy = 4 is excused.
    if (s.ColumnCrossings(dx / 2) != 3 &&
        s.LocalCrossings(5 * dx / 8, 0, 3 * dx / 8, dy - 1) != 3 && dy > 4) {
        return b->c;
    }
    if (s.RowCrossings(dy / 2) != 1 && s.RowCrossings(dy / 2 - 1) != 1) {
        return b->c;
    }
    // The upper bowl's left side and its opening to the right.
    const int32_t j = s.LeftMargin(dy / 4), k = s.StrokeAfterLeft(dy / 4);
    if (j > 3 * dx / 8 || j + k > 5 * dx / 8) {
        return b->c;
    }
    const int32_t l = s.LocalRun(kRight, j + k, dy / 4, dx, false);
    // The lower bowl's right side.
    const int32_t low = 11 * dy / 16;
    const int32_t u = s.RightMargin(low), m = s.StrokeBeforeRight(low);
    // The lower stroke may reach past the middle only in boxes with dx up to 5 or dy up to 7, and
    // then starts at 98.
    if (u > dx / 4 || u + m > 3 * dx / 4 || (u + m > dx / 2 && dx > 5 && dy > 7)) {
        return b->c;
    }
    int32_t c = u + m > dx / 2 ? 98 : 100;
    const int32_t a = s.LocalRun(kLeft, dx - 1 - u - m, low, dx, false);
    bool open = false;
    for (int32_t y = dy / 4; y < dy / 2; ++y) {
        // Each row here needs ink no further right than the centre of the upper opening, so the
        // left side stays unbroken down to the spine.
        if (!s.LocalDark(0, j + k + l / 2, y, y)) {
            return b->c;
        }
        open = open || s.RightMargin(y) > dx / 8;
    }
    if (!open) {
        return b->c;
    }
    // The lower opening reaches the left edge.
    const int32_t d = s.LocalRun(kDown, 0, dy / 2, dy, true);
    if (!s.Joined(dy / 2 + d, dx - 1 - (u + m) - a / 2, low)) {
        return b->c;
    }
    if (s.Holes() > 0 && s.Hole(0).y0 > dy / 4) {
        return b->c;
    }
    // An end row reaching a quarter of dx beyond its neighbour is a straight bar, not the end of a
    // curve.
    if (s.RightMargin(dy - 2) - s.RightMargin(dy - 1) >= dx / 4 ||
        s.LeftMargin(1) - s.LeftMargin(0) >= dx / 4) {
        return b->c;
    }
    if (s.StrokeAfterLeft(dy / 2) >= 3 * dx / 4) {
        c = ShapeTools::Times(c, 97);
    }
    // The upper bowl bulges out on the left.
    const int32_t lt = s.LeftMargin(dy / 16), n = s.LeftMargin(dy / 4),
                  p = s.LeftMargin(7 * dy / 16);
    // The margin at a quarter height must be below the average of those above and below it. With
    // dx = 16, margins 4, 1, 3 compare 2 with 7 and pass. An exact tie is open only up to dx = 9,
    // where the strokes' right edges decide in the same way.
    if (2 * n + dx / 32 >= lt + p) {
        if (!(2 * n + dx / 32 == lt + p && dx <= 9)) {
            return b->c;
        }
        const int32_t r = s.StrokeAfterLeft(dy / 16), sn = s.StrokeAfterLeft(dy / 4);
        const int32_t up = s.StrokeAfterLeft(7 * dy / 16);
        if (2 * n + dx / 32 + 2 * sn >= p + up + lt + r) {
            return b->c;
        }
    }
    for (int32_t o = 7 * dy / 16; o < 5 * dy / 8; ++o) {
        if (s.RowCrossings(o) == 2 && s.RowCrossings(o + 1) == 1 &&
            s.LocalCrossings(0, o, dx / 4, o) == 1) {
            return b->c;
        }
    }
    // Compares opposite ends, since an s looks alike when turned half round.
    if (s.RightMargin(dy - 2 - dy / 32) > s.LeftMargin(dy / 32 + 1) + dx / 4) {
        return b->c;
    }
    if (context->descender) {
        c = ShapeTools::Times(c, 98);
    }
    uint16_t code = 's';
    if (context->ascender) {
        code = 'S';
        if (s.LeftMargin(dy / 32) < s.RightMargin(dy - 1 - dy / 32)) {
            c = ShapeTools::Times(c, 99);
        }
        if (s.RightMargin(dy / 32) < s.LeftMargin(dy - 1 - dy / 32)) {
            c = ShapeTools::Times(c, 99);
        }
    }
    setac(b, code, c);
    return b->c;
}

}  // namespace Ocr
