/*
 * Checks for a left stem with a bowl at the upper right, first by crossings, then by the stem's
 * straightness, the bowl's end and the hole count. Failures return b->c with nothing recorded;
 * weaker signs lower c. The ascender and descender flags choose the case only after the shape is
 * accepted.
 */
#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

// A stem with a bowl at its upper right: p below the mean line, P from the capital line.
uint16_t recognize_p_P(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 2 && dy > 3 && s.Holes() <= 2)) {
        return b->c;
    }
    if (!s.LocalDark(0, dx / 2, 3 * dy / 4, 3 * dy / 4) ||
        !s.LocalDark(0, dx / 2, dy / 2, dy / 2) || !s.LocalDark(dx / 4, dx - 1, dy / 4, dy / 4)) {
        return b->c;
    }
    // i is the clear width beside the stem below the bowl; it also places the first column tried
    // below, which should cross the bowl's top and bottom strokes.
    const int32_t i = s.RightMargin(3 * dy / 4);
    if (i < dx / 4) {
        return b->c;
    }
    const int32_t bowl_bottom = y1 - 3 * dy / 16;
    if (s.PageCrossings(x1 - 3 * i / 4, y0, x1 - 3 * i / 4, bowl_bottom) != 2 &&
        s.PageCrossings(x0 + dx / 2, y0, x0 + dx / 2, bowl_bottom) != 2 &&
        s.PageCrossings(x0 + dx / 2 + 1, y0, x0 + dx / 2 + 1, bowl_bottom) != 2) {
        return b->c;
    }
    if (s.RowCrossings(7 * dy / 8) != 1 && s.RowCrossings(7 * dy / 8 - 1) != 1) {
        return b->c;
    }
    if (s.RowCrossings(dy / 4) != 2 && s.RowCrossings(dy / 4 - 1) != 3 &&
        s.RowCrossings(dy / 4 + 1) != 2) {
        return b->c;
    }
    int32_t j = s.LeftMargin(dy / 2);
    if (j > 0) {
        --j;
    }
    if (s.LocalCrossings(j, dy / 4, dx - 1, dy / 4) != 2 &&
        s.LocalCrossings(j, dy / 4 + 1, dx - 1, dy / 4 + 1) != 2) {
        return b->c;
    }
    // A straight stem: the right edge of the stem between rows 3dy/8 and 7dy/8, extended.
    const int32_t k = s.LeftMargin(3 * dy / 8), l = s.StrokeAfterLeft(3 * dy / 8);
    const int32_t m = s.LeftMargin(7 * dy / 8), stem = s.StrokeAfterLeft(7 * dy / 8);
    const int32_t slope = (m + stem) - (k + l);
    // The line equals k + l at row 3dy/8 and m + stem at 7dy/8. With dy 16 and slope 4, row 2 is
    // shifted by -2. The left margin may pass this line by at most dx / 16.
    for (int32_t r = dy / 8; r < 7 * dy / 8; ++r) {
        if (s.LeftMargin(r) > dx / 16 + k + l + slope * (8 * r - 3 * dy) / (4 * dy)) {
            return b->c;
        }
    }
    // The bowl ends: below it the stem stands alone.
    int32_t bowl_end = dy - dy / 8, widest = 0;
    // bowl_end is the first row whose right margin exceeds half the width; from there down the
    // right quarter must be empty.
    for (int32_t r = dy / 3; r < dy - dy / 8; ++r) {
        const int32_t margin = s.RightMargin(r);
        widest = margin > widest ? margin : widest;
        if (margin > dx / 2) {
            bowl_end = r;
            break;
        }
    }
    if (!(dx / 2 <= widest && widest < dx) || s.LocalDark(3 * dx / 4, dx - 1, bowl_end, dy - 1)) {
        return b->c;
    }
    // q counts holes without the bottom fifth. Past the checks below, the box has either one hole,
    // found by q too, or none, where q of 0 means an open bowl and costs more.
    const int32_t q = s.PageHoles(x0, x1, y0, y1 - dy / 5);
    int32_t c = k < dx / 2 ? 100 : 90;
    if (s.Holes() != 1) {
        c = ShapeTools::Times(c, dx >= 8 ? 98 : 96);
    }
    if (q > 1) {
        return b->c;
    }
    if (q == 0 && s.Holes() == 0) {
        c = ShapeTools::Times(c, 90);
    }
    if (s.Holes() > 0 && (s.Holes() > 1 || q < s.Holes())) {
        return b->c;
    }
    const int32_t x = s.RightMargin(dy / 4), stroke = s.StrokeBeforeRight(dy / 4);
    // Starts just left of the right stroke; a clear run longer than half the height means no bowl
    // bottom closes under it.
    if (s.LocalRun(kDown, dx - stroke - x - 1, dy / 4, dy, false) > dy / 2) {
        c = ShapeTools::Times(c, 80);
    }
    if (context->ascender == context->descender) {
        c = ShapeTools::Times(c, 95);
    }
    // An ascender alone gives P. With both flags set, 14 rows or more give p and fewer give P.
    uint16_t code = 'p';
    if (context->ascender) {
        code = context->descender && dy >= 14 ? 'p' : 'P';
        if (context->descender) {
            c = ShapeTools::Times(c, 98);
        }
    } else if (!context->descender) {
        c = ShapeTools::Times(c, 98);
    }
    setac(b, code, c);
    return b->c;
}

}  // namespace Ocr
