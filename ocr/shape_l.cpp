/*
 * Tests one glyph as a capital L and as a small l, each by its own function that returns a weight,
 * or 0 as soon as a check fails. Both share the ShapeTools built once for the glyph and read
 * margins, strokes, crossings and ink from it without changing the box. The entry function runs
 * both and records each positive weight with setac, so one glyph can carry both letters as
 * candidates. Checks that reject come mixed with checks that merely lower the weight.
 */
#include <algorithm>

#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

namespace {

// The capital L: an upright stem and a foot to the right along the bottom; 0 when none.
int32_t CapitalL(const ShapeTools& s, const recognition_context* context) {
    const int32_t x0 = s.x0, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 2 && dy > 4 && s.Holes() <= 1)) {
        return 0;
    }
    const int32_t i = s.RightMargin(dy / 2);
    if (dy > 8 && i <= 2) {
        return 0;
    }
    int32_t c = i < dx / 2 ? 98 : 100;
    // A narrow glyph needs its last column empty for more than a third of the height. With dy = 12
    // a top margin of 5 passes (12 < 15) and 4 does not.
    if (dx <= 7 && !(dy < 3 * s.TopMargin(dx - 1))) {
        return 0;
    }
    // The longest first stroke among the rows of the bottom quarter. In an empty row the skip over
    // light pixels can use up all of dx, which leaves a length of 0 for the second run.
    int32_t foot = 0;
    for (int32_t y = y1 - dy / 4; y <= y1; ++y) {
        const int32_t left = s.PageRun(kRight, x0, y, dx, false);
        foot = std::max(foot, s.PageRun(kRight, x0 + left, y, dx - left, true));
    }
    if (foot < 3 * dx / 4) {
        return 0;
    }
    const int32_t mid = y0 + dy / 2;
    const int32_t ml = s.PageRun(kRight, x0, mid, dx, false);
    if (ml > dx / 2 || ml + s.PageRun(kRight, x0 + ml, mid, dx, true) > dx / 2) {
        return 0;
    }
    // Ink reaches the right edge at the top, draws back at a quarter and is at the right again by
    // three quarters: more than a stem with a foot.
    if (s.RightMargin(0) < dx / 8 && s.RightMargin(dy / 4) > dx / 2 &&
        s.LeftMargin(5 * dy / 8) < dx / 4 && s.RightMargin(3 * dy / 4) < dx / 4) {
        return 0;
    }
    const int32_t middle_stroke = s.PageRun(kRight, x0 + ml, mid, dx, true);
    for (int32_t r = y0; r <= y1 - dy / 4; ++r) {
        const int32_t left = s.PageRun(kRight, x0, r, dx, false);
        // The stem may start further right the higher the row, which admits a slanted L. With dx =
        // 16, dy = 32 and y0 = 0 the limit is 4 in row 23 and 9 in row 0.
        if (left > (dx + 2) / 4 + (y1 - dy / 4 - r) * dx / 2 / dy) {
            return 0;
        }
        const int32_t h = s.PageRun(kRight, x0 + left, r, dx - left, true);
        // Below the top eighth, where a serif may widen it, the stem must keep its thickness: a
        // middle stroke of 4 allows 3 to 5.
        if (r >= y0 + dy / 8 && (h > middle_stroke + 1 || h < 3 * middle_stroke / 4)) {
            return 0;
        }
        if (4 * h > 3 * foot) {
            return 0;
        }
    }
    if (s.RowCrossings(dy - 1 - dy / 2) != 1 || s.RowCrossings(dy / 3) != 1 ||
        s.RowCrossings(dy / 8) != 1) {
        return 0;
    }
    if (s.LeftMargin(dy - 1) > s.LeftMargin(dy - 3) + dx / 16 + 1) {
        c = ShapeTools::Times(c, 96);
    }
    if (s.PageRun(kUp, x0 + dx / 4, y1, dy, false) > dy / 16 + 1) {
        c = ShapeTools::Times(c, 99);
    }
    if (context->descender) {
        c = ShapeTools::Times(c, 98);
    }
    if (!context->ascender) {
        c = ShapeTools::Times(c, 99);
    }
    // In a glyph narrower than two fifths of its height, a bottom row that starts late makes the
    // foot doubtful.
    if (5 * dx < 2 * dy && s.PageRun(kRight, x0, y1, dx, false) > dx / 4) {
        c = ShapeTools::Times(c, 99);
    }
    return c;
}

// The small l: one tall upright stroke without a dot, never certain (I and 1 look alike).
int32_t SmallL(const ShapeTools& s, const recognition_context* context) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx < dy && dy > 4 && dy != 5 && s.b->dots == 0)) {
        return 0;
    }
    if (s.RowCrossings(dy / 2) != 1 || s.RowCrossings(dy / 4) != 1) {
        return 0;
    }
    // The thickness of the stem over the middle half. The later tests compare the top and bottom
    // against these two values, so they have to be measured first.
    int32_t widest = 0, narrowest = dx;
    for (int32_t r = dy / 4; r < dy - dy / 4; ++r) {
        const int32_t w = s.StrokeAfterLeft(r);
        widest = std::max(widest, w);
        narrowest = std::min(narrowest, w);
    }
    if (widest > 2 * narrowest) {
        return 0;
    }
    int32_t c = 100;
    if (s.yB != 0 && !(dy > s.yB - s.yM)) {
        c = 94;
    }
    if (s.yM - s.yA > 1 && y0 >= s.yM) {
        c = ShapeTools::Times(c, 94);
    }
    // The top quarter: a wide top (a flag or a serif) needs a narrow foot.
    int32_t top_widest = 0, last_new = 0;
    // last_new is the row where the top last grew wider, and after is the largest left margin
    // below it within the quarter. In a glyph 12 wide with a 7 wide flag, a 4 wide stem and a left
    // margin of 4, neither 7 > 16 nor 12 > 24 holds, so the foot is not examined.
    for (int32_t r = 0; r < dy / 4; ++r) {
        const int32_t w = s.StrokeAfterLeft(r);
        if (w > top_widest) {
            top_widest = w;
            last_new = r;
        }
    }
    int32_t after = 0;
    for (int32_t r = last_new + 1; r < dy / 4; ++r) {
        after = std::max(after, s.LeftMargin(r));
    }
    if ((top_widest > 4 * narrowest || 3 * after > 2 * dx) &&
        (s.RightMargin(dy - 1) > 3 * dx / 8 || s.LeftMargin(dy - 1) > 3 * dx / 8)) {
        return 0;
    }
    const int32_t top_width = std::max(s.StrokeAfterLeft(0), s.StrokeAfterLeft(1));
    const int32_t bottom_width = std::max(s.StrokeAfterLeft(dy - 1), s.StrokeAfterLeft(dy - 2));
    // A top that widens only to the left is the flag of a serif l; an I's serifs reach out on
    // both sides of the stem.
    const int32_t top_right = std::min(s.RightMargin(0), s.RightMargin(1));
    // An I 13 wide with right margins of 1 at the top and 5 at the middle gives 1 + 1 + 1 < 5, so
    // its serif counts. An l whose flag ends flush with the stem has equal margins and fails this,
    // which keeps it.
    const bool serif_right = top_right + dx / 8 + 1 < s.RightMargin(dy / 2);
    if (top_width > widest + dx / 8 + 1 && serif_right && bottom_width > widest + dx / 8 + 1) {
        return 0;
    }
    bool two_high = false;
    for (int32_t r = 1; r < dy / 4; ++r) {
        // Going down the top quarter, the right side may draw in by one pixel a row; a sharper
        // step means ink overhanging on the right.
        if (s.RightMargin(r) > s.RightMargin(r - 1) + 1) {
            return 0;
        }
        two_high = two_high || (s.RowCrossings(r) == 2 && s.RowCrossings(r + dy / 32 + 1) == 2);
    }
    // Rows crossed twice near the top are accepted if the bottom quarter shows the same. Each time
    // two rows at a distance must agree, so a single noisy row does not count.
    if (two_high) {
        bool two_low = false;
        for (int32_t r = 3 * dy / 4; r < dy && !two_low; ++r) {
            two_low = s.RowCrossings(r) == 2 && r - dy / 32 - 1 >= 0 &&
                      s.RowCrossings(r - dy / 32 - 1) == 2;
        }
        if (!two_low) {
            return 0;
        }
    }
    const int32_t eighth = dx / 8;
    const int32_t right8 = dx - 1 - eighth;
    if (dx > 3) {
        if (!s.LocalDark(right8, dx - 1, 0, dy / 6) && s.LocalDark(right8, dx - 1, 0, dy / 2)) {
            return 0;
        }
        if (!s.LocalDark(0, eighth, dy / 4, dy / 3) &&
            !s.LocalDark(right8, dx - 1, dy / 4, dy / 3) && s.LocalDark(0, eighth, 0, dy / 8) &&
            s.LocalDark(right8, dx - 1, 0, dy / 8)) {
            c = ShapeTools::Times(c, 97);
        }
    }
    if (!s.LocalDark(right8, dx - 1, dy / 2, dy - 1) && s.LocalDark(0, eighth, dy / 2, dy - 1) &&
        s.LocalDark(0, eighth, 0, dy / 3) && s.LocalDark(right8, dx - 1, 0, dy / 3)) {
        return 0;
    }
    // Two successive rows must both differ from one crossing to reject, so single damaged rows
    // pass.
    for (int32_t r = 1; r < 12 * dy / 16; ++r) {
        if (s.RowCrossings(r) != 1 && s.RowCrossings(r - 1) != 1) {
            return 0;
        }
    }
    if (dx > 3) {
        for (int32_t r = dy / 2; r <= dy - 2; ++r) {
            if (!s.LocalDark(dx / 4, dx - 1 - dx / 4, r, r)) {
                return 0;
            }
        }
    }
    // Straight sides.
    int32_t least = dx;
    // Scanning upwards, the right margin may shrink freely but may not grow much beyond the least
    // seen; the left margin below is held the opposite way. A stem leaning right, as in italics,
    // therefore passes, and one leaning left does not. With dx = 16 the right margin fails at 3
    // above the least.
    for (int32_t r = dy - 1 - 5 * dy / 16; r >= dy / 5; --r) {
        const int32_t m = s.RightMargin(r);
        if (m >= least + dx / 16 + 2) {
            return 0;
        }
        least = std::min(least, m);
    }
    int32_t most = -1;
    for (int32_t r = dy - 1 - dy / 5; r >= dy / 5; --r) {
        const int32_t m = s.LeftMargin(r);
        if (most >= 0 && m < most - (dx / 16 + 2)) {
            return 0;
        }
        most = std::max(most, m);
    }
    if (s.yD != 0 && y1 < s.yD && s.PageDark(x0, x1, y1 + 1, s.yD + dy / 8)) {
        c = ShapeTools::Times(c, 97);
    }
    // With free space right of the stem both near the top and at the middle, ink halfway into that
    // space means something branches off there.
    const int32_t flag = s.RightMargin(dy / 16);
    if (flag >= 4 && s.RightMargin(dy / 2) >= 4 &&
        s.LocalDark(dx - 1 - flag / 2, dx - 1 - flag / 2, 0, dy / 2)) {
        return 0;
    }
    // A hook at the foot going right, with nothing on its left (a j turned round, a J).
    const int32_t r58 = 5 * dy / 8;
    for (int32_t r = r58; r < dy; ++r) {
        if (s.RowCrossings(r) == 2) {
            // Takes the centre of the gap between the two strokes, then looks left along row r58
            // and down to row r. No ink on either path means the left stroke does not come from
            // above. The first row with two crossings decides, hence the break.
            const int32_t first = s.LeftMargin(r) + s.StrokeAfterLeft(r);
            const int32_t gap = s.LocalRun(kRight, first, r, dx, false);
            const int32_t centre = first + gap / 2;
            if (s.LocalCrossings(0, r58, centre, r58) == 0 &&
                s.LocalCrossings(centre, r58, centre, r) == 0) {
                return 0;
            }
            break;
        }
    }
    if (dx > 8 && s.LeftMargin(3 * dy / 4) >= dx / 4 && s.LeftMargin(7 * dy / 8) <= dx / 8 &&
        s.RightMargin(3 * dy / 4) <= dx / 8 && s.RightMargin(7 * dy / 8) <= dx / 8) {
        return 0;
    }
    if (5 * widest < 2 * top_width && s.LeftMargin(dy / 4) > dx / 2 &&
        s.LocalDark(0, eighth, 0, dy / 4)) {
        return 0;
    }
    // These reductions add up with the width: at dy = 20 a glyph 9 wide meets the second condition
    // (40 < 45), and one 13 wide meets the third as well (60 < 65).
    if (s.RightMargin(dy / 2) > dx / 2 && s.LocalDark(3 * dx / 4, dx - 1, 3 * dy / 4, dy - 1)) {
        if (s.LeftMargin(dy - 1) < dx / 8) {
            c = ShapeTools::Times(c, 99);
        }
        if (2 * dy < 5 * dx) {
            c = ShapeTools::Times(c, 99);
        }
        if (3 * dy < 5 * dx) {
            c = ShapeTools::Times(c, 99);
        }
    }
    if (!context->ascender && s.LocalDark(dx / 4, dx / 4, 0, dy / 4) &&
        !s.LocalDark(dx / 4, dx / 4, dy / 2, dy - 1)) {
        return 0;
    }
    if (dx > 3 && 3 * dx < dy && s.BottomMargin(dx / 4) < dy / 4 &&
        s.LeftMargin(dy - 1 - dy / 8) >= dx / 2 && s.RightMargin(dy - 1 - dy / 8) <= dx / 4) {
        if (s.RightMargin(dy / 2) == 0) {
            return 0;
        }
        c = ShapeTools::Times(c, 98);
    }
    // A flag to the left at the top (a 1).
    int32_t u = -1;
    for (int32_t x = 0; x < dx / 2 && u < 0; ++x) {
        if (s.LocalDark(x, x, 0, dy / 4)) {
            u = x;
        }
    }
    // The strip at u has ink between a sixteenth and a quarter of the height but none above or
    // below, so it holds the tip of a flag. The glyph is rejected if that flag climbs by less than
    // one row per column, or if flag and stem are separate strokes just above the quarter.
    if (u >= 0 && !s.LocalDark(u, u + dx / 16, 0, dy / 16) &&
        !s.LocalDark(u, u + dx / 16, dy / 4, dy / 2) &&
        s.LocalDark(u, u + dx / 16, dy / 16, dy / 4)) {
        const int32_t col0 = s.TopMargin(0);
        if (s.LeftMargin(dy / 4 + 1) <= s.LeftMargin(dy / 4 - 1) && col0 > 1 &&
            col0 < s.TopMargin(dx / 16 + 1) + dx / 16 + 1) {
            return 0;
        }
        if (s.LocalCrossings(0, dy / 4 - 1, dx / 2, dy / 4 - 1) == 2) {
            return 0;
        }
    }
    if (dx < 8 && dy < 12 && s.LocalDark(dx / 2, dx / 2, 1, dy - 2) &&
        s.LocalLight(dx / 2, dx / 2, 1, dy - 2) == false && s.LeftMargin(dy / 2) > 1) {
        const int32_t col0 = s.TopMargin(0);
        if (col0 >= 2 && col0 <= dy / 2 - 1) {
            return 0;
        }
    }
    // right_edge is false just when the right column, top row and bottom row are solid and the
    // left quarter has no ink in between, the form of a closing bracket. left_edge is the mirror
    // image for an opening one.
    const bool right_edge = s.PageLight(x1, x1, y0, y1) || s.PageLight(x0, x1, y0, y0) ||
                            s.PageLight(x0, x1, y1, y1) ||
                            s.PageDark(x0, x0 + dx / 4, y0 + dy / 16 + 1, y1 - dy / 16 - 1);
    const bool left_edge = s.PageLight(x0, x0, y0, y1) || s.PageLight(x0, x1, y0, y0) ||
                           s.PageLight(x0, x1, y1, y1) ||
                           s.PageDark(x1 - dx / 4, x1, y0 + dy / 16 + 1, y1 - dy / 16 - 1);
    if (!right_edge || !left_edge) {
        return 0;
    }
    if (s.LeftMargin(dy / 2) >= dx / 2 && s.RightMargin(dy / 2) < dx / 2) {
        c = ShapeTools::Times(c, 98);
    }
    // Bulges of ( and ).
    const int32_t lm = s.LeftMargin(dy / 2), rm = s.RightMargin(dy / 2);
    const int32_t l7 = s.LeftMargin(7 * dy / 8), l1 = s.LeftMargin(dy / 8);
    const int32_t r7 = s.RightMargin(7 * dy / 8), r1 = s.RightMargin(dy / 8);
    // Both sides must bend the same way, so serifs, which widen a stem on both sides, are not
    // caught. With dx = 16, left margins 5, 0, 5 and right margins 2, 8, 2 are rejected.
    if ((l7 > lm + dx / 8 && l1 > lm + dx / 8 && r7 < rm - dx / 8 && r1 < rm - dx / 8) ||
        (r7 > rm + dx / 8 && r1 > rm + dx / 8 && l7 < lm - dx / 8 && l1 < lm - dx / 8)) {
        return 0;
    }
    // A cross bar in the upper half (a t or an f).
    const int32_t y = s.TopMargin(0);
    // The first ink in the leftmost column gives the row of a possible bar. Since y exceeds dy /
    // 8, which is at least 1 here, row y - 1 exists.
    if (dy >= 12 && y > dy / 8 && y < dy / 2) {
        auto sticks_out = [&](int32_t row) {
            return s.RightMargin(row) < s.RightMargin(3 * dy / 16) - dx / 8 &&
                   s.RightMargin(row) < s.RightMargin(dy / 2) - dx / 8 &&
                   s.LeftMargin(row) < s.LeftMargin(3 * dy / 16) - dx / 8 &&
                   s.LeftMargin(row) < s.LeftMargin(dy / 2) - dx / 8;
        };
        // The next row is tried too, because a slightly tilted bar reaches its full width a row
        // later.
        if (sticks_out(y) || sticks_out(y + 1)) {
            return 0;
        }
        if ((s.LeftMargin(y - 1) >= 2 && dx <= 5) ||
            (s.LeftMargin(dy / 2) > dx / 8 && s.RightMargin(dy / 2) > dx / 8 &&
             s.LocalRun(kRight, 0, y, dx, true) >= dx - 1 && s.RightMargin(y - 1) > dx / 8)) {
            return 0;
        }
    }
    if (s.LeftMargin(1) >= dx / 2 &&
        (s.LeftMargin(dy - 2) <= dx / 8 || s.LeftMargin(dy - 1) <= dx / 8) &&
        (s.RightMargin(0) <= dx / 8 || s.RightMargin(1) <= dx / 8) &&
        s.RightMargin(dy - 2) >= dx / 2) {
        c = ShapeTools::Times(c, 98);
    }
    if (!s.PageLight(x0, x1, y0, y1)) {
        c = ShapeTools::Times(c, 99);
    }
    if (!context->ascender || s.LeftMargin(dy / 4) > dx / 2) {
        const int32_t w = std::max({s.StrokeAfterLeft(dy / 16), s.StrokeAfterLeft(dy / 16 + 1),
                                    s.StrokeAfterLeft(dy / 16 + 2)});
        if (4 * w >= 3 * dx) {
            c = ShapeTools::Times(c, 98);
        }
        if (8 * w >= 7 * dx) {
            c = ShapeTools::Times(c, 96);
        }
    }
    if (s.PageDarkAt(x0, y1)) {
        c = ShapeTools::Times(c, 99);
    }
    if (s.PageDarkAt(x1, y1)) {
        c = ShapeTools::Times(c, 99);
    }
    // Caps the weight before the context reductions, so even a perfect stroke leaves room for a
    // lookalike.
    c = std::min(c, 99);
    if (!context->ascender) {
        c = ShapeTools::Times(c, 99);
    }
    if (context->descender) {
        c = ShapeTools::Times(c, 99);
    }
    return c;
}

}  // namespace

// The two tests are independent: a found L does not stop the test for l. The letters reach the
// caller as candidates set by setac, while the return value is b->c.
uint16_t recognize_L_l(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    const int32_t big = CapitalL(s, context);
    if (big > 0) {
        setac(b, 'L', big);
    }
    const int32_t small = SmallL(s, context);
    if (small > 0) {
        setac(b, 'l', small);
    }
    return b->c;
}

}  // namespace Ocr
