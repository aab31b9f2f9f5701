#pragma once

#include <vector>

#include "engine/analysis/tables/element_layer.h"

namespace Core {

// Margin by which each element's box grows before groups are formed.
inline constexpr float kGroupMargin = 2.0f;

// Cuts a layer into groups of vector images whose boxes, grown by the margin, touch the united
// grown box of the group, appended to `groups` in the order of their earliest element. An
// element whose box is not finite stays a group of its own.
void SplitLayerIntoGroups(const ElementLayer& layer, std::vector<ElementLayer>& groups);

}  // namespace Core
