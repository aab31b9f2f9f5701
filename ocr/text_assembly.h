#pragma once

#include <cstdint>
#include <string>

#include "ocr/ocr_job.h"

namespace Ocr {

// The median gap between the x-height of a line and the base line of the line above.
int32_t median_line_gap(const ocr_job* job);
// The smallest left edge of the boxes, corrected by the rotation (inserted boxes left out).
int32_t get_least_line_indent(const list* boxes, int32_t dx, int32_t dy);
// Appends a text to a line being assembled; an empty text is reported and left out.
void append_text(std::string& buffer, const char* text);
// Writes the page's result into the job's output lines in its output format.
void store_lines(ocr_job* job);

}  // namespace Ocr
