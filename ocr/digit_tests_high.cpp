/*
 * Decides whether a box is a 6, 7, 8, 9 or 0 from runs, margins, crossings and holes measured
 * through ShapeTools. A test answers 0 as soon as a required feature is missing; lesser oddities
 * scale the certainty down in percent, and these reductions multiply. Calls named Page take page
 * coordinates, while margins, Local calls and hole frames count from the box's own corner, so rows
 * found on the page have y0 subtracted before they meet a hole. The tests keep no state between
 * calls and can run in any order.
 */
#include <algorithm>
#include <cstdlib>

#include "ocr/digit_tests.h"

namespace Ocr {

namespace {

using T = ShapeTools;

// One of the page line and the line shifted by one crosses exactly one run.
bool OneRun(const ShapeTools& s, int32_t xa, int32_t ya, int32_t xb, int32_t yb, int32_t sx,
            int32_t sy) {
    return s.PageCrossings(xa, ya, xb, yb) == 1 ||
           s.PageCrossings(xa + sx, ya + sy, xb + sx, yb + sy) == 1;
}

// The four edge crossings of a ring: top, bottom, left, right.
bool RingEdges(const ShapeTools& s) {
    // The shifts point inwards, so a side may pass on its outermost row or column or on the next
    // one, which forgives a ragged edge. Just the middle third is scanned: with dx = 18 that is
    // the six columns x0 + 6 to x1 - 6.
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    return OneRun(s, x0 + dx / 3, y0, x1 - dx / 3, y0, 0, 1) &&
           OneRun(s, x0 + dx / 3, y1, x1 - dx / 3, y1, 0, -1) &&
           OneRun(s, x0, y0 + dy / 3, x0, y1 - dy / 3, 1, 0) &&
           OneRun(s, x1, y0 + dy / 3, x1, y1 - dy / 3, -1, 0);
}

// Both right corner squares white while a left one holds black.
bool SquareLeftCorners(const ShapeTools& s) {
    // Below 32 pixels dx / 32 and dy / 32 are 0, and the square shrinks to the single corner
    // pixel.
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    return !s.PageDark(x1 - dx / 32, x1, y0, y0 + dy / 32) &&
           !s.PageDark(x1 - dx / 32, x1, y1 - dy / 32, y1) &&
           (s.PageDark(x0, x0 + dx / 32, y0, y0 + dy / 32) ||
            s.PageDark(x0, x0 + dx / 32, y1 - dy / 32, y1));
}

// White runs along a row, at most dx - 1.
int32_t Left(const ShapeTools& s, int32_t row) {
    return s.LocalRun(kRight, 0, row, s.dx - 1, false);
}
int32_t Right(const ShapeTools& s, int32_t row) {
    return s.LocalRun(kLeft, s.dx - 1, row, s.dx - 1, false);
}

}  // namespace

// Looks for a bowl with one low hole, a left side that runs on upwards, and a gap that opens to
// the right above the bowl.
int32_t digit_test_6(const ShapeTools& s, const recognition_context* context) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    // A loose gate: up to two holes pass here, and the demand for exactly one comes further down.
    if (!(dx > 3 && dy >= 5 && s.Holes() <= 2 &&
          (s.LeftMargin(dy / 4) <= dx / 2 || s.TopMargin(dx - 1) <= dy / 4))) {
        return 0;
    }
    if (s.LeftMargin(dy / 2) > dx / 4 || s.LeftMargin(3 * dy / 4) > dx / 4 ||
        s.RightMargin(3 * dy / 4) > dx / 2) {
        return 0;
    }
    const int32_t xm = x0 + dx / 2, x58 = x0 + 5 * dx / 8;
    int32_t c = 0;
    // Three runs down the middle are the top arc and the upper and lower edge of the bowl. The
    // column at 5/8 is a second chance for a slanted shape.
    if (s.PageCrossings(xm, y0, xm, y1) == 3 || s.PageCrossings(x58, y0, x58, y1) == 3) {
        if (s.PageRun(kDown, xm, y0, dx, false) > dy / 8 &&
            s.PageRun(kDown, x1 - dx / 4, y0, dx, false) > dy / 8) {
            return 0;
        }
        c = 100;
    } else {
        // Without an arc over the middle the shape may still be a 6 with a plain stem: the bowl's
        // two edges must be there and the middle column white for at least half the height. That
        // form starts at 99.
        if ((s.PageCrossings(xm, y0 + dy / 4, xm, y1) != 2 &&
             s.PageCrossings(x58, y0 + dy / 4, x58, y1) != 2) ||
            s.PageRun(kDown, (x0 + x1) / 2, y0, dy, false) < dy / 2) {
            return 0;
        }
        c = 99;
    }
    if (s.PageCrossings(x0, y1 - dy / 4, x1, y1 - dy / 4) != 2) {
        return 0;
    }
    int32_t e = y0 + dy / 6;
    if (e >= y0 + dy / 2) {
        return 0;
    }
    // Searches down to mid height for the gap on the right. The second sum follows a gap that
    // slopes upwards: it goes on from the last white column, one row higher. With dx = 16, 5 white
    // pixels and then 4 on the row above give 9, more than 8, and the gap is found.
    while (e < y0 + dy / 2) {
        const int32_t r = s.PageRun(kLeft, x1, e, dx, false);
        if (r > dx / 2 || r + s.PageRun(kLeft, x1 - r + 1, e - 1, dx, false) > dx / 2) {
            break;
        }
        ++e;
    }
    if (e >= y0 + dy / 2) {
        return 0;
    }
    if (s.PageRun(kRight, x0, y1 - dy / 3, dx, false) > dx / 4 ||
        s.PageRun(kLeft, x1, y1 - dy / 3, dx, false) > dx / 4) {
        return 0;
    }
    // The frame of the hole is local to the box. With dy = 29 its top has to be at row 7 or lower,
    // which keeps out shapes whose counter reaches into the top quarter.
    if (s.Holes() != 1 || s.Hole(0).y0 < dy / 4) {
        return 0;
    }
    const int32_t a = s.LeftMargin(dy / 8), b = s.LeftMargin(dy - dy / 8 - 1);
    const int32_t cm = s.LeftMargin(dy / 2);
    // Positive when the left side bulges, negative when it is hollow. With dx = 18 the limit is -1
    // - 2 = -3: margins 2 and 1 at the ends with 3 in the middle give -3 and pass, while 1, 1 and
    // 3 give -4 and fail.
    const int32_t sum = a + b - 2 * cm;
    if (sum < -dx / 16 - 2 && a + b + cm != 0) {
        return 0;
    }
    if (s.Hole(0).y1 < dy / 2) {
        c = T::Times(c, 95);
    }
    // A left side lying on the box edge at all three rows also gives 0, but is spared the
    // reduction.
    if (sum < 1 && a + b + cm != 0) {
        c = T::Times(c, 99);
    }
    // Going down the top quarter the left outline must not step back to the right. The walk ends
    // at a run longer than dx / 4 that reaches past the middle; a step to the right is forgiven
    // when the run there still passes the middle.
    int32_t least = dx;
    for (int32_t r = 0; r < dy / 4; ++r) {
        const int32_t x = s.LeftMargin(r), bar = s.LocalRun(kRight, x, r, dx, true);
        if ((x + bar > dx / 2 && bar > dx / 4) || x > least) {
            if (x + bar <= dx / 2) {
                return 0;
            }
            break;
        }
        least = std::min(least, x);
    }
    // Stray double runs in the right half are tolerated on dy / 8 rows: with dy = 29 three may
    // occur, the fourth rejects.
    int32_t count = 0;
    for (int32_t r = dy / 2; r < dy; ++r) {
        if (s.LocalCrossings(dx / 2, r, dx - 1, r) > 1 && ++count > dy / 8) {
            return 0;
        }
    }
    // None of these three rejects; together they take 100 to 99, 97 and 95.
    if (context->descender) {
        c = T::Times(c, 99);
    }
    if (!context->ascender) {
        c = T::Times(c, 98);
    }
    if (s.b->dots > 0) {
        c = T::Times(c, 98);
    }
    return c;
}

// Looks for a top bar, a sudden jump of the left margin beneath it, and a single stroke that
// drifts left on its way down.
int32_t digit_test_7(const ShapeTools& s, const recognition_context* context) {
    const int32_t dx = s.dx, dy = s.dy;
    if (!(dx >= 3 && dy >= 5 && s.Holes() <= 1 && s.TopMargin(dx / 2) <= dy / 8 &&
          s.RowCrossings(3 * dy / 4) == 1)) {
        return 0;
    }
    int32_t z = 0, x = 0;
    bool measured = false, stopped = false;
    // Measures the longest bar until the left margin jumps past dx / 4. `measured` lets the first
    // inked row itself start further right without ending the scan. x keeps its value after the
    // loop as the first row under the bar, where the check of the right side starts.
    for (x = 0; x < dy / 2; ++x) {
        const int32_t l = s.LeftMargin(x);
        if (measured && l > dx / 4) {
            stopped = true;
            break;
        }
        if (l < dx) {
            z = std::max(z, s.LocalRun(kRight, l, x, dx, true));
            measured = true;
        }
    }
    if (z < dx / 4 || !stopped) {
        return 0;
    }
    if (z < 2 * s.StrokeAfterLeft(dy / 2)) {
        return 0;
    }
    // The right margin has to grow downwards, with one pixel of slack because largest holds the
    // margin less 1. Margins 4, 5, 4 pass, whereas 4, 5, 3 fail.
    int32_t largest = -1;
    for (int32_t r = x + dy / 16; r < dy; ++r) {
        const int32_t m = s.RightMargin(r);
        if (s.RowCrossings(r) != 1 || m < largest) {
            return 0;
        }
        largest = std::max(largest, m - 1);
    }
    // The stroke has to end well to the left: some right margin must exceed dx / 3.
    if (largest < dx / 3) {
        return 0;
    }
    const int32_t v = s.TopMargin(dx - 1);
    // The row dy / 16 below the ink at the right end of the bar, where the stroke should already
    // have left the box edge.
    const int32_t vp = v + dy / 16 + s.LocalRun(kDown, dx - 1, v, dy, true);
    const int32_t r = s.RightMargin(vp);
    if (!(vp >= dy / 2 ||
          (vp >= r && (s.LeftMargin(vp) <= dx / 4 || s.LeftMargin(vp) > r + dx / 16)))) {
        return 0;
    }
    // At 3/8 of the height the stroke should still lie clearly in the right part; if it does not,
    // the certainty starts at 98.
    int32_t c = dx / 8 + s.RightMargin(3 * dy / 8) < s.LeftMargin(3 * dy / 8) ? 100 : 98;
    if (s.RowCrossings(dy / 4) == 1 && s.LeftMargin(dy / 4) < dx / 2) {
        c = T::Times(c, 96);
    }
    if (s.yB != 0) {
        // The two reductions add up: with yB - yM = 20 and dy = 9, 100 becomes 99 and then 95.
        if (dy < s.yB - s.yM) {
            c = T::Times(c, 99);
        }
        if (2 * dy < s.yB - s.yM) {
            c = T::Times(c, 96);
        }
    }
    if (3 * dx < dy) {
        c = T::Times(c, 99);
    }
    if (context->descender) {
        c = T::Times(c, 99);
    }
    if (!context->ascender) {
        c = T::Times(c, 99);
    }
    return c;
}

// Finds the waist separately on the left (xrow) and on the right (zrow), then demands a hole above
// and below it, a solid crossbar, and waists at nearly the same height.
int32_t digit_test_8(const ShapeTools& s, const recognition_context* context) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx >= 3 && dy >= 5 && s.Holes() == 2 &&
          s.PageCrossings(x0, y0 + dy / 4, x1, y0 + dy / 4) == 2 &&
          (s.PageCrossings(x0, y1 - dy / 4, x1, y1 - dy / 4) == 2 ||
           s.PageCrossings(x0, y1 - 3 * dy / 8, x1, y1 - 3 * dy / 8) == 2) &&
          s.PageDark(x0, x0 + dx / 4, y1 - dy / 4, y1 - dy / 4) &&
          s.PageDark(x0, x0 + dx / 2, y0 + dy / 4, y0 + dy / 4) &&
          s.PageDark(x0 + dx / 2, x0 + dx / 2, y0 + dy / 4, y1 - dy / 4))) {
        return 0;
    }
    // The left waist is the deepest notch in the middle third, or a row within dx / 8 of that
    // depth whose dark run passes dx / 2. last_bar keeps the run of the latest such row, so that
    // it still counts when a following row cuts deeper.
    int32_t lm = 0, bm = 0, xrow = y0 + dy / 3, last_bar = 0;
    for (int32_t row = y0 + dy / 3; row <= y1 - dy / 3; ++row) {
        const int32_t l = s.PageRun(kRight, x0, row, dx, false);
        if (l > lm) {
            xrow = row;
            lm = l;
            bm = std::max(bm, last_bar);
        } else if (std::abs(l - lm) <= dx / 8) {
            const int32_t bar = s.PageRun(kRight, x0 + l, row, dx, true);
            last_bar = bar;
            if (bar > dx / 2) {
                xrow = row;
                bm = std::max(bm, bar);
            }
        }
    }
    // Rejects a waist found at the lower end of the range, a side with neither notch nor long bar,
    // and a notch past the middle.
    if (xrow >= y1 - dy / 3 || (lm < dx / 8 && bm <= dx / 2) || lm > dx / 2) {
        return 0;
    }
    // A shallow notch is paid for twice: with dx = 16 a depth of 4 keeps 100, 3 gives 99 and 2
    // gives 97.
    int32_t c = lm < dx / 4 ? 99 : 100;
    if (lm <= dx / 8) {
        c = T::Times(c, 98);
    }
    // A right margin at the lower quarter that is larger than both above and below it means a dent
    // where the lower bowl should bulge.
    const int32_t r4 = s.PageRun(kLeft, x1, y1 - dy / 4, dx, false);
    if (s.PageRun(kLeft, x1, y1 - dy / 5, dx, false) < r4 &&
        s.PageRun(kLeft, x1, y1 - 2 * dy / 5, dx, false) < r4) {
        return 0;
    }
    bool above = false, below = false;
    for (int32_t k = 0; k < s.Holes() && k < 3; ++k) {
        // The upper hole may dip a little below the waist, by less than dy / 8, but the lower one
        // may not start above it.
        above = above || s.Hole(k).y1 < xrow - y0 + dy / 8;
        below = below || s.Hole(k).y0 > xrow - y0 - 1;
    }
    if (!above || !below) {
        return 0;
    }
    // grow is the last row that reaches the greatest depth so far. For margins 1, 3, 3, 3, 1
    // without a long bar, zrow stays on the second row and grow moves to the fourth, so their mean
    // is the middle of the flat waist.
    int32_t rm = 0, zrow = y0 + dy / 3, grow = zrow, previous = 0;
    for (int32_t row = y0 + dy / 3; row <= y1 - dy / 3; ++row) {
        const int32_t r = s.PageRun(kLeft, x1, row, dx, false);
        if (r >= previous) {
            grow = row;
        }
        if (r > rm) {
            rm = r;
            zrow = row;
        } else if (std::abs(r - rm) <= (dx + 4) / 8 &&
                   s.PageRun(kLeft, x1 - r, row, dx, true) > dx / 2) {
            zrow = row;
        }
        previous = rm;
    }
    if (zrow > y0 + dy / 2 + dy / 10 || rm > dx / 2) {
        return 0;
    }
    // The crossbar must be one unbroken run on the waist row, the row below it or the middle of a
    // flat waist.
    if (s.PageCrossings(x0, zrow, x1, zrow) != 1 &&
        s.PageCrossings(x0, zrow + 1, x1, zrow + 1) != 1 &&
        s.PageCrossings(x0, (zrow + grow) / 2, x1, (zrow + grow) / 2) != 1) {
        return 0;
    }
    // A slanted 8 has its waists at different heights. With dy = 30 a difference of 3 is free, 4
    // costs one percent, 5 to 8 cost both reductions, and 9 rejects.
    const int32_t d = std::abs(xrow - zrow);
    if (d > (dy + 5) / 10) {
        c = T::Times(c, 99);
    }
    if (d > (dy + 4) / 8) {
        c = T::Times(c, 99);
    }
    if (d > (dy + 2) / 4) {
        return 0;
    }
    // From the top edge inwards the left outline must move outwards, with dx / 16 of slack; the
    // next loop asks the same from the bottom edge up.
    int32_t m = dx;
    for (int32_t r = 0; r <= dy / 8 + 1; ++r) {
        if (s.LeftMargin(r) > m + dx / 16) {
            return 0;
        }
        m = std::min(m, s.LeftMargin(r));
    }
    m = dx;
    for (int32_t r = dy - 1; r >= dy - dy / 8 - 2; --r) {
        if (s.LeftMargin(r) > m + dx / 16) {
            return 0;
        }
        m = std::min(m, s.LeftMargin(r));
    }
    // A bottom row in several runs that begins near the left edge shows separate feet instead of a
    // closed curve.
    if (dy > 16 && s.RowCrossings(dy - 1) > 1 && s.LeftMargin(dy - 1) < dx / 8 + 1) {
        return 0;
    }
    int32_t many = 0;
    for (int32_t r = dy / 2; r < dy; ++r) {
        if (s.RowCrossings(r) > 2 && ++many > dy / 8) {
            return 0;
        }
    }
    if (s.RightMargin(0) == 0) {
        c = T::Times(c, 99);
    }
    if (s.RowCrossings(dy - 1) > 1) {
        c = T::Times(c, 98);
    }
    if (s.LocalCrossings(dx - 1, dy / 2, dx - 1, dy - 1) > 1) {
        c = T::Times(c, 98);
    }
    if (s.RowCrossings(0) > 1) {
        c = T::Times(c, 98);
    }
    if (dy > 15 && s.RowCrossings(1) > 1) {
        c = T::Times(c, 98);
    }
    if (!context->ascender) {
        // With dy = 24, yM - y0 = 2 gives 16 < 24 and factor 99, while 3 gives 24 and factor 98.
        c = T::Times(c, 8 * (s.yM - y0) < dy ? 99 : 98);
    }
    if (context->descender && 8 * (y1 - s.yB) >= dy) {
        c = T::Times(c, 99);
    }
    return c;
}

// Looks for a gap that enters from the left under the bowl, then checks the hole against that gap,
// the single stroke below it and a right side without hollows.
int32_t digit_test_9(const ShapeTools& s, const recognition_context* context) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    const int32_t xm = x0 + dx / 2;
    if (!(dx >= 3 && dy >= 5 && s.Holes() <= 1 &&
          (s.PageCrossings(xm, y0, xm, y1 - dy / 4) == 2 || s.PageCrossings(xm, y0, xm, y1) == 3 ||
           s.PageCrossings(x0 + 3 * dx / 8, y0, x0 + 3 * dx / 8, y1) == 3 ||
           s.PageCrossings(x0 + dx / 4, y0, x1 - dx / 4, y1) == 3))) {
        return 0;
    }
    if (s.PageCrossings(xm, y0, xm, y0 + dy / 4) < 1 ||
        s.PageCrossings(xm, y0 + dy / 2, x1, y0 + dy / 2) < 1 ||
        (s.PageCrossings(x0, y0 + dy / 4, x1, y0 + dy / 4) != 2 &&
         s.PageCrossings(x0, y0 + 3 * dy / 8, x1, y0 + 3 * dy / 8) != 2)) {
        return 0;
    }
    int32_t c = s.PageCrossings(x1 - dx / 8, y0 + dy / 4, x1, y0 + dy / 4) > 0 ? 100 : 97;
    if (y1 - dy / 4 < y0 + dy / 2) {
        return 0;
    }
    // Finds the deepest white run from the left between mid height and the lower quarter; among
    // equal rows the uppermost wins.
    int32_t l = -1, y = y0 + dy / 2;
    for (int32_t row = y0 + dy / 2; row <= y1 - dy / 4; ++row) {
        const int32_t run = s.PageRun(kRight, x0, row, dx, false);
        if (run > l) {
            l = run;
            y = row;
        }
    }
    if (l < 1 || l < dx / 8) {
        return 0;
    }
    // A gap short of the middle may slope down under the bowl, so the search moves down from its
    // last white column and adds the white run to the right of it. With dx = 16, a first run of 5
    // needs 3 more to reach 8.
    if (l < dx / 2) {
        y += std::min(s.PageRun(kDown, x0 + l - 1, y, dy, false), dy / 8 + 1) / 2;
        l += std::min(s.PageRun(kRight, x0 + l - 1, y, dx, false), dx / 2);
        if (l < dx / 2) {
            return 0;
        }
    }
    if (dx > 5 && s.PageCrossings(xm, y, x1, y1) != 1 &&
        s.PageCrossings(xm, y, x1, y1 - dy / 8) != 1) {
        return 0;
    }
    if (s.PageCrossings(xm, y, xm, y1) > 1 || s.PageCrossings(xm, y, x1, y) != 1) {
        return 0;
    }
    if (s.Holes() > 0) {
        // Compares in box coordinates: the hole has to begin above the gap's row and may end no
        // lower than that row.
        if (!(s.Hole(0).y1 < y - y0 + 1 && s.Hole(0).y0 <= y - y0 - 1)) {
            return 0;
        }
    } else {
        // A missing hole is accepted just for boxes under 8 pixels wide, where a bowl of few
        // pixels easily breaks open.
        if (dx >= 8) {
            return 0;
        }
        c = T::Times(c, 98);
    }
    if (s.PageRun(kRight, x0, y1, dy, false) > dx / 3 &&
        s.PageRun(kRight, x0, y1 - 1, dy, false) > dx / 3 &&
        (s.yB == 0 || !context->ascender || context->descender)) {
        c = T::Times(c, 98);
    }
    for (int32_t row = y0 + dy / 3; row <= y1 - dy / 3; ++row) {
        if (s.PageRun(kLeft, x1, row, dx, false) > dx / 2) {
            return 0;
        }
    }
    // The same measure of bulge as for the left side of the 6, here on the right, where the stem
    // has to be straight or curved outwards.
    const int32_t a = s.RightMargin(dy / 8), b = s.RightMargin(dy - dy / 8 - 1);
    const int32_t m = s.RightMargin(dy / 2), q = s.RightMargin(dy / 4);
    if (a > dx / 2 || a + b - 2 * m < -dx / 16 - 1 || q > dx / 2) {
        return 0;
    }
    for (int32_t r = dy / 4; r <= dy - dy / 4 - 2; ++r) {
        if (b + q - 2 * s.RightMargin(r) < -dx / 16 - 1) {
            return 0;
        }
    }
    // Column dx - t is the first white one to the right of the stroke at three quarters of the
    // height. Ink close to the bottom of that column is a foot sticking out to the right, which a
    // 9 does not have.
    const int32_t t = s.RightMargin(6 * dy / 8);
    if (t > 0 && s.LocalRun(kUp, dx - t, dy - 1, dy, false) < dy / 8) {
        return 0;
    }
    if (s.yB != 0) {
        if (context->descender) {
            c = T::Times(c, 99);
        }
        if (!context->ascender) {
            c = T::Times(c, 99);
        }
    } else if (c == 100) {
        c = 99;
    }
    return c;
}

// Accepts a plain ring with an empty centre, then compares margins at the corners and the middle
// of the sides to keep out shapes with square corners or hollow sides.
int32_t digit_test_oval_0(const ShapeTools& s, const recognition_context* context) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx >= 3 && dy > 3 && s.Holes() <= 1)) {
        return 0;
    }
    const int32_t xm = x0 + dx / 2, ym = y0 + dy / 2;
    if (!s.PageDark(x0, x0 + dx / 3, ym, ym) || !s.PageDark(x1 - dx / 3, x1, ym, ym) ||
        !s.PageDark(xm, xm, y1 - dy / 3, y1) || !s.PageDark(xm, xm, y0, y0 + dy / 3) ||
        s.PageDark(xm, xm, y0 + dy / 3, y1 - dy / 3)) {
        return 0;
    }
    if (s.PageCrossings(xm, y0, xm, y1) != 2 || !RingEdges(s) || s.Holes() != 1) {
        return 0;
    }
    int32_t c = 99;
    // The left margin must not grow from row 0 to row 2. If it stays equal, 99 becomes 98, or 96
    // when the right side does round off there.
    if (Left(s, 2) > Left(s, 0)) {
        return 0;
    }
    if (Left(s, 2) == Left(s, 0)) {
        if (Right(s, 2) < Right(s, 0)) {
            c = T::Times(c, 98);
        }
        c = T::Times(c, 99);
    }
    // In the lower third the right outline must keep drawing in, with dx / 16 + 1 pixels of slack;
    // ink that returns to the right is a foot or tail.
    int32_t most = Right(s, dy - dy / 3 - 1);
    for (int32_t r = dy - dy / 3 - 1; r < dy; ++r) {
        const int32_t m = Right(s, r);
        if (m < most - dx / 16 - 1) {
            return 0;
        }
        most = std::max(most, m);
    }
    const int32_t l16 = Left(s, dy / 16), lb = Left(s, dy - dy / 16 - 1), lm = Left(s, dy / 2);
    const int32_t r16 = Right(s, dy / 16), rb = Right(s, dy - dy / 16 - 1), rm = Right(s, dy / 2);
    // The slack of dx / 8 lets a straight left side through. Below 8 pixels it is 0, so a straight
    // side gives a sum of 0 and the right side has to bulge instead.
    const int32_t sum = l16 + lb - 2 * lm + dx / 8;
    if (sum < 0 || (sum == 0 && 2 * rm >= r16 + rb)) {
        return 0;
    }
    // A right corner rounded by more than dx / 8 beside a left one cut by less than dx / 16 is the
    // outline of a D.
    if ((r16 > dx / 8 && l16 < dx / 16) || (rb > dx / 8 && lb < dx / 16)) {
        return 0;
    }
    if (SquareLeftCorners(s)) {
        // Only from 32 pixels on is the corner square wider than one pixel and strong enough to
        // reject; on smaller boxes it costs one percent.
        if (dx > 31) {
            return 0;
        }
        c = T::Times(c, 99);
    }
    // Finds the column where the bottom stroke, margin included, ends lowest; of equal columns the
    // rightmost wins.
    int32_t least = 2 * dy, xs = 0;
    for (int32_t x = 0; x < dx; ++x) {
        const int32_t bottom = std::min(s.BottomMargin(x), dy - 1);
        const int32_t sum2 =
            bottom + std::min(s.LocalRun(kUp, x, dy - 1 - bottom, dy, true), dy - 1);
        if (sum2 <= least) {
            least = sum2;
            xs = x;
        }
    }
    // Starts on the row just above that stroke: with dy = 30 and least = 4 rows 25 to 28 are
    // checked. Each row with a second run to the right lowers the certainty again. least can
    // exceed dy, hence the test for r >= 0.
    for (int32_t r = dy - least - 1; r <= dy - 2; ++r) {
        if (r >= 0 && s.LocalCrossings(xs, r, dx - 1, r) >= 2) {
            c = T::Times(c, 99);
        }
    }
    if (Left(s, 0) >= dx / 8) {
        if (Right(s, dy - 1) < dx / 8) {
            c = T::Times(c, 98);
        }
        if (Right(s, 0) < dx / 8) {
            c = T::Times(c, 98);
        }
    }
    if (std::abs(s.TopMargin(dx / 2) - s.BottomMargin(dx / 2)) > dy / 8 || s.RowCrossings(0) > 1 ||
        s.RowCrossings(dy - 1) > 1) {
        c = T::Times(c, 98);
    }
    if (s.yB != 0) {
        if (!context->ascender) {
            c = T::Times(c, 98);
        } else if (context->descender) {
            c = T::Times(c, 99);
        }
    }
    return std::min(c, 99);
}

// Accepts a ring with ink in its centre, so the middle column crosses three runs. Two holes mean
// that the inner mark joins both sides, one that it floats free.
int32_t digit_test_dotted_0(const ShapeTools& s, const recognition_context* context) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 4 && dy > 5 && s.Holes() >= 1 && s.Holes() <= 3)) {
        return 0;
    }
    int32_t c = s.Holes() == 2 ? 100 : 95;
    const int32_t xm = x0 + dx / 2, ym = y0 + dy / 2;
    if (!s.PageDark(x0, x0 + dx / 2, ym, ym) || !s.PageDark(x1 - dx / 2, x1, ym, ym) ||
        !s.PageDark(xm, xm, y1 - dy / 2, y1) || !s.PageDark(xm, xm, y0, y0 + dy / 2) ||
        !s.PageDark(xm, xm, y0 + dy / 3, y1 - dy / 3) || s.PageCrossings(xm, y0, xm, y1) != 3 ||
        !RingEdges(s)) {
        return 0;
    }
    if (s.Holes() != 2) {
        c = T::Times(c, 85);
    }
    // Stricter than the plain ring: the left margin has to shrink below the top row, and staying
    // equal is not enough.
    if (!(Left(s, dy / 32 + 2) < Left(s, 0))) {
        return 0;
    }
    // Takes the largest margin of two rows around mid height, three when dy exceeds 8, so that one
    // protruding pixel there does not hide a hollow side.
    int32_t lmax = std::max(Left(s, dy / 2), Left(s, dy / 2 - 1));
    int32_t rmax = std::max(Right(s, dy / 2), Right(s, dy / 2 - 1));
    if (dy > 8) {
        lmax = std::max(lmax, Left(s, dy / 2 - 2));
        rmax = std::max(rmax, Right(s, dy / 2 - 2));
    }
    if (Left(s, dy / 4) < lmax || Right(s, 3 * dy / 4) < rmax) {
        return 0;
    }
    int32_t most = Right(s, dy - dy / 3 - 1);
    for (int32_t r = dy - dy / 3 - 1; r < dy; ++r) {
        const int32_t m = Right(s, r);
        if (m < most - dx / 16) {
            return 0;
        }
        most = std::max(most, m);
    }
    // Climbs the middle column from below: e is the margin, ef the height where the bottom stroke
    // ends, g the height where the white above it ends. With dy = 31, e = 0, a stroke of 5 and a
    // gap of 7, ef is 5 and g is 12, so row 19 is the last white one under the inner mark.
    const int32_t e = std::min(s.BottomMargin(dx / 2), dy - 1);
    if (e > dy / 4) {
        return 0;
    }
    const int32_t ef = e + s.LocalRun(kUp, dx / 2, dy - 1 - e, dy, true);
    if (ef > dy / 3) {
        return 0;
    }
    if (ef > dy / 4) {
        c = T::Times(c, 99);
    }
    const int32_t g = ef + s.LocalRun(kUp, dx / 2, dy - 1 - ef, dy, false);
    if (3 * g > 2 * dy) {
        return 0;
    }
    const int32_t w = s.LocalRun(kRight, dx / 2, dy - g, dx / 2, false);
    if (w == 0 || s.LocalRun(kUp, dx / 2 + w - dx / 16 - 1, dy - g, dy, false) == 0) {
        return 0;
    }
    for (int32_t r = dy / 4; r <= dy - dy / 4 - 2; ++r) {
        if (Left(s, r) > dx / 4 || Right(s, r) > dx / 4) {
            return 0;
        }
    }
    const int32_t l16 = Left(s, dy / 16), lb = Left(s, dy - dy / 16 - 1), lm = Left(s, dy / 2);
    const int32_t r16 = Right(s, dy / 16), rb = Right(s, dy - dy / 16 - 1);
    // Here dx / 8 is a demand and not a slack: with dx = 18 and a middle margin of 0 the two left
    // corner margins must add up to at least 3.
    if (!(dx / 8 + 2 * lm < l16 + lb) || (r16 > dx / 8 && l16 < dx / 16) ||
        (rb > dx / 8 && lb < dx / 16)) {
        return 0;
    }
    if (SquareLeftCorners(s)) {
        return 0;
    }
    if (dx < 16 && s.PageCrossings(x0, y0, x0, y1) != 1) {
        c = T::Times(c, 98);
    }
    if (6 * dy / 8 < dy - dy / 16) {
        // A vote over the rows near the bottom: the reduction applies when rows with three or more
        // runs outnumber the others.
        int32_t sum = 0;
        for (int32_t r = 6 * dy / 8; r < dy - dy / 16; ++r) {
            sum += s.RowCrossings(r) >= 3 ? 1 : -1;
        }
        if (sum > 0) {
            c = T::Times(c, 98);
        }
    }
    if (!context->ascender) {
        // Costs far more than in the other tests of this group: 100 falls to 90.
        c = T::Times(c, 90);
    }
    return c;
}

}  // namespace Ocr
