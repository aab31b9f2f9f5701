#pragma once

#include "engine/analysis/tables/element_wrapper.h"

namespace Core {

class PageElement;

// An image, or a path (whole or a part) that is not taken as table geometry.
class PageElementWrapper final : public ElementWrapper {
public:
    PageElementWrapper(int32_t id, PageElement* element) : ElementWrapper(id), element(element) {}

    bool IntersectsPhrases(const PhrasesStoreWrapper& store) const override;
    bool IntersectsVectorImage(const VectorImageWrapper& vector) const override;
    bool IntersectsPageElement(const PageElementWrapper& element) const override;
    bool Intersects(const ElementWrapper& other) const override;
    // The element's box.
    Math::Rectangle GetBoundingBox() const override;
    void StoreBounds(std::map<int32_t, Math::Rectangle>& boundsById,
                     const std::set<const VectorImage*>& excluded) const override;

    PageElement* element;
};

}  // namespace Core
