#pragma once

#include "colour/resource.h"

namespace Core {

// Base of the shadings, the resources of kind 3 that paint a smoothly varying colour.
class Shading : public Resource {
public:
    Shading() : Resource(kShading) {}
};

}  // namespace Core
