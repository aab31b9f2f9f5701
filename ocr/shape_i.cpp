#include <algorithm>
#include <cstdlib>

#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

namespace {

// The dot above a stem: its first row b, the gap below it and the stem's top row S, on the
// page. `stem_limit` bounds the search for S (exclusive, as 2·row < limit).
struct DotAndStem {
    // The rows below are complete only when this is true; a search that fails midway leaves the
    // later ones at 0.
    bool found = false;
    int32_t b = 0, gap = 0, stem = 0;
};

// One row counter runs down through dot, gap and stem, so the scans must stay in this order. Rows
// are read on the page, across the box's columns, because the dot may lie above the box.
DotAndStem FindDotAndStem(const ShapeTools& s, bool stem_may_lie_lower) {
    DotAndStem d;
    // A box that starts in the lower half of the space from yA to yM may hold the stem alone, so
    // the search starts at yA. With yA 10 and yM 20, a y0 of 16 does so, as 32 >= 30.
    const int32_t start = s.yM != 0 && 2 * s.y0 >= s.yA + s.yM ? s.yA : s.y0;
    auto dark_row = [&](int32_t y) { return s.PageDark(s.x0, s.x1, y, y); };
    int32_t y = start;
    while (2 * y < start + s.y1 && !dark_row(y)) {
        ++y;
    }
    if (2 * y >= start + s.y1 || (s.yM != 0 && y > s.yM + 2)) {
        return d;
    }
    d.b = y;
    while (2 * y < d.b + s.y1 && dark_row(y)) {
        ++y;
    }
    // The dot has to end before the middle of what remains. A plain stroke with no gap runs on to
    // there and is refused.
    if (2 * y >= d.b + s.y1) {
        return d;
    }
    d.gap = y;
    // Either any row down to y1 may be the stem's top, or only those above the middle between b
    // and y1. The limits are doubled to avoid halves.
    const int32_t limit = stem_may_lie_lower ? 2 * s.y1 + 1 : d.b + s.y1;
    while (2 * y < limit && !dark_row(y)) {
        ++y;
    }
    if (2 * y >= limit) {
        return d;
    }
    d.stem = y;
    d.found = true;
    return d;
}

// The stem's row scans and its foot and top serif; false when the stem is none.
bool StemHolds(const ShapeTools& s, int32_t stem, int32_t max_middle_runs) {
    const int32_t dx = s.dx, dy = s.dy, y0 = s.y0, y1 = s.y1;
    // The stem's middle row, turned from page to box rows. With y0 0, stem 10 and y1 29 it is 20.
    // The scans go down and up from here.
    const int32_t u = (y1 - stem + 1) / 2 + stem - y0;
    const int32_t runs = s.RowCrossings(u);
    if (runs < 1 || runs > max_middle_runs) {
        return false;
    }
    // Rows with one stroke, then rows with two, where a serif or hook stands beside the stem.
    // Together they must get past three quarters of the stem, row 25 in the example above. The
    // upward scan must likewise get above its first quarter, row 15.
    int32_t r = u;
    while (r < dy && s.RowCrossings(r) == 1) {
        ++r;
    }
    const int32_t h = r;
    while (r < dy && s.RowCrossings(r) == 2) {
        ++r;
    }
    const int32_t g = r;
    if (g <= (3 * y1 - 3 * stem + 3) / 4 + stem - y0) {
        return false;
    }
    r = u;
    while (r >= 0 && s.RowCrossings(r) == 1) {
        --r;
    }
    const int32_t v = r;
    while (r >= 0 && s.RowCrossings(r) == 2) {
        --r;
    }
    const int32_t a = r;
    if (a >= (y1 - stem + 1) / 4 + stem - y0) {
        return false;
    }
    // A foot serif reaches the bottom in one piece.
    if (h + 2 < g) {
        // The light gap between the stem and the part beside it is followed down from the last
        // single-stroke row, on the side where the outline widens more. It has to stay open to
        // about the end of the two-stroke rows.
        const int32_t row = h - 1;
        const int32_t lr = s.LeftMargin(row), rr = s.RightMargin(row);
        const int32_t lh = s.LeftMargin(h), rh = s.RightMargin(h);
        if (lr - lh < rr - rh) {
            int32_t t = s.LocalRun(kDown, dx - rr, row, dy, false);
            if (t > 0) {
                const int32_t more = s.LocalRun(kDown, dx - 1 - rr, row + t - 1, dy, false);
                if (more > 0) {
                    // The second run starts on the last row of the first, one column further in,
                    // so that shared row is taken off.
                    t += more - 1;
                }
            }
            if (row + t < g - 1) {
                return false;
            }
        } else if (row + s.LocalRun(kDown, 11 * lr / 16, row, dy, false) < g - 2) {
            return false;
        }
    }
    // A top serif hangs from the stem's top in one piece.
    if (a < v - 2) {
        // The same upward: the light just left of the stem, then one column further in, must reach
        // the top of the two-stroke rows.
        const int32_t l = s.LeftMargin(v + 1);
        const int32_t t = s.LocalRun(kUp, l - 1, v + 1, dy, false);
        const int32_t t2 = s.LocalRun(kUp, l, v - t + 2, dy, false);
        const int32_t e = t2 < 1 ? t : t + t2 - 1;
        if (v - e + 1 > a + 1) {
            return false;
        }
    }
    return true;
}

// The small i: a stem with a dot above it, the quick path first. `quick` tells the caller
// to return 'i' at once.
int32_t SmallI(const ShapeTools& s, const recognition_context* context, bool* quick) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx >= 1 && dy > 3 && s.Holes() <= 1)) {
        return 0;
    }
    int32_t c = s.b->dots == 1 ? 100 : 98;
    // The quick path for narrow boxes with a known mean line. `top` is the row just above the
    // stem's ink in the middle column: with y1 40, no margin and a run of 20, it is 20. The foot
    // must be near yB, the top near yM, ink must lie higher up, and one of three rows there must
    // be empty. A miss falls through to the full tests.
    if (3 * dx < dy && s.yM != 0) {
        const int32_t bottom = s.BottomMargin(dx / 2);
        const int32_t v = s.LocalRun(kUp, dx / 2, dy - 1 - bottom, dy, true);
        const int32_t top = y1 - bottom - v;
        if (y1 - bottom >= s.yB - 2 && 3 * std::abs(top - s.yM) <= s.yM - s.yA &&
            s.PageDark(x0, x1, y0, (s.yA + s.yM) / 2)) {
            for (int32_t y = top; y >= top - 2; --y) {
                if (!s.PageDark(x0, x1, y, y)) {
                    *quick = true;
                    return c;
                }
            }
        }
    }
    const DotAndStem d = FindDotAndStem(s, true);
    if (!d.found) {
        return 0;
    }
    const int32_t b = d.b, top = d.stem;
    // Grades how far down the stem starts between b and y1. With b 0 and y1 40, row 16 costs a
    // little, row 20 costs more on top, and row 24 refuses the i.
    if (5 * top >= 3 * b + 2 * y1) {
        c = ShapeTools::Times(c, 99);
    }
    if (2 * top >= y1 + b) {
        c = ShapeTools::Times(c, 97);
    }
    if (5 * top >= 2 * b + 3 * y1) {
        return 0;
    }
    if (s.RightMargin(top - y0 + (y1 - b + 1) / 32) > dx / 2) {
        c = ShapeTools::Times(c, 95);
    }
    // Climbs from the bottom to the first empty row, the gap under the dot. With b 0 and y1 40, no
    // gap or one below row 30 refuses, and rows 27 to 30 cost a little.
    int32_t y = y1;
    while (y >= b && s.PageDark(x0, x1, y, y)) {
        --y;
    }
    if (y < b || y > (b + 3 * y1) / 4) {
        return 0;
    }
    if (y > (b + 2 * y1) / 3) {
        c = ShapeTools::Times(c, 96);
    }
    if (!StemHolds(s, top, 1)) {
        return 0;
    }
    if (2 * y0 >= s.yA + s.yM && s.LeftMargin(0) + 1 < s.LeftMargin(dx / 2)) {
        c = ShapeTools::Times(c, 97);
    }
    // Where a descender is seen, the middle row parts i from j: a stem standing clearly right of
    // centre is left to SmallJ, which refuses exactly the other cases. With dx 16 the left margin
    // must exceed the right by more than 2 for a j.
    if (context->descender && s.LeftMargin(dy / 2) > s.RightMargin(dy / 2) + dx / 8) {
        return 0;
    }
    // True when the dot starts lower than two thirds of the way from yA to yM: with yA 10 and yM
    // 40, below row 30.
    if (s.yA + 2 * s.yM < 3 * b) {
        c = ShapeTools::Times(c, 90);
    }
    if (s.RightMargin(3 * dy / 4) > dx / 2 && s.RightMargin(dy - 1) < dx / 4) {
        return 0;
    }
    if (dx > 5 && s.PageCrossings(x0 + dx / 2, b, x0 + dx / 2, y1) > 2) {
        c = ShapeTools::Times(c, 95);
    }
    return c;
}

// The small j: a dot over a stem that goes down into a hook to the left.
int32_t SmallJ(const ShapeTools& s, const recognition_context* context) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dy > 4 && s.Holes() <= 1)) {
        return 0;
    }
    const DotAndStem d = FindDotAndStem(s, false);
    if (!d.found || 2 * d.stem >= d.b + y1 ||
        s.RightMargin(d.stem - y0 + (y1 - d.b + 1) / 32) > dx / 2) {
        return 0;
    }
    // From the middle down the j must have ink in every row; a gap there would be a second break
    // besides the one under the dot.
    for (int32_t y = (y1 + d.b) / 2; y <= y1; ++y) {
        if (!s.PageDark(x0, x1, y, y)) {
            return 0;
        }
    }
    // Two strokes are allowed in the middle row, since the end of the hook may stand beside the
    // stem.
    if (!StemHolds(s, d.stem, 2)) {
        return 0;
    }
    int32_t c = 100;
    if (!(2 * y0 > s.yA + s.yM) && s.LeftMargin(0) + 1 < s.LeftMargin(dx / 2)) {
        c = 97;
    }
    // The last row should not start well to the right of the row two above it, as the hook runs
    // out to the left.
    if (s.LeftMargin(dy - 1) > s.LeftMargin(dy - 3) + dx / 16 + 1) {
        c = ShapeTools::Times(c, 96);
    }
    if (context->descender && s.LeftMargin(dy / 2) - s.RightMargin(dy / 2) <= dx / 8) {
        return 0;
    }
    if (s.yA + 2 * s.yM < 3 * d.b) {
        c = ShapeTools::Times(c, 80);
    }
    if (!context->descender) {
        c = ShapeTools::Times(c, 96);
    }
    if (s.b->dots != 1) {
        c = ShapeTools::Times(c, 98);
    }
    return c;
}

// The middle of the first stroke of a row.
int32_t StrokeMiddle(const ShapeTools& s, int32_t row) {
    // With a left margin of 4 and a width of 5, columns 4 to 8, this gives 6.
    return (2 * s.LeftMargin(row) + s.StrokeAfterLeft(row) - 1) / 2;
}

// The capital I: one upright stroke of even width, with or without serifs.
int32_t CapitalI(const ShapeTools& s, const recognition_context* context) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    // The height must exceed four fifths of the x-height, more than 16 rows for one of 20. A box
    // with exactly one dot is refused.
    if (!(dy > 4 && dx < dy && 4 * (s.yB - s.yM) < 5 * dy && s.b->dots != 1 && s.Holes() <= 1)) {
        return 0;
    }
    if (s.LeftMargin(7 * dy / 8) > s.LeftMargin(dy / 2) + dx / 8) {
        return 0;
    }
    // A row with other than one stroke is forgiven if the row dy / 16 below has one. Under 16 rows
    // that distance is 0, so no row in the range is forgiven.
    for (int32_t r = dy / 16; r <= dy - 2 - dy / 16; ++r) {
        if (s.RowCrossings(r) != 1 && s.RowCrossings(r + dy / 16) != 1) {
            return 0;
        }
    }
    const int32_t width = s.StrokeAfterLeft(dy / 2);
    for (int32_t r = dy / 4; r < 3 * dy / 4; ++r) {
        if (std::abs(s.StrokeAfterLeft(r) - width) > dx / 8 + 1) {
            return 0;
        }
    }
    int32_t top = 0, bottom = 0;
    for (int32_t r = 0; r < dy / 4; ++r) {
        top = std::max(top, s.StrokeAfterLeft(r));
        bottom = std::max(bottom, s.StrokeAfterLeft(dy - 1 - r));
    }
    // Serifs widen both ends alike, so the widest strokes at top and bottom must nearly agree.
    if (std::abs(top - bottom) > dx / 8 + 1 || (!context->ascender && top + 1 < width)) {
        return 0;
    }
    // The centre line is straight, and the stroke keeps its extent along it.
    int32_t ty = StrokeMiddle(s, dy / 8);
    int32_t bx = std::max(StrokeMiddle(s, dy - 1 - dy / 8), StrokeMiddle(s, dy - 2 - dy / 8));
    if (s.Coverage(ty, dy / 8, bx, dy - 1 - dy / 8) < 95) {
        return 0;
    }
    // Spreads the two ends a little further along the lean: columns 10 and 2 become 11 and 1.
    const int32_t shift = (ty - bx + 4) / 8;
    ty += shift;
    bx -= shift;
    // Takes the better of two neighbouring rows, so a nick in one of them does not shorten the
    // stroke.
    auto extent = [&](int32_t x, int32_t row, int32_t direction) {
        return std::max(s.LocalRun(direction, x, row, dx, true),
                        s.LocalRun(direction, x, row + 1, dx, true));
    };
    const int32_t tl = extent(ty, dy / 8, kLeft), tr = extent(ty, dy / 8, kRight);
    const int32_t bl = extent(bx, dy - 2 - dy / 8, kLeft), br = extent(bx, dy - 2 - dy / 8, kRight);
    if (std::abs(tr - tl) > dx / 8 + 1 || std::abs(bl - tl) > dx / 8 + 1 ||
        std::abs(br - tl) > dx / 8 + 1) {
        return 0;
    }
    if (dy > 15 && s.RightMargin(dy / 16) > s.RightMargin(dy / 4) + dx / 32 + 1) {
        return 0;
    }
    // Stricter than the paired test above: over nearly the whole height just one odd row may
    // remain.
    int32_t odd = 0;
    for (int32_t r = dy / 16; r < 15 * dy / 16; ++r) {
        odd += s.RowCrossings(r) != 1;
    }
    if (odd > 1) {
        return 0;
    }
    if (!context->ascender) {
        if (s.LocalDark(dx / 4, dx / 4, 0, dy / 4) &&
            !s.LocalDark(dx / 4, dx / 4, dy / 2, dy - 1)) {
            return 0;
        }
        if (s.LeftMargin(dy / 4) > dx / 4 && s.RightMargin(dy / 4) <= dx / 4 &&
            s.TopMargin(1) <= dy / 4) {
            return 0;
        }
    }
    // A ']' shape: a full right column and both bars, nothing down the left edge.
    if (!s.PageLight(x1, x1, y0, y1) && !s.PageLight(x0, x1, y0, y0) &&
        !s.PageLight(x0, x1, y1, y1) && !s.PageDark(x0, x0, y0 + 1, y1 - 1)) {
        return 0;
    }
    if (s.RightMargin(dy / 4) > dx / 2 && s.RightMargin(3 * dy / 4) > dx / 2 &&
        s.LeftMargin(dy / 2) < dx / 4) {
        return 0;
    }
    const int32_t lm = s.LeftMargin(dy / 2), rm = s.RightMargin(dy / 2);
    auto shifted = [&](int32_t outer_left_a, int32_t outer_left_b, int32_t outer_right_a,
                       int32_t outer_right_b, int32_t mid_left, int32_t mid_right) {
        // Both ends lie to the right of the middle on both edges, a stroke bowed like '('. The
        // second call swaps the sides and finds ')'. The sum of r7 and l1 catches a slant like
        // '/': with dx 16, more than 20.
        return outer_left_a > mid_left + dx / 8 && outer_left_b > mid_left + dx / 8 &&
               outer_right_a < mid_right - dx / 8 && outer_right_b < mid_right - dx / 8;
    };
    const int32_t l7 = s.LeftMargin(7 * dy / 8), l1 = s.LeftMargin(dy / 8);
    const int32_t r7 = s.RightMargin(7 * dy / 8), r1 = s.RightMargin(dy / 8);
    if (shifted(l7, l1, r7, r1, lm, rm) || shifted(r7, r1, l7, l1, rm, lm) ||
        r7 + l1 > dx + dx / 4) {
        return 0;
    }
    int32_t c = 100;
    if (s.LeftMargin(0) > dx / 2 && s.LeftMargin(dy / 8) > dx / 2 &&
        s.RightMargin(dy - 1) > dx / 2 && s.RightMargin(dy - 1 - dy / 8) > dx / 2) {
        c = 99;
    }
    // The box starts low and there is ink above it near yA, so this is the stem of a dotted
    // letter.
    if (s.yM != 0 && s.yA + 2 * s.yM < 3 * y0 &&
        s.PageDark(x0 + dx / 8, x1 - dx / 8, s.yA, (s.yA + s.yM) / 2)) {
        return 0;
    }
    // Without an ascender a bare stroke is a poor I. One 6 wide that fills its box has its middle
    // at column 2, and 3 < 6 applies the cut; serifs push the middle to the right.
    if (!context->ascender && ty + 1 < width) {
        c = ShapeTools::Times(c, 65);
    }
    const int32_t sr = s.RightMargin(dy / 4), sl = s.LeftMargin(dy - 1 - dy / 4);
    if (sr < 2 || sl < 2 || !s.PageDark(x1 - sr / 4, x1 - sr / 4, y0, y0 + dy / 4) ||
        !s.PageDark(x0 + sl / 4, x0 + sl / 4, y1 - dy / 4, y1)) {
        c = ShapeTools::Times(c, 99);
    }
    if (!context->ascender) {
        c = ShapeTools::Times(c, 96);
    }
    if (s.yD > y1) {
        // The outer columns are left out when there are more than two, so a neighbour touching the
        // edge below is not counted.
        const int32_t xa = dx <= 2 ? x0 : x0 + 1, xb = dx <= 2 ? x1 : x1 - 1;
        if (s.PageDark(xa, xb, y1 + 1, s.yD)) {
            c = ShapeTools::Times(c, 96);
        }
    }
    // The serifs balance: top right against bottom left.
    int32_t xtr = -1, ytr = 0, xtl = dx, ytl = 0;
    // Collects the outermost columns of the top and bottom quarters and the rows they occur in.
    // They anchor the two probes below.
    for (int32_t r = 0; r < dy / 4; ++r) {
        const int32_t right = dx - 1 - s.RightMargin(r);
        const int32_t left = right - s.StrokeBeforeRight(r) + 1;
        if (right > xtr) {
            xtr = right;
            ytr = r;
        }
        if (left <= xtl) {
            xtl = left;
            ytl = r;
        }
    }
    int32_t xbr = -1, ybr = dy - 1, xbl = dx, ybl = dy - 1;
    for (int32_t r = dy - 1; r >= dy - dy / 4 + 1; --r) {
        const int32_t left = s.LeftMargin(r);
        const int32_t right = left + s.StrokeAfterLeft(r) - 1;
        if (right > xbr) {
            xbr = right;
            ybr = r;
        }
        if (left < xbl) {
            xbl = left;
            ybl = r;
        }
    }
    if (xtr >= 0 && xbr >= 0) {
        // Measures the hollow on each side of the stem, from a point a quarter of the way from the
        // top corner to the bottom one. Hollows of 3 and 8 differ by more than 3 to 2 and by more
        // than 2 to 1, so both cuts apply. Without a hollow on the right nothing is compared.
        const int32_t b1 = s.LocalRun(kRight, (xbl + 3 * xtl) / 4, (ybl + 3 * ytl) / 4, dx, false);
        const int32_t b2 = s.LocalRun(kLeft, (xbr + 3 * xtr) / 4, (ybr + 3 * ytr) / 4, dx, false);
        if (b2 > 0) {
            if (3 * b2 < 2 * b1) {
                c = ShapeTools::Times(c, 99);
            } else if (3 * b1 < 2 * b2) {
                c = ShapeTools::Times(c, 99);
            }
            if (2 * b1 < b2 || 2 * b2 < b1) {
                c = ShapeTools::Times(c, 97);
            }
        }
    }
    const int32_t col0 = s.TopMargin(0);
    if (col0 > dy / 8 && col0 < dy / 2) {
        c = ShapeTools::Times(c, 99);
    }
    if (s.RightMargin(0) > s.LeftMargin(0) + dx / 4) {
        c = ShapeTools::Times(c, 96);
    }
    // A box dark all over is a plain bar, which could be other things than an I.
    if (!s.PageLight(x0, x1, y0, y1)) {
        c = ShapeTools::Times(c, 99);
    }
    if (context->descender) {
        c = ShapeTools::Times(c, 98);
    }
    if (s.yB != 0 && s.yB + s.yM >= 2 * y1) {
        c = ShapeTools::Times(c, 96);
    }
    return c;
}

// The capital J from its outer contour: a stem on the right bending into a hook at the bottom.
int32_t CapitalJ(const ShapeTools& s, const recognition_context* context) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dy > 4 && dx <= dy && dx > 2 && s.Holes() == 0 && s.Usable(kUpperRight)) ||
        s.OuterCount() == 0 || !s.Usable(kLowerLeft) || !s.Usable(kLowerRight)) {
        return 0;
    }
    const corner_probe &ur = s.Corner(kUpperRight), &ll = s.Corner(kLowerLeft);
    const corner_probe &lr = s.Corner(kLowerRight), &ul = s.Corner(kUpperLeft);
    const int32_t xm = (x0 + x1) / 2;
    // Landmarks are looked up along stretches of the contour, and later stretches start or end at
    // earlier finds, so the order matters. A negative index means no find and must not be passed
    // on. A lost w turns xh and k into -1, so the joint test below covers it too.
    int32_t w = s.Near(ur.index, ll.index, xm, y0);
    if (w < 0) {
        return 0;
    }
    w = s.Near(w, ll.index, x1 + dx, (y0 + 3 * y1) / 4);
    const int32_t xh = w < 0 ? -1 : s.Near(w, ur.index, x0 - 2 * dx, y1 - dy / 8);
    int32_t v = s.Near(ll.index, lr.index, xm, y1);
    const int32_t yv = s.Near(ll.index, ur.index, x1, (y0 + 2 * y1) / 3);
    const int32_t z = s.Near(lr.index, ur.index, (x0 + 2 * x1) / 3, y0);
    const int32_t b7 = s.Near(ur.index, w < 0 ? ur.index : w, x0, y0);
    const int32_t k = b7 < 0 || w < 0 ? -1 : s.Near(b7, w, x1, y0);
    if (xh < 0 || v < 0 || yv < 0 || z < 0 || k < 0) {
        return 0;
    }
    // From here v is the tip of the hook, searched between w and the earlier v. It must lie at
    // least a quarter of the height below the top: 10 rows for dy 40, and more than 20 for the
    // full score.
    v = s.Near(w, v, x0, y0);
    if (v < 0 || s.Vy(v) - y0 < dy / 4) {
        return 0;
    }
    int32_t c = s.Vy(v) - y0 > dy / 2 ? 100 : 97;
    const int32_t under = s.Near(b7, k, x0, y1);
    if (under < 0 || s.Vy(under) >= s.Vy(v) - dy / 4 || s.Vy(k) > y0 + dy / 4 ||
        s.Vy(w) - s.Vy(k) < dy / 2 || s.Vy(yv) - s.Vy(z) < dy / 2 || s.Vx(k) < x0 + dx / 2) {
        return 0;
    }
    // How far the hook reaches left of the stem. With dx 16, a reach of 2 refuses, 3 or 4 costs a
    // little and 5 is free.
    const int32_t hook = s.Vx(w) - s.Vx(xh);
    if (hook <= dx / 8) {
        return 0;
    }
    if (hook <= dx / 4) {
        c = ShapeTools::Times(c, 99);
    }
    if (s.Vy(b7) > y0 + dy / 8) {
        c = ShapeTools::Times(c, 99);
    }
    // Ink right in the upper left corner is doubtful for a J, and the two further cuts apply only
    // then.
    if (ul.d2 == 0) {
        c = ShapeTools::Times(c, 99);
        if (ll.d2 == 0) {
            c = ShapeTools::Times(c, 98);
        }
        if (!(ur.d2 < lr.d2)) {
            c = ShapeTools::Times(c, 97);
        }
    }
    bool left_of_stem = false;
    // Walks the contour around the hook: some point must lie left of the stem's inner edge and
    // none right of its outer edge. The step count ends the walk even if yv is not met.
    for (int32_t p = xh, steps = 0; p != yv && steps < s.OuterCount(); p = s.Next(p), ++steps) {
        left_of_stem = left_of_stem || s.Vx(p) < s.Vx(w);
        if (s.Vx(p) > s.Vx(yv)) {
            return 0;
        }
    }
    if (!left_of_stem) {
        return 0;
    }
    // Along the top, from z to b7, the contour has to stay in the upper quarter.
    for (int32_t p = z, steps = 0; p != b7 && steps < s.OuterCount(); p = s.Next(p), ++steps) {
        if (s.Vy(p) > y0 + dy / 4) {
            return 0;
        }
    }
    const int32_t stem = s.Deviation(k, w);
    if (stem < 0 || stem > 0x20000) {
        return 0;
    }
    // The cuts add up: a deviation of 90000 passes three of the four limits and is cut three
    // times.
    for (const int32_t limit : {104857, 87381, 74898, 65536}) {
        if (stem > limit) {
            c = ShapeTools::Times(c, 99);
        }
    }
    const int32_t side = s.Deviation(yv, z);
    if (side < 0 || side > 0x20000) {
        return 0;
    }
    if (side > 104857) {
        c = ShapeTools::Times(c, 99);
    }
    if (!context->ascender) {
        c = ShapeTools::Times(c, 99);
    }
    return c;
}

}  // namespace

uint16_t recognize_i_j_I_J(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    bool quick = false;
    const int32_t i = SmallI(s, context, &quick);
    if (i > 0) {
        setac(b, 'i', i);
        if (quick) {
            return 'i';
        }
    }
    const int32_t j = SmallJ(s, context);
    if (j > 0) {
        setac(b, 'j', j);
    }
    const int32_t capital_i = CapitalI(s, context);
    if (capital_i > 0) {
        setac(b, 'I', capital_i);
    }
    const int32_t capital_j = CapitalJ(s, context);
    if (capital_j > 0) {
        setac(b, 'J', capital_j);
    }
    return b->c;
}

}  // namespace Ocr
