#include "OCR/OCR/box_distance.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "OCR/OCR/ocr_job.h"
#include "OCR/OCR/pixel_access.h"

namespace Ocr {

namespace {

// The distance of `bad` and `good` weights: it grows with the bad and falls with the good.
int32_t weighed(int64_t bad, int64_t good) {
    if (good == 0 && bad == 0) {
        return 99;
    }
    return static_cast<int32_t>((100 * bad + bad + good - 1) / (bad + good));
}

}  // namespace

int32_t distance(const box* box1, const box* box2, const pixmap* pixmap2, const pixmap* pixmap1,
                 int32_t threshold) {
    return distance_within(box1, box2, pixmap2, pixmap1, threshold,
                           std::numeric_limits<int32_t>::max());
}

int32_t distance_within(const box* box1, const box* box2, const pixmap* pixmap2,
                        const pixmap* pixmap1, int32_t threshold, int32_t limit) {
    const int32_t w1 = box1->x1 - box1->x0 + 1;
    const int32_t h1 = box1->y1 - box1->y0 + 1;
    const int32_t w2 = box2->x1 - box2->x0 + 1;
    const int32_t h2 = box2->y1 - box2->y0 + 1;
    const int32_t dx = std::max(w1, w2);
    const int32_t dy = std::max(h1, h2);
    if (std::abs(w1 - w2) > dx / 16 + 1 || std::abs(h1 - h2) > dy / 16 + 1) {
        return 100;
    }
    int64_t bad = 0;
    int64_t good = 0;
    if (2 * box2->y1 > box2->m3 + box2->m4 && 2 * box1->y1 < box1->m3 + box1->m4) {
        bad += 128;
    }
    if (2 * box2->y0 > box2->m1 + box2->m2 && 2 * box1->y0 < box1->m1 + box1->m2) {
        bad += 128;
    }
    // Each pixel is compared with its neighbours a 32nd of the box away: both boxes' dark
    // pixels are read once into grids with that margin, a row band ahead of the comparison.
    const int32_t ox = dx / 32 + 1;
    const int32_t oy = dy / 32 + 1;
    const int32_t gw = dx + 2 * ox;
    const int32_t gh = dy + 2 * oy;
    thread_local std::vector<uint8_t> grid1;
    thread_local std::vector<uint8_t> grid2;
    grid1.resize(static_cast<size_t>(gw) * static_cast<size_t>(gh));
    grid2.resize(grid1.size());
    // Unfiltered pixels are read in place, the filter through its function.
    const ocr_job* reading = current_job();
    const bool filtered = reading != nullptr && reading->run > 0;
    auto value = [filtered](const pixmap* p, int32_t x, int32_t y) -> int32_t {
        if (filtered) {
            return pixel_value(p, x, y);
        }
        return inside(p, x, y) ? *byte_at(p, x, y) & ~kMarkBits : kOutsideValue;
    };
    int32_t filled = 0;
    auto fill_rows = [&](int32_t end) {
        for (; filled < end; ++filled) {
            const int32_t j = filled - oy;
            uint8_t* row1 = grid1.data() + static_cast<size_t>(filled) * gw;
            uint8_t* row2 = grid2.data() + static_cast<size_t>(filled) * gw;
            for (int32_t g = 0; g < gw; ++g) {
                const int32_t i = g - ox;
                row1[g] = value(pixmap1, box1->x0 + i, box1->y0 + j) < threshold;
                row2[g] = value(pixmap2, box2->x0 + i, box2->y0 + j) < threshold;
            }
        }
    };
    auto differs = [&](int32_t i, int32_t j) {
        const size_t at = static_cast<size_t>(j + oy) * gw + static_cast<size_t>(i + ox);
        return grid1[at] != grid2[at];
    };
    for (int32_t j = 0; j < dy; ++j) {
        fill_rows(j + 2 * oy + 1);
        for (int32_t i = 0; i < dx; ++i) {
            if (!differs(i, j)) {
                good += 8;
                continue;
            }
            int32_t differing = 0;
            for (int32_t a = -1; a <= 1; ++a) {
                for (int32_t b = -1; b <= 1; ++b) {
                    if ((a != 0 || b != 0) && differs(i + a * ox, j + b * oy)) {
                        ++differing;
                    }
                }
            }
            bad += differing <= 1 ? 1 : 16 * (differing - 1);
        }
        // The least the distance can end at: every pixel still to come alike.
        const int64_t rest = static_cast<int64_t>(dy - 1 - j) * dx;
        const int32_t least = weighed(bad, good + 8 * rest);
        if (least >= limit) {
            return least;
        }
    }
    const int32_t result = weighed(bad, good);
    const ocr_job* job = current_job();
    if (result < 10 && job != nullptr && (job->verbose & 7)) {
        std::fprintf(stderr, "\n#  distance rc=%d good=%ld bad=%ld", result,
                     static_cast<long>(good), static_cast<long>(bad));
    }
    return result;
}

}  // namespace Ocr
