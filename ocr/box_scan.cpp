/*
 * Finds the dark shapes of a page as boxes and then joins boxes that belong to one character. The
 * scan traces a border where dark meets light and puts a box into the job's list; later passes
 * merge holes, the three parts of per cent signs, and broken pieces into one surviving box. The
 * merging passes share one order: merge into the survivor, unlink the other box, free it, and
 * lower numC, while their own lookup tables forget it too. The hole and fragment passes recount
 * the inner boxes first, and the fragment pass also needs the line number and line measures of the
 * boxes already set.
 */
#include "ocr/box_scan.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "ocr/box.h"
#include "ocr/box_frames.h"
#include "ocr/pixel_access.h"
#include "ocr/progress_counter.h"
#include "ocr/shape_probes.h"

namespace Ocr {

namespace {

// Where a box found at (x, y) goes: at the end, or before the first box whose first border
// pixel comes later in the page's row order, as a scan of the whole page would have put it.
list_element* ScanSuccessor(list* boxes, int32_t x, int32_t y, bool in_order) {
    // The end sentinel as successor makes the insertion an append without walking the list; the
    // ordered case costs a walk from the head for each box.
    if (!in_order) {
        return &boxes->stop;
    }
    list_element* e = boxes->start.next;
    for (; e != &boxes->stop; e = e->next) {
        const box* b = static_cast<const box*>(e->data);
        // The comparison uses the pixel where tracing began, not the corner of the box. A start at
        // x 12, y 5 passes boxes begun at (40,4) and (3,5) and stops at one begun at (15,5) or
        // (0,6). A box with the same start pixel is passed, so the newcomer follows it.
        if (b->y > y || (b->y == y && b->x > x)) {
            break;
        }
    }
    return e;
}

}  // namespace

// Looks at each dark pixel of the rectangle and its left and right neighbours, and traces a new
// border where the neighbour is light and the pair is not yet marked. Both corners are inclusive.
// It adds to the job's totals without resetting them, so it can extend an earlier scan, and
// returns just the number of boxes added by this call.
int32_t scan_region(pixmap* image, int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool in_order,
                    const std::function<bool(int32_t, int32_t)>& starts) {
    ocr_job* job = current_job();
    if (job == nullptr || image == nullptr || image->p == nullptr) {
        return 0;
    }
    const int32_t threshold = job->threshold;
    int32_t found = 0;
    // The rectangle is clipped to the image: a right bound of 500 on a page 300 pixels wide stops
    // at column 299.
    for (int32_t y = std::max(y0, 0); y <= std::min(y1, image->y - 1); ++y) {
        for (int32_t x = std::max(x0, 0); x <= std::min(x1, image->x - 1); ++x) {
            for (const int32_t side : {-1, 1}) {
                const int32_t nx = x + side;
                // A pixel in column 0 has no left neighbour, so only its right side can start a
                // border there.
                if (nx < 0 || nx >= image->x) {
                    continue;
                }
                // Read again for each side: tracing the left border may have marked the pixel.
                if (pixel_value(image, x, y) >= threshold ||
                    pixel_value(image, nx, y) < threshold) {
                    continue;
                }
                // The edge counts as traced only when bit 1 is set on both the dark and the light
                // pixel; a mark on one of them still lets a border start.
                if ((pixel_marks(image, x, y) & 1) && (pixel_marks(image, nx, y) & 1)) {
                    continue;
                }
                // An empty function accepts every start. The filter is asked last, so it sees only
                // edges that would otherwise be traced.
                if (starts && !starts(x, y)) {
                    continue;
                }
                box* b = malloc_box(nullptr);
                if (b == nullptr) {
                    continue;
                }
                b->x0 = b->x1 = b->x = x;
                b->y0 = b->y1 = b->y = y;
                b->num_parts = 1;
                // numC rises only after the box is in the list, so a box dropped below leaves its
                // number to the next one.
                b->num = job->numC;
                b->p = image;
                const int32_t steps = frame_vector(b, x, y, threshold, side < 0 ? 2 : 6);
                // A negative step count means no usable border: the box is freed before it reaches
                // the list or the totals.
                if (steps < 0) {
                    free_box(b);
                    continue;
                }
                if (b->num_frames > 0 && b->frame_end[b->num_frames - 1] == 0) {
                    std::fprintf(stderr, "\nERROR scan_boxes: no vector in frame (%d,%d)", x, y);
                }
                const int32_t w = b->x1 - b->x0 + 1;
                const int32_t h = b->y1 - b->y0 + 1;
                // The cast widens the product so that large boxes cannot overflow it. A box of 200
                // by 100 reaches 20000 and becomes a picture, one of 199 by 100 does not.
                b->c = static_cast<int64_t>(w) * h >= 20000 ? kPicture : kUnknown;
                // Until the insertion succeeds the box belongs to this function, which therefore
                // frees it on failure.
                if (list_ins_element(&job->boxes, ScanSuccessor(&job->boxes, x, y, in_order), b) !=
                    0) {
                    free_box(b);
                    continue;
                }
                ++job->numC;
                job->sumX += w;
                job->sumY += h;
                ++found;
            }
        }
    }
    return found;
}

// Starts a full scan by clearing the totals and the marks, then appends a box for each border
// found. The job's list is not emptied here, so the new boxes follow whatever it already holds.
int32_t scan_boxes(pixmap* image) {
    ocr_job* job = current_job();
    if (job == nullptr || image == nullptr || image->p == nullptr) {
        return 0;
    }
    if (job->verbose) {
        std::fprintf(stderr, "# scanning boxes");
    }
    job->numC = 0;
    job->sumX = 0;
    job->sumY = 0;
    // Marks left by an earlier scan would make borders look traced already, so they go before the
    // scan starts.
    clear_marks(image, image->x - 1, image->y - 1);
    scan_region(image, 0, 0, image->x - 1, image->y - 1, false);
    // The test on numC also guards the divisions below. Adding half the count rounds the averages
    // to the nearest whole: a sum of 25 over 10 boxes prints 3, not 2.
    if (job->verbose && job->numC > 0) {
        std::fprintf(stderr, " nC= %3d avD= %2d %2d\n", job->numC,
                     (job->sumX + job->numC / 2) / job->numC,
                     (job->sumY + job->numC / 2) / job->numC);
    }
    return job->numC;
}

namespace {

// The boxes of a list by their top row and then their left edge, for the searches that only
// look at boxes starting within a box: candidates come back in list order, as a walk over the
// list meets them.
class TopIndex {
public:
    // Takes a snapshot: a position is the box's place in the list at this moment, and it stays the
    // same when other boxes are removed. Boxes added later are unknown, and a box that grows is
    // still found by its old corner.
    explicit TopIndex(list* boxes) {
        // The null test lets a list whose sentinels were never linked count as empty.
        for (list_element* e = boxes->start.next; e != nullptr && e != &boxes->stop; e = e->next) {
            boxes_.push_back(static_cast<box*>(e->data));
        }
        order_.resize(boxes_.size());
        for (size_t i = 0; i < boxes_.size(); ++i) {
            order_[i] = static_cast<int32_t>(i);
        }
        // Positions are sorted instead of boxes, so boxes_ keeps the list order. The tops then
        // ascend, and the left edges ascend within each run of equal tops, which the searches in
        // Starting depend on.
        std::stable_sort(order_.begin(), order_.end(), [&](int32_t a, int32_t b) {
            return boxes_[a]->y0 != boxes_[b]->y0 ? boxes_[a]->y0 < boxes_[b]->y0
                                                  : boxes_[a]->x0 < boxes_[b]->x0;
        });
        // The corners are kept apart: a removed box is freed, and its corner is still read
        // here.
        for (const int32_t i : order_) {
            tops_.push_back(boxes_[i]->y0);
            lefts_.push_back(boxes_[i]->x0);
        }
        removed_.assign(boxes_.size(), false);
    }

    // The boxes whose top lies in top_from..top_to and whose left edge in left_from..left_to,
    // in list order, skipping removed ones.
    std::vector<int32_t> Starting(int32_t top_from, int32_t top_to, int32_t left_from,
                                  int32_t left_to) const {
        std::vector<int32_t> found;
        auto row = std::lower_bound(tops_.begin(), tops_.end(), top_from);
        while (row != tops_.end() && *row <= top_to) {
            // The left edges are ordered only inside one run of equal tops, so the second search
            // must stay within it. With tops 3, 3, 7, 9 and a range of 3 to 7, the loop searches
            // the run of two, then the 7, and ends at the 9.
            const auto row_end = std::upper_bound(row, tops_.end(), *row);
            const size_t first = static_cast<size_t>(row - tops_.begin());
            const size_t end = static_cast<size_t>(row_end - tops_.begin());
            const auto lefts_begin = lefts_.begin() + static_cast<std::ptrdiff_t>(first);
            const auto lefts_end = lefts_.begin() + static_cast<std::ptrdiff_t>(end);
            for (auto left = std::lower_bound(lefts_begin, lefts_end, left_from);
                 left != lefts_end && *left <= left_to; ++left) {
                const int32_t i = order_[static_cast<size_t>(left - lefts_.begin())];
                if (!removed_[static_cast<size_t>(i)]) {
                    found.push_back(i);
                }
            }
            row = row_end;
        }
        // The matches were gathered row by row; sorting the positions restores list order, which
        // decides the order of merging and which candidate a caller meets first.
        std::sort(found.begin(), found.end());
        return found;
    }

    size_t Size() const { return boxes_.size(); }
    // For a removed position the pointer may refer to a freed box, so callers ask Removed before
    // they read through it.
    box* At(int32_t i) const { return boxes_[i]; }
    bool Removed(int32_t i) const { return removed_[i]; }
    void Remove(int32_t i) { removed_[i] = true; }

private:
    std::vector<box*> boxes_;
    std::vector<int32_t> order_;
    std::vector<int32_t> tops_;   // the top of each box of order_
    std::vector<int32_t> lefts_;  // and its left edge
    std::vector<bool> removed_;
};

// Shared edges count as inside, so boxes with equal bounds pass as well; callers test SameBounds
// first where the difference matters.
bool Inside(const box* inner, const box* outer) {
    return inner->x0 >= outer->x0 && inner->x1 <= outer->x1 && inner->y0 >= outer->y0 &&
           inner->y1 <= outer->y1;
}

bool SameBounds(const box* a, const box* b) {
    return a->x0 == b->x0 && a->x1 == b->x1 && a->y0 == b->y0 && a->y1 == b->y1;
}

}  // namespace

// Gives each box the number of smaller boxes within its bounds that have no inner boxes
// themselves. The gluing passes use this count to leave crowded boxes alone, so it has to be
// renewed before they decide.
void count_subboxes(ocr_job* job) {
    if (job == nullptr) {
        return;
    }
    if (job->verbose) {
        std::fprintf(stderr, "# count subboxes\n# ...");
    }
    TopIndex index(&job->boxes);
    progress_counter* counter =
        progress_counter_new(static_cast<int32_t>(index.Size()), "count_subboxes");
    int32_t inner = 0;
    int32_t mini = 0;
    int32_t same = 0;
    for (size_t i = 0; i < index.Size(); ++i) {
        box* b = index.At(static_cast<int32_t>(i));
        progress_report(counter, static_cast<int32_t>(i));
        b->num_subboxes = 0;
        // A box at most two pixels wide or high keeps a count of 0 and is not searched.
        if (b->x1 - b->x0 < 2 || b->y1 - b->y0 < 2) {
            continue;
        }
        // Boxes lying inside, or on the same bounds, start within the box's rows and columns.
        for (const int32_t k : index.Starting(b->y0, b->y1, b->x0, b->x1)) {
            box* other = index.At(k);
            if (other == b) {
                continue;
            }
            if (SameBounds(other, b)) {
                // Two boxes with equal bounds meet twice, once from either side, which is why the
                // printed figure is halved.
                ++same;
                continue;
            }
            if (Inside(other, b) && other->num_subboxes == 0) {
                ++b->num_subboxes;
                ++inner;
                // The area limit includes 16: an inner box of 4 by 4 is mini, one of 3 by 6 is
                // not.
                if ((other->x1 - other->x0 + 1) * (other->y1 - other->y0 + 1) <= 16) {
                    ++mini;
                }
            }
        }
    }
    progress_counter_free(counter);
    if (job->verbose) {
        std::fprintf(stderr, " %3d subboxes counted (mini=%d, same=%d) nC= %d\n", inner, mini,
                     same / 2, static_cast<int32_t>(index.Size()));
    }
}

// Merges into each box the inner boxes without inner boxes of their own, and those with exactly
// its bounds. The earlier box in the walk absorbs an equal one and keeps its place in the list.
// Pictures neither absorb nor are absorbed.
void glue_holes_inside_chars(ocr_job* job) {
    if (job == nullptr) {
        return;
    }
    count_subboxes(job);
    if (job->verbose) {
        std::fprintf(stderr, "# glue holes to chars nC= %d\n# ...", job->numC);
    }
    TopIndex index(&job->boxes);
    ListElementIndex elements(&job->boxes);
    progress_counter* counter =
        progress_counter_new(static_cast<int32_t>(index.Size()), "glue_holes_inside_chars");
    int32_t holes = 0;
    int32_t same = 0;
    for (size_t i = 0; i < index.Size(); ++i) {
        progress_report(counter, static_cast<int32_t>(i));
        // A box absorbed earlier in this loop has been freed, so this test must come before its
        // fields are read.
        if (index.Removed(static_cast<int32_t>(i))) {
            continue;
        }
        box* b = index.At(static_cast<int32_t>(i));
        if (b->c == kPicture || b->num_subboxes > 7) {
            continue;
        }
        // The candidates are a separate list of positions, so removing one inside the loop leaves
        // the rest of the iteration intact.
        for (const int32_t k : index.Starting(b->y0, b->y1, b->x0, b->x1)) {
            box* other = index.At(k);
            if (other == b || other->c == kPicture) {
                continue;
            }
            const bool equal = SameBounds(other, b);
            if (!equal && !(Inside(other, b) && other->num_subboxes == 0)) {
                continue;
            }
            if ((job->verbose & 7) == 7) {
                std::fprintf(
                    stderr,
                    " glue hole (%4d %4d %+3d %+3d %+4d) (%4d %4d %+3d %+3d %+4d) %d\n# ...", b->x0,
                    b->y0, b->x1 - b->x0 + 1, b->y1 - b->y0 + 1, b->frame_vol[0], other->x0,
                    other->y0, other->x1 - other->x0 + 1, other->y1 - other->y0 + 1,
                    other->frame_vol[0], same);
            }
            (equal ? same : holes) += 1;
            // The order matters: merging reads the other box, unlinking needs its address as the
            // key, and only then may it be freed. Marking the position removed keeps later
            // searches from returning it.
            merge_boxes(b, other);
            elements.Delete(other);
            free_box(other);
            index.Remove(k);
            --job->numC;
        }
    }
    progress_counter_free(counter);
    if (job->verbose) {
        std::fprintf(stderr, " glued: %3d holes, %3d same, nC= %d\n", holes, same, job->numC);
    }
}

namespace {

// Both border rows belong to the box: rows 10 to 19 give a height of 10.
int32_t Height(const box* b) {
    return b->y1 - b->y0 + 1;
}

int32_t Width(const box* b) {
    return b->x1 - b->x0 + 1;
}

// A ring: one outer border around one hole.
bool Ring(const box* b) {
    return b->c != kPicture && b->num_frames == 2;
}

// Whether a ring stands as one of a per cent sign's beside the stroke s: between a third and
// three quarters of its height.
bool RingOfStroke(const box* ring, const box* s) {
    // Multiplying out avoids rounding: for a stroke 24 high, rings from 8 to 18 high pass.
    return Ring(ring) && 3 * Height(ring) >= Height(s) && 4 * Height(ring) <= 3 * Height(s);
}

}  // namespace

// Tries each remaining box as the stroke, looks for a ring at its upper left and then one at its
// lower right, and merges the three only when both are there. Returns the number of signs joined.
int32_t glue_per_cent_signs(ocr_job* job) {
    if (job == nullptr) {
        return 0;
    }
    if (job->verbose) {
        std::fprintf(stderr, "# glue per cent signs");
    }
    const pixmap* image = &job->image;
    const int32_t t = job->threshold;
    TopIndex index(&job->boxes);
    ListElementIndex elements(&job->boxes);
    int32_t glued = 0;
    for (size_t i = 0; i < index.Size(); ++i) {
        const auto si = static_cast<int32_t>(i);
        if (index.Removed(si)) {
            continue;
        }
        box* s = index.At(si);
        const int32_t hs = Height(s), ws = Width(s);
        // The stroke: no hole, taller than wide, rising from its lower left corner to its upper
        // right one.
        if (s->c == kPicture || s->num_frames != 1 || hs < 8 || ws < 3 || ws > hs) {
            continue;
        }
        // The tolerance grows with the stroke: a height of 24 allows 4 pixels, a height of 8
        // allows 2.
        const int32_t tol = hs / 8 + 1;
        // Two corner patches must hold dark: for a stroke 12 wide and 24 high, the left five
        // columns of the last four rows and the right five columns of the first four rows.
        if (region_colours(s->x0, s->x0 + ws / 3, s->y1 - hs / 8, s->y1, image, t, 1) != 1 ||
            region_colours(s->x1 - ws / 3, s->x1, s->y0, s->y0 + hs / 8, image, t, 1) != 1) {
            continue;
        }
        // The upper ring: level with the stroke's top, left of it, reaching it.
        int32_t upper = -1;
        for (const int32_t k : index.Starting(s->y0 - tol, s->y0 + tol, s->x0 - ws, s->x0 - 1)) {
            const box* a = index.At(k);
            // The ring may end up to tol columns short of the stroke or overlap its bounds, but
            // must end before the stroke's right edge. The first match in list order is taken.
            if (RingOfStroke(a, s) && a->x1 + tol >= s->x0 && a->x1 < s->x1) {
                upper = k;
                break;
            }
        }
        if (upper < 0) {
            continue;
        }
        const box* a = index.At(upper);
        // The lower ring: below the upper one, level with the stroke's foot, right of it and
        // as wide as the upper one.
        int32_t lower = -1;
        for (const int32_t k :
             index.Starting(s->y0 + hs / 4, s->y1 - hs / 4, s->x0 + 1, s->x1 + tol)) {
            const box* b = index.At(k);
            // The rings may share some rows, but the upper one must end above the middle of the
            // lower, and the lower one begin below the middle of the upper. Widths may differ by a
            // quarter of the larger: 9 and 12 pass, 8 and 12 do not.
            if (RingOfStroke(b, s) && std::abs(b->y1 - s->y1) <= tol && b->x1 > s->x1 &&
                b->x0 <= s->x1 + tol && 2 * a->y1 < b->y0 + b->y1 && 2 * b->y0 > a->y0 + a->y1 &&
                4 * Width(a) >= 3 * Width(b) && 4 * Width(b) >= 3 * Width(a)) {
                lower = k;
                break;
            }
        }
        if (lower < 0) {
            continue;
        }
        // The parts go into the first of them in the list, which keeps its place.
        int32_t parts[3] = {upper, si, lower};
        std::sort(parts, parts + 3);
        // The survivor is the smallest position, at most that of the stroke, so the outer loop
        // does not come back to it as a new stroke.
        box* keep = index.At(parts[0]);
        for (const int32_t k : {parts[1], parts[2]}) {
            box* other = index.At(k);
            merge_boxes(keep, other);
            elements.Delete(other);
            free_box(other);
            index.Remove(k);
            --job->numC;
        }
        ++glued;
    }
    if (job->verbose) {
        std::fprintf(stderr, " glued: %d, nC= %d\n", glued, job->numC);
    }
    return glued;
}

namespace {

// Boxes of one text line in list order, for the partner searches of glue_broken_chars.
struct LineBoxes {
    // Indexed directly by line number. Boxes with a line of 0 or less are left out, so slot 0
    // stays empty.
    std::vector<std::vector<box*>> by_line;

    explicit LineBoxes(list* boxes) {
        for (list_element* e = boxes->start.next; e != nullptr && e != &boxes->stop; e = e->next) {
            box* b = static_cast<box*>(e->data);
            if (b->line <= 0) {
                continue;
            }
            if (static_cast<size_t>(b->line) >= by_line.size()) {
                by_line.resize(static_cast<size_t>(b->line) + 1);
            }
            by_line[static_cast<size_t>(b->line)].push_back(b);
        }
    }
    // Returns the stored vector itself, or a shared empty one for an unknown line. Forget erases
    // from the same vector, so nothing may be glued while a loop runs over the result.
    std::vector<box*>& Of(int32_t line) {
        static std::vector<box*> none;
        none.clear();
        return line > 0 && static_cast<size_t>(line) < by_line.size()
                   ? by_line[static_cast<size_t>(line)]
                   : none;
    }
    // Finds the vector through b->line, so it has to run before the box is freed.
    void Forget(box* b) {
        std::vector<box*>& boxes = Of(b->line);
        boxes.erase(std::remove(boxes.begin(), boxes.end(), b), boxes.end());
    }
};

// Takes both columns before both rows, whereas count_crossings below is given two points.
bool HoldsDark(const pixmap* p, int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t threshold) {
    return region_colours(x0, x1, y0, y1, p, threshold, 1) == 1;
}

}  // namespace

// Walks the list and tries each box as the survivor of three kinds of join: a piece above or below
// its partner, a left neighbour touching at the foot, and a stem broken off at the left. The
// current box absorbs the others, so it stays valid through its round.
void glue_broken_chars(pixmap* image) {
    ocr_job* job = current_job();
    if (job == nullptr || image == nullptr) {
        return;
    }
    count_subboxes(job);
    if (job->verbose) {
        std::fprintf(stderr, "# glue broken chars nC= %d\n# ...", job->numC);
    }
    const int32_t t = job->threshold;
    LineBoxes lines(&job->boxes);
    // A partner lies anywhere in the list: its element is looked up, not searched for.
    ListElementIndex elements(&job->boxes);
    int32_t fragments = 0;
    int32_t found = 0;
    int32_t rest = 0;
    // The caller must first move the walk off the other box, since it is freed here while the
    // cursor may already stand on it.
    auto glue = [&](box* f, box* other) {
        merge_boxes(f, other);
        lines.Forget(other);
        elements.Delete(other);
        free_box(other);
        --job->numC;
    };
    progress_counter* counter = progress_counter_new(job->boxes.n, "glue_broken_chars");
    int32_t step = 0;
    ListWalk walk(&job->boxes);
    while (walk.valid()) {
        box* f = walk.get<box>();
        progress_report(counter, step++);
        // The cursor moves on before the work starts, so it stands on the box after f. That box
        // can itself be chosen as a partner, hence the checks before each glue.
        walk.next();
        if (f->c == kPicture || f->num_subboxes > 7) {
            continue;
        }
        if (f->m4 != 0 && f->y0 > f->m4) {
            continue;
        }
        // With m1 100, m2 110 and m3 130 the limit is 80, so a box whose top is at 79 is left
        // alone. A zero m1 turns the test off, as a zero m4 does for the one above.
        if (f->m1 != 0 && f->y0 < f->m1 + f->m2 - f->m3) {
            continue;
        }
        const int32_t m1 = f->m1, m2 = f->m2, m3 = f->m3, m4 = f->m4;
        // 1. A fragment above or below the middle of the x-height and its partner.
        if (2 * (f->y1 - f->y0) < m4 - m1 && (2 * f->y1 <= m2 + m3 || 2 * f->y0 >= m2 + m3)) {
            // Counts each fragment examined, whether or not a partner is found.
            ++found;
            box* partner = nullptr;
            int32_t best = 0;
            for (box* p : lines.Of(f->line)) {
                if (p == f || p->line == 0 || p->c == kPicture) {
                    continue;
                }
                // Only a candidate narrower and also lower than the fragment is passed over; being
                // as large in one direction is enough.
                if (p->x1 - p->x0 < f->x1 - f->x0 && p->y1 - p->y0 < f->y1 - f->y0) {
                    continue;
                }
                // Twice the distance from the fragment's left edge to the candidate's middle,
                // which avoids halves: a candidate over columns 20 to 30 and a left edge at 24
                // give 2. On a tie the earlier box in the list stays.
                const int32_t d = std::abs(p->x0 + p->x1 - 2 * f->x0);
                if (partner == nullptr || d < best) {
                    partner = p;
                    best = d;
                }
            }
            if (partner != nullptr) {
                box* p = partner;
                const int32_t fw = f->x1 - f->x0 + 1;
                const int32_t pw = p->x1 - p->x0 + 1;
                // For example, with m2 110 and avX 10, a fragment on columns 50 to 54 and rows 100
                // to 103 passes over a partner on the same columns and rows 110 to 130. The last
                // two conditions reject specks narrower than an eighth or lower than a tenth of
                // the partner.
                const bool dot = f->y1 <= m2 && p->y1 >= p->m2 && 2 * f->y1 < p->y0 + p->y1 &&
                                 f->x1 >= p->x0 - job->avX / 2 && f->x0 <= p->x1 + job->avX / 2 &&
                                 (f->y1 < p->y0 || f->x0 < p->x1) &&
                                 2 * (p->y1 - p->y0) >= 3 * (f->y1 - p->y0) && 8 * fw >= pw &&
                                 10 * (f->y1 - f->y0 + 1) >= p->y1 - p->y0 + 1;
                // With m1 to m4 at 100, 110, 130 and 140, the fragment must start at row 120 or
                // below, end at 125 or below and span under 10 rows, and the partner must end
                // above row 128.
                const bool lower = 2 * p->x1 >= f->x0 + f->x1 && f->x1 >= p->x0 &&
                                   !(pw < fw - 2 || 2 * f->y0 < m2 + m3 ||
                                     4 * f->y1 < m2 + 3 * m3 || 4 * (f->y1 - f->y0) >= m4 - m1 ||
                                     (8 * p->y1 >= 7 * p->m3 + p->m2 && p->m4 - p->m1 > 15));
                // A zero m2 in either box drops the vertical conditions. Otherwise, with m2 110
                // and m3 130, the partner must start at row 115 or below.
                const bool upper = 2 * p->x1 >= f->x0 + f->x1 && f->x1 >= p->x0 && pw >= fw - 4 &&
                                   p->x0 + 3 * p->x1 >= 4 * f->x0 &&
                                   (f->m2 == 0 || p->m2 == 0 ||
                                    (f->y1 < m3 && 2 * p->y1 > p->m2 + p->m3 &&
                                     4 * p->y0 >= p->m3 + 3 * p->m2 && 2 * f->y0 < m2 + m3));
                if (dot || lower || upper) {
                    if (job->verbose & 7) {
                        std::fprintf(stderr,
                                     " glue objects (%3d %3d %+3d %+3d) (%3d %3d %+3d %+3d)\n# ...",
                                     f->x0, f->y0, fw, f->y1 - f->y0 + 1, p->x0, p->y0, pw,
                                     p->y1 - p->y0 + 1);
                    }
                    // Without this step the cursor would be left on a box that glue frees, and the
                    // next round would read it.
                    if (walk.valid() && walk.get<box>() == p) {
                        walk.next();
                    }
                    glue(f, p);
                    ++fragments;
                    // One join of this kind ends the round, so the grown box is not tested against
                    // the two cases below.
                    continue;
                }
            }
        }
        // 2. A left neighbour touching at the foot.
        if (2 * f->y1 < m2 + m3 && 2 * (f->y1 - f->y0) < m2 + m3 &&
            pixel_value(image, f->x0, f->y1) < t &&
            HoldsDark(image, f->x0 - 2, f->x0 - 1, f->y1, f->y1 + 2, t)) {
            // The neighbours are copied out first because glue erases from the line's own vector.
            std::vector<box*> neighbours;
            for (box* b : lines.Of(f->line)) {
                if (b != f && b->x1 == f->x0 - 1) {
                    neighbours.push_back(b);
                }
            }
            for (box* b : neighbours) {
                set_pixel_marks(image, f->x0, f->y1 + 1, 63, 0);
                if (walk.valid() && walk.get<box>() == b) {
                    walk.next();
                }
                glue(f, b);
                ++rest;
            }
        }
        // 3. A stem broken off at the left.
        const int32_t h = f->y1 - f->y0;
        if (std::abs(m2 - f->y0) <= h / 8 && std::abs(m3 - f->y1) <= h / 8 && h > 0) {
            // For columns 40 to 60 and rows 100 to 120 these are row 110, row 115, column 45 and
            // row 105.
            const int32_t mid = (f->y0 + f->y1) / 2;
            const int32_t three = (f->y0 + 3 * f->y1) / 4;
            const int32_t column = (f->x1 + 3 * f->x0) / 4;
            const int32_t u = (f->y1 + 3 * f->y0) / 4;
            // The shape sought has one stroke across at half and at three quarters of its height,
            // no dark in the left quarter between u and three, and yet some dark on its left edge
            // near the top.
            if (count_crossings(f->x0, mid, f->x1, mid, image, t) == 1 &&
                count_crossings(f->x0, three, f->x1, three, image, t) == 1 &&
                !HoldsDark(image, column, column, u, f->y1, t) &&
                !HoldsDark(image, f->x0, column, u, three, t) &&
                HoldsDark(image, f->x0, f->x0, f->y0, u, t)) {
                const int32_t g = run_length(kDown, f->y0, image, f->x0, h + 1, t, 0);
                // A run down the left edge longer than half the height rules the join out.
                if (2 * g <= f->y1 - f->y0) {
                    std::vector<box*> stems;
                    for (box* b : lines.Of(f->line)) {
                        // With the left edge at 40, a stem must end in columns 38 to 41 and its
                        // foot lie within one row of m3.
                        if (b != f && b->x1 >= f->x0 - 2 && b->x1 <= f->x0 + 1 &&
                            std::abs(b->y1 - m3) <= 1) {
                            stems.push_back(b);
                        }
                    }
                    for (box* b : stems) {
                        set_pixel_marks(image, f->x0 - 1, f->y0 + g, 63, 0);
                        set_pixel_marks(image, f->x0 - 1, f->y0 + g + 1, 63, 0);
                        if (walk.valid() && walk.get<box>() == b) {
                            walk.next();
                        }
                        glue(f, b);
                        ++rest;
                    }
                }
            }
        }
    }
    progress_counter_free(counter);
    if (job->verbose) {
        std::fprintf(stderr, " glued: %3d fragments (found %3d), %3d rest, nC= %d\n", fragments,
                     found, rest, job->numC);
    }
}

}  // namespace Ocr
