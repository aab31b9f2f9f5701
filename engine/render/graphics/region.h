#pragma once

#include "engine/render/graphics/non_copyable.h"

namespace Graphics {

// Combine modes of regions and clips.
enum class CombineMode {
    Replace = 0,
    Intersect = 1,
    Union = 2,
    Xor = 3,
    Exclude = 4,
    Complement = 5
};

// An area of points that surfaces fill, clip to and invert, in the space of whoever uses it.
// The combining operations return this region so that calls can be chained.
class Region : NonCopyable {
public:
    Region() = default;
    virtual ~Region() = default;

    virtual Region& Unite(const Region& other) = 0;
    // Removes the other region from this one.
    virtual Region& Exclude(const Region& other) = 0;
    virtual Region& Intersect(const Region& other) = 0;
};

}  // namespace Graphics
