/*
 * Moves one element within a page's drawing order and puts it back on undo. Apply finds the page
 * by index and picks the direction from forward_. Revert does not look at that flag: it takes the
 * element out of the page's content and inserts it into the remembered container at the remembered
 * index. A page that is not found turns either way into a no-op.
 */
#include "engine/edit/actions/page_layout_action.h"

#include <memory>

#include "engine/document/model/action_locations.h"
#include "engine/document/model/page_content_lock.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/page_element_sequence.h"

namespace Core {

PageLayoutAction::PageLayoutAction(bool forward, int32_t pageIndex, PageElement& element,
                                   PageElementSequence* container, int32_t elementIndex)
    : RollableAction(forward, pageIndex),
      element_(element),
      container_(container),
      elementIndex_(elementIndex) {}

void PageLayoutAction::Apply(Document& document) {
    if (forward_)
        BringToFront(document);
    else
        SendToBack(document);
}

void PageLayoutAction::BringToFront(Document& document) {
    Page* page = document.GetPageRepository().Find(pageIndex_);
    if (page == nullptr)
        return;
    page->BringToFront(&element_);
    page->ResetRendering();
}

void PageLayoutAction::SendToBack(Document& document) {
    Page* page = document.GetPageRepository().Find(pageIndex_);
    if (page == nullptr)
        return;
    page->SendToBack(&element_);
    page->ResetRendering();
}

void PageLayoutAction::Revert(Document& document) {
    const PageContentLock lock(document, pageIndex_);
    Page* page = lock.GetPage();
    // Without a former sequence the element stays where the forward move took it.
    if (page == nullptr || container_ == nullptr)
        return;
    // The element is owned by taken between the two sequences, so element_ stays valid throughout.
    // A null result leaves container_ untouched and the page unmarked.
    std::unique_ptr<PageElement> taken = page->GetContent().Remove(&element_);
    if (taken == nullptr)
        return;
    // A negative index counts as 0, since casting -1 to size_t would give a huge position.
    container_->Insert(std::move(taken),
                       elementIndex_ < 0 ? 0 : static_cast<size_t>(elementIndex_));
    lock.MarkEdited();
}

ActionLocation PageLayoutAction::GetStartLocation() const {
    return {pageIndex_, ElementCentre(element_)};
}

}  // namespace Core
