#pragma once

#include <cstdint>

#include "ocr/ocr_job.h"

namespace Ocr {

// Removes the table frames of any size that are rules: a picture with more than 8 boxes at its
// lines (its cells and what they hold) counts as rules when nearly every dark pixel of its
// object lies on a long thin straight run, across or down. Every box traced along its object
// goes (the frame and the borders of its cells), the rules are erased from the page, and what
// touched them (a descender on a table's top rule) is traced again into boxes of its own; what
// stood between the rules is read as text, and the frame's bounds go into the job's tables so
// that its rows are read across. Answers the number of frames removed; the averages are
// measured again when there was one.
int32_t remove_ruled_frames(ocr_job* job);

}  // namespace Ocr
