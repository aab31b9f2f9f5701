/*
 * Paints the curved arrows once into images, so that drawing a button later only places a finished
 * picture. Pictures builds one image for each entry of the colour table and keeps that order, so
 * an image's index is also the button state that shows it. Draw picks by state and works with the
 * caller's surface under a guard.
 */
#include "app/view/layout/flip_button.h"

#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_path.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/graphics/surface_state_guard.h"

namespace {

constexpr uint32_t kColours[] = {0xFF808080u, 0xFFFF9A1Eu, 0xFFD86F00u};

// A quarter turn over the top ending in an arrow head, drawn for the forward button and
// mirrored for the back one.
std::shared_ptr<Graphics::Image> Picture(bool forward, uint32_t colour) {
    auto image = std::make_shared<Graphics::CairoImage>(FlipButton::kWidth, FlipButton::kHeight,
                                                        Graphics::kImageFormatArgb32);
    Graphics::CairoSurface surface(*image);
    surface.Clear(0u);
    surface.SetAntialiasing(true);
    // The transform added last acts first: x is negated, then moved right by the width. So x
    // becomes 32 - x, and the head's tip at 29 lands at 3.
    if (!forward) {
        surface.Transform().Translate(static_cast<float>(FlipButton::kWidth), 0.0f, true);
        surface.Transform().ScalePercentXY(-100.0f, 100.0f, true);
        surface.ApplyTransform();
    }
    Graphics::CairoPath arc(false);
    arc.AddBezier(5.0f, 24.0f, 5.0f, 11.0f, 12.0f, 7.0f, 21.0f, 8.0f);
    surface.SetPen(surface.CreatePen(colour, 3.5f));
    surface.DrawPath(arc);
    const Math::Point head[] = {{19.0f, 1.0f}, {29.0f, 9.0f}, {19.0f, 16.0f}};
    surface.FillPolygon(head, surface.CreateBrush(colour), Math::Matrix());
    return image;
}

}  // namespace

std::array<std::shared_ptr<Graphics::Image>, 3> FlipButton::Pictures(bool forward) {
    return {Picture(forward, kColours[0]), Picture(forward, kColours[1]),
            Picture(forward, kColours[2])};
}

void FlipButton::Draw(Graphics::Surface& surface) const {
    if (state < 0 || state > 2 || !pictures[static_cast<size_t>(state)]) {
        return;
    }
    const Graphics::SurfaceStateGuard saved(surface);
    // Starting from the identity makes x and y count in view pixels whatever transform the caller
    // had set.
    surface.Transform() = Math::Matrix();
    surface.Transform().Translate(static_cast<float>(x), static_cast<float>(y), true);
    surface.ApplyTransform();
    surface.DrawImage(pictures[static_cast<size_t>(state)]);
}
