/*
 * Passes a wrapper's segments, then its rectangles and stroke boxes, to the region's lines under
 * one element and id; stroke boxes are treated as rectangles, and the geometry's points add
 * nothing.
 */
#include "engine/analysis/tables/element_rulings.h"

#include "engine/analysis/tables/vector_image_wrapper.h"

namespace Core {

void AddElementRulings(RulingLines& lines, const VectorImageWrapper& wrapper,
                       const RulingGrid& grid) {
    const VectorImageGeometry& geometry = wrapper.geometry;
    AddSegments(lines, geometry.segments, wrapper.element, wrapper.id, grid);
    AddRectangles(lines, geometry.rectangles, wrapper.element, wrapper.id, grid);
    AddRectangles(lines, geometry.strokeBoxes, wrapper.element, wrapper.id, grid);
}

}  // namespace Core
