#include "ocr/pixel_access.h"

#include <array>

#include "ocr/ocr_job.h"

namespace Ocr {

namespace {

// The gap filter's patterns, cells in reading order: 0 light, 1 dark, 2 either.
constexpr int kPatterns[6][9] = {
    {0, 0, 0, 0, 0, 1, 1, 0, 0}, {0, 0, 0, 1, 0, 1, 0, 0, 0}, {1, 0, 0, 0, 0, 1, 0, 0, 0},
    {1, 1, 0, 0, 1, 0, 2, 1, 1}, {0, 0, 1, 0, 0, 0, 2, 1, 0}, {0, 1, 0, 0, 0, 0, 1, 2, 0},
};

// Decision per neighbourhood (bit k set: cell k dark): -1 no pattern, 0 turn dark, 1 turn light.
// The patterns never overlap, so one entry per neighbourhood decides as the pattern tree would.
constexpr std::array<int8_t, 512> BuildDecisions() {
    std::array<int8_t, 512> decisions{};
    decisions.fill(-1);
    for (const auto& pattern : kPatterns) {
        const int8_t result = pattern[4] == 1 ? 1 : 0;
        for (int index = 0; index < 512; ++index) {
            bool match = true;
            for (int k = 0; k < 9 && match; ++k) {
                const int dark = (index >> k) & 1;
                match = pattern[k] == 2 || pattern[k] == dark;
            }
            if (match) {
                decisions[static_cast<size_t>(index)] = result;
            }
        }
    }
    return decisions;
}

constexpr std::array<int8_t, 512> kDecisions = BuildDecisions();

}  // namespace

int32_t pixel_filtered(const pixmap* p, int32_t x, int32_t y) {
    if (!inside(p, x, y)) {
        return kOutsideValue;
    }
    int index = 0;
    int k = 0;
    if (x > 0 && y > 0 && x + 1 < p->x && y + 1 < p->y) {
        // Every neighbour inside: the three rows read in place, each byte's top bit clear
        // when dark.
        const uint8_t* above = byte_at(p, x - 1, y - 1);
        const uint8_t* row = byte_at(p, x - 1, y);
        const uint8_t* below = byte_at(p, x - 1, y + 1);
        auto dark = [](uint8_t v, int shift) { return ((v >> 7) ^ 1) << shift; };
        index = dark(above[0], 0) | dark(above[1], 1) | dark(above[2], 2) | dark(row[0], 3) |
                dark(row[1], 4) | dark(row[2], 5) | dark(below[0], 6) | dark(below[1], 7) |
                dark(below[2], 8);
    } else {
        for (int32_t dy = -1; dy <= 1; ++dy) {
            for (int32_t dx = -1; dx <= 1; ++dx, ++k) {
                // A neighbour outside the image counts as dark; inside, the value 128 means
                // light.
                const bool dark =
                    !inside(p, x + dx, y + dy) || (*byte_at(p, x + dx, y + dy) & 128) == 0;
                index |= (dark ? 1 : 0) << k;
            }
        }
    }
    const int8_t decision = kDecisions[static_cast<size_t>(index)];
    if (decision < 0) {
        return *byte_at(p, x, y) & ~kMarkBits;
    }
    if (decision == 0) {
        return 0;
    }
    const ocr_job* job = current_job();
    return job != nullptr ? job->threshold : 160;
}

int32_t pixel_marks(const pixmap* p, int32_t x, int32_t y) {
    if (!inside(p, x, y)) {
        return 0;
    }
    return *byte_at(p, x, y) & kMarkBits;
}

void set_pixel_marks(pixmap* p, int32_t x, int32_t y, int32_t keep, int32_t add) {
    if (!inside(p, x, y)) {
        return;
    }
    uint8_t& byte = *byte_at(p, x, y);
    byte = static_cast<uint8_t>((byte & keep) | add);
}

void clear_marks(pixmap* p, int32_t last_x, int32_t last_y) {
    if (p == nullptr || p->p == nullptr) {
        return;
    }
    for (int32_t y = 0; y <= last_y && y < p->y; ++y) {
        for (int32_t x = 0; x <= last_x && x < p->x; ++x) {
            *byte_at(p, x, y) &= static_cast<uint8_t>(~kMarkBits);
        }
    }
}

}  // namespace Ocr
