#pragma once

#include "engine/analysis/tables/element_wrapper.h"
#include "engine/analysis/tables/path_analysis.h"

namespace Core {

// A path (or a part of one) taken as table geometry, with the segments, rectangles, points and
// stroke boxes that detection works with.
class VectorImageWrapper final : public ElementWrapper {
public:
    VectorImageWrapper(int32_t id, VectorImage* element, VectorImageGeometry geometry)
        : ElementWrapper(id), element(element), geometry(std::move(geometry)) {}

    bool IntersectsPhrases(const PhrasesStoreWrapper& store) const override;
    // Two pieces of table geometry never intersect.
    bool IntersectsVectorImage(const VectorImageWrapper& vector) const override;
    bool IntersectsPageElement(const PageElementWrapper& element) const override;
    bool Intersects(const ElementWrapper& other) const override;
    // The path's box.
    Math::Rectangle GetBoundingBox() const override;
    void StoreBounds(std::map<int32_t, Math::Rectangle>& boundsById,
                     const std::set<const VectorImage*>& excluded) const override;

    // Whether a segment (as a strip 0.05 wide where it has no extent), a rectangle or a stroke
    // box overlaps the rectangle; points never do.
    bool IntersectsRectangle(const Math::Rectangle& rectangle) const;
    // Points count once, segments twice, rectangles and stroke boxes four times.
    int32_t GetPointCount() const;

    VectorImage* element;
    VectorImageGeometry geometry;
};

}  // namespace Core
