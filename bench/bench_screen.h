#pragma once

// Benchmark support: an off-screen picture the size of a window, for painting a view into it
// the way its paint handler would.

#include <cairo.h>
#include <wx/gdicmn.h>

#include "engine/render/graphics/cairo_surface.h"

namespace GuiBench {

class Screen {
public:
    explicit Screen(const wxSize& size)
        : image_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.GetWidth(), size.GetHeight())),
          context_(cairo_create(image_)),
          surface_(context_, Math::Size(static_cast<float>(size.GetWidth()),
                                        static_cast<float>(size.GetHeight()))) {}
    ~Screen() {
        cairo_destroy(context_);
        cairo_surface_destroy(image_);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    Graphics::CairoSurface& Surface() { return surface_; }

private:
    cairo_surface_t* image_;
    cairo_t* context_;
    Graphics::CairoSurface surface_;
};

}  // namespace GuiBench
