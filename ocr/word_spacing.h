#pragma once

#include <cstdint>

#include "ocr/ocr_job.h"

namespace Ocr {

// Decides from the gaps between neighbouring boxes whether the page is monospaced and which gap
// is a word space, for the page (line 0) and each line.
void measure_pitch(ocr_job* job);
// Inserts a space box before every box that begins a word and a line-break box before the first
// box of every line but the first.
void insert_spaces(pixmap* image, ocr_job* job);

}  // namespace Ocr
