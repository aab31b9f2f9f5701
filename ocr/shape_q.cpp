/*
 * Weighs a box as a capital Q and as a small q by geometric tests. CapitalQ and SmallQ each answer
 * 0 as soon as a needed feature is missing, otherwise a weight that doubtful signs have passed
 * through Times. recognize_Q_q runs both on the same ShapeTools and hands each positive weight to
 * setac, so one box can receive both readings. Most limits are fractions of dx and dy in integer
 * division, and the smaller fractions become 0 on small boxes.
 */
#include <algorithm>

#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

namespace {

// The capital Q: a ring with a tail at the lower right.
int32_t CapitalQ(const ShapeTools& s, const recognition_context* context) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 2 && dy > 4 && (s.Holes() == 1 || s.Holes() == 2))) {
        return 0;
    }
    // A second hole is accepted only if the lower half taken alone shows exactly one, as when the
    // tail closes off a corner of the ring.
    if (s.Holes() == 2 && s.PageHoles(x0, x1, y0 + dy / 2, y1) != 1) {
        return 0;
    }
    const int32_t xm = x0 + dx / 2;
    // Any one term rejects. The ring needs ink at both sides, top and bottom, with a light middle
    // and a light upper right corner. The paired crossing tests try the outermost row or column
    // and then the next one inward, so one ragged edge line does not reject the box.
    if (!s.PageDark(x0, x0 + dx / 3, y0 + dy / 3, y0 + dy / 3) ||
        !s.PageDark(x1 - dx / 3, x1, y0 + dy / 3, y0 + dy / 3) ||
        !s.PageDark(xm, xm, y1 - dy / 3, y1) || !s.PageDark(xm, xm, y0, y0 + dy / 4) ||
        s.PageDark(xm, xm, y0 + dy / 3, y1 - dy / 2) || s.PageDarkAt(x1, y0) ||
        s.PageCrossings(xm, y0, xm, y1) <= 1 ||
        (s.PageCrossings(x0 + dx / 5, y0, x1 - dx / 5, y0) != 1 &&
         s.PageCrossings(x0 + dx / 5, y0 + 1, x1 - dx / 5, y0 + 1) != 1) ||
        (s.PageCrossings(x0, y0 + dy / 3, x0, y1 - dy / 3) != 1 &&
         s.PageCrossings(x0 + 1, y0 + dy / 3, x0 + 1, y1 - dy / 3) != 1) ||
        !(s.PageDark(x1, x1, y1 - dy / 8, y1) ||
          s.PageCrossings(x1, y0 + dy / 3, x1, y1 - dy / 3) == 1 ||
          s.PageCrossings(x1 - 1, y0 + dy / 3, x1 - 1, y1 - dy / 3) == 1)) {
        return 0;
    }
    // The ring still stands a quarter above the bottom; below the bowl of a q only its stem
    // goes on down.
    if (s.LeftMargin(3 * dy / 4) > dx / 2) {
        return 0;
    }
    // The tail at the lower right.
    int32_t x = x1, y = y1;
    // Along the bottom row from the right, the first walk crosses light to the tail and the second
    // crosses the tail's ink. With x1 = 19, dx = 20 and ink at 14 to 17 they stop at 17 and 13; 13
    // is not below 9, so the weight starts at 100.
    s.PageWalk(x, y, x0, x1, y0, y1, kLeft, kStop);
    if (x < x1 - dx / 2) {
        return 0;
    }
    s.PageWalk(x, y, x0, x1, y0, y1, kStop, kLeft);
    int32_t c = x >= x1 - dx / 2 ? 100 : (context->descender ? 98 : 90);
    // Column dx - 1 - f is where ink begins in this row, seen from the right. The top margin must
    // shrink one column further in, which asks for a rounded upper right shoulder; the tests on
    // rows 0 and 2 ask the same of the left.
    const int32_t f = s.RightMargin(3 * dy / 8);
    if (s.LeftMargin(0) < s.LeftMargin(2) ||
        s.LeftMargin(dy / 8 + 2) + s.RightMargin(dy / 8 + 2) > 5 * dx / 8 || f > dx / 4 ||
        s.TopMargin(dx - 2 - f) >= s.TopMargin(dx - 1 - f)) {
        return 0;
    }
    if (s.RightMargin(dy / 2) >= s.RightMargin(dy - 2) &&
        s.BottomMargin(dx / 2) >= s.BottomMargin(1) && s.LeftMargin(dy - 2) > dx / 2 &&
        s.LeftMargin(0) > dx / 2) {
        return 0;
    }
    const int32_t r34 = 3 * dy / 4;
    if (s.LeftMargin(r34) + s.RightMargin(r34) < s.LeftMargin(dy / 2) + s.RightMargin(dy / 2)) {
        c = ShapeTools::Times(c, 94);
    }
    if (!s.LocalLight(0, dx - 1, r34, r34)) {
        c = ShapeTools::Times(c, 94);
    }
    if (s.RightMargin(dy / 3) > dx / 4) {
        return 0;
    }
    // Ink on the left, halfway down the gap under the middle, speaks against a ring resting there.
    // A gap of up to 4 pixels only costs weight.
    const int32_t sb = s.BottomMargin(dx / 2);
    if (sb > 1 && sb > dy / 8 && s.LocalDark(0, dx / 2, dy - 1 - sb / 2, dy - 1 - sb / 2)) {
        if (sb > 4) {
            return 0;
        }
        c = ShapeTools::Times(c, 95);
    }
    // Noise in the upper half is tolerated in a few rows: with dy = 24, three rows of more than
    // two strokes pass at a cost, four reject.
    int32_t many = 0;
    for (int32_t r = 0; r < dy / 2; ++r) {
        many += s.RowCrossings(r) > 2;
    }
    if (many > dy / 8) {
        return 0;
    }
    if (many > 0) {
        c = ShapeTools::Times(c, 99);
    }
    // The tail narrows the right white run below the middle.
    int32_t largest = -1, drop = 0;
    // `drop` is how far the margin falls back from its widest value so far. With dx = 32, margins
    // 1, 3, 6, 2 give a drop of 4, above the limit of 2, and a clear tail. A margin that never
    // falls back means no tail.
    for (int32_t r = dy / 2; r < dy; ++r) {
        const int32_t m = s.RightMargin(r);
        largest = std::max(largest, m);
        drop = std::max(drop, largest - m);
        if (drop > dx / 16) {
            break;
        }
    }
    if (drop == 0) {
        return 0;
    }
    if (drop <= dx / 16) {
        c = ShapeTools::Times(c, 98);
    }
    if (s.yB != 0 && s.yB >= y1) {
        c = ShapeTools::Times(c, 98);
    }
    if (!context->ascender) {
        c = ShapeTools::Times(c, 96);
    }
    return c;
}

// The small q: a bowl against a stem on the right that goes on down.
int32_t SmallQ(const ShapeTools& s, const recognition_context* context) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 2 && dy >= 4 && s.Holes() <= 2)) {
        return 0;
    }
    const int32_t ym = (y0 + y1) / 2;
    // Only the existence of such rows matters: one in the upper half crossing two strokes, then
    // one from the middle down with a single stroke and nothing in the left half.
    int32_t y = y0;
    while (y <= ym && s.PageCrossings(x0, y, x1, y) != 2) {
        ++y;
    }
    if (y > ym) {
        return 0;
    }
    int32_t k = ym;
    while (k <= y1 &&
           !(s.PageCrossings(x0, k, x1, k) == 1 && s.PageCrossings(x0, k, x0 + dx / 2, k) == 0)) {
        ++k;
    }
    if (k > y1) {
        return 0;
    }
    // Finds d, the row where the bowl has ended and the left side opens. The strict comparison
    // keeps the first of equal rows, and the scan stops once the opening passes half of dx. A run
    // of the full dx met no stem and is rejected below.
    int32_t largest = -1, d = y0 + dy / 3;
    for (int32_t r = y0 + dy / 3; r <= y1 - dy / 8; ++r) {
        const int32_t left = s.PageRun(kRight, x0, r, dx, false);
        if (left > largest) {
            largest = left;
            d = r;
        }
        if (left > dx / 2) {
            break;
        }
    }
    if (!(dx / 2 <= largest && largest < dx)) {
        return 0;
    }
    int32_t c = y1 - d + 1 < dy / 4 ? 96 : 100;
    if (s.PageCrossings(x0 + largest / 2, d, x0 + largest / 2, y1) > 0) {
        c = ShapeTools::Times(c, 96);
    }
    // Little white above d near the left edge leaves the end of the bowl in doubt, so the context
    // must then confirm a descender and no ascender.
    if (s.PageRun(kUp, x0 + dx / 16, d, dy, false) < dy / 16 + 1) {
        c = ShapeTools::Times(c, 97);
        if (context->ascender || !context->descender) {
            return 0;
        }
    }
    if (s.PageRun(kRight, x0 + dx / 16, d - dy / 32 - 1, dx, true) < dx - dx / 8) {
        c = ShapeTools::Times(c, 96);
    }
    if (!s.PageDark(x1 - dx / 3, x1, y0 + dy / 3, y0 + dy / 3) ||
        !s.PageDark(x0, x0 + dx / 3, y0 + dy / 3, y0 + dy / 3) ||
        s.PageDark(x0, x0 + dx / 4, y1 - dy / 8, y1 - dy / 9)) {
        return 0;
    }
    if (s.PageDark(x0, x0 + dx / 4, y1 - dy / 5, y1 - dy / 9)) {
        c = ShapeTools::Times(c, 99);
    }
    const int32_t xm = x0 + dx / 2;
    // The middle column down to d must cross exactly the top and the bottom of the bowl.
    if (s.PageCrossings(xm, y0, xm, d) != 2) {
        return 0;
    }
    // A broken or extra hole is forgiven only up to dx = 15, here and in the count above d.
    if (s.Holes() != 1) {
        if (dx > 15) {
            return 0;
        }
        c = ShapeTools::Times(c, 98);
    }
    if (s.PageHoles(x0, x1, y0, d) != 1) {
        if (dx > 15) {
            return 0;
        }
        c = ShapeTools::Times(c, 98);
    }
    const int32_t low = dy - dy / 4 - 1;
    if (s.LeftMargin(low) > 5 * dx / 8 && s.LocalDark(dx / 4, dx / 4, low, dy - 1)) {
        // A foot to the left under the stem.
        bool full = true;
        for (int32_t r = low; r < dy && full; ++r) {
            full = s.Dark(dx / 4, r);
        }
        if (full) {
            return 0;
        }
    }
    if (!context->descender) {
        c = ShapeTools::Times(c, 99);
    }
    if (context->ascender) {
        c = ShapeTools::Times(c, 99);
    }
    return c;
}

}  // namespace

uint16_t recognize_Q_q(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    const int32_t big = CapitalQ(s, context);
    if (big > 0) {
        setac(b, 'Q', big);
    }
    const int32_t small = SmallQ(s, context);
    if (small > 0) {
        setac(b, 'q', small);
    }
    return b->c;
}

}  // namespace Ocr
