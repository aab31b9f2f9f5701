#pragma once

#include <cstdint>

#include "ocr/ocr_job.h"

namespace Ocr {

// Cuts every unknown box that reaches from the top of its line down into the next line, where
// that line has unknown boxes beside it, into an upper box (inserted before it, numbered numC)
// and the rest on the next line. Answers the number of boxes cut.
int32_t divide_vertical_glued(ocr_job* job);

// Searches every unknown or uncertain box of more than one stroke for vertical cuts into two
// to four parts the recognisers are sure of, and stores each reading found (such as "rn") as
// a string reading of the box, which itself stays whole. Nothing happens with mode 16.
// Answers the number of readings stored.
int32_t divide_unknown(pixmap* image, int32_t mode);

}  // namespace Ocr
