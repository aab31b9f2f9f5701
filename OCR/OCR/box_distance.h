#pragma once

#include <cstdint>
#include <vector>

#include "OCR/OCR/box.h"

namespace Ocr {

// How unlike two boxes look, 0 (identical) .. 100; box1 is read from pixmap1, box2 from pixmap2.
int32_t distance(const box* box1, const box* box2, const pixmap* pixmap2, const pixmap* pixmap1,
                 int32_t threshold);

// The same distance when it is below `limit`; otherwise some value of at least `limit`, given as
// soon as the rows still to compare could not bring it below. A search for the nearest box asks
// with its best distance so far.
int32_t distance_within(const box* box1, const box* box2, const pixmap* pixmap2,
                        const pixmap* pixmap1, int32_t threshold, int32_t limit);

// Whether the pixels around a box are dark (below the threshold), read once with the margin
// that every comparison with a box of alike size reaches: a search that compares one box with
// many reads each box once.
struct DarkPixels {
    DarkPixels(const box* b, const pixmap* p, int32_t threshold);

    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> dark;  // one byte a pixel, rows from the top
};

// distance_within from the dark pixels read around each box (the pixel map as it was then).
int32_t distance_within(const box* box1, const DarkPixels& dark1, const box* box2,
                        const DarkPixels& dark2, int32_t limit);

}  // namespace Ocr
