/*
 * Tests one box against the shapes of ß, +, $, &, ?, !, *, @ and § and hands each match to setac
 * with a certainty. The matchers share one read-only ShapeTools, mixing page coordinates (from x0,
 * y0) with local ones (from 0), and answer false or 0 once a required feature fails.
 * recognize_symbols runs them in a fixed order: a plus of certainty 100, an open ampersand or a
 * question mark ends the run, while other matches let later matchers add candidates.
 */
#include <algorithm>
#include <cstdlib>

#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

namespace {

constexpr uint16_t kSharpS = 0x00DF;
constexpr uint16_t kSection = 0x00A7;

// The first page row from y0 down to y1 without dark between x0 and x1, -1 without one.
int32_t FirstLightRow(const ShapeTools& s) {
    for (int32_t y = s.y0; y <= s.y1; ++y) {
        if (!s.PageDark(s.x0, s.x1, y, y)) {
            return y;
        }
    }
    return -1;
}

// The lowest dark row of a dot below the box down to the descender line, between columns xa
// and xb; -1 when that zone is empty or there is no descender line below the box.
int32_t DotBelow(const ShapeTools& s, int32_t xa, int32_t xb) {
    // A yD of 0 (no descender line) also satisfies the first test, so the zone from y1 + 1 to yD
    // has at least one row afterwards.
    if (s.yD <= s.y1 || !s.PageDark(xa, xb, s.y1 + 1, s.yD)) {
        return -1;
    }
    int32_t lowest = s.y1 + 1;
    for (int32_t y = s.y1 + 1; y <= s.yD; ++y) {
        if (s.PageDark(xa, xb, y, y)) {
            lowest = y;
        }
    }
    return lowest;
}

// Looks for a stem on the left and two bowls on the right with a notch between them. Only the row
// scan forgives faults; each later test must hold.
bool SharpS(const ShapeTools& s, const recognition_context* context) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(s.Tall() && dx > 3 && dy > 6 && s.Holes() <= 2)) {
        return false;
    }
    if (s.PageRowCrossings(y0 + dy / 4) != 2 && s.PageRowCrossings(y0 + dy / 4 + 1) != 2) {
        return false;
    }
    // A row can cost up to three points, and losing the last point rejects. With dy = 32 the
    // budget is 3, so two faults pass and the third fails; below dy = 16 the first fault is fatal.
    int32_t budget = dy / 16 + 1;
    for (int32_t y = y0 + dy / 8; y < y1 - dy / 4 && budget >= 1; ++y) {
        const int32_t n = s.PageRowCrossings(y);
        if (y > y1 - 6 * dy / 16 ? n < 2 : n != 2) {
            --budget;
        }
        if (!s.PageDark(x0, x0 + dx / 2, y, y)) {
            --budget;
        }
        if (y < y1 - 5 * dy / 16 && !s.PageDark(x1 - dx / 2, x1, y, y)) {
            --budget;
        }
    }
    if (budget < 1) {
        return false;
    }
    bool open_right = false;
    for (int32_t y = y0 + dy / 3; y < y1 - dy / 3 && !open_right; ++y) {
        const int32_t r = s.PageRightRun(y);
        // The notch between the bowls shows as a right margin of at least dx / 8, or as margin
        // plus the stroke behind it spanning half the width, where the bowls meet in a level
        // stroke.
        open_right = r >= dx / 8 || r + s.PageRun(kLeft, x1 - r, y, dx, true) >= dx / 2;
    }
    if (!open_right || !s.PageDark(x1 - dx / 6, x1, y0 + dy / 5, y0 + dy / 3 - 1) ||
        !s.PageDark(x1 - dx / 6, x1, y0 + dy / 2, y1 - 1)) {
        return false;
    }
    for (int32_t y = y1 - dy / 3; y < y1 - dy / 8; ++y) {
        if (s.PageRightRun(y) > dx / 4 && s.PageDark(x1 - dx / 8, x1 - dx / 8, y, y1)) {
            return false;
        }
    }
    const bool deep = context->descender != 0 && s.yB != 0;
    // Without a descender, a bottom row touching the right edge below a row set in by more than dx
    // / 8 is a foot like that of an R.
    if (!deep && s.PageRightRun(y1) < 1 && s.PageRightRun(y1 - dy / 4) > dx / 8) {
        return false;
    }
    bool three = false;
    for (int32_t x = x0 + dx / 4; x < x1 - dx / 4 && !three; ++x) {
        three = s.PageCrossings(x, y0, x, y1) == 3;
    }
    if (!three) {
        return false;
    }
    const int32_t p = s.BottomMargin(dx / 2);
    bool higher = false;
    // Some column left of the middle must end higher than the middle one: the gap between stem and
    // bowl. Below a height of 64, dy / 64 is 0 and one pixel is enough.
    for (int32_t c = dx / 5; c < dx / 2 && !higher; ++c) {
        higher = s.BottomMargin(c) > p + dy / 64;
    }
    if (!higher) {
        return false;
    }
    for (int32_t x = x0 + s.LeftMargin(dy / 4); x < x1 - dx / 3; ++x) {
        if (!s.PageDark(x, x, y0, y0 + dy / 4)) {
            return false;
        }
    }
    return !(!deep && s.Holes() > 0);
}

int32_t Plus(const ShapeTools& s) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx >= 3 && dy > 2 && s.Holes() <= 1)) {
        return 0;
    }
    const int32_t c = (dx + 1) / 3 - 1, b = (dy + 1) / 3 - 1;
    if (s.PageDark(x0, x0 + c, y0, y0 + b) || s.PageDark(x0, x0 + c, y1 - b, y1) ||
        s.PageDark(x1 - (dx + 1) / 4, x1, y0, y0 + b) || s.PageDark(x1 - c, x1, y1 - b, y1)) {
        return 0;
    }
    for (int32_t y = y0 + b; y <= y1 - b; ++y) {
        // A row without a light pixel is the cross bar; a ninth of the width is ignored at each
        // end. A box narrower than two thirds of its height gets 99, so that recognize_symbols
        // goes on instead of returning '+': 5 by 9 gives 15 < 18.
        if (!s.PageLight(x0 + dx / 9, x1 - dx / 9, y, y)) {
            return 3 * dx < 2 * dy ? 99 : 100;
        }
    }
    return 0;
}

int32_t Dollar(const ShapeTools& s) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 3 && dy > 5 && s.Holes() == 2)) {
        return 0;
    }
    if (s.PageDark(x0, x0 + dx / 5, y0, y0 + dy / 18) ||
        s.PageDark(x0, x0 + dx / 9, y1 - dy / 23, y1) ||
        s.PageDark(x1 - dx / 9, x1, y0, y0 + dy / 18) ||
        s.PageDark(x1 - dx / 5, x1, y1 - dy / 23, y1) ||
        !s.PageDark(x0, x0 + dx / 3, y0 + dy / 3, y0 + dy / 2) ||
        !s.PageDark(x1 - dx / 3, x1, y1 - dy / 2, y1 - dy / 3)) {
        return 0;
    }
    // The ends of the vertical bar are the first dark columns of the top and bottom rows. It may
    // stand upright or lean to the right, so m must not exceed l.
    const int32_t l = x0 + s.PageLeftRun(y0);
    const int32_t m = x0 + s.PageLeftRun(y1);
    if (l < x0 + dx / 3 || l > x1 - dx / 5 || m < x0 + dx / 5 || m > l) {
        return 0;
    }
    const int32_t n = s.PageCoverage(l, y0, m, y1);
    // The bowls: the rows that cross two strokes above the middle open to the right (the upper
    // bowl of an S is closed on its left), those below it open to the left.
    for (const int32_t direction : {-1, 1}) {
        int32_t widest = -1;
        for (int32_t k = 0; k < dy / 3; ++k) {
            const int32_t y = y0 + dy / 2 + direction * k;
            if (s.PageRowCrossings(y) == 2) {
                widest = std::max(widest, direction < 0 ? s.PageRightRun(y) : s.PageLeftRun(y));
            }
        }
        if (widest <= dx / 4) {
            return 0;
        }
    }
    const int32_t c = ShapeTools::Times(n, 99);
    // Truncation tightens the limit: a coverage of 95 becomes 94 and fails, while 96 becomes 95
    // and passes.
    return c > 94 ? c : 0;
}

int32_t Ampersand(const ShapeTools& s) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 3 && dy >= 5 && s.Holes() == 2) || s.PageDark(x1 - dx / 9, x1, y0, y0 + dy / 4)) {
        return 0;
    }
    if (s.TopMargin(dx / 2) > dy / 2 || s.LeftMargin(dy / 8) > dx / 2 ||
        s.LeftMargin(dy - dy / 4) > dx / 2) {
        return 0;
    }
    // m is the left margin at the upper loop, q at the lower one and u the deepest waist between.
    // The lower loop must reach at least as far left, and the waist must exceed the mean of both:
    // with m = 2 and q = 0, u = 2 passes and u = 1 fails.
    const int32_t m = std::min(s.LeftMargin(dy / 8), s.LeftMargin(dy / 4));
    const int32_t q = std::min(s.LeftMargin(dy - dy / 4), s.LeftMargin(dy - dy / 4 - 1));
    int32_t u = 0;
    for (int32_t r = dy / 4; r <= dy / 2 + 1; ++r) {
        u = std::max(u, s.LeftMargin(r));
    }
    if (m < q || 2 * u - q - m < 1) {
        return 0;
    }
    if (s.PageHoles(x0, x1 - dx / 4, y0, y1) != 2 ||
        s.LocalCrossings(dx - 1, dy / 4, dx - 1, dy - 1) < 1) {
        return 0;
    }
    // The tail on the right: the first column from the right that crosses more than the tail
    // lies in the right quarter.
    int32_t x = dx - 1;
    while (x >= dx / 2 && s.LocalCrossings(x, dy / 4, x, dy - 1) <= 1) {
        --x;
    }
    // With dx = 16 a stop at column 13 passes and one at 12 fails. At dx = 4 no column exceeds 3,
    // so only the second test can pass.
    if (!(x > 3 * dx / 4 || x >= dx - 2)) {
        return 0;
    }
    int32_t c = 99;
    if (s.RowCrossings(dy - dy / 4 - 1) >= 4) {
        if (dy > 15) {
            return 0;
        }
        c = 95;
    }
    return s.Tall() ? c : ShapeTools::Times(c, 98);
}

// Compares stroke counts on fixed rows and columns, and a single deviating count fails. The caller
// gives a match 100 and returns, so a looser count here would cut off the later matchers.
bool AmpersandOpen(const ShapeTools& s) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 7 && dy > 7 && s.Holes() <= 2)) {
        return false;
    }
    if (s.RowCrossings(dy / 4) != 3 || s.RowCrossings(dy / 2) != 4 ||
        s.LocalCrossings(dx / 2, dy / 2, dx - 1, dy / 2) != 2 || s.RowCrossings(3 * dy / 4) != 2 ||
        s.RowCrossings(dy - 1) != 1 || s.ColumnCrossings(0) != 1 ||
        s.ColumnCrossings(dx / 3) != 4 ||
        s.LocalCrossings(13 * dx / 16, 0, 13 * dx / 16, dy / 8) != 0) {
        return false;
    }
    for (const int32_t c : {dx / 2, 3 * dx / 8, 5 * dx / 8}) {
        if (s.LocalCrossings(c, dy - dy / 4, c, dy - 1) != 1) {
            return false;
        }
    }
    return s.PageHoles(x0, (x0 + x1) / 2, y0, y1) == 1 &&
           s.PageHoles(x0 + dx / 8, x1 - dx / 4, y0, y1 - dy / 4) == 1;
}

bool Question(const ShapeTools& s) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx >= 3 && dy > 5 && s.Holes() <= 1)) {
        return false;
    }
    if (s.PageRowCrossings(y0) != 1 || s.PageRowCrossings(y1) > 1) {
        return false;
    }
    const int32_t gap = FirstLightRow(s);
    if (gap >= 0 && 2 * gap < y0 + y1) {
        return false;
    }
    int32_t m = y1;
    // Without a light row inside, the dot has to lie below the box. If there is no descender line
    // either, m stays y1, the scans below run past it and the answer is false.
    if (gap < 0 && s.yD != 0) {
        m = DotBelow(s, x0 + 1, x1 - 1);
        if (m < 0) {
            return false;
        }
    }
    bool bowl = false;
    for (int32_t y = y0; y < y0 + dy / 2 && !bowl; ++y) {
        bowl = s.PageRowCrossings(y) == 2;
    }
    if (!bowl || s.Holes() != 0) {
        return false;
    }
    int32_t y = y0 + dy / 2;
    // From the middle, skip the dark stem, then the light gap; y then stands on the dot. With rows
    // 8 to 10 dark, 11 and 12 light and 13 to 15 dark, it stops at 11, then at 13.
    while (y <= m && s.PageDark(x0, x1, y, y)) {
        ++y;
    }
    while (y <= m && !s.PageDark(x0, x1, y, y)) {
        ++y;
    }
    const int32_t dot = y;
    return dot <= m && !s.PageDark(x0 + 7 * dx / 8, x1, dot, m);
}

int32_t Exclamation(const ShapeTools& s) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dy >= 5 && 2 * dx < dy && s.Holes() <= 1)) {
        return 0;
    }
    if (s.PageRowCrossings(y0) != 1 || s.PageRowCrossings(y0 + dy / 2) != 1) {
        return 0;
    }
    const int32_t inside = FirstLightRow(s);
    if (inside >= 0 && 2 * inside < y0 + y1) {
        return 0;
    }
    int32_t c = 99;
    int32_t end = y1;
    if (inside < 0) {
        if (y1 > s.yB - dy / 8) {
            c = 96;
        }
        // The inner columns leave out the box's edges, but at a width of 1 or 2 that range would
        // run backwards, so the full width is taken.
        const int32_t dot = dx <= 2 ? DotBelow(s, x0, x1) : DotBelow(s, x0 + 1, x1 - 1);
        if (dot >= 0) {
            end = dot;
        }
    }
    int32_t gap = -1;
    for (int32_t y = y0; y <= end; ++y) {
        const int32_t n = s.PageRowCrossings(y);
        if (n > 1) {
            return 0;
        }
        if (n == 0 && gap < 0) {
            gap = y;
        }
    }
    // A gap of -1, when no row was empty, fails here as well. The second test rejects a top row
    // that sticks out to the right over the stem.
    if (gap < y0 + dy / 2 || s.RightMargin(dy / 8) - s.RightMargin(0) > dx / 4 + 1) {
        return 0;
    }
    return s.Tall() ? c : ShapeTools::Times(c, 96);
}

bool StarOfFive(const ShapeTools& s) {
    const int32_t dx = s.dx, dy = s.dy;
    if (!(dx >= 3 && dy >= 5 && s.Holes() == 0)) {
        return false;
    }
    if (s.LocalCrossings(0, 0, dx - 1, dy - 1) != 1 &&
        s.LocalCrossings(0, 1, dx - 1, dy - 2) != 1) {
        return false;
    }
    if (s.RowCrossings(dy - 1) != 2 && s.RowCrossings(dy - 2) != 2) {
        return false;
    }
    // The row of the side arms, 3/8 of the way down and rounded up: dy = 8 gives (42 + 14) / 16 =
    // 3.
    const int32_t p = (6 * (dy - 1) + 14) / 16;
    // Coverage also accepts a stroke one pixel beside the line, which is too lenient in a narrow
    // box; there the centre column itself must be dark throughout.
    if (s.Coverage(dx / 2, p, dx / 2, 0) <= 94 || (dx <= 7 && s.LocalLight(dx / 2, dx / 2, 0, p)) ||
        s.Coverage(0, p, dx - 1, p) <= 94) {
        return false;
    }
    if (dy < 8 && s.LocalLight(0, dx - 1, p, p) && s.LocalLight(0, dx - 1, p + 1, p + 1)) {
        return false;
    }
    const int32_t right = std::max(s.Coverage(dx / 2, p, (5 * dx + 4) / 8, dy - 1),
                                   s.Coverage(dx / 2, p, (6 * dx + 4) / 8, dy - 1));
    if (right <= 94 || s.Coverage(dx / 2, p, (2 * dx + 4) / 8, dy - 1) <= 94 ||
        s.LocalDark(dx / 2, dx / 2, dy - 1 - dy / 8, dy - 1)) {
        return false;
    }
    // The wedges between the top arm and the side arms must be light out to both upper corners.
    return s.Coverage(dx / 4, dy / 4, 0, 0, true) > 94 &&
           s.Coverage(dx - 1 - dx / 4, dy / 4, dx - 1, 0, true) > 94;
}

bool StarOfSix(const ShapeTools& s) {
    const int32_t dx = s.dx, dy = s.dy;
    if (!(dx > 4 && dy >= 5 && s.Holes() == 0)) {
        return false;
    }
    const int32_t top = dy / 8, bottom = dy - 2 - dy / 8;
    if ((s.RowCrossings(top) != 3 && s.RowCrossings(top + 1) != 3) || s.RowCrossings(bottom) != 3 ||
        s.ColumnCrossings(0) != 2 || s.ColumnCrossings(dx - 1) != 2 ||
        s.RowCrossings(dy / 2) != 1 || s.LocalCrossings(0, dy / 2, dx / 8, dy / 2) != 0 ||
        s.LocalCrossings(dx - 1 - dx / 8, dy / 2, dx - 1, dy / 2) != 0) {
        return false;
    }
    // At a width of 5 the stroke counts alone decide; wider boxes must also show both diagonals
    // and the upright.
    return dx == 5 ||
           (s.Coverage(0, bottom, dx - 1, top) > 94 && s.Coverage(0, top, dx - 1, bottom) > 94 &&
            s.Coverage(dx / 2, 0, dx / 2, dy - 1) > 94);
}

int32_t At(const ShapeTools& s) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 4 && dx != 5 && dy > 7 && s.Holes() <= 3)) {
        return 0;
    }
    if (s.LeftMargin(dy / 2) > dx / 4 || s.RightMargin(dy / 2) > dx / 4 ||
        s.TopMargin(dx / 2) > dx / 8 || s.BottomMargin(dx / 2) > dx / 8) {
        return 0;
    }
    const int32_t n = s.RowCrossings(dy / 2);
    if (n != 3 && n != 4) {
        return 0;
    }
    int32_t c = n == 3 && dx != 8 && dx > 7 ? 97 : 99;
    const int32_t x6 = 6 * dx / 16;
    if (s.ColumnCrossings(x6) <= 1) {
        return 0;
    }
    int32_t d = s.ColumnCrossings(x6);
    // Of three neighbouring columns the count closest to 4 wins, and the earlier one on a tie:
    // counts of 2, 5 and 4 give d = 5, then 4. A final 3 passes with less certainty.
    for (const int32_t x : {x6 + 1, x6 + 2}) {
        const int32_t e = s.ColumnCrossings(x);
        if (std::abs(e - 4) < std::abs(d - 4)) {
            d = e;
        }
    }
    if (d != 3 && d != 4) {
        return 0;
    }
    // From one point inside, the lines to all four sides must each cross two strokes, the outer
    // ring and the inner letter.
    if (s.LocalCrossings(0, dy / 2, x6, dy / 2) != 2 ||
        s.LocalCrossings(x6, dy / 2, dx - 1, dy / 2) != 2 ||
        s.LocalCrossings(x6, 0, x6, dy / 2) != 2 || s.LocalCrossings(x6, dy / 2, x6, dy - 1) != 2) {
        return 0;
    }
    if (dx > 7 && (s.Holes() != 1 ||
                   s.PageHoles(x0 + dx / 8, x1 - 3 * dx / 16, y0 + dy / 8, y1 - dy / 8) != 1)) {
        return 0;
    }
    return d == 4 ? c : ShapeTools::Times(c, 97);
}

bool Section(const ShapeTools& s) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(s.Tall() && dx > 4 && dy > 15 && s.Holes() <= 3)) {
        return false;
    }
    const int32_t low = 3 * dy / 4, high = dy / 4;
    // The spine runs like that of an S: at a quarter of the height dark lies on the left only, at
    // three quarters on the right only.
    if (s.LocalDark(0, dx / 2, low, low) || !s.LocalDark(3 * dx / 4, dx - 1, low, low) ||
        !s.LocalDark(0, dx / 4, high, high) || s.LocalDark(dx / 2, dx - 1, high, high)) {
        return false;
    }
    if (!s.LocalDark(dx / 2, dx / 2, 0, dy / 4) ||
        !s.LocalDark(dx / 2, dx / 2, dy - dy / 4 - 1, dy - 1) || s.ColumnCrossings(dx / 2) != 4) {
        return false;
    }
    return s.PageRowCrossings(y0 + dy / 2) == 2 &&
           s.PageHoles(x0, x1, y0 + dy / 4, y1 - dy / 4) == 1;
}

}  // namespace

uint16_t recognize_symbols(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    // Only the sharp s and the closed ampersand set this, the latter overriding the former.
    // Matches such as '$' or '*' reach the box through setac but leave the returned value
    // unchanged.
    uint16_t result = kUnknown;
    if (SharpS(s, context)) {
        setac(b, kSharpS, 98);
        result = kSharpS;
    }
    if (const int32_t c = Plus(s); c > 0) {
        setac(b, '+', c);
        if (c == 100) {
            return '+';
        }
    }
    if (const int32_t c = Dollar(s); c > 0) {
        setac(b, '$', c);
    }
    if (const int32_t c = Ampersand(s); c > 0) {
        setac(b, '&', c);
        result = '&';
    }
    if (result == kUnknown && AmpersandOpen(s)) {
        setac(b, '&', 100);
        return '&';
    }
    if (Question(s)) {
        setac(b, '?', 98);
        return '?';
    }
    if (const int32_t c = Exclamation(s); c > 0) {
        setac(b, '!', c);
    }
    if (StarOfFive(s)) {
        setac(b, '*', 99);
    }
    if (StarOfSix(s)) {
        setac(b, '*', 98);
    }
    if (result == kUnknown) {
        if (const int32_t c = At(s); c > 0) {
            setac(b, '@', c);
        }
        if (Section(s)) {
            setac(b, kSection, 96);
        }
    }
    return result;
}

}  // namespace Ocr
