/*
 * Settles the character code of one box. recognize_shape_with fills a recognition_context with
 * flags, corners and holes, may shorten the box, and runs the Punctuation tests; unless these are
 * certain it goes on to the digit recogniser alone or to the rows of a chain. The tests here
 * record their candidates in the box's weighted readings, where 100 means certain, and the last
 * step weighs the code answered against the best of them. Measuring has to come first because the
 * tests and recognisers work from the context.
 */
#include "ocr/character_dispatcher.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ocr/ocr_job.h"
#include "ocr/pixel_access.h"
#include "ocr/shape_probes.h"
#include "ocr/shape_recognisers.h"

namespace Ocr {

namespace {

// Punctuation read on the page map of a box, with the geometry of one dispatch.
class Punctuation {
public:
    // `height` is the box's height before a descender cut.
    Punctuation(recognition_context* context, int32_t height)
        : c_(context), b_(context->b), p_(context->b->p), t_(context->threshold) {
        // The bounds are read after a possible cut has moved b->y1 up, but dy keeps the height
        // before it, so after a cut dy is larger than y1 - y0 + 1.
        x0 = b_->x0;
        x1 = b_->x1;
        y0 = b_->y0;
        y1 = b_->y1;
        dx = x1 - x0 + 1;
        dy = height;
        // The line levels run downwards, as y does: yA and yM bound the ascender zone, yM and yB
        // the small letters, yB and yD the descender zone.
        yA = b_->m1;
        yM = b_->m2;
        yB = b_->m3;
        yD = b_->m4;
    }

    // Answers the code to return at once, or kUnknown to go on; sets `bc`.
    uint16_t Run(uint16_t& bc) {
        // These four tests return a code only at weight 100. A weaker finding stays in the box as
        // a reading and the next test still runs.
        if (const uint16_t c = Bar(); c != kUnknown) {
            return c;
        }
        if (const uint16_t c = TwoBars(); c != kUnknown) {
            return c;
        }
        if (const uint16_t c = Colon(); c != kUnknown) {
            return c;
        }
        if (const uint16_t c = Semicolon(); c != kUnknown) {
            return c;
        }
        // From here on, a later test that applies overwrites bc, while the readings of the earlier
        // ones remain in the box.
        FullStop(bc);
        Comma(bc);
        if (const uint16_t c = Quote(bc); c != kUnknown) {
            return c;
        }
        Tilde(bc);
        Circumflex(bc);
        return kUnknown;
    }

private:
    bool Dark(int32_t x, int32_t y) const { return pixel_value(p_, x, y) < t_; }
    bool HoldsDark(int32_t xa, int32_t xb, int32_t ya, int32_t yb) const {
        // The last argument picks the colour looked for, 1 for dark and 2 for light. A mixed
        // region therefore satisfies both this and HoldsLight.
        return region_colours(xa, xb, ya, yb, p_, t_, 1) == 1;
    }
    bool HoldsLight(int32_t xa, int32_t xb, int32_t ya, int32_t yb) const {
        return region_colours(xa, xb, ya, yb, p_, t_, 2) == 2;
    }
    int32_t LightRight(int32_t x, int32_t y, int32_t max) const {
        return run_length(kRight, y, p_, x, max, t_, 0);
    }
    int32_t LightLeft(int32_t x, int32_t y, int32_t max) const {
        return run_length(kLeft, y, p_, x, max, t_, 0);
    }
    int32_t Crossings(int32_t xa, int32_t ya, int32_t xb, int32_t yb) const {
        return count_crossings(xa, ya, xb, yb, p_, t_);
    }
    // Takes c per cent of k, rounding down, so penalties compound: 100 at 98 gives 98, and at 98
    // again 96.
    static int32_t Times(int32_t c, int32_t k) { return c * k / 100; }

    // 1. Dash, underscore, equals of one bar.
    uint16_t Bar() {
        if (!(2 * dy < yB - yM && 3 * dx >= 4 * dy && dx > 2)) {
            return kUnknown;
        }
        // A bar up to 2 pixels high has no row to spare: with dy = 2, skipping one at each edge
        // would leave an empty range. From 3 rows on, the edge rows are left out so that ragged
        // borders do not count.
        const int32_t e = dy > 2 ? 1 : 0;
        if (HoldsLight(x0 + dx / 8 + 1, x1 - dx / 8 - 1, y0 + dy / 8 + e, y1 - dy / 8 - e)) {
            return kUnknown;
        }
        if (b_->dots > 0) {
            setac(b_, '=', 97);
            return kUnknown;
        }
        // Only a bar more than three times as wide as high keeps 100: 20 by 4 does, 10 by 4 drops
        // to 99 and so does not end the tests.
        int32_t c = dx > 2 * dy ? 100 : 98;
        if (dx <= 3 * dy) {
            c = Times(c, 99);
        }
        if (yD == 0) {
            c = Times(c, 96);
            setac(b_, '-', c);
            return c == 100 ? '-' : kUnknown;
        }
        // The baseline tells the two signs apart: a bar ending above it is a dash, one reaching it
        // an underscore.
        if (y1 < yB) {
            setac(b_, '-', c);
            return c == 100 ? '-' : kUnknown;
        }
        // The penalties for stubby underscores add up: 7 by 5 starts at 98, falls to 97 for its
        // width under 3 heights, then to 95 and 93 here.
        if (dx < 2 * dy) {
            c = Times(c, 98);
        }
        if (2 * dx < 3 * dy) {
            c = Times(c, 98);
        }
        setac(b_, '_', c);
        return kUnknown;
    }

    // 2. Equals of two bars.
    uint16_t TwoBars() {
        if (!(dx > 2 && dy > 2)) {
            return kUnknown;
        }
        const int32_t ia = x0 + dx / 10;
        const int32_t ib = x1 - dx / 10;
        // Looks for the upper bar's first row, past any rows light between the insets.
        int32_t r = y0;
        while (r < y1 && !HoldsDark(ia, ib, r, r)) {
            ++r;
        }
        if (r >= y1) {
            return kUnknown;
        }
        // Row r and the bottom row must be dark throughout between the insets, and the row halfway
        // between them light over the full width. With r = 10 and y1 = 18 the gap is sought in row
        // 14.
        if (HoldsLight(ia, ib, r, r) || HoldsDark(x0, x1, (r + y1) / 2, (r + y1) / 2) ||
            HoldsLight(ia, ib, y1, y1)) {
            return kUnknown;
        }
        setac(b_, '=', 100);
        return '=';
    }

    // 3. Colon.
    uint16_t Colon() {
        if (!(dy > 2 && dy >= 2 * dx)) {
            return kUnknown;
        }
        const int32_t ia = x0 + dx / 8;
        const int32_t ib = x1 - dx / 8;
        // i and j measure the dark part from the top and from the bottom, starting a sixteenth of
        // the height in to pass over ragged edges.
        int32_t i = dy / 16;
        while (i < dy / 2 && HoldsDark(ia, ib, y0 + i, y0 + i)) {
            ++i;
        }
        int32_t j = dy / 16;
        while (j < dy / 2 && HoldsDark(ia, ib, y1 - j, y1 - j)) {
            ++j;
        }
        // A count that reaches the middle has met no gap, so the shape is not two separate dots.
        if (i >= dy / 2 || j >= dy / 2) {
            return kUnknown;
        }
        int32_t c = yB != 0 && y1 > yB ? 98 : 100;
        if (yB != 0 && 2 * y0 > yA + yM) {
            c = Times(c, 98);
        }
        if (c_->descender) {
            c = Times(c, 99);
        }
        c -= 20 * (std::abs(i - j) / dy);
        // Each dot must be about as high as the box is wide. With dy = 20, a difference above 5
        // rejects the colon and one above 2 costs weight.
        if (std::abs(i - dx) > dy / 4 || std::abs(j - dx) > dy / 4) {
            return kUnknown;
        }
        if (std::abs(i - dx) > dy / 8) {
            c = Times(c, 98);
        }
        if (std::abs(j - dx) > dy / 8) {
            c = Times(c, 98);
        }
        // Only a box with exactly one dot counted can keep 100 and return at once.
        if (b_->dots != 1) {
            c = Times(c, 96);
        }
        setac(b_, ':', c);
        return c == 100 ? ':' : kUnknown;
    }

    // 4. Semicolon.
    uint16_t Semicolon() {
        if (!(2 * y0 > yA + yM && 4 * y1 >= yM + 3 * yB && dy > 5 && dx > 1 && dy > 2 * dx)) {
            return kUnknown;
        }
        int32_t i = 0;
        while (i < dy / 2 && HoldsDark(x0, x1, y0 + i, y0 + i)) {
            ++i;
        }
        int32_t j = 0;
        while (j < dy / 2 && HoldsDark(x0, x1, y1 - j, y1 - j)) {
            ++j;
        }
        // Only the upper part has to end before the middle; the lower one may run past it but must
        // not be shorter. A dot of 4 rows over a tail of 8 in a height of 20 passes.
        if (!(i < dy / 2 && j >= i)) {
            return kUnknown;
        }
        // A shape equal to its own mirror image has no tail to one side, so it is more likely a
        // colon and starts at 96. The map is addressed from 0,0 at the box's corner, whereas p_
        // takes page coordinates.
        bool mirror = true;
        const pixmap* m = c_->map;
        for (int32_t y = 0; y < dy && mirror; ++y) {
            for (int32_t x = 0; x < dx / 2 && mirror; ++x) {
                mirror = (pixel_value(m, x, y) < t_) == (pixel_value(m, dx - 1 - x, y) < t_);
            }
        }
        int32_t c = mirror ? 96 : 100;
        if (i == j && y1 <= yB) {
            c = Times(c, 97);
        }
        if (j - i < dy / 8) {
            c = Times(c, 99);
        }
        setac(b_, ';', c);
        return c == 100 ? ';' : kUnknown;
    }

    // The runs of test 5 and 6 fail when the bottom row lies further right than the top one.
    bool SlantedLikeAComma(int32_t max) const {
        // True when the bottom row's ink starts nearer the left edge than the top row's, and the
        // top row's ends nearer the right edge. Both comparisons are strict, so a square dot, with
        // equal runs, answers false.
        return LightRight(x0, y1, max) < LightRight(x0, y0, max) &&
               LightLeft(x1, y0, max) < LightLeft(x1, y1, max);
    }

    // 5. Full stop.
    void FullStop(uint16_t& bc) {
        if (!(3 * dy < yD - yA && std::abs(dx - dy) < (dx + dy) / 4 + 2 && 3 * y1 >= yM + 2 * yB &&
              5 * y0 >= 3 * yB + 2 * yM)) {
            return;
        }
        for (int32_t y = y0; y <= y1; ++y) {
            for (int32_t x = x0; x <= x1; ++x) {
                // u and v are distances from the box's centre in per cent of half its size, which
                // lets one pair of radii serve every size: a light pixel within 60 or a dark one
                // beyond 140 rejects the dot. The corner of a 5 by 5 square has u = v = -80, sum
                // 12800, so square dots pass.
                const int32_t u = ((2 * x - x1 - x0) * 100) / dx;
                const int32_t v = ((2 * y - y1 - y0) * 100) / dy;
                const int32_t r = u * u + v * v;
                if ((!Dark(x, y) && r < 3600) || (Dark(x, y) && r > 19600)) {
                    return;
                }
            }
        }
        if (SlantedLikeAComma(dx - 1)) {
            return;
        }
        bc = '.';
        // With a dot above, the colon ranks ahead of the full stop, yet bc stays '.'; the final
        // choice can still turn it into the best reading.
        if (b_->dots > 0) {
            setac(b_, ':', 99);
            setac(b_, '.', 97);
        } else {
            setac(b_, '.', 99);
        }
    }

    // 6. Comma.
    void Comma(uint16_t& bc) {
        if (!(3 * dy < 2 * (yD - yA) && yM + yB < 2 * y0)) {
            return;
        }
        const bool lower_left_light =
            region_colours(0, dx / 2, dy / 2, dy - 1, c_->map, t_, 1) == 0;
        // A shape at least one and a half times as wide as high passes only if its lower left
        // quarter is free of ink.
        if (!(2 * dx < 3 * dy || lower_left_light)) {
            return;
        }
        bc = ',';
        int32_t c;
        if (dy == 1 && dx == 1) {
            c = 97;
        } else if (dy == 2 && dx == 1) {
            c = 99;
        } else {
            // Apart from the tiny cases, only a mark higher than wide can reach 100. Even then the
            // later tests run, and the dispatcher returns bc after them.
            c = dx >= dy ? 99 : 100;
        }
        if (2 * dy >= yD - yA) {
            c = Times(c, 98);
        }
        // A clear slant costs one per cent and spares the mark the checks below, which look for a
        // tail: light at the left of the middle row and at the right of the bottom one.
        if (SlantedLikeAComma(dx - 1)) {
            c = Times(c, 99);
        } else {
            const int32_t middle = (y0 + y1 + 1) / 2;
            if (LightRight(x0, middle, dx - 1) < dx / 2) {
                c = Times(c, 98);
            }
            if (LightLeft(x1, y1, dx - 1) < dx / 2) {
                c = Times(c, 98);
            }
            const int32_t e = dy > 5 ? 1 : 0;
            if (LightLeft(x0, y1 - e, dx) > (dx + 1) / 2 && LightLeft(x0, y1, dx) > (dx + 1) / 2) {
                c = Times(c, 96);
            }
        }
        if (b_->dots == 1) {
            setac(b_, ';', c);
            setac(b_, ',', Times(c, 99));
        } else {
            setac(b_, ',', c);
        }
    }

    // 7. Apostrophe and double quote.
    uint16_t Quote(uint16_t& bc) {
        if (!(2 * dy < yD - yA + 1 && 2 * y0 < yM + yB && 3 * y1 < yM + 2 * yB + 2)) {
            return kUnknown;
        }
        bc = '\'';
        // Full weight needs the mark to end above the middle of the small letters' zone.
        int32_t c = 2 * y1 < yM + yB ? 100 : 96;
        if (3 * y1 >= yB + 2 * yM) {
            c = Times(c, 96);
        }
        // This searches the page under the mark down to yD, beyond the box itself, so ink standing
        // below lowers the weight.
        if (HoldsDark(x0, x1, (yM + yB) / 2, yD)) {
            c = Times(c, 98);
        }
        // Two strokes at the bottom row of a box wider than 4 pixels make the double quote; ink in
        // the column between them counts against it.
        if (dx > 4 && Crossings(x0, y1, x1, y1) == 2) {
            bc = '"';
            const int32_t centre = (x0 + x1) / 2;
            if (HoldsDark(centre, centre, y0, y1)) {
                c = Times(c, 96);
            }
        } else {
            if (Crossings(x0, y0, x1, y0) != 1) {
                c = Times(c, 96);
            }
            const int32_t middle = (y0 + y1) / 2;
            if (Crossings(x0, middle, x1, middle) != 1) {
                c = Times(c, 98);
            }
            if (dx > dy) {
                c = Times(c, 96);
            }
        }
        if (2 * y0 > yA + yM) {
            c = Times(c, 99);
        }
        setac(b_, bc, c);
        return c == 100 ? bc : kUnknown;
    }

    bool HighZone() const {
        // Accepts low, wide marks near the top of the line. With levels 0, 30, 60 and 80 the
        // height must be under 40, the top above 15 and the bottom above 40.
        return 2 * dy < yD - yA && dx >= dy && dy > 1 && 2 * y0 < yA + yM && 3 * y1 < yB + 2 * yM;
    }

    // 8. Tilde.
    void Tilde(uint16_t& bc) {
        if (!(HighZone() && dx > 3)) {
            return;
        }
        // The bottom row has to start further left and the top row end further right, and a line
        // along either must cross two strokes, as a wave does.
        if (LightRight(x0, y1, dx) < LightRight(x0, y0, dx) &&
            LightLeft(x1, y0, dx) < LightLeft(x1, y1, dx) && Crossings(x0, y0, x1, y0) == 2 &&
            Crossings(x0, y1, x1, y1) == 2) {
            bc = '~';
            setac(b_, '~', 99);
        }
    }

    // 9. Circumflex.
    void Circumflex(uint16_t& bc) {
        if (!(HighZone() && dx > 2)) {
            return;
        }
        const int32_t d = dx / 8;
        // A side that draws in by at least d towards the bottom contradicts a roof shape. Both of
        // the last two rows must show it, so one ragged row does not reject the mark.
        const bool from_left = LightRight(x0, y1, dx) - d >= LightRight(x0, y0, dx) &&
                               LightRight(x0, y1 - 1, dx) - d >= LightRight(x0, y0, dx);
        const bool from_right = LightLeft(x1, y1, dx) - d >= LightLeft(x1, y0, dx) &&
                                LightLeft(x1, y1 - 1, dx) - d >= LightLeft(x1, y0, dx);
        if (from_left || from_right) {
            return;
        }
        // One stroke at the apex and two feet; the feet may show in the last row or the one above
        // it.
        if (Crossings(x0, y0, x1, y0) == 1 &&
            (Crossings(x0, y1, x1, y1) == 2 || Crossings(x0, y1 - 1, x1, y1 - 1) == 2)) {
            bc = '^';
            setac(b_, '^', 99);
        }
    }

    recognition_context* c_;
    box* b_;
    const pixmap* p_;
    int32_t t_;
    int32_t x0, x1, y0, y1, dx, dy, yA, yM, yB, yD;
};

// The chain stops only when the latest answer is a code and the box's best reading is at 100. A
// recogniser that answers kUnknown keeps it going whatever the weights.
bool KeepsGoing(const box* b, uint16_t result) {
    return result == kUnknown || b->num_ac == 0 || b->ac_weight[0] < 100;
}

}  // namespace

const std::vector<chain_row>& recogniser_chain() {
    // Built once, on the first call. The order matters: once a row's answer is certain, the rows
    // after it are not asked.
    static const std::vector<chain_row> chain = {
        {"e E", shape_eE},
        {"f", shape_f},
        {"B b", shape_bB},
        {"D d", shape_dD},
        {"F", shape_F},
        {"U u", shape_uU},
        {"µ", shape_micro},
        {"V v", shape_vV},
        {"r R", shape_rR},
        {"m", shape_m},
        {"T t", recognize_T_t},
        {"s S", recognize_s_S},
        {"g G", recognize_g_G},
        {"x X", recognize_x_X},
        {"y Y", recognize_y_Y},
        {"z Z", recognize_z_Z},
        {"w W", recognize_w_W},
        {"A a", recognize_A_a},
        {"C c", recognize_C_c},
        {"L l", recognize_L_l},
        {"O o 0", recognize_O_o_0},
        {"p P", recognize_p_P},
        {"Q q", recognize_Q_q},
        {"i I j J", recognize_i_j_I_J},
        {"m n", shape_n},
        {"M", shape_M},
        {"N", shape_N},
        {"h", shape_h},
        {"H", shape_H},
        {"k", shape_k},
        {"K", shape_K},
        {"0 1 2 3 4 5 6 7 8 9", recognize_digits},
        {"> / \\ < ( ) [ ] { }", recognize_brackets},
        {"ß + $ & ? ! * @ §", recognize_symbols},
        {"ﬀ æ Æ ø Ø ¢ € ç Ç # • | % Ω", recognize_latin_symbols},
    };
    return chain;
}

uint16_t recognize_shape(box* b, const pixmap* map, int32_t threshold) {
    return recognize_shape_with(b, map, threshold, recogniser_chain());
}

uint16_t recognize_shape_with(box* b, const pixmap* map, int32_t threshold,
                              const std::vector<chain_row>& chain) {
    if (b == nullptr || b->p == nullptr) {
        return kUnknown;
    }
    // Zeroed at the start, so a box without frames is left with no holes recorded.
    recognition_context context{};
    context.b = b;
    context.map = map;
    context.threshold = threshold;
    const int32_t x0 = b->x0, x1 = b->x1, y0 = b->y0;
    int32_t y1 = b->y1;
    // The corner scaling divides by dx and dy, so the box must have x1 >= x0 and y1 >= y0.
    const int32_t dx = x1 - x0 + 1;
    const int32_t dy = y1 - y0 + 1;
    const int32_t yA = b->m1, yM = b->m2, yB = b->m3, yD = b->m4;
    // 1. Flags.
    context.ascender = (y0 < yM - (yM - yA) / 2 ||
                        (y0 < yM && y1 > yB && 2 * y1 < yB + yD && 2 * (yB - y1 + y0) <= yA + yM))
                           ? 1
                           : 0;
    // Set when the bottom lies past the middle of the descender zone: with yB = 60 and yD = 80,
    // from y1 = 71 on.
    context.descender = y1 > yB + (yD - yB) / 2 ? 1 : 0;
    // 2. Corners: the outer frame's vectors nearest to them.
    for (corner_probe& corner : context.corners) {
        // The start value is the squared distance between opposite corners on the scale below, 2 *
        // 128 * 128, so a vector has to be nearer than that to replace the centre. Without frames
        // the corners stay at the centre.
        corner = {(x0 + x1) / 2, (y0 + y1) / 2, 32768, 0};
    }
    // Vectors up to the end of the first frame belong to the outer border; those of later frames
    // are left out.
    const int32_t outer = b->num_frames > 0 ? b->frame_end[0] : 0;
    for (int32_t i = 0; i < outer; ++i) {
        const int32_t x = b->vectors[i][0];
        const int32_t y = b->vectors[i][1];
        // Offsets are in 128ths of the box's width or height, so narrow and wide boxes are
        // measured alike: 8 pixels in a width of 64 give 16. The distances in d follow the corners
        // top left, bottom left, bottom right, top right.
        const int32_t ax = ((x - x0) * 128) / dx;
        const int32_t bx = ((x - x1) * 128) / dx;
        const int32_t ay = ((y - y0) * 128) / dy;
        const int32_t by = ((y - y1) * 128) / dy;
        const int32_t d[4] = {ax * ax + ay * ay, ax * ax + by * by, bx * bx + by * by,
                              bx * bx + ay * ay};
        for (int k = 0; k < 4; ++k) {
            // The strict comparison keeps the earliest vector among equally near ones.
            if (d[k] < context.corners[k].d2) {
                context.corners[k] = {x, y, d[k], i};
            }
        }
    }
    // 3. Holes.
    if (b->num_frames >= 1) {
        num_hole(x0, x1, y0, y1, b->p, threshold, &context.holes);
    }
    // 4. A descender of the line above reaching into the box is cut off.
    if (2 * y0 < yM + yB && yD > yB && 2 * y1 > yB + yD) {
        // Searches downwards from the middle of the small letters for a row without ink, giving up
        // at the middle of the descender zone. With levels yM = 30, yB = 60 and yD = 80 it starts
        // at 45 and must find the row before 70.
        int32_t h = (yM + yB) / 2;
        while (region_colours(x0, x1, h, h, b->p, threshold, 1) == 1 && 2 * h < yB + yD) {
            ++h;
        }
        const int32_t centre = (x0 + x1) / 2;
        // The cut also needs the centre column to be light from that row down to yD; ink there
        // keeps the box whole.
        if (2 * h < yB + yD && region_colours(centre, centre, h, yD, b->p, threshold, 1) == 0 &&
            h > y0) {
            y1 = h;
            // The box itself is changed, so the tests below and the caller see the new bottom. The
            // flags, corners and holes were taken before and keep describing the full box.
            b->y1 = h;
        }
    }
    // 5. Punctuation.
    uint16_t bc = kUnknown;
    Punctuation punctuation(&context, dy);
    if (const uint16_t at_once = punctuation.Run(bc); at_once != kUnknown) {
        return at_once;
    }
    // 6. Digits only.
    const ocr_job* job = current_job();
    // Punctuation has run by now, so a certain dash or colon is returned even in this mode. The
    // digit recogniser's answer goes back directly, without the final choice.
    if (job != nullptr && job->digits_only) {
        return recognize_digits(&context);
    }
    // 7. The chain. A sign already sure is returned as the punctuation tests settled on it,
    // even where a dot made another reading the box's best (';' over a comma).
    if (bc != kUnknown && b->num_ac > 0 && b->ac_weight[0] == 100) {
        return bc;
    }
    // Starting from bc lets an uncertain sign stand if no row runs.
    uint16_t result = bc;
    for (const chain_row& row : chain) {
        if (!KeepsGoing(b, result)) {
            break;
        }
        // Each row overwrites the answer of the one before; an earlier, uncertain code lives on
        // only as a reading in the box.
        result = row.recognise(&context);
    }
    // 8. The final choice.
    if (b->num_ac == 0) {
        // A code can arrive without any reading, since setac drops characters the job's filter
        // forbids. It is reported and still answered.
        if (result != kUnknown) {
            std::fprintf(stderr, "<!--ERROR 576-->");
        }
        return result;
    }
    // Above 95 the best reading wins over whatever the last row answered, and the box's own code
    // is set to match.
    if (b->ac_weight[0] > 95) {
        result = b->ac_code[0];
        b->c = result;
    }
    // At 95 or less, the answer gives way to the best reading only if it is itself among the
    // readings. A chain that ended in kUnknown with a best weight of 95 therefore answers
    // kUnknown, while 96 would have given the best code.
    for (int32_t i = 0; i < b->num_ac; ++i) {
        if (b->ac_code[i] == result) {
            result = b->ac_code[0];
            break;
        }
    }
    return result;
}

}  // namespace Ocr
