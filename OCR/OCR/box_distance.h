#pragma once

#include <cstdint>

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

}  // namespace Ocr
