#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/base/geometry/rectangle.h"

namespace Core {

class PageElementWrapper;
class PhrasesStoreWrapper;
class VectorImage;
class VectorImageWrapper;

// The unit of table detection: a page-space box with an id in drawing order and an overlap
// test against any other wrapper. A wrapper never owns the element it stands for; the page
// content must outlive it. Several wrappers may share an id (the text stores of one text
// object).
class ElementWrapper {
public:
    explicit ElementWrapper(int32_t id) : id(id) {}
    virtual ~ElementWrapper() = default;
    ElementWrapper(const ElementWrapper&) = delete;
    ElementWrapper& operator=(const ElementWrapper&) = delete;

    virtual bool IntersectsPhrases(const PhrasesStoreWrapper& store) const = 0;
    virtual bool IntersectsVectorImage(const VectorImageWrapper& vector) const = 0;
    virtual bool IntersectsPageElement(const PageElementWrapper& element) const = 0;
    // Symmetric: each kind asks the other with the operation that names its own kind.
    virtual bool Intersects(const ElementWrapper& other) const = 0;
    virtual Math::Rectangle GetBoundingBox() const = 0;
    // Records the wrapper's box under its id (paths named in `excluded` excepted).
    virtual void StoreBounds(std::map<int32_t, Math::Rectangle>& boundsById,
                             const std::set<const VectorImage*>& excluded) const = 0;

    int32_t id;
};

using ElementWrapperList = std::vector<std::shared_ptr<ElementWrapper>>;

// Orders wrappers by id.
bool LessById(const std::shared_ptr<ElementWrapper>& a, const std::shared_ptr<ElementWrapper>& b);

// What a page walk hands its finished text stores to.
class ElementsExtractor {
public:
    virtual ~ElementsExtractor() = default;
    virtual void Add(std::shared_ptr<ElementWrapper> wrapper) = 0;

protected:
    ElementsExtractor() = default;
    ElementsExtractor(const ElementsExtractor&) = default;
    ElementsExtractor& operator=(const ElementsExtractor&) = default;
};

}  // namespace Core
