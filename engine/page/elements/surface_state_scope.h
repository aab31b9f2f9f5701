#pragma once

#include "engine/render/graphics/surface_state_guard.h"

namespace Core {

// The elements' name for the drawing layer's guard.
using SurfaceStateScope = Graphics::SurfaceStateGuard;

}  // namespace Core
