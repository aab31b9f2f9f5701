#include "OCR/OCR/box_distance.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "OCR/OCR/ocr_job.h"
#include "OCR/OCR/pixel_access.h"

namespace Ocr {

int32_t distance(const box* box1, const box* box2, const pixmap* pixmap2, const pixmap* pixmap1,
                 int32_t threshold) {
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
    auto dark1 = [&](int32_t i, int32_t j) {
        return pixel_value(pixmap1, box1->x0 + i, box1->y0 + j) < threshold;
    };
    auto dark2 = [&](int32_t i, int32_t j) {
        return pixel_value(pixmap2, box2->x0 + i, box2->y0 + j) < threshold;
    };
    const int32_t ox = dx / 32 + 1;
    const int32_t oy = dy / 32 + 1;
    for (int32_t j = 0; j < dy; ++j) {
        for (int32_t i = 0; i < dx; ++i) {
            if (dark1(i, j) == dark2(i, j)) {
                good += 8;
                continue;
            }
            int32_t differing = 0;
            for (int32_t a = -1; a <= 1; ++a) {
                for (int32_t b = -1; b <= 1; ++b) {
                    if ((a != 0 || b != 0) &&
                        dark1(i + a * ox, j + b * oy) != dark2(i + a * ox, j + b * oy)) {
                        ++differing;
                    }
                }
            }
            bad += differing <= 1 ? 1 : 16 * (differing - 1);
        }
    }
    if (good == 0 && bad == 0) {
        return 99;
    }
    const auto result = static_cast<int32_t>((100 * bad + bad + good - 1) / (bad + good));
    const ocr_job* job = current_job();
    if (result < 10 && job != nullptr && (job->verbose & 7)) {
        std::fprintf(stderr, "\n#  distance rc=%d good=%ld bad=%ld", result,
                     static_cast<long>(good), static_cast<long>(bad));
    }
    return result;
}

}  // namespace Ocr
