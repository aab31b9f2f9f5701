#pragma once

#include <cstdint>

#include "OCR/OCR/recognition_context.h"
#include "OCR/OCR/shape_probes.h"

namespace Ocr {

// The measurements the shape recognisers take of one box: margins, runs, crossings and regions
// in the box copy (local coordinates) or on the page (page coordinates).
class ShapeTools {
public:
    explicit ShapeTools(const recognition_context* context);

    const box* b;
    int32_t x0, x1, y0, y1, dx, dy, t;

    // Local, in the box copy.
    int32_t LeftMargin(int32_t row) const;
    int32_t RightMargin(int32_t row) const;
    int32_t TopMargin(int32_t column) const;
    int32_t LocalRun(int32_t direction, int32_t x, int32_t y, int32_t max, bool dark) const;
    int32_t LocalCrossings(int32_t xa, int32_t ya, int32_t xb, int32_t yb) const;
    bool LocalDark(int32_t xa, int32_t xb, int32_t ya, int32_t yb) const;
    // On the page.
    int32_t PageRun(int32_t direction, int32_t x, int32_t y, int32_t max, bool dark) const;
    int32_t PageCrossings(int32_t xa, int32_t ya, int32_t xb, int32_t yb) const;
    bool PageDark(int32_t xa, int32_t xb, int32_t ya, int32_t yb) const;

    // c times k percent, truncated.
    static int32_t Times(int32_t c, int32_t k) { return c * k / 100; }

private:
    const pixmap* map_;
    const pixmap* page_;
};

}  // namespace Ocr
