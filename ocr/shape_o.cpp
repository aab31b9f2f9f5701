/*
 * Refuses shapes whose outline is not a rounded ring, in order from centre and hole to edges and
 * corners, then lowers c for each irregularity that remains. The position against the page lines
 * finally decides between the capital and the small letter, and a zero is recorded beside either
 * one. Until then no candidate has been set.
 */
#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

namespace {

// A page line crosses exactly one stroke, or the one beside it does.
bool OneStroke(const ShapeTools& s, int32_t xa, int32_t ya, int32_t xb, int32_t yb, int32_t sx,
               int32_t sy) {
    // The shifted second line lets a ragged outermost row or column pass if the next one in is
    // whole.
    return s.PageCrossings(xa, ya, xb, yb) == 1 ||
           s.PageCrossings(xa + sx, ya + sy, xb + sx, yb + sy) == 1;
}

}  // namespace

// A closed ring with one hole: o, O, and the round zero.
uint16_t recognize_O_o_0(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 2 && dy > 3 && s.Holes() == 1)) {
        return b->c;
    }
    // Ink must be met from the centre in all four directions, yet the centre column must stay
    // clear from the middle down to a third above the bottom.
    const int32_t mx = x0 + dx / 2, my = y0 + dy / 2;
    if (!s.PageDark(x0, x0 + dx / 2, my, my) || !s.PageDark(x1 - dx / 2, x1, my, my) ||
        !s.PageDark(mx, mx, my, y1) || !s.PageDark(mx, mx, y0, my) ||
        s.PageDark(mx, mx, my, y1 - dy / 3)) {
        return b->c;
    }
    // Hole rows are box-local: with dy 18 the hole must start by row 6 and end no earlier than row
    // 11.
    if (s.Hole(0).y0 > dy / 3 || s.Hole(0).y1 < dy - 1 - dy / 3) {
        return b->c;
    }
    if ((s.PageCrossings(mx, y0, mx, y1) != 2 && s.PageCrossings(mx + 1, y0, mx + 1, y1) != 2) ||
        !OneStroke(s, x0 + dx / 3, y0, x1 - dx / 4, y0, 0, 1) ||
        !OneStroke(s, x0 + dx / 4, y1, x1 - dx / 3, y1, 0, -1) ||
        !OneStroke(s, x0, y0 + dy / 3, x0, y1 - dy / 3, 1, 0) ||
        !OneStroke(s, x1, y0 + dy / 3, x1, y1 - dy / 3, -1, 0)) {
        return b->c;
    }
    // A rounded top left.
    if (!(s.LeftMargin(2) < s.LeftMargin(0))) {
        return b->c;
    }
    // From the lower third down, the right margin may stay or grow but not shrink.
    for (int32_t y = dy - 1 - dy / 3; y + 1 < dy; ++y) {
        if (s.RightMargin(y + 1) < s.RightMargin(y)) {
            return b->c;
        }
    }
    // A curved left side, not a straight stem.
    const int32_t top = dy / 16, bottom = dy - 1 - dy / 16;
    if (!(dx / 8 + 2 * s.LeftMargin(dy / 2) < s.LeftMargin(top) + s.LeftMargin(bottom)) ||
        !(s.RightMargin(top + 1) < dx / 4 + s.LeftMargin(top + 1))) {
        return b->c;
    }
    // Refuses a cut-in right corner beside a flush left one. Below 16 columns dx / 16 is 0, so
    // this cannot trigger.
    if ((s.RightMargin(top) > dx / 8 && s.LeftMargin(top) < dx / 16) ||
        (s.RightMargin(bottom) > dx / 8 && s.LeftMargin(bottom) < dx / 16)) {
        return b->c;
    }
    // Sharp corners on the left where the right ones are round.
    if (!s.PageDark(x1 - dx / 32, x1, y0, y0 + dy / 32) &&
        !s.PageDark(x1 - dx / 32, x1, y1 - dy / 32, y1) &&
        (s.LocalDark(0, dx / 32, 0, dy / 32) || s.PageDark(x0, x0 + dx / 32, y1 - dy / 32, y1))) {
        return b->c;
    }
    // The lower arc: the column with the shortest bottom margin and stroke, the last on ties.
    int32_t al = 0, least = dy + 1;
    for (int32_t x = 0; x < dx; ++x) {
        const int32_t margin = s.BottomMargin(x);
        const int32_t sum = margin + s.LocalRun(kUp, x, dy - 1 - margin, dy, true);
        if (sum <= least) {
            least = sum;
            al = x;
        }
    }
    // h is the row just above the arc's stroke: with dy 20, no margin and a stroke 3 thick, least
    // is 3 and h is 16. A column inked over its full height gives -1, hence the y >= 0 test below.
    const int32_t h = dy - 1 - least;
    int32_t c = 100;
    for (int32_t y = h; y <= dy - 2; ++y) {
        if (y >= 0 && s.LocalCrossings(al, y, dx - 1, y) >= 2) {
            c = ShapeTools::Times(c, 99);
        }
    }
    for (int32_t y = 0; y < h; ++y) {
        if (s.RowCrossings(y) >= 3) {
            c = ShapeTools::Times(c, 98);
        }
    }
    // Flush right ends on the last or first row suggest corners; under 8 columns the limit is 0
    // and neither penalty applies.
    if (s.RightMargin(dy - 1) < dx / 8) {
        c = ShapeTools::Times(c, 98);
    }
    if (s.RightMargin(0) < dx / 8) {
        c = ShapeTools::Times(c, 98);
    }
    const int32_t low = dy - 1 - dy / 8;
    if (s.RightMargin(low) + dx / 16 + 1 < s.LeftMargin(low)) {
        c = ShapeTools::Times(c, 99);
    }
    if (s.BottomMargin(dx - 1) + (dy + 3) / 8 + 1 < s.BottomMargin(0)) {
        c = ShapeTools::Times(c, 98);
    }
    const int32_t gap = s.TopMargin(dx / 2) - s.BottomMargin(dx / 2);
    if (gap > dy / 8 || gap < -(dy / 8) || s.RowCrossings(0) > 1 || s.RowCrossings(dy - 1) > 1) {
        c = ShapeTools::Times(c, 98);
    }
    if (context->descender) {
        c = ShapeTools::Times(c, 99);
    }
    // Shape alone cannot part O from zero, so both get the same certainty, at most 99. For the
    // small letter, the zero ranks lower.
    if (context->ascender && 2 * y0 < s.yA + s.yM) {
        c = c > 99 ? 99 : c;
        setac(b, 'O', c);
        setac(b, '0', c);
    } else {
        setac(b, 'o', c);
        setac(b, '0', ShapeTools::Times(c, 98));
    }
    return b->c;
}

}  // namespace Ocr
