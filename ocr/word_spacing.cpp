#include "ocr/word_spacing.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "ocr/box.h"

namespace Ocr {

namespace {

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
        // gaps does: a pitch found among its letters' gaps would split its words.
        if (measured && job->space_width == 0 && !(pitches.no_break && !monospaced)) {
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
    int32_t seen = -1;
    int32_t inserted = 0;
    const box* previous = nullptr;
    for (list_element* element : elements) {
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
            } else {
                const int32_t line = std::clamp(b->line, 0, kMaxLines - 1);
                const int32_t p = lines.pitch[line];
                int32_t gap;
                if (lines.mono[line]) {
                    gap = (b->x0 + b->x1 - previous->x0 - previous->x1 + 1) / 2;
                } else {
                    gap = b->x0 - previous->x1 + 1;
                    if (b->x1 - b->x0 < p) {
                        gap = 4 * gap / 3;
                    }
                }
                if (gap >= p) {
                    code = ' ';
                }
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
