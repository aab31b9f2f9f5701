#pragma once

#include <functional>
#include <map>

#include "engine/base/geometry/rectangle.h"

namespace Core {

// The boxes of a page's text stores by the top of the box, highest first. Every store is
// kept: stores on one text line share their top, and equal tops stay in the order they were
// inserted. Boxes that are not finite are left out.
class PhraseStoresByTop {
public:
    using Map = std::multimap<float, Math::Rectangle, std::greater<float>>;
    using Iterator = Map::const_iterator;

    void Insert(const Math::Rectangle& box);
    bool IsEmpty() const { return boxes_.empty(); }
    std::size_t Size() const { return boxes_.size(); }

    // The stores with ymin <= top < ymax, highest top first.
    std::pair<Iterator, Iterator> TopsIn(float ymin, float ymax) const {
        return {boxes_.upper_bound(ymax), boxes_.upper_bound(ymin)};
    }

private:
    Map boxes_;
};

}  // namespace Core
