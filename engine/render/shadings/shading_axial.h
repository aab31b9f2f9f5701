#pragma once

#include "engine/base/geometry/matrix.h"
#include "engine/page/resources/shading.h"
#include "engine/render/shadings/shading_helper.h"

namespace Core {

// Axial shading (type 2): the colour varies along the axis from (x0, y0) to (x1, y1) and is
// constant on the lines across it; "Extend" continues the end colours beyond the axis.
class ShadingAxial final : public Shading {
public:
    ShadingAxial() : Shading(kAxial) {}

    // Nothing for an object that is no dictionary; "Coords" and "Function" are required
    // (code 21 without them).
    void DoLoad(PDFObject* object, ResourceContext* context) override;
    void DoUnload() override { axis_.functions.Clear(); }
    // Bands across the axis about one device pixel wide, saving and restoring the surface
    // state itself; only the bands that can be seen are drawn.
    void Draw(DrawContext* context, float smoothness, const std::atomic<bool>& stop) override;

    std::shared_ptr<Color> GetColorAt(float t) const;

    // Maps the axis space, where the axis runs from (0, 0) to (1, 0), onto the shading space.
    const Math::Matrix& GetAxisMatrix() const noexcept { return axisMatrix_; }
    bool ExtendsStart() const noexcept { return axis_.extendStart; }
    bool ExtendsEnd() const noexcept { return axis_.extendEnd; }

private:
    Math::Matrix axisMatrix_;
    float coords_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    ShadingAxisEntries axis_;
};

}  // namespace Core
