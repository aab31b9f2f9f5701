/*
 * Picks a grey threshold from the pixels beside edges and spreads the grey values of an image
 * around a threshold, both working in the caller's buffer. otsu_threshold samples the page for its
 * greatest contrast, then for a histogram of edge pixels, then for the balance of dark and light
 * that decides on inverting. Its answer fits the pixels as it leaves them, inverted or not, so
 * threshold_image can take it with the same buffer afterwards. Both count a value below the
 * threshold as dark and one equal to it as light.
 */
#include "ocr/threshold.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Ocr {

namespace {

// Visits the sampled pixels in one sequence: every k-th row from row 0, every pixel of it.
template <typename Visit>
void Sample(const uint8_t* pixels, int32_t stride, int32_t width, int32_t height, Visit visit) {
    // Up to 511 rows each row is read; a height of 1200 gives k = 3, so 400 rows are read.
    const int32_t k = height / 512 + 1;
    for (int32_t y = 0; y < height; y += k) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
        for (int32_t x = 0; x < width; ++x) {
            visit(row[x]);
        }
    }
}

}  // namespace

int32_t otsu_threshold(uint8_t* pixels, int32_t stride, int32_t width, int32_t height,
                       int32_t print_table, bool* inverted) {
    if (inverted != nullptr) {
        *inverted = false;
    }
    if (pixels == nullptr || width <= 0 || height <= 0) {
        std::fprintf(stderr, "NOT NORMAL, thresholdValue = 160\n");
        return 160;
    }
    int64_t ihist[256] = {};
    int64_t chist[256] = {};
    int32_t gmin = 255;
    int32_t gmax = 0;
    int32_t cmax = 0;
    // The first pixel of the sequence stands as its own predecessors, so that a flat page has
    // no edge.
    bool first = true;
    int32_t prev1 = 0;
    int32_t prev2 = 0;
    Sample(pixels, stride, width, height, [&](uint8_t value) {
        const int32_t v = value;
        if (first) {
            prev1 = prev2 = v;
            first = false;
        }
        ++ihist[v];
        gmin = std::min(gmin, v);
        gmax = std::max(gmax, v);
        // The sequence runs on across row ends, so a row's first two pixels are compared with the
        // end of the sampled row before it.
        cmax = std::max({cmax, std::abs(v - prev1), std::abs(v - prev2)});
        prev2 = prev1;
        prev1 = v;
    });
    // Without this restart the second pass would compare its first pixel with the page's last
    // ones.
    first = true;
    int64_t edges = 0;
    Sample(pixels, stride, width, height, [&](uint8_t value) {
        const int32_t v = value;
        if (first) {
            prev1 = prev2 = v;
            first = false;
        }
        // Pixels after a step count, on either side of a stroke: with 200 for paper and 20 for
        // ink, cmax / 4 is 45, and the first two pixels after each change enter chist.
        if (std::abs(v - prev1) > cmax / 4 || std::abs(v - prev2) > cmax / 4) {
            ++chist[v];
            ++edges;
        }
        prev2 = prev1;
        prev1 = v;
    });
    if (edges == 0) {
        std::fprintf(stderr, "NOT NORMAL, thresholdValue = 160\n");
        return 160;
    }
    const double n = static_cast<double>(edges);
    double m = 0;
    for (int32_t t = 0; t < 256; ++t) {
        m += static_cast<double>(t) * static_cast<double>(chist[t]);
    }
    if (print_table) {
        std::fprintf(stderr, "# threshold: value ihist chist mass_dipol_moment\n");
    }
    int32_t v = 1;
    double best = 0;
    bool scored = false;
    double k = 0;
    double s = 0;
    const double area = static_cast<double>(width) * static_cast<double>(height);
    for (int32_t t = 0; t < 255; ++t) {
        k += static_cast<double>(chist[t]);
        s += static_cast<double>(t) * static_cast<double>(chist[t]);
        // An empty lower class would divide by zero below; the break does the same for an empty
        // upper class.
        if (k == 0) {
            continue;
        }
        if (k >= n) {
            break;
        }
        // The difference of the class means times both class sizes, not squared.
        const double score = ((m - s) / (n - k) - s / k) * k * (n - k);
        // Only a strictly better score replaces the best, so the lowest of equal levels wins: with
        // edge pixels at 20 and 200 alone, t = 20 to 199 score the same and v becomes 21.
        if (!scored || score > best) {
            best = score;
            v = t + 1;
            scored = true;
        }
        if (print_table && ihist[t] != 0) {
            std::fprintf(stderr, "# threshold: %3d %6ld %6ld %8.2f\n", t,
                         static_cast<long>(ihist[t]), static_cast<long>(chist[t]), score / area);
        }
    }
    if (v > gmax) {
        std::fprintf(stderr, "# threshold: Value >gmax\n");
        v = gmax;
    }
    // When the edge pixels all share one value nothing is scored and v is still 1, which may leave
    // no pixel below it.
    if (v <= gmin) {
        std::fprintf(stderr, "# threshold: Value<=gmin\n");
        v = gmin + 1;
    }
    int64_t dark = 0;
    int64_t light = 0;
    Sample(pixels, stride, width, height, [&](uint8_t value) { (value < v ? dark : light) += 1; });
    if (print_table) {
        std::fprintf(stderr, "# threshold: Value = %d gmin=%d gmax=%d cmax=%d i= %ld %ld\n", v,
                     gmin, gmax, cmax, static_cast<long>(dark), static_cast<long>(light));
    }
    if (dark >= 4 * light) {
        if (print_table) {
            std::fprintf(stderr, "# threshold: invert the image\n");
        }
        for (int32_t y = 0; y < height; ++y) {
            uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
            for (int32_t x = 0; x < width; ++x) {
                row[x] = static_cast<uint8_t>(255 - row[x]);
            }
        }
        if (inverted != nullptr) {
            *inverted = true;
        }
        // With v = 21, the light 21 becomes 234 and the dark 20 becomes 235, so 235 is the lowest
        // threshold that keeps them apart.
        return 256 - v;
    }
    return v;
}

int32_t threshold_image(uint8_t* pixels, int32_t stride, int32_t width, int32_t height,
                        int32_t threshold, int32_t* used) {
    if (pixels == nullptr || width <= 0 || height <= 0) {
        if (used != nullptr) {
            *used = threshold;
        }
        return 160;
    }
    // The one-pixel border takes no part in min and max, unless the image is all border.
    const bool interior = width > 2 && height > 2;
    const int32_t ya = interior ? 1 : 0;
    const int32_t yb = interior ? height - 2 : height - 1;
    const int32_t xa = interior ? 1 : 0;
    const int32_t xb = interior ? width - 2 : width - 1;
    int32_t lo = 255;
    int32_t hi = 0;
    for (int32_t y = ya; y <= yb; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
        for (int32_t x = xa; x <= xb; ++x) {
            lo = std::min<int32_t>(lo, row[x]);
            hi = std::max<int32_t>(hi, row[x]);
        }
    }
    int32_t t = threshold;
    // Past this point t <= hi holds, and t > lo unless lo equals hi. Rounding up matters for
    // neighbours: 20 and 21 give 21, not 20.
    if (lo >= t || hi < t) {
        t = (hi + lo + 1) / 2;
        std::fprintf(stderr, "# thresholdValue out of range %d..%d, reset to %d\n", lo, hi, t);
    }
    if (used != nullptr) {
        *used = t;
    }
    // Both formulas are clamped to their ranges, so that a border pixel outside min..max stays
    // on its side; with a uniform interior a pixel below it becomes 0.
    uint8_t map[256];
    for (int32_t v = 0; v < 256; ++v) {
        int32_t out;
        if (v < t) {
            // A uniform interior leaves t equal to lo, where the division would be by zero.
            out = t > lo ? (v - lo) * 150 / (t - lo) : 0;
            out = std::clamp(out, 0, 149);
        } else {
            // The + 1 keeps the divisor at least 1 when t equals hi. With t = 110 and hi = 200,
            // 110 gives 255 - 7200 / 91 = 176.
            out = 255 + (v - hi) * 80 / (hi - t + 1);
            out = std::clamp(out, 176, 255);
        }
        map[v] = static_cast<uint8_t>(out);
    }
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
        for (int32_t x = 0; x < width; ++x) {
            row[x] = map[row[x]];
        }
    }
    return 160;
}

}  // namespace Ocr
