#pragma once

#include <memory>

#include "engine/render/graphics/cairo_font.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"

// The tree's back buffer: a surface drawing into an image of the client's size, whose current
// font may be any face of the drawing layer (bold and italic ones too), not only a regular one.
class TreeSurface : public Graphics::CairoSurface {
public:
    explicit TreeSurface(const Graphics::CairoImage& image) : Graphics::CairoSurface(image) {}

    void SetCurrentFont(std::shared_ptr<Graphics::CairoFont> font) { font_ = std::move(font); }
};
