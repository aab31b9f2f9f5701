/*
 * Keeps a document's pages in order and makes those given as leaves only when they are needed.
 * Each lookup that may make a page goes through Find to Made, which builds it once under a mutex
 * and publishes it through the slot's atomic pointer; the loading variants differ only in what
 * they then ask of the page. FindMade, FindLeaf and IndexOf read that pointer without making
 * anything. The mutex does not cover the list itself, so changing the list needs a caller that
 * keeps other threads out.
 */
#include "engine/document/model/page_repository.h"

#include <stdexcept>

#include "engine/document/model/page.h"

namespace Core {

// owned is declared before page and so is set first; the pointer is taken from the member because
// made is empty after the move.
PageRepository::Slot::Slot(std::unique_ptr<Page> made, PdfPage* leaf, Document* document)
    : owned(std::move(made)), page(owned.get()), leaf(leaf), document(document) {}

// An atomic cannot be moved, so the pointer is exchanged by hand. This lets the vector shift its
// slots, and the Page objects keep their addresses.
PageRepository::Slot::Slot(Slot&& other) noexcept
    : owned(std::move(other.owned)),
      page(other.page.exchange(nullptr)),
      leaf(other.leaf),
      document(other.document) {}

PageRepository::Slot& PageRepository::Slot::operator=(Slot&& other) noexcept {
    owned = std::move(other.owned);
    page.store(other.page.exchange(nullptr));
    leaf = other.leaf;
    document = other.document;
    return *this;
}

PageRepository::Slot::~Slot() = default;

PageRepository::PageRepository() = default;

PageRepository::~PageRepository() {
    Clear();
}

Page* PageRepository::Made(const Slot& slot) const {
    // The acquire load pairs with the release store below, so a page seen here is fully built and
    // no lock is taken.
    if (Page* page = slot.page.load(std::memory_order_acquire)) {
        return page;
    }
    std::lock_guard<std::mutex> hold(making_);
    // Asked again under the lock, since another thread may have made the page while this one
    // waited.
    if (!slot.owned) {
        slot.owned = std::make_unique<Page>(slot.leaf, slot.document);
        slot.page.store(slot.owned.get(), std::memory_order_release);
    }
    return slot.owned.get();
}

Page* PageRepository::Find(int64_t index) const {
    if (index < 0 || static_cast<uint64_t>(index) >= pages_.size()) {
        return nullptr;
    }
    return Made(pages_[static_cast<size_t>(index)]);
}

Page* PageRepository::FindMade(int64_t index) const {
    if (index < 0 || static_cast<uint64_t>(index) >= pages_.size()) {
        return nullptr;
    }
    return pages_[static_cast<size_t>(index)].page.load(std::memory_order_acquire);
}

PdfPage* PageRepository::FindLeaf(int64_t index) const {
    if (index < 0 || static_cast<uint64_t>(index) >= pages_.size()) {
        return nullptr;
    }
    const Slot& slot = pages_[static_cast<size_t>(index)];
    const Page* page = slot.page.load(std::memory_order_acquire);
    // A made page is asked for its own leaf, which may no longer be the one the slot began with.
    return page != nullptr ? page->GetPdfPage() : slot.leaf;
}

Page* PageRepository::GetPage(int64_t index) const {
    Page* page = Find(index);
    if (page != nullptr && !page->IsLoaded()) {
        page->RequestLoad();
    }
    return page;
}

Page* PageRepository::GetLoadedPage(int64_t index) const {
    Page* page = Find(index);
    if (page != nullptr && !page->IsLoaded()) {
        page->Load();
    }
    return page;
}

Page* PageRepository::GetTextPage(int64_t index) const {
    Page* page = Find(index);
    if (page != nullptr && !page->IsLoaded()) {
        page->Load(Page::LoadParts::kContent);
    }
    return page;
}

int64_t PageRepository::IndexOf(const Page* page) const {
    if (page == nullptr) {
        return -1;
    }
    // A leaf not made yet holds null and cannot match, as null was turned away above.
    for (size_t i = 0; i < pages_.size(); ++i) {
        if (pages_[i].page.load(std::memory_order_acquire) == page) {
            return static_cast<int64_t>(i);
        }
    }
    return -1;
}

void PageRepository::Append(std::unique_ptr<Page> page) {
    pages_.emplace_back(std::move(page), nullptr, nullptr);
}

void PageRepository::AppendLeaf(PdfPage* leaf, Document* document) {
    pages_.emplace_back(nullptr, leaf, document);
}

void PageRepository::Insert(size_t index, std::unique_ptr<Page> page) {
    if (index >= pages_.size()) {
        pages_.emplace_back(std::move(page), nullptr, nullptr);
    } else {
        pages_.emplace(pages_.begin() + static_cast<std::ptrdiff_t>(index), std::move(page),
                       nullptr, nullptr);
    }
}

std::unique_ptr<Page> PageRepository::Remove(size_t index) {
    // Makes the page if need be, so the caller never gets null; at() throws for an index outside
    // the list.
    Made(pages_.at(index));
    std::unique_ptr<Page> page = std::move(pages_[index].owned);
    pages_.erase(pages_.begin() + static_cast<std::ptrdiff_t>(index));
    return page;
}

bool PageRepository::Release(int64_t index) {
    if (index < 0 || static_cast<uint64_t>(index) >= pages_.size()) {
        return false;
    }
    Slot& slot = pages_[static_cast<size_t>(index)];
    const Page* page = slot.page.load(std::memory_order_acquire);
    // The page goes only if the slot's leaf can make the same page again. One added whole by
    // Append or Insert has no leaf and stays.
    if (page == nullptr || slot.leaf == nullptr || page->GetPdfPage() != slot.leaf ||
        page->IsModified()) {
        return false;
    }
    std::lock_guard<std::mutex> hold(making_);
    slot.page.store(nullptr, std::memory_order_release);
    slot.owned.reset();
    return true;
}

void PageRepository::Clear() {
    pages_.clear();
}

}  // namespace Core
