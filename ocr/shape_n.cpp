/*
 * Filters the box with cheap crossing and margin tests, then lets Legs measure the strokes and
 * give a starting certainty, which later checks can still refuse or lower. Legs has two routes:
 * one for exactly two runs on both middle rows, and one for three runs caused by serifs. Failures
 * return b->c before setac is reached.
 */
#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

namespace {

// The legs of an n: answers its certainty start, 0 when the box is no n.
int32_t Legs(const ShapeTools& s, const recognition_context* context) {
    const int32_t dx = s.dx, dy = s.dy;
    if (s.RowCrossings(dy / 2 - dy / 8) == 2 && s.RowCrossings(dy / 2) == 2) {
        const int32_t r = dy / 2;
        const int32_t l = s.LeftMargin(r);
        const int32_t left_leg = s.LocalRun(kRight, l, r, dx, true);
        const int32_t gap = s.LocalRun(kRight, l + left_leg, r, dx, false);
        const int32_t right_leg = s.LocalRun(kRight, l + left_leg + gap, r, dx, true);
        // gap_end is the last clear column, not the first of the right leg. With dx 16, the left
        // leg must end by column 8 and the gap must reach at least column 8.
        const int32_t gap_start = l + left_leg, gap_end = l + left_leg + gap - 1;
        if (l > dx / 4 || gap_start - 1 > dx / 2 || gap_end < dx / 2 ||
            gap_end + right_leg < 3 * dx / 4) {
            return 0;
        }
        // limit is how far down the arch may start. With dy 16 it is row 6 if the right half has
        // two runs near the bottom, otherwise row 4; low boxes get one row more, so dy 7 gives 2
        // instead of 1.
        int32_t limit = 3 * dy / 8;
        if (s.LocalCrossings(dx / 2, 13 * dy / 16, dx - 1, 13 * dy / 16) != 2) {
            limit = dy / 4;
            if (limit < 2 && limit < dy / 2) {
                ++limit;
            }
        }
        bool open = false;
        int32_t thickest = 0;
        // Every gap column must meet the arch above limit, and at least one must be clear for over
        // a quarter of the height from below. In the right half of the gap the arch may not thin
        // to less than half its thickest so far: after 6, a run of 3 passes and 2 fails.
        for (int32_t x = gap_start; x <= gap_end; ++x) {
            const int32_t top = s.TopMargin(x);
            if (top >= limit) {
                return 0;
            }
            open = open || s.BottomMargin(x) > dy / 4;
            if (2 * x >= gap_start + gap_end) {
                const int32_t arch = s.LocalRun(kDown, x, top, dy, true);
                if (2 * arch < thickest) {
                    return 0;
                }
                thickest = arch > thickest ? arch : thickest;
            }
        }
        if (!open) {
            return 0;
        }
        // Side margins that grow towards the bottom mean the legs draw together. With dx 16, a
        // combined growth of 4 or more lowers the start to 90.
        const int32_t mid = dy - 1 - dy / 2, low = dy - 1 - dy / 8;
        if (dy > 7 && s.LeftMargin(mid) + s.RightMargin(mid) <
                          s.LeftMargin(low) + s.RightMargin(low) - (dx / 8 + 1)) {
            return 90;
        }
        return 100;
    }
    // Serifs: three runs on the middle rows.
    if (s.RowCrossings(dy / 2) != 3 && s.RowCrossings(dy / 2 - dy / 8) != 3) {
        return 0;
    }
    const int32_t r = dy / 2 - dy / 8;
    const int32_t l = s.LeftMargin(r);
    const int32_t first = s.LocalRun(kRight, l, r, dx, true);
    if (l > dx / 4 || l + first - 1 > dx / 2) {
        return 0;
    }
    // second is the first column of the middle run and past the first column after it. The former
    // must be clear near the top and the latter clear below the middle.
    const int32_t second = l + first + s.LocalRun(kRight, l + first, r, dx, false);
    const int32_t past = second + s.LocalRun(kRight, second, r, dx, true);
    if (s.LocalCrossings(second, 0, second, dy / 2 - dy / 4) != 0 ||
        s.LocalCrossings(past, dy / 2 + 1, past, dy - 1) != 0) {
        return 0;
    }
    (void)context;
    return 100;
}

}  // namespace

uint16_t shape_n(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    const int32_t dx = s.dx, dy = s.dy;
    if (!(dx > 2 && dy > 3 && s.Holes() <= 1)) {
        return b->c;
    }
    const int32_t quarter = s.RowCrossings(dy / 4);
    if (!(quarter == 2 || quarter == 3 || s.RowCrossings(dy / 2) == 2)) {
        return b->c;
    }
    // In a box with an ascender the arch must start near the top, which a tall stem with a low
    // arch beside it does not satisfy.
    if (context->ascender && s.TopMargin(dx / 2) > dy / 8) {
        return b->c;
    }
    const int32_t r58 = 5 * dy / 8;
    if (s.LocalCrossings(0, r58, dx / 2, r58) != 1 &&
        s.LocalCrossings(0, r58 - 1, dx / 2, r58 - 1) != 1 &&
        s.LocalCrossings(dx / 2, r58, dx - 1, r58) < 1) {
        return b->c;
    }
    // A quarter in from the right, ink must begin by mid-height, and the corner above it must be
    // empty.
    const int32_t column = dx - 1 - dx / 4;
    const int32_t top = s.TopMargin(column);
    if (top > dy / 2 || (top > 1 && s.LocalDark(column, dx - 1, 0, top - 1))) {
        return b->c;
    }
    const int32_t r34 = 3 * dy / 4;
    if (s.LocalCrossings(0, r34, dx / 2, r34) == 1 &&
        s.LocalCrossings(dx / 2, r34, dx - 1, r34) < 1) {
        return b->c;
    }
    int32_t c = Legs(s, context);
    if (c == 0) {
        return b->c;
    }
    const int32_t rm = s.RightMargin(dy / 2);
    if (rm > 5 && s.LocalDark(dx - 1 - rm / 2, dx - 1 - rm / 2, 0, dy / 2)) {
        return b->c;
    }
    // The column just left of the right leg must hold ink in the upper half, where the arch joins.
    // With dx 16, rm 1 and a stroke of 3, the leg starts at column 12 and column 11 is tested.
    const int32_t leg_start = dx - rm - s.StrokeBeforeRight(dy / 2);
    if (!s.LocalDark(leg_start - 1, leg_start - 1, 0, dy / 2)) {
        return b->c;
    }
    if (context->ascender) {
        int32_t bottom = s.RightMargin(dy - 1);
        if (bottom > dx / 2) {
            bottom = s.RightMargin(dy - 2);
        }
        if (bottom > s.RightMargin(dy - 1 - dy / 4) + 1) {
            return b->c;
        }
    }
    if (quarter > 2) {
        c = ShapeTools::Times(c, 98);
    }
    if (context->ascender || 2 * s.y0 < s.yA + s.yM) {
        c = ShapeTools::Times(c, 96);
    }
    if (context->descender) {
        c = ShapeTools::Times(c, 96);
    }
    // Given the entry checks, m is also offered only for boxes 3 or 4 columns wide and exactly 4
    // rows high.
    bool m_too = false;
    if (dx < 5) {
        c = ShapeTools::Times(c, 99);
        if (s.RowCrossings(dy / 2) > 1) {
            c = ShapeTools::Times(c, 97);
            m_too = dy < 5;
        }
    }
    setac(b, 'n', c);
    if (m_too) {
        setac(b, 'm', 97);
    }
    return b->c;
}

}  // namespace Ocr
