/*
 * Turns the geometry of one vector image into node lists, one for each segment, point or
 * rectangle, all tied to the wrapper's element. It only appends, so lists from several wrappers
 * can gather in one vector.
 */
#include "engine/analysis/tables/line_node_extraction.h"

#include "engine/analysis/tables/line_nodes.h"
#include "engine/analysis/tables/vector_image_wrapper.h"
#include "engine/page/elements/vector_image.h"

namespace Core {

void ExtractLineNodes(const VectorImageWrapper& wrapper, std::vector<LineNodeList>& lists) {
    PageElement* element = wrapper.element;
    const VectorImageGeometry& geometry = wrapper.geometry;
    for (const Math::Segment& s : geometry.segments) {
        lists.push_back(MakeSegmentNodes(s.start, s.end, element));
    }
    for (const Math::Point& p : geometry.points) {
        lists.push_back(MakePointNodes(p, element));
    }
    // The two vectors are walked through pointers, so neither is copied.
    for (const auto* boxes : {&geometry.rectangles, &geometry.strokeBoxes}) {
        for (const Math::Rectangle& r : *boxes) {
            lists.push_back(MakeRectangleNodes(r, element));
        }
    }
}

}  // namespace Core
