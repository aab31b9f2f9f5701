#include "ocr/glued_boxes.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "ocr/box.h"
#include "ocr/box_frames.h"
#include "ocr/box_list.h"
#include "ocr/code_to_text.h"
#include "ocr/debug_listing.h"
#include "ocr/recognition_passes.h"
#include "ocr/shape_probes.h"

namespace Ocr {

namespace {

// Readings that make a split worthless: unknown, and the marks a cut through a letter leaves.
bool InvalidPart(uint16_t code) {
    static const char kMarks[] = "_.,'!;?:-=()/\\";
    return code == kUnknown || (code < 128 && code != 0 && std::strchr(kMarks, code) != nullptr);
}

int32_t RowRuns(const box* b, int32_t y, int32_t threshold) {
    return count_crossings(b->x0, y, b->x1, y, b->p, threshold);
}

// The fewest dark runs met across the box's middle rows (the rows of its x-height, when known,
// without its bars). In a box as wide as two letters, rows below the base line count for
// nothing, where one letter's descender stands alone (the y of a glued "ry"); nor do rows of
// the x-height beyond the box's own (a box a row short of its base line, on a line that runs a
// little aslant, crosses no stroke there) or in its top sixteenth, where one of two letters may
// stand alone (a bold r's arm above a y's).
int32_t Strokes(const box* b, int32_t threshold) {
    const bool base_line = b->m2 != 0 && b->m2 + 2 < b->m3;
    const bool two_wide = base_line && 2 * (b->x1 - b->x0 + 1) >= 3 * (b->m3 - b->m2);
    int32_t s = RowRuns(b, (b->y0 + b->y1) / 2, threshold);
    if (const int32_t low = (b->y0 + 3 * b->y1) / 4; !two_wide || low < b->m3) {
        s = std::min(s, RowRuns(b, low, threshold));
    }
    if (base_line) {
        const int32_t top = std::max(b->m2 + 1, b->y0 + (b->y1 - b->y0 + 1) / 16 + 1);
        for (int32_t y = top; y < b->m3 && y <= b->y1; ++y) {
            const int32_t bar = run_length(kRight, y, b->p, b->x0 + 1, b->x1 - b->x0, threshold, 1);
            if (bar >= b->x1 - b->x0 - 1) {
                continue;
            }
            s = std::min(s, RowRuns(b, y, threshold));
        }
    }
    return s;
}

// One stem on one foot (such as 'm' without a descender touching nothing): not two letters.
bool SingleFoot(const box* b, int32_t threshold) {
    const int32_t x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
    if (!(2 * y1 < b->m3 + b->m4) || RowRuns(b, y1 - 1, threshold) != 1) {
        return false;
    }
    if (count_crossings((x0 + 2 * x1) / 3, y0, (x0 + 3 * x1) / 4, y1, b->p, threshold) >= 3 ||
        count_crossings((3 * x0 + x1) / 4, y0, (2 * x0 + x1) / 3, y1, b->p, threshold) >= 3) {
        return false;
    }
    const int32_t y = y1 - (y1 - y0) / 32;
    const int32_t w = x1 - x0 + 1;
    const int32_t light = run_length(kRight, y, b->p, x0, w, threshold, 0) +
                          run_length(kLeft, y, b->p, x1, w, threshold, 0);
    return light > w / 2;
}

// How the outer border meets a cut at column `cut`: a notch on either side, the rows where the
// border crosses it, and the rows each side spans, from the first frame's vectors in xa..xb.
struct CutJudgement {
    bool notch = false;
    int32_t cut_min = INT32_MAX, cut_max = INT32_MIN;
    int32_t left_min = INT32_MAX, left_max = INT32_MIN;
    int32_t right_min = INT32_MAX, right_max = INT32_MIN;
    static int32_t Range(int32_t lo, int32_t hi) { return lo > hi ? 0 : hi - lo; }
};

CutJudgement JudgeCut(const box* b, int32_t cut, int32_t xa, int32_t xb) {
    CutJudgement j;
    const int32_t n = b->num_frames > 0 ? b->frame_end[0] : 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t x = b->vectors[i][0], y = b->vectors[i][1];
        if (x < xa || x > xb) {
            continue;
        }
        const int32_t* prev = b->vectors[(i + n - 1) % n];
        const int32_t* next = b->vectors[(i + 1) % n];
        if (std::abs(x - cut) <= 1) {
            const int32_t dxn = next[0] - prev[0];
            int32_t o = 2 * y - next[1] - prev[1];
            if (dxn < 1) {
                o = -o;
            }
            j.notch = j.notch || o < -(std::abs(dxn) / 2);
        }
        if ((prev[0] <= cut) != (next[0] <= cut)) {
            j.cut_min = std::min(j.cut_min, y);
            j.cut_max = std::max(j.cut_max, y);
        }
        if (x <= cut) {
            j.left_min = std::min(j.left_min, y);
            j.left_max = std::max(j.left_max, y);
        } else {
            j.right_min = std::min(j.right_min, y);
            j.right_max = std::max(j.right_max, y);
        }
    }
    return j;
}

// Recognises the columns xa..xb of `b` as a box of their own; answers the code and its weight.
uint16_t ReadPart(const box* b, int32_t xa, int32_t xb, int32_t threshold, int32_t* weight) {
    *weight = 0;
    box* part = malloc_box(b);
    if (part == nullptr) {
        return kUnknown;
    }
    part->x0 = xa;
    part->x1 = xb;
    part->x = xa;
    part->y = b->y0;
    cut_box(part);
    free_box_strings(part);
    part->num_ac = 0;
    part->c = kUnknown;
    const uint16_t code = whatletter(part, threshold);
    *weight = testac(part, code);
    free_box(part);
    return code;
}

}  // namespace

int32_t divide_vertical_glued(ocr_job* job) {
    if (job == nullptr) {
        return 0;
    }
    if (job->verbose) {
        std::fprintf(stderr, "# divide vertical glued boxes");
    }
    // The unknown boxes of each line by their place in the list (even numbers; the upper half
    // of a box cut goes in just before it, at the odd number below). A box is cut when unknown
    // boxes near it lie on its line and on the next: both lines are looked at alone.
    struct Placed {
        int64_t at;
        box* b;
    };
    std::unordered_map<int32_t, std::vector<Placed>> unknown_on;
    int64_t at = 0;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        box* o = static_cast<box*>(e->data);
        at += 2;
        if (o->c == kUnknown) {
            unknown_on[o->line].push_back({at, o});
        }
    }
    auto by_place = [](const Placed& p, int64_t place) { return p.at < place; };
    int32_t cut = 0;
    at = 0;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        box* r = static_cast<box*>(e->data);
        at += 2;
        const int32_t h = r->y1 - r->y0 + 1;
        if (r->c != kUnknown || h <= 2 * job->avY || h >= 6 * job->avY) {
            continue;
        }
        if (r->m1 == 0 || r->y0 < r->m1 - 2 || r->y0 > r->m2 + 2 || r->y1 < r->m4 + job->avY - 2) {
            continue;
        }
        const int32_t widen = 4 * (job->avX + r->x1 - r->x0) + 4;
        // The first unknown box of a line near r, other than r.
        auto first_near = [&](int32_t line) -> const Placed* {
            const auto found = unknown_on.find(line);
            if (found == unknown_on.end()) {
                return nullptr;
            }
            for (const Placed& p : found->second) {
                const box* o = p.b;
                if (o != r && o->x1 >= r->x0 - widen && o->x0 <= r->x1 + widen) {
                    return &p;
                }
            }
            return nullptr;
        };
        // A walk of the list from its head stops at whichever of the two comes later.
        const Placed* same = first_near(r->line);
        const Placed* next = first_near(r->line + 1);
        if (same == nullptr || next == nullptr) {
            continue;
        }
        const box* s = same->at > next->at ? same->b : next->b;
        if (job->verbose & 2) {
            std::fprintf(stderr, "\n# divide box below y=%4d", r->m4 - r->y0);
            dump_box(r);
        }
        box* upper = malloc_box(r);
        if (upper == nullptr) {
            continue;
        }
        upper->y1 = r->m4;
        upper->num = job->numC;
        if (list_ins_element(&job->boxes, e, upper) != 0) {
            std::fprintf(stderr, "ERROR list_ins\n");
            free_box(upper);
            continue;
        }
        // The upper half takes r's place on its line, and r moves to the next.
        std::vector<Placed>& line = unknown_on[r->line];
        if (const auto own = std::lower_bound(line.begin(), line.end(), at, by_place);
            own != line.end() && own->b == r) {
            *own = {at - 1, upper};
        }
        std::vector<Placed>& below = unknown_on[r->line + 1];
        below.insert(std::lower_bound(below.begin(), below.end(), at, by_place), {at, r});
        ++job->numC;
        r->y0 = r->m4 + 1;
        ++r->line;
        if (s->line == r->line) {
            r->m1 = s->m1;
            r->m2 = s->m2;
            r->m3 = s->m3;
            r->m4 = s->m4;
        }
        ++cut;
    }
    if (job->verbose) {
        std::fprintf(stderr, ", numC %d\n", job->numC);
    }
    return cut;
}

int32_t divide_unknown(pixmap* image, int32_t mode) {
    (void)image;
    ocr_job* job = current_job();
    if (job == nullptr) {
        return 0;
    }
    const int32_t verbose = job->verbose;
    if (verbose) {
        std::fprintf(stderr, "# try to divide unknown chars !(mode&16)");
    }
    if (mode & kModeNoDivide) {
        return 0;
    }
    const int32_t t = job->threshold;
    const int32_t certainty = job->certainty;
    std::vector<box*> boxes;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        boxes.push_back(static_cast<box*>(e->data));
    }
    int32_t stored = 0;
    for (box* b : boxes) {
        const int32_t vectors = b->num_frames > 0 ? b->frame_end[b->num_frames - 1] : 0;
        const bool uncertain = b->c == kUnknown || (b->num_ac > 0 && b->ac_weight[0] < certainty);
        if (b->p == nullptr || vectors <= 8 || !uncertain || b->x1 - b->x0 <= 5 ||
            b->y1 - b->y0 <= 4) {
            continue;
        }
        const int32_t strokes = Strokes(b, t);
        if (strokes <= 1 || SingleFoot(b, t) || RowRuns(b, (b->y0 + b->y1) / 2, t) <= 1) {
            continue;
        }
        const int32_t base = strokes == 2 ? 98 : strokes == 3 ? 99 : 100;
        const int32_t x0 = b->x0, x1 = b->x1;
        if (verbose & 2) {
            std::fprintf(stderr, "\n#\n# divide box: %4d %4d %3d %3d\n", x0, b->y0, x1 - x0 + 1,
                         b->y1 - b->y0 + 1);
            if (verbose & 4) {
                dump_box(b);
            }
        }
        // a[k] is the right edge of part k (a[0] the box's left edge); parts after the first
        // begin one column right of the cut before them.
        int32_t a[6] = {x0, x0 + 3, x1, x1, x1, x1};
        int32_t weights[4] = {0, 0, 0, 0};
        uint16_t codes[5] = {0, 0, 0, 0, 0};
        int32_t i = 0, cbest = 0;
        const auto left_of = [&](int32_t k) { return k == 0 ? a[0] : a[k] + 1; };
        for (;;) {
            if (a[i + 1] > x1 - 3) {
                if (i == 0) {
                    break;
                }
                a[i + 1] = x1;
                ++a[i];
                --i;
                continue;
            }
            const int32_t at = a[i + 1];
            const CutJudgement j = JudgeCut(b, at, a[i] + 1, a[i + 2]);
            const int32_t cut_range = CutJudgement::Range(j.cut_min, j.cut_max);
            const int32_t left_range = CutJudgement::Range(j.left_min, j.left_max);
            const int32_t right_range = CutJudgement::Range(j.right_min, j.right_max);
            if (verbose & 2) {
                std::fprintf(stderr,
                             "\n# test if to split at x%d= %2d %2d %2d bow,(max-min)[i,0,1] %d %3d "
                             "%3d %3d",
                             i, at - x0, a[i] - x0, a[i + 2] - x0, j.notch ? 1 : 0, cut_range,
                             left_range, right_range);
            }
            const int32_t height = b->y1 - b->y0 + 1;
            if (!(j.notch && b->y1 - b->y0 >= 2 * cut_range && 2 * left_range + 2 >= height &&
                  2 * right_range + 2 >= height)) {
                ++a[i + 1];
                continue;
            }
            if (verbose & 2) {
                std::fprintf(stderr, "\n# try to split, newbox[%d].x= %2d ... %2d dy= %d ", i,
                             left_of(i) - x0, at - x0, height);
            }
            int32_t w = 0;
            const uint16_t code = ReadPart(b, left_of(i), at, t, &w);
            int32_t product = base;
            for (int32_t k = 0; k < i; ++k) {
                product = product * weights[k] / 100;
            }
            product = product * w / 100;
            if (verbose & 2) {
                std::fprintf(stderr, "\n#  certainty %d  limit= %d  cbest= %d ", w, certainty,
                             cbest);
            }
            if (!(w >= certainty && w >= cbest - 1 && !InvalidPart(code) &&
                  100 * product >= 98 * certainty && product >= cbest)) {
                ++a[i + 1];
                continue;
            }
            weights[i] = w;
            codes[i] = code;
            if (i == 3) {
                break;
            }
            if (verbose & 2) {
                std::fprintf(stderr, "\n try end split [%d]=%d [%d]=%d ", i + 1, at + 1 - x0, i + 2,
                             a[i + 2] - x0);
            }
            int32_t rest_weight = 0;
            const uint16_t rest = ReadPart(b, at + 1, a[i + 2], t, &rest_weight);
            if (rest_weight >= certainty && rest_weight >= cbest - 1 && !InvalidPart(rest)) {
                codes[i + 1] = rest;
                int32_t q = base;
                std::string reading;
                if (verbose & 2) {
                    std::fprintf(stderr, "\n split at/to: ");
                }
                for (int32_t k = 0; k <= i + 1; ++k) {
                    const int32_t wk = k <= i ? weights[k] : rest_weight;
                    q = q * wk / 100;
                    if (k > 0 && codes[k - 1] == 'r' && codes[k] == 'n') {
                        --q;
                    }
                    std::string text = code_to_text(codes[k], job->out_format);
                    text.resize(std::min<size_t>(text.size(), 20));
                    reading += text;
                    if (verbose & 2) {
                        std::fprintf(stderr, "  %2d %s (%3d)", (k == 0 ? a[0] : a[k] + 1) - x0,
                                     text.c_str(), wk);
                    }
                }
                if (verbose & 2) {
                    std::fprintf(stderr, "\n");
                }
                reading.resize(std::min<size_t>(reading.size(), 63));
                cbest = std::max(cbest, q);
                const int32_t kept = q * 99 / 100 > certainty ? q * 99 / 100 : q;
                if (verbose & 2) {
                    std::fprintf(stderr, "\n split result= %s (%3d) ", reading.c_str(), kept);
                }
                if (!reading.empty()) {
                    setas(b, reading.c_str(), kept);
                    ++stored;
                }
                ++a[i + 1];
                continue;
            }
            // The rest is no letter: it may hold more than one.
            a[i + 2] = at + 3;
            a[i + 3] = x1;
            ++i;
        }
    }
    if (verbose) {
        std::fprintf(stderr, ", numC %d\n", job->numC);
    }
    return stored;
}

}  // namespace Ocr
