#pragma once

#include "graphics/surface.h"

namespace Core {

// Saves the surface state for a scope and restores it on every way out, exceptions included.
class SurfaceStateScope {
public:
    explicit SurfaceStateScope(Graphics::Surface& surface) : surface_(surface) {
        surface_.SaveState();
    }
    ~SurfaceStateScope() { surface_.RestoreState(); }
    SurfaceStateScope(const SurfaceStateScope&) = delete;
    SurfaceStateScope& operator=(const SurfaceStateScope&) = delete;

private:
    Graphics::Surface& surface_;
};

}  // namespace Core
