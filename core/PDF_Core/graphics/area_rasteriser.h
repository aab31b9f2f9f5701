#pragma once

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <type_traits>
#include <vector>

#include "graphics/non_copyable.h"
#include "graphics/path_data.h"

namespace Graphics {

// Fills an outline into an 8-bit alpha image by the area it covers of each pixel, with the font
// library's rasteriser: for a glyph of a few pixels it costs a fraction of a fill of the drawing
// library, whose set-up outweighs the pixels. Curves are drawn as chords within a 32nd of a
// pixel of them. One per thread: a font library is not to be used by two threads at once.
class AreaRasteriser : NonCopyable {
public:
    // The rasteriser of the calling thread.
    static AreaRasteriser& ForThisThread();

    AreaRasteriser();
    ~AreaRasteriser();

    // Draws the outline under the placement, moved by (-left, -top), into the surface's zeroed
    // pixels by the outline's fill rule, its figures closed as a fill closes them. False, with
    // the pixels left zero, when it cannot be drawn so.
    bool Draw(const PathData& outline, const cairo_matrix_t& placement, int left, int top,
              cairo_surface_t* surface);

private:
    using Contour = std::remove_pointer_t<decltype(FT_Outline::contours)>;
    using Count = decltype(FT_Outline::n_points);

    void Add(double x, double y);
    void AddCurve(const double (&x)[4], const double (&y)[4]);
    void EndContour(size_t start);

    FT_Library library_ = nullptr;
    // Kept between outlines, so that drawing one allocates nothing.
    std::vector<FT_Vector> points_;
    std::vector<char> tags_;
    std::vector<Contour> contours_;
    // The mask's origin and height, for the outline drawn now.
    double left_ = 0.0;
    double top_ = 0.0;
    double height_ = 0.0;
};

}  // namespace Graphics
