#pragma once

#include <vector>

#include "engine/page/resources/shading.h"
#include "engine/render/shadings/patch_mesh.h"
#include "engine/render/shadings/shading_helper.h"

namespace Core {

// Base of the tensor-product patch meshes: patches of GetPointCount control points with
// colours at the four corners.
class ShadingPatch : public Shading {
public:
    // Nothing for an object that is no stream; the three bit widths are required (1 to 32).
    void DoLoad(PDFObject* object, ResourceContext* context) override;
    // The functions and Decode go; the patches stay for the next drawing.
    void DoUnload() override;
    // Only the surface preparation.
    void Draw(DrawContext* context, float smoothness, const std::atomic<bool>& stop) override;

    virtual Math::Point GetPoint(float u, float v, size_t index) const = 0;
    virtual int32_t GetPointCount() const = 0;
    std::shared_ptr<Color> GetColorAt(const std::vector<float>& values) const;

    const std::vector<PatchData>& GetPatches() const noexcept { return patches_; }

protected:
    explicit ShadingPatch(int32_t shadingType) : Shading(shadingType) {}

    PatchMeshLayout layout_;
    ShadingColorFunctions functions_;
    std::vector<PatchData> patches_;
};

// Tensor-product patch mesh (type 7): sixteen control points per patch, four of them inside.
class ShadingTensorPatch final : public ShadingPatch {
public:
    ShadingTensorPatch() : ShadingPatch(kTensorPatch) {}

    // All patches through one mesh gradient of the drawing library, inner points included.
    void Draw(DrawContext* context, float smoothness, const std::atomic<bool>& stop) override;
    // The point of the tensor surface of the patch at (u, v), both from 0 to 1.
    Math::Point GetPoint(float u, float v, size_t index) const override;
    int32_t GetPointCount() const override { return 16; }
};

}  // namespace Core
