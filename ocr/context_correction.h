#pragma once

#include <cstdint>

#include "ocr/box.h"
#include "ocr/ocr_job.h"

namespace Ocr {

// Promotes `code` when it is one of the box's readings and not already its code; 1 when changed.
int32_t change_char(uint16_t code, box* b);
// Settles I, l, 1 and |, O and 0, S and 5 by their neighbours; inserts a missing space before a
// capital, removes a space before punctuation and joins two quote marks.
void context_correction(ocr_job* job);

}  // namespace Ocr
