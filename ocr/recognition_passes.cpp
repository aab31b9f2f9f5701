/*
 * Turns the boxes of the current job into characters in passes over the job's box list.
 * recognize_chars reads box by box, through whatletter and, if the mode asks for it, the pattern
 * database; compare_chars then lends the readings of certain boxes to uncertain ones that look
 * alike, and pack_boxes gives alike boxes a common number. The passes share the current job, with
 * its threshold, certainty and verbose bits, and leave their results in the boxes themselves.
 * Without a current job they do nothing.
 */
#include "ocr/recognition_passes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <unordered_map>
#include <vector>

#include "ocr/accent_detection.h"
#include "ocr/box_distance.h"
#include "ocr/box_frames.h"
#include "ocr/character_dispatcher.h"
#include "ocr/code_to_text.h"
#include "ocr/compose.h"
#include "ocr/debug_listing.h"
#include "ocr/object_fill.h"
#include "ocr/pattern_database.h"
#include "ocr/pixel_access.h"
#include "ocr/progress_counter.h"
#include "ocr/shape_probes.h"

namespace Ocr {

namespace {

bool RowDark(const pixmap* p, int32_t y, int32_t x0, int32_t x1, int32_t t) {
    return region_colours(x0, x1, y, y, p, t, 1) == 1;
}

bool ColumnDark(const pixmap* p, int32_t x, int32_t y0, int32_t y1, int32_t t) {
    return region_colours(x, x, y0, y1, p, t, 1) == 1;
}

}  // namespace

// Narrows the box in place while it is being read, so each exit after the trimming has to call
// restore(). The reference pixel b->x, b->y is not put back and may end up at a new place. When
// the scratch copy cannot be made, the answer is the box's earlier reading if that was certain,
// else kUnknown.
uint16_t whatletter(box* b, int32_t threshold) {
    ocr_job* job = current_job();
    if (b == nullptr || b->p == nullptr || job == nullptr) {
        return kUnknown;
    }
    const pixmap* page = b->p;
    const int32_t t = threshold;
    uint16_t fallback = kUnknown;
    if (b->num_ac > 0 && b->ac_weight[0] >= job->certainty) {
        fallback = b->c;
    }
    const int32_t keep_x0 = b->x0, keep_x1 = b->x1, keep_y0 = b->y0, keep_y1 = b->y1;
    auto restore = [&]() {
        b->x0 = keep_x0;
        b->x1 = keep_x1;
        b->y0 = keep_y0;
        b->y1 = keep_y1;
    };
    // 2. Rows trimmed; an accent looked for.
    while (b->y0 < b->y1 && !RowDark(page, b->y0, b->x0, b->x1, t)) {
        ++b->y0;
    }
    // The trimming loops stop with one row or column left even if nothing is dark, so width and
    // height stay at least 1 for the copy below.
    while (b->y1 > b->y0 && !RowDark(page, b->y1, b->x0, b->x1, t)) {
        --b->y1;
    }
    if (b->y1 - b->y0 + 1 > 5 && b->num_parts > 1) {
        detect_accent(b, t, nullptr);
    }
    // 3. Trimmed again from the possibly moved top.
    while (b->y0 < b->y1 && !RowDark(page, b->y0, b->x0, b->x1, t)) {
        ++b->y0;
    }
    while (b->y1 > b->y0 && !RowDark(page, b->y1, b->x0, b->x1, t)) {
        --b->y1;
    }
    // Columns are trimmed last, because they are judged on the remaining rows alone: dark pixels
    // in rows already cut off no longer hold a column.
    while (b->x0 < b->x1 && !ColumnDark(page, b->x0, b->y0, b->y1, t)) {
        ++b->x0;
    }
    while (b->x1 > b->x0 && !ColumnDark(page, b->x1, b->y0, b->y1, t)) {
        --b->x1;
    }
    // 4. The reference pixel.
    auto dark = [&](int32_t x, int32_t y) { return pixel_value(page, x, y) < t; };
    // The old reference pixel may have been trimmed away or may be light, and then it cannot mark
    // the box's object in step 6. A box with dots gets a new one in any case.
    const bool keeps = b->x >= b->x0 && b->x <= b->x1 && b->y >= b->y0 && b->y <= b->y1 &&
                       dark(b->x, b->y) && b->dots == 0;
    if (!keeps) {
        // From the bottom row up, each row from its middle outwards: middle, +1, -1, +2, ...
        const int32_t middle = (b->x0 + b->x1) / 2;
        // The longer side sets the reach, and columns outside the box are passed over. For x0 = 10
        // and x1 = 15 the middle is 12 and the reach 3, so the order is 12, 13, 11, 14, 10, 15.
        const int32_t reach = std::max(middle - b->x0, b->x1 - middle);
        bool found = false;
        for (int32_t y = b->y1; y >= b->y0 && !found; --y) {
            for (int32_t k = 0; k <= reach && !found; ++k) {
                for (const int32_t x : {middle + k, middle - k}) {
                    if (found || (k == 0 && x != middle) || x < b->x0 || x > b->x1) {
                        continue;
                    }
                    // A dark pixel without a dark neighbour to its right or below is passed over,
                    // so a lone speck does not become the reference.
                    if (dark(x, y) && (dark(x + 1, y) || dark(x, y + 1))) {
                        b->x = x;
                        b->y = y;
                        found = true;
                    }
                }
            }
        }
    }
    // 5. The scratch copy.
    const int32_t w = b->x1 - b->x0 + 1;
    const int32_t h = b->y1 - b->y0 + 1;
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "Warning: malloc failed L%d\n", 1230);
        restore();
        return fallback;
    }
    pixmap scratch;
    // The scratch pixmap borrows the vector's memory, so the vector must not be resized while the
    // copy is in use.
    scratch.p = bytes.data();
    if (copybox(page, b->x0, b->y0, w, h, &scratch, static_cast<int32_t>(bytes.size())) != 0) {
        restore();
        return fallback;
    }
    // 6. Objects reaching in from outside are erased; the box's own object stays.
    for (int32_t x = 0; x < w; ++x) {
        // A dark pixel on the copy's edge whose neighbour outside the box is dark too belongs to
        // something that runs on beyond the box, and its object gets mark 1. mark_object takes the
        // row before the column, unlike pixel_value.
        if (pixel_value(&scratch, x, 0) < t && dark(b->x0 + x, b->y0 - 1)) {
            mark_object(0, x, 1, &scratch, t);
        }
    }
    for (int32_t y = 0; y < h; ++y) {
        if (pixel_value(&scratch, 0, y) < t && dark(b->x0 - 1, b->y0 + y)) {
            mark_object(y, 0, 1, &scratch, t);
        }
        if (pixel_value(&scratch, w - 1, y) < t && dark(b->x1 + 1, b->y0 + y)) {
            mark_object(y, w - 1, 1, &scratch, t);
        }
    }
    // The box's own object may also run past an edge, so it gets mark 2 on top. With both marks it
    // stays; a neighbour's stroke with mark 1 alone is overwritten below. This is why nothing is
    // erased while marking.
    mark_object(b->y - b->y0, b->x - b->x0, 2, &scratch, t);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const uint8_t marks = bytes[i] & kMarkBits;
        if ((bytes[i] & ~kMarkBits) < t && (marks & 1) && !(marks & 2)) {
            bytes[i] = kOutsideValue;
        } else {
            // The marks sit in the pixel bytes themselves and are cleared here, so that the
            // recognisers see plain pixel values.
            bytes[i] &= static_cast<uint8_t>(~kMarkBits);
        }
    }
    // 7. The dispatcher.
    uint16_t code = recognize_shape(b, &scratch, t);
    // A certain reading on the box stands in when the dispatcher names nothing, but it does not
    // override a code the dispatcher gave.
    if (b->num_ac > 0 && b->ac_weight[0] >= job->certainty && code == kUnknown) {
        code = b->c;
    }
    // 8. The accent joins the letter.
    if (b->modifier != 0 && b->modifier != ' ' && code < 127) {
        // When compose answers the same code, the accent added nothing and the bare letter is
        // kept.
        const uint16_t composed = compose(b->modifier, code);
        if (composed == code && (job->verbose & 7)) {
            std::fprintf(stderr, "\nDBG whatletter: compose(%s) was useless (%d,%d)",
                         code_to_text(code, kFormatAscii), b->x0, b->y0);
        }
        code = composed;
    }
    restore();
    return code;
}

// Tries up to two readers for each box that is no picture. The local code decides whether the
// database is asked and feeds the counts and the listing; it is not written back, as the readings
// are kept in the box.
int32_t recognize_chars(pixmap* image, int32_t mode, std::atomic<uint8_t>* cancel,
                        std::atomic<int32_t>* progress, int32_t from, int32_t to) {
    ocr_job* job = current_job();
    if (job == nullptr) {
        return 0;
    }
    (void)image;
    int32_t unknown = 0;
    int32_t pictures = 0;
    std::vector<box*> boxes;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        box* b = static_cast<box*>(e->data);
        boxes.push_back(b);
        unknown += b->c == kUnknown;
        pictures += b->c == kPicture;
    }
    if (job->verbose) {
        std::fprintf(stderr, "# char recognition unknown= %d picts= %d boxes= %d\n# ", unknown,
                     pictures, static_cast<int32_t>(boxes.size()));
    }
    if (boxes.empty()) {
        return 0;
    }
    int32_t done = 0;
    int32_t unidentified = 0;
    int32_t counted = 0;
    for (box* b : boxes) {
        ++done;
        if (b->c == kPicture) {
            continue;
        }
        uint16_t code = b->c;
        if (!(mode & kModeDatabaseOnly)) {
            // A code without a weighted reading counts as uncertain too, so such a box is read
            // again.
            if (b->c == kUnknown || b->num_ac == 0 || b->ac_weight[0] < job->certainty) {
                code = whatletter(b, job->threshold);
            }
        }
        // The weight is looked up afresh, since whatletter may just have raised it. Where the
        // database is asked, its answer replaces the code, even by kUnknown.
        if ((mode & kModeDatabase) &&
            (code == kUnknown || b->num_ac == 0 || b->ac_weight[0] < job->certainty)) {
            code = ocr_db(b);
        }
        ++counted;
        if (code == kUnknown) {
            ++unidentified;
        }
        if (job->verbose & 8) {
            std::fprintf(stderr, "\n# code= %04x %c", code, code < 255 ? code : '_');
            dump_box(b);
        }
        // The byte is looked at after each box read, before the progress is stored, so a cancel
        // set beforehand still lets one box be read. Relaxed order is enough for a mere flag.
        // After abort_job the pointers in `boxes` are dead, hence the immediate return.
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed) != 0) {
            abort_job();
            return -1;
        }
        if (progress != nullptr) {
            // Multiplied before dividing, so small steps are not lost: from 30 to 60 with 4 boxes
            // the values are 37, 45, 52 and 60. Pictures count in `done` but store nothing.
            progress->store(from + done * (to - from) / static_cast<int32_t>(boxes.size()),
                            std::memory_order_relaxed);
        }
    }
    if (job->verbose) {
        std::fprintf(stderr, " %d of %d chars unidentified\n", unidentified, counted);
    }
    return 0;
}

// Collects the certain boxes first, grouped by size and place on the line, and then looks for the
// nearest one for each uncertain box. The sources are settled before the first box is named, so a
// box named here is not added to them during the same call.
int32_t compare_chars(pixmap* image, int32_t mode) {
    ocr_job* job = current_job();
    if (job == nullptr) {
        return 0;
    }
    if (job->verbose) {
        std::fprintf(stderr, "# try to compare unknown with known chars !(mode&8)");
    }
    if (mode & kModeNoCompare) {
        return 0;
    }
    std::vector<box*> boxes;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        boxes.push_back(static_cast<box*>(e->data));
    }
    std::vector<box*> certain;
    for (box* p : boxes) {
        // A box with a code but no weighted reading counts as fully certain.
        const int32_t weight = p->num_ac > 0 ? p->ac_weight[0] : 100;
        if (p->c != kUnknown && weight >= job->certainty) {
            certain.push_back(p);
        }
    }
    // The certain boxes by their size: only boxes of nearly the same width and height are
    // compared, so each uncertain box looks at those sizes alone. A size's boxes are read into
    // the store together when one of them is first compared, and then lie side by side there.
    auto size_key = [](int32_t w, int32_t h) {
        // The width fills the upper 32 bits and the height the lower, so 8 x 10 and 10 x 8 get
        // different keys. The unsigned cast keeps a sign from spreading into the width.
        return (static_cast<int64_t>(w) << 32) | static_cast<uint32_t>(h);
    };
    // For 40 and 43 the difference 3 is within 43 / 16 + 1 = 3; for 40 and 44 it is 4 against 3,
    // and they are not alike.
    auto alike = [](int32_t a, int32_t b) { return std::abs(a - b) <= std::max(a, b) / 16 + 1; };
    // Within a size, by where the boxes lie on their lines: a box reaching into the lower half
    // of its line's descender band, or starting in the lower half of its capital band, is
    // compared with one that does not at a cost that small boxes cannot make up.
    struct Size {
        std::array<std::vector<size_t>, 4> members;  // indices into `certain`, in list order
        std::array<size_t, 4> first{};  // the first member's place in the store, once read
        bool read = false;
    };
    std::unordered_map<int64_t, Size> by_size;
    for (size_t k = 0; k < certain.size(); ++k) {
        const box* p = certain[k];
        const size_t place =
            (2 * p->y1 < p->m3 + p->m4 ? 1 : 0) | (2 * p->y0 < p->m1 + p->m2 ? 2 : 0);
        by_size[size_key(p->x1 - p->x0 + 1, p->y1 - p->y0 + 1)].members[place].push_back(k);
    }
    DarkPixels store;
    // The verbose listings name every candidate in list order; otherwise the order does not
    // matter: the nearest box wins, and of equally near ones the first in the list.
    const bool listing = (job->verbose & 7) != 0;
    struct Candidate {
        size_t k;
        size_t at;
    };
    std::vector<Candidate> near;
    // The counter may be null; reporting on it and freeing it both cope with that.
    progress_counter* counter =
        progress_counter_new(static_cast<int32_t>(boxes.size()), "compare_chars");
    int32_t found = 0;
    int32_t step = 0;
    for (box* q : boxes) {
        // Counted ahead of the skips below, so that the step keeps up with the total of all boxes.
        progress_report(counter, step++);
        // This limit of 96 does not depend on job->certainty. The size test leaves boxes of at
        // least 6 rows and 4 columns.
        const bool uncertain = q->c == kUnknown || (q->num_ac > 0 && q->ac_weight[0] <= 96);
        if (!uncertain || q->y1 - q->y0 <= 4 || q->x1 - q->x0 <= 2) {
            continue;
        }
        const int32_t qw = q->x1 - q->x0 + 1;
        const int32_t qh = q->y1 - q->y0 + 1;
        const bool q_low = 2 * q->y1 > q->m3 + q->m4;
        const bool q_down = 2 * q->y0 > q->m1 + q->m2;
        // Boxes of unlike size are 100 apart without a look at their pixels. A size within a
        // 16th and one more of q's lies within an 8th and two of it.
        near.clear();
        // The range is a generous frame and alike() decides: for a width of 32 it runs from 26 to
        // 38, of which 29 to 35 remain.
        for (int32_t pw = std::max(1, qw - qw / 8 - 2); pw <= qw + qw / 8 + 2; ++pw) {
            if (!alike(pw, qw)) {
                continue;
            }
            for (int32_t ph = std::max(1, qh - qh / 8 - 2); ph <= qh + qh / 8 + 2; ++ph) {
                if (!alike(ph, qh)) {
                    continue;
                }
                // Looked up with find, because the index operator would add an empty entry for
                // each size tried.
                const auto sized = by_size.find(size_key(pw, ph));
                if (sized == by_size.end()) {
                    continue;
                }
                Size& size = sized->second;
                if (!size.read) {
                    for (size_t place = 0; place < 4; ++place) {
                        // Noted before the members are added, so that member m is found at first +
                        // m. This needs Add to append one entry per call, in the order of the
                        // members.
                        size.first[place] = store.size();
                        for (const size_t k : size.members[place]) {
                            store.Add(certain[k], image, job->threshold);
                        }
                    }
                    size.read = true;
                }
                for (size_t place = 0; place < 4; ++place) {
                    // Boxes whose places alone keep them 10 or more from q are not looked at
                    // (the listings want every distance).
                    if (!listing && least_distance_by_places(
                                        q_low && (place & 1) != 0, q_down && (place & 2) != 0,
                                        std::max(pw, qw), std::max(ph, qh)) >= 10) {
                        continue;
                    }
                    const std::vector<size_t>& members = size.members[place];
                    for (size_t m = 0; m < members.size(); ++m) {
                        near.push_back({members[m], size.first[place] + m});
                    }
                }
            }
        }
        if (near.empty()) {
            continue;
        }
        if (listing) {
            // Candidates arrive grouped by size and place, so the listings need them put back in
            // list order.
            std::sort(near.begin(), near.end(),
                      [](const Candidate& a, const Candidate& b) { return a.k < b.k; });
        }
        // Read once for all candidates, and not at all for a box that has none.
        const DarkPixels q_dark(q, image, job->threshold);
        box* best = nullptr;
        size_t best_k = 0;
        int32_t best_d = 101;
        for (const Candidate& candidate : near) {
            box* p = certain[candidate.k];
            // With a certainty of 96 or less, a box can be among the certain ones and still count
            // as uncertain here, and it must not be compared with itself.
            if (p == q) {
                continue;
            }
            // As the candidates are not in list order, the rule that the first of equally near
            // boxes wins is kept by hand. Suppose the best is number 7 at distance 4: number 3
            // gets the limit 5 and wins with a 4, while number 9 gets the limit 4 and needs a 3.
            const bool earlier = best != nullptr && candidate.k < best_k;
            if (!listing && best_d == 0 && !earlier) {
                continue;  // nothing later in the list can be nearer
            }
            // Only a distance below 10 names the box: a candidate is followed no further than
            // that or the best so far, a box earlier in the list than the best one to a tie
            // (the listings want every distance).
            const int32_t limit = listing ? std::numeric_limits<int32_t>::max()
                                          : std::min(earlier ? best_d + 1 : best_d, 10);
            const int32_t d = store.DistanceWithin(candidate.at, q_dark, 0, limit);
            // A result that reaches the limit is not used as a distance, since the comparison may
            // have stopped there.
            if (d < limit && (d < best_d || (d == best_d && earlier))) {
                best_d = d;
                best = p;
                best_k = candidate.k;
            }
        }
        if (best == nullptr) {
            continue;
        }
        // Without listings the limit has already kept the best below 10; with them the best may
        // lie much further off and is then only shown.
        if (best_d < 10) {
            // The lent weight falls by the distance: 99 at distance 9 gives 90, and a source
            // without a weight starts from 97. It does not drop below 1.
            const int32_t w = best->num_ac > 0 ? best->ac_weight[0] : 97;
            // A box read as a string (an f ligature's letters) lends its string.
            if (best->num_ac > 0 && best->ac_string[0] != nullptr) {
                setas(q, best->ac_string[0], std::max(w - best_d, 1));
            } else {
                setac(q, best->c, std::max(w - best_d, 1));
            }
            ++found;
        }
        if (best_d < 50 && (job->verbose & 7)) {
            std::fprintf(stderr, "\n#  L%02d best fit was %04x=%c dist=%3d%% i=%d", q->line,
                         best->c, best->c < 128 ? best->c : '_', best_d, found);
            if (best->num_ac > 0) {
                std::fprintf(stderr, " w= %3d%%", best->ac_weight[0]);
            }
            if ((job->verbose & 4) && best_d < 10) {
                show_two_boxes(best, q);
            }
        }
    }
    progress_counter_free(counter);
    if (job->verbose) {
        std::fprintf(stderr, " - found %d (nC=%d)\n", found, job->numC);
    }
    return 0;
}

// Compares each box wider than 3 columns with those after it in the list and merges their numbers
// when the distance is at most 4. Merging joins whole groups, so two boxes of one group may be
// further apart than 4 if others link them.
int32_t pack_boxes(pixmap* image) {
    ocr_job* job = current_job();
    if (job == nullptr) {
        return 0;
    }
    if (job->verbose) {
        std::fprintf(stderr, "# packing");
    }
    std::vector<box*> boxes;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        boxes.push_back(static_cast<box*>(e->data));
    }
    int32_t different = static_cast<int32_t>(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        box* s = boxes[i];
        if (s->x1 - s->x0 <= 2) {
            continue;
        }
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            box* p = boxes[j];
            // Boxes that already share a number are passed over first, which saves the comparison
            // and keeps a merge from being counted twice. A limit of 5 is enough to tell 4 from
            // anything above.
            if (p->num == s->num || distance_within(p, s, image, image, job->threshold, 5) > 4) {
                continue;
            }
            const int32_t old = p->num;
            // The whole group of the old number moves over, not just p; otherwise its other
            // members would be left behind under the old number.
            for (box* other : boxes) {
                if (other != s && other->num == old) {
                    other->num = s->num;
                }
            }
            --different;
        }
        if (job->verbose) {
            std::fprintf(stderr, "\r# packing %5d", different);
        }
    }
    if (job->verbose) {
        std::fprintf(stderr, " %d different chars", different);
        int32_t total = 0;
        int32_t group = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            // A group is listed at its first box, the one whose number no earlier box has. Its
            // members can therefore be gathered from i onwards.
            bool first = true;
            for (size_t k = 0; k < i && first; ++k) {
                first = boxes[k]->num != boxes[i]->num;
            }
            if (!first) {
                continue;
            }
            int32_t size = 0;
            int32_t largest = 0;
            for (size_t k = i; k < boxes.size(); ++k) {
                if (boxes[k]->num == boxes[i]->num) {
                    ++size;
                    // The full distance is taken here, from the group's first box, to show how far
                    // the linking has spread the group.
                    largest = std::max(largest,
                                       distance(boxes[k], boxes[i], image, image, job->threshold));
                }
            }
            // A running sum over the groups; as each box is in exactly one group, it ends at the
            // number of boxes.
            total += size;
            if (job->verbose & 8) {
                dump_box(boxes[i]);
                std::fprintf(stderr, " no %d char %4d %5d times maxdist=%d\n", group, boxes[i]->num,
                             size, largest);
                std::fprintf(stderr, " no %d char %4d %5d times sum=%d\n", group, boxes[i]->num,
                             size, total);
            }
            ++group;
        }
        std::fprintf(stderr, " ok\n");
    }
    return 0;
}

}  // namespace Ocr
