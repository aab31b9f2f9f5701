#pragma once

#include <array>
#include <cstdint>

#include "engine/base/geometry/point.h"
#include "engine/render/graphics/cairo_brush.h"

namespace Core {

// The brush that paints patch meshes: a mesh gradient of tensor-product patches, each given by
// its sixteen control points and the colours of its four corners, blended over the patch by
// the drawing library. Outside its patches the brush paints nothing; later patches lie over
// earlier ones.
class GradientBrush final : public Graphics::CairoBrush {
public:
    // The control points p[i][j] of a patch: i runs along u, j along v, with the corners
    // p[0][0], p[0][3], p[3][3] and p[3][0].
    using Grid = std::array<std::array<Math::Point, 4>, 4>;

    GradientBrush();

    // A patch with the ARGB colours of the corners p[0][0], p[0][3], p[3][3], p[3][0].
    void AddPatch(const Grid& grid, const std::array<uint32_t, 4>& argb);
    size_t GetPatchCount() const noexcept { return patches_; }

private:
    size_t patches_ = 0;
};

}  // namespace Core
