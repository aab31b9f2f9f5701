/*
 * Adds up insertion progress and calls the watcher directly on the calling thread.
 */
#include "engine/document/model/insert_page_context.h"

#include <algorithm>
#include <cmath>

namespace Core {

void InsertPageContext::PageInserted() {
    // The cap holds extra calls at 100. Load and store are separate steps, so concurrent callers
    // could lose a page.
    progress_.store(std::min(100.0f, progress_.load(std::memory_order_relaxed) + step_),
                    std::memory_order_relaxed);
    Notify();
}

// The change handler is not run here.
void InsertPageContext::Finish() {
    progress_.store(100.0f, std::memory_order_relaxed);
    done_.store(true, std::memory_order_relaxed);
    NotifyFinished();
}

int InsertPageContext::GetRoundedProgress() const noexcept {
    return static_cast<int>(std::lround(GetProgress()));
}

void InsertPageContext::Notify() {
    if (changed_) {
        changed_();
    }
}

void InsertPageContext::NotifyFinished() {}

}  // namespace Core
