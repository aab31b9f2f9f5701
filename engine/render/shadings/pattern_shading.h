#pragma once

#include <memory>

#include "engine/render/colour/pattern.h"

namespace Core {

class Repository;
class CGraphics_State;
class Shading;

// Shading pattern (type 2): a shading spread over the area filled, with an optional graphics
// state whose smoothness it draws with.
class PatternShading final : public Pattern {
public:
    // The smoothness without a graphics state.
    static constexpr float kDefaultSmoothness = 0.002f;
    // Images larger than this many pixels along a side are drawn at a smaller scale.
    static constexpr int32_t kMaxImagePixels = 4096;

    PatternShading() = default;
    ~PatternShading() override;

    // The matrix, "ExtGState" and "Shading" through the document's repositories.
    void DoLoad(PDFObject* object, ResourceContext* context) override;
    // The uses of the shading and graphics state go back: a shading nobody else paints drops
    // its mesh until the pattern is loaded again.
    void DoUnload() override;
    int32_t GetPatternType() const override { return kShading; }
    // The background (when the shading has one) over the surface's clip, then the shading.
    void Paint(DrawContext* context, const std::atomic<bool>& stop) override;
    // A texture of the shading over its bounding box, or without one over what the surface
    // shows, one pixel per unit where pattern space meets the device at that scale, otherwise
    // at the device resolution the brush's final matrix gives (within kMaxImagePixels). None
    // without a shading.
    std::shared_ptr<Graphics::Brush> CreateBrush(DrawContext* context, uint32_t argb) override;

    const std::shared_ptr<Shading>& GetShading() const noexcept { return shading_; }
    const std::shared_ptr<CGraphics_State>& GetGraphicsState() const noexcept { return state_; }
    float GetSmoothness() const;

private:
    // The background (when the shading has one) over the surface's clip, then the shading.
    static void PaintShading(Shading& shading, float smoothness, DrawContext& context,
                             const std::atomic<bool>& stop);

    std::shared_ptr<Shading> shading_;
    std::shared_ptr<CGraphics_State> state_;
    // The repository the load took the uses of both from.
    Repository* usesFrom_ = nullptr;
};

}  // namespace Core
