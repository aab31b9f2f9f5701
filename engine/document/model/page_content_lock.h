#pragma once

#include <cstdint>
#include <mutex>

#include "engine/document/model/document.h"
#include "engine/document/model/page.h"

namespace Core {

// Holds the content lock of a document page while an action changes its elements, so that no
// page worker draws or writes them half changed. An action that changed the elements calls
// MarkEdited; the page is then written back at the next save and drawn anew, its rasters
// dropped once the lock is released (dropping them takes the raster lock, which comes before
// the content lock). A page index of no page holds nothing.
class PageContentLock {
public:
    PageContentLock(Document& document, int32_t pageIndex)
        : page_(pageIndex >= 0 ? document.GetPageRepository().Find(pageIndex) : nullptr) {
        if (page_ != nullptr)
            lock_ = std::unique_lock(page_->GetContentLock());
    }
    ~PageContentLock() {
        if (lock_.owns_lock())
            lock_.unlock();
        if (page_ != nullptr && edited_)
            page_->ResetRendering();
    }
    PageContentLock(const PageContentLock&) = delete;
    PageContentLock& operator=(const PageContentLock&) = delete;

    Page* GetPage() const noexcept { return page_; }
    void MarkEdited() const noexcept {
        if (page_ == nullptr)
            return;
        page_->MarkContentEdited();
        edited_ = true;
    }

private:
    Page* page_;
    std::unique_lock<std::recursive_mutex> lock_;
    mutable bool edited_ = false;
};

}  // namespace Core
