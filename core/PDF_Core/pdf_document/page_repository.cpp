/*
 * Keeps the document's pages in a vector of owning pointers whose order is the page order. Lookups
 * hand out raw pointers, which stay valid while other pages are inserted or removed and end with
 * their own page.
 */
#include "pdf_document/page_repository.h"

#include <stdexcept>

#include "pdf_document/page.h"

namespace Core {

PageRepository::PageRepository() = default;

PageRepository::~PageRepository() {
    Clear();
}

Page* PageRepository::Find(int64_t index) const {
    if (index < 0 || static_cast<uint64_t>(index) >= pages_.size()) {
        return nullptr;
    }
    return pages_[static_cast<size_t>(index)].get();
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
    // Load runs on the calling thread even for a queued page, which RequestLoad in GetPage would
    // leave waiting.
    if (page != nullptr && !page->IsLoaded()) {
        page->Load();
    }
    return page;
}

int64_t PageRepository::IndexOf(const Page* page) const {
    for (size_t i = 0; i < pages_.size(); ++i) {
        if (pages_[i].get() == page) {
            return static_cast<int64_t>(i);
        }
    }
    return -1;
}

void PageRepository::Append(std::unique_ptr<Page> page) {
    pages_.push_back(std::move(page));
}

void PageRepository::Insert(size_t index, std::unique_ptr<Page> page) {
    if (index >= pages_.size()) {
        pages_.push_back(std::move(page));
    } else {
        pages_.insert(pages_.begin() + static_cast<std::ptrdiff_t>(index), std::move(page));
    }
}

std::unique_ptr<Page> PageRepository::Remove(size_t index) {
    // at() throws before anything is moved, so a bad index leaves the list unchanged; the erase
    // then drops only the emptied slot.
    std::unique_ptr<Page> page = std::move(pages_.at(index));
    pages_.erase(pages_.begin() + static_cast<std::ptrdiff_t>(index));
    return page;
}

void PageRepository::Clear() {
    pages_.clear();
}

}  // namespace Core
