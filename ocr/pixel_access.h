#pragma once

#include <cstddef>
#include <cstdint>

#include "ocr/ocr_job.h"
#include "ocr/pixmap.h"

namespace Ocr {

// The value through the 3x3 gap filter: a matching pattern turns the pixel dark (0) or light
// (the job's threshold); otherwise the plain masked value.
int32_t pixel_filtered(const pixmap* p, int32_t x, int32_t y);
// The three mark bits, 0 outside.
int32_t pixel_marks(const pixmap* p, int32_t x, int32_t y);
// Inside the image the byte becomes (byte AND keep) OR add.
void set_pixel_marks(pixmap* p, int32_t x, int32_t y, int32_t keep, int32_t add);
// Clears the mark bits of the rectangle (0, 0) .. (last_x, last_y).
void clear_marks(pixmap* p, int32_t last_x, int32_t last_y);

inline bool inside(const pixmap* p, int32_t x, int32_t y) {
    return p != nullptr && p->p != nullptr && x >= 0 && y >= 0 && x < p->x && y < p->y;
}

// The byte of a pixel inside the image.
inline uint8_t* byte_at(const pixmap* p, int32_t x, int32_t y) {
    return p->p + static_cast<size_t>(y) * static_cast<size_t>(p->x) + static_cast<size_t>(x);
}

// The grey value of a pixel without its mark bits, 248 outside the image; read through the gap
// filter while the current job's `run` is above 0. Inline: the recognisers read every pixel of
// a box through it, many times.
inline int32_t pixel_value(const pixmap* p, int32_t x, int32_t y) {
    if (!inside(p, x, y)) {
        return kOutsideValue;
    }
    const ocr_job* job = current_job();
    if (job != nullptr && job->run > 0) {
        return pixel_filtered(p, x, y);
    }
    return *byte_at(p, x, y) & ~kMarkBits;
}

}  // namespace Ocr
