#pragma once

#include <cstdint>

#include "ocr/recognition_context.h"
#include "ocr/shape_probes.h"

namespace Ocr {

// The measurements the shape recognisers take of one box: margins, runs, crossings and regions
// in the box copy (local coordinates) or on the page (page coordinates), and walks along the
// box's outer contour.
class ShapeTools {
public:
    explicit ShapeTools(const recognition_context* context);

    const recognition_context* context;
    const box* b;
    int32_t x0, x1, y0, y1, dx, dy, t;
    // The guide lines: ascender, mean line, base line, descender (0 when not found).
    int32_t yA, yM, yB, yD;

    // Local, in the box copy.
    bool Dark(int32_t x, int32_t y) const;
    int32_t LeftMargin(int32_t row) const;
    int32_t RightMargin(int32_t row) const;
    int32_t TopMargin(int32_t column) const;
    int32_t BottomMargin(int32_t column) const;
    // The dark run after a row's left or before its right margin.
    int32_t StrokeAfterLeft(int32_t row) const;
    int32_t StrokeBeforeRight(int32_t row) const;
    int32_t LocalRun(int32_t direction, int32_t x, int32_t y, int32_t max, bool dark) const;
    int32_t LocalCrossings(int32_t xa, int32_t ya, int32_t xb, int32_t yb) const;
    int32_t RowCrossings(int32_t row) const { return LocalCrossings(0, row, dx - 1, row); }
    int32_t ColumnCrossings(int32_t column) const {
        return LocalCrossings(column, 0, column, dy - 1);
    }
    bool LocalDark(int32_t xa, int32_t xb, int32_t ya, int32_t yb) const;
    bool LocalLight(int32_t xa, int32_t xb, int32_t ya, int32_t yb) const;
    // The share of dark (or, with `light`, of light) pixels on a line, tolerant of a stroke
    // one pixel beside it.
    int32_t Coverage(int32_t xa, int32_t ya, int32_t xb, int32_t yb, bool light = false) const;
    // The deepest top margin of the columns from `first` to `last`; the scan stops once the
    // margin falls again after it passed 1. Answers the column, -1 without one.
    int32_t InnerNotch(int32_t first, int32_t last, int32_t* depth) const;
    // The deepest light run upwards from y1 in the page columns from `first` to `last`, each
    // continued in the column to its left from one pixel above its end when that continuation
    // is at least 2 long: the gap between two legs.
    int32_t LegGap(int32_t first, int32_t last) const;
    // Every row reads the same from the left as from the right.
    bool MirrorSymmetric() const;
    // 1 when (0, ya) and (xb, yb) are joined through pixels of the first one's class.
    bool Joined(int32_t ya, int32_t xb, int32_t yb) const;

    // On the page.
    bool PageDarkAt(int32_t x, int32_t y) const;
    int32_t PageRun(int32_t direction, int32_t x, int32_t y, int32_t max, bool dark) const;
    int32_t PageCrossings(int32_t xa, int32_t ya, int32_t xb, int32_t yb) const;
    // Across the box's columns on page row y: the strokes, and the light runs from x0 and x1.
    int32_t PageRowCrossings(int32_t y) const { return PageCrossings(x0, y, x1, y); }
    int32_t PageLeftRun(int32_t y) const { return PageRun(kRight, x0, y, dx, false); }
    int32_t PageRightRun(int32_t y) const { return PageRun(kLeft, x1, y, dx, false); }
    bool PageDark(int32_t xa, int32_t xb, int32_t ya, int32_t yb) const;
    bool PageLight(int32_t xa, int32_t xb, int32_t ya, int32_t yb) const;
    int32_t PageHoles(int32_t xa, int32_t xb, int32_t ya, int32_t yb) const;
    int32_t PageObjects(int32_t xa, int32_t xb, int32_t ya, int32_t yb) const;
    int32_t PageCoverage(int32_t xa, int32_t ya, int32_t xb, int32_t yb) const;
    // pixel_walk on the page; answers the final point.
    void PageWalk(int32_t& x, int32_t& y, int32_t xa, int32_t xb, int32_t ya, int32_t yb,
                  int32_t on_light, int32_t on_dark) const;

    // The outer contour (frame 0).
    int32_t OuterCount() const { return outer_; }
    int32_t Next(int32_t i) const { return outer_ > 0 ? (i + 1) % outer_ : 0; }
    int32_t Vx(int32_t i) const { return b->vectors[i][0]; }
    int32_t Vy(int32_t i) const { return b->vectors[i][1]; }
    const corner_probe& Corner(int32_t k) const { return context->corners[k]; }
    // A corner within about a third of the box size.
    bool Usable(int32_t k) const { return context->corners[k].d2 <= 2048; }
    // The vector from i to j (inclusive) nearest to the page point, -1 on bad indices.
    int32_t Near(int32_t i, int32_t j, int32_t x, int32_t y) const;
    // The deviation of the contour from i to j from its chord, -1 on bad indices.
    int32_t Deviation(int32_t i, int32_t j) const;
    // A straight contour piece.
    bool Straight(int32_t i, int32_t j) const;
    // The vector from i up to, not including, j with the extreme coordinate; the last on ties.
    enum Extreme { kMaxX, kMinX, kMaxY, kMinY };
    int32_t Notch(int32_t i, int32_t j, Extreme which) const;
    // The notch lies near the middle of the four corners.
    bool Centred(int32_t notch) const;

    // Holes of the box, relative to it.
    int32_t Holes() const { return context->holes.count; }
    const hole_entry& Hole(int32_t k) const { return context->holes.largest[k]; }

    // The box reaches the capital line: its top is nearer the ascender line than the mean line,
    // or it spans the x-height into the upper half of the descender zone (a tall letter set
    // low). Without guide lines only a box at the top of the page counts.
    bool Tall() const;
    // The box ends above the middle between base line and descender line.
    bool NotDescending() const { return 2 * y1 < yB + yD; }

    // c times k percent, truncated.
    static int32_t Times(int32_t c, int32_t k) { return c * k / 100; }

private:
    const pixmap* map_;
    const pixmap* page_;
    int32_t outer_;
};

}  // namespace Ocr
