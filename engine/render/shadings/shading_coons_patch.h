#pragma once

#include <vector>

#include "engine/page/resources/shading.h"
#include "engine/render/shadings/patch_mesh.h"
#include "engine/render/shadings/shading_helper.h"

namespace Core {

// Coons patch mesh (type 6): patches bounded by four cubic Bezier curves through twelve
// control points, with colours at the corners.
class ShadingCoonsPatch final : public Shading {
public:
    ShadingCoonsPatch() : Shading(kCoonsPatch) {}

    // Nothing for an object that is no stream; the three bit widths are required (1 to 32).
    void DoLoad(PDFObject* object, ResourceContext* context) override;
    // The functions and Decode go; the patches stay for the next drawing.
    void DoUnload() override;
    // All patches through one mesh gradient of the drawing library.
    void Draw(DrawContext* context, float smoothness, const std::atomic<bool>& stop) override;

    // The point of the Coons surface of the patch at (u, v), both from 0 to 1: (0, 0) is P0,
    // (0, 1) is P3, (1, 1) is P6 and (1, 0) is P9.
    Math::Point GetPoint(float u, float v, size_t index) const;
    std::shared_ptr<Color> GetColorAt(const std::vector<float>& values) const;

    size_t GetPatchCount() const noexcept { return patches_.size(); }
    const std::vector<PatchData>& GetPatches() const noexcept { return patches_; }

private:
    PatchMeshLayout layout_;
    ShadingColorFunctions functions_;
    std::vector<PatchData> patches_;
};

}  // namespace Core
