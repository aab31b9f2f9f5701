#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/document/model/search_result.h"

// The search thread's reports handed to the GUI thread. The thread never touches a window and
// never waits for the GUI thread: each report becomes a call posted to the GUI thread, carrying
// the id of the search it belongs to; hits are gathered, and one posted call takes every hit
// gathered meanwhile. On the GUI thread a search is begun, and ended exactly once: a second end
// (the thread's own after a stop) and the reports of a search that ended are told apart by their
// id and dropped.
class SearchReportRelay : public Core::SearchTextProgress {
public:
    using Post = std::function<void(std::function<void()>)>;
    struct Handlers {
        // On the GUI thread, each with the id of its search.
        std::function<void(uint64_t id)> started;
        std::function<void(uint64_t id, int32_t pageIndex, int percent, int pageCount)> page;
        std::function<void()> hits;
        std::function<void(uint64_t id)> finished;
    };
    struct Hit {
        uint64_t searchId;
        std::shared_ptr<Core::SearchResult> result;
    };

    SearchReportRelay(Post post, Handlers handlers);

    // GUI thread: a new search of a document of that many pages; its id (never 0).
    uint64_t Begin(int pageCount);
    // GUI thread: true once for the running search, which is then no longer running; false for
    // any other id.
    bool Finish(uint64_t id);
    uint64_t GetRunningId() const noexcept { return runningId_; }
    bool IsRunning(uint64_t id) const noexcept { return id != 0 && id == runningId_; }
    // GUI thread: the hits gathered so far, in the order found.
    std::vector<Hit> TakeHits();

    // The search thread's side.
    void OnStart() override;
    void OnPage(int32_t pageIndex) override;
    void OnFound(const std::shared_ptr<Core::SearchResult>& result) override;
    void OnFinish() override;
    // The pane keeps the hits' places itself and tells stale ones by the caret's result
    // generation: the caret need not keep them too.
    bool KeepsResults() const override { return false; }

private:
    Post post_;
    Handlers handlers_;
    // GUI thread.
    uint64_t runningId_ = 0;
    uint64_t lastId_ = 0;
    // Set before the thread starts, read by it.
    std::atomic<uint64_t> threadId_{0};
    std::atomic<int> pageCount_{0};
    std::atomic<int> lastPercent_{0};
    std::mutex hitsMutex_;
    std::vector<Hit> hits_;
};
