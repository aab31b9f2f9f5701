/*
 * Follows the border between dark and light pixels and stores it in a box as frames of points,
 * then thins, merges or trims those frames. The frames lie one after another in one vector table,
 * where frame_end[f] is the index just past frame f, so removing a point shifts everything behind
 * it. A trace marks pixels in the image and widens the box's bounds as it goes. Area and step
 * count are set by the trace and stay unchanged when points are thinned or cut.
 */
#include "ocr/box_frames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ocr/ocr_job.h"
#include "ocr/pixel_access.h"

namespace Ocr {

namespace {

// Direction steps (dx, dy), counter-clockwise on the screen with y growing downwards.
constexpr int32_t kStep[8][2] = {{0, -1}, {-1, -1}, {-1, 0}, {-1, 1},
                                 {0, 1},  {1, 1},   {1, 0},  {1, -1}};

bool IsDark(const pixmap* p, int32_t x, int32_t y, int32_t threshold) {
    return pixel_value(p, x, y) < threshold;
}

// Appends a point to the frame being traced; a point that continues the last step straight on
// replaces the last point instead.
void RecordPoint(box* b, int32_t frame_start, int32_t x, int32_t y) {
    int32_t& end = b->frame_end[b->num_frames - 1];
    if (end - frame_start >= 2) {
        const int32_t ax = b->vectors[end - 1][0] - b->vectors[end - 2][0];
        const int32_t ay = b->vectors[end - 1][1] - b->vectors[end - 2][1];
        const int32_t bx = x - b->vectors[end - 1][0];
        const int32_t by = y - b->vectors[end - 1][1];
        // A zero cross product means parallel steps, and the sign tests rule out a turn back.
        // After (1,1), (3,1) the point (4,1) replaces (3,1), but (2,1) is appended, so the tip of
        // a thin line survives.
        if (ax * by - ay * bx == 0 && ax * bx >= 0 && ay * by >= 0) {
            b->vectors[end - 1][0] = x;
            b->vectors[end - 1][1] = y;
            return;
        }
    }
    b->vectors[end][0] = x;
    b->vectors[end][1] = y;
    ++end;
}

}  // namespace

// Tries the directions counter-clockwise at each pixel until one leads to a pixel as dark or light
// as the start. The start must already lie in the box's bounds, because only the pixels walked to
// widen them.
int32_t frame_vector(box* b, int32_t x, int32_t y, int32_t threshold, int32_t direction) {
    pixmap* p = b->p;
    if (!inside(p, x, y)) {
        return 0;
    }
    direction &= 7;
    const bool start_dark = IsDark(p, x, y, threshold);
    if (IsDark(p, x + kStep[direction][0], y + kStep[direction][1], threshold) == start_dark) {
        std::fprintf(stderr, "ERROR frame_vector: no border\n");
        return -7;
    }
    if (b->num_frames >= kMaxNumFrames) {
        return -2;
    }
    const int32_t frame_start = total_vectors(b);
    ++b->num_frames;
    const int32_t frame = b->num_frames - 1;
    b->frame_end[frame] = frame_start;

    const int32_t x_start = x;
    const int32_t y_start = y;
    int32_t d = direction;
    int32_t steps = 1;
    // Net turning in eighths of a circle, needed because a thin shape passes its start more than
    // once. On a vertical line of three pixels, started in the middle facing left, the walk
    // returns from the lower end with 3 and goes on; after the upper end it reaches 8 and stops.
    int32_t turns = 0;
    int64_t area = 0;
    int32_t stride = 1;
    bool moved = true;
    // A border is walked once round; the bound only guards against a walk that never closes.
    const int64_t max_tries = 16 * (static_cast<int64_t>(p->x) * p->y + 4);
    for (int64_t tries = 0; tries < max_tries; ++tries) {
        if (moved) {
            *byte_at(p, x, y) |= 1;
            if (steps % stride == 0) {
                if (b->frame_end[frame] >= kMaxFrameVectors) {
                    // Thinning frees one slot, and from then on only steps divisible by the stride
                    // are recorded. Bounds spanning 150 each way give 300 / 32 + 1 = 10.
                    reduce_vectors(b);
                    stride = ((b->x1 - b->x0) + (b->y1 - b->y0)) / 32 + 1;
                }
                if (b->frame_end[frame] < kMaxFrameVectors) {
                    // The frame's beginning is looked up anew, since thinning may have taken a
                    // point from an earlier frame and moved this one down.
                    RecordPoint(b, frame_begin(b, frame), x, y);
                }
            }
        }
        if (x == x_start && y == y_start && std::abs(turns) >= 8) {
            break;
        }
        const int32_t nx = x + kStep[d][0];
        const int32_t ny = y + kStep[d][1];
        // Places outside the image read as light, so without the inside test a walk along light
        // pixels would leave the image.
        if (inside(p, nx, ny) && IsDark(p, nx, ny, threshold) == start_dark) {
            x = nx;
            y = ny;
            d = (d + 5) & 7;  // d - 3
            turns -= 3;
            ++steps;
            b->x0 = std::min(b->x0, x);
            b->x1 = std::max(b->x1, x);
            b->y0 = std::min(b->y0, y);
            b->y1 = std::max(b->y1, y);
            moved = true;
        } else {
            if (kStep[d][1] == 0 && inside(p, nx, ny)) {
                *byte_at(p, nx, ny) |= 1;
            }
            d = (d + 1) & 7;
            ++turns;
            moved = false;
            // d becomes 3 when the left neighbour is refused and 7 when the right one is. A dark
            // row from x = 2 to 5 adds 1 - 2 and 5, its width of 4. Around a hole the sides swap:
            // a gap at 3 and 4 adds 2 and 1 - 5, so holes get a negative area.
            if (d == 3) {
                area += 1 - x;
            } else if (d == 7) {
                area += x;
            }
        }
    }
    b->frame_vol[frame] = static_cast<int32_t>(std::clamp<int64_t>(area, INT32_MIN, INT32_MAX));
    b->frame_per[frame] = steps - 1;
    // With a stride of 1 the last point repeats the start and is dropped: a 6 by 6 square takes 20
    // steps and keeps 4 points. A lone pixel keeps its one point and answers 1, while frame_per
    // holds 0.
    if (b->frame_end[frame] - frame_begin(b, frame) > 1) {
        --b->frame_end[frame];
        return steps - 1;
    }
    return steps;
}

// Weighs the inner points of every frame and removes the lightest; a frame's first and last points
// are not weighed. If no frame has an inner point, index 2 goes, and below 3 points in total
// nothing changes.
void reduce_vectors(box* b) {
    const int32_t total = total_vectors(b);
    if (total < 3) {
        return;
    }
    int32_t candidate = 2;
    double best = -1.0;
    for (int32_t f = 0; f < b->num_frames; ++f) {
        for (int32_t i = frame_begin(b, f) + 1; i + 1 < b->frame_end[f]; ++i) {
            const double ax = b->vectors[i][0] - b->vectors[i - 1][0];
            const double ay = b->vectors[i][1] - b->vectors[i - 1][1];
            const double bx = b->vectors[i + 1][0] - b->vectors[i][0];
            const double by = b->vectors[i + 1][1] - b->vectors[i][1];
            const double a2 = ax * ax + ay * ay;
            const double b2 = bx * bx + by * by;
            const double dot = ax * bx + ay * by;
            // 0 for a straight continuation, 2 for a reversal; a step of no length counts
            // as straight.
            const double r =
                (a2 > 0 && b2 > 0) ? std::fabs(dot * std::fabs(dot) / (a2 * b2) - 1) : 0.0;
            // In (0,0), (5,0), (10,0), (10,10) the point (5,0) lies on a straight line and weighs
            // 0, while the right angle at (10,0) has r = 1 and weighs 25, so (5,0) goes first.
            const double weight = r * r * r * r * a2;
            if (best < 0 || weight < best) {
                best = weight;
                candidate = i;
            }
        }
    }
    for (int32_t i = candidate; i + 1 < total; ++i) {
        b->vectors[i][0] = b->vectors[i + 1][0];
        b->vectors[i][1] = b->vectors[i + 1][1];
    }
    for (int32_t f = 0; f < b->num_frames; ++f) {
        if (b->frame_end[f] > candidate) {
            --b->frame_end[f];
        }
    }
}

namespace {

struct FrameData {
    int32_t num_frames = 0;
    int32_t vol[kMaxNumFrames] = {};
    int32_t per[kMaxNumFrames] = {};
    int32_t end[kMaxNumFrames] = {};
    int32_t vectors[kMaxFrameVectors][2] = {};
};

// Frames that find the frame table full are dropped. A frame that finds the vector table full is
// still entered, with only the points that fitted.
void AppendFrames(FrameData& out, const box& from, bool verbose) {
    for (int32_t f = 0; f < from.num_frames; ++f) {
        if (out.num_frames >= kMaxNumFrames) {
            if (verbose) {
                std::fprintf(stderr, "\nDBG merge_boxes MaxNumFrames reached");
            }
            return;
        }
        int32_t at = out.num_frames > 0 ? out.end[out.num_frames - 1] : 0;
        for (int32_t i = frame_begin(&from, f); i < from.frame_end[f] && at < kMaxFrameVectors;
             ++i, ++at) {
            out.vectors[at][0] = from.vectors[i][0];
            out.vectors[at][1] = from.vectors[i][1];
        }
        out.vol[out.num_frames] = from.frame_vol[f];
        out.per[out.num_frames] = from.frame_per[f];
        out.end[out.num_frames] = at;
        ++out.num_frames;
    }
}

}  // namespace

void merge_boxes(box* b1, const box* b2) {
    if (b1 == nullptr || b2 == nullptr) {
        return;
    }
    const bool apart = b1->y1 < b2->y0 || b2->y1 < b1->y0 || b1->x1 < b2->x0 || b2->x1 < b1->x0;
    if (apart) {
        b1->num_parts += b2->num_parts;
    } else {
        b1->num_parts = std::max(b1->num_parts, b2->num_parts);
        b1->num_subboxes += b2->num_subboxes + 1;
    }
    b1->dots += b2->dots;

    // Thinning works on copies of the frame data, so b2 stays as it was.
    box first = *b1;
    box second = *b2;
    const int64_t area1 = static_cast<int64_t>(b1->x1 - b1->x0) * (b1->y1 - b1->y0);
    const int64_t area2 = static_cast<int64_t>(b2->x1 - b2->x0) * (b2->y1 - b2->y0);
    // The box with the larger bounds goes first, because the frames appended last are the ones
    // lost when the frame table runs out.
    if (area2 > area1) {
        std::swap(first, second);
    }
    while (total_vectors(&first) + total_vectors(&second) > kMaxFrameVectors) {
        const int32_t before = total_vectors(&first) + total_vectors(&second);
        if (total_vectors(&first) > total_vectors(&second)) {
            reduce_vectors(&first);
        } else {
            reduce_vectors(&second);
        }
        if (total_vectors(&first) + total_vectors(&second) == before) {
            break;  // nothing left that thinning can take
        }
    }
    const ocr_job* job = current_job();
    FrameData merged;
    AppendFrames(merged, first, false);
    AppendFrames(merged, second, job != nullptr && job->verbose != 0);

    b1->x0 = std::min(b1->x0, b2->x0);
    b1->x1 = std::max(b1->x1, b2->x1);
    b1->y0 = std::min(b1->y0, b2->y0);
    b1->y1 = std::max(b1->y1, b2->y1);
    b1->num_frames = merged.num_frames;
    for (int32_t f = 0; f < kMaxNumFrames; ++f) {
        b1->frame_vol[f] = merged.vol[f];
        b1->frame_per[f] = merged.per[f];
        b1->frame_end[f] = merged.end[f];
    }
    for (int32_t i = 0; i < kMaxFrameVectors; ++i) {
        b1->vectors[i][0] = merged.vectors[i][0];
        b1->vectors[i][1] = merged.vectors[i][1];
    }
}

namespace {

bool Inside(const box* b, int32_t i) {
    return b->vectors[i][0] >= b->x0 && b->vectors[i][0] <= b->x1 && b->vectors[i][1] >= b->y0 &&
           b->vectors[i][1] <= b->y1;
}

void Clamp(box* b, int32_t i) {
    // std::clamp needs ordered bounds. They are ordered here, as cut_box clamps only in frames
    // that have a point inside.
    b->vectors[i][0] = std::clamp(b->vectors[i][0], b->x0, b->x1);
    b->vectors[i][1] = std::clamp(b->vectors[i][1], b->y0, b->y1);
}

void RemoveVector(box* b, int32_t i) {
    const int32_t total = total_vectors(b);
    for (int32_t k = i; k + 1 < total; ++k) {
        b->vectors[k][0] = b->vectors[k + 1][0];
        b->vectors[k][1] = b->vectors[k + 1][1];
    }
    for (int32_t f = 0; f < b->num_frames; ++f) {
        if (b->frame_end[f] > i) {
            --b->frame_end[f];
        }
    }
}

// The count and total are taken first, since the loops below overwrite the ends. Removing frame 1
// from ends 4, 10, 15 drops 6 points and leaves ends 4 and 9.
void RemoveFrame(box* b, int32_t f) {
    const int32_t begin = frame_begin(b, f);
    const int32_t count = b->frame_end[f] - begin;
    const int32_t total = total_vectors(b);
    for (int32_t k = begin; k + count < total; ++k) {
        b->vectors[k][0] = b->vectors[k + count][0];
        b->vectors[k][1] = b->vectors[k + count][1];
    }
    for (int32_t g = f; g + 1 < b->num_frames; ++g) {
        b->frame_vol[g] = b->frame_vol[g + 1];
        b->frame_per[g] = b->frame_per[g + 1];
        b->frame_end[g] = b->frame_end[g + 1] - count;
    }
    --b->num_frames;
}

}  // namespace

void cut_box(box* b) {
    if (b == nullptr) {
        return;
    }
    const ocr_job* job = current_job();
    if (job != nullptr && job->verbose != 0) {
        std::fprintf(stderr, "\n cut box x= %3d %3d", b->x0, b->y0);
    }
    for (int32_t f = b->num_frames - 1; f >= 0; --f) {
        bool any_inside = false;
        for (int32_t i = frame_begin(b, f); i < b->frame_end[f] && !any_inside; ++i) {
            any_inside = Inside(b, i);
        }
        if (!any_inside) {
            RemoveFrame(b, f);
        }
    }
    // A run of vectors outside the bounds keeps its first and last point, clamped onto the
    // bounds, so that the edges into and out of the run still meet the inside points.
    for (int32_t f = 0; f < b->num_frames; ++f) {
        int32_t i = frame_begin(b, f);
        while (i < b->frame_end[f]) {
            if (Inside(b, i)) {
                ++i;
                continue;
            }
            int32_t last = i;
            while (last + 1 < b->frame_end[f] && !Inside(b, last + 1)) {
                ++last;
            }
            // Going backwards keeps the remaining indexes valid. A run from 2 to 6 loses 5, 4 and
            // 3, its last point lands at 3, and the scan resumes at 4.
            for (int32_t k = last - 1; k > i; --k) {
                RemoveVector(b, k);
            }
            Clamp(b, i);
            if (last > i) {
                Clamp(b, i + 1);
                i += 2;
            } else {
                i += 1;
            }
        }
    }
}

int copybox(const pixmap* source, int32_t x, int32_t y, int32_t dx, int32_t dy, pixmap* target,
            int32_t capacity) {
    // The product is formed in 64 bits so that large sides cannot wrap past the capacity test. A
    // zero side passes and copies nothing.
    if (target == nullptr || target->p == nullptr || dx < 0 || dy < 0 ||
        static_cast<int64_t>(dx) * dy > capacity) {
        std::fprintf(stderr, " error-copybox x=%5d %5d  d=%5d %5d\n", x, y, dx, dy);
        return 1;
    }
    target->x = dx;
    target->y = dy;
    target->bpp = 1;
    for (int32_t j = 0; j < dy; ++j) {
        for (int32_t i = 0; i < dx; ++i) {
            // Rows are packed dx bytes apart. Reading through pixel_value leaves the mark bits
            // behind and yields light pixels outside the source.
            target->p[static_cast<size_t>(j) * dx + i] =
                static_cast<uint8_t>(pixel_value(source, x + i, y + j));
        }
    }
    return 0;
}

}  // namespace Ocr
