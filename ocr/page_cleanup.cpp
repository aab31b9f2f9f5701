/*
 * Edits a job's box list and page pixels: it drops specks, fills pinholes, smooths outlines,
 * removes or merges picture boxes and splits characters joined by their serifs. The passes share
 * the job's boxes, its threshold and the running figures numC, sumX and sumY, from which mean
 * sizes are taken. Walks that may delete a box step on before they do so, since the box is freed
 * at once. Pixel edits work directly on the page image, so later pixels and later passes see the
 * changes.
 */
#include "ocr/page_cleanup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ocr/box_frames.h"
#include "ocr/pixel_access.h"
#include "ocr/progress_counter.h"
#include "ocr/ruled_frames.h"
#include "ocr/shape_probes.h"

namespace Ocr {

namespace {

// The box is unlinked before it is freed, so the list never holds a dangling pointer. numC, sumX
// and sumY are left alone; a caller that wants them to follow adjusts them itself.
void RemoveBox(ocr_job* job, box* b) {
    list_delete(&job->boxes, b);
    free_box(b);
}

int32_t Width(const box* b) {
    return b->x1 - b->x0 + 1;
}
int32_t Height(const box* b) {
    return b->y1 - b->y0 + 1;
}

}  // namespace

// Works in three steps: a histogram of the first frame's volume gives the dust size unless the job
// already has one, boxes up to that size are erased, and pinholes in large characters are closed.
int32_t remove_dust(ocr_job* job) {
    if (job == nullptr) {
        return 0;
    }
    pixmap* image = &job->image;
    int32_t histogram[220] = {};
    int64_t sum_w = 0;
    int64_t sum_h = 0;
    int32_t n = 0;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        const box* b = static_cast<box*>(e->data);
        if (b->num_frames < 1 || b->frame_vol[0] < 0) {
            continue;
        }
        if (b->frame_vol[0] < 220) {
            ++histogram[b->frame_vol[0]];
        }
        // Only boxes at least 4 pixels high enter the mean size, so that flat specks do not pull
        // it down.
        if (Height(b) > 3) {
            sum_w += Width(b);
            sum_h += Height(b);
            ++n;
        }
    }
    if (job->dust_size < 0 && n > 0) {
        const int64_t w = sum_w / n;
        const int64_t h = sum_h / n;
        // The upper limit for dust is a 32nd of the mean box area, rounded: a mean of 10 x 16
        // gives (160 + 16) / 32 = 5.
        const int64_t s0 = (w * h + 16) / 32;
        int32_t i = 1;
        for (; i + 3 < 220; ++i) {
            // A volume shared by at least as many boxes as there are tall ones is taken as dust
            // without the tests below.
            if (histogram[i] >= n) {
                continue;
            }
            // The search climbs while the counts keep falling. With n = 100, s0 = 5 and counts 40,
            // 12, 3, 0 for volumes 1 to 4 and none above, it stops at the empty volume 4, and the
            // dust size becomes 3.
            if (i >= s0 || histogram[i] == 0 ||
                histogram[i + 2] + histogram[i + 3] >= histogram[i] + histogram[i + 1] ||
                (1024 * histogram[i] < histogram[i - 1] && 2 * histogram[i + 1] >= histogram[i])) {
                break;
            }
        }
        job->dust_size = i - 1;
        if (job->verbose) {
            std::fprintf(stderr, "# dust size detected: %d\n", job->dust_size);
        }
    }
    // A size of 0 turns the removal off. One still at -1, because no tall box was found, removes
    // nothing either, as no absolute volume is that small.
    if (job->dust_size != 0) {
        ListWalk walk(&job->boxes);
        while (walk.valid()) {
            box* b = walk.get<box>();
            // Stepping on first keeps the walk off the element that RemoveBox is about to delete.
            walk.next();
            if (b->num_frames < 1 || std::abs(b->frame_vol[0]) > job->dust_size) {
                continue;
            }
            // The whole rectangle is erased, with any other ink inside it.
            for (int32_t y = b->y0; y <= b->y1; ++y) {
                for (int32_t x = b->x0; x <= b->x1; ++x) {
                    if (inside(image, x, y)) {
                        *byte_at(image, x, y) = kOutsideValue;
                    }
                }
            }
            // The figures are corrected before the removal, because Width and Height still read
            // the box.
            --job->numC;
            job->sumX -= Width(b);
            job->sumY -= Height(b);
            RemoveBox(job, b);
        }
    }
    // Single light pixels inside big characters become dark.
    const int32_t t = job->threshold;
    auto raw = [&](int32_t x, int32_t y) { return static_cast<int32_t>(*byte_at(image, x, y)); };
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        const box* b = static_cast<box*>(e->data);
        // Only boxes at least 18 pixels wide and 32 high pass; in smaller ones a single light
        // pixel may be a real opening.
        if (b->frame_vol[0] < 0 || b->x1 - b->x0 <= 16 || b->y1 - b->y0 <= 30) {
            continue;
        }
        // Starting at 1 and ending before the last column and row keeps all four neighbours inside
        // the map, which raw does not check.
        for (int32_t x = std::max(b->x0 + 1, 1); x < b->x1 && x < image->x - 1; ++x) {
            for (int32_t y = std::max(b->y0 + 1, 1); y < b->y1 && y < image->y - 1; ++y) {
                // Diagonal neighbours do not matter. Filling in place gives the same result in any
                // order, since two light neighbours rule each other out.
                if (raw(x, y) >= t && raw(x - 1, y) < t && raw(x + 1, y) < t && raw(x, y - 1) < t &&
                    raw(x, y + 1) < t) {
                    *byte_at(image, x, y) = 0;
                }
            }
        }
    }
    return 0;
}

// First drops low unknown boxes near the top and bottom of the page, then specks of at most 2 x 2
// pixels that have no larger box close by.
int32_t remove_dust2() {
    ocr_job* job = current_job();
    if (job == nullptr) {
        return 0;
    }
    const int32_t page_height = job->image.y;
    {
        ListWalk walk(&job->boxes);
        while (walk.valid()) {
            box* b = walk.get<box>();
            walk.next();
            if (b->c != kUnknown) {
                continue;
            }
            const int64_t h = Height(b);
            // Multiplying out avoids a division: the test is height < 1.5 * sumY / numC. With numC
            // = 100 and sumY = 2000, a height of 29 passes (5800 < 6000) and 30 does not.
            if (2 * static_cast<int64_t>(job->numC) * h < 3 * static_cast<int64_t>(job->sumY) &&
                (b->y1 < page_height / 4 || b->y0 > 3 * page_height / 4) && job->numC > 1 &&
                b->m4 == 0) {
                --job->numC;
                RemoveBox(job, b);
            }
        }
    }
    // Lonely specks: a speck stays when a larger box has its centre near.
    std::vector<const box*> larger;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        const box* b = static_cast<box*>(e->data);
        // A box listed here is at least 3 pixels one way, while the loop below removes only boxes
        // of at most 2 both ways, so these pointers stay valid throughout.
        if (Width(b) >= 3 || Height(b) >= 3) {
            larger.push_back(b);
        }
    }
    // Sorted by x0 + x1, twice the centre, which spares the halving and allows the binary search
    // below.
    std::sort(larger.begin(), larger.end(),
              [](const box* a, const box* b) { return a->x0 + a->x1 < b->x0 + b->x1; });
    int32_t widest = 0;
    for (const box* b : larger) {
        widest = std::max(widest, Width(b));
    }
    progress_counter* counter = progress_counter_new(job->boxes.n, "remove_dust2");
    int32_t step = 0;
    ListWalk walk(&job->boxes);
    while (walk.valid()) {
        box* b = walk.get<box>();
        progress_report(counter, step++);
        walk.next();
        if (b->c == kPicture || b->x1 - b->x0 + 1 > 2 || b->y1 - b->y0 + 1 > 2) {
            continue;
        }
        // |centre - x0| * 2 < 3 w holds only for centres within 3 w / 2 of x0.
        const int32_t reach = 3 * widest / 2 + 2;
        // With a widest box of 20 the reach is 32, so for a speck at x0 = 100 only boxes whose x0
        // + x1 lies between 136 and 264 are looked at.
        auto first = std::lower_bound(larger.begin(), larger.end(), 2 * (b->x0 - reach),
                                      [](const box* o, int32_t c) { return o->x0 + o->x1 < c; });
        bool near = false;
        for (auto it = first; it != larger.end() && (*it)->x0 + (*it)->x1 <= 2 * (b->x0 + reach);
             ++it) {
            const box* o = *it;
            if (o == b) {
                continue;
            }
            // The centre must lie within one and a half times the box's own size in both
            // directions: a box 10 wide reaches a speck fewer than 15 columns from its centre.
            if (std::abs((o->x0 + o->x1) / 2 - b->x0) * 2 < 3 * Width(o) &&
                std::abs((o->y0 + o->y1) / 2 - b->y0) * 2 < 3 * Height(o)) {
                near = true;
                break;
            }
        }
        if (!near) {
            RemoveBox(job, b);
        }
    }
    progress_counter_free(counter);
    return 0;
}

// Adds up the first dark run of each row between the top and bottom rows and scales the sum by the
// number of rows. Without a current job the threshold is 160.
int32_t inner_stroke_width(const box* b) {
    const ocr_job* job = current_job();
    const int32_t t = job != nullptr ? job->threshold : 160;
    const int32_t span = b->x1 - b->x0 + 1;
    int64_t s = 0;
    for (int32_t y = b->y0 + 1; y < b->y1; ++y) {
        const int32_t light = run_length(kRight, y, b->p, b->x0, span, t, 0);
        s += run_length(kRight, y, b->p, b->x0 + light, span, t, 1);
    }
    const int32_t r = b->y1 - b->y0 - 1;
    if (b->y1 - b->y0 == 1) {
        return static_cast<int32_t>(s);
    }
    // A box of three rows or fewer has at most one inner row; its sum goes back as it is, which
    // also keeps the divisor below above 0.
    if (r - 1 <= 0) {
        return static_cast<int32_t>(s);
    }
    return static_cast<int32_t>((s + (r - 1) / 2) / (r - 1));
}

// Flips pixels that stick out of an outline or dent it, judged by two rings of eight points at
// distances 1 and 2. Small boxes, pictures and thin strokes are passed over, since a flip could
// break them.
int32_t smooth_big_chars(ocr_job* job) {
    if (job == nullptr) {
        return 0;
    }
    pixmap* image = &job->image;
    const int32_t t = job->threshold;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        const box* b = static_cast<box*>(e->data);
        if (b->x1 - b->x0 + 1 <= 6 || b->y1 - b->y0 + 1 <= 15 || b->c == kPicture ||
            inner_stroke_width(b) <= 2) {
            continue;
        }
        for (int32_t x = b->x0; x <= b->x1; ++x) {
            for (int32_t y = b->y0; y <= b->y1; ++y) {
                if (!inside(image, x, y)) {
                    continue;
                }
                const bool c = pixel_value(image, x, y) < t;
                // Counts, from the first change to the centre's colour, how many points in a row
                // share it (a) and how many differ after them (bb). Starting at a change keeps a
                // run that wraps past index 7 in one piece.
                auto ring = [&](int32_t d, int32_t& a, int32_t& bb) {
                    const int32_t offsets[8][2] = {{-d, 0}, {-d, -d}, {0, -d}, {d, -d},
                                                   {d, 0},  {d, d},   {0, d},  {-d, d}};
                    bool colour[8];
                    for (int k = 0; k < 8; ++k) {
                        colour[k] =
                            (pixel_value(image, x + offsets[k][0], y + offsets[k][1]) < t) == c;
                    }
                    int k = 8;
                    for (int i = 0; i < 8; ++i) {
                        if (colour[i] && !colour[(i + 7) % 8]) {
                            k = i;
                            break;
                        }
                    }
                    a = 0;
                    bb = 0;
                    const int start = k % 8;
                    int i = 0;
                    while (i < 8 && colour[(start + i) % 8]) {
                        ++a;
                        ++i;
                    }
                    while (i < 8 && !colour[(start + i) % 8]) {
                        ++bb;
                        ++i;
                    }
                    if (k == 8) {
                        // No change of colour round the ring: all of one colour.
                        a = colour[0] ? 8 : 0;
                        bb = colour[0] ? 0 : 8;
                    }
                };
                int32_t a1, b1, a2, b2;
                ring(1, a1, b1);
                ring(2, a2, b2);
                // A dark pixel alone on a flat dark edge has three dark points below and five
                // light ones on both rings, so 3, 5, 3, 5 passes and it is flipped. On a straight
                // edge the near ring has five points of its own colour, and the pixel stays.
                if (a1 <= 3 && b1 > 4 && a2 > 2 && b2 > 2) {
                    uint8_t& byte = *byte_at(image, x, y);
                    const uint8_t marks = byte & kMarkBits;
                    // A value on the other side of the threshold: with t = 160 a dark pixel gets
                    // 160 and a light one 80, before the mark bits are put back.
                    const auto value = static_cast<uint8_t>(c ? (t | 0x20) : t / 2);
                    byte = static_cast<uint8_t>((value & ~kMarkBits) | marks);
                }
            }
        }
    }
    return 0;
}

// Asks whether an end of b falls within a, widened by one pixel, on both axes. With a at columns
// 10 to 20, b at 21 to 30 passes on that axis, but b at 5 to 30 does not, as neither end is
// within. The order of the arguments therefore matters.
int32_t boxes_adjacent(const box* a, const box* b) {
    const bool x_end =
        (b->x0 >= a->x0 - 1 && b->x0 <= a->x1 + 1) || (b->x1 >= a->x0 - 1 && b->x1 <= a->x1 + 1);
    const bool y_end =
        (b->y0 >= a->y0 - 1 && b->y0 <= a->y1 + 1) || (b->y1 >= a->y0 - 1 && b->y1 <= a->y1 + 1);
    return x_end && y_end ? 1 : 0;
}

int32_t remove_pictures(ocr_job* job) {
    if (job == nullptr) {
        return 0;
    }
    // Rules first: a table's grid of any size, with the borders of its cells, so that the
    // words in the cells are read.
    remove_ruled_frames(job);
    const int32_t w = job->image.x;
    const int32_t h = job->image.y;
    const int32_t t = job->threshold;
    // 1. Table frames: a big picture with more than 8 boxes at its lines.
    if (job->numC >= 9) {
        ListWalk walk(&job->boxes);
        while (walk.valid()) {
            box* p = walk.get<box>();
            walk.next();
            // The frame must span more than half the page both ways and have num_ac at 0.
            if (p->c != kPicture || p->num_ac != 0 || 2 * Width(p) <= w || 2 * Height(p) <= h) {
                continue;
            }
            int32_t adjacent = 0;
            for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
                const box* other = static_cast<box*>(e->data);
                if (other != p && boxes_adjacent(p, other)) {
                    ++adjacent;
                }
            }
            if (adjacent > 8) {
                // Only the box goes; the pixels and the boxes inside the frame stay.
                RemoveBox(job, p);
            }
        }
    }
    // 2. Pictures along the border with dark corners.
    if (job->numC >= 2) {
        ListWalk walk(&job->boxes);
        while (walk.valid()) {
            box* p = walk.get<box>();
            walk.next();
            if (p->c != kPicture || (2 * Width(p) > w && 2 * Height(p) > h)) {
                continue;
            }
            // The picture must reach at least three of the four page edges, and three of its
            // corners must be dark as well.
            const int edges = (p->x0 == 0) + (p->y0 == 0) + (p->x1 == w - 1) + (p->y1 == h - 1);
            if (edges < 3) {
                continue;
            }
            const pixmap* image = &job->image;
            const int corners =
                (pixel_value(image, p->x0, p->y0) < t) + (pixel_value(image, p->x1, p->y0) < t) +
                (pixel_value(image, p->x0, p->y1) < t) + (pixel_value(image, p->x1, p->y1) < t);
            if (corners >= 3) {
                RemoveBox(job, p);
            }
        }
    }
    // 3. Touching pictures become one.
    auto touches = [](const box* k, const box* m) {
        auto ends = [](const box* a, const box* b) {
            const bool x = (b->x0 >= a->x0 - 1 && b->x0 <= a->x1 + 1) ||
                           (b->x1 >= a->x0 - 1 && b->x1 <= a->x1 + 1);
            const bool y = (b->y0 >= a->y0 - 1 && b->y0 <= a->y1 + 1) ||
                           (b->y1 >= a->y0 - 1 && b->y1 <= a->y1 + 1);
            return x && y;
        };
        // Asked both ways, because a box that encloses the other has no end inside it.
        return ends(k, m) || ends(m, k);
    };
    ListWalk walk(&job->boxes);
    while (walk.valid()) {
        box* k = walk.get<box>();
        walk.next();
        if (k->c != kPicture || k->num_ac != 0) {
            continue;
        }
        bool merged = true;
        // Each merge widens k, which may bring it into touch with boxes already passed, so the
        // search starts again from the head until a full round finds nothing.
        while (merged) {
            merged = false;
            for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
                box* m = static_cast<box*>(e->data);
                if (m == k || m->c != kPicture || m->num_ac != 0 || !touches(k, m)) {
                    continue;
                }
                // A picture of ordinary character size, half to twice the mean each way, is merged
                // only when it lies within k: with avX = 10 that means widths from 5 to 20. This
                // keeps letters beside a picture from being swallowed.
                const bool plain = Width(m) >= job->avX / 2 && Width(m) <= 2 * job->avX &&
                                   Height(m) >= job->avY / 2 && Height(m) <= 2 * job->avY;
                const bool within = m->x0 >= k->x0 - 1 && m->x1 <= k->x1 + 1 &&
                                    m->y0 >= k->y0 - 1 && m->y1 <= k->y1 + 1;
                if (plain && !within) {
                    continue;
                }
                k->x0 = std::min(k->x0, m->x0);
                k->x1 = std::max(k->x1, m->x1);
                k->y0 = std::min(k->y0, m->y0);
                k->y1 = std::max(k->y1, m->y1);
                // The outer walk already stands on the element after k. If that is m, it has to
                // move on before m is freed.
                if (walk.valid() && walk.get<box>() == m) {
                    walk.next();
                }
                RemoveBox(job, m);
                merged = true;
                // The element e went with m, so the inner loop cannot go on from it.
                break;
            }
        }
    }
    return 0;
}

}  // namespace Ocr

namespace Ocr {

namespace {

// Runs on the page map from (x, y): light (want_dark 0) or dark pixels in a direction.
int32_t Run(const pixmap* p, int32_t x, int32_t y, int32_t direction, int32_t max, int32_t dark) {
    // Takes the threshold from the current job, so one must be set; the same holds for
    // ColumnHoldsDark.
    const ocr_job* job = current_job();
    return run_length(direction, y, p, x, max, job->threshold, dark);
}

bool ColumnHoldsDark(const pixmap* p, int32_t x, int32_t y0, int32_t y1) {
    const ocr_job* job = current_job();
    // The rows may come in either order, which lets SerifPass pass its limits without sorting
    // them.
    return region_colours(x, x, std::min(y0, y1), std::max(y0, y1), p, job->threshold, 1) == 1;
}

void Whiten(pixmap* p, int32_t x, int32_t y) {
    if (inside(p, x, y)) {
        uint8_t& byte = *byte_at(p, x, y);
        // Setting the top two bits lifts the byte to at least 192 and leaves the low six, marks
        // included, as they were: 0x50 becomes 0xD0.
        byte = static_cast<uint8_t>(byte | 0xC0);
    }
}

// Splits b at column c: a copy becomes the left box ending at `left_end`, b keeps the right
// part from `right_start`; both are traced again. Answers the new left box.
box* SplitAt(ocr_job* job, box* b, int32_t left_end, int32_t right_start) {
    box* left = malloc_box(b);
    if (left == nullptr) {
        return nullptr;
    }
    left->x1 = left_end;
    b->x0 = right_start;
    cut_box(left);
    cut_box(b);
    // The new box is numbered with the old count, which grows only after the list has accepted it.
    left->num = job->numC;
    if (list_ins(&job->boxes, b, left) != 0) {
        free_box(left);
        return nullptr;
    }
    ++job->numC;
    return left;
}

// One pass along the top (top true) or the bottom row of an unknown box.
void SerifPass(ocr_job* job, box* b, bool top, int32_t& corrected) {
    // Moves g from one dark run to the next along the edge row. A run is taken as a joined serif
    // when a row just inside it crosses two stems with a gap between; it is then cut in the gap,
    // and the box is split if a free path leads on. Where a test fails, g jumps past the run.
    pixmap* p = &job->image;
    const int32_t hh = b->y1 - b->y0;  // h'
    int32_t g = b->x0;
    const int32_t row = top ? b->y0 : b->y1;
    const int32_t next_row = top ? b->y0 + 1 : b->y1 - 1;
    const int32_t inward = top ? kDown : kUp;
    // The guard bounds the number of turns, since a split changes both b and g within the loop.
    for (int guard = 0; guard < 4 * (b->x1 - b->x0 + 8) && (top ? g + 4 < b->x1 : g < b->x1);
         ++guard) {
        // Read anew each turn, as a split leaves b narrower.
        const int32_t w = b->x1 - b->x0;
        g += Run(p, g, row, kRight, w, 0);
        const int32_t z1 = Run(p, g, row, kRight, w, 1);
        const int32_t z2 = Run(p, g, next_row, kRight, w, 1);
        if (g + z1 > b->x1 + 1) {
            return;
        }
        // The longer run of the edge row and the row next to it counts, so a ragged edge does not
        // cut the serif short.
        const int32_t z = std::max(z1, z2);
        if (g + z > b->x1 + 1 || z == 0) {
            return;
        }
        const int32_t e = g + z;
        // 3. Thickness of the serif.
        int64_t sum = 0;
        int32_t count = 0;
        for (int32_t k = g; k < e; ++k) {
            const int32_t a = Run(p, k, row, inward, hh, 0);
            const int32_t t = Run(p, k, top ? row + a : row - a, inward, hh, 1);
            // Depth beyond an eighth of the height means a stem has been reached, which ends the
            // measuring. With hh = 32, columns up to 3 deep are counted, 4 is passed over and 5
            // stops the loop.
            if (8 * a > hh || 8 * (a + t) > hh) {
                break;
            }
            if (8 * (a + t) < hh) {
                sum += a + t;
                ++count;
            }
        }
        if (count == 0) {
            g = e;
            continue;
        }
        // The mean is rounded up, so the probe row clears the serif: depths 2, 2 and 3 give (7 +
        // 2) / 3 = 3.
        const auto s = static_cast<int32_t>((sum + count - 1) / count);
        // 4. - 6. The probe row crosses two stems with a gap between.
        const int32_t r = top ? b->y0 + s + (hh + 1) / 32 : b->y1 - (hh + 1) / 32 - s;
        const int32_t r2 = top ? r + 1 : r - 1;
        // The probe row must begin light under the serif's left overhang and cross at least two
        // dark runs before its end.
        if (Run(p, g, r, kRight, w + 1, 0) < 1 ||
            count_crossings(g, r, e, r, p, job->threshold) < 2) {
            g = e;
            continue;
        }
        int32_t at = g + Run(p, g, r, kRight, w + 1, 0);
        at += Run(p, at, r, kRight, w + 1, 1);  // the first stem
        const int32_t gap = Run(p, at, r, kRight, w + 1, 0);
        if (gap < 2) {
            g = e;
            continue;
        }
        // The cut goes through the middle of the gap: a gap of 5 starting at column 20 gives 22.
        const int32_t c = at + gap / 2;
        const int32_t gap_end =
            c + std::max(Run(p, c, r, kRight, w + 1, 0), Run(p, c, r2, kRight, w + 1, 0));
        const int32_t stem2 = Run(p, gap_end, r, kRight, w + 1, 1);
        const int32_t after = Run(p, gap_end + stem2, r, kRight, w + 1, 0);
        // The second stem must end within the serif, with at least two light pixels after it;
        // otherwise the shape is not two feet joined together.
        if (after < 2 || gap_end + stem2 > e) {
            g = e;
            continue;
        }
        if (z >= 6) {
            // 7.1 The cut.
            const int32_t depth = (hh + 5) / 8;
            for (int32_t k = 0; k < depth; ++k) {
                Whiten(p, c, top ? b->y0 + k : b->y1 - k);
            }
            ++corrected;
            // 7.2 A free column near the cut.
            const int32_t middle = (b->y0 + b->y1) / 2;
            int32_t bottom = b->y1;
            if (top && b->y0 < b->m3 && b->m3 + b->m4 < 2 * b->y1) {
                bottom = b->m3;
            }
            const int32_t half = (hh + 1) / 2;
            int32_t offset = 0;
            // Tries columns ever farther from the cut, left before right, so the nearest one wins.
            // A column fits when it is light for more than half the height from the far side and
            // the middle row is light between it and the cut. With w = 28 the offsets run from 0
            // to 3; if none fits, the offset stays 0.
            for (int32_t n = 0; n < (w + 4) / 8; ++n) {
                if (top) {
                    if (Run(p, c - n, bottom, kUp, bottom - b->y0, 0) > half &&
                        Run(p, c, middle, kLeft, n + 1, 0) >= n) {
                        offset = -n;
                        break;
                    }
                    if (Run(p, c + n, bottom, kUp, bottom - b->y0, 0) > half &&
                        Run(p, c, middle, kRight, n + 1, 0) >= n) {
                        offset = n;
                        break;
                    }
                } else {
                    if (Run(p, c - n, b->y0, kDown, hh, 0) > half &&
                        Run(p, c, middle, kLeft, n + 1, 0) >= n) {
                        offset = -n;
                        break;
                    }
                    if (Run(p, c + n, b->y0, kDown, hh, 0) > half &&
                        Run(p, c, middle, kRight, n + 1, 0) >= n) {
                        offset = n;
                        break;
                    }
                }
            }
            // 7.3 The split.
            const bool free = top ? !ColumnHoldsDark(p, c, b->y0, middle) &&
                                        !ColumnHoldsDark(p, c + offset, middle, bottom)
                                  : !ColumnHoldsDark(p, c, middle, b->y1) &&
                                        !ColumnHoldsDark(p, c + offset, b->y0, middle);
            // The free path may bend at the middle row, but the boxes are parted at column c
            // alone, which must leave at least one column to the left one.
            if (free && c > b->x0 && c < b->x1) {
                // In the top pass column c belongs to neither side; in the bottom pass it opens
                // the right box.
                if (SplitAt(job, b, c - 1, top ? c + 1 : c) != nullptr) {
                    g = b->x0 + z;
                    continue;
                }
            }
        }
        g += z;
    }
}

}  // namespace

// Runs SerifPass along the top and then the bottom of each box not yet recognised. The job must be
// the current one, because the probes take their threshold from there while the boxes come from
// the argument.
int32_t remove_melted_serifs(ocr_job* job) {
    if (job == nullptr) {
        return 0;
    }
    progress_counter* counter = progress_counter_new(job->boxes.n, "remove_melted_serifs");
    int32_t corrected = 0;
    int32_t step = 0;
    ListWalk walk(&job->boxes);
    while (walk.valid()) {
        box* b = walk.get<box>();
        walk.next();
        progress_report(counter, step++);
        if (b->c != kUnknown) {
            continue;
        }
        SerifPass(job, b, true, corrected);
        // After a split in the top pass, b is the right-hand part, so this pass sees only what is
        // left of it.
        SerifPass(job, b, false, corrected);
    }
    progress_counter_free(counter);
    if (job->verbose) {
        std::fprintf(stderr, "# remove melted serifs: %d corrected\n", corrected);
    }
    return 0;
}

}  // namespace Ocr
