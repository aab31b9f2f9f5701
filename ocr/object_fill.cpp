/*
 * Counts connected regions of dark or light pixels by flood filling them and setting mark bits in
 * the pixel bytes. frame_nn does the filling. The two counters first copy their rectangle through
 * MakeScratch, so the marks they set never reach the caller's map. They then scan the copy and
 * start a fill at each pixel that still lacks the marks, which makes one fill stand for one
 * region. In the counters and in mark_object, the lowest bit of the current job's run decides
 * whether regions join at corners.
 */
#include "ocr/object_fill.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "ocr/box_frames.h"
#include "ocr/ocr_job.h"
#include "ocr/pixel_access.h"

namespace Ocr {

namespace {

constexpr int32_t kStackPoints = 1024;
std::atomic<bool> g_stack_warned{false};

struct Point {
    int32_t x;
    int32_t y;
};

}  // namespace

int32_t frame_nn(pixmap* p, int32_t x, int32_t y, int32_t* x0, int32_t* y0, int32_t* x1,
                 int32_t* y1, int32_t threshold, int32_t mark, int32_t diagonal) {
    if (!inside(p, x, y) || (pixel_marks(p, x, y) & mark) == mark) {
        return 0;
    }
    // The start pixel fixes the class for the whole fill, so the same code fills dark objects and
    // light holes.
    const bool start_dark = pixel_value(p, x, y) < threshold;
    // False outside the map as well, so a run ends at the edge without a check of its own.
    auto same = [&](int32_t px, int32_t py) {
        return inside(p, px, py) && (pixel_value(p, px, py) < threshold) == start_dark;
    };
    // A pixel counts as filled only when it carries all bits of mark: with mark 7, a pixel marked
    // 3 is still open.
    auto unmarked = [&](int32_t px, int32_t py) { return (pixel_marks(p, px, py) & mark) != mark; };

    Point stack[kStackPoints];
    int32_t top = 0;
    bool overflow = false;
    // A point that finds the stack full is dropped, and the flag leads to the warning after the
    // fill.
    auto push = [&](int32_t px, int32_t py) {
        if (top < kStackPoints) {
            stack[top++] = {px, py};
        } else {
            overflow = true;
        }
    };
    push(x, y);
    int32_t count = 0;
    while (top > 0) {
        Point at = stack[--top];
        *y0 = std::min(*y0, at.y);
        *y1 = std::max(*y1, at.y);
        // A pushed point may lie anywhere in its run; starting from the left end lets the loop
        // below take the run whole.
        while (same(at.x - 1, at.y)) {
            --at.x;
        }
        // Several pushes can lead to the same run. The marks left by the first visit stop the
        // later ones, and this is what makes the fill end.
        if (!unmarked(at.x, at.y)) {
            continue;
        }
        // A corner step at the left end is needed only when the pixel straight above or below is
        // of the other class; otherwise the run loop reaches that row itself.
        if (diagonal) {
            for (const int32_t ny : {at.y - 1, at.y + 1}) {
                if (inside(p, at.x, ny) && !same(at.x, ny) && same(at.x - 1, ny) &&
                    unmarked(at.x - 1, ny)) {
                    push(at.x - 1, ny);
                }
            }
        }
        *x0 = std::min(*x0, at.x);
        int32_t px = at.x;
        for (; same(px, at.y); ++px) {
            *byte_at(p, px, at.y) |= static_cast<uint8_t>(mark);
            *x1 = std::max(*x1, px);
            // A run over columns 2 to 6 beside stretches 0 to 3 and 5 to 6 pushes columns 2 and 5;
            // the first is walked back to 0 once popped.
            for (const int32_t ny : {at.y - 1, at.y + 1}) {
                // One push per stretch of the neighbouring row.
                if (same(px, ny) && unmarked(px, ny) && !(px > at.x && same(px - 1, ny))) {
                    push(px, ny);
                }
            }
            ++count;
        }
        // The loop leaves px one past the run, so the right end is px - 1.
        const int32_t last = px - 1;
        if (diagonal) {
            for (const int32_t ny : {at.y - 1, at.y + 1}) {
                if (inside(p, last, ny) && !same(last, ny) && same(last + 1, ny) &&
                    unmarked(last + 1, ny)) {
                    push(last + 1, ny);
                }
            }
        }
    }
    // The exchange lets one call print the warning in the life of the process, even with several
    // threads.
    if (overflow && !g_stack_warned.exchange(true)) {
        std::fprintf(stderr, "# Warning: frame_nn stack oerflow\n");
    }
    return count;
}

// The bounds are needed by frame_nn but dropped here; only the pixel count goes back. The row
// comes before the column, the reverse of frame_nn.
int32_t mark_object(int32_t y, int32_t x, int32_t mark, pixmap* p, int32_t threshold) {
    int32_t x0 = x;
    int32_t x1 = x;
    int32_t y0 = y;
    int32_t y1 = y;
    const ocr_job* job = current_job();
    const int32_t diagonal = job != nullptr ? job->run & 1 : 0;
    return frame_nn(p, x, y, &x0, &y0, &x1, &y1, threshold, mark, diagonal);
}

namespace {

// A scratch copy of a rectangle, one byte a pixel, marks cleared.
struct Scratch {
    std::vector<uint8_t> bytes;
    pixmap map;
};

// 0 done, 1 no memory, -1 copy refused.
int MakeScratch(const pixmap* p, int32_t x0, int32_t x1, int32_t y0, int32_t y1, Scratch& scratch,
                const char* who) {
    const int32_t w = x1 - x0 + 1;
    const int32_t h = y1 - y0 + 1;
    // Widened before the product, so that a large rectangle cannot overflow 32 bits.
    const int64_t size = static_cast<int64_t>(w) * h;
    try {
        scratch.bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "\nFATAL: malloc(%ld) failed, skip %s", static_cast<long>(size), who);
        return 1;
    }
    // The map borrows the vector's bytes, so the vector must neither be resized nor destroyed
    // while the map is in use.
    scratch.map.p = scratch.bytes.data();
    if (size > INT32_MAX ||
        copybox(p, x0, y0, w, h, &scratch.map, static_cast<int32_t>(size)) != 0) {
        return -1;
    }
    return 0;
}

int32_t Diagonal() {
    const ocr_job* job = current_job();
    return job != nullptr ? job->run & 1 : 0;
}

}  // namespace

int32_t num_hole(int32_t x0, int32_t x1, int32_t y0, int32_t y1, const pixmap* p, int32_t threshold,
                 holes_record* holes) {
    if (holes != nullptr) {
        *holes = holes_record{};
    }
    const int32_t w = x1 - x0 + 1;
    const int32_t h = y1 - y0 + 1;
    if (w < 3 || h < 3) {
        return 0;
    }
    Scratch scratch;
    const int made = MakeScratch(p, x0, x1, y0, y1, scratch, "num_hole");
    if (made != 0) {
        // A lack of memory reads as no holes; only a refused copy gives -1.
        return made > 0 ? 0 : -1;
    }
    pixmap* s = &scratch.map;
    const int32_t diagonal = Diagonal();
    auto fill = [&](int32_t x, int32_t y, int32_t& bx0, int32_t& by0, int32_t& bx1, int32_t& by1) {
        bx0 = bx1 = x;
        by0 = by1 = y;
        return frame_nn(s, x, y, &bx0, &by0, &bx1, &by1, threshold, 7, diagonal);
    };
    auto light = [&](int32_t x, int32_t y) { return pixel_value(s, x, y) >= threshold; };
    // The light regions that touch the border are the outside.
    int32_t bx0, by0, bx1, by1;
    for (int32_t x = 0; x < w; ++x) {
        for (const int32_t y : {0, h - 1}) {
            if (light(x, y)) {
                fill(x, y, bx0, by0, bx1, by1);
            }
        }
    }
    // Light corners come up a second time here; their fill finds the marks and returns 0 at once.
    for (int32_t y = 0; y < h; ++y) {
        for (const int32_t x : {0, w - 1}) {
            if (light(x, y)) {
                fill(x, y, bx0, by0, bx1, by1);
            }
        }
    }
    int32_t count = 0;
    for (int32_t x = 0; x < w; ++x) {
        for (int32_t y = 0; y < h; ++y) {
            if (!light(x, y) || (pixel_marks(s, x, y) & 7) == 7) {
                continue;
            }
            const int32_t size = fill(x, y, bx0, by0, bx1, by1);
            // In a 3 x 3 rectangle (9 pixels) a single light pixel counts; in one of 10 x 6 (60
            // pixels) it is skipped.
            if (size <= 0 || (size == 1 && w * h > 40)) {
                continue;
            }
            ++count;
            if (holes == nullptr) {
                continue;
            }
            const hole_entry entry{size, x, y, bx0, by0, bx1, by1};
            for (int32_t i = 0; i < 3; ++i) {
                // The count already includes this hole, so i >= count - 1 means a slot not yet
                // used. Sizes 2 then 6 end as 6, 2; among equal sizes the earlier hole stays
                // ahead.
                if (i >= count - 1 || holes->largest[i].size < size) {
                    for (int32_t k = 2; k > i; --k) {
                        holes->largest[k] = holes->largest[k - 1];
                    }
                    holes->largest[i] = entry;
                    break;
                }
            }
        }
    }
    if (holes != nullptr) {
        holes->count = count;
    }
    return count;
}

int32_t num_obj(int32_t x0, int32_t x1, int32_t y0, int32_t y1, const pixmap* p,
                int32_t threshold) {
    if (x1 < x0 || y1 < y0) {
        return 0;
    }
    Scratch scratch;
    const int made = MakeScratch(p, x0, x1, y0, y1, scratch, "num_obj");
    if (made != 0) {
        return made > 0 ? 0 : -1;
    }
    pixmap* s = &scratch.map;
    int32_t count = 0;
    for (int32_t y = 0; y < s->y; ++y) {
        for (int32_t x = 0; x < s->x; ++x) {
            // The first pixel met of an object fills it whole, so its other pixels fail the mark
            // test and are not counted again.
            if (pixel_value(s, x, y) < threshold && (pixel_marks(s, x, y) & 7) != 7) {
                mark_object(y, x, 7, s, threshold);
                ++count;
            }
        }
    }
    return count;
}

}  // namespace Ocr
