/*
 * Answers overlap questions for one wrapped element through double dispatch: Intersects passes
 * this wrapper to the other one, whose own type then picks the test for the pair. The box is asked
 * of the element on each call and not kept here.
 */
#include "engine/analysis/tables/page_element_wrapper.h"

#include "engine/analysis/tables/phrases_store_wrapper.h"
#include "engine/analysis/tables/vector_image_wrapper.h"
#include "engine/page/elements/page_element.h"

namespace Core {

bool PageElementWrapper::IntersectsPhrases(const PhrasesStoreWrapper& store) const {
    return GetBoundingBox().Intersects(store.GetBoundingBox());
}

bool PageElementWrapper::IntersectsVectorImage(const VectorImageWrapper& vector) const {
    return vector.IntersectsPageElement(*this);
}

bool PageElementWrapper::IntersectsPageElement(const PageElementWrapper& other) const {
    return GetBoundingBox().Intersects(other.GetBoundingBox());
}

bool PageElementWrapper::Intersects(const ElementWrapper& other) const {
    return other.IntersectsPageElement(*this);
}

Math::Rectangle PageElementWrapper::GetBoundingBox() const {
    return element->GetBoundingBox();
}

// An entry already stored under this id is overwritten, and the set of excluded paths has no
// effect here.
void PageElementWrapper::StoreBounds(std::map<int32_t, Math::Rectangle>& boundsById,
                                     const std::set<const VectorImage*>&) const {
    boundsById[id] = GetBoundingBox();
}

}  // namespace Core
