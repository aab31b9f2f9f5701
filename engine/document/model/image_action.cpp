/*
 * Moves one page element between a page's sequence and the action itself, so applying and
 * reverting are the same two steps, chosen by forward_. The constructors fix the index and
 * direction; afterwards owned_ tells which side holds the element, and a step already done returns
 * without effect. Both steps change the sequence under a PageContentLock and then mark the page
 * edited.
 */
#include "engine/document/model/image_action.h"

#include <mutex>
#include <stdexcept>

#include "engine/document/model/page.h"
#include "engine/document/model/page_content_lock.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/page_element_sequence.h"

namespace Core {

// element_ is declared before owned_, so get() runs before the move empties the parameter.
ImageAction::ImageAction(int32_t pageIndex, PageElementSequence& container,
                         std::unique_ptr<PageElement> element, Page& page)
    : RollableAction(true, pageIndex),
      container_(container),
      element_(element.get()),
      owned_(std::move(element)) {
    std::lock_guard content(page.GetContentLock());
    index_ = static_cast<int32_t>(container.size());
}

ImageAction::ImageAction(int32_t pageIndex, PageElementSequence& container, PageElement& element,
                         Page& page)
    : RollableAction(false, pageIndex), container_(container), element_(&element) {
    std::lock_guard content(page.GetContentLock());
    const auto& children = container.GetChildren();
    // Testing before decrementing lets the unsigned counter visit 0 and stop without wrapping.
    for (size_t i = children.size(); i-- > 0;) {
        if (children[i].get() == &element) {
            index_ = static_cast<int32_t>(i);
            break;
        }
    }
}

ImageAction::~ImageAction() = default;

void ImageAction::Apply(Document& document) {
    if (forward_)
        Insert(document);
    else
        Remove(document);
}

void ImageAction::Revert(Document& document) {
    if (forward_)
        Remove(document);
    else
        Insert(document);
}

void ImageAction::Insert(Document& document) {
    const PageContentLock lock(document, pageIndex_);
    if (lock.GetPage() == nullptr || owned_ == nullptr)
        return;
    // An index equal to the size appends: with 3 children, 3 passes and 4 throws. Checking before
    // the move leaves the element owned here on a throw.
    if (index_ < 0 || static_cast<size_t>(index_) > container_.size())
        throw std::out_of_range("invalid vector<T> subscript");
    container_.Insert(std::move(owned_), static_cast<size_t>(index_));
    lock.MarkEdited();
}

void ImageAction::Remove(Document& document) {
    const PageContentLock lock(document, pageIndex_);
    if (lock.GetPage() == nullptr || owned_ != nullptr)
        return;
    // The pointer comparison refuses to take out a neighbour when other edits have shifted the
    // children.
    if (index_ < 0 || static_cast<size_t>(index_) >= container_.size() ||
        container_.GetChild(static_cast<size_t>(index_)) != element_)
        throw std::out_of_range("invalid vector<T> subscript");
    owned_ = container_.Release(static_cast<size_t>(index_));
    lock.MarkEdited();
}

namespace {

ActionLocation CentreOf(int32_t pageIndex, const PageElement* element) {
    // An image fills the unit square, so its middle goes through the matrix; an element that is no
    // GraphicsObject gives (0.5, 0.5) unchanged.
    Math::Point centre(0.5f, 0.5f);
    if (const auto* graphics = dynamic_cast<const GraphicsObject*>(element))
        graphics->params.ctm.TransformPoint(centre);
    return {pageIndex, centre};
}

}  // namespace

ActionLocation ImageAction::GetStartLocation() const {
    return CentreOf(pageIndex_, element_);
}

ActionLocation ImageAction::GetEndLocation() const {
    return CentreOf(pageIndex_, element_);
}

}  // namespace Core
