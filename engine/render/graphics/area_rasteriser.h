#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/graphics/non_copyable.h"
#include "engine/render/graphics/path_data.h"

namespace Graphics {

// Fills an outline into an 8-bit alpha image by the area it covers of each pixel: for a glyph of
// a few pixels it costs a fraction of a fill of the drawing library, whose set-up outweighs the
// pixels. Each edge adds, to the cells of the rows it crosses, the change of coverage it makes
// from one pixel to the next; a sweep along each row sums them into coverage, to which the
// fill rule applies. Curves are drawn as chords within a 48th of a pixel of them. One per
// thread, its buffers kept between outlines so that drawing one allocates nothing.
class AreaRasteriser : NonCopyable {
public:
    // The rasteriser of the calling thread.
    static AreaRasteriser& ForThisThread();

    // Draws the outline under the placement, moved by (-left, -top), into the surface's zeroed
    // pixels by the outline's fill rule, its figures closed as a fill closes them. False, with
    // the pixels left zero, when it cannot be drawn so (an outline reaching outside the surface
    // among others).
    bool Draw(const PathData& outline, const cairo_matrix_t& placement, int left, int top,
              cairo_surface_t* surface);

    // A cell Cover finds wholly covered.
    static constexpr uint16_t kFullCell = 65535;

    // As Draw, into the cells of a grid of width x height whose cells are `scale` to a pixel
    // each way (the placement maps to cells): each cell's coverage in kFullCell-ths, row after
    // row.
    // The curves keep within a 48th of a pixel, not of a cell.
    bool Cover(const PathData& outline, const cairo_matrix_t& placement, int left, int top,
               int width, int height, int scale, std::vector<uint16_t>& coverage);

private:
    struct Point {
        double x;
        double y;
    };

    // Gathers the outline's edges into the cells of a grid of width x height at (left, top),
    // curves drawn as chords within `tolerance` cells of them; false as Draw refuses.
    bool Accumulate(const PathData& outline, const cairo_matrix_t& placement, int left, int top,
                    int width, int height, double tolerance);
    void Add(double x, double y);
    void AddCurve(const double (&x)[4], const double (&y)[4]);
    void EndContour(size_t start);
    // Adds the edge from a to b to the cells.
    void AddEdge(Point a, Point b);

    std::vector<Point> points_;
    // One past the last point of each contour.
    std::vector<size_t> contourEnds_;
    // Per row, the change of coverage at each pixel from the one before it; two cells beyond
    // the row's pixels take what edges on the right border leave.
    std::vector<double> cells_;
    // The mask's origin and size, for the outline drawn now.
    double left_ = 0.0;
    double top_ = 0.0;
    double tolerance_ = 0.0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace Graphics
