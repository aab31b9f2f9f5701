#pragma once

#include <memory>
#include <set>
#include <vector>

#include "engine/analysis/tables/vector_image_wrapper.h"

namespace Core {

// Orders vector wrappers as LessById does: by id, that is content order.
struct ElementLayerLess {
    bool operator()(const std::shared_ptr<VectorImageWrapper>& a,
                    const std::shared_ptr<VectorImageWrapper>& b) const {
        return a->id < b->id;
    }
};

// Vector images at one depth of the painting order, or a group of touching ones.
using ElementLayer = std::set<std::shared_ptr<VectorImageWrapper>, ElementLayerLess>;

}  // namespace Core
