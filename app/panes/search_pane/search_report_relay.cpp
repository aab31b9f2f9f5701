/*
 * Passes a search's reports through post_, so that the handlers run wherever that function runs
 * its calls. Begin resets ids, progress and hits before the search starts. OnPage then thins
 * progress to rising percentages, OnFound gathers hits until TakeHits empties the list, and Finish
 * accepts one end per search. The posted calls hold a bare pointer to the relay, which must
 * outlive them.
 */
#include "app/panes/search_pane/search_report_relay.h"

#include <utility>

SearchReportRelay::SearchReportRelay(Post post, Handlers handlers)
    : post_(std::move(post)), handlers_(std::move(handlers)) {}

uint64_t SearchReportRelay::Begin(int pageCount) {
    runningId_ = ++lastId_;
    threadId_ = runningId_;
    pageCount_ = pageCount;
    lastPercent_ = 0;
    std::lock_guard<std::mutex> lock(hitsMutex_);
    hits_.clear();
    return runningId_;
}

bool SearchReportRelay::Finish(uint64_t id) {
    if (!IsRunning(id))
        return false;
    runningId_ = 0;
    return true;
}

std::vector<SearchReportRelay::Hit> SearchReportRelay::TakeHits() {
    std::vector<Hit> taken;
    std::lock_guard<std::mutex> lock(hitsMutex_);
    taken.swap(hits_);
    return taken;
}

void SearchReportRelay::OnStart() {
    const uint64_t id = threadId_;
    post_([this, id] {
        if (handlers_.started)
            handlers_.started(id);
    });
}

void SearchReportRelay::OnPage(int32_t pageIndex) {
    const int pages = pageCount_;
    if (pages <= 0 || pageIndex <= 0)
        return;
    // The share of the pages already searched; 100 is never shown.
    const auto percent =
        static_cast<int>(static_cast<unsigned>(pageIndex) * 100u / static_cast<unsigned>(pages));
    // With 600 pages, pages 1 to 5 give 0 and post nothing, page 6 gives 1, and pages 7 to 11 give
    // 1 again and are dropped.
    if (percent >= 100 || percent <= lastPercent_)
        return;
    lastPercent_ = percent;
    const uint64_t id = threadId_;
    post_([this, id, pageIndex, percent, pages] {
        if (handlers_.page)
            handlers_.page(id, pageIndex, percent, pages);
    });
}

void SearchReportRelay::OnFound(const std::shared_ptr<Core::SearchResult>& result) {
    bool first = false;
    {
        std::lock_guard<std::mutex> lock(hitsMutex_);
        first = hits_.empty();
        hits_.push_back(Hit{threadId_, result});
    }
    // Posted once the lock is released: a post that ran the call at once could reach TakeHits,
    // which locks the same mutex.
    if (first)
        post_([this] {
            if (handlers_.hits)
                handlers_.hits();
        });
}

void SearchReportRelay::OnFinish() {
    const uint64_t id = threadId_;
    post_([this, id] {
        if (handlers_.finished)
            handlers_.finished(id);
    });
}
