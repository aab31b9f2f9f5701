/*
 * Scores a box as a small g or a capital G from its strokes, margins and holes, and offers each
 * match to the box through setac. The three scorers reject with 0 on hard tests and otherwise
 * lower a score from 100 for doubtful traits. The closed g comes first and does not stop the
 * others; the open g is tried when the capital scores nothing above 0. Page calls take page
 * positions built on x0 to y1, while Local calls, margins and row crossings count from the box's
 * own corner, so the two must not be mixed.
 */
#include <algorithm>

#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

namespace {

// The g with a closed lower loop; never above 98.
int32_t ClosedG(const ShapeTools& s, const recognition_context* context) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 2 && dy > 4 && s.Holes() >= 1 && s.Holes() <= 3)) {
        return 0;
    }
    const int32_t xm = x0 + dx / 2, ym = (y0 + y1) / 2;
    if (!s.PageDark(xm, xm, y1 - dy / 2, y1) || !s.PageDark(x1 - dx / 4, x1, y1 - dy / 4, y1) ||
        !s.PageDark(xm, xm, y0, y0 + dy / 2) ||
        (s.PageCrossings(xm, y0, xm, y1) <= 2 &&
         s.PageCrossings(x1 - dx / 2, y0, x1 - dx / 2, y1) <= 2)) {
        return 0;
    }
    // At least one hole has to end within the upper five eighths, the bowl of the g: with dy 24
    // its last row may be 15 at most.
    bool high_hole = false;
    for (int32_t k = 0; k < s.Holes() && k < 3; ++k) {
        high_hole = high_hole || s.Hole(k).y1 <= 5 * dy / 8;
    }
    bool two = false;
    for (int32_t r = dy / 4; r < dy && !two; ++r) {
        two = s.RowCrossings(r) == 2;
    }
    if (!high_hole || !two || !s.LocalDark(0, dx / 2, 7 * dy / 8, 7 * dy / 8)) {
        return 0;
    }
    // Follows a column near the left edge. Ink that starts in the top eighth is skipped, so g is
    // then the first row below it; a column solid nearly to the bottom, or empty that far down, is
    // refused. With dy 32 the refusal starts at g = 30.
    int32_t g = s.TopMargin(dx / 16);
    if (g <= dy / 8) {
        g += s.LocalRun(kDown, dx / 16, g, dy, true);
    }
    if (16 * g >= 15 * dy) {
        return 0;
    }
    // Two strokes on the lower half of the right edge mean the edge is broken there. That costs
    // less when the upper half of the edge has ink too.
    int32_t c = 100;
    if (s.PageCrossings(x1, ym, x1, y1) >= 2) {
        c = s.PageCrossings(x1, y0, x1, ym) > 0 ? 98 : 94;
        if (s.PageCrossings(x1 - 1, y0, x1 - 1, ym) == 0) {
            c = ShapeTools::Times(c, 95);
        }
    }
    int32_t widest = 0;
    for (int32_t r = dy / 4; r < dy - dy / 4; ++r) {
        widest = std::max(widest, s.RightMargin(r));
    }
    // Extra strokes count against the g only when the right side has no notch of half the width in
    // its middle rows.
    if (widest < dx / 2) {
        if (s.PageCrossings(x0, y0 + dy / 4, x1, y0 + dy / 4) > 2 ||
            s.PageCrossings(x0, y0 + dy / 8, x1, y0 + dy / 8) > 2) {
            c = ShapeTools::Times(c, 90);
        }
        // The scan runs a quarter of the width past the right edge, so ink beside the box on the
        // page counts as well.
        const int32_t n = s.PageCrossings(x0, y1 - dy / 4, x1 + dx / 4, y1 - dy / 4);
        if (n > 2 || (n <= 2 && s.PageCrossings(x0, y1 - dy / 8, x1 + dx / 4, y1 - dy / 8) > 2)) {
            c = ShapeTools::Times(c, 90);
        }
    }
    if (s.RowCrossings(dy / 2) > 2) {
        c = ShapeTools::Times(c, 99);
    }
    if (s.MirrorSymmetric()) {
        return 0;
    }
    if (s.yD == 0) {
        c = ShapeTools::Times(c, 98);
    }
    if (context->ascender) {
        c = ShapeTools::Times(c, 96);
    }
    if (!context->descender) {
        c = ShapeTools::Times(c, 96);
    }
    return ShapeTools::Times(c, 98);
}

// A white pixel with black to its right, above-right and above.
bool ConcaveCorner(const ShapeTools& s, int32_t xa, int32_t xb, int32_t ya, int32_t yb) {
    // Starts at row 1 at the earliest because the row above is read; likewise xb must leave one
    // column free on its right.
    for (int32_t y = std::max(ya, 1); y <= yb; ++y) {
        for (int32_t x = xa; x <= xb; ++x) {
            if (!s.Dark(x, y) && s.Dark(x + 1, y) && s.Dark(x + 1, y - 1) && s.Dark(x, y - 1)) {
                return true;
            }
        }
    }
    return false;
}

// The capital G: a C whose lower end turns in to a bar. Answers -1 when the open g is to be
// tried instead.
int32_t CapitalG(const ShapeTools& s, const recognition_context* context) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 2 && dx != 3 && dy > 4 && s.Holes() <= 1)) {
        return 0;
    }
    const int32_t xm = x0 + dx / 2;
    if (!s.PageDark(x0, xm, y0 + dy / 3, y0 + dy / 3) ||
        !s.PageDark(xm, x1 - dx / 4, y0, y0 + dy / 4) || !s.PageDark(xm, xm, y1 - dy / 4, y1) ||
        !s.PageDark(x0, xm, y1 - dy / 3, y1 - dy / 3)) {
        return 0;
    }
    // Looks for the opening of the C: the first row from a quarter down whose right half is empty.
    // With y0 0, y1 23 and dy 24 the search starts at row 6 and fails at row 15. Above that row
    // the middle columns may cross the top arc and nothing else.
    int32_t e = y0 + dy / 4;
    while (e < y1 - dy / 3 && s.PageDark(x1 - dx / 2, x1, e, e)) {
        ++e;
    }
    if (e >= y1 - dy / 3 || s.PageCrossings(xm, y0, xm, e) != 1 ||
        s.PageCrossings(xm + 1, y0, xm + 1, e) != 1) {
        return 0;
    }
    int32_t x = x0, y = y1;
    s.PageWalk(x, y, x0, x1, y0, y1, kUp, kStop);
    // Up the inside from the lower left corner: the arc closes above.
    if (y < y0 + dy / 4) {
        return 0;
    }
    // Goes in from the right edge to the first ink, then through it to its left end. The answer is
    // taken between the two walks, so it tells whether the ink begins near the right edge, while
    // px and py are left at its far end.
    auto bar_walk = [&](int32_t start_y, int32_t* px, int32_t* py) {
        *px = x1;
        *py = start_y;
        s.PageWalk(*px, *py, x0, x1, y0, y1, kLeft, kStop);
        const bool near = *px >= x1 - 3 * dx / 8;
        s.PageWalk(*px, *py, x0, x1, y0, y1, kStop, kLeft);
        return near;
    };
    int32_t px = 0, py = 0;
    if (!bar_walk(y1 - dy / 3, &px, &py)) {
        return 0;
    }
    // Ink reaching past the middle may be the bottom arc joined to the bar, so a second try is
    // made at another height before giving up.
    if (px < xm) {
        bar_walk(y1 - dy / 4, &px, &py);
        if (px < xm) {
            return 0;
        }
    }
    // From the left end of the bar the walk has to climb over it and leave the box on the right,
    // at a height between three eighths from the top and a quarter from the bottom.
    s.PageWalk(px, py, x0, x1, y0, y1, kRight, kUp);
    if (px <= x1 || py < y0 + 3 * dy / 8 || py > y1 - dy / 4) {
        return 0;
    }
    px = x1 - dx / 3;
    py = y1;
    s.PageWalk(px, py, x0, x1, y0 + dy / 4, y1, kLeft, kUp);
    if (py > y0 + dy / 4 + 1) {
        return 0;
    }
    // Goes on from where the previous walk ended, since px and py are shared, and must get up to
    // the top row.
    s.PageWalk(px, py, x0, x1, y0, y1, kRight, kUp);
    if (py > y0) {
        return 0;
    }
    if (s.Holes() > 0) {
        return 0;
    }
    auto some_two = [&](int32_t from, int32_t to) {
        for (int32_t r = from; r < to; ++r) {
            if (s.RowCrossings(r) == 2) {
                return true;
            }
        }
        return false;
    };
    int32_t c = 100;
    if (dx >= 5 && dy > 6) {
        c = some_two(0, dy / 3) ? 100 : 98;
        if (!some_two(dy - dy / 3, dy)) {
            return -1;
        }
    }
    // Boxes that passed the bottom third test above pass here too, so this decides for the small
    // ones that skipped it.
    if (!some_two(dy / 2, dy)) {
        return -1;
    }
    // In the bottom quarter the left edge may only draw in on the way down, with dx / 20 of slack.
    // With dx 40, a margin of 3 after one of 6 fails and a margin of 4 passes.
    int32_t largest = -1;
    for (int32_t r = 3 * dy / 4; r < dy; ++r) {
        const int32_t l = s.LeftMargin(r);
        if (largest >= 0 && l < largest - dx / 20) {
            return -1;
        }
        largest = std::max(largest, l);
    }
    // Takes the row of the middle half with the thickest stroke on the right as the row of the
    // bar; the upper one wins a tie. If d is still the starting row, the right side does not
    // thicken lower down and the open g is tried.
    int32_t d = dy / 4, thickest = 0;
    for (int32_t r = dy / 4; r < dy - dy / 4; ++r) {
        const int32_t margin = s.LocalRun(kLeft, dx - 1, r, dx / 4, false);
        const int32_t stroke = s.LocalRun(kLeft, dx - 1 - margin, r, dx / 2, true);
        if (stroke > thickest) {
            thickest = stroke;
            d = r;
        }
    }
    if (d <= dy / 4) {
        return -1;
    }
    // Past the row's first stroke there should be a gap and then the bar. Light up to the right
    // edge means there is one stroke in the row.
    const int32_t first = s.LeftMargin(d) + s.StrokeAfterLeft(d);
    if (first + s.LocalRun(kRight, first, d, dx, false) >= dx) {
        c = ShapeTools::Times(c, 90);
    }
    if (!ConcaveCorner(s, dx / 2, dx - 2, dy / 2, dy - 2)) {
        c = ShapeTools::Times(c, 95);
    }
    if (!context->ascender) {
        c = ShapeTools::Times(c, 98);
    }
    if (context->descender) {
        c = ShapeTools::Times(c, 98);
    }
    return c;
}

// The g whose lower loop stays open to the left.
int32_t OpenG(const ShapeTools& s, const recognition_context* context) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 2 && dy > 4 && s.Holes() <= 2)) {
        return 0;
    }
    const int32_t xm = x0 + dx / 2;
    if (s.PageCrossings(xm, y0, xm, y1) != 3 &&
        s.PageCrossings(x0 + dx / 4, y0, x1 - dx / 4, y1) != 3) {
        return 0;
    }
    // Finds the row where white reaches furthest in from the left, the mouth of the open loop. A
    // middling gap is followed into the next row from two columns back, for a slanting mouth: with
    // dx 16, a gap of 6 and a run of 7 below give 6 + 7 - 2 = 11.
    int32_t best = -1, u = 0;
    for (int32_t y = y0 + dy / 2; y <= y1 - 3 * dy / 16; ++y) {
        int32_t left = s.PageRun(kRight, x0, y, dx, false);
        if (left > 2 && left > dx / 4 && y < y1 - 3 && left < dx / 2) {
            left += s.PageRun(kRight, x0 + left - 2, y + 1, dx, false) - 2;
        }
        if (left > best) {
            best = left;
            u = y;
        }
    }
    if (best < dx / 2) {
        return 0;
    }
    // The mouth splits the letter: one closed bowl above it, no hole below it, and a single stroke
    // on the way to the lower right corner.
    if ((s.PageCrossings(xm, u, x1, y1) != 1 && s.PageCrossings(xm, u + 1, x1, y1) != 1) ||
        s.PageHoles(x0, x1, y0, u + 1) != 1 || s.PageHoles(x0, x1, u - 1, y1) != 0) {
        return 0;
    }
    if (s.LeftMargin(dy - 1) > dx / 3 && s.LeftMargin(dy - 2) > dx / 3) {
        return 0;
    }
    for (int32_t y = y0 + dy / 3; y <= y1 - dy / 3; ++y) {
        if (s.PageRun(kLeft, x1, y, dx, false) > dx / 2) {
            return 0;
        }
    }
    // The right side must not cave in at the middle. With dx 16 and margins f and e of 1, m may be
    // 2 but not 3, as 2 < 6 - 2. The loop below asks the same of each row between, with its own
    // slack.
    const int32_t f = s.RightMargin(dy / 8), e = s.RightMargin(dy - 1 - dy / 8);
    const int32_t m = s.RightMargin(dy / 2), q = s.RightMargin(dy / 4);
    if (f > dx / 2 || f + e < 2 * m - dx / 8 || q > dx / 2) {
        return 0;
    }
    for (int32_t r = dy / 4; r <= dy - dy / 4 - 2; ++r) {
        if (e + q - 2 * s.RightMargin(r) < -(dx / 16 + 1)) {
            return 0;
        }
    }
    // Column dx - z is the first light one right of the ink in that row; z of 0 would put it
    // outside the box. Ink close to the bottom of that column sticks out below the bowl and
    // refuses the g.
    const int32_t z = s.RightMargin(6 * dy / 8);
    if (z > 0 && s.BottomMargin(dx - z) < dy / 8) {
        return 0;
    }
    int32_t c = s.PageCrossings(x0, y0 + dy / 4, x1, y0 + dy / 4) > 2 ? 90 : 100;
    const int32_t n = s.PageCrossings(x0, y1 - dy / 4, x1 + dx / 4, y1 - dy / 4);
    if (n > 2 || (n <= 2 && s.PageCrossings(x0, y1 - dy / 8, x1 + dx / 4, y1 - dy / 8) > 2)) {
        c = ShapeTools::Times(c, 90);
    }
    if (s.yD == 0) {
        c = ShapeTools::Times(c, 98);
    }
    if (context->ascender) {
        c = ShapeTools::Times(c, 96);
    }
    if (!context->descender) {
        c = ShapeTools::Times(c, 96);
    }
    return std::min(c, 99);
}

}  // namespace

uint16_t recognize_g_G(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    const int32_t closed = ClosedG(s, context);
    if (closed > 0) {
        setac(b, 'g', closed);
    }
    // Both 0 and -1 lead on to the open g. The return value is the box's own c after these offers,
    // so it need not be a letter found here.
    const int32_t big = CapitalG(s, context);
    if (big > 0) {
        setac(b, 'G', big);
    } else {
        const int32_t open = OpenG(s, context);
        if (open > 0) {
            setac(b, 'g', open);
        }
    }
    return b->c;
}

}  // namespace Ocr
