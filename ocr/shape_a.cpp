/*
 * Scores one glyph against the forms of the letter A and records each form that holds as a
 * candidate on its box through setac. recognize_A_a builds one ShapeTools from the context, and
 * the tests measure the glyph through it. Each form test runs a chain of cheap rejections, answers
 * 0 as soon as one fails, and otherwise a score of at most 100. A -1 hands the glyph on: from the
 * two-storey form to the one-storey form, and from there to the A with ogonek. Margins, row
 * numbers and the Local calls count from the box's corner, while the Page calls take positions
 * offset by x0 and y0.
 */
#include <algorithm>
#include <cstdlib>

#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

namespace {

constexpr uint16_t kRingAbove = 0x02DA;
constexpr uint16_t kAWithOgonek = 0x0104;

// Where the legs of an A split and the top of its cross bar below the gap: C and the gap's
// middle x; false when the legs never split.
bool CrossBar(const ShapeTools& s, int32_t w, int32_t* bar, int32_t* middle) {
    const int32_t dx = s.dx, dy = s.dy;
    // The split is sought from an eighth to half of dy below w, the letter's first row. With dy =
    // 40 and w = 0, rows 5 to 19 are tried and reaching 20 means no split.
    int32_t c = w + dy / 8;
    while (c < w + dy / 2 && s.RowCrossings(c) < 2) {
        ++c;
    }
    if (c >= w + dy / 2) {
        return false;
    }
    // On a glyph taller than 20 rows the gap is measured one row below the split, but c itself
    // stays on the split row for the walk down.
    const int32_t row = dy > 20 ? c + 1 : c;
    const int32_t e = s.LeftMargin(row), f = s.StrokeAfterLeft(row);
    const int32_t h = s.LocalRun(kRight, e + f, row, dx, false);
    if (e > 3 * dx / 4 || e + f > 3 * dx / 4 || e + f + h < 3 * dx / 8) {
        return false;
    }
    const int32_t x = e + f + h / 2;
    // The first walk leaves any ink still above the gap and is 0 when the start is already light;
    // the second crosses the gap, so c ends where the bar begins. Without a bar c ends far down,
    // where both callers reject it by their limit of 5 * dy / 6.
    c += s.LocalRun(kDown, x, c, dy, true);
    c += s.LocalRun(kDown, x, c, dy, false);
    *bar = c;
    *middle = x;
    return true;
}

// The fan of lines from the gap under the bar down to the bottom between the legs, and the
// foot of the right leg.
bool FanHolds(const ShapeTools& s, int32_t bar, int32_t middle) {
    const int32_t dx = s.dx, dy = s.dy;
    bool one = false;
    // Every line to the middle third of the bottom row must cross one or two strokes, and at least
    // one line exactly one, the bar alone. With dx = 30 the targets are columns 10 to 19.
    for (int32_t x = dx / 3; x < 2 * dx / 3; ++x) {
        int32_t n = s.LocalCrossings(middle, bar, x, dy - 1);
        if (n == 0 || n > 2) {
            // A second try starts a little lower, in case the first point missed the bar's ink or
            // met too much. Under 16 rows dy / 16 is 0 and the same line is simply repeated.
            n = s.LocalCrossings(middle, bar + dy / 16, x, dy - 1);
        }
        if (n < 1 || n > 2) {
            return false;
        }
        one = one || n == 1;
    }
    // The dark tests take both x values and then both y values, whereas the crossing tests take
    // one point after the other.
    return one && s.LocalDark(dx - dx / 4 - 1, dx - 1, dy - 1 - dy / 4, dy - 1);
}

// The left and right white runs of each row may not widen beyond the narrowest seen so far.
bool SidesClose(const ShapeTools& s, int32_t from, int32_t to) {
    const int32_t dx = s.dx;
    int32_t reference = dx;
    for (int32_t r = from; r < to; ++r) {
        const int32_t l = s.LeftMargin(r), sum = l + s.RightMargin(r);
        if (sum > reference + dx / 16) {
            return false;
        }
        // With dx = 32, a row with margins 10 and 10 sets the reference to 20, as 10 + 12 < 32; a
        // later row may then total 22 but not 23. When dx is 12 or less the reference stays at dx.
        if (l + 12 < reference) {
            reference = sum;
        }
    }
    return true;
}

int32_t CapitalA(const ShapeTools& s, const recognition_context* context) {
    const int32_t dx = s.dx, dy = s.dy;
    const box* b = s.b;
    if (!(dx > 2 && dy > 3 && s.Holes() <= 2)) {
        return 0;
    }
    // An accent's rows stand above the first row that crosses nothing.
    int32_t w = 0;
    // w stays 0 when there is no modifier or no blank row in the upper half, and the accent's rows
    // are then measured as part of the letter.
    if (b->modifier != 0 && b->modifier != ' ') {
        for (int32_t r = 0; r < dy / 2; ++r) {
            if (s.RowCrossings(r) == 0) {
                w = r;
                break;
            }
        }
    }
    // The foot must be open between the legs. Both middle columns have to show ink to reject, so a
    // speck in one of them does no harm.
    if (s.LocalDark(dx / 2, dx / 2, dy - 1 - dy / 8, dy - 1) &&
        s.LocalDark(dx / 2 - 1, dx / 2 - 1, dy - 1 - dy / 8, dy - 1)) {
        return 0;
    }
    if (s.RowCrossings(w + 1) != 1 && s.RowCrossings(w + dy / 8) != 1 &&
        s.RowCrossings(w + dy / 16) != 1 && s.RowCrossings(w + dy / 8 + 1) != 1) {
        return 0;
    }
    // Two legs must stand near the bottom, and the line cutting off the upper left corner must
    // meet no ink, which turns away letters with a square shoulder.
    if ((s.RowCrossings(7 * dy / 8) != 2 && s.RowCrossings(7 * dy / 8 - 1) != 2) ||
        s.LocalCrossings(0, w + dy / 8, dx / 8, w) != 0) {
        return 0;
    }
    int32_t bar = 0, middle = 0;
    if (!CrossBar(s, w, &bar, &middle)) {
        return 0;
    }
    int32_t c = bar > 3 * dy / 4 ? 99 : 100;
    // A ring encloses a hole of its own besides the one above the bar.
    const int32_t holes = b->modifier == kRingAbove ? 2 : 1;
    // The hole count is tested before Hole(0) is read, so keep that order.
    if (!(bar <= 5 * dy / 6 && s.Holes() == holes && s.Hole(0).y1 - w < dy - 1 - dy / 4 &&
          dx / 3 < 2 * dx / 3)) {
        return 0;
    }
    if (!FanHolds(s, bar, middle)) {
        return 0;
    }
    // Margins at a quarter, half and three quarters of the height test each leg for straightness:
    // on a straight leg the outer two add up to twice the middle one, as 12, 8 and 4 do. With dx =
    // 32, a sum more than 4 below lowers the score, and a difference over 8 either way rejects.
    const int32_t ra = w + (dy - w) / 4, rb = w + (dy - w) / 2, rc = dy - 1 - (dy - w) / 4;
    const int32_t r1 = s.RightMargin(ra), r2 = s.RightMargin(rb), r3 = s.RightMargin(rc);
    if (r1 + r3 < 2 * r2 - dx / 8) {
        c = ShapeTools::Times(c, 99);
    }
    if (std::abs(r1 + r3 - 2 * r2) > dx / 4) {
        return 0;
    }
    const int32_t l1 = s.LeftMargin(ra), l2 = s.LeftMargin(rb), l3 = s.LeftMargin(rc);
    if (l1 + l3 < 2 * l2 - dx / 8) {
        c = ShapeTools::Times(c, 98);
    }
    if (std::abs(l1 + l3 - 2 * l2) > dx / 4 || l1 < l3) {
        return 0;
    }
    if (!SidesClose(s, ra, 7 * dy / 8)) {
        return 0;
    }
    if (s.LeftMargin(dy - 1 - dy / 8) > s.LeftMargin(dy / 2)) {
        c = ShapeTools::Times(c, 97);
    }
    if (!context->ascender) {
        c = ShapeTools::Times(c, 99);
    }
    return c;
}

// The two-storey a: a bowl at the lower left hung from a stem on the right under a hook.
// Answers -1 when the other form is to be tried.
int32_t TwoStoreyA(const ShapeTools& s, const recognition_context* context) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 2 && dy > 3 && s.Holes() <= 2)) {
        return 0;
    }
    const int32_t xm = x0 + dx / 2;
    if (!s.PageDark(x0, xm, y1 - dy / 3, y1 - dy / 3) ||
        !s.PageDark(x1 - dx / 3, x1, y0 + dy / 3, y0 + dy / 3) ||
        !s.PageDark(x1 - dx / 3, x1, y0 + dy / 4, y0 + dy / 4) ||
        !s.PageDark(xm, xm, y1 - dy / 3, y1) || !s.PageDark(xm, xm, y0, y0 + dy / 3) ||
        !s.PageDark(x0 + dx / 3, x1 - dx / 3, y0, y0) ||
        !(s.PageDark(x0 + dx / 4, x1 - dx / 2, y1, y1) ||
          s.PageDark(x0 + dx / 4, x1 - dx / 3, y1 - 1, y1 - 1)) ||
        !(s.PageDark(x0, x0, y0 + dy / 2, y1) ||
          s.PageDark(x0 + dx / 8, x0 + dx / 8, y0 + dy / 2, y1))) {
        return 0;
    }
    // Three crossings reject only when two neighbouring rows both show them, so one ragged row
    // passes.
    if (s.TopMargin(3 * dx / 8) > 3 * dy / 16 ||
        (s.RowCrossings(dy / 4) >= 3 && s.RowCrossings(dy / 4 + 1) > 2)) {
        return 0;
    }
    int32_t three = 0;
    for (int32_t x = dx / 4; x < dx - dx / 4; ++x) {
        if (s.TopMargin(x) > dy / 2 || s.BottomMargin(x) > dy / 2) {
            return 0;
        }
        three += s.ColumnCrossings(x) == 3;
    }
    // Hook, top of the bowl and bottom of the bowl make three strokes in a column. With dx = 24,
    // at least 4 of columns 6 to 17 must show them. This is the sole way on to the one-storey
    // test; a 0 from any check here ends the search for a small a.
    if (three <= dx / 8) {
        return -1;
    }
    // The notch between hook and bowl must be deeper than the average of the margins above and
    // below it. Margins of 2 and 1 give a limit of 4, so some row between needs a margin of 3.
    const int32_t open_limit = s.LeftMargin(dy / 8) + s.LeftMargin(3 * dy / 4) + 1;
    bool open = false;
    for (int32_t r = dy / 8 + 1; r < 3 * dy / 4 && !open; ++r) {
        open = 2 * s.LeftMargin(r) > open_limit;
    }
    if (!open) {
        return 0;
    }
    bool stem = false;
    for (int32_t x = 3 * dx / 4; x < dx && !stem; ++x) {
        stem = s.LocalRun(kDown, x, dy / 4, dy, true) > dy / 4;
    }
    if (!stem) {
        return 0;
    }
    int32_t c = 96;
    if (s.Holes() == 1) {
        if (s.PageHoles(x0, x1, y0 + dy / 3, y1) != 1) {
            return 0;
        }
        c = 100;
    }
    // A hole in the upper part can come from a hook curling down to the bowl. It is accepted only
    // if the stroke at a quarter height is broad and its right edge does not move further right by
    // the last row with two crossings.
    if (s.PageHoles(x0, x1, y0, y1 - dy / 3) > 0) {
        const int32_t first = s.StrokeAfterLeft(dy / 4);
        if (first < dx / 4 + 1) {
            return 0;
        }
        int32_t k = dy / 4;
        while (k < dy / 2 && s.RowCrossings(k) == 2) {
            ++k;
        }
        const int32_t end = s.LeftMargin(dy / 4) + first;
        // dy > 3 makes dy / 4 at least 1, so k - 1 is never negative even when the loop does not
        // run.
        const int32_t above = s.LeftMargin(k - 1) + s.StrokeAfterLeft(k - 1);
        if (end < above) {
            return 0;
        }
    }
    if (s.MirrorSymmetric()) {
        return 0;
    }
    if (context->ascender) {
        c = ShapeTools::Times(c, 96);
    }
    if (context->descender) {
        c = ShapeTools::Times(c, 96);
    }
    return c;
}

// The one-storey a: a round bowl against a stem on the right. Answers -1 when the shape is an
// A with ogonek instead.
int32_t OneStoreyA(const ShapeTools& s, const recognition_context* context) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 2 && dx != 3 && dy > 3 && s.Holes() <= 2)) {
        return 0;
    }
    const int32_t xm = x0 + dx / 2, ym = y0 + dy / 2;
    if (!s.PageDark(x0, xm, ym, ym) || !s.PageDark(xm, x1, ym, ym) || !s.PageDark(xm, xm, ym, y1) ||
        !s.PageDark(xm, xm, y0, ym) || !s.PageDark(x0 + dx / 3, x0 + dx / 3, y0, ym)) {
        return 0;
    }
    const int32_t top = s.TopMargin(dx / 2);
    const int32_t stroke = s.LocalRun(kDown, dx / 2, top, dy, true);
    const int32_t gap = s.LocalRun(kDown, dx / 2, top + stroke, dy, false);
    // The middle column must meet the bowl's top early and then a tall gap: with dy = 24, ink
    // begins by row 6, ends by row 12 and leaves at least 6 light rows.
    if (top > dy / 4 || gap < dy / 4 || top + stroke > dy / 2) {
        return 0;
    }
    if (s.PageDarkAt(x0, y1) || s.PageCrossings(xm, y0, xm, y1) != 2 ||
        (s.PageCrossings(x0 + dx / 3, y0, x1 - dx / 3, y0) != 1 &&
         s.PageCrossings(x0 + dx / 3, y0 + 1, x1 - dx / 3, y0 + 1) != 1)) {
        return 0;
    }
    const int32_t h = s.BottomMargin(dx / 2);
    if (h > dy / 3) {
        return 0;
    }
    int32_t c = 100;
    // This is the thickness of the bowl's bottom stroke, measured upwards from its lowest dark
    // pixel, so the third row tested below lies just above that stroke.
    const int32_t above = s.LocalRun(kUp, dx / 2, dy - 1 - h, dy, true);
    if (s.PageCrossings(xm - 1, y1, x1, y1) <= 1 &&
        s.PageCrossings(xm - 1, y1 - h, x1, y1 - h) <= 1 &&
        s.PageCrossings(xm - 1, y1 - h - above, x1, y1 - h - above) <= 1) {
        const int32_t l = s.LeftMargin(dy - 1 - dy / 16), r = s.RightMargin(dy - 1 - dy / 16);
        // No row showed the bowl's bottom apart from the stem. Ink reaching far right at the foot
        // suggests an ogonek: with a right margin of 2, a left margin of 7 hands the glyph on and
        // 8 keeps it, at a lower score.
        if (l < 4 * r) {
            return -1;
        }
        c = 98;
    }
    if (s.PageCrossings(x0, ym, x1, ym) <= 1 ||
        s.PageCrossings(x0, y0 + dy / 3, x1, y0 + dy / 3) <= 1 ||
        (s.PageCrossings(x0, y0 + dy / 3, x0, y1 - dy / 4) != 1 &&
         s.PageCrossings(x0 + 1, y0 + dy / 3, x0 + 1, y1 - dy / 4) != 1) ||
        !(s.Holes() == 1 || s.PageHoles(x0, x1 - 2, y0, y1) == 1) ||
        s.PageHoles(x0, x1, y0 + dy / 3, y1 - 1) != 0) {
        return 0;
    }
    if (!(s.LeftMargin(2) < s.LeftMargin(0))) {
        return 0;
    }
    // The stem makes the right side straight; an o rounds it off at both ends.
    const int32_t side = s.RightMargin(dy / 2) + dx / 16;
    if (s.RightMargin(dy / 8) > side && s.RightMargin(dy - 1 - dy / 8) > side) {
        return 0;
    }
    if (s.RightMargin(dy - 1) > dx / 4 && s.RightMargin(dy - 2) > (dx + 4) / 8) {
        c = ShapeTools::Times(c, 97);
    }
    if (std::abs(s.RightMargin(dy - 1 - dy / 4) - s.RightMargin(dy / 4)) > dx / 4) {
        return 0;
    }
    for (int32_t x = dx / 4; x < dx - dx / 4; ++x) {
        if (s.TopMargin(x) > dy / 2 || s.BottomMargin(x) > dy / 2) {
            return 0;
        }
    }
    // Single strokes at top and bottom with a right edge that is light at both ends describe an o,
    // not a stem.
    if (s.PageCrossings(x0, y1, x1, y1) == 1 && s.PageCrossings(x0, y0, x1, y0) == 1 &&
        s.TopMargin(dx - 1) > dy / 4 && s.BottomMargin(dx - 1) > dy / 4) {
        return 0;
    }
    // Stricter than the dy / 3 above: a glyph between the two limits can still be handed on to the
    // ogonek test but cannot score here.
    if (s.BottomMargin(dx / 2) > dy / 4) {
        return 0;
    }
    if (context->ascender) {
        c = ShapeTools::Times(c, 98);
    }
    if (context->descender) {
        c = ShapeTools::Times(c, 98);
    }
    return c;
}

// The A with ogonek: an A whose right leg ends in a hook at the bottom.
int32_t AWithOgonek(const ShapeTools& s, const recognition_context* context) {
    const int32_t dx = s.dx, dy = s.dy;
    if (!(dx > 2 && dy > 3 && dy != 4 && s.Holes() <= 2)) {
        return 0;
    }
    if (s.LocalDark(dx / 2, dx / 2, dy - 1 - dy / 8, dy - 1)) {
        return 0;
    }
    if (s.RowCrossings(1) != 1 && s.RowCrossings(dy / 8) != 1 && s.RowCrossings(dy / 16) != 1 &&
        s.RowCrossings(dy / 8 + 1) != 1) {
        return 0;
    }
    // Only the hook reaches the bottom row, so one crossing is required there, where the capital
    // needs two legs near its foot.
    if (s.RowCrossings(dy - 1) != 1 ||
        (s.RowCrossings(dy / 4) != 2 && s.RowCrossings(dy / 3) != 2) ||
        s.LocalCrossings(0, dy / 8, dx / 8, 0) != 0) {
        return 0;
    }
    int32_t bar = 0, middle = 0;
    if (!CrossBar(s, 0, &bar, &middle)) {
        return 0;
    }
    int32_t c = bar > 3 * dy / 4 ? 99 : 100;
    if (s.Holes() != 1 || bar > 5 * dy / 6 || s.Hole(0).y1 >= dy - 1 - dy / 4) {
        return 0;
    }
    if (!FanHolds(s, bar, middle) || s.LocalCrossings(0, dy / 6, dx / 8, 0) != 0 ||
        s.LocalCrossings(dx - dx / 4 - 1, 0, dx - 1, dy / 6) != 0) {
        return 0;
    }
    const int32_t r1 = s.RightMargin(dy / 4), r2 = s.RightMargin(dy / 2);
    const int32_t r3 = s.RightMargin(dy - 1 - dy / 4);
    const int32_t l1 = s.LeftMargin(dy / 4), l2 = s.LeftMargin(dy / 2);
    const int32_t l3 = s.LeftMargin(dy - 1 - dy / 4);
    // The legs may bend by different amounts each way: with dx = 32, the outer margins may total
    // from 4 below to 8 above twice the middle one.
    if (r1 + r3 < 2 * r2 - dx / 8 || r1 + r3 > 2 * r2 + dx / 4 || l1 + l3 < 2 * l2 - dx / 8 ||
        l1 + l3 > 2 * l2 + dx / 4 || l1 < l3) {
        return 0;
    }
    // Stops at three quarters of the height, sooner than for the capital, leaving out the rows
    // where the hook changes the right side.
    if (!SidesClose(s, dy / 4, 6 * dy / 8)) {
        return 0;
    }
    if (!context->ascender) {
        c = ShapeTools::Times(c, 96);
    }
    if (!context->descender) {
        c = ShapeTools::Times(c, 98);
    }
    return c;
}

}  // namespace

// The capital and the small forms are tested independently, so one box can receive both as
// candidates. The ogonek form is reached only after two answers of -1.
uint16_t recognize_A_a(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    const int32_t big = CapitalA(s, context);
    if (big > 0) {
        setac(b, 'A', big);
    }
    const int32_t two = TwoStoreyA(s, context);
    if (two > 0) {
        setac(b, 'a', two);
    }
    if (two < 0) {
        const int32_t one = OneStoreyA(s, context);
        if (one > 0) {
            setac(b, 'a', one);
        }
        if (one < 0) {
            const int32_t ogonek = AWithOgonek(s, context);
            if (ogonek > 0) {
                setac(b, kAWithOgonek, ogonek);
            }
        }
    }
    return b->c;
}

}  // namespace Ocr
