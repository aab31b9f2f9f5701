#pragma once

#include <cstdint>

#include "ocr/box.h"

namespace Ocr {

// Looks for a separate mark above the letter body of a box: answers 0 (none), 1 (one mark) or
// 2 (two dots), sets the box's `modifier` and `dots` and moves its top below the mark where the
// rules say so; `accent`, when given, receives the mark's spacing accent code.
int32_t detect_accent(box* b, int32_t threshold, uint16_t* accent);

}  // namespace Ocr
