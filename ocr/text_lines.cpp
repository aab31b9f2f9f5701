/*
 * Finds the lines of text among the current job's boxes and ties the boxes to them.
 * detect_text_lines hands detect_lines1 either the whole image or the zones divide_zone cuts it
 * into; the lines found are appended to job->lines, and AddLinesOfMarks then drops or inserts
 * some. add_line_infos gives boxes a line number and guide rows, which adjust_text_lines later
 * needs to refit the rows from recognized letters. The record holds rows corrected for the page's
 * slope, so rotation_shift is subtracted from a box's rows before comparing and added to guide
 * rows before storing them in a box. Index 0 of the record is a placeholder, so a box whose line
 * is 0 has none.
 */
#include "ocr/text_lines.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ocr/box.h"
#include "ocr/shape_probes.h"

namespace Ocr {

// The rows by which the slope dy/dx moves text at column x, cut towards zero: dx=1000, dy=10,
// x=250 gives 2. The product is formed in 64 bits because dy times x may not fit 32. A dx of 0
// stands for no slope and also avoids the division.
int32_t rotation_shift(const line_record& lines, int32_t x) {
    return lines.dx != 0 ? static_cast<int32_t>(static_cast<int64_t>(lines.dy) * x / lines.dx) : 0;
}

namespace {

// Collects the pointers once so that callers can walk the boxes repeatedly with plain loops. The
// boxes themselves stay where the list has them; walking ends at the stop sentinel, so an empty
// list gives an empty vector.
std::vector<box*> AllBoxes(ocr_job* job) {
    std::vector<box*> boxes;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        boxes.push_back(static_cast<box*>(e->data));
    }
    return boxes;
}

// A box of a region with its tops and bottoms corrected by the rotation at its left edge.
struct Member {
    box* b;
    int32_t top;     // corrected
    int32_t bottom;  // corrected
};

// One line of the record, to move it from index to index.
struct Guides {
    // From top to bottom: m1 is the top of tall letters, m2 the top of small ones, m3 the base
    // line, m4 the bottom of letters that reach below it. x0 and x1 are the outer columns, wt the
    // confidence in percent.
    int32_t m1, m2, m3, m4, x0, x1, wt, pitch, mono;

    // The values are filled in by position, so their order here must follow the order of the
    // fields.
    static Guides Of(const line_record& lines, int32_t i) {
        return {lines.m1[i], lines.m2[i], lines.m3[i],    lines.m4[i],  lines.x0[i],
                lines.x1[i], lines.wt[i], lines.pitch[i], lines.mono[i]};
    }
    void Put(line_record& lines, int32_t i) const {
        lines.m1[i] = m1;
        lines.m2[i] = m2;
        lines.m3[i] = m3;
        lines.m4[i] = m4;
        lines.x0[i] = x0;
        lines.x1[i] = x1;
        lines.wt[i] = wt;
        lines.pitch[i] = pitch;
        lines.mono[i] = mono;
    }
};

// Mean of votes for a row, rounded to nearest or, with up set, to the next higher number: sum 31
// of 3 votes gives 10 or 11. Both roundings assume sums that aren't negative. No votes give 0.
int32_t RoundedMean(int64_t sum, int32_t count, bool up) {
    if (count == 0) {
        return 0;
    }
    return static_cast<int32_t>(up ? (sum + count - 1) / count : (sum + count / 2) / count);
}

}  // namespace

// Works down the region: each round seeds a line with the highest suitable box, estimates its four
// rows, refines them by votes, repairs doubtful ones and stores the result. Answers the number of
// lines this call added, not the total in the record.
int32_t detect_lines1(pixmap* image, int32_t x, int32_t y, int32_t width, int32_t height) {
    ocr_job* job = current_job();
    if (job == nullptr) {
        return 0;
    }
    line_record& lines = job->lines;
    // The first call opens the record with the placeholder at index 0, so real lines start at 1.
    // This comes before the height test, so that even a region too flat to search leaves the
    // record set up.
    if (lines.num_lines == 0) {
        lines.m1[0] = lines.m2[0] = lines.m3[0] = lines.m4[0] = 0;
        lines.x0[0] = image != nullptr ? image->x : 0;
        lines.x1[0] = 0;
        lines.pitch[0] = job->space_width;
        lines.mono[0] = 0;
        lines.num_lines = 1;
    }
    if (height <= 3) {
        return 0;
    }
    const int32_t verbose = job->verbose;
    std::vector<Member> members;
    for (box* b : AllBoxes(job)) {
        // A box must lie wholly inside the region. The test uses its rows as they are in the
        // image; the correction for slope follows only for the boxes kept.
        if (b->c == kPicture || b->x0 < x || b->x1 > x + width - 1 || b->y0 < y ||
            b->y1 >= y + height) {
            continue;
        }
        const int32_t shift = rotation_shift(lines, b->x0);
        members.push_back({b, b->y0 - shift, b->y1 - shift});
    }
    // The typical letter height: of the letters with one hole, else of every box above 3 rows.
    int64_t sum = 0;
    int32_t count = 0;
    for (const Member& m : members) {
        const box* b = m.b;
        // An outer frame with positive volume and an inner one with negative volume make a shape
        // with a single hole. Dots and strokes have none, so they can't pull the mean height down.
        if (b->num_frames == 2 && b->frame_vol[0] > 0 && b->frame_vol[1] < 0) {
            sum += b->y1 - b->y0 + 1;
            ++count;
        }
    }
    if (count == 0) {
        for (const Member& m : members) {
            if (m.b->y1 - m.b->y0 + 1 > 3) {
                sum += m.b->y1 - m.b->y0 + 1;
                ++count;
            }
        }
    }
    if (count == 0) {
        return 0;
    }
    const auto my = static_cast<int32_t>(sum / count);
    if (my <= 3) {
        return 0;
    }
    if (verbose & 16) {
        std::fprintf(stderr, "\n# detect_lines1(%d %d %d %d) vvv&16 chars=%d my=%d\n#  ", x, y,
                     width, height, count, my);
    }
    const int32_t bottom_of_region = y + height - 1;
    int32_t s = y;
    int32_t lowest_m3 = y;
    int32_t lowest_m4 = y;
    int32_t found = 0;
    // s is the first corrected row still open for a seed. Each round either leaves the loop or
    // raises s by at least one row, which is what makes the search end.
    while (s < bottom_of_region) {
        const int32_t index = lines.num_lines;
        if (index >= kMaxLines) {
            std::fprintf(stderr, "Warning: lines>MAXlines\n");
            break;
        }
        if (verbose & 16) {
            std::fprintf(stderr, "searching new line %d\n#  ", index);
        }
        // a. The seed: the highest box of one part and of a letter's height below s.
        const Member* seed = nullptr;
        for (const Member& m : members) {
            const int32_t h = m.b->y1 - m.b->y0;
            // h is one less than the height in rows. With my=20 a seed needs h from 14 to 59,
            // which rules out dots as well as glued blocks of several lines. Ties on the top go to
            // the box that comes first.
            if (m.b->num_parts > 1 || m.top < s || !(2 * my < 3 * h && h < 3 * my && h > 4)) {
                continue;
            }
            if (seed == nullptr || m.top < seed->top) {
                seed = &m;
            }
        }
        if (seed == nullptr || seed->top >= bottom_of_region) {
            break;
        }
        int32_t m1 = seed->top;
        if (verbose & 16) {
            std::fprintf(stderr, " most upper box at new line xy= %4d %4d %+4d %+4d\n#  ",
                         seed->b->x0, seed->b->y0, seed->b->x1 - seed->b->x0 + 1,
                         seed->b->y1 - seed->b->y0 + 1);
        }
        // b. Start values.
        int32_t m2 = m1;
        int32_t m4 = m1;
        // Two letter heights below the top is further down than a base line is expected, and so
        // doubles as the mark for "no base line found yet".
        int32_t m3 = m1 + 2 * my;
        int32_t ma = m1 + my;
        const int32_t q = my / 4;
        int32_t lx0 = x + width - 1;
        int32_t lx1 = x;
        auto widen = [&](const box* b) {
            lx0 = std::min(lx0, b->x0);
            lx1 = std::max(lx1, b->x1);
        };
        // c. First sweep: marks above the line, and the members, whose middles lie above the
        // seed's bottom.
        int32_t chars = 0;
        // Resets everything it estimates, so that it can be run a second time with another seed
        // bottom. m2, m3 and m4 move while the boxes are visited, and later boxes are judged by
        // the values reached so far; the order of the boxes can therefore matter.
        auto sweep = [&](int32_t seed_bottom) {
            m2 = m4 = m1;
            m3 = m1 + 2 * my;
            ma = m1 + my;
            lx0 = x + width - 1;
            lx1 = x;
            chars = 0;
            for (const Member& m : members) {
                if (m.top < s) {
                    continue;
                }
                const box* b = m.b;
                const int32_t h = b->y1 - b->y0;
                // ma remembers the top of the highest small mark that ends near or above the
                // line's top, such as an accent or the dot of an i. The repairs below use it when
                // the letters alone don't show where tall letters would begin.
                if (h < my && b->y0 >= s && m.bottom < m1 + q && m.top < ma) {
                    ma = m.top;
                }
                // With my=20 and m1=100 a member is 14 to 59 rows high, has its top in 100 to 122
                // and its bottom in 110 to 160. The last condition wants its middle no lower than
                // the seed's bottom, which keeps out boxes of the next line.
                const bool member = 2 * my < 3 * (h + 1) && h + 1 < 3 * my && h + 1 > 3 &&
                                    m1 <= m.top && m.top <= m1 + 9 * my / 8 &&
                                    m1 + my / 2 <= m.bottom && m.bottom <= m1 + 3 * my &&
                                    2 * seed_bottom >= m.top + m.bottom;
                if (!member) {
                    continue;
                }
                if (m.top > m2) {
                    m2 = m.top;
                    if (verbose & 16) {
                        std::fprintf(stderr, " set m2= %d yy= %d\n#  ", m2, b->y0);
                    }
                }
                // For very small letters a bottom must also stay within one letter height of the
                // current base line, since the next line is then only a few rows away.
                if ((my > 6 || m.bottom < m3 + my) && m.bottom > m4) {
                    m4 = m.bottom;
                }
                // The base line moves up to a higher bottom only if that bottom lies low enough in
                // the line. With m1=100, my=20 and m3 still 140, a first letter ending at 119 sets
                // m4=119, and 4*119=476 exceeds 100+3*119=457, so it qualifies.
                if (m.bottom < m3 &&
                    ((2 * m.bottom > m2 + m4 && m1 < m2) || 4 * m.bottom > m1 + 3 * m4)) {
                    // The rows below the box are looked at before its bottom is believed: ink
                    // close beneath may be the rest of the same letter, and then the base line
                    // would come out too high.
                    const int32_t below_from = b->y1 + 1;
                    const int32_t below_to = b->y1 + my / 2;
                    const bool clear = region_colours(b->x0, b->x1, below_from, below_to, image,
                                                      job->threshold, 1) == 0;
                    const bool far_row = region_colours(b->x0, b->x1, below_to, below_to, image,
                                                        job->threshold, 1) == 1;
                    const int32_t middle = (b->y0 + b->y1) / 2;
                    if (clear || far_row ||
                        count_crossings(b->x0, middle, b->x1, middle, image, job->threshold) > 2) {
                        m3 = m.bottom;
                    }
                }
                // A member whose middle lies below the base line shows that the line was set too
                // high. It is lowered to that member's bottom, unless the bottom is so near m4
                // that it belongs to a letter reaching below.
                if (m.top + m.bottom > 2 * m3 && m.bottom < m4 - q - 1 && 2 * m.bottom >= m2 + m4 &&
                    m1 < m2) {
                    m3 = m.bottom;
                }
                widen(b);
                ++chars;
            }
        };
        sweep(seed->bottom);
        // A seed that ends above the base line its neighbours found (the bar of an exclamation
        // mark, whose dot is not glued to it yet) would keep the letters reaching below it (the
        // y of "yes!") out of the line: the base line stands for its bottom.
        if (m3 < m1 + 2 * my && seed->bottom + q < m3) {
            // An m3 still at its start value would mean that no base line was found, so there
            // would be nothing to stand in for the seed's bottom.
            sweep(m3);
        }
        if (verbose & 16) {
            std::fprintf(stderr, " step 1 y=%4d m= %4d %+3d %+3d %+3d my=%2d chars=%3d\n#  ", s, m1,
                         m2 - m1, m3 - m1, m4 - m1, my, chars);
        }
        if (m3 == m1) {
            break;
        }
        // d. Second sweep: the votes for the four base lines.
        int64_t vote_sum[4] = {0, 0, 0, 0};
        // Index 0 to 3 stands for m1 to m4. A box casts two votes, one with its top and one with
        // its bottom.
        int32_t votes[4] = {0, 0, 0, 0};
        for (const Member& m : members) {
            const int32_t h = m.b->y1 - m.b->y0;
            // Rows may stray by q, a quarter of the letter height, from the range the first sweep
            // found. Boxes are taken from the whole region here, including those whose top lies
            // above s.
            if (!(2 * h > my && h < 4 * my && m.top >= m1 - q && m.top <= m2 + q &&
                  m.bottom >= m3 - q && m.bottom <= m4 + q)) {
                continue;
            }
            // Each edge votes for the nearer row, and a tie goes outwards: with m1=100 and m2=106
            // a top at 103 counts for m1, with m3=120 and m4=126 a bottom at 123 counts for m4.
            const int top_line = std::abs(m.top - m1) <= std::abs(m.top - m2) ? 0 : 1;
            const int bottom_line = std::abs(m.bottom - m3) < std::abs(m.bottom - m4) ? 2 : 3;
            vote_sum[top_line] += m.top;
            ++votes[top_line];
            vote_sum[bottom_line] += m.bottom;
            ++votes[bottom_line];
            widen(m.b);
        }
        // A row without votes keeps its estimate from the first sweep; taking the mean regardless
        // would set it to 0. The two lower rows are rounded up, the two upper ones to nearest.
        if (votes[0] > 0) {
            m1 = RoundedMean(vote_sum[0], votes[0], false);
        }
        if (votes[1] > 0) {
            m2 = RoundedMean(vote_sum[1], votes[1], false);
        }
        if (votes[2] > 0) {
            m3 = RoundedMean(vote_sum[2], votes[2], true);
        }
        if (votes[3] > 0) {
            m4 = RoundedMean(vote_sum[3], votes[3], true);
        }
        // e. Every box within the line widens it.
        for (const Member& m : members) {
            const box* b = m.b;
            // No letter height is asked for here, so commas and dots inside the rows also stretch
            // the line's columns. One row of slack is given at the top and at the bottom.
            if (b->y0 >= m1 - 1 && b->y0 <= m4 && b->y1 >= m1 && b->y1 <= m4 + 1) {
                widen(b);
            }
        }
        if (verbose & 16) {
            std::fprintf(stderr, " step 2 y=%4d m= %4d %+3d %+3d %+3d\n#  ", s, m1, m2 - m1,
                         m3 - m1, m4 - m1);
        }
        // f. No height: try again below.
        if (m1 == m4) {
            // The step past the middle of m3 and m4 could be zero or backwards here, so at least
            // one row is added to keep the loop moving.
            s = std::max(s + 1, (m3 + m4) / 2 + 1);
            continue;
        }
        // g. Quality.
        int32_t wt = 100;
        // The tops are doubtful when m1 and m2 nearly coincide, measured against the x-height.
        // With m3-m2=16 a distance of 2 gives 15 < 16 and is doubtful, while 3 gives 20 and
        // passes. The bottoms are judged likewise on the next line.
        bool upper = 5 * (m2 - m1) + 5 < m3 - m2 || m2 - m1 < 2;
        bool lower = 5 * (m4 - m3) + 5 < m3 - m2 || m4 - m3 < 1;
        if (upper) {
            wt = 75;
        }
        if (lower) {
            // One doubtful side leaves 75, both leave 75*75/100 = 56. AddLinesOfMarks relies on
            // this: its test for less than 75 picks lines with both sides doubtful.
            wt = wt * 75 / 100;
        }
        if ((upper || lower) && verbose) {
            std::fprintf(stderr, " trouble on line %d, wt*100= %d\n", index, wt);
            std::fprintf(stderr, "#   m= %4d %+3d %+3d %+3d\n", m1, m2 - m1, m3 - m1, m4 - m1);
            std::fprintf(stderr, "#   i=  %3d %3d %3d %3d (counts)\n", votes[0], votes[1], votes[2],
                         votes[3]);
            std::fprintf(stderr, upper && lower ? "#   all boxes of same high!\n#  "
                                 : upper        ? "#   all boxes of same upper bound!\n#  "
                                                : "#   all boxes of same lower bound!\n#  ");
        }
        // h. Repairs.
        const bool repaired = upper || lower;
        // The branches clear the flags they have settled, which is why the fact that a repair took
        // place was saved beforehand.
        if (upper && lower) {
            if (my < m4 - m1) {
                // Boxes taller than the typical letter are taken for a line of tall letters: m1
                // and m3 stay, and narrow margins are added. With my=20, m1=100 and m3=m4=124 this
                // gives m2=103 and m4=127. Both flags are cleared so that m4 isn't widened again
                // below.
                m4 = m3 + my / 8 + 1;
                m2 = m1 + my / 8 + 1;
                upper = lower = false;
            } else if (ma < m1 && ma > lowest_m4) {
                // A mark above the letters, but below the previous line, supplies the missing top,
                // and the letters' own top remains as m2. lower stays set, so m4 still gets its
                // share below.
                m1 = ma;
                upper = false;
            } else {
                // Nothing else to go by: the letters are read as tall ones, with the x-height
                // starting a quarter of the way down. m1=100 and m3=120 give m2=106.
                m2 = m1 + (m3 - m1) / 4 + 1;
            }
        } else if (upper) {
            // The bottoms differ but the tops agree, so the common top is read as that of small
            // letters and m1 is placed above it. With m2=100 and m3=120, b is 95. If the line
            // above is close, m1 goes halfway to its m4 instead: 80 gives 90.
            const int32_t b = m2 - (m3 - m2) / 4;
            if (lowest_m3 < b) {
                m1 = m1 - lowest_m4 < m4 - m1 ? (m2 + lowest_m4) / 2 : b;
            }
        }
        if (repaired) {
            // Later distances between the rows rely on m1 and m2 being apart, and a repair may
            // have left them equal.
            m2 = std::max(m2, m1 + 2);
            if (lower) {
                // Adds a quarter of the height so far for letters reaching below: m1=100 and
                // m3=m4=120 give 126.
                m4 = m3 + (m4 - m1) / 4 + 1;
            }
            if (verbose & 16) {
                std::fprintf(stderr, " m= %4d %+2d %+2d %+2d  my= %4d\n#  ", m1, m2 - m1, m3 - m1,
                             m4 - m1, my);
            }
        }
        // i. Store the line.
        Guides{m1, m2, m3, m4, lx0, lx1, wt, 0, 0}.Put(lines, index);
        if (verbose & 16) {
            std::fprintf(stderr, " m= %4d %+3d %+3d %+3d w= %d (line=%d)\n#  ", m1, m2 - m1,
                         m3 - m1, m4 - m1, wt, index);
        }
        // The line was already written at this index, but it counts only when it is high enough.
        // Otherwise num_lines stays as it is and the next line found overwrites the slot.
        if (m4 - m1 > 4) {
            ++lines.num_lines;
            ++found;
        }
        lowest_m3 = m3;
        lowest_m4 = m4;
        // The next seed may start above m4, because tall letters of a closely set line can overlap
        // the descenders of this one: m3=120 and m4=126 continue at 124.
        s = std::max(s + 1, (m3 + m4) / 2 + 1);
    }
    if (verbose) {
        std::fprintf(stderr, " num_lines= %d", found);
    }
    return found;
}

namespace {

// Paints a zone's outline into the debug image: the value 16 keeps every pixel on its side of
// the threshold.
void OutlineZone(ocr_job* job, int32_t x, int32_t y, int32_t w, int32_t h) {
    pixmap* image = &job->debug_image;
    if (image->p == nullptr) {
        return;
    }
    auto mark = [&](int32_t px, int32_t py) {
        if (px >= 0 && py >= 0 && px < image->x && py < image->y) {
            image->p[static_cast<size_t>(py) * image->x + px] |= 16;
        }
    };
    for (int32_t i = 0; i < w; ++i) {
        mark(x + i, y);
        mark(x + i, y + h - 1);
    }
    for (int32_t j = 0; j < h; ++j) {
        mark(x, y + j);
        mark(x + w - 1, y + j);
    }
}

}  // namespace

// Cuts a zone along empty bands or beside pictures until no cut is left, then searches the
// remaining zone for lines. The upper or left part of a cut is handled first, which sets the order
// of the lines in the record. Answers 0, or -1 when the recursion gets too deep, which is passed
// up and ends the division.
int32_t divide_zone(pixmap* image, int32_t x, int32_t y, int32_t width, int32_t height,
                    int32_t level) {
    ocr_job* job = current_job();
    if (job == nullptr || image == nullptr) {
        return 0;
    }
    if (level > 1000) {
        return -1;
    }
    // The first part of a cut is a recursive call, the second goes round this loop with the same
    // level. The level thus counts nested first parts, not the number of cuts.
    while (true) {
        if (width <= 0 || height <= 0) {
            return 0;
        }
        const int32_t strip = image->y / 128;
        // Zones lying wholly in a thin strip at the top or bottom edge are left out. With 1280
        // image rows the strip is 10: a zone within rows 0 to 9 is dropped, as is one that starts
        // at row 1270 or later.
        if ((y == 0 && y + height - 1 < strip) || (y > image->y - 1 - strip)) {
            return 0;
        }
        if (job->verbose) {
            std::fprintf(stderr, "\n# r=%2d ", level);
        }
        // 2. The zone shrinks to its boxes.
        std::vector<box*> inside;
        int32_t zx0 = INT32_MAX, zy0 = INT32_MAX, zx1 = INT32_MIN, zy1 = INT32_MIN;
        int64_t sum_w = 0, sum_h = 0;
        int32_t letters = 0;
        for (box* b : AllBoxes(job)) {
            // A box that crosses the zone's border belongs to neither side. Dividing at empty
            // bands is meant to make this rare.
            if (b->x0 < x || b->x1 > x + width - 1 || b->y0 < y || b->y1 > y + height - 1) {
                continue;
            }
            inside.push_back(b);
            zx0 = std::min(zx0, b->x0);
            zy0 = std::min(zy0, b->y0);
            zx1 = std::max(zx1, b->x1);
            zy1 = std::max(zy1, b->y1);
            // Pictures and specks still widen the zone's bounds, but they stay out of the mean
            // letter size, against which the bands are measured below.
            if (b->c != kPicture && b->y1 - b->y0 + 1 > 4) {
                sum_w += b->x1 - b->x0 + 1;
                sum_h += b->y1 - b->y0 + 1;
                ++letters;
            }
        }
        if (letters == 0) {
            return 0;
        }
        x = zx0;
        y = zy0;
        width = zx1 - zx0 + 1;
        height = zy1 - zy0 + 1;
        const auto aw = static_cast<int32_t>(sum_w / letters);
        const auto ah = static_cast<int32_t>(sum_h / letters);
        int32_t cut = 0;  // 1 vertical, 2 horizontal
        int32_t cut_x = 0, cut_y = 0;
        if (level <= 7) {
            // 4. The tallest empty band below a box and the widest one right of a box. The
            // bands come from the highest top among the boxes ending lower, and the leftmost
            // left edge among the boxes ending further right: suffix minima over sorted ends.
            std::vector<const box*> tall;
            for (const box* b : inside) {
                // Boxes up to half the mean height don't block a band, so a stray dot or comma
                // can't keep two columns together.
                if (b->c != kPicture && 2 * (b->y1 - b->y0 + 1) > ah) {
                    tall.push_back(b);
                }
            }
            int32_t gy = 0, gx = 0;
            // A ruled table is read row by row: no cut runs down between its columns.
            auto through_table = [&](int32_t cut_at) {
                for (int32_t t = 0; t < job->num_tables; ++t) {
                    const int32_t* table = job->tables[t];
                    // The table's left and right columns are at 0 and 2, its top and bottom rows
                    // at 1 and 3. A cut on its very edge is allowed, and a table that shares no
                    // rows with the zone doesn't matter.
                    if (table[0] < cut_at && cut_at < table[2] && table[1] <= y + height - 1 &&
                        table[3] >= y) {
                        return true;
                    }
                }
                return false;
            };
            // Finds the widest empty band in one direction; end and start choose the direction.
            // With one box over 0 to 10 and the next over 21 to 30 the band is 10 wide and its
            // middle is 15. gap and at change only for a strictly wider band that allowed accepts.
            auto band = [&](auto end, auto start, int32_t zone_end, int32_t& gap, int32_t& at,
                            auto allowed) {
                std::vector<const box*> sorted = tall;
                std::sort(sorted.begin(), sorted.end(),
                          [&](const box* a, const box* b) { return end(a) < end(b); });
                // The extra last entry stands for "no box beyond": the band then runs up to the
                // zone's end.
                std::vector<int32_t> min_start(sorted.size() + 1, zone_end + 1);
                for (size_t i = sorted.size(); i-- > 0;) {
                    min_start[i] = std::min(min_start[i + 1], start(sorted[i]));
                }
                for (size_t i = 0; i < sorted.size(); ++i) {
                    // The boxes that end strictly beyond this one.
                    const size_t j = static_cast<size_t>(
                        std::upper_bound(
                            sorted.begin() + static_cast<std::ptrdiff_t>(i), sorted.end(),
                            end(sorted[i]),
                            [&](int32_t value, const box* b) { return value < end(b); }) -
                        sorted.begin());
                    const int32_t limit = min_start[j];
                    // A box that ends further on but starts before this end makes g negative, so
                    // overlapping boxes close the band by themselves.
                    const int32_t g = limit - end(sorted[i]) - 1;
                    if (g > gap && allowed((end(sorted[i]) + limit) / 2)) {
                        gap = g;
                        at = (end(sorted[i]) + limit) / 2;
                    }
                }
            };
            band([](const box* b) { return b->y1; }, [](const box* b) { return b->y0; },
                 y + height - 1, gy, cut_y, [](int32_t) { return true; });
            band([](const box* b) { return b->x1; }, [](const box* b) { return b->x0; },
                 x + width - 1, gx, cut_x, [&](int32_t at) { return !through_table(at); });
            // 5. The cut.
            if (gx > aw && 2 * gy < gx && (5 * gx < height || (10 * gy < gx && gy > 0))) {
                // Columns are split when the gap is wider than a letter, more than twice the
                // vertical gap, and small against the zone's height. With aw=12, gx=30, gy=10 and
                // height=400 all hold: 20 < 30 and 150 < 400. The horizontal cut is considered
                // only if this fails.
                cut = 1;
            } else if (5 * gy < width && gy > ah) {
                cut = 2;
            }
            // A picture that fills the zone nearly from side to side, or from top to bottom,
            // overrides the cut chosen from the letters. The first one with enough room beside it
            // decides.
            for (const box* p : inside) {
                if (p->c != kPicture) {
                    continue;
                }
                int32_t picture_cut = 0;
                if (width < p->x1 - p->x0 + 4) {
                    // The picture goes into the first part if at least 4 rows remain below it,
                    // else into the second if at least 5 lie above. Keeping such a margin stops
                    // slivers from being cut off.
                    if (y + height - 1 - p->y1 >= 4) {
                        picture_cut = 2;
                        cut_y = p->y1 + 1;
                    } else if (p->y0 - y >= 5) {
                        picture_cut = 2;
                        cut_y = p->y0 - 1;
                    }
                } else if (height < p->y1 - p->y0 + 4) {
                    if (x + width - 1 - p->x1 >= 4) {
                        picture_cut = 1;
                        cut_x = p->x1 + 1;
                    } else if (p->x0 - x >= 5) {
                        picture_cut = 1;
                        cut_x = p->x0 - 1;
                    }
                }
                if (picture_cut != 0) {
                    cut = picture_cut;
                    break;
                }
            }
            // A cut that leaves the whole zone on one side cuts nothing.
            if ((cut == 1 && (cut_x < x || cut_x >= x + width - 1)) ||
                (cut == 2 && (cut_y < y || cut_y >= y + height - 1))) {
                // Without this the next zone could be as large as the present one, and the
                // division would make no progress.
                cut = 0;
            }
            if (job->verbose) {
                std::fprintf(stderr, " i=%d", cut);
                if (cut != 0) {
                    std::fprintf(stderr, " divide at %s x=%4d y=%4d dx=%4d dy=%4d",
                                 cut == 1 ? "x" : "y", cut_x, cut_y, width, height);
                }
            }
        }
        if (cut == 1) {
            if (divide_zone(image, x, y, cut_x - x + 1, height, level + 1) < 0) {
                return -1;
            }
            // Both parts contain the cut column. The new width needs the old x, so it must be
            // computed before x is moved.
            width = x + width - cut_x;
            x = cut_x;
            continue;
        }
        if (cut == 2) {
            if (divide_zone(image, x, y, width, cut_y - y + 1, level + 1) < 0) {
                return -1;
            }
            height = y + height - cut_y;
            y = cut_y;
            continue;
        }
        if (width < 5 || height < 7) {
            if (job->verbose) {
                std::fprintf(stderr, " empty box");
            }
            return 0;
        }
        if (job->verbose) {
            std::fprintf(stderr, " box detected at %4d %4d %4d %4d", x, y, width, height);
        }
        OutlineZone(job, x, y, width, height);
        detect_lines1(image, x, y, width, height);
        return 0;
    }
}

namespace {

// Whether line i would take the box, as add_line_infos judges it.
bool LineTakes(const line_record& lines, int32_t i, const box* b, int32_t avx) {
    // An equal m1 and m4 marks a line without height. The right end allows avX more columns than
    // the line has, so that a mark following its last letter still fits.
    if (lines.m1[i] == lines.m4[i] || b->x0 < lines.x0[i] || b->x1 > lines.x1[i] + avx) {
        return false;
    }
    const int32_t r = rotation_shift(lines, (b->x0 + b->x1) / 2);
    const int32_t m1 = lines.m1[i] + r, m3 = lines.m3[i] + r, m4 = lines.m4[i] + r;
    // With m1=100, m3=120 and m4=126 the box's top must lie in 90 to 128 and its bottom in 98 to
    // 140. The bounds must stay the same as in add_line_infos, or boxes would count as loose here
    // and still get a line there.
    return b->y1 >= m1 - 2 && b->y0 >= m1 - (m3 - m1) / 2 && b->y0 <= m4 + 2 &&
           b->y1 <= 2 * m3 - m1;
}

// Takes a copy because nth_element reorders it. An even count gives the upper of the two middle
// values, {3, 5, 8, 9} giving 8. The list must not be empty.
int32_t Median(std::vector<int32_t> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The lines of marks alone, none of them a letter's height to seed a line (";:,", "...",
// "* * *"), which would otherwise fall out of the text: a zone's cut may even run through them,
// as it looks at letters only. A line found of such marks alone (its guide lines those of the
// marks, a third of the page's line or less, and uncertain) is taken back. The boxes smaller
// than a line that no line takes then make, in bands of rows of their own away from the lines,
// lines with the page's guide lines, set on the base line the band's lowest dot (round, a third
// of the x-height at most) stands on, or with the band in the middle of the x-height when it
// has no dot. Each goes after the last line above it that shares its columns (before the first
// below when there is none). Answers the lines added.
int32_t AddLinesOfMarks(ocr_job* job) {
    line_record& lines = job->lines;
    std::vector<int32_t> ascent, xheight, descent;
    for (int32_t pass = 0; pass < 2 && ascent.empty(); ++pass) {
        for (int32_t i = 1; i < lines.num_lines && i < kMaxLines; ++i) {
            // The first pass trusts lines of full weight alone; the second accepts the others if
            // there were none. The height test also passes over lines too flat to measure.
            if (lines.m4[i] - lines.m1[i] > 4 && (pass == 1 || lines.wt[i] == 100)) {
                ascent.push_back(lines.m2[i] - lines.m1[i]);
                xheight.push_back(lines.m3[i] - lines.m2[i]);
                descent.push_back(lines.m4[i] - lines.m3[i]);
            }
        }
    }
    if (ascent.empty()) {
        return 0;
    }
    // Medians keep a few headings or misjudged lines from setting the page's measures. The three
    // parts are taken separately, so together they need not match any single line.
    const int32_t a = Median(ascent), xh = Median(xheight), d = Median(descent);
    const int32_t height = a + xh + d;
    for (int32_t i = 1; i < lines.num_lines && i < kMaxLines;) {
        if (3 * (lines.m4[i] - lines.m1[i]) <= height && lines.wt[i] < 75) {
            // Closes the hole by moving the later lines up one index. i stays where it is, because
            // the next line to judge has just moved there.
            for (int32_t k = i; k + 1 < lines.num_lines && k + 1 < kMaxLines; ++k) {
                Guides::Of(lines, k + 1).Put(lines, k);
            }
            --lines.num_lines;
        } else {
            ++i;
        }
    }
    struct Loose {
        const box* b;
        int32_t top, bottom;  // corrected by the rotation
    };
    std::vector<Loose> loose;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        const box* b = static_cast<const box*>(e->data);
        const int32_t h = b->y1 - b->y0 + 1, w = b->x1 - b->x0 + 1;
        // Boxes as high as a line aren't marks, and anything only one pixel high or wide is
        // treated as dirt.
        if (b->c == kPicture || h >= height || h < 2 || w < 2) {
            continue;
        }
        bool taken = false;
        for (int32_t i = 1; i < lines.num_lines && i < kMaxLines && !taken; ++i) {
            taken = LineTakes(lines, i, b, job->avX);
        }
        if (!taken) {
            const int32_t shift = rotation_shift(lines, b->x0);
            loose.push_back({b, b->y0 - shift, b->y1 - shift});
        }
    }
    std::sort(loose.begin(), loose.end(),
              [](const Loose& p, const Loose& q) { return p.top < q.top; });
    const int32_t near = 4 * std::max(job->avX, 1);
    int32_t added = 0;
    // A line of marks: in a band of rows (marks whose rows overlap, or lie less than half an
    // x-height apart, as the dots of a colon), the marks that stand less than two x-heights
    // apart; specks of a scan's noise lie far apart.
    auto add_line = [&](const std::vector<const Loose*>& marks) {
        // The extreme values let the first mark set each bound. The weight of 75 keeps the line
        // uncertain without bringing it below the limit used for taking lines back.
        Guides line{INT32_MAX, 0, 0, INT32_MIN, INT32_MAX, INT32_MIN, 75, 0, 0};
        int32_t widest = 0, dot = INT32_MIN;
        for (const Loose* m : marks) {
            const box* b = m->b;
            const int32_t w = b->x1 - b->x0 + 1, h = b->y1 - b->y0 + 1;
            line.m1 = std::min(line.m1, m->top);
            line.m4 = std::max(line.m4, m->bottom);
            line.x0 = std::min(line.x0, b->x0);
            line.x1 = std::max(line.x1, b->x1);
            widest = std::max(widest, w);
            // Round means that the longer side is at most four thirds of the shorter, as with 4 by
            // 3. With an x-height of 15 a dot is at most 5 pixels long.
            if (3 * std::max(w, h) <= 4 * std::min(w, h) && 3 * std::max(w, h) <= xh) {
                dot = std::max(dot, m->bottom);
            }
        }
        // Two marks at least, or a dash (or a page's number), within a line's height and away
        // from the lines.
        bool apart = marks.size() >= 2 || 2 * widest >= xh;
        // Checking for a free slot here is what allows the insertion below to move the last line
        // up one index.
        apart = apart && line.m4 - line.m1 < height && lines.num_lines < kMaxLines;
        for (int32_t i = 1; i < lines.num_lines && i < kMaxLines && apart; ++i) {
            // A line is in the way when both its rows and its columns, widened by near, overlap
            // those of the marks. Lines of marks added before this one count too.
            apart = !(lines.m1[i] <= line.m4 && line.m1 <= lines.m4[i] &&
                      lines.x0[i] - near <= line.x1 && line.x0 <= lines.x1[i] + near);
        }
        if (!apart) {
            return;
        }
        // Without a dot the marks are centred in the x-height. A dash in rows 110 to 111 with
        // xh=14 gives m3=118 and m2=104, whose middle is 111.
        const int32_t m3 = dot != INT32_MIN ? dot : (line.m1 + line.m4 + xh + 1) / 2;
        const Guides guides{m3 - xh - a, m3 - xh, m3, m3 + d, line.x0, line.x1, 75, 0, 0};
        // After the last line above that shares its columns, else before the first below.
        int32_t after = 0, before = 0;
        for (int32_t i = 1; i < lines.num_lines; ++i) {
            if (lines.x0[i] <= line.x1 && line.x0 <= lines.x1[i]) {
                // Later lines above the marks replace earlier ones, while for those below the
                // first is kept. Both hold 0 for "none", which is free since index 0 is the
                // placeholder.
                after = lines.m4[i] < line.m1 ? i + 1 : after;
                before = before == 0 && lines.m1[i] > line.m4 ? i : before;
            }
        }
        const int32_t at = after > 0 ? after : before > 0 ? before : lines.num_lines;
        // Moves from the end backwards, so that each line is copied before its slot is
        // overwritten.
        for (int32_t i = lines.num_lines; i > at; --i) {
            Guides::Of(lines, i - 1).Put(lines, i);
        }
        guides.Put(lines, at);
        ++lines.num_lines;
        ++added;
        if (job->verbose & 16) {
            std::fprintf(stderr, "\n# line of marks m= %4d %+3d %+3d %+3d x= %d..%d (line=%d)",
                         guides.m1, a, a + xh, a + xh + d, guides.x0, guides.x1, at);
        }
    };
    for (size_t k = 0; k < loose.size();) {
        std::vector<const Loose*> band{&loose[k]};
        int32_t bottom = loose[k].bottom;
        // k advances inside this loop, and the outer loop carries on with the first mark that
        // didn't join the band. Sorting by top makes a single pass enough.
        for (++k; k < loose.size() && loose[k].top <= bottom + xh / 2; ++k) {
            band.push_back(&loose[k]);
            bottom = std::max(bottom, loose[k].bottom);
        }
        std::sort(band.begin(), band.end(),
                  [](const Loose* p, const Loose* q) { return p->b->x0 < q->b->x0; });
        std::vector<const Loose*> cluster;
        int32_t right = INT32_MIN;
        for (const Loose* m : band) {
            // right needs no reset after a cluster is closed: the mark that opens the next one
            // starts beyond it, so its own right edge takes over.
            if (!cluster.empty() && m->b->x0 > right + 2 * xh) {
                add_line(cluster);
                cluster.clear();
            }
            cluster.push_back(m);
            right = std::max(right, m->b->x1);
        }
        // The last cluster has no gap after it to close it. It can't be empty, as a band holds at
        // least one mark.
        add_line(cluster);
    }
    return added;
}

}  // namespace

void detect_text_lines(pixmap* image, int32_t mode) {
    ocr_job* job = current_job();
    if (job == nullptr || image == nullptr) {
        return;
    }
    if (job->verbose) {
        std::fprintf(stderr, "# detect text lines");
    }
    if (mode & kModeZoning) {
        if (job->verbose) {
            std::fprintf(stderr, "# zoning\n# ... ");
        }
        divide_zone(image, 0, 0, image->x, image->y, 0);
    } else {
        detect_lines1(image, 0, 0, image->x, image->y);
    }
    // Runs last because it measures the marks against the lines already found; without any such
    // line it adds nothing.
    AddLinesOfMarks(job);
    if (job->verbose) {
        std::fprintf(stderr, "\n");
    }
}

// Goes through the lines for each box and keeps the one whose m2 is nearest to the box's top,
// among those whose columns cover it. The chosen rows are stored with the slope added back, so
// they can be compared directly with the box's own rows.
void add_line_infos() {
    ocr_job* job = current_job();
    if (job == nullptr) {
        return;
    }
    const line_record& lines = job->lines;
    if (job->verbose & 1) {
        std::fprintf(stderr, "# add line infos to boxes ...");
    }
    int32_t with_line = 0;
    int32_t rest = 0;
    for (box* b : AllBoxes(job)) {
        const int32_t r = rotation_shift(lines, (b->x0 + b->x1) / 2);
        for (int32_t i = 1; i < lines.num_lines && i < kMaxLines; ++i) {
            if (lines.m1[i] == lines.m4[i] || b->x0 < lines.x0[i] ||
                b->x1 > lines.x1[i] + job->avX) {
                continue;
            }
            // An m2 of 0 means that the box has no line yet. For a top at 106 a line with m2=107
            // replaces one with m2=104, and on a tie the earlier line stays.
            if (b->m2 != 0 && std::abs(lines.m2[i] + r - b->y0) >= std::abs(b->m2 - b->y0)) {
                continue;
            }
            b->line = i;
            b->m1 = lines.m1[i] + r;
            b->m2 = lines.m2[i] + r;
            b->m3 = lines.m3[i] + r;
            b->m4 = lines.m4[i] + r;
        }
        if (b->line != 0 && (b->y1 < b->m1 - 2 || b->y0 < b->m1 - (b->m3 - b->m1) / 2 ||
                             b->y0 > b->m4 + 2 || b->y1 > 2 * b->m3 - b->m1)) {
            b->line = 0;
            b->m1 = b->m2 = b->m3 = b->m4 = 0;
        }
        (b->line != 0 ? with_line : rest) += 1;
    }
    if (job->verbose & 1) {
        std::fprintf(stderr, " done, num_line_chars=%d rest=%d\n", with_line, rest);
    }
}

// Refits the lines from letters whose place between the rows is known, passes the new rows on to
// the boxes and corrects letters such as c and C by their height. The boxes must already have
// lines and recognized characters. Answers the number of letters changed.
int32_t adjust_text_lines(int32_t num_lines) {
    ocr_job* job = current_job();
    if (job == nullptr) {
        return 0;
    }
    line_record& lines = job->lines;
    if (job->verbose) {
        std::fprintf(stderr, "# adjust text lines ");
    }
    // One past the last line to adjust, capped because the votes below are kept for kMaxLines
    // lines.
    const int32_t n = std::min(num_lines, kMaxLines);
    std::vector<box*> boxes = AllBoxes(job);
    if (lines.dx != 0) {
        // 1. Votes of letters whose shape class is known.
        std::vector<int64_t> sums(static_cast<size_t>(4 * kMaxLines), 0);
        // Four entries per line, the vote for row k of line i being at 4*i+k.
        std::vector<int32_t> counts(static_cast<size_t>(4 * kMaxLines), 0);
        std::vector<int32_t> largest_m3(kMaxLines, INT32_MIN);
        for (const box* b : boxes) {
            // Only confident letters vote. One that lies entirely above its m2 or below its m3 is
            // left out, since it probably doesn't belong to this line.
            if (b->line <= 0 || b->line >= n || b->num_ac <= 0 || b->ac_weight[0] < 95 ||
                b->m2 > b->y1 || b->m3 < b->y0) {
                continue;
            }
            const char* text = b->ac_string[0];
            const uint16_t first = text != nullptr ? static_cast<uint8_t>(text[0]) : b->ac_code[0];
            // Zero has to be excluded before the calls to strchr, which would find it at the end
            // of each string and count it as a match.
            if (first == 0 || first > 127) {
                continue;
            }
            const int32_t shift = rotation_shift(lines, b->x1);
            const int32_t top = b->y0 - shift;
            const int32_t bottom = b->y1 - shift;
            int top_line = -1;
            int bottom_line = -1;
            // Each class names the rows its letters touch: a and e run from m2 to m3, b and D from
            // m1 to m3, g and q from m2 to m4. Letters like o or s cast no vote, as their two
            // cases differ in size only.
            if (std::strchr("aemnr", first) != nullptr) {
                top_line = 1;
                bottom_line = 2;
            } else if (std::strchr("bdhklABDEFGHIKLMNRT123456789", first) != nullptr) {
                top_line = 0;
                bottom_line = 2;
            } else if (first == 'g' || first == 'q') {
                top_line = 1;
                bottom_line = 3;
            }
            if (top_line < 0) {
                continue;
            }
            const size_t base = static_cast<size_t>(4 * b->line);
            sums[base + top_line] += top;
            ++counts[base + top_line];
            sums[base + bottom_line] += bottom;
            ++counts[base + bottom_line];
            if (bottom_line == 2) {
                // Kept for the line's m4, which has to be estimated when no letter reaches below
                // the base line.
                largest_m3[b->line] = std::max(largest_m3[b->line], bottom);
            }
        }
        // 2. The lines from their votes.
        for (int32_t i = 1; i < n; ++i) {
            const size_t base = static_cast<size_t>(4 * i);
            const int32_t* c = &counts[base];
            const int32_t before[4] = {lines.m1[i], lines.m2[i], lines.m3[i], lines.m4[i]};
            // Votes for all four rows move the weight halfway to 100, so 75 becomes 87. If any row
            // has none the line loses a tenth, and 75 becomes 67.
            lines.wt[i] =
                (c[0] && c[1] && c[2] && c[3]) ? (lines.wt[i] + 100) / 2 : lines.wt[i] * 90 / 100;
            int32_t* m[4] = {&lines.m1[i], &lines.m2[i], &lines.m3[i], &lines.m4[i]};
            for (int k = 0; k < 4; ++k) {
                if (c[k] > 0) {
                    *m[k] = RoundedMean(sums[base + k], c[k], false);
                }
            }
            // When rows come too close together, the one with votes stays and the one without is
            // moved 2 rows away. If both or neither have votes there is no reason to prefer one,
            // and they are left alone.
            if (lines.m2[i] <= lines.m1[i] + 1) {
                if (c[0] && !c[1]) {
                    lines.m2[i] = lines.m1[i] + 2;
                } else if (c[1] && !c[0]) {
                    lines.m1[i] = lines.m2[i] - 2;
                }
            }
            if (lines.m4[i] <= lines.m3[i] + 1) {
                if (c[2] && !c[3]) {
                    lines.m4[i] = lines.m3[i] + 2;
                } else if (c[3] && !c[2]) {
                    lines.m3[i] = lines.m4[i] - 2;
                }
            }
            if (!c[3]) {
                // With no descender seen, m4 lies at least a quarter of the x-height below m3, and
                // below the deepest letter on the base line. With m2=106, m3=120 and a deepest
                // bottom of 122 the two bounds are 123 and 244-120+2=126.
                lines.m4[i] = std::max(lines.m4[i], lines.m3[i] + (lines.m3[i] - lines.m2[i]) / 4);
                if (largest_m3[i] != INT32_MIN) {
                    lines.m4[i] = std::max(lines.m4[i], 2 * largest_m3[i] - lines.m3[i] + 2);
                }
            }
            lines.m4[i] = std::max(lines.m4[i], lines.m3[i] + 1);
            if (job->verbose & 17) {
                int32_t diff = 0;
                for (int k = 0; k < 4; ++k) {
                    diff += std::abs(*m[k] - before[k]);
                }
                std::fprintf(stderr,
                             "\n#  line= %3d m= %4d %+3d %+3d %+3d  n= %2d %2d %2d %2d  w= %3d "
                             "diff= %d",
                             i, lines.m1[i], lines.m2[i] - lines.m1[i], lines.m3[i] - lines.m1[i],
                             lines.m4[i] - lines.m1[i], c[0], c[1], c[2], c[3], lines.wt[i], diff);
            }
        }
    }
    // 3. The boxes take the new lines, and letters whose cases differ in size only are
    // corrected by their height.
    int32_t changed = 0;
    for (box* b : boxes) {
        if (b->line <= 0) {
            continue;
        }
        if (lines.dx != 0 && b->line < n) {
            const int32_t i = b->line;
            const int32_t shift = rotation_shift(lines, b->x1);
            const int32_t top = b->y0 - shift;
            const int32_t bottom = b->y1 - shift;
            // The box leaves its line if it sticks out by more than half the line's height. With
            // m1=100 and m4=126 that is a top above row 87 or a bottom below row 139.
            if (2 * top < 3 * lines.m1[i] - lines.m4[i] ||
                2 * bottom > 3 * lines.m4[i] - lines.m1[i]) {
                b->line = 0;
            }
        }
        const int32_t i = b->line < n ? b->line : 0;
        const int32_t l1 = i > 0 ? lines.m1[i] : 0;
        const int32_t l2 = i > 0 ? lines.m2[i] : 0;
        const int32_t shift = rotation_shift(lines, b->x1);
        const int32_t top = b->y0 - shift;
        // The range check comes first because c is narrowed to char for the search. Characters
        // held as strings are not touched.
        if (b->num_ac > 0 && b->ac_string[0] == nullptr && b->c >= 32 && b->c <= 126 &&
            std::strchr("cCoOpPsSuUvVwWxXyYzZ", static_cast<char>(b->c)) != nullptr) {
            // The new reading gets a weight between the old one and 101, so 90 becomes 95 and 100
            // stays 100.
            const int32_t weight = (b->ac_weight[0] + 101) / 2;
            const bool lower = b->c >= 'a';
            // The midpoint between m1 and m2 decides. With 100 and 106 a small letter starting
            // above row 103 becomes a capital and a capital starting below it becomes small; at
            // 103 both stay as they are.
            if (2 * top < l1 + l2 && lower) {
                setac(b, static_cast<uint16_t>(b->c - 'a' + 'A'), weight);
                ++changed;
            } else if (top > (l1 + l2 + 1) / 2 && !lower) {
                setac(b, static_cast<uint16_t>(b->c - 'A' + 'a'), weight);
                ++changed;
            }
        }
        // The slope is added back at the box's right edge, the same column at which its rows were
        // corrected above. Boxes without a line get zeros, so no old rows remain.
        if (i > 0) {
            b->m1 = lines.m1[i] + shift;
            b->m2 = lines.m2[i] + shift;
            b->m3 = lines.m3[i] + shift;
            b->m4 = lines.m4[i] + shift;
        } else {
            b->m1 = b->m2 = b->m3 = b->m4 = 0;
        }
    }
    if (job->verbose) {
        std::fprintf(stderr, "\n#  changed_chars= %d\n", changed);
    }
    return changed;
}

}  // namespace Ocr
