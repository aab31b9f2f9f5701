/*
 * Tests one glyph against a set of Latin ligatures, accented letters and signs, each with its own
 * function built on crossings, margins, strokes and enclosed holes. A test returns a weight, a
 * code or a yes, and a failed check ends it with 0 or false. The entry function at the end runs
 * them in a fixed order over one shared ShapeTools and records each hit with setac, so several
 * candidates can stand side by side. The f ligatures are also read as a string of letters. A
 * certain percent sign and an omega are returned directly; otherwise the result is kUnknown even
 * when candidates were recorded.
 */
#include <algorithm>
#include <cstdlib>
#include <string>

#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

namespace {

// Unicode code points for the characters outside ASCII; the number sign, bar and percent sign are
// written as plain literals below.
constexpr uint16_t kLigatureFf = 0xFB00;
constexpr uint16_t kSmallAe = 0x00E6;
constexpr uint16_t kCapitalAe = 0x00C6;
constexpr uint16_t kSmallOSlash = 0x00F8;
constexpr uint16_t kCapitalOSlash = 0x00D8;
constexpr uint16_t kCent = 0x00A2;
constexpr uint16_t kEuro = 0x20AC;
constexpr uint16_t kSmallCCedilla = 0x00E7;
constexpr uint16_t kCapitalCCedilla = 0x00C7;
constexpr uint16_t kBullet = 0x2022;
// The Greek capital letter, not the separate ohm sign of Unicode.
constexpr uint16_t kOmega = 0x03A9;

// Looks for two stems joined by a cross bar, with hooks at the top and a gap between the feet.
// Returns the weight, or 0 when a part is missing.
int32_t LigatureFf(const ShapeTools& s) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 4 && dy > 6 && s.Holes() <= 2)) {
        return 0;
    }
    if ((s.RowCrossings(dy / 4) != 2 && s.RowCrossings(3 * dy / 16) != 2) ||
        (s.RowCrossings(3 * dy / 4) != 2 && s.RowCrossings(3 * dy / 4 + 1) != 2) ||
        s.LeftMargin(dy / 8) + s.RightMargin(dy / 8) > dx / 2) {
        return 0;
    }
    for (int32_t y = y0 + dy / 10; y < y1 - dy / 10; ++y) {
        if (s.PageLeftRun(y) + s.PageRightRun(y) > 10 * dx / 16) {
            return 0;
        }
    }
    // The gap between the two stems, straight up from the bottom or around a foot serif.
    bool gap = false;
    for (int32_t r = dx / 4; r < dx / 2 && !gap; ++r) {
        const int32_t y = s.BottomMargin(r);
        if (y > 3 * dy / 8) {
            gap = true;
        } else if (10 * y > dy) {
            // The gap is blocked above by ink at height y, so the search moves right along the
            // topmost light row, dy - y, and measures again at the last light column. This finds a
            // gap that a serif covers from below.
            const int32_t w = s.LocalRun(kRight, r, dy - y, dx, false);
            gap = w > 1 && s.BottomMargin(r + w - 1) + y > 3 * dy / 8;
        }
    }
    if (!gap) {
        return 0;
    }
    // The margins near the foot set the measure: no row of the middle half may be emptier at its
    // sides by more than a fifth of the width.
    const int32_t a = s.PageLeftRun(y1 - dy / 8), b = s.PageRightRun(y1 - dy / 8);
    for (int32_t r = dy / 4; r <= dy - 2 - dy / 4; ++r) {
        if (s.LeftMargin(r) + s.RightMargin(r) > a + b + dx / 5) {
            return 0;
        }
    }
    // The cross bar.
    int32_t bar = -1, widest = -1;
    // The longest first stroke in the zone of the bar; the uppermost row wins a tie. bar is a page
    // row, so y0 is taken off before it is used with the local row functions.
    for (int32_t y = y0 + dy / 4; y < y1 - dy / 3; ++y) {
        const int32_t w = s.PageRun(kRight, x0 + s.PageLeftRun(y), y, dx, true);
        if (w > widest) {
            widest = w;
            bar = y;
        }
    }
    if (widest <= dx / 2 || (s.PageRowCrossings(bar) != 1 && s.PageRowCrossings(bar + 1) != 1)) {
        return 0;
    }
    for (int32_t r = bar - y0; r < dy - dy / 4; ++r) {
        if (s.RowCrossings(r) > 2 && s.RowCrossings(r + 1) > 2) {
            return 0;
        }
    }
    // Each column from the middle to the right quarter must have ink in the top quarter, so the
    // hook of the second f has no break.
    for (int32_t x = x0 + dx / 2; x <= x1 - dx / 4; ++x) {
        if (!s.PageDark(x, x, y0, y0 + dy / 4)) {
            return 0;
        }
    }
    bool open_below = false, one_across = false;
    for (int32_t x = x0 + dx / 4; x <= x1 - dx / 4; ++x) {
        open_below = open_below || !s.PageDark(x, x, y1 - dy / 4, y1);
        // A column crossed exactly once between the top and bottom eighths meets one stroke there,
        // as where the bar spans the space between the stems.
        one_across = one_across || s.PageCrossings(x, y0 + dy / 8, x, y1 - dy / 8) == 1;
    }
    if (!open_below || !one_across) {
        return 0;
    }
    bool two_top = false, two_bottom = false;
    for (int32_t y = y0; y <= y0 + dy / 4 && !two_top; ++y) {
        two_top = s.PageRowCrossings(y) == 2;
    }
    for (int32_t y = y1 - dy / 4; y <= y1 && !two_bottom; ++y) {
        two_bottom = s.PageRowCrossings(y) == 2;
    }
    if (!two_top || !two_bottom) {
        return 0;
    }
    // Ink cutting across the upper left corner, where an f is normally rounded off, lowers the
    // starting weight.
    int32_t c = s.PageCrossings(x0, y0 + dy / 8, x0 + dx / 8, y0) > 0 ? 94 : 98;
    if (!s.PageDark(x1 - dx / 8, x1, y0, y0 + dy / 8) ||
        !s.PageDark(x0, x0 + dx / 8, y1 - dy / 8, y1)) {
        return 0;
    }
    // The right side of the second f runs straight down.
    const int32_t w = s.RightMargin(dy / 4), x = s.RightMargin(dy / 2),
                  d = s.RightMargin(dy - 1 - dy / 4);
    // With dx = 32 and w = 8, x may be 0 to 12. For x = 8 the bend limit of 3 then narrows d to 5
    // to 11.
    if (w > dx / 2 || x < w - dx / 4 || x > w + dx / 8 || d < x - dx / 4 || d > x + dx / 8 ||
        std::abs(d + w - 2 * x) > dx / 16 + 1) {
        return 0;
    }
    // The hooks may enclose a space at the top, but nothing below the top quarter may be closed.
    if (s.PageHoles(x0, x1, y0 + dy / 4, y1) != 0) {
        return 0;
    }
    if (!s.Tall()) {
        c = ShapeTools::Times(c, 96);
    }
    if (s.NotDescending()) {
        c = ShapeTools::Times(c, 99);
    }
    return c;
}

// Needs the bowl of the a at the lower left and the eye of the e at the upper right, each as
// exactly one hole in its own window.
bool SmallAe(const ShapeTools& s) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 4 && dy > 6 && s.Holes() <= 4)) {
        return false;
    }
    const int32_t r3 = 3 * dy / 16;
    // Each diagonal must meet at least three strokes, and rows near the top, the bottom and three
    // quarters down at least two, which a single round letter does not give.
    if ((s.LocalCrossings(dx / 4, r3, dx - 1, r3) != 2 &&
         s.LocalCrossings(dx - 1 - dx / 4, r3, dx - 1, r3) != 1) ||
        s.RowCrossings(3 * dy / 4) <= 1 || s.LocalCrossings(0, 0, dx - 1, dy - 1) <= 2 ||
        s.LocalCrossings(dx - 1, 0, 0, dy - 1) <= 2 ||
        (s.RowCrossings(dy / 16) <= 1 && s.RowCrossings(dy / 16 + 1) <= 1) ||
        s.RowCrossings(dy - 1 - dy / 16) <= 1) {
        return false;
    }
    int32_t left = 0, right = 0, last = 0;
    for (int32_t r = dy / 4; r < 3 * dy / 4; ++r) {
        left = std::max(left, s.LeftMargin(r));
        right = std::max(right, s.RightMargin(r));
    }
    // The longest last stroke stands for the bar of the e and must cover at least a quarter of the
    // width.
    for (int32_t r = dy / 8; r < 3 * dy / 4; ++r) {
        last = std::max(last, s.StrokeBeforeRight(r));
    }
    if (left < dx / 4 || left > 3 * dx / 4 || right < dx / 4 || right > 3 * dx / 4 ||
        last < dx / 4) {
        return false;
    }
    // The windows overlap in the middle, so a slanted or unevenly joined pair still has each hole
    // inside its window.
    return s.PageHoles(x0, x0 + 3 * dx / 4, y0 + dy / 4, y1) == 1 &&
           s.PageHoles(x0 + dx / 2 - 1, x1, y0, y1 - dy / 4) == 1;
}

// Combines a slanted left flank, the bars of an E on the right and a single hole in the upper left
// part.
bool CapitalAe(const ShapeTools& s) {
    const int32_t x0 = s.x0, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 4 && dx != 5 && dy > 6 && s.Holes() <= 2)) {
        return false;
    }
    if (s.RowCrossings(3 * dy / 16) <= 1 || s.RowCrossings(3 * dy / 4) <= 1 ||
        s.LocalCrossings(0, 0, dx - 1, dy - 1) <= 2 ||
        (s.RowCrossings(dy / 16) != 1 && s.RowCrossings(dy / 32) != 1 && s.RowCrossings(0) != 1)) {
        return false;
    }
    if (std::min(s.RightMargin(0), s.RightMargin(1)) > dx / 8 ||
        std::max(s.StrokeBeforeRight(0), s.StrokeBeforeRight(1)) < dx / 4) {
        return false;
    }
    int32_t first = 0, last = 0;
    for (int32_t r = dy / 4; r < 3 * dy / 4; ++r) {
        // Going down, the left margin may stay or shrink but not grow, as on the left leg of an A.
        // The first row has no predecessor in the range and is not compared.
        if (r > dy / 4 && s.LeftMargin(r) > s.LeftMargin(r - 1)) {
            return false;
        }
        first = std::max(first, s.StrokeAfterLeft(r));
        last = std::max(last, s.StrokeBeforeRight(r));
    }
    if (first < dx / 4 - 1 || last < dx / 4 - 1) {
        return false;
    }
    int32_t top_bar = 0, bottom_bar = 0;
    // For dy = 7 the range dy / 8 is empty and both bars stay 0, so the smallest height that can
    // pass is 8.
    for (int32_t r = 0; r < dy / 8; ++r) {
        top_bar = std::max(top_bar, s.StrokeBeforeRight(r));
    }
    for (int32_t r = dy - dy / 8; r < dy; ++r) {
        bottom_bar = std::max(bottom_bar, s.StrokeBeforeRight(r));
    }
    const int32_t right_edge = dx - 1 - dx / 8;
    if (top_bar <= dx / 4 || bottom_bar <= dx / 4 || dx / 2 >= right_edge) {
        return false;
    }
    // The E's stem with its three bars, open to the right between the middle and foot.
    bool e_stem = false;
    // Searches from the right for a column that cuts three bars, one in the top quarter and one in
    // the bottom quarter, with free space to its right at three quarters of the height.
    for (int32_t x = right_edge; x > dx / 2 && !e_stem; --x) {
        e_stem = s.ColumnCrossings(x) == 3 && s.LocalCrossings(x, 0, x, dy / 4) >= 1 &&
                 s.LocalCrossings(x, 3 * dy / 4, x, dy - 1) >= 1 &&
                 s.LocalCrossings(x - 1, 3 * dy / 4, right_edge, 3 * dy / 4) == 0;
    }
    return e_stem && s.Holes() == 1 && s.PageHoles(x0, x0 + 3 * dx / 4, y0, y1 - dy / 4) == 1;
}

// o or O with a stroke from the upper right to the lower left, through the ring.
uint16_t OWithStroke(const ShapeTools& s) {
    const int32_t dx = s.dx, dy = s.dy;
    if (!(dx > 4 && dy > 4 && s.Holes() <= 3)) {
        return 0;
    }
    // The middle row and the middle column must each meet the ring, the stroke and the ring again.
    if (s.RowCrossings(dy / 2) != 3 || s.ColumnCrossings(dx / 2) != 3 ||
        s.RightMargin(3 * dy / 8) > dx / 8 || s.LeftMargin(5 * dy / 8) > dx / 8) {
        return 0;
    }
    if (s.RowCrossings(0) > 2 || s.RowCrossings(dy - 1) > 2 ||
        s.LocalCrossings(dx / 4, 0, dx - 1, 0) > 2 ||
        s.LocalCrossings(0, dy - 1, 3 * dx / 4, dy - 1) > 2 || s.ColumnCrossings(0) > 2 ||
        s.ColumnCrossings(dx - 1) > 2 || s.LocalCrossings(0, dy / 4, 0, dy - 1) > 2 ||
        s.LocalCrossings(dx - 1, 0, dx - 1, 3 * dy / 4) > 2) {
        return 0;
    }
    // The top row must end near the right edge with a short stroke and the bottom row must begin
    // near the left edge: these are the two ends of the slash.
    const int32_t r = s.RightMargin(0), v = s.StrokeBeforeRight(0), w = s.LeftMargin(dy - 1);
    if (r > dx / 8 || r + v > dx / 3 || w > dx / 8) {
        return 0;
    }
    const int32_t u = dx - 1 - r;
    for (int32_t row = 1; row <= dy - 2; ++row) {
        // Follows the slash from its top end to its foot, starting an eighth of the width to its
        // left. With dx = dy = 32, u = 31, v = 4 and w = 0, row 16 starts at column 10 and must
        // meet ink within 6 light pixels. Near the bottom the column would turn negative, hence
        // the max.
        const int32_t x = std::max(0, (u - v) - dx / 8 + row * (w - u + v) / dy);
        if (s.LocalRun(kRight, x, row, dx, false) > 3 * dx / 16) {
            return 0;
        }
    }
    const int32_t m = dy / 2;
    // The middle row must hold one stroke in each outer quarter and one between, and the slash
    // must split the inside into exactly two holes.
    if (s.LocalCrossings(0, m, dx / 4, m) != 1 ||
        s.LocalCrossings(dx - 1 - dx / 4, m, dx - 1, m) != 1 ||
        s.LocalCrossings(dx / 4, m, dx - 1 - dx / 4, m) != 1 || s.Holes() != 2) {
        return 0;
    }
    // Size decides the case: the capital must be Tall and also start above the midpoint of yA and
    // yM.
    return s.Tall() && 2 * s.y0 < s.yA + s.yM ? kCapitalOSlash : kSmallOSlash;
}

// Like the ring with a stroke, but open on the right: the middle row meets the back of the c and
// the stroke, and nothing in the last quarter.
int32_t Cent(const ShapeTools& s) {
    const int32_t dx = s.dx, dy = s.dy;
    if (!(dx > 4 && dy > 4 && s.Holes() <= 2)) {
        return 0;
    }
    const int32_t m = dy / 2;
    if (s.RowCrossings(m) != 2 || s.LocalCrossings(0, m, dx - 1 - dx / 4, m) != 2 ||
        s.ColumnCrossings(dx / 2) != 3) {
        return 0;
    }
    if (s.RowCrossings(0) > 2 || s.RowCrossings(dy - 1) > 2 ||
        s.LocalCrossings(dx / 4, 0, dx - 1, 0) > 2 ||
        s.LocalCrossings(0, dy - 1, 3 * dx / 4, dy - 1) > 2 || s.ColumnCrossings(0) > 2 ||
        s.LocalCrossings(0, dy / 4, 0, dy - 1) > 2 || s.ColumnCrossings(dx - 1) > 3 ||
        s.LocalCrossings(dx - 1, 0, dx - 1, 3 * dy / 4) > 3) {
        return 0;
    }
    const int32_t j = s.RightMargin(0), r = s.StrokeBeforeRight(0), u = s.LeftMargin(dy - 1);
    if (j > dx / 4 || j + r > dx / 4 || u > dx / 4) {
        return 0;
    }
    // The stroke through the c, followed row by row from a little left of it.
    int32_t c = 98;
    const int32_t xa = dx - 1 - j - r;
    for (int32_t row = 0; row < dy; ++row) {
        // Interpolates between the stroke's ends and steps back a little. With dx = 20, dy = 21,
        // xa = 16 and u = 0, row 10 starts at column 6. A light run of 6 or more rejects and one
        // of 4 or 5 costs weight; each such row lowers it again.
        const int32_t x = std::max(0, xa + (u - xa) * row / (dy - 1) - (dx / 16 + 1));
        const int32_t run = s.LocalRun(kRight, x, row, dx, false);
        if (run > (dx + 2) / 4) {
            return 0;
        }
        if (run > (dx + 4) / 8) {
            c = ShapeTools::Times(c, 96);
        }
    }
    // The right quarter of the middle row must be empty, and the stroke must close off exactly one
    // hole against the back of the c.
    if (s.LocalCrossings(0, m, dx / 4, m) != 1 ||
        s.LocalCrossings(dx - 1 - dx / 4, m, dx - 1, m) != 0 ||
        s.LocalCrossings(dx / 4, m, dx - 1 - dx / 4, m) != 1 || s.Holes() != 1) {
        return 0;
    }
    return c;
}

// The middle column must meet four strokes: the upper arc, two cross bars and the lower arc.
bool Euro(const ShapeTools& s) {
    const int32_t dx = s.dx, dy = s.dy;
    if (!(dx > 4 && dy > 6 && s.Holes() <= 1)) {
        return false;
    }
    if (s.ColumnCrossings(dx / 2) != 4 || s.RowCrossings(0) != 1 || s.RowCrossings(dy - 1) != 1 ||
        s.RowCrossings(dy / 2) != 1) {
        return false;
    }
    // Between the quarters the left side must stay near the edge, some row must have a stroke of
    // half the width, the bar, and some row must be open on the right for more than half.
    int32_t first = 0;
    bool open = false;
    for (int32_t r = dy / 4; r <= dy - 2 - dy / 4; ++r) {
        if (s.LeftMargin(r) > dx / 4) {
            return false;
        }
        first = std::max(first, s.StrokeAfterLeft(r));
        open = open || s.RightMargin(r) > dx / 2;
    }
    return first >= dx / 2 && open && s.Holes() == 0;
}

uint16_t CWithCedilla(const ShapeTools& s) {
    const int32_t dx = s.dx, dy = s.dy;
    // NotDescending must be false, because the mark below the c has to hang under the line.
    if (!(dx > 3 && dy > 6 && s.Holes() == 0 && !s.NotDescending())) {
        return 0;
    }
    if (s.RightMargin(dy / 16 + 1) > dx / 3 || s.RowCrossings(3 * dy / 16) > 2 ||
        s.RowCrossings(dy / 16) > 2 || s.LocalCrossings(0, 0, dx - 1, dy - 1) <= 1) {
        return 0;
    }
    bool touches_left = false;
    for (int32_t r = dy / 4; r < 3 * dy / 4 && !touches_left; ++r) {
        touches_left = s.LeftMargin(r) == 0;
    }
    int32_t open = 0;
    for (int32_t r = dy / 4; r < 5 * dy / 8; ++r) {
        open = std::max(open, s.RightMargin(r));
    }
    if (!touches_left || open < dx / 2) {
        return 0;
    }
    // Goes down the middle column: the upper arc must end within the top quarter, and the hollow
    // under it must be light for at least half the height.
    const int32_t top = s.TopMargin(dx / 2);
    const int32_t arc = s.LocalRun(kDown, dx / 2, top, dy, true);
    if (top + arc > dy / 4 || s.LocalRun(kDown, dx / 2, top + arc, dy, false) < dy / 2) {
        return 0;
    }
    const int32_t row = dy - 1 - dy / 8;
    const int32_t r = s.RightMargin(row);
    // From the middle of the free space right of the cedilla the way up must meet ink within half
    // the height, the lower arc of the c. This tells a mark under a letter from a plain tail.
    if (r < dx / 4 || 4 * r > 3 * dx || s.LocalRun(kUp, dx - 1 - r / 2, row, dy, false) > dy / 2) {
        return 0;
    }
    return s.Tall() ? kCapitalCCedilla : kSmallCCedilla;
}

int32_t NumberSign(const ShapeTools& s) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 4 && dy > 4 && (s.Holes() == 1 || s.Holes() == 2))) {
        return 0;
    }
    if (s.RowCrossings(dy / 8) != 2 || s.RowCrossings(dy - 1 - dy / 8) != 2 ||
        s.RowCrossings(dy / 2) != 2 || s.LocalCrossings(0, dy / 2, dx / 2, dy / 2) != 1) {
        return 0;
    }
    const int32_t a = s.LeftMargin(dy / 8);
    // For dx below 16 the bound dx / 16 is 0, so the second comparison is what demands a real
    // margin there.
    if (a < dx / 16 || a <= 0) {
        return 0;
    }
    int32_t c = a < dx / 8 ? 95 : 99;
    // The stems must stand in from the edges, for the bars stick out beyond them. The upper limit
    // of half the width applies to the two middle margins and not to the bottom one, where a
    // slanted sign leaves more room.
    const int32_t margins[3] = {s.LeftMargin(dy / 2), s.RightMargin(dy / 2), s.RightMargin(dy - 1)};
    for (int32_t k = 0; k < 3; ++k) {
        if (margins[k] <= 0 || margins[k] < dx / 16 || (k < 2 && margins[k] >= dx / 2)) {
            return 0;
        }
        if (margins[k] < dx / 8) {
            c = ShapeTools::Times(c, 96);
        }
    }
    int32_t upper = 0, lower = 0;
    // Walks from both quarters towards the middle at once and keeps the longest first stroke of
    // each half as its bar. With dx = 16 a bar needs 12 pixels, and under 14 it costs weight.
    for (int32_t k = 0; dy / 4 + k < dy / 2; ++k) {
        const int32_t ru = dy / 4 + k, rl = dy - 1 - dy / 4 - k;
        if (s.LeftMargin(ru) > 3 * dx / 4 || s.LeftMargin(rl) > 3 * dx / 4) {
            return 0;
        }
        upper = std::max(upper, s.StrokeAfterLeft(ru));
        lower = std::max(lower, s.StrokeAfterLeft(rl));
    }
    for (const int32_t bar : {upper, lower}) {
        if (bar < dx - dx / 4) {
            return 0;
        }
        if (bar < dx - dx / 8) {
            c = ShapeTools::Times(c, 97);
        }
    }
    if (s.Holes() != 1) {
        c = ShapeTools::Times(c, 95);
    }
    // Whatever the count for the whole glyph, the area inside the outer eighths must hold exactly
    // one hole, the field between stems and bars.
    if (s.PageHoles(x0 + dx / 8, x1 - dx / 8, y0 + dy / 8, y1 - dy / 8) != 1) {
        return 0;
    }
    return s.NotDescending() ? c : ShapeTools::Times(c, 99);
}

// Takes a box that is ink throughout: a single light pixel rejects it, so a round dot with empty
// corners does not pass.
int32_t Bullet(const ShapeTools& s) {
    if (!(s.dx > 4 && s.dy > 4 && s.dy < 2 * s.dx) || s.PageLight(s.x0, s.x1, s.y0, s.y1)) {
        return 0;
    }
    return s.NotDescending() || s.Tall() ? 96 : 76;
}

int32_t VerticalBar(const ShapeTools& s) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dy > 4 && 2 * dx < dy)) {
        return 0;
    }
    // Ragged ends and sides are cut off first, and the core left over must be solid. Light pixels
    // in the trimmed strips cost weight but do not reject.
    const int32_t top = y0 + dy / 9, bottom = y1 - dy / 9;
    const int32_t left = x0 + dx / 8, right = x1 - dx / 8;
    if (s.PageLight(left, right, top, bottom)) {
        return 0;
    }
    int32_t c = s.PageLight(x0, left, top, bottom) ? 98 : 99;
    if (s.PageLight(right, x1, top, bottom)) {
        c = ShapeTools::Times(c, 99);
    }
    if (s.PageLight(left, right, y0, y0 + dy / 8)) {
        c = ShapeTools::Times(c, 99);
    }
    if (s.PageLight(left, right, y1 - dy / 8, y1)) {
        c = ShapeTools::Times(c, 99);
    }
    if (3 * dx < dy) {
        c = ShapeTools::Times(c, 98);
    }
    // Adds to the reduction just above, as a bar this thin meets both conditions.
    if (4 * dx < dy) {
        c = ShapeTools::Times(c, 99);
    }
    if (s.yM != 0) {
        // With yM = 100 and yB = 130, a bottom edge at 116 or lower on the page rejects, and one
        // from 111 to 115 costs weight.
        if (2 * y1 > s.yM + s.yB) {
            return 0;
        }
        if (3 * y1 > s.yB + 2 * s.yM) {
            c = ShapeTools::Times(c, 95);
        }
    }
    return s.Tall() ? c : ShapeTools::Times(c, 98);
}

int32_t Percent(const ShapeTools& s) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 4 && dx != 5 && dy > 6 && dy != 7 && s.Holes() <= 2)) {
        return 0;
    }
    // Some tests look a quarter of the width beyond the right edge, so a lower ring that stands
    // apart from the box still counts.
    const int32_t beyond = x1 + dx / 4;
    if ((s.PageRowCrossings(y0 + dy / 4) != 3 && s.PageRowCrossings(y0 + dy / 8) != 3) ||
        (s.PageCrossings(x0, y1 - dy / 4, beyond, y1 - dy / 4) != 3 &&
         s.PageCrossings(x0, y1 - dy / 8, beyond, y1 - dy / 8) != 3)) {
        return 0;
    }
    // A clean diagonal meets five strokes: two sides of each ring and the slash. That alone starts
    // at 100; small glyphs are excused from the crossing count because their rings blur.
    const int32_t diagonal = s.PageCrossings(x0, y0, x1, y1);
    if (!(diagonal > 3 || s.PageCrossings(x0 + dx / 8, y0, x1, y1) > 3 ||
          s.PageCrossings(x0, y0, beyond, y1) > 3 || dx <= 7 || dy <= 15)) {
        return 0;
    }
    int32_t c = diagonal == 5 ? 100 : 99;
    if (dx > 7 && dy > 12) {
        // One ring must lie in the upper part, one in the lower right part, and two in the whole
        // area. Smaller glyphs skip this and pay with weight.
        if (s.PageHoles(x0, x1, y0, y1 - dy / 4) != 1 ||
            s.PageHoles(x0 + dx / 4, beyond, y0 + dy / 4, y1) != 1 ||
            s.PageHoles(x0, beyond, y0, y1) != 2) {
            return 0;
        }
    } else {
        c = ShapeTools::Times(c, 98);
    }
    // The upper ring should come nearer to the left edge just below its top row. If the light run
    // does not get shorter, the corner is not round. The next test does the same for the lower
    // right corner.
    if (s.PageRun(kRight, x0, y0 + dy / 16 + 1, dx, false) >=
        s.PageRun(kRight, x0, y0, dx, false)) {
        c = ShapeTools::Times(c, 96);
    }
    if (s.PageRun(kLeft, x1, y1 - dy / 16 - 1, dx, false) >= s.PageRun(kLeft, x1, y1, dx, false)) {
        c = ShapeTools::Times(c, 96);
    }
    // No column may be solid through the middle of the height, which excludes an upright stem.
    for (int32_t x = x0; x <= x1; ++x) {
        if (!s.PageLight(x, x, y0 + dy / 8, y1 - dy / 8)) {
            return 0;
        }
    }
    return s.NotDescending() ? c : ShapeTools::Times(c, 98);
}

int32_t Omega(const ShapeTools& s) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 7 && dy > 6 && dy != 7)) {
        return 0;
    }
    const int32_t xm = x0 + dx / 2, middle = y0 + dy / 2;
    // At half height there must be ink on both sides, while the centre column meets the arch once
    // at the top and stays empty through the middle third.
    if (!s.PageDark(x0, xm, middle, middle) || !s.PageDark(xm, x1, middle, middle) ||
        !s.PageDark(xm, xm, y0, middle) || s.PageDark(xm, xm, y0 + dy / 3, y1 - dy / 3) ||
        s.PageCrossings(xm, y0, xm, y1 - dy / 3) != 1) {
        return 0;
    }
    const int32_t xa = x0 + dx / 3, xb = x1 - dx / 3;
    const int32_t ya = y0 + dy / 3, yb = y1 - dy / 3;
    // Every edge is tried on its outermost line and the one inside it, so a rough border does not
    // reject.
    if ((s.PageCrossings(xa, y0, xb, y0) != 1 && s.PageCrossings(xa, y0 + 1, xb, y0 + 1) != 1) ||
        (s.PageCrossings(xa, y1, xb, y1) != 2 && s.PageCrossings(xa, y1 - 1, xb, y1 - 1) != 2) ||
        (s.PageCrossings(x0, ya, x0, yb) != 1 && s.PageCrossings(x0 + 1, ya, x0 + 1, yb) != 1) ||
        (s.PageCrossings(x1, ya, x1, yb) != 1 && s.PageCrossings(x1 - 1, ya, x1 - 1, yb) != 1) ||
        s.Holes() != 0) {
        return 0;
    }
    if (s.LeftMargin(2) >= s.LeftMargin(0)) {
        return 0;
    }
    const int32_t low = dy - dy / 4, high = 3 * dy / 8;
    // The opening must be narrow near the feet and wide higher up. With dx = 32, light runs from
    // the centre may be at most 8 to each side in the low row and must be at least 8 in the high
    // one.
    if (s.LocalRun(kRight, dx / 2, low, dx, false) > dx / 4 ||
        s.LocalRun(kLeft, dx / 2, low, dx, false) > dx / 4 ||
        s.LocalRun(kRight, dx / 2, high, dx, false) < dx / 4 ||
        s.LocalRun(kLeft, dx / 2, high, dx, false) < dx / 4) {
        return 0;
    }
    // The two feet on the bottom row, the gap between them near the middle.
    const int32_t feet = dy - 1 - dy / 16;
    // Steps along the row from run to run. With dx = 32, a = 0, a foot of 14, a gap of 5 and a
    // foot of 13 give left_end 13, gap_end 18 and right_end 31, all within the limits.
    const int32_t a = s.LeftMargin(feet);
    const int32_t left_end = a + s.LocalRun(kRight, a, feet, dx, true) - 1;
    const int32_t gap_end = left_end + s.LocalRun(kRight, left_end + 1, feet, dx, false);
    const int32_t right_end = gap_end + s.LocalRun(kRight, gap_end + 1, feet, dx, true);
    if (a > dx / 8 || left_end < 3 * dx / 8 || left_end > dx / 2 || gap_end < dx / 2 ||
        gap_end > 5 * dx / 8 || right_end < 7 * dx / 8) {
        return 0;
    }
    bool open = false;
    for (int32_t c = dx / 4; c < 3 * dx / 4 && !open; ++c) {
        open = s.BottomMargin(c) > 3 * dy / 4;
    }
    if (!open) {
        return 0;
    }
    // A glyph that is not tall still counts as an omega, but with a weight low enough to leave
    // room for other readings.
    return s.Tall() ? 99 : 59;
}

}  // namespace

uint16_t recognize_latin_symbols(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    // Has to run before the letter reading below, which asks testac whether the ligature was
    // already recorded.
    if (const int32_t c = LigatureFf(s); c > 0) {
        setac(b, kLigatureFf, c);
    }
    // The other f ligatures, and an ff the test above did not take, read as their letters: a
    // string reading, as glued letters are read.
    if (const std::string letters = f_ligature_letters(s, context->ascender != 0);
        !letters.empty() && (letters != "ff" || testac(b, kLigatureFf) == 0)) {
        setas(b, letters.c_str(), 98);
    }
    if (SmallAe(s)) {
        setac(b, kSmallAe, 98);
    }
    if (CapitalAe(s)) {
        setac(b, kCapitalAe, 98);
    }
    if (const uint16_t o = OWithStroke(s); o != 0) {
        setac(b, o, 99);
    }
    if (const int32_t c = Cent(s); c > 0) {
        setac(b, kCent, c);
    }
    if (Euro(s)) {
        setac(b, kEuro, 98);
    }
    if (const uint16_t cedilla = CWithCedilla(s); cedilla != 0) {
        setac(b, cedilla, 98);
    }
    if (const int32_t c = NumberSign(s); c > 0) {
        setac(b, '#', c);
    }
    if (const int32_t c = Bullet(s); c > 0) {
        setac(b, kBullet, c);
    }
    if (const int32_t c = VerticalBar(s); c > 0) {
        setac(b, '|', c);
    }
    if (const int32_t c = Percent(s); c > 0) {
        setac(b, '%', c);
        // Full weight needs a diagonal of five crossings and no reduction at all; then the search
        // ends here and the omega is not tried.
        if (c == 100) {
            return '%';
        }
    }
    if (const int32_t c = Omega(s); c > 0) {
        setac(b, kOmega, c);
        return kOmega;
    }
    return kUnknown;
}

}  // namespace Ocr
