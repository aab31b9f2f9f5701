/*
 * Lists a node's arms in the order of kAllDirections and builds line nodes; one made with a null
 * element stays empty.
 */
#include "engine/analysis/tables/grid_node.h"

namespace Core {

std::vector<Direction> GridNode::ArmList() const {
    std::vector<Direction> list;
    for (Direction d : kAllDirections) {
        if (arms.test(d)) {
            list.push_back(d);
        }
    }
    return list;
}

LineNode::LineNode(const Math::Point& p, PageElement* element) : point(p) {
    if (element != nullptr) {
        node.elements.insert(element);
    }
}

}  // namespace Core
