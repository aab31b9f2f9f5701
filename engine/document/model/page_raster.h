#pragma once

#include <memory>

#include "engine/base/geometry/rectangle.h"

namespace Graphics {
class Surface;
}

namespace Core {

// A cached picture of a page: the pixels of the part of the page's device space that `region`
// covers (device pixels, the page's top-left corner at the origin), made for a zoom in percent
// and a view rotation in degrees. Copies share the surface.
struct PageRaster {
    std::shared_ptr<Graphics::Surface> surface;
    Math::Rectangle region;
    float zoom = 100.0f;
    float angle = 0.0f;
};

}  // namespace Core
