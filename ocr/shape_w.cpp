/*
 * Reads a w in two ways and records 'w' or 'W'. TwoVs locates the two bottom points and the middle
 * apex and checks the four strokes between them as lines; TallMiddle instead looks for two gaps,
 * open above and closed below, on either side of a single middle stroke. TwoVs answers -1 when its
 * basic stroke pattern is absent, and that value alone leads to TallMiddle. A 0 from either means
 * no w, and the box is left as it was.
 */
#include <algorithm>
#include <cstdlib>

#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

namespace {

// No right white run of rows `from` to the bottom falls more than two below the largest one
// so far; each row below it costs ×98 when `cost` is set.
bool RightSideHolds(const ShapeTools& s, int32_t from, int32_t* c, bool cost) {
    int32_t largest = -1;
    for (int32_t r = from; r < s.dy; ++r) {
        const int32_t m = s.RightMargin(r);
        largest = std::max(largest, m);
        // With runs of 5, 4, 3 a weight of 100 goes to 98 and then 96; a following run of 2 fails.
        // The weight may already be lowered on failure, so callers must drop it.
        if (m < largest - 2) {
            return false;
        }
        if (cost && m < largest) {
            *c = ShapeTools::Times(*c, 98);
        }
    }
    return true;
}

// Two V shapes side by side; -1 when the second form is to be tried.
int32_t TwoVs(const ShapeTools& s) {
    const int32_t dx = s.dx, dy = s.dy;
    if (!(dx > 3 && dy > 3 && s.Holes() <= 1)) {
        return -1;
    }
    for (int32_t r = dy / 8; r < dy / 2; ++r) {
        if (s.RowCrossings(r) <= 1) {
            return -1;
        }
    }
    int32_t k = dy / 2;
    if (dx > 4) {
        // Takes the lowest row with exactly two strokes, where the V's have closed to their
        // points. For dy 32 the search climbs from row 29 to row 24.
        k = dy - 1 - dy / 16;
        while (k >= 3 * dy / 4 && s.RowCrossings(k) != 2) {
            --k;
        }
        if (k < 3 * dy / 4) {
            return -1;
        }
    }
    int32_t o = 0, t = 0;
    for (int32_t r = dy / 4 + 1; r <= k; ++r) {
        const int32_t n = s.RowCrossings(r);
        o += n == 4;
        t += n == 3 || n > 4;
    }
    const int32_t m = s.StrokeAfterLeft(dy / 4);
    // Thin strokes must show enough rows with four separate strokes: for dy 32, two such rows are
    // too few when the stroke is 4 wide or less. Rows of three or four strokes may be missing
    // altogether just in a box at most 4 wide and 6 high.
    if ((o + 5 < dy / 4 && 7 * m < dy) || (o == 0 && t == 0 && !(dy <= 6 && dx <= 4))) {
        return 0;
    }
    int32_t c = 100;
    if (o == 0 && t == 0 && dx <= 4) {
        if (std::abs(s.BottomMargin(1) - s.BottomMargin(dx - 2)) > dy / 8 + 1 ||
            (s.TopMargin(1) >= dy - 2 && !s.Dark(0, dy - 1)) ||
            (s.TopMargin(dx - 2) >= dy - 2 && !s.Dark(dx - 1, dy - 1))) {
            return 0;
        }
        c = 99;
    }
    if (s.RowCrossings(1) < 2 && s.RowCrossings(dy / 16) < 2) {
        return 0;
    }
    // The two bottom points.
    const int32_t sl = s.LeftMargin(k) + s.StrokeAfterLeft(k) / 2;
    const int32_t sr = dx - 1 - s.RightMargin(k) - s.StrokeBeforeRight(k) / 2;
    if (sl > dx / 2 || sr < 3 * dx / 8) {
        return 0;
    }
    // The middle apex.
    int32_t e = -1, d = -1;
    // The apex is the column with the longest white run from below; the strict comparison keeps
    // the leftmost of equals. If no column lies between the two points, e stays -1 and the form is
    // refused.
    for (int32_t x = sl + 1; x < sr; ++x) {
        const int32_t run = s.BottomMargin(x);
        if (run > d) {
            d = run;
            e = x;
        }
    }
    if (e < 0 || (dx > 4 && d == 0)) {
        return 0;
    }
    // From the lowest dark pixel above the apex gap, h becomes the middle of the stroke. With dy
    // 30 and d 12, f is 17; a dark run of 5 gives g 4, so the stroke spans rows 13 to 17 and h is
    // 15.
    const int32_t f = dy - 1 - d;
    int32_t g = s.LocalRun(kUp, e, f, dy, true);
    if (g > 0) {
        --g;
    }
    const int32_t h = f - g / 2;
    if (dy > 6 || dx > 4) {
        if ((s.LocalCrossings(0, f - g, e, f - g) != 2 && s.LocalCrossings(0, h, e, h) != 2) ||
            (s.LocalCrossings(e, f - g, dx - 1, f - g) != 2 &&
             s.LocalCrossings(e, h, dx - 1, h) != 2)) {
            return 0;
        }
    }
    if (h < dy / 2 && e < dx / 2) {
        c = ShapeTools::Times(c, 95);
    }
    // The left arm from its top on row 1 down to the left bottom point.
    const int32_t a = s.LeftMargin(1), b = s.StrokeAfterLeft(1);
    const int32_t rc = s.RightMargin(1), rd = s.StrokeBeforeRight(1);
    // A nearly upright arm starts a quarter into its stroke, a slanting one at the stroke's
    // middle. The start then slides right along the dark pixels of row 1 until one line to the
    // left point is covered.
    const int32_t start = sl < a + b ? a + b / 4 : a + b / 2;
    bool arm = false;
    for (int32_t x = start; x < dx && s.Dark(x, 1) && !arm; ++x) {
        arm = s.Coverage(x, 1, sl, k) > 94;
    }
    if (!arm) {
        return 0;
    }
    auto line = [&](int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
        return s.Coverage(xa, ya, xb, yb) >= 95;
    };
    // The apex centre is an estimate, so slightly lower ends are tried too.
    if (!(line(sl, k - 1, e, h) || line(sl, k - 1, e, h + dy / 32) ||
          line(sl, k - 1, e, h + dy / 16))) {
        return 0;
    }
    if (!(line(e, h, sr, k) || line(e + 1, h, sr, k))) {
        return 0;
    }
    const int32_t top = dx - 1 - rc - rd / 2;
    if (!(line(sr, k, top, dy / 16 + 1) || line(sr, k, dx - 1, dy / 8 + 1) ||
          line(sr, k, top + dx / 20, dy / 16 + 1))) {
        return 0;
    }
    if (!RightSideHolds(s, 5 * dy / 8, &c, true)) {
        return 0;
    }
    return c;
}

// The w whose middle stroke reaches the top.
int32_t TallMiddle(const ShapeTools& s) {
    const int32_t dx = s.dx, dy = s.dy;
    if (!(dx > 3 && dy > 3 && s.Holes() <= 1 && s.RowCrossings(dy / 2) > 1)) {
        return 0;
    }
    int32_t three = 0;
    for (int32_t r = 0; r <= dy - 2; ++r) {
        three += s.RowCrossings(r) == 3;
    }
    if (three <= dy / 8) {
        return 0;
    }
    // Uses the first row from the middle down with three strokes, or a row near the bottom if
    // there is none.
    int32_t i = dy / 2;
    while (i <= dy - 2 - dy / 8 && s.RowCrossings(i) != 3) {
        ++i;
    }
    if (i > dy - 2 - dy / 8) {
        i = dy - 1 - dy / 8;
    }
    // The two gap centres: with margin 2, stroke 3 and a gap of 6, first is 5 and g1 is 8.
    const int32_t first = s.LeftMargin(i) + s.StrokeAfterLeft(i);
    const int32_t g1 = first + s.LocalRun(kRight, first, i, dx, false) / 2;
    const int32_t last = dx - 1 - s.RightMargin(i) - s.StrokeBeforeRight(i);
    const int32_t g2 = last - s.LocalRun(kLeft, last, i, dx, false) / 2;
    if (g1 > dx / 2 || g2 < 3 * dx / 8) {
        return 0;
    }
    if (s.LocalCrossings(g1, i, g2, i) != 1 || s.LocalCrossings(g1, i, g1, dy - 1) != 1 ||
        s.LocalCrossings(g2, i, g2, dy - 1) != 1 || s.LocalCrossings(g1, 0, g1, i) != 0 ||
        s.LocalCrossings(g2, 0, g2, i) != 0 || s.Holes() > 0) {
        return 0;
    }
    int32_t c = 100;
    if (!RightSideHolds(s, 3 * dy / 4, &c, false)) {
        return 0;
    }
    return c;
}

}  // namespace

uint16_t recognize_w_W(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    int32_t c = TwoVs(s);
    if (c < 0) {
        c = TallMiddle(s);
    }
    if (c > 0) {
        if (context->descender) {
            c = ShapeTools::Times(c, 98);
        }
        setac(b, context->ascender ? 'W' : 'w', c);
    }
    return b->c;
}

}  // namespace Ocr
