/*
 * Visits the elements of a page and files numbered wrappers for table detection, cutting up paths
 * that mix table lines with other drawing. VisitSequence publishes its sequence and index through
 * two members; VisitVectorImage inserts parts through them and moves the index, so that the loop
 * neither visits the parts nor skips what follows. Ids come from one counter in the order of
 * wrapping. Text goes into the last map of groups_, which the next graphic closes once it holds
 * something.
 */
#include "engine/analysis/tables/objects_for_table_extractor.h"

#include <algorithm>

#include "engine/analysis/tables/page_element_wrapper.h"
#include "engine/analysis/tables/vector_image_wrapper.h"
#include "engine/page/elements/inline_image.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/shading_image.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/vector_image.h"

namespace Core {

ObjectsForTableExtractor::ObjectsForTableExtractor(
    std::vector<TextGroupMap>* groups, ElementWrapperList* wrappers,
    std::vector<std::unique_ptr<PageElement>>* ownedParts, int32_t* vectorWrapperCount)
    : groups_(groups),
      wrappers_(wrappers),
      ownedParts_(ownedParts),
      vectorWrapperCount_(vectorWrapperCount) {
    // OpenGroup and VisitTextObject call back() on this list, so it must not be empty.
    groups_->emplace_back();
}

namespace {

// A fill that reaches every edge of the page (to within the grid's tolerance) paints the paper.
bool CoversPage(const VectorImage& element, const Math::Rectangle& page) {
    // A path that is only stroked around the page is still analysed. The range test needs the
    // filling operations to lie side by side in the enumeration.
    const int32_t paint = element.GetPaintOperation();
    if (paint < VectorImage::Fill || paint > VectorImage::CloseEvenOddFillStroke)
        return false;
    constexpr float kTolerance = 1.0f;
    const Math::Rectangle box = element.GetBoundingBox();
    // Taking min and max makes the order of a box's edges irrelevant. On a page from 0 to 600, a
    // box from 0.5 to 599.5 covers that axis, one starting at 2 does not.
    return std::min(box.left, box.right) <= std::min(page.left, page.right) + kTolerance &&
           std::max(box.left, box.right) >= std::max(page.left, page.right) - kTolerance &&
           std::min(box.bottom, box.top) <= std::min(page.bottom, page.top) + kTolerance &&
           std::max(box.bottom, box.top) >= std::max(page.bottom, page.top) - kTolerance;
}

}  // namespace

void ObjectsForTableExtractor::SetPageBox(const Math::Rectangle& box) {
    pageBox_ = box;
}

void ObjectsForTableExtractor::Add(std::shared_ptr<ElementWrapper> wrapper) {
    wrappers_->push_back(std::move(wrapper));
}

void ObjectsForTableExtractor::VisitSequence(PageElementSequence& sequence) {
    for (size_t index = 0; index < sequence.size(); ++index) {
        // Set anew for each child, because the walk of a nested sequence leaves both members at
        // its own values. The address is stored so that a visit can move this loop's index.
        currentIndex_ = &index;
        currentSequence_ = &sequence;
        sequence.GetChild(index)->Accept(*this);
        replaced_.reset();
    }
}

void ObjectsForTableExtractor::OpenGroup() {
    if (!groups_->back().empty())
        groups_->emplace_back();
}

void ObjectsForTableExtractor::WrapElement(PageElement& element) {
    Add(std::make_shared<PageElementWrapper>(nextId_++, &element));
}

void ObjectsForTableExtractor::VisitShadingImage(ShadingImage& element) {
    OpenGroup();
    WrapElement(element);
}

void ObjectsForTableExtractor::VisitRasterImage(RasterImage& element) {
    OpenGroup();
    WrapElement(element);
}

void ObjectsForTableExtractor::VisitInlineImage(InlineImage& element) {
    OpenGroup();
    WrapElement(element);
}

void ObjectsForTableExtractor::VisitTextObject(TextObject& element) {
    // One id is drawn for the text object, however many stores it is grouped into. Unlike a
    // graphic, it opens no new map.
    GroupTextObject(*this, element, groups_->back(), nextId_++);
}

void ObjectsForTableExtractor::WrapParts(const std::vector<VectorImage*>& parts,
                                         const std::vector<bool>& table) {
    // The two lists run parallel: table needs an entry for each part.
    for (size_t i = 0; i < parts.size(); ++i) {
        if (table[i]) {
            Add(std::make_shared<VectorImageWrapper>(nextId_++, parts[i],
                                                     ExtractGeometry(*parts[i])));
            ++*vectorWrapperCount_;
        } else {
            WrapElement(*parts[i]);
        }
    }
}

// False for an element visited on its own, and also after parts were inserted before it, until the
// index has been moved past them.
bool ObjectsForTableExtractor::IsWalking(const PageElement& element) const {
    return currentSequence_ != nullptr && currentIndex_ != nullptr &&
           *currentIndex_ < currentSequence_->size() &&
           currentSequence_->GetChild(*currentIndex_) == &element;
}

std::vector<VectorImage*> ObjectsForTableExtractor::PlaceParts(std::vector<VectorImagePart>& parts,
                                                               const PageElement& element,
                                                               std::vector<bool>& table) {
    std::vector<VectorImage*> placed;
    table.clear();
    const bool inSequence = IsWalking(element);
    std::vector<std::unique_ptr<PageElement>> moved;
    for (VectorImagePart& part : parts) {
        // The pointer is noted before ownership moves; the part itself stays at its address.
        placed.push_back(part.element.get());
        table.push_back(part.isTableGeometry);
        if (inSequence)
            moved.push_back(std::move(part.element));
        else
            ownedParts_->push_back(std::move(part.element));
    }
    // All at once: a path can come apart into as many parts as it has segments.
    if (inSequence)
        currentSequence_->InsertAll(std::move(moved), *currentIndex_);
    return placed;
}

void ObjectsForTableExtractor::VisitVectorImage(VectorImage& element) {
    OpenGroup();
    if (pageBox_.has_value() && !pageBox_->IsEmpty() && CoversPage(element, *pageBox_)) {
        WrapElement(element);
        return;
    }
    PathAnalysis analysis = AnalysePath(element);
    std::vector<bool> table;
    switch (analysis.outcome) {
        case PathOutcome::kSplit: {
            if (analysis.splitParts.empty()) {
                WrapElement(element);
                break;
            }
            if (!IsWalking(element)) {
                // Outside a walk the path stays where it is; its parts serve detection only.
                WrapParts(PlaceParts(analysis.splitParts, element, table), table);
                break;
            }
            // The parts take the path's place; the path itself is destroyed once its visit
            // has returned.
            const std::vector<VectorImage*> parts = PlaceParts(analysis.splitParts, element, table);
            // The insertion pushed the path back by the number of parts. With the path at 4 and
            // three parts, these take 4 to 6, the path is released from 7, and the index becomes 6
            // so that the loop goes on at 7.
            replaced_ = currentSequence_->Release(*currentIndex_ + parts.size());
            *currentIndex_ += parts.size() - 1;
            WrapParts(parts, table);
            break;
        }
        case PathOutcome::kTableGeometry:
            Add(std::make_shared<VectorImageWrapper>(nextId_++, &element,
                                                     ExtractGeometry(element)));
            ++*vectorWrapperCount_;
            break;
        case PathOutcome::kIsolatedRectangles:
        case PathOutcome::kAxisLines:
        case PathOutcome::kAxisLinesAndRectangles: {
            std::vector<VectorImage*> lines;
            // Line parts stay out of the sequence, where the path itself remains. They are wrapped
            // first and so get the lower ids.
            for (VectorImagePart& part : analysis.lineParts) {
                lines.push_back(part.element.get());
                ownedParts_->push_back(std::move(part.element));
            }
            WrapParts(lines, std::vector<bool>(lines.size(), true));
            // Asked before PlaceParts, since afterwards the index stands at the first inserted
            // part.
            const bool inSequence = IsWalking(element);
            const std::vector<VectorImage*> rectangles =
                PlaceParts(analysis.rectangleParts, element, table);
            // Brings the index back to the path, which stays behind its rectangles: with the path
            // at 0 and one rectangle it becomes 1, and the loop goes on at 2. Split parts need one
            // step less because their path is gone.
            if (inSequence)
                *currentIndex_ += rectangles.size();
            WrapParts(rectangles, table);
            WrapElement(element);
            break;
        }
        default:
            WrapElement(element);
            break;
    }
}

}  // namespace Core
