#include "ocr/word_spacing.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "ocr/box.h"

namespace Ocr {

namespace {

// A digit, or a mark read as much a digit as a letter (a ring: O and 0 alike), which the
// context correction settles later.
bool Digit(const box* b) {
    if (b == nullptr) {
        return false;
    }
    if (b->c >= '0' && b->c <= '9') {
        return true;
    }
    for (int32_t i = 1; i < b->num_ac && b->ac_weight[i] == b->ac_weight[0]; ++i) {
        if (b->ac_string[i] == nullptr && b->ac_code[i] >= '0' && b->ac_code[i] <= '9') {
            return true;
        }
    }
    return false;
}

bool Separator(const box* b) {
    return b != nullptr && (b->c == ',' || b->c == '.');
}

// The distances from centre to centre of neighbouring digits that stand without a space between
// them, with the height of the first: how far apart a figure's digits are set. Office faces set
// every digit on one advance, so a narrow 1 keeps wide margins on both sides that the edge gap
// would take for a word space.
class DigitAdvances {
public:
    void Add(const box* a, const box* b) { pairs_.push_back({a->y1 - a->y0 + 1, Centres(a, b)}); }
    // Whether a and b stand as the digits of one figure do: no farther apart, centre to
    // centre, than the median advance of the page's digits of about a's height, and an eighth
    // of it more (a word space adds a third of an em or more); with `across` a thousands or
    // decimal separator between them, which takes half an advance.
    bool SameFigure(const box* a, const box* b, bool across = false) const {
        const int32_t h = a->y1 - a->y0 + 1;
        std::vector<int32_t> near;
        for (const Pair& p : pairs_) {
            if (5 * p.height >= 4 * h && 4 * p.height <= 5 * h) {
                near.push_back(p.distance);
            }
        }
        if (near.size() < 2) {
            return false;
        }
        std::nth_element(near.begin(), near.begin() + near.size() / 2, near.end());
        const int32_t advance = near[near.size() / 2];
        return Centres(a, b) <= advance + (across ? advance / 2 : 0) + advance / 8;
    }

private:
    static int32_t Centres(const box* a, const box* b) {
        return (b->x0 + b->x1 - a->x0 - a->x1 + 1) / 2;
    }
    struct Pair {
        int32_t height;
        int32_t distance;
    };
    std::vector<Pair> pairs_;
};

struct Pitches {
    int32_t mono;  // monospace pitch
    int32_t prop;  // proportional pitch
    // No gap stands out: the sorted edge gaps never step by more than 2 pixels (and they are
    // not all alike).
    bool no_break = false;
};

// The pitches of one set of gaps; `monospaced` is set from line 0's gaps only.
bool MeasureGaps(std::vector<int32_t> dm, std::vector<int32_t> dp, bool page, bool& monospaced,
                 Pitches& pitches) {
    const int32_t n = static_cast<int32_t>(dm.size());
    if (n == 0) {
        return false;
    }
    std::sort(dm.begin(), dm.end());
    std::sort(dp.begin(), dp.end());
    const int32_t a = dm[n / 5];
    const double v = a > 0 ? static_cast<double>(dm[7 * n / 10] - a) / a : 1.0;
    if (page) {
        monospaced = v < 0.22;
    }
    int32_t k = n / 5;
    for (int32_t i = n / 5 + 1; i < n; ++i) {
        if (2 * dm[i] >= 3 * a) {
            k = i - 1;
            break;
        }
    }
    pitches.mono = 4 * dm[k] / 3;
    // The word gap: the largest step in the upper half of the sorted edge gaps.
    int32_t j = 4 * n / 10;
    int32_t largest = -1;
    int32_t run = 0;
    int32_t shortest_run = n + 1;
    bool unequal_seen = false;
    for (int32_t i = n / 2; i <= n - n / 16 - 2 && i + 1 < n; ++i) {
        const int32_t step = dp[i + 1] - dp[i];
        if (step > largest) {
            largest = step;
            j = i;
            if (step > 3 && 3 * dp[i + 1] >= 4 * dp[i]) {
                break;
            }
        }
        if (step != 0) {
            if (unequal_seen && run < shortest_run) {
                shortest_run = run;
                if (largest <= 1 && n > 16) {
                    j = i;
                }
            }
            unequal_seen = true;
            run = 0;
        } else if (unequal_seen) {
            ++run;
        }
    }
    if (n < 16 && largest <= 1 && shortest_run >= 2) {
        j = n - 1;
    }
    pitches.prop = j + 1 < n ? (dp[j] + dp[j + 1]) / 2 + 1 : dp[j] + 1;
    pitches.no_break = largest <= 2;
    if (3 * dp[0] >= 2 * dp[n - 1] || dp[0] + 3 >= dp[n - 1]) {
        pitches.prop = dp[n - 1] + 10;  // all gaps alike: no word gaps
        pitches.no_break = false;
    }
    return true;
}

}  // namespace

void measure_pitch(ocr_job* job) {
    if (job == nullptr) {
        return;
    }
    if (job->verbose) {
        std::fprintf(stderr, "# check for word pitch");
    }
    line_record& lines = job->lines;
    bool monospaced = false;
    Pitches page_pitches{6, 2};
    int32_t page_pitch = 0;
    std::vector<const box*> boxes;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        boxes.push_back(static_cast<box*>(e->data));
    }
    // The gaps of a line (line 0: every box), each box with the box seen before it.
    auto gaps = [&](int32_t line, std::vector<int32_t>& dm, std::vector<int32_t>& dp) {
        const box* previous = nullptr;
        for (const box* b : boxes) {
            if (line != 0 && b->line != line) {
                // The previous line's last box stands before a line's first.
                if (b->line < line) {
                    previous = b;
                }
                continue;
            }
            if (previous != nullptr && b->y1 - b->y0 + 1 > 3 && b->c != kPicture) {
                const int32_t m = (b->x0 + b->x1 - previous->x0 - previous->x1 + 1) / 2;
                const int32_t p = b->x0 - previous->x1 + 1;
                if (m >= 4 && m <= 149 && dm.size() < 1024) {
                    dm.push_back(m);
                    dp.push_back(p);
                }
            }
            previous = b;
        }
    };
    for (int32_t line = 0; line < std::max(lines.num_lines, 1) && line < kMaxLines; ++line) {
        std::vector<int32_t> dm, dp;
        gaps(line, dm, dp);
        if (job->verbose) {
            std::fprintf(stderr, "\n#  line %2d num_gaps= %2d", line,
                         static_cast<int32_t>(dm.size()));
            if (line == 0 && dm.size() < 8) {
                std::fprintf(stderr, " (WARNING num_gaps<8)");
            }
        }
        Pitches pitches = page_pitches;
        const bool measured = MeasureGaps(dm, dp, line == 0, monospaced, pitches);
        if (line == 0) {
            if (measured) {
                page_pitches = pitches;
            }
            page_pitch = job->space_width != 0 ? job->space_width
                         : monospaced          ? page_pitches.mono
                                               : page_pitches.prop;
            for (int32_t i = 0; i < std::max(lines.num_lines, 1) && i < kMaxLines; ++i) {
                lines.pitch[i] = page_pitch;
                lines.mono[i] = monospaced ? 1 : 0;
            }
            continue;
        }
        // A line whose gaps show no word gap of their own (a table's row, a word to each cell
        // and the cells' gaps too wide to count) keeps the page's pitch, as a line without
        // gaps does: a pitch found among its letters' gaps would split its words. So does a
        // line of a few boxes ("yes!", "I am"), whose gaps are too few to tell a letter's gap
        // from a word's.
        constexpr size_t kFewestGaps = 5;
        if (measured && job->space_width == 0 && !(pitches.no_break && !monospaced) &&
            dm.size() >= kFewestGaps) {
            lines.pitch[line] = monospaced ? pitches.mono : pitches.prop;
            lines.mono[line] = monospaced ? 1 : 0;
        }
        if (job->verbose) {
            std::fprintf(stderr, " result: distance >= %d considered space\n# ...",
                         lines.pitch[line]);
        }
    }
    if (job->space_width == 0) {
        job->space_width = page_pitch;
    }
    if (job->verbose) {
        std::fprintf(stderr, " overall space width is %d %s\n", page_pitch,
                     monospaced ? "monospaced" : "proportional");
    }
}

void insert_spaces(pixmap* image, ocr_job* job) {
    if (job == nullptr) {
        return;
    }
    const line_record& lines = job->lines;
    if (job->verbose & 1) {
        int64_t sum = 0;
        int32_t count = 0;
        for (int32_t i = 1; i < lines.num_lines && i < kMaxLines; ++i) {
            sum += lines.m4[i] - lines.m1[i] + 1;
            ++count;
        }
        std::fprintf(stderr, "# insert space between words (dy=%d) ...",
                     count > 0 ? static_cast<int32_t>(sum / count) : 0);
    }
    // The boxes' elements, taken before any space is added: each space goes in before its
    // box's element without a search for it.
    std::vector<list_element*> elements;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        elements.push_back(e);
    }
    // The gap of each box from the one before it on its line, and whether it makes a space.
    auto gap_makes_space = [&](const box* a, const box* b) {
        const int32_t line = std::clamp(b->line, 0, kMaxLines - 1);
        const int32_t p = lines.pitch[line];
        int32_t gap;
        if (lines.mono[line]) {
            gap = (b->x0 + b->x1 - a->x0 - a->x1 + 1) / 2;
        } else {
            gap = b->x0 - a->x1 + 1;
            if (b->x1 - b->x0 < p) {
                gap = 4 * gap / 3;
            }
        }
        return gap >= p;
    };
    DigitAdvances advances;
    for (size_t i = 1; i < elements.size(); ++i) {
        const box* a = static_cast<const box*>(elements[i - 1]->data);
        const box* b = static_cast<const box*>(elements[i]->data);
        if (a->line == b->line && b->line != 0 && Digit(a) && Digit(b) && !gap_makes_space(a, b)) {
            advances.Add(a, b);
        }
    }
    // The box k places from i on the same line as box i, null when there is none.
    auto on_line = [&](size_t i, int32_t k) -> const box* {
        const auto at = static_cast<std::ptrdiff_t>(i) + k;
        if (at < 0 || at >= static_cast<std::ptrdiff_t>(elements.size())) {
            return nullptr;
        }
        const box* b = static_cast<const box*>(elements[static_cast<size_t>(at)]->data);
        return b->line == static_cast<const box*>(elements[i]->data)->line ? b : nullptr;
    };
    // The gap before box i lies inside a figure: between two of its digits, or beside a
    // separator that has its digits on both sides.
    auto inside_figure = [&](size_t i) {
        const box* a = on_line(i, -1);
        const box* b = on_line(i, 0);
        if (Digit(a) && Digit(b)) {
            return advances.SameFigure(a, b);
        }
        if (Digit(a) && Separator(b) && Digit(on_line(i, 1))) {
            return advances.SameFigure(a, on_line(i, 1), true);
        }
        if (Separator(a) && Digit(b) && Digit(on_line(i, -2))) {
            return advances.SameFigure(on_line(i, -2), b, true);
        }
        return false;
    };
    int32_t seen = -1;
    int32_t inserted = 0;
    const box* previous = nullptr;
    for (size_t i = 0; i < elements.size(); ++i) {
        list_element* element = elements[i];
        box* b = static_cast<box*>(element->data);
        uint16_t code = 0;
        if (b->line > seen) {
            if (previous != nullptr) {
                code = '\n';
            }
            seen = b->line;
        } else if (previous != nullptr) {
            if (seen != 0 && b->line == 0) {
                code = ' ';
            } else if (gap_makes_space(previous, b) && !inside_figure(i)) {
                code = ' ';
            }
        }
        if (code != 0) {
            box* s = malloc_box(nullptr);
            if (s != nullptr) {
                const int32_t line = std::clamp(b->line, 0, kMaxLines - 1);
                s->x0 = code == ' ' ? (previous != nullptr ? previous->x1 + 2 : lines.x0[line])
                                    : lines.x0[line];
                s->x1 = b->x0 - 2;
                if (code == ' ' || previous == nullptr) {
                    s->y0 = b->y0;
                    s->y1 = b->y1;
                } else {
                    s->y0 = previous->y1;
                    s->y1 = b->y0;
                }
                s->x = b->x0 - 1;
                s->y = b->y0;
                s->num = -1;
                s->num_parts = 0;
                s->line = b->line;
                s->m1 = b->m1;
                s->m2 = b->m2;
                s->m3 = b->m3;
                s->m4 = b->m4;
                s->p = image;
                s->c = code;
                setac(s, code, 99);
                if (list_ins_element(&job->boxes, element, s) != 0) {
                    free_box(s);
                } else {
                    ++inserted;
                    if (job->verbose & 1) {
                        std::fprintf(stderr, "\n# insert space &%d; at x= %4d %4d box= %p", code,
                                     s->x0, s->y0, static_cast<void*>(s));
                    }
                }
            }
        }
        previous = b;
    }
    if (job->verbose & 1) {
        std::fprintf(stderr, " found %d\n", inserted);
    }
}

}  // namespace Ocr
