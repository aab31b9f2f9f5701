#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

// The progress of one save: the stage being written, how far it is in percent, and whether the
// user asked the save to stop. The save runs on a worker thread and reports here; the progress
// display reads the values from another thread after each change notification.
class SaveContext {
public:
    // The stages of a save, in the order they run.
    enum Stage : int32_t {
        kNotStarted = 0,
        kPages = 1,
        kEmbeddedFiles = 2,
        kCommit = 3,
        kFileStructure = 4,
        kHeader = 5,
        kObjects = 6,
        kXref = 7,
        kCompletion = 8,
    };

    SaveContext() = default;
    virtual ~SaveContext() = default;
    SaveContext(const SaveContext&) = delete;
    SaveContext& operator=(const SaveContext&) = delete;

    // Stage 1; each page advances 100 / count percent.
    void BeginPagesStage(uint32_t count);
    // Stage 2; each embedded file advances 100 / count percent.
    void BeginEmbeddedFilesStage(uint32_t count);
    // Stage 3, 4 or 8 at 0 percent; stage 3 is advanced by a single step of 100.
    void BeginStage(int32_t stage);
    // Stage 5.
    void BeginHeaderStage();
    // Stage 6; each object written advances 100 / count percent.
    void BeginObjectsStage(uint32_t count);
    // Stage 7.
    void BeginXrefStage();
    // Advances the current stage by its step, never beyond 100 percent.
    void Step();
    // The current stage is at 100 percent.
    void Finish();

    // Asks the save to stop; the writer then ends with "Abort save thread".
    void RequestStop() noexcept { stopRequested_.store(true, std::memory_order_relaxed); }
    bool IsStopRequested() const noexcept { return stopRequested_.load(std::memory_order_relaxed); }

    int32_t GetStage() const noexcept { return stage_.load(std::memory_order_relaxed); }
    // Percent done within the current stage, 0 to 100.
    float GetProgress() const noexcept { return progress_.load(std::memory_order_relaxed); }
    float GetStep() const noexcept { return step_.load(std::memory_order_relaxed); }

    // Called on the saving thread after every change. Set it before the save starts.
    void SetChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

protected:
    // Runs the change handler; a derived progress model may add its own notification.
    virtual void Notify();

private:
    void Begin(int32_t stage, float step);

    std::atomic<int32_t> stage_{kNotStarted};
    std::atomic<float> progress_{0.0f};
    std::atomic<float> step_{0.0f};
    std::atomic<bool> stopRequested_{false};
    std::function<void()> changed_;
};
