#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace Core {

// The progress of one insertion of pages from another document: each page copied advances
// 100 / count percent, and the insertion is done when the last page is in (or it failed). An
// insertion cannot be stopped and has no status text. A progress display watches it through
// the notifications, made on the inserting thread.
class InsertPageContext {
public:
    // `pageCount` pages make 100 percent; 0 or less leaves the percentage at 0 until Finish.
    explicit InsertPageContext(int64_t pageCount = 0)
        : step_(pageCount > 0 ? 100.0f / static_cast<float>(pageCount) : 0.0f) {}
    virtual ~InsertPageContext() = default;
    InsertPageContext(const InsertPageContext&) = delete;
    InsertPageContext& operator=(const InsertPageContext&) = delete;

    // One more page is in.
    void PageInserted();
    // The insertion has ended: 100 percent, done; tells the future.
    void Finish();

    bool IsDone() const noexcept { return done_.load(std::memory_order_relaxed); }
    // Percent done, 0 to 100.
    float GetProgress() const noexcept { return progress_.load(std::memory_order_relaxed); }
    // The same rounded to the nearest whole percent, halves away from zero.
    int GetRoundedProgress() const noexcept;

    void SetChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

protected:
    // After every page: runs the change handler. A progress model adds its change event.
    virtual void Notify();
    // After Finish. Nothing in the base.
    virtual void NotifyFinished();

private:
    std::atomic<float> progress_{0.0f};
    const float step_;
    std::atomic<bool> done_{false};
    std::function<void()> changed_;
};

}  // namespace Core
