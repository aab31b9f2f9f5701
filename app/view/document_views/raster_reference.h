#pragma once

#include <memory>

#include "engine/base/geometry/size.h"
#include "engine/render/graphics/surface.h"

class wxWindow;
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

// The surface that a view's page rasters and back buffer are made like: image surfaces, which
// the renderer threads may draw into (the display's own surfaces belong to the GUI thread). It
// reports the size of the window's display as a window's device does, so that a page no larger
// than the screen is rendered whole and scrolling within it needs no new raster. GUI thread.
class RasterReference {
public:
    RasterReference();
    ~RasterReference();
    RasterReference(const RasterReference&) = delete;
    RasterReference& operator=(const RasterReference&) = delete;

    // The reference for the display the window is on; made again when that size changes.
    Graphics::Surface& For(const wxWindow& window);
    // The same for a display of the size.
    Graphics::Surface& For(const Math::Size& displaySize);

private:
    cairo_surface_t* image_;
    cairo_t* context_;
    std::unique_ptr<Graphics::Surface> surface_;
};
