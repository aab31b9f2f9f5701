#pragma once

#include <cstdint>

#include "ocr/box.h"
#include "ocr/ocr_job.h"

namespace Ocr {

// Gathers tall thin boxes standing side by side into one barcode box with its element as a
// reading of weight 99; the bars inside are removed and the counts recounted.
int32_t detect_barcode(ocr_job* job);
// The element read across the middle row of a barcode box, or null; std::malloc text.
char* read_barcode_bars(const box* b);

// The decoders over n bars and their 2n widths (bar, space, ..., the last space 0); each answers
// a new element text (std::malloc) or null when the widths do not fit.
char* read_code128(int32_t n, const int32_t* widths);
char* read_upc(const int32_t* widths, int32_t n);
char* read_upc_addon(const int32_t* widths, int32_t n);
char* read_code39(int32_t n, const int32_t* widths);
// The nine element numbers of a Code 39 character by width, widest first.
void order_widest_bars(const int32_t* widths, int32_t order[9]);

}  // namespace Ocr
