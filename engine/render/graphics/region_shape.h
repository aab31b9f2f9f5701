#pragma once

#include <cairo.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/base/geometry/matrix.h"
#include "engine/render/graphics/path_data.h"
#include "engine/render/graphics/region.h"

namespace Graphics {

// The immutable tree behind a region: shapes (filled paths), the empty and the infinite area,
// and combinations of two trees. Trees are shared, so combining and copying cost nothing;
// they are turned into coverage only when drawn.
class RegionShape {
public:
    enum class Kind { Empty, Infinite, Shape, Combine };
    using Ptr = std::shared_ptr<const RegionShape>;

    static Ptr Empty();
    static Ptr Infinite();
    // An empty path gives the empty area.
    static Ptr FromPath(PathData path);
    // Simplifies combinations with the empty and the infinite area.
    static Ptr Combine(CombineMode mode, const Ptr& left, const Ptr& right);

    Kind GetKind() const { return kind_; }
    const PathData& GetPath() const { return path_; }
    CombineMode GetMode() const { return mode_; }
    const Ptr& Left() const { return left_; }
    const Ptr& Right() const { return right_; }

    // The same area with every shape's points transformed; a matrix that collapses the plane
    // turns shapes into the empty area.
    static Ptr Transformed(const Ptr& shape, const Math::Matrix& matrix);

    // When the area is the intersection of plain shapes (or the infinite area), appends them
    // and answers true; the drawing library can clip to such an area directly.
    static bool CollectIntersection(const Ptr& shape, std::vector<const PathData*>& shapes,
                                    bool& empty);

    // When the area is a box with a box taken away, both plain shapes of four sides along the
    // axes, the area as one path: the first box and, wound against it, what the two share, to
    // fill by the winding rule.
    static std::optional<PathData> BoxLessBoxPath(const RegionShape& shape);
    // A box of pixels outside which the area, its shape points mapped to pixels through the
    // matrix, covers nothing: x0 <= x < x1, y0 <= y < y1 within the width and height; empty
    // (x0 >= x1 or y0 >= y1) when it covers none of them.
    struct PixelBox {
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        bool IsEmpty() const { return x0 >= x1 || y0 >= y1; }
    };
    static PixelBox Bounds(const Ptr& shape, const cairo_matrix_t& toPixels, int width, int height);

    // The coverage of the area in an A8 surface of that size, shape points mapped to pixels
    // through the matrix. The caller owns the surface.
    static cairo_surface_t* Rasterize(const Ptr& shape, const cairo_matrix_t& toPixels, int width,
                                      int height, cairo_antialias_t antialias);

private:
    explicit RegionShape(Kind kind) : kind_(kind) {}

    static void Paint(const Ptr& shape, cairo_t* cr, const cairo_matrix_t& toPixels, int width,
                      int height, cairo_antialias_t antialias);

    Kind kind_;
    PathData path_;
    CombineMode mode_ = CombineMode::Replace;
    Ptr left_;
    Ptr right_;
};

}  // namespace Graphics
