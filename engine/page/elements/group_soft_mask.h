#pragma once

#include <atomic>

#include "engine/page/resources/soft_mask.h"

namespace Core {

// The soft mask that draws: its group form is rendered into an 8-bit mask (the luminosity of
// the group over its backdrop colour, or the group's alpha, through the transfer function),
// and the element is drawn off-screen and put onto the surface with its alpha multiplied by
// the mask.
class GroupSoftMask final : public SoftMask {
public:
    GroupSoftMask() = default;

    std::shared_ptr<SoftMask> PlacedAt(const Math::Matrix& placement) const override;
    // Nothing without a form group or when the group covers no pixel.
    void RenderMask(DrawContext* context, const GraphicsParameters& params) override;
    // Draws nothing of the element without a mask image.
    void Draw(DrawContext* context, GraphicsObject& element, const GraphicsParameters& params,
              const std::atomic<bool>& cancel) override;

    // The device pixels the mask image covers: its box's left and bottom (the pixel rows
    // counted downwards), less the one-pixel margin.
    float maskLeft = 0.0f;
    float maskTop = 0.0f;
};

}  // namespace Core
