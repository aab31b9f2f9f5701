#pragma once

#include <cairo.h>

#include "engine/base/geometry/rectangle.h"
#include "engine/base/geometry/tetragon.h"
#include "engine/render/graphics/region.h"
#include "engine/render/graphics/region_shape.h"

namespace Graphics {

class CairoPath;

// The region over the drawing library: an area tree of filled shapes and their combinations,
// turned into coverage (a clip or a mask) when a surface uses it.
class CairoRegion : public Region {
public:
    // The empty region.
    CairoRegion();
    // The area x left .. right, y bottom .. bottom + height.
    explicit CairoRegion(const Math::Rectangle& rectangle);
    // The quadrilateral of the corners 0, 1, 2, 3, alternate rule (a bow tie covers both
    // triangles).
    explicit CairoRegion(const Math::Tetragon& tetragon);
    // The path's area as it is now, by its fill mode.
    explicit CairoRegion(const CairoPath& path);
    // The union of a device region's rectangles; the caller keeps the device region.
    explicit CairoRegion(const cairo_region_t* deviceRegion);
    explicit CairoRegion(RegionShape::Ptr shape) : shape_(std::move(shape)) {}

    Region& Unite(const Region& other) override;
    Region& Exclude(const Region& other) override;
    Region& Intersect(const Region& other) override;

    const RegionShape::Ptr& GetShape() const { return shape_; }

    // The coverage of the region in an A8 surface of that size, region points mapped to
    // pixels through the matrix; the caller owns the surface. A matrix the drawing library
    // cannot use gives an empty mask.
    cairo_surface_t* CreateMask(const Math::Matrix& toPixels, int width, int height,
                                cairo_antialias_t antialias = CAIRO_ANTIALIAS_NONE) const;

private:
    Region& CombineWith(const Region& other, CombineMode mode);

    RegionShape::Ptr shape_;
};

}  // namespace Graphics
