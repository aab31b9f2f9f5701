#pragma once

#include <cstdint>

#include "ocr/box.h"

namespace Ocr {

// The largest squared deviation of the contour vectors from i up to j (walking forward, wrapping
// inside the frame that holds j) from the chord between vectors i and j, in 1024ths of the box
// size per axis; -1 on bad indices or without frames.
int32_t chord_deviation(const box* b, int32_t i, int32_t j);
// The index of the vector from i up to j (same walk) nearest to page point (x, y), j when none is
// nearer than the point's own distance to the box centre plus 0x8000; -1 on bad indices.
int32_t closest_frame_vector(const box* b, int32_t i, int32_t j, int32_t x, int32_t y);

}  // namespace Ocr
