#pragma once

#include <cstdint>
#include <functional>

namespace Core {

// The progress of one insertion of pages from another document: each page copied is one step,
// and the insertion finishes when the last page is in. A progress display watches it through
// the change handler, called after every change.
class InsertPageContext {
public:
    // `pageCount` pages make 100 percent; 0 leaves the percentage at 0 until Finish.
    explicit InsertPageContext(uint32_t pageCount = 0) : pageCount_(pageCount) {}
    virtual ~InsertPageContext() = default;
    InsertPageContext(const InsertPageContext&) = delete;
    InsertPageContext& operator=(const InsertPageContext&) = delete;

    // One more page is in.
    virtual void Step();
    // Every page is in.
    virtual void Finish();

    uint32_t GetSteps() const noexcept { return steps_; }
    bool IsFinished() const noexcept { return finished_; }
    // Percent done, 0 to 100.
    float GetProgress() const noexcept;

    void SetChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    void Notify() const;

    uint32_t pageCount_;
    uint32_t steps_ = 0;
    bool finished_ = false;
    std::function<void()> changed_;
};

}  // namespace Core
