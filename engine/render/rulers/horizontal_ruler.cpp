/*
 * Supplies the sizes, page band and tick spacing of a ruler laid out along its width. Both drawing
 * methods let the base class draw first and then add their own marks on top.
 */
#include "engine/render/rulers/horizontal_ruler.h"

#include "engine/render/graphics/surface.h"

namespace Core {

void HorizontalRuler::GetTickSpacing(float& pixelStep, int32_t& unitStep) const {
    if (params_.unitMode == kInchUnits)
        GetInchTickSpacing(false, pixelStep, unitStep);
    else
        Ruler::GetTickSpacing(pixelStep, unitStep);
}

Math::Size HorizontalRuler::GetSize() const {
    return Math::Size(static_cast<float>(params_.length), static_cast<float>(kThickness));
}

Math::Rectangle HorizontalRuler::GetPageBand() const {
    // The band is given by its edges: an offset of 20 and a band length of 100 span 20 to 120.
    const float left = static_cast<float>(params_.bandOffset);
    return Math::Rectangle(left, kBandTop, left + BandLength(), kBandBottom);
}

Math::Size HorizontalRuler::GetPageBandSize() const {
    return Math::Size(BandLength(), kBandBottom - kBandTop);
}

void HorizontalRuler::DrawScale(Graphics::Surface& image) {
    Ruler::DrawScale(image);
    DrawTicks(image, false);
}

void HorizontalRuler::DrawDimension(Graphics::Surface& target) {
    Ruler::DrawDimension(target);
    DrawDimensionLine(target, false);
}

}  // namespace Core
