#pragma once

#include <cstdint>

#include "ocr/box.h"
#include "ocr/object_fill.h"

namespace Ocr {

// The contour vector of the outer frame nearest to one corner of a box.
struct corner_probe {
    int32_t x;
    int32_t y;
    int32_t d2;     // scaled squared distance, 32768 when no vector is nearer
    int32_t index;  // the vector's index
};

// What the dispatcher hands every recogniser for one box.
struct recognition_context {
    box* b;
    const pixmap* map;  // the box copy: only the box's own pixels dark, box coordinates
    int32_t threshold;
    int32_t ascender;
    int32_t descender;
    corner_probe corners[4];  // upper-left, lower-left, lower-right, upper-right
    holes_record holes;
};

enum : int32_t { kUpperLeft = 0, kLowerLeft = 1, kLowerRight = 2, kUpperRight = 3 };

}  // namespace Ocr
