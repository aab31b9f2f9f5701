/*
 * Measures one character box, either in the box's own copy with coordinates starting at 0 or on
 * the whole page with page coordinates. The constructor copies the box's corners and the context's
 * threshold, and the methods pass them to the shared probe functions, so later changes to the box
 * do not reach the copied numbers.
 */
#include "OCR/OCR/shape_tools.h"

namespace Ocr {

ShapeTools::ShapeTools(const recognition_context* context)
    : b(context->b), map_(context->map), page_(context->b->p) {
    x0 = b->x0;
    x1 = b->x1;
    y0 = b->y0;
    y1 = b->y1;
    // Both corners belong to the box: x0 = 10 and x1 = 14 give dx = 5.
    dx = x1 - x0 + 1;
    dy = y1 - y0 + 1;
    t = context->threshold;
}

int32_t ShapeTools::LeftMargin(int32_t row) const {
    // Follows light pixels from column 0, with the box's width as the limit.
    return LocalRun(kRight, 0, row, dx, false);
}

int32_t ShapeTools::RightMargin(int32_t row) const {
    return LocalRun(kLeft, dx - 1, row, dx, false);
}

int32_t ShapeTools::TopMargin(int32_t column) const {
    return LocalRun(kDown, column, 0, dy, false);
}

int32_t ShapeTools::LocalRun(int32_t direction, int32_t x, int32_t y, int32_t max,
                             bool dark) const {
    // run_length takes y before the map and x after it.
    return run_length(direction, y, map_, x, max, t, dark ? 1 : 0);
}

int32_t ShapeTools::LocalCrossings(int32_t xa, int32_t ya, int32_t xb, int32_t yb) const {
    return count_crossings(xa, ya, xb, yb, map_, t);
}

bool ShapeTools::LocalDark(int32_t xa, int32_t xb, int32_t ya, int32_t yb) const {
    return region_colours(xa, xb, ya, yb, map_, t, 1) == 1;
}

int32_t ShapeTools::PageRun(int32_t direction, int32_t x, int32_t y, int32_t max, bool dark) const {
    return run_length(direction, y, page_, x, max, t, dark ? 1 : 0);
}

int32_t ShapeTools::PageCrossings(int32_t xa, int32_t ya, int32_t xb, int32_t yb) const {
    return count_crossings(xa, ya, xb, yb, page_, t);
}

bool ShapeTools::PageDark(int32_t xa, int32_t xb, int32_t ya, int32_t yb) const {
    return region_colours(xa, xb, ya, yb, page_, t, 1) == 1;
}

}  // namespace Ocr
