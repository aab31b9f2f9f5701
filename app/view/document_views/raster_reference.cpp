/*
 * Hands out one cached drawing surface over a 1 by 1 image surface that reports a chosen display
 * size as its pixel size, and rebuilds it only when that size changes.
 */
#include "app/view/document_views/raster_reference.h"

#include <wx/display.h>
#include <wx/window.h>

#include <cairo.h>

#include "engine/render/graphics/cairo_surface.h"

namespace {

class DisplaySizedSurface : public Graphics::CairoSurface {
public:
    DisplaySizedSurface(cairo_t* context, const Math::Size& displaySize)
        : CairoSurface(context, displaySize), displaySize_(displaySize) {}
    Math::Size GetPixelSize() override { return displaySize_; }

private:
    Math::Size displaySize_;
};

}  // namespace

RasterReference::RasterReference()
    : image_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)),
      context_(cairo_create(image_)) {}

RasterReference::~RasterReference() {
    // surface_ is built on context_; as a member it would otherwise be destroyed only after this
    // body had destroyed the context.
    surface_.reset();
    cairo_destroy(context_);
    cairo_surface_destroy(image_);
}

Graphics::Surface& RasterReference::For(const wxWindow& window) {
    const int index = wxDisplay::GetFromWindow(&window);
    const wxSize display =
        wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetGeometry().GetSize();
    return For(Math::Size(static_cast<float>(display.GetWidth()),
                          static_cast<float>(display.GetHeight())));
}

Graphics::Surface& RasterReference::For(const Math::Size& displaySize) {
    if (!surface_ || surface_->GetPixelSize() != displaySize) {
        // This destroys the previous surface, so a reference returned earlier by For dangles once
        // a different size is requested.
        surface_ = std::make_unique<DisplaySizedSurface>(context_, displaySize);
    }
    return *surface_;
}
