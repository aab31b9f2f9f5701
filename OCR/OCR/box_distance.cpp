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

// A pixel's grey as the comparison reads it: unfiltered pixels in place, the filter of the
// second pass through its function.
struct PixelReader {
    bool filtered = false;

    PixelReader() {
        const ocr_job* job = current_job();
        filtered = job != nullptr && job->run > 0;
    }
    int32_t operator()(const pixmap* p, int32_t x, int32_t y) const {
        if (filtered) {
            return pixel_value(p, x, y);
        }
        return inside(p, x, y) ? *byte_at(p, x, y) & ~kMarkBits : kOutsideValue;
    }
};

// How far a comparison of a box of this width (or height) reaches past it: a partner of alike
// size is at most a 15th and two wider, and each pixel is compared with its neighbours a 32nd
// of the wider box away.
int32_t ReachPast(int32_t size) {
    const int32_t widest = 16 * (size + 1) / 15 + 1;
    return widest - size + widest / 32 + 1;
}

// The comparison of two boxes of alike size, pixel by pixel over the wider box: `prepare(j)`
// runs before row j is compared, `differs(i, j)` tells whether the boxes differ at (i, j) from
// their top left corners. Ends early once the distance cannot fall below `limit`.
template <typename Prepare, typename Differs>
int32_t WeighPixels(const box* box1, const box* box2, int32_t limit, Prepare prepare,
                    Differs differs) {
    const int32_t dx = std::max(box1->x1 - box1->x0, box2->x1 - box2->x0) + 1;
    const int32_t dy = std::max(box1->y1 - box1->y0, box2->y1 - box2->y0) + 1;
    const int32_t ox = dx / 32 + 1;
    const int32_t oy = dy / 32 + 1;
    int64_t bad = 0;
    int64_t good = 0;
    if (2 * box2->y1 > box2->m3 + box2->m4 && 2 * box1->y1 < box1->m3 + box1->m4) {
        bad += 128;
    }
    if (2 * box2->y0 > box2->m1 + box2->m2 && 2 * box1->y0 < box1->m1 + box1->m2) {
        bad += 128;
    }
    for (int32_t j = 0; j < dy; ++j) {
        prepare(j);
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

bool AlikeSizes(const box* box1, const box* box2) {
    const int32_t w1 = box1->x1 - box1->x0 + 1;
    const int32_t h1 = box1->y1 - box1->y0 + 1;
    const int32_t w2 = box2->x1 - box2->x0 + 1;
    const int32_t h2 = box2->y1 - box2->y0 + 1;
    const int32_t dx = std::max(w1, w2);
    const int32_t dy = std::max(h1, h2);
    return std::abs(w1 - w2) <= dx / 16 + 1 && std::abs(h1 - h2) <= dy / 16 + 1;
}

}  // namespace

int32_t distance(const box* box1, const box* box2, const pixmap* pixmap2, const pixmap* pixmap1,
                 int32_t threshold) {
    return distance_within(box1, box2, pixmap2, pixmap1, threshold,
                           std::numeric_limits<int32_t>::max());
}

int32_t distance_within(const box* box1, const box* box2, const pixmap* pixmap2,
                        const pixmap* pixmap1, int32_t threshold, int32_t limit) {
    if (!AlikeSizes(box1, box2)) {
        return 100;
    }
    // Both boxes' dark pixels are read once into grids with the neighbours' margin, a row band
    // ahead of the comparison.
    const int32_t dx = std::max(box1->x1 - box1->x0, box2->x1 - box2->x0) + 1;
    const int32_t dy = std::max(box1->y1 - box1->y0, box2->y1 - box2->y0) + 1;
    const int32_t ox = dx / 32 + 1;
    const int32_t oy = dy / 32 + 1;
    const int32_t gw = dx + 2 * ox;
    const int32_t gh = dy + 2 * oy;
    thread_local std::vector<uint8_t> grid1;
    thread_local std::vector<uint8_t> grid2;
    grid1.resize(static_cast<size_t>(gw) * static_cast<size_t>(gh));
    grid2.resize(grid1.size());
    const PixelReader value;
    int32_t filled = 0;
    auto prepare = [&](int32_t j) {
        for (const int32_t end = j + 2 * oy + 1; filled < end; ++filled) {
            const int32_t y = filled - oy;
            uint8_t* row1 = grid1.data() + static_cast<size_t>(filled) * gw;
            uint8_t* row2 = grid2.data() + static_cast<size_t>(filled) * gw;
            for (int32_t g = 0; g < gw; ++g) {
                const int32_t x = g - ox;
                row1[g] = value(pixmap1, box1->x0 + x, box1->y0 + y) < threshold;
                row2[g] = value(pixmap2, box2->x0 + x, box2->y0 + y) < threshold;
            }
        }
    };
    auto differs = [&](int32_t i, int32_t j) {
        const size_t at = static_cast<size_t>(j + oy) * gw + static_cast<size_t>(i + ox);
        return grid1[at] != grid2[at];
    };
    return WeighPixels(box1, box2, limit, prepare, differs);
}

DarkPixels::DarkPixels(const box* b, const pixmap* p, int32_t threshold) {
    const int32_t w = b->x1 - b->x0 + 1;
    const int32_t h = b->y1 - b->y0 + 1;
    const int32_t mx = ReachPast(w);
    const int32_t my = ReachPast(h);
    left = b->x0 - mx;
    top = b->y0 - my;
    width = w + 2 * mx;
    height = h + 2 * my;
    dark.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    const PixelReader value;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            dark[static_cast<size_t>(y) * width + x] = value(p, left + x, top + y) < threshold;
        }
    }
}

int32_t distance_within(const box* box1, const DarkPixels& dark1, const box* box2,
                        const DarkPixels& dark2, int32_t limit) {
    if (!AlikeSizes(box1, box2)) {
        return 100;
    }
    const int32_t x1 = box1->x0 - dark1.left;
    const int32_t y1 = box1->y0 - dark1.top;
    const int32_t x2 = box2->x0 - dark2.left;
    const int32_t y2 = box2->y0 - dark2.top;
    auto differs = [&](int32_t i, int32_t j) {
        return dark1.dark[static_cast<size_t>(y1 + j) * dark1.width + (x1 + i)] !=
               dark2.dark[static_cast<size_t>(y2 + j) * dark2.width + (x2 + i)];
    };
    return WeighPixels(
        box1, box2, limit, [](int32_t) {}, differs);
}

}  // namespace Ocr
