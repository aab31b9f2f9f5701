#include "engine/analysis/tables/vector_image_wrapper.h"

#include "engine/analysis/tables/page_element_wrapper.h"
#include "engine/analysis/tables/phrases_store_wrapper.h"
#include "engine/page/elements/vector_image.h"

namespace Core {

namespace {

// A segment as the strip it covers: left and top from its start, right and bottom from its
// end, a strip 0.05 wide where it has no extent, sorted so that a segment drawn right to left
// or upwards overlaps what it crosses.
Math::Rectangle SegmentStrip(const Math::Segment& segment) {
    Math::Rectangle strip(segment.start.x, segment.start.y, segment.end.x, segment.end.y);
    if (strip.top == strip.bottom)
        strip.bottom = strip.top - 0.05f;
    if (strip.left == strip.right)
        strip.right = strip.left + 0.05f;
    strip.Normalize();
    return strip;
}

}  // namespace

bool VectorImageWrapper::IntersectsPhrases(const PhrasesStoreWrapper& store) const {
    return IntersectsRectangle(store.GetBoundingBox());
}

bool VectorImageWrapper::IntersectsVectorImage(const VectorImageWrapper&) const {
    return false;
}

bool VectorImageWrapper::IntersectsPageElement(const PageElementWrapper& element) const {
    return IntersectsRectangle(element.GetBoundingBox());
}

bool VectorImageWrapper::Intersects(const ElementWrapper& other) const {
    return other.IntersectsVectorImage(*this);
}

Math::Rectangle VectorImageWrapper::GetBoundingBox() const {
    return element->GetBoundingBox();
}

void VectorImageWrapper::StoreBounds(std::map<int32_t, Math::Rectangle>& boundsById,
                                     const std::set<const VectorImage*>& excluded) const {
    if (excluded.count(element) == 0)
        boundsById[id] = GetBoundingBox();
}

bool VectorImageWrapper::IntersectsRectangle(const Math::Rectangle& rectangle) const {
    for (const Math::Segment& segment : geometry.segments) {
        if (SegmentStrip(segment).Intersects(rectangle))
            return true;
    }
    for (const Math::Rectangle& box : geometry.rectangles) {
        if (box.Intersects(rectangle))
            return true;
    }
    for (const Math::Rectangle& box : geometry.strokeBoxes) {
        if (box.Intersects(rectangle))
            return true;
    }
    return false;
}

int32_t VectorImageWrapper::GetPointCount() const {
    return static_cast<int32_t>(geometry.points.size() + 4 * geometry.rectangles.size() +
                                4 * geometry.strokeBoxes.size() + 2 * geometry.segments.size());
}

}  // namespace Core
