#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/geometry/rectangle.h"

namespace Core {

// A packed tree of boxes for questions of the kind "does any box near this one pass a test",
// answered in logarithmic time plus the boxes that meet the one asked about. Built once from
// all its boxes (sorted into tiles of 16); boxes are y-up, bottom below top.
class BoxIndex {
public:
    explicit BoxIndex(std::vector<Math::Rectangle> boxes);

    // Calls the test with the index (in the order given) of every box whose closed extent meets
    // the closed extent of `box`, until it answers true; answers whether it did.
    bool AnyMeeting(const Math::Rectangle& box,
                    const std::function<bool(size_t index)>& test) const;

private:
    struct Node {
        Math::Rectangle bounds;
        uint32_t first = 0;
        uint32_t count = 0;
    };

    std::vector<Math::Rectangle> boxes_;
    // The boxes' indexes in tile order; the leaves cover runs of it.
    std::vector<uint32_t> order_;
    // levels_[0] are the leaves; each node of a higher level covers a run of the level below.
    std::vector<std::vector<Node>> levels_;
};

}  // namespace Core
