#pragma once

#include <bitset>
#include <vector>

#include <boost/container/flat_set.hpp>

#include "engine/analysis/tables/direction.h"
#include "engine/base/geometry/point.h"

namespace Core {

class PageElement;

// The page elements whose ruling passes a node, ordered by identity. A flat set: grids hold
// up to millions of nodes, most with one element or none.
using GridElementSet = boost::container::flat_set<PageElement*>;

// One position of a ruling grid: the directions in which ruling leaves it and the elements
// whose ruling passes it. An arm index above 3 throws std::out_of_range.
struct GridNode {
    GridElementSet elements;
    std::bitset<4> arms;
    // Arms added by inference (frame closing, cells closed round text, extended lines)
    // rather than drawn; always a subset of the arms that were set with them.
    std::bitset<4> inferredArms;

    // No elements and no arm; the inferred arms are not looked at.
    bool IsEmpty() const { return elements.empty() && arms.none(); }
    bool HasArm(Direction d) const { return arms.test(d); }
    bool HasInferredArm(Direction d) const { return arms.test(d) && inferredArms.test(d); }
    void SetArm(Direction d, bool on = true) { arms.set(d, on); }
    void AddInferredArm(Direction d) {
        arms.set(d);
        inferredArms.set(d);
    }
    int ArmCount() const { return static_cast<int>(arms.count()); }
    // The set directions in ascending order.
    std::vector<Direction> ArmList() const;
    void MergeElements(const GridElementSet& other) { elements.insert(other.begin(), other.end()); }
    void OrArms(const std::bitset<4>& other) { arms |= other; }
    // Elements and arms go; the inferred arms stay, and the node counts as empty.
    void Clear() {
        elements.clear();
        arms.reset();
    }
};

// A point of ruling with the node it makes: an end of a segment, a corner of a rectangle or a
// lone point.
struct LineNode {
    Math::Point point;
    GridNode node;

    LineNode() = default;
    // The element goes into the node's elements unless it is null.
    LineNode(const Math::Point& p, PageElement* element);
};

// The nodes of one segment (its two ends), one rectangle (its four corners in drawing order)
// or one lone point.
using LineNodeList = std::vector<LineNode>;

}  // namespace Core
