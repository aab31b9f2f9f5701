#pragma once

#include "engine/analysis/tables/grid_node.h"
#include "engine/base/geometry/rectangle.h"

namespace Core {

// The node lists of one piece of ruling, each node holding the element (unless null) and the
// arms along the ruling.

// The two ends of a horizontal or vertical segment, the start first, each with its arm
// towards the other. A segment that is neither gives its two ends without arms.
LineNodeList MakeSegmentNodes(const Math::Point& start, const Math::Point& end,
                              PageElement* element);
// One node without arms.
LineNodeList MakePointNodes(const Math::Point& point, PageElement* element);
// The corners top-left, top-right, bottom-right, bottom-left with the arms along the sides.
LineNodeList MakeRectangleNodes(const Math::Rectangle& rectangle, PageElement* element);

}  // namespace Core
