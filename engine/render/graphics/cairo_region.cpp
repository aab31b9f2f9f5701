/*
 * Builds an area from a rectangle, quadrilateral, path or device region by turning each into an
 * outline and handing it to RegionShape. Unite, Exclude and Intersect all go through CombineWith,
 * which replaces shape_ with a new combination, and pixels appear only when CreateMask rasterizes
 * the result.
 */
#include "engine/render/graphics/cairo_region.h"

#include "engine/render/graphics/cairo_helpers.h"
#include "engine/render/graphics/cairo_path.h"

namespace Graphics {

CairoRegion::CairoRegion() : shape_(RegionShape::Empty()) {}

CairoRegion::CairoRegion(const Math::Rectangle& r) {
    PathData path(false);
    // The bottom edge is the smaller y here, so it serves as the origin: left 10, top 60, right
    // 30, bottom 20 starts at (10, 20).
    path.AddRectangle(r.left, r.bottom, r.Width(), r.Height());
    shape_ = RegionShape::FromPath(std::move(path));
}

CairoRegion::CairoRegion(const Math::Tetragon& t) {
    PathData path(false);
    const Math::Point corners[] = {t.corners[0], t.corners[1], t.corners[2], t.corners[3],
                                   t.corners[0]};
    path.AddPolygon(corners);
    shape_ = RegionShape::FromPath(std::move(path));
}

CairoRegion::CairoRegion(const CairoPath& path) {
    // The path data is passed without a move, so the path stays usable; a path without data gives
    // the empty shape.
    shape_ = path.GetData() ? RegionShape::FromPath(*path.GetData()) : RegionShape::Empty();
}

CairoRegion::CairoRegion(const cairo_region_t* deviceRegion) {
    PathData path(true);
    // A null device region counts as zero rectangles and ends up as an empty area.
    int count = deviceRegion != nullptr ? cairo_region_num_rectangles(deviceRegion) : 0;
    for (int i = 0; i < count; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(deviceRegion, i, &r);
        path.AddRectangle(static_cast<float>(r.x), static_cast<float>(r.y),
                          static_cast<float>(r.width), static_cast<float>(r.height));
    }
    shape_ = RegionShape::FromPath(std::move(path));
}

Region& CairoRegion::CombineWith(const Region& other, CombineMode mode) {
    auto* cairoOther = dynamic_cast<const CairoRegion*>(&other);
    // A region of another class, or this region itself, leaves the shape as it is, for Exclude
    // too.
    if (cairoOther == nullptr || cairoOther == this) {
        return *this;
    }
    // The operand order matters for Exclude: this region is the one cut, the other is what is
    // taken away.
    shape_ = RegionShape::Combine(mode, shape_, cairoOther->shape_);
    return *this;
}

Region& CairoRegion::Unite(const Region& other) {
    return CombineWith(other, CombineMode::Union);
}

Region& CairoRegion::Exclude(const Region& other) {
    return CombineWith(other, CombineMode::Exclude);
}

Region& CairoRegion::Intersect(const Region& other) {
    return CombineWith(other, CombineMode::Intersect);
}

cairo_surface_t* CairoRegion::CreateMask(const Math::Matrix& toPixels, int width, int height,
                                         cairo_antialias_t antialias) const {
    cairo_matrix_t matrix;
    if (!ToCairoMatrix(toPixels, matrix)) {
        // A new image surface starts with all pixels zero, which in A8 means no coverage.
        return cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    }
    return RegionShape::Rasterize(shape_, matrix, width, height, antialias);
}

}  // namespace Graphics
