#pragma once

#include "engine/render/rulers/ruler.h"

namespace Core {

// The ruler along the top of a view: length by 23, numbers upright.
class HorizontalRuler final : public Ruler {
public:
    void GetTickSpacing(float& pixelStep, int32_t& unitStep) const override;
    Math::Size GetSize() const override;
    void DrawScale(Graphics::Surface& image) override;
    void DrawDimension(Graphics::Surface& target) override;
    Math::Rectangle GetPageBand() const override;
    Math::Size GetPageBandSize() const override;
};

}  // namespace Core
