#pragma once

#include "engine/render/graphics/surface.h"

namespace Graphics {

// Saves the surface state for a scope and restores it on every way out, exceptions included.
class SurfaceStateGuard {
public:
    explicit SurfaceStateGuard(Surface& surface) : surface_(surface) { surface_.SaveState(); }
    ~SurfaceStateGuard() { surface_.RestoreState(); }
    SurfaceStateGuard(const SurfaceStateGuard&) = delete;
    SurfaceStateGuard& operator=(const SurfaceStateGuard&) = delete;

private:
    Surface& surface_;
};

}  // namespace Graphics
