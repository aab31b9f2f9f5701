#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/analysis/tables/element_wrapper.h"
#include "engine/analysis/tables/path_analysis.h"
#include "engine/analysis/tables/text_group_map.h"
#include "engine/page/elements/page_element_visitor.h"

namespace Core {

class PageElement;
class PageElementSequence;

// Walks the converters' working sequence of a page into wrappers for table detection: images
// and paths kept whole become element wrappers, table geometry vector wrappers, and text
// objects are grouped into stores. Paths are cut where only part of them is table geometry:
// split runs replace the path in the walked sequence, isolated rectangles go in front of it,
// and line parts of filled paths go to `ownedParts`. Text objects with no graphic between
// them share a text group map.
class ObjectsForTableExtractor : public ElementsExtractor, public EditablePageElementVisitor {
public:
    // Appends one empty map to `groups`.
    ObjectsForTableExtractor(std::vector<TextGroupMap>* groups, ElementWrapperList* wrappers,
                             std::vector<std::unique_ptr<PageElement>>* ownedParts,
                             int32_t* vectorWrapperCount);

    void Add(std::shared_ptr<ElementWrapper> wrapper) override;

    // The page's crop box. A fill that covers it is the page's background: the paper, whose
    // edges are no ruling; it is kept whole. Without a box every path is analysed.
    void SetPageBox(const Math::Rectangle& box);

    // The walk: each element of the sequence in turn, the count read again each time, so that
    // the walk goes on behind parts put in place of a path.
    void VisitSequence(PageElementSequence& sequence) override;
    void VisitShadingImage(ShadingImage& element) override;
    void VisitRasterImage(RasterImage& element) override;
    void VisitInlineImage(InlineImage& element) override;
    void VisitVectorImage(VectorImage& element) override;
    void VisitTextObject(TextObject& element) override;
    // Runs are reached through their text object only.
    void VisitPhrase(CPhrase&) override {}

private:
    // A new map for the text after a graphic, unless the open one is still empty.
    void OpenGroup();
    void WrapElement(PageElement& element);
    void WrapParts(const std::vector<VectorImage*>& parts, const std::vector<bool>& table);
    // Whether the walk stands at the element.
    bool IsWalking(const PageElement& element) const;
    // Moves the parts into the walked sequence before the element the walk stands at, or to
    // `ownedParts` outside a walk; answers the parts placed and whether each is table geometry.
    std::vector<VectorImage*> PlaceParts(std::vector<VectorImagePart>& parts,
                                         const PageElement& element, std::vector<bool>& table);

    std::vector<TextGroupMap>* groups_;
    ElementWrapperList* wrappers_;
    std::vector<std::unique_ptr<PageElement>>* ownedParts_;
    int32_t* vectorWrapperCount_;
    PageElementSequence* currentSequence_ = nullptr;
    size_t* currentIndex_ = nullptr;
    int32_t nextId_ = 0;
    std::optional<Math::Rectangle> pageBox_;
    // A path replaced by its parts, destroyed once the walk has left it.
    std::unique_ptr<PageElement> replaced_;
};

}  // namespace Core
