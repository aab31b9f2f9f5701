/*
 * Reads a box as a small e, a capital E, or both. shape_eE builds one ShapeTools for the box and
 * hands it to two independent judges, which answer a certainty or 0; a positive answer goes to
 * setac, the small letter first, and a certainty above 99 ends the search. Inside a judge a failed
 * test returns 0 and a doubt scales the certainty down. SmallE checks the round outline, then
 * finds the row of the opening, on which many later tests rest. CapitalE checks corners and stem,
 * then walks through light and dark to prove the gaps between the bars.
 */
#include <algorithm>

#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

namespace {

// The small e: a bar under a closed bowl, an opening on the right below it. Answers the
// certainty, 0 when the box is no 'e'.
int32_t SmallE(const ShapeTools& s, const recognition_context* context) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    const int32_t holes = s.Holes();
    if (!(dx > 2 && dy > 3 && holes <= 2)) {
        return 0;
    }
    auto left = [&](int32_t y) { return s.PageRun(kRight, x0, y, dx, false); };
    auto right = [&](int32_t y) { return s.PageRun(kLeft, x1, y, dx, false); };
    auto top = [&](int32_t x) { return s.PageRun(kDown, x, y0, dy, false); };
    auto bottom = [&](int32_t x) { return s.PageRun(kUp, x, y1, dy, false); };
    const int32_t ym = (y0 + y1) / 2, xc = (x0 + x1) / 2;
    const int32_t lm = left(ym);
    if (lm > dx / 3 || lm > dx / 2 || lm > left(y0) || lm > left(y1)) {
        return 0;
    }
    const int32_t tc = top(xc), bc = bottom(xc);
    if (tc > dy / 3 || tc > dx / 2 || bc > dy / 3 || bc > dx / 2) {
        return 0;
    }
    // Taking the smaller of two columns lets a bowl pass whose highest point lies right of the
    // centre. The corners must be at least as open as that, which a square outline with one lower
    // spot is not.
    const int32_t top_limit = std::min(tc, top(x1 - dx / 3));
    if (top(x0) < top_limit || top(x1) < top_limit || bottom(x0) < bc || bottom(x1) < bc) {
        return 0;
    }
    if (!(s.PageCrossings(x0, y0 + dy / 4, x1, y0 + dy / 4) < 3 ||
          s.PageCrossings(x0, y0 + dy / 4 + 1, x1, y0 + dy / 4 + 1) <= 2)) {
        return 0;
    }
    // Rejects a left side dented at mid-height: with dx 16, a margin of 4 in the middle against 2
    // and 2 at the quarters gives 8 - 4 = 4, which reaches dx / 4.
    if (dx > 3 && 2 * lm - left((3 * y1 + y0) / 4) - left((3 * y0 + y1) / 4) >= dx / 4) {
        return 0;
    }
    bool two = false;
    for (int32_t y = y0 + 1; y <= y0 + dy / 2 - 1 && !two; ++y) {
        two = s.PageCrossings(x0, y, x1, y) == 2;
    }
    if (!two) {
        return 0;
    }
    if (!(dx < 5 || dy <= 5)) {
        int32_t three = 0;
        // Top, bar and bottom make three strokes in a column. With dx 16 at least three of the
        // middle columns must show them; smaller boxes, where the strokes may merge, skip the
        // test.
        for (int32_t x = x0 + dx / 4; x <= x1 - dx / 4; ++x) {
            three += s.PageCrossings(x, y0, x, y1) == 3;
        }
        if (three < dx / 4 - 1 || three < 1) {
            return 0;
        }
    }
    int32_t c = holes == 1 ? 100 : 97;
    // The opening under the bar.
    int32_t opening = -1, widest = -1;
    // Equal margins keep the uppermost row, since only a strictly wider one replaces it.
    for (int32_t y = y0 + dy / 3; y <= y1 - dy / 6 - 1; ++y) {
        const int32_t r = right(y);
        if (r > widest) {
            widest = r;
            opening = y;
        }
    }
    if (opening < 0) {
        return 0;
    }
    const bool direct = widest >= dx / 2;
    // The opening does not reach the middle, so a thin stroke may be closing it on the right. The
    // row where that stroke is thinnest becomes the opening, and the left wall must be at least
    // one and a half times as thick. With a thinnest stroke of 2, a wall of 2 fails (4 < 6), while
    // a wall of 3 passes but pays both deductions below.
    if (!direct) {
        int32_t thinnest = dx + 1, narrowest_left = dx + 1;
        for (int32_t y = y0 + dy / 3; y <= y1 - dy / 6 - 1; ++y) {
            const int32_t r = right(y);
            const int32_t stroke = s.PageRun(kLeft, x1 - r, y, dx, true);
            if (stroke > 0 && stroke < thinnest) {
                thinnest = stroke;
                opening = y;
            }
        }
        for (int32_t y = y0 + dy / 3; y <= y1 - dy / 6 - 1; ++y) {
            const int32_t l = left(y);
            if (l > dx / 2) {
                break;
            }
            narrowest_left = std::min(narrowest_left, s.PageRun(kRight, x0 + l, y, dx, true));
        }
        if (thinnest > dx || 2 * narrowest_left < 3 * thinnest) {
            return 0;
        }
        // Behind the thin stroke the light must still reach to the middle of the box, or there is
        // no opening to speak of.
        const int32_t r = right(opening);
        const int32_t behind = s.PageRun(kLeft, x1 - r - thinnest, opening, dx, false);
        if (r + thinnest + behind < dx / 2) {
            return 0;
        }
        if (narrowest_left < 3 * thinnest) {
            c = ShapeTools::Times(c, 99);
        }
        if (narrowest_left < 2 * thinnest) {
            c = ShapeTools::Times(c, 99);
        }
    }
    bool bowl = false;
    for (int32_t x = x0 + dx / 6; x <= x1 - dx / 6 - 1 && !bowl; ++x) {
        bowl = s.PageCrossings(x, y0, x, opening) >= 2;
    }
    if (!bowl) {
        return 0;
    }
    if (s.PageCrossings(x0, opening, x1 - dx / 3, opening) != 1 &&
        s.PageCrossings(x0, opening + 1, x1 - dx / 3, opening + 1) != 1) {
        return 0;
    }
    if (dy > 11 && direct && s.PageCrossings(x0, opening, x1, opening) != 1) {
        return 0;
    }
    // No closed bowl ends above the opening, so the bowl may be broken. Hole rows count from the
    // box's top, hence the added y0. Such a box passes only without an ascender and with dark in
    // at least dx / 2 columns between the upper quarter and the opening.
    if (holes == 0 || y0 + s.Hole(0).y1 >= opening) {
        if (context->ascender) {
            return 0;
        }
        int32_t dark = 0;
        for (int32_t x = x0 + dx / 8; x <= x1 - 2; ++x) {
            dark += s.PageDark(x, x, y0 + dy / 4, opening);
        }
        if (dark < dx / 2) {
            return 0;
        }
    }
    for (int32_t k = 0; k < std::min(holes, 3); ++k) {
        if (y0 + s.Hole(k).y0 > opening) {
            return 0;
        }
    }
    if (holes == 1 && s.Hole(0).x0 >= dx / 2) {
        c = ShapeTools::Times(c, 95);
    }
    int32_t most = -1, most_row = 0;
    for (int32_t y = y0 + dy / 4; y <= y1 - dy / 4 - 1; ++y) {
        const int32_t l = left(y);
        if (l > most) {
            most = l;
            most_row = y;
        }
    }
    // A deep dent rejects the box only when its row lies strictly inside the scanned band; at
    // either end it may be the outline's own curve and costs certainty alone.
    if (most > dx / 2 && most_row > y0 + dy / 4 && most_row < y1 - dy / 4 - 1) {
        return 0;
    }
    if (most > dx / 4) {
        c = ShapeTools::Times(c, 99);
    }
    const int32_t xs = x0 + dx / 2, ys = y1 - dy / 4;
    if (s.PageCrossings(xs, ys, x1, y1) == 0 && s.PageCrossings(xs, ys, x1 - 1, y1) == 0 &&
        s.PageCrossings(xs, ys, x1, y1 - 1) == 0) {
        if (context->descender) {
            return 0;
        }
        c = ShapeTools::Times(c, 99);
    }
    if (context->ascender && right(y1 - dy / 3) <= dx / 8) {
        if (!(lm < left(y0 + dy / 4) || lm < left(y0 + dy / 8)) ||
            !(lm < left(y1 - dy / 4) || lm < left(y1 - dy / 8))) {
            return 0;
        }
    }
    if (dy > 16 && s.LeftMargin(dy - 2) < s.LeftMargin(dy - 1 - dy / 8)) {
        return 0;
    }
    return c;
}

// The capital E: a straight stem with three bars, open on the right between them.
int32_t CapitalE(const ShapeTools& s, const recognition_context* context) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 2 && dy > 4 && s.Holes() <= 1)) {
        return 0;
    }
    for (int32_t k = 0; k < 4; ++k) {
        if (s.Corner(k).d2 > 1024) {
            return 0;
        }
    }
    if (s.OuterCount() == 0) {
        return 0;
    }
    const corner_probe& ul = s.Corner(kUpperLeft);
    const corner_probe& ll = s.Corner(kLowerLeft);
    const corner_probe& lr = s.Corner(kLowerRight);
    // Follows the contour along the foot, which must stay in the lowest quarter until the lower
    // right corner. The step count ends the loop even if that corner's index never comes up.
    for (int32_t i = ll.index, steps = 0; steps <= s.OuterCount(); i = s.Next(i), ++steps) {
        if (s.Vy(i) < y1 - dy / 4) {
            return 0;
        }
        if (i == lr.index) {
            break;
        }
    }
    int32_t c = 100;
    const int32_t p = s.Near(ul.index, ll.index, x0 - dx / 4, (y0 + y1) / 2);
    if (p < 0) {
        return 0;
    }
    const int32_t mean = (ul.x + ll.x) / 2;
    // The left side may bulge past the mean of its corners by very little: with dx 16 the limit is
    // (1 + 1) / 2 = 1, so one pixel lowers the certainty to 99 and two reject the box.
    if (mean - s.Vx(p) > (dx / 16 + 1) / 2) {
        return 0;
    }
    if (s.Vx(p) < mean) {
        c = 99;
    }
    // True as soon as one row of the band is not wholly light over the span; the bar need not fill
    // it.
    auto full = [&](int32_t ya, int32_t yb, int32_t xa, int32_t xb) {
        for (int32_t y = ya; y <= yb; ++y) {
            if (!s.PageLight(xa, xb, y, y)) {
                return true;
            }
        }
        return false;
    };
    if (!full(y0, y0 + dy / 4 - 1, x0 + dx / 3, x1 - dx / 6) ||
        !full(y1 - dy / 4 + 1, y1, x0 + dx / 6, x1 - dx / 4)) {
        return 0;
    }
    bool middle = false;
    for (int32_t y = y0 + dy / 3; y <= y1 - dy / 3 - 1 && !middle; ++y) {
        const int32_t l = s.PageRun(kRight, x0, y, dx, false);
        middle = s.PageRun(kRight, x0 + l, y, dx, true) > dx / 3;
    }
    if (!middle) {
        return 0;
    }
    // The walks between the bars, from the top and from the bottom.
    int32_t x = x1 - dx / 3, y = y0;
    // The two directions of a walk are the step on light and the step on dark. This one falls
    // through light onto the top bar, the next falls through the bar, and the third goes right
    // through the gap, slipping down past dark such as a serif. Leaving the box on the right (x >
    // x1) proves the gap open.
    s.PageWalk(x, y, x0, x1, y0, y1, kDown, kStop);
    if (y > y0 + dy / 4) {
        return 0;
    }
    s.PageWalk(x, y, x0, x1, y0, y1, kStop, kDown);
    if (y > y0 + dy / 3) {
        return 0;
    }
    const int32_t below_top = y;
    const int32_t top_x = x;
    s.PageWalk(x, y, x0, x1, y0, y1, kRight, kDown);
    if (x <= x1 || y > y0 + dy / 2) {
        return 0;
    }
    x = x1 - dx / 3;
    y = y1;
    s.PageWalk(x, y, x0, x1, y0, y1, kUp, kStop);
    if (y < y1 - dy / 4) {
        return 0;
    }
    s.PageWalk(x, y, x0, x1, y0, y1, kStop, kUp);
    // The bottom bar ends within the lowest third, as the top one within the highest: this
    // bound keeps the E of every test font and rejects their b and F.
    if (y < y1 - dy / 3) {
        return 0;
    }
    s.PageWalk(x, y, x0, x1, y0, y1, kRight, kUp);
    if (x <= x1 || y < y0 + dy / 2) {
        return 0;
    }
    // Back under the top bar, now to the left until the stem stops the walk. From a column or more
    // beyond that point a fall through the light must land on the middle bar above the lowest
    // third.
    x = top_x;
    y = below_top + dy / 15;
    s.PageWalk(x, y, x0, x1, y0, y1, kLeft, kStop);
    if (x < x0 || !s.PageDarkAt(x, y)) {
        return 0;
    }
    if (dx > 15 && x == x0) {
        c = ShapeTools::Times(c, 99);
    }
    int32_t xd = x + dx / 15 + 1, yd = y;
    s.PageWalk(xd, yd, x0, x1, y0, y1, kDown, kStop);
    if (yd > y1 - dy / 3 || !s.PageDarkAt(xd, yd)) {
        return 0;
    }
    if (s.Holes() > 0) {
        return 0;
    }
    auto left = [&](int32_t row) { return s.PageRun(kRight, x0, row, dx, false); };
    const int32_t l1 = left(y0 + dy / 4), l2 = left(y0 + dy / 2), l3 = left(y1 - dy / 4);
    // Going down, the margin may shrink by dx / 4 but grow by only dx / 8, which leaves room for a
    // stem slanting to the right. With dx 16 and l1 = 4, l2 may run from 0 to 6.
    if (l1 > dx / 2 || l2 < l1 - dx / 4 || l2 > l1 + dx / 8 || l3 < l2 - dx / 4 ||
        l3 > l2 + dx / 8) {
        return 0;
    }
    const int32_t reference = s.PageRun(kLeft, x1, y1 - dy / 4, dx, false);
    for (int32_t row = y0 + dy / 6; row <= y1 - dy / 9 - 1; ++row) {
        const int32_t l = left(row);
        if (l > dx / 4) {
            return 0;
        }
        // The bound on c keeps a long run of such rows from wearing the certainty down row by row.
        if (2 * l > reference && c > 98) {
            c = ShapeTools::Times(c, 99);
        }
    }
    if (!(3 * dx >= dy || s.PageDark(x0 + dx / 2, x0 + dx / 2, y0 + dy / 4, y1 - dy / 4))) {
        return 0;
    }
    if (s.yM != 0) {
        if (!context->ascender) {
            c = ShapeTools::Times(c, 99);
        }
        if (context->descender) {
            c = ShapeTools::Times(c, 99);
        }
    }
    return c;
}

}  // namespace

uint16_t shape_eE(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    if (int32_t c = SmallE(s, context); c > 0) {
        if (s.yM != 0) {
            if (context->descender) {
                c = ShapeTools::Times(c, 99);
            }
            if (context->ascender) {
                c = ShapeTools::Times(c, 99);
            }
        } else {
            // With yM at 0 the ascender and descender flags are not consulted; the flat deduction
            // keeps the certainty from passing 99, so the capital is tried as well.
            c = ShapeTools::Times(c, 99);
        }
        setac(b, 'e', c);
        if (c > 99) {
            return 'e';
        }
    }
    if (const int32_t c = CapitalE(s, context); c > 0) {
        setac(b, 'E', c);
        if (c > 99) {
            return 'E';
        }
    }
    return b->c;
}

}  // namespace Ocr
