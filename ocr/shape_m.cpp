/*
 * Measures the box through ShapeTools, row crossings first and then the columns under the arches.
 * A failed check returns b->c with nothing recorded, while doubts only lower c. At the end setac
 * records the letter, and 'm' itself is returned only if c is still 100.
 */
#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

// Three legs under two arches closed near the top.
uint16_t shape_m(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    const int32_t dx = s.dx, dy = s.dy;
    if (!(dx > 4 && dy > 3 && s.Holes() <= 1)) {
        return b->c;
    }
    int32_t c = s.Holes() == 1 ? 96 : 100;
    if (s.RightMargin(dy / 2) > dx / 3) {
        return b->c;
    }
    // The legs stand apart on the bottom rows; a ring with a stroke inside (a zero of a
    // monospaced font) closes there.
    if (s.RowCrossings(dy - 1) < 2 && s.RowCrossings(dy - 2) < 2) {
        return b->c;
    }
    if (s.RowCrossings(dy / 2) != 3) {
        const int32_t below = s.RowCrossings(dy / 2 + 1);
        if (below < 3 || below > 5) {
            return b->c;
        }
        if (below > 3) {
            c = ShapeTools::Times(c, 99);
        }
    }
    // Climb from near the bottom (row 13 when dy is 16) to the first row with more than two runs.
    // The climb can run out of rows, so y < 0 is tested before y is used again.
    int32_t y = dy - 1 - dy / 8;
    while (y >= 0 && s.RowCrossings(y) <= 2) {
        --y;
    }
    if (y < 0 || s.RowCrossings(y) > 3) {
        return b->c;
    }
    int32_t topmost = y;
    bool stretch = true;
    // topmost becomes the highest row of the unbroken three-run stretch, but the scan goes on to
    // row 0 to refuse rows with more than five runs.
    for (int32_t r = y; r >= 0; --r) {
        const int32_t n = s.RowCrossings(r);
        if (n > 5) {
            return b->c;
        }
        if (stretch && n == 3) {
            topmost = r;
        } else {
            stretch = false;
        }
    }
    const int32_t l = s.LeftMargin(topmost);
    const int32_t first = s.LocalRun(kRight, l, topmost, dx, true);
    const int32_t gap = s.LocalRun(kRight, l + first, topmost, dx, false);
    const int32_t second = s.LocalRun(kRight, l + first + gap, topmost, dx, true);
    const int32_t gap2 = s.LocalRun(kRight, l + first + gap + second, topmost, dx, false);
    if (l > dx / 4 || l + first - 1 > dx / 2 || l + first + gap > 3 * dx / 4) {
        return b->c;
    }
    // The arches over the two gaps.
    bool deep = false;
    // With dy 16, a top margin of 6 rejects, 5 sets deep and 4 costs nothing.
    for (int32_t x = l + first; x < l + first + gap + second + gap2; ++x) {
        const int32_t m = s.TopMargin(x);
        if (m > dy / 3) {
            return b->c;
        }
        deep = deep || m > (dy + 2) / 4;
    }
    if (deep) {
        c = ShapeTools::Times(c, 95);
    }
    if (b->dots > 0) {
        c = ShapeTools::Times(c, 99);
    }
    setac(b, 'm', c);
    if (c >= 100) {
        return 'm';
    }
    return b->c;
}

}  // namespace Ocr
