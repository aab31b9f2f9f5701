/*
 * Carries out and undoes the insertion or removal of one top-level page element by passing its
 * ownership between the page's content and the action. Apply and Revert run the same two moves,
 * Put and Take, in opposite roles, and whether the action holds the element decides if a move has
 * anything to do. Both load the page first, change the content under its lock, and reset the
 * rendering once the lock is free.
 */
#include "engine/document/model/page_element_action.h"

#include <mutex>
#include <stdexcept>

#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/page/elements/page_element.h"

namespace Core {

namespace {

// The page loaded, or null for an index outside the document.
Page* LoadedPage(Document& document, int32_t pageIndex) {
    Page* page = document.GetPage(pageIndex);
    if (page != nullptr)
        page->Load();
    return page;
}

}  // namespace

PageElementAction::PageElementAction(bool insertion, int32_t pageIndex, int32_t index,
                                     std::unique_ptr<PageElement> element)
    : RollableAction(true, pageIndex),
      insertion_(insertion),
      index_(index),
      held_(std::move(element)) {}

// Defined here because the header only declares PageElement, and destroying the held element needs
// the full type.
PageElementAction::~PageElementAction() = default;

std::unique_ptr<PageElementAction> PageElementAction::Insertion(
    int32_t pageIndex, int32_t index, std::unique_ptr<PageElement> element) {
    return std::make_unique<PageElementAction>(true, pageIndex, index, std::move(element));
}

std::unique_ptr<PageElementAction> PageElementAction::Removal(int32_t pageIndex, int32_t index) {
    return std::make_unique<PageElementAction>(false, pageIndex, index, nullptr);
}

void PageElementAction::Put(Document& document) {
    Page* page = LoadedPage(document, pageIndex_);
    // Nothing held means the element is already in the content, so a repeated call does nothing.
    if (page == nullptr || held_ == nullptr)
        return;
    {
        std::lock_guard content(page->GetContentLock());
        // An index equal to the size is allowed and appends: with 3 elements, 3 works and 4
        // throws. The test comes before the move, so the action keeps its element when it throws.
        if (index_ < 0 || static_cast<size_t>(index_) > page->GetContent().size())
            throw std::out_of_range("invalid vector<T> subscript");
        page->GetContent().Insert(std::move(held_), static_cast<size_t>(index_));
        page->MarkContentEdited();
    }
    // Outside the content lock: a renderer takes the raster lock before it.
    page->ResetRendering();
}

void PageElementAction::Take(Document& document) {
    Page* page = LoadedPage(document, pageIndex_);
    if (page == nullptr || held_ != nullptr)
        return;
    {
        std::lock_guard content(page->GetContentLock());
        // Here the index has to name an existing element, so with 3 elements the last valid one is
        // 2. The sign is tested first because the cast would turn a negative index into a huge
        // one.
        if (index_ < 0 || static_cast<size_t>(index_) >= page->GetContent().size())
            throw std::out_of_range("invalid vector<T> subscript");
        held_ = page->GetContent().Release(static_cast<size_t>(index_));
        page->MarkContentEdited();
    }
    page->ResetRendering();
}

void PageElementAction::Apply(Document& document) {
    if (insertion_)
        Put(document);
    else
        Take(document);
}

// A reverted removal puts back the very element it took, at the same index, so later changes to
// the content have to be reverted first for it to land in its old place.
void PageElementAction::Revert(Document& document) {
    if (insertion_)
        Take(document);
    else
        Put(document);
}

}  // namespace Core
