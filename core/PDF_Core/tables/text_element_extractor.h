#pragma once

#include "elements/page_element_visitor.h"
#include "tables/element_wrapper.h"
#include "tables/text_group_map.h"

namespace Core {

// Walks a page's elements for its text alone: every text object, also inside marked content,
// is grouped into stores of one map (all with id 0).
class TextElementExtractor : public ElementsExtractor, public PageElementVisitor {
public:
    explicit TextElementExtractor(TextGroupMap* group) : group_(group) {}

    // The grouping has filed the store in the map already.
    void Add(std::shared_ptr<ElementWrapper>) override {}
    void VisitTextObject(TextObject& element) override;

private:
    TextGroupMap* group_;
};

}  // namespace Core
