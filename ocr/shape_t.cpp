/*
 * Decides whether a box is a capital T or a small t by measuring margins, strokes and crossings in
 * its local copy. Each matcher starts from a certainty, answers 0 when a required feature fails
 * and otherwise multiplies in a percentage for each doubtful trait. recognize_T_t tries the
 * capital first; only a full 100 returns at once, so a single deduction there lets the small t
 * compete. Both candidates go through setac, and the box's own c is returned.
 */
#include <algorithm>

#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

namespace {

// The capital T: a level top bar and a centred stem; 0 when the box is none.
int32_t CapitalT(const ShapeTools& s, const recognition_context* context) {
    const int32_t y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 2 && dy > 3 && s.Holes() <= 1)) {
        return 0;
    }
    const int32_t l = s.TopMargin(dx / 8), m = s.TopMargin(dx - 1 - dx / 8);
    if (l > dy / 4 || m > dy / 4) {
        return 0;
    }
    // The bar is level when each top margin between the two sampled columns stays within dy / 8 of
    // them: with dy = 16 and margins of 3 and 4, values from 1 to 6 pass.
    for (int32_t x = dx / 8 + 1; x < dx - 1 - dx / 8; ++x) {
        const int32_t top = s.TopMargin(x);
        if (top > std::max(l, m) + dy / 8 || top < std::min(l, m) - dy / 8) {
            return 0;
        }
    }
    if (!s.LocalDark(0, dx - 1, dy / 2, dy / 2) ||
        s.LocalDark(0, (dx - 1) / 8, dy / 2, dy - 1 - dy / 8) ||
        s.LocalDark(0, 3 * dx / 16, dy / 2, dy - 1 - dy / 4) ||
        s.LocalDark(dx - 1 - dx / 4, dx - 1, dy / 2, dy - 1 - dy / 4)) {
        return 0;
    }
    // The stem right of a quarter of the width: its start and width on a row.
    auto stem = [&](int32_t row, int32_t* width) {
        // The run is counted from column dx / 4, so that offset is added to get a column of the
        // box; dark to the left of it is not seen here.
        const int32_t start = dx / 4 + s.LocalRun(kRight, dx / 4, row, dx, false);
        *width = s.LocalRun(kRight, start, row, dx, true);
        return start;
    };
    for (int32_t y = dy / 4; y < 3 * dy / 4; ++y) {
        int32_t j = 0;
        const int32_t start = stem(y, &j);
        // The stem may take about a third of the width, must end before the right edge and must
        // not sit left of the centre. With dx = 12, a start of 5 and a width of 3 pass, while a
        // width of 5 fails as 15 > 13.
        if (3 * j > dx + 1 || start + j >= dx || start + j / 2 < dx / 2 - 1) {
            return 0;
        }
    }
    for (int32_t y = 3 * dy / 4; y < dy; ++y) {
        int32_t j = 0;
        stem(y, &j);
        if (4 * j > 3 * (dx - 1 - dx / 8)) {
            return 0;
        }
    }
    int32_t width = 0;
    const int32_t start = stem(dy / 4, &width);
    if (start > 3 * dx / 4 || start + width > 3 * dx / 4) {
        return 0;
    }
    if ((s.RowCrossings(dy - 1) != 1 && s.RowCrossings(dy - 2) != 1) ||
        s.RowCrossings(2 * dy / 3) != 1) {
        return 0;
    }
    int32_t c = 100;
    // A box reaching into the lower half of the descender zone loses certainty, unless its left
    // column turns dark within the top quarter, as under a full bar, or is empty in its lower
    // half.
    if (s.yB != 0 && s.yB + s.yD < 2 * y1 &&
        !(s.LocalRun(kDown, 0, 0, dy / 2, false) < dy / 4 || s.BottomMargin(0) > dy / 2)) {
        c = 96;
    }
    if (context->descender) {
        c = ShapeTools::Times(c, 98);
    }
    if (s.LeftMargin(dy - 1) <= dx / 8) {
        c = ShapeTools::Times(c, 99);
    }
    const int32_t f = s.LeftMargin(dy / 2), g = s.StrokeAfterLeft(dy / 2);
    // Stems off the centre are doubtful: those starting in the right half, or with less than half
    // as much room on the right as on the left. With dx = 12 and f = 5, g = 2 passes, but g = 5
    // leaves 2 and 4 < 5.
    if (2 * f >= dx || 2 * (dx - g - f) < f) {
        c = ShapeTools::Times(c, 95);
    }
    return c;
}

// The small t: a stem with a cross bar sticking out right below its top; 0 when none.
int32_t SmallT(const ShapeTools& s, const recognition_context* context) {
    const int32_t y0 = s.y0, dx = s.dx, dy = s.dy;
    const int32_t band = s.yB - s.yM;
    if (!(dx > 1 && dy >= band - 1 && s.Holes() <= 1)) {
        return 0;
    }
    int32_t c = dy > band + 1 ? 100 : 96;
    // The cross bar: the widest stroke after the left margin in the upper middle rows.
    int32_t bar_width = -1, bar = 0, y = 3 * dy / 16 + dy / 32;
    for (; y < 5 * dy / 8; ++y) {
        const int32_t w = s.StrokeAfterLeft(y);
        if (w > bar_width) {
            bar_width = w;
            bar = y;
        }
        const int32_t runs = s.RowCrossings(y);
        // Stopping early matters, since the scan must reach the middle row to count. One row with
        // a stray stroke is bridged in boxes of 13 rows or more if the row dy / 8 further down
        // crosses a single stroke.
        if ((runs > 2 && s.RowCrossings(y + 1) > 2) ||
            (runs != 1 && !(s.RowCrossings(y + dy / 8) == 1 && dy >= 13))) {
            break;
        }
    }
    if (bar_width < 0 || std::min(y, 5 * dy / 8 - 1) < dy / 2) {
        return 0;
    }
    const int32_t b = bar_width;
    if (dy > 12 && b > 4 && b > dx / 2 && bar <= (dy + 4) / 8 &&
        s.LocalRun(kUp, dx - 1 - 3 * b / 4, bar, dy, true) <=
            s.LocalRun(kUp, dx - 1 - b / 4, bar, dy, true) + 1 &&
        s.LocalRun(kUp, 0, dy / 2, dy, true) > dx / 8) {
        return 0;
    }
    if (b < dx / 2) {
        c = ShapeTools::Times(c, 95);
    }
    if (b >= dx && 9 * dx >= 8 * dy) {
        c = ShapeTools::Times(c, 99);
    }
    for (int32_t r = 0; r + 1 < dy / 4; ++r) {
        if ((s.RowCrossings(r) == 2 && s.RowCrossings(r + 1) == 2) ||
            s.RightMargin(r + 1) > s.RightMargin(r) + 1) {
            return 0;
        }
    }
    // The bar sticks out to the right of the stem above it.
    if (bar >= dy / 8) {
        bool sticks_out = false;
        for (int32_t r = dy / 8; r < bar && !sticks_out; ++r) {
            sticks_out = s.RightMargin(r) > s.RightMargin(bar);
        }
        if (!sticks_out) {
            return 0;
        }
    }
    const int32_t thinnest = std::min(
        {s.StrokeAfterLeft(dy / 4), s.StrokeAfterLeft(dy / 2), s.StrokeAfterLeft(3 * dy / 4)});
    // The bar must be at least one and a half times the thinnest stem stroke: for 4 pixels, 6 pass
    // and 5 fail.
    if (2 * b < 3 * thinnest) {
        return 0;
    }
    const int32_t w = s.RightMargin(bar);
    if (w >= s.RightMargin(dy / 2) - dx / 8 && w - dx / 8 >= s.RightMargin(bar / 2)) {
        return 0;
    }
    // Nothing hangs over the bar.
    for (int32_t k = 1; k < bar; ++k) {
        for (int32_t l = 0; l + 1 < dx; ++l) {
            // Two light pixels side by side under two dark ones form an overhang; asking for a
            // pair lets one-pixel steps in the outline pass.
            if (!s.Dark(l, k) && !s.Dark(l + 1, k) && s.Dark(l, k - 1) && s.Dark(l + 1, k - 1)) {
                return 0;
            }
        }
    }
    if (s.RowCrossings(dy - 1) == 2 && s.RowCrossings(dy - 2) == 2) {
        return 0;
    }
    if (dy > 15 && s.LeftMargin(3 * dy / 4) >= s.LeftMargin(dy - 2) &&
        s.RightMargin(dy - 2) >= s.RightMargin(3 * dy / 4) &&
        s.RightMargin(1) < s.RightMargin(3 * dy / 16) - dx / 16 &&
        !(s.LeftMargin(3 * dy / 16) + dx / 16 >= s.LeftMargin(1) && !s.Dark(dx - 1, 0) &&
          !s.Dark(dx - 1, 1))) {
        c = ShapeTools::Times(c, 96);
    }
    if (dx < 8 && dy > 12) {
        const int32_t r = s.RightMargin(3 * dy / 16);
        // Column dx - r is the first light one right of the stroke, and dark above it is a hook at
        // the top. The test r > 0 keeps that column inside the box.
        if (r > 0 && s.TopMargin(dx - r) < 3 * dy / 16 &&
            s.LeftMargin(3 * dy / 4) + 1 >= s.LeftMargin(dy - 2) &&
            s.RightMargin(dy - 2) >= s.RightMargin(3 * dy / 4)) {
            return 0;
        }
    }
    const int32_t third = 2 * dy / 3;
    if (dx > 7 && s.RowCrossings(third) > 1 && s.LocalCrossings(0, third, dx / 2, third) >= 1 &&
        s.LocalCrossings(dx / 2, third, dx - 1, third) >= 1) {
        for (int32_t k = 0; k < s.Holes() && k < 3; ++k) {
            // With strokes in both halves at this height, a hole starting below the top quarter
            // means a closed bowl rather than the open foot of a t.
            if (s.Hole(k).y0 > dy / 4) {
                return 0;
            }
        }
    }
    if (s.RowCrossings(3 * dy / 4) > 1 && s.RowCrossings(3 * dy / 4 - 1) > 1) {
        if (s.BottomMargin(dx / 2) > dy / 4 || s.BottomMargin(dx / 2 + 1) > dy / 4) {
            return 0;
        }
        c = ShapeTools::Times(c, 99);
    }
    const int32_t u = s.RightMargin(dy / 2);
    if (u < s.RightMargin(dy / 8) && s.TopMargin(dx - u) >= dy / 2) {
        c = ShapeTools::Times(c, 90);
    }
    // An upright stem: its top does not stand left of the stem below the bar.
    if (s.LeftMargin(dy / 4) > std::min(s.LeftMargin(0), s.LeftMargin(1)) + 1) {
        return 0;
    }
    // The deductions for a low top add up. With yA = 10, yM = 18 and an ascender, a top at 15
    // loses nothing, at 17 it turns 100 into 99, and at 18 into 98.
    if (s.yM != 0) {
        if (!context->ascender) {
            c = ShapeTools::Times(c, 99);
        }
        if (y0 >= s.yM - (s.yM - s.yA) / 4) {
            c = ShapeTools::Times(c, 99);
        }
        if (y0 >= s.yM) {
            c = ShapeTools::Times(c, 99);
        }
    } else {
        c = ShapeTools::Times(c, 99);
    }
    if (s.Holes() > 0) {
        c = ShapeTools::Times(c, 95);
    }
    if (context->descender) {
        c = ShapeTools::Times(c, 99);
    }
    if (s.b->dots > 0) {
        c = ShapeTools::Times(c, 90);
    }
    return c;
}

}  // namespace

uint16_t recognize_T_t(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    const int32_t big = CapitalT(s, context);
    if (big > 0) {
        setac(b, 'T', big);
        if (big >= 100) {
            return 'T';
        }
    }
    const int32_t small = SmallT(s, context);
    if (small > 0) {
        setac(b, 't', small);
    }
    return b->c;
}

}  // namespace Ocr
