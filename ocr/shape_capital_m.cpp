/*
 * Judges whether a box holds a capital M from run counts, margins and the ascender and descender
 * flags, and offers 'M' with a certainty through setac. Run counts on a few rows come first, then
 * the search for the notch of the V, then tests that lean on the notch's column and depth. A
 * failed test returns b->c at once without calling setac; a mere doubt scales the certainty down,
 * so doubts multiply.
 */
#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

// Two legs with a V hanging between them from the top.
uint16_t shape_M(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    const int32_t dx = s.dx, dy = s.dy;
    if (!(dx > 3 && dy > 3 && s.Holes() <= 1)) {
        return b->c;
    }
    if (dx >= 5 && s.RowCrossings(dy / 2) <= 2 && s.RowCrossings(dy / 4) <= 2 &&
        s.RowCrossings(5 * dy / 8) <= 2 && s.RowCrossings(3 * dy / 4) <= 2) {
        return b->c;
    }
    if ((s.RowCrossings(dy / 4) <= 1 && s.RowCrossings(dy / 8) <= 1) ||
        s.RowCrossings(3 * dy / 4) <= 1) {
        return b->c;
    }
    if (s.StrokeBeforeRight(dy - 1) > dx / 2) {
        return b->c;
    }
    const int32_t r = 7 * dy / 16;
    if (s.LeftMargin(r) + s.RightMargin(r) > dx / 2) {
        return b->c;
    }
    int32_t notch = -1, depth = -1;
    // The strict comparison keeps the leftmost of equally deep columns; with dx 12 the search
    // covers columns 6 to 8.
    for (int32_t x = dx / 2; x <= dx - dx / 4 - 1; ++x) {
        const int32_t m = s.TopMargin(x);
        if (m > depth) {
            depth = m;
            notch = x;
        }
    }
    if (notch < 0 || (depth < dy / 4 && !context->ascender) || (depth == 0 && dx > 8 && dy > 12) ||
        s.Holes() > 0) {
        return b->c;
    }
    // The two diagonals hang from both upper corners alike; N's one diagonal leaves the
    // column a quarter in from the right light far deeper than the one a quarter in from the left.
    if (s.TopMargin(dx - 1 - dx / 4) > s.TopMargin(dx / 4) + dy / 4) {
        return b->c;
    }
    int32_t c = depth < dy / 4 ? 99 : 100;
    const int32_t leg = s.StrokeAfterLeft(3 * dy / 4);
    // Only thin legs leave room to tell the strokes apart: with dx 30 and a leg of 3, 28 < 30 and
    // the test runs. The row just above the notch's floor must then show leg and diagonal as two
    // runs on either side.
    if (7 * leg + 7 < dx && depth > 0) {
        const int32_t row = depth - 1;
        if (s.LocalCrossings(0, row, notch, row) != 2 ||
            s.LocalCrossings(notch, row, dx - 1, row) != 2) {
            return b->c;
        }
    }
    if (s.RowCrossings(0) != 2 && s.RowCrossings(1) != 2 && s.RowCrossings(2) != 2) {
        return b->c;
    }
    if (!context->ascender && s.RowCrossings(dy / 2) == 2 && s.RowCrossings(dy / 4) == 2) {
        return b->c;
    }
    if (dy <= 16 && s.RowCrossings(0) < 2) {
        c = ShapeTools::Times(c, 99);
    }
    if (dx > 5 && s.RowCrossings(1) < 2) {
        c = ShapeTools::Times(c, 96);
    }
    if (s.ColumnCrossings(dx / 2) != 1) {
        c = ShapeTools::Times(c, 98);
    }
    if (dx < 5 && s.TopMargin(dx / 2) >= 3 * dy / 8) {
        c = ShapeTools::Times(c, 96);
    }
    if (s.RowCrossings(dy / 4) < 3 && s.RowCrossings(3 * dy / 4) < 3 && dx > 8 && dy > 12) {
        c = ShapeTools::Times(c, 98);
        for (int32_t y = 5 * dy / 16; y <= 5 * dy / 8 - 1; ++y) {
            // Where the row melts into one run, the V should have been closing in, so the middle
            // must hold dark in both rows above; over a flat bar like H's it is light. Only the
            // first such row is tested.
            if (s.RowCrossings(y) == 1) {
                c = ShapeTools::Times(c, 95);
                const int32_t xa = dx / 6 + 2, xb = dx - dx / 6 - 3;
                if (s.LocalCrossings(xa, y - 2, xb, y - 2) == 0 ||
                    s.LocalCrossings(xa, y - 1, xb, y - 1) == 0) {
                    return b->c;
                }
                break;
            }
        }
    }
    if (s.TopMargin(3 * dx / 8) > dy / 2 && s.BottomMargin(5 * dx / 8) > dy / 2) {
        c = ShapeTools::Times(c, 95);
    }
    if (!context->ascender) {
        c = ShapeTools::Times(c, 98);
        if (s.LeftMargin(dy / 4) < s.LeftMargin(dy - 1 - dy / 8) - dx / 16) {
            return b->c;
        }
    }
    if (context->descender) {
        c = ShapeTools::Times(c, 98);
    }
    if (c > 99 && dx < 8) {
        c = ShapeTools::Times(c, 99);
    }
    setac(b, 'M', c);
    return b->c;
}

}  // namespace Ocr
