#pragma once

#include <cstdint>

#include "colour/resource.h"

namespace Core {

// Base of the external objects that the Do operator paints: images, forms and PostScript
// objects, resources of kind 4.
class XObject : public Resource {
public:
    enum Subtype : int32_t { kImage = 0, kForm = 1, kPostScript = 2 };

    XObject() : Resource(kXObject) {}

    virtual int32_t GetSubtype() const = 0;
};

}  // namespace Core
