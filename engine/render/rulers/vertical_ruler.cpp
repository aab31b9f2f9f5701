/*
 * Lays the shared ruler drawing out along the vertical axis. Size and page band put the thickness
 * in x and the length in y, and both drawing methods run the base class's part first, then add the
 * ticks or the dimension line with the vertical flag set.
 */
#include "engine/render/rulers/vertical_ruler.h"

#include "engine/render/graphics/surface.h"

namespace Core {

void VerticalRuler::GetTickSpacing(float& pixelStep, int32_t& unitStep) const {
    // Only inches have a spacing of their own here; other unit modes take the base class's rule.
    if (params_.unitMode == kInchUnits)
        GetInchTickSpacing(true, pixelStep, unitStep);
    else
        Ruler::GetTickSpacing(pixelStep, unitStep);
}

Math::Size VerticalRuler::GetSize() const {
    return Math::Size(static_cast<float>(kThickness), static_cast<float>(params_.length));
}

Math::Rectangle VerticalRuler::GetPageBand() const {
    const float top = static_cast<float>(params_.bandOffset);
    // bandOffset moves the band along the ruler only, and may be negative for a scrolled page.
    return Math::Rectangle(kBandTop, top, kBandBottom, top + BandLength());
}

Math::Size VerticalRuler::GetPageBandSize() const {
    return Math::Size(kBandBottom - kBandTop, BandLength());
}

void VerticalRuler::DrawScale(Graphics::Surface& image) {
    Ruler::DrawScale(image);
    DrawTicks(image, true);
}

void VerticalRuler::DrawDimension(Graphics::Surface& target) {
    Ruler::DrawDimension(target);
    DrawDimensionLine(target, true);
}

}  // namespace Core
