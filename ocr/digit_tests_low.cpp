/*
 * Judges whether a boxed shape can be a 5, 1, 2, 3 or 4, one function per digit. Each function
 * returns 0 as soon as a required feature is absent; otherwise it returns a confidence that starts
 * near 100 and is passed through T::Times for every doubtful feature met. The tests for 5, 1 and 3
 * mostly probe margins, runs and crossings in coordinates local to the box, while those for 2 and
 * 4 pick points on the contour and compare them with the box's own x0, x1, y0 and y1. The
 * functions keep no state between calls, and their order does not matter.
 */
#include <algorithm>
#include <cstdlib>

#include "ocr/digit_tests.h"

namespace Ocr {

namespace {

using T = ShapeTools;

}  // namespace

// Measures the strokes one after another, each probe starting where the last one ended: top bar,
// gap below it, left stem, then the right side of the bowl. From these come the two openings a 5
// needs, one at the right above the bowl and one at the left below the stem. The later steps
// compare outline slopes to refuse similar shapes.
int32_t digit_test_5(const ShapeTools& s, const recognition_context* context) {
    const int32_t dx = s.dx, dy = s.dy;
    if (!(dx > 2 && dy > 4 && s.Holes() <= 1 &&
          (s.ColumnCrossings(dx / 2) == 3 ||
           s.LocalCrossings(5 * dx / 8, 0, 3 * dx / 8, dy - 1) == 3))) {
        return 0;
    }
    if (!(s.RightMargin(dy - 2) - s.RightMargin(dy - 1) < dx / 4)) {
        return 0;
    }
    const int32_t col = 5 * dx / 8;
    const int32_t f = s.TopMargin(col);
    if (f > dy / 8) {
        return 0;
    }
    // f is the first dark row in this column, so adding the dark run gives fp, the first light row
    // under the top bar. The bar must end within the top quarter.
    const int32_t fp = f + s.LocalRun(kDown, col, f, dy, true);
    if (fp > dy / 4) {
        return 0;
    }
    const int32_t g = s.LocalRun(kDown, col, fp, dy, false);
    if (fp + g > 5 * dy / 8) {
        return 0;
    }
    // This is the row halfway down the gap below the bar: fp = 6 and g = 10 give row 11. The stem
    // is looked for here, clear of both the bar and the bowl.
    const int32_t w = (2 * fp + g) / 2;
    const int32_t a = s.LeftMargin(w);
    if (a > 4 * dx / 8) {
        return 0;
    }
    const int32_t bb = a + s.LocalRun(kRight, a, w, dx, true);
    if (bb > 5 * dx / 8) {
        return 0;
    }
    const int32_t h = s.LocalRun(kRight, bb, w, dx, false);
    const int32_t row = 11 * dy / 16;
    const int32_t k = s.RightMargin(row);
    if (k > dx / 4) {
        return 0;
    }
    // dx - 1 - k is the last dark column of this row, so the run starts on the bowl's stroke and l
    // is its thickness. m then continues leftwards into the light inside the bowl.
    const int32_t l = s.LocalRun(kLeft, dx - 1 - k, row, dx, true);
    if (k + l > dx / 2) {
        return 0;
    }
    const int32_t m = s.LocalRun(kLeft, dx - 1 - k - l, row, dx, false);
    // Column j is the middle of the light space to the right of the stem, bb + h / 2.
    const int32_t j = (h + 2 * bb) / 2;
    const int32_t t = s.TopMargin(j);
    // Row r lies a quarter of the way from the bar's lower edge down to w. With w = 12, t = 0 and
    // a bar 4 thick, r = (12 + 0 + 12) / 4 = 6. Dark to the right of it suggests that the bar's
    // end hangs down, and only then do the small deductions below apply.
    const int32_t r = (w + 3 * t + 3 * s.LocalRun(kDown, j, t, dy, true)) / 4;
    const int32_t p = s.LocalCrossings(j, r, dx - 1, r);
    int32_t c = 100;
    if (p != 0) {
        const int32_t here = s.LocalRun(kDown, j, w, dy, false);
        if (s.LocalRun(kDown, j - 1, w, dy, false) < here) {
            c = T::Times(c, 99);
        }
        if (s.LocalRun(kUp, j + 1, w, dy, false) < s.LocalRun(kUp, j, w, dy, false)) {
            c = T::Times(c, 99);
        }
        if (s.RightMargin(1) < s.RightMargin(0)) {
            c = T::Times(c, 99);
        }
        if (s.LocalCrossings(0, dy - 1, dx / 2, dy - 1) > 1 &&
            s.LocalCrossings(dx / 2, 0, dx - 1, 0) > 1) {
            c = T::Times(c, 98);
        }
        if (s.LeftMargin(dy - 1) == 0) {
            c = T::Times(c, 98);
        }
        c = T::Times(c, 99);
    }
    // One row without dark from j to the right edge is enough to prove the right opening. For dy =
    // 30 the rows tried are 6 to 21.
    bool clear = false;
    for (int32_t y = dy / 5; y < 3 * dy / 4 && !clear; ++y) {
        clear = s.LocalCrossings(j, y, dx - 1, y) == 0;
    }
    if (!clear) {
        return 0;
    }
    // limit is the middle of the light space inside the bowl. With dx = 20, k = 1, l = 3 and m = 8
    // that space covers columns 8 to 15 and limit is 11. The left opening is a row that is light
    // from column 0 to there; if none is found, y ends at dy and the shape is refused.
    const int32_t limit = dx - (m + 2 * l + 2 * k) / 2 - 1;
    int32_t y = dy / 4;
    while (y < dy && s.LocalCrossings(0, y, limit, y) != 0) {
        ++y;
    }
    if (y > 11 * dy / 16 || s.Holes() > 0) {
        return 0;
    }
    // Finds the row where the left outline reaches furthest left in the second quarter; the strict
    // comparison keeps the highest such row.
    int32_t rs = dy / 4, least = dx;
    for (int32_t q = dy / 4; q < dy / 2; ++q) {
        if (s.LeftMargin(q) < least) {
            least = s.LeftMargin(q);
            rs = q;
        }
    }
    const int32_t x = (rs + dy / 16) / 2;
    const int32_t lx = std::max(s.LeftMargin(x), s.LeftMargin(x + 1));
    const int32_t lr = std::min(s.LeftMargin(rs), s.LeftMargin(std::max(rs - 1, 0)));
    // Refuses a left outline that bows outward between the top and row rs, by comparing twice the
    // middle margin with the sum of the end margins. With dx = 32, end margins 10 and 2 and a
    // middle margin of 4, 2 + 8 + 1 = 11 is below 12 and the shape fails; a middle margin of 6
    // gives 15 and passes.
    if (dx / 16 + 2 * lx + 1 < s.LeftMargin(dy / 16) + lr) {
        return 0;
    }
    // The refusal needs all the opposite conditions at once: a tall, narrow box whose left margin
    // is equal at a fifth and a quarter of the height, smaller there than nearer the top, and
    // whose right margin grows from row 0 to row 1.
    if (!(dy < 20 || dx > 15 || s.LeftMargin(dy / 4) != s.LeftMargin(dy / 5) ||
          s.LeftMargin(dy / 4) >= s.LeftMargin(dy / 10) ||
          s.LeftMargin(dy / 4) + 1 >= s.LeftMargin(1) || s.RightMargin(1) >= s.RightMargin(0))) {
        return 0;
    }
    const int32_t ya = 3 * dy / 10;
    // Both ends of this slanting line are dark and it counts a single crossing, so one unbroken
    // stroke falls from upper left to lower right. For dx = 20 and dy = 32 the line runs from (5,
    // 9) to (18, 24).
    if (dy >= 30 && dx >= 16 && s.LocalRun(kDown, dx / 4, ya, dy, true) >= 1 &&
        s.LocalRun(kUp, dx - 2, 3 * dy / 4, dy, true) >= 1 &&
        s.LocalCrossings(dx / 4, ya, dx - 2, 3 * dy / 4) == 1) {
        return 0;
    }
    if (dy > 17 && dx > 9 && (s.LeftMargin(dy / 2) < dx / 2 || s.LeftMargin(dy / 2 - 1) < dx / 2) &&
        s.LocalRun(kDown, dx / 4, ya, dy, true) >= 1 &&
        s.LocalRun(kUp, dx - 2, 2 * dy / 3, dy, true) >= 1 &&
        s.LeftMargin(dy / 16) >= s.RightMargin(dy - dy / 16 - 1)) {
        c = T::Times(c, 98);
    }
    if (s.RightMargin(dy / 16) >= s.LeftMargin(dy - dy / 16 - 1) &&
        s.RightMargin(dy / 16) >= s.LeftMargin(dy - 1)) {
        c = T::Times(c, 98);
    }
    if (context->descender) {
        c = T::Times(c, 99);
    }
    if (!context->ascender) {
        c = T::Times(c, 99);
    }
    return c;
}

// Accepts either a stem with a wide foot or a plain stem with a flag, then fits a slanting line
// through the stem and checks thickness, foot and flag against that line. Guide lines and context
// only adjust the score at the end, apart from the top_ok test, which can refuse.
int32_t digit_test_1(const ShapeTools& s, const recognition_context* context) {
    const int32_t x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    // One ragged row is tolerated at each end, since either of the two outermost rows may supply
    // the single crossing. The box must also be taller than half the distance from yM to yB: with
    // 20 and 40, dy has to exceed 10.
    if (!(dy >= 5 && dx < dy && s.yB - s.yM < 2 * dy && s.b->dots != 1 && s.Holes() <= 1 &&
          (s.RowCrossings(0) == 1 || s.RowCrossings(1) == 1) && s.RowCrossings(dy / 2) == 1 &&
          (s.RowCrossings(dy - 1) == 1 || s.RowCrossings(dy - 2) == 1))) {
        return 0;
    }
    int32_t c = 100;
    bool footed = false;
    if (s.RowCrossings(3 * dy / 4) == 2) {
        const int32_t top = s.TopMargin(dx / 2);
        const int32_t low = dy - dy / 16 - 1;
        // A footed shape needs a middle column that is dark over nearly the whole height, a low
        // stroke spanning almost the full width, and a top stroke at least half the width.
        if (s.LocalRun(kDown, dx / 2, top, dy, true) < dy - 1 ||
            s.StrokeBeforeRight(low) < dx - 1 || s.StrokeAfterLeft(dy / 16) < dx / 2) {
            return 0;
        }
        footed = true;
    } else {
        bool two = false;
        for (int32_t r = 1; r < dy / 2 && !two; ++r) {
            two = s.RowCrossings(r) == 2;
        }
        // A second crossing in the upper half is taken as the flag beside the stem; without it the
        // score starts at 98.
        c = two && dy / 2 >= 2 ? 100 : 98;
        int32_t odd = 0;
        // Counts rows of the lower part that are not a single stroke. At dy = 24 rows 10 to 22 are
        // examined and the third such row refuses; boxes up to 8 high are not refused here.
        for (int32_t r = 7 * dy / 16; r <= dy - 2; ++r) {
            odd += s.RowCrossings(r) != 1;
            if (dy > 8 && odd >= dy / 8 && dy / 8 > 0) {
                return 0;
            }
        }
    }
    if (!(s.RowCrossings(0) < 2 || s.RowCrossings(1) <= 1)) {
        return c;
    }
    const int32_t r78 = 7 * dy / 8 - 1;
    const int32_t o = s.LeftMargin(r78), st = s.StrokeAfterLeft(r78);
    // lo is the middle of the stroke near the bottom, and hi is a point just inside the right edge
    // of row 1. With dx = 16, o = 5, st = 5 and u = 2 they are 7 and 12. The correction v = 1 then
    // widens the lean to 6 and 13, because the line is drawn over the full height although its
    // points were measured inside it.
    int32_t lo = (2 * o + st - 1) / 2;
    const int32_t u = s.RightMargin(1);
    int32_t hi = dx - (o + st - 1 - lo) / 2 - u - 1;
    const int32_t v = (hi - lo + 4) / 8;
    lo -= v;
    hi += v;
    if (!(s.Coverage(lo, dy - 1, hi, 0) > 94)) {
        // The second try moves only the upper end, to the last dark column of row 1; lo keeps its
        // correction.
        hi = dx - 1 - u;
        if (!(s.Coverage(lo, dy - 1, hi, 0) > 94)) {
            return 0;
        }
    }
    const int32_t mw = s.LocalRun(kRight, (lo + hi) / 2, dy / 2, dx, true);
    int32_t x = 0;
    // x is a row here, although the name suggests a column. The loop follows the fitted line
    // downwards until the dark to its right is clearly wider than at mid-height. With dy = 32, a
    // widening at row 26 costs one deduction, at row 20 two, and at row 12 it refuses; x = 28
    // means none was found.
    for (; x < 7 * dy / 8; ++x) {
        if (s.LocalRun(kRight, hi + (x * (lo - hi)) / dy, x, dx, true) > mw + dx / 8 + 1) {
            break;
        }
    }
    if (x < 7 * dy / 8) {
        c = T::Times(c, 98);
    }
    if (x < 6 * dy / 8) {
        c = T::Times(c, 99);
    }
    if (x < dy / 2) {
        return 0;
    }
    // Taking the longer run of the bottom two rows ignores a ragged last row. The foot must extend
    // about equally to both sides of the line, so a foot on one side alone is refused.
    const int32_t left =
        std::max(s.LocalRun(kLeft, lo, dy - 1, dx, true), s.LocalRun(kLeft, lo, dy - 2, dx, true));
    const int32_t right = std::max(s.LocalRun(kRight, lo, dy - 1, dx, true),
                                   s.LocalRun(kRight, lo, dy - 2, dx, true));
    if (std::abs(left - right) > dx / 8 + 1) {
        return 0;
    }
    // f is the flag's leftmost reach, so hi - f is how far it stands out from the stem. At dx =
    // 16, less than 7 costs once, less than 6 twice, and less than 4 refuses.
    int32_t f = dx;
    for (int32_t r = 0; r < 7 * dy / 16; ++r) {
        f = std::min(f, s.LeftMargin(r));
    }
    if (hi - f < 7 * dx / 16) {
        c = T::Times(c, 98);
    }
    if (hi - f < 6 * dx / 16) {
        c = T::Times(c, 98);
    }
    if (hi - f < 4 * dx / 16) {
        return 0;
    }
    if (s.StrokeAfterLeft(dy / 2) > s.LeftMargin(dy / 2) + (dy + 16) / 32) {
        c = T::Times(c, 98);
    }
    const int32_t a0 = s.LeftMargin(0), a1 = s.LeftMargin(1);
    if (a0 < a1 || (a0 == a1 && !(s.LeftMargin(dy / 8) <= a0 || footed))) {
        return 0;
    }
    if (a0 == a1 && a0 == s.LeftMargin(dy / 8) && a0 < s.LeftMargin(dy / 4) &&
        s.RightMargin(dy / 8) <= dx / 4 && s.LocalRun(kRight, 0, 3 * dy / 4, dx, true) < dx - 1) {
        c = T::Times(c, 97);
    }
    // Without an ascender in the context, the two page columns just outside the box are read too:
    // dark there, beside the top eighth, refuses the shape.
    const bool top_ok = context->ascender || (s.RightMargin(dy / 4) >= s.RightMargin(1) - dy / 6 &&
                                              !s.PageDark(x1 + 1, x1 + 2, y0, y0 + dy / 8));
    const bool foot_ok =
        s.RightMargin(3 * dy / 4) <= dx / 2 || !s.PageDark(x1 - dx / 4, x1, y1 - 1, y1);
    if (!top_ok || !foot_ok) {
        return 0;
    }
    const int32_t t8 = s.TopMargin(dx / 8);
    int32_t tm = dy;
    for (int32_t col = dx / 2; col < 3 * dx / 4; ++col) {
        tm = std::min(tm, s.TopMargin(col));
    }
    // Lowers the score when the left end of the top starts about as high as the middle, as a
    // crossbar would. With dy = 32, tm = 1 and t8 = 3 the sum 2 + 1 reaches 3, so the deduction
    // applies.
    if (tm < dy / 2 && dy / 16 + tm >= t8) {
        c = T::Times(c, 97);
    }
    if (s.RightMargin(7 * dy / 8) + s.LeftMargin(dy / 8) > dx + dx / 4) {
        return 0;
    }
    const int32_t q = s.TopMargin(0);
    if (dy > 11 && q > dy / 8 && q < dy / 2) {
        const int32_t ref = s.RightMargin(3 * dy / 16) - dx / 8;
        const int32_t b1 = dy - dy / 32 - 1, b2 = dy - dy / 32 - 2;
        if (s.RightMargin(q) < ref || s.RightMargin(q + 1) < ref ||
            (std::min(s.LeftMargin(b1), s.LeftMargin(b2)) > s.LeftMargin(3 * dy / 4) + dx / 8 &&
             s.RightMargin(b1) < s.RightMargin(3 * dy / 4) - dx / 8)) {
            return 0;
        }
        const int32_t sl = s.LeftMargin(b1);
        if (dx < 6 && sl >= 1 && s.LeftMargin(sl - 1) > 1) {
            if (s.RightMargin(sl - 1) > 1) {
                return 0;
            }
            c = T::Times(c, 99);
        }
    }
    if (dx > 8) {
        if (s.LeftMargin(3 * dy / 4) > s.LeftMargin(dy / 2 - 1) + dx / 4) {
            c = T::Times(c, 95);
        }
        if (s.RightMargin(dy / 2 - 1) > s.RightMargin(3 * dy / 4) + dx / 8) {
            c = T::Times(c, 95);
        }
        if (s.RightMargin(dy / 16) > s.RightMargin(dy / 4) + dx / 8) {
            c = T::Times(c, 95);
        }
    }
    // Looks for a thin bottom stroke near the right edge with open space to the left above it, and
    // ink high up on the left. Only narrow boxes pay for it; a width of 8 or less pays twice.
    const int32_t vc = dx - dx / 8 - 1;
    const int32_t e = s.BottomMargin(vc);
    const int32_t ef = e + s.LocalRun(kUp, vc, dy - 1 - e, dy, true);
    if (e <= dy / 4 && ef <= dy / 4 && 2 * s.LocalRun(kLeft, vc, dy - ef - 1, dx, false) >= dx &&
        s.TopMargin(dx / 4) < dy / 2) {
        if (dx < 17) {
            c = T::Times(c, 98);
        }
        if (dx <= 8) {
            c = T::Times(c, 97);
        }
    }
    // z is the smallest left margin so far, and the flag is found once a later row steps back by
    // more than dx / 8. With dx = 16, margins 6, 4, 2, 7 set it at the last row, since 7 > 2 + 2.
    int32_t z = dx;
    bool flag = false;
    for (int32_t r = 0; r < dy / 2; ++r) {
        const int32_t l = s.LeftMargin(r);
        flag = flag || l > z + dx / 8;
        z = std::min(z, l);
    }
    if (!flag) {
        c = T::Times(c, 95);
    }
    if (s.Holes() > 0) {
        return 0;
    }
    // When yB is 0 a score of 99 or 100 is replaced by 98, as height and position cannot support
    // it. Otherwise the position is checked; with yM = 20 and yB = 40, for example, a bottom edge
    // above row 35 costs a deduction.
    if (s.yB != 0 || c < 99) {
        if (!context->ascender) {
            c = T::Times(c, 99);
        }
        if (s.yM < y0) {
            c = T::Times(c, 98);
        }
        if (y1 < (s.yM + 3 * s.yB) / 4) {
            c = T::Times(c, 98);
        }
        if (y1 - y0 < (s.yB - s.yA) / 2) {
            c = T::Times(c, 98);
        }
        if (context->descender) {
            c = T::Times(c, 99);
        }
    } else {
        c = 98;
    }
    return c;
}

// Picks characteristic vectors on the outer contour, which is followed down the left side, along
// the base and up the right side. Each must lie in its own part of the box, with a mild limit that
// lowers the score and a wider one that refuses.
int32_t digit_test_2(const ShapeTools& s, const recognition_context* context) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    const corner_probe &ul = s.Corner(kUpperLeft), &ll = s.Corner(kLowerLeft);
    const corner_probe &lr = s.Corner(kLowerRight), &ur = s.Corner(kUpperRight);
    if (!(dx >= 3 && dy >= 5 && s.Holes() == 0 && ll.d2 <= 512 && lr.d2 <= 1024 && ul.d2 <= 2048 &&
          ur.d2 <= 2048) ||
        s.OuterCount() == 0) {
        return 0;
    }
    // Near searches one stretch of contour for the vector closest to a target, and a target
    // outside the box favours the extreme in that direction. a is the notch below the upper hook,
    // bv the hook's tip, cv the notch above the base at the right, dv the base's right end and fv
    // the left side below a. A failed search is passed on as -1 and not used as an index.
    const int32_t a = s.Near(ul.index, ll.index, x1 + dx, y0 + dy / 4);
    const int32_t bv = a < 0 ? -1 : s.Near(ul.index, a, x0 - dx, (y0 + y1) / 2);
    const int32_t cv = s.Near(lr.index, ur.index, x0, y1);
    const int32_t dv = cv < 0 ? -1 : s.Near(ll.index, cv, x1 + dx, y1);
    const int32_t fv = a < 0 ? -1 : s.Near(a, ll.index, x0 - dx / 8, (y0 + y1) / 2);
    if (a < 0 || bv < 0 || cv < 0 || dv < 0 || fv < 0) {
        return 0;
    }
    // Climbs from cv to the upper left corner and keeps the rightmost vector as e, the bulge of
    // the upper curve. It stops early in the upper left part once such a bulge is known, and the
    // step count ends the walk if ul.index is not met.
    int32_t e = cv;
    for (int32_t p = cv, steps = 0; p != ul.index && steps < s.OuterCount();
         p = s.Next(p), ++steps) {
        if (s.Vx(p) > s.Vx(e)) {
            e = p;
        }
        if (s.Vx(p) < x0 + dx / 3 && s.Vy(p) < y0 + dy / 3 && s.Vx(e) > x0 + dx / 2) {
            break;
        }
    }
    int32_t c = 100;
    if (s.Vx(fv) > x0 + dx / 4 || s.Vy(fv) > y0 + 2 * dy / 3) {
        c = ur.x < x1 - dx / 8 || ur.y > y0 + dy / 8 ? 100 : 99;
        if (ul.x <= x0 + dx / 8 && ul.y <= y0 + dy / 8) {
            c = T::Times(c, 99);
        }
        if (ll.d2 >= ur.d2) {
            c = T::Times(c, 97);
        }
    }
    if (e == cv || s.Vy(cv) - s.Vy(e) < dy / 4 || s.Vy(bv) > y0 + dy / 2 ||
        s.Vx(bv) > x0 + dx / 8 || s.Vy(a) > (y0 + y1) / 2) {
        return 0;
    }
    // The weights mark three eighths of the height: for y0 = 10 and y1 = 50, a below row 25 costs
    // a little, and below row 30 it has already been refused.
    if (s.Vy(a) > (3 * y1 + 5 * y0) / 8) {
        c = T::Times(c, 99);
    }
    if (s.Vx(a) < (x0 + x1 + 1) / 2) {
        return 0;
    }
    if (s.Vx(a) < (x0 + 2 * x1) / 3) {
        c = T::Times(c, 99);
    }
    if (ll.x > (x1 + 3 * x0) / 4 || ll.y < (y0 + 3 * y1) / 4) {
        return 0;
    }
    if (ll.x > (x1 + 7 * x0) / 8) {
        c = T::Times(c, 99);
    }
    if (ll.y > (y0 + 7 * y1) / 8) {
        c = T::Times(c, 99);
    }
    // Deductions for the right notch add up. With x0 = 0 and x1 = 24, xc = 14 is past 12 and past
    // 8 and pays both, while anything past 16 is refused.
    const int32_t xc = s.Vx(cv), yc = s.Vy(cv);
    if (xc > (x0 + 2 * x1) / 3) {
        return 0;
    }
    if (xc > (x0 + x1) / 2) {
        c = T::Times(c, 98);
    }
    if (xc > (x1 + 2 * x0) / 3) {
        c = T::Times(c, 99);
    }
    if (yc < (5 * y1 + 3 * y0) / 8) {
        return 0;
    }
    if (yc < (y0 + 3 * y1) / 4) {
        c = T::Times(c, 99);
    }
    if (s.Vy(e) > (y0 + 2 * y1) / 3) {
        return 0;
    }
    if (s.Vy(e) > (y0 + y1) / 2) {
        c = T::Times(c, 99);
    }
    if (s.Vx(e) < (x0 + 3 * x1) / 4) {
        return 0;
    }
    if (s.Vx(e) < (x0 + 7 * x1) / 8) {
        c = T::Times(c, 99);
    }
    // The base from the lower left corner to dv has to be nearly straight; a negative result
    // counts as failure as well.
    const int32_t base = s.Deviation(ll.index, dv);
    if (base < 0 || base > 0x20000) {
        return 0;
    }
    if (base > 0x10000) {
        c = T::Times(c, 99);
    }
    if (s.yB != 0) {
        if (!context->ascender) {
            c = T::Times(c, 99);
        }
        if (context->descender) {
            c = T::Times(c, 99);
        }
    } else if (c == 100) {
        c = 99;
    }
    return c;
}

// Finds the two bays open to the left and requires ink above, between and below them. The context
// parameter is unnamed because the score does not depend on it.
int32_t digit_test_3(const ShapeTools& s, const recognition_context*) {
    const int32_t dx = s.dx, dy = s.dy;
    if (!(dx >= 4 && dy >= 5 && s.Holes() <= 1)) {
        return 0;
    }
    // LocalDark takes both x bounds and then both y bounds, whereas LocalCrossings takes two
    // points; mixing up the orders would probe another area.
    if (!s.LocalDark(dx / 2, dx / 2, 0, dy / 6) || !s.LocalDark(dx / 2, dx - 1, dy / 6, dy / 6) ||
        !s.LocalDark(dx / 2, dx / 2, dy - dy / 8 - 1, dy - 1) ||
        (s.ColumnCrossings(dx / 2) <= 1 && s.ColumnCrossings(dx / 3) <= 1) ||
        s.LocalCrossings(dx / 4, dy - dy / 2 - 1, dx / 4, dy - 1) < 1) {
        return 0;
    }
    auto right_run = [&](int32_t row) { return s.LocalRun(kLeft, dx - 1, row, dy, false); };
    if (s.TopMargin(dx / 2) > dy / 4 || s.BottomMargin(dx / 2) > dy / 4 ||
        !(right_run(dy / 3) <= dy / 4 || right_run(dy / 8) <= dy / 4 ||
          s.LocalRun(kRight, dx / 4, dy / 8, dx, true) >= dy / 2) ||
        right_run(2 * dy / 3) > dy / 4 || right_run(3 * dy / 4) > dy / 2 ||
        right_run(7 * dy / 8) > dy / 2) {
        return 0;
    }
    // (x, y) is the deepest point of the upper bay, and the highest row wins a tie. The search for
    // the lower bay runs upwards, so there the lowest row wins.
    int32_t x = -1, y = dy / 5;
    for (int32_t r = dy / 5; r < dy / 2; ++r) {
        if (s.LeftMargin(r) > x) {
            x = s.LeftMargin(r);
            y = r;
        }
    }
    // A shallow bay is accepted if the stroke beside it reaches far enough right. With dx = 24 and
    // x = 8, a stroke of 9 ends at 17 and fails, while one of 10 reaches 18 and passes.
    if (x - 1 < dx / 3 && x + s.LocalRun(kRight, x, y, dx, true) < 3 * dx / 4) {
        return 0;
    }
    int32_t c = s.RightMargin(y) > dx / 8 + 1 ? 99 : 100;
    int32_t x2 = -1, y2 = dy - dy / 8 - 1;
    for (int32_t r = dy - dy / 8 - 1; r >= dy / 2; --r) {
        if (s.LeftMargin(r) > x2) {
            x2 = s.LeftMargin(r);
            y2 = r;
        }
    }
    if (x2 - 1 < dx / 3 && x2 + s.LocalRun(kRight, x2, y2, dx, true) < 3 * dx / 4) {
        return 0;
    }
    if (s.RightMargin(y2) > dx / 8 + 1) {
        c = T::Times(c, 99);
    }
    // k is the deepest dent in the right side around the waist, the lowest row winning a tie. A
    // very narrow shape must have such a dent or a wide stroke there.
    int32_t k = -1, stroke = 0;
    for (int32_t r = dy / 4; r < 3 * dy / 4; ++r) {
        if (s.RightMargin(r) >= k) {
            k = s.RightMargin(r);
            stroke = s.StrokeBeforeRight(r);
        }
    }
    if (!(3 * dx >= dy || k > 1 || stroke >= dx / 2)) {
        return 0;
    }
    if (k > dx / 8 + 1) {
        if (s.RightMargin(y2) >= k) {
            c = T::Times(c, 99);
        }
        if (s.RightMargin(y) >= k) {
            c = T::Times(c, 99);
        }
    }
    // Column x - 1 is light at row y, so ink met on the way to y2 has to be the middle arm, and
    // ink above y the top stroke. The tests for x below 1 come first to avoid probing column -1.
    if (x < 1 || x2 < 1 || !s.LocalDark(x - 1, x - 1, y, y2) ||
        !s.LocalDark(x2 - 1, x2 - 1, y, y2) || !s.LocalDark(x - 1, x - 1, 0, y) ||
        !s.LocalDark(x2 - 1, x2 - 1, y, dy - 1)) {
        return 0;
    }
    if (s.Holes() > 0 && !(s.Hole(0).x1 < dx / 2 && s.Hole(0).y1 < dy / 2)) {
        return 0;
    }
    return c;
}

// Follows the outer contour from the top down the slanted left side, along the bar's lower edge
// and down the stem. The bar's upper edge comes from the notch in an open 4 or from the hole in a
// closed one, and both forms share the checks after that.
int32_t digit_test_4(const ShapeTools& s, const recognition_context* context) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    const int32_t n = s.OuterCount();
    // Unlike the test for 2, this one wants the contour to stay away from the lower left corner,
    // so d2 has a minimum there.
    if (!(dy > 3 && dx >= 3 && s.Holes() <= 1 && s.Corner(kLowerLeft).d2 >= 256) || n == 0) {
        return 0;
    }
    const int32_t last = n - 1;
    const int32_t t = s.Near(0, last, x0, y0 - dy);
    const int32_t v = s.Near(0, last, x0 - 2 * dx, (y0 + 7 * y1) / 8);
    const int32_t sv = s.Near(0, last, (x0 + 2 * x1) / 3, y1 + dy);
    if (t < 0 || v < 0 || sv < 0) {
        return 0;
    }
    // z is the inner corner where the bar's lower edge meets the stem; a failed search is only
    // caught further down. e becomes the top of the stem, found by climbing from sv until the
    // contour turns down by more than a row or enters the left quarter.
    const int32_t z = s.Near(v, sv, x1, (y1 + 3 * y0) / 4);
    int32_t e = sv;
    for (int32_t p = sv, steps = 0; p != v && steps < n; p = s.Next(p), ++steps) {
        if (s.Vy(p) > s.Vy(e) + 1 || s.Vx(p) < x0 + dx / 4) {
            break;
        }
        if (s.Vy(p) < s.Vy(e)) {
            e = p;
        }
    }
    int32_t gx = 0, gy = 0, kx = 0, ky = 0, g = -1, gi = -1, ki = -1, c = 100;
    if (s.b->num_frames < 2) {
        // In the open form g and k are the right and left ends of the notch's floor, between the
        // stem's top and the top of the slanted stroke.
        g = s.Near(e, t, (x0 + 3 * x1) / 4, y1 - dy / 8);
        const int32_t k = s.Near(e, t, x0, y1 - dy / 8);
        if (g < 0 || k < 0) {
            return 0;
        }
        gx = s.Vx(g);
        gy = s.Vy(g);
        kx = s.Vx(k);
        ky = s.Vy(k);
        gi = g;
        ki = k;
    } else {
        // The hole's contour, the second frame.
        const box* b = s.b;
        const int32_t first = b->frame_end[0], end = b->frame_end[1];
        // Offsets are scaled to 128 units per box side, so width and height weigh the same at any
        // size. With dx = 16 and dy = 32 an offset of (2, 2) becomes (16, 8) and a distance of
        // 320. The size gate above keeps both divisors from being zero.
        auto nearest = [&](int32_t px, int32_t py) {
            int32_t best = first, dist = -1;
            for (int32_t p = first; p < end; ++p) {
                const int32_t ex = (b->vectors[p][0] - px) * 128 / dx;
                const int32_t ey = (b->vectors[p][1] - py) * 128 / dy;
                const int32_t d = ex * ex + ey * ey;
                if (dist < 0 || d < dist) {
                    dist = d;
                    best = p;
                }
            }
            return best;
        };
        g = nearest(x1, y1);
        const int32_t k = nearest(x0, y1);
        gx = b->vectors[g][0];
        gy = b->vectors[g][1];
        kx = b->vectors[k][0];
        ky = b->vectors[k][1];
        c = s.Vx(t) - s.Vx(v) < dx / 4 + 1 ? 96 : 100;
        // A hole reaching into the upper left corner speaks against the slanted side of a 4,
        // except in boxes too narrow to tell.
        const int32_t h = nearest(x0, y0);
        if (b->vectors[h][0] - x0 < dx / 4 + 1 && b->vectors[h][1] - y0 < dy / 4 + 1 && dx > 7) {
            c = T::Times(c, 97);
        }
        gi = g;
        ki = k;
        g = -2;  // on the hole's contour: never the outer vector E
    }
    if (e == g || z < 0) {
        return 0;
    }
    const int32_t ty = s.Vy(t), vx = s.Vx(v), vy = s.Vy(v), zx = s.Vx(z), zy = s.Vy(z);
    const int32_t sy = s.Vy(sv), ex = s.Vx(e), ey = s.Vy(e);
    if (ty > y0 + dy / 8 || vy - ty < dy / 2 || zx - vx < dx / 4 || std::abs(zy - vy) > dy / 4 ||
        vx > x0 + dx / 8 || vy > y1 - dy / 8 || sy - vy < dy / 8) {
        return 0;
    }
    if (sy - vy < dy / 6) {
        c = T::Times(c, 99);
    }
    // The stem must continue below the bar. At dy = 48 less than 4 rows refuses, 4 or 5 rows cost
    // two deductions, and 6 or 7 cost one.
    if (sy - zy < dy / 16 + 1) {
        return 0;
    }
    if (sy - zy < dy / 6) {
        c = T::Times(c, 99);
    }
    if (sy - zy < dy / 8) {
        c = T::Times(c, 99);
    }
    if (sy < y1 - dy / 8 - 1 || zx < x0 + dx / 4) {
        return 0;
    }
    if (zx < x0 + dx / 2) {
        c = T::Times(c, 98);
    }
    if (zy > y1 - 1 || zy > y1 - dy / 16 || ex < x0 + dx / 3 || ey > y0 + 2 * dy / 3 ||
        gy - ey < dy / 16 + 1 || gx < x0 + dx / 3 || kx > x0 + dx / 2) {
        return 0;
    }
    if (kx > x0 + dx / 3) {
        c = T::Times(c, 99);
    }
    if (gy < y0 + dy / 3) {
        return 0;
    }
    if (gx < x0 + dx / 2) {
        c = T::Times(c, 96);
    }
    const corner_probe& lr = s.Corner(kLowerRight);
    if (gx < lr.x - dx / 2 && lr.y >= y1 - dy / 8 - 1) {
        c = T::Times(c, 96);
    }
    if (ky < y0 + dy / 3) {
        return 0;
    }
    auto straight = [&](int32_t i, int32_t j, int32_t limit) {
        const int32_t d = s.Deviation(i, j);
        return d >= 0 && d <= limit;
    };
    // The slanted side, both edges of the bar and the stem below it must be nearly straight; the
    // lower edge and the stem have the tighter limit.
    if (!straight(t, v, 0x20000) || !straight(v, z, 0x10000) || !straight(z, sv, 0x10000) ||
        !straight(gi, ki, 0x20000)) {
        return 0;
    }
    if (!context->ascender) {
        c = T::Times(c, 99);
    }
    return c;
}

}  // namespace Ocr
