#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

// The progress of one save: the stage being written, how far it is in percent, whether the user
// asked the save to stop, and whether it has ended. The save runs on a worker thread and reports
// here; a progress display reads the values from another thread after each notification (a
// reader may see a value one update old).
class SaveContext {
public:
    // The stages of a save, in the order they run; a stage that does not apply is not begun.
    enum Stage : int32_t {
        kNotStarted = 0,
        kPages = 1,
        kAttachments = 2,
        kDocumentStructure = 3,
        kFileStructure = 4,
        kHeader = 5,
        kObjects = 6,
        kXref = 7,
        kSignature = 8,
        kSaved = 9,
    };

    SaveContext() = default;
    virtual ~SaveContext() = default;
    SaveContext(const SaveContext&) = delete;
    SaveContext& operator=(const SaveContext&) = delete;

    // Each begin starts its stage at 0 percent; a counted stage advances 100 / count per item
    // (an empty one is done by its first item). Each end sets 100 percent. Every operation
    // notifies once.
    void BeginPages(uint32_t count);
    void PageSaved();
    void EndPages();
    void BeginAttachments(uint32_t count);
    void AttachmentSaved();
    void EndAttachments();
    void BeginDocumentStructure();
    void DocumentStructureSaved();
    void EndDocumentStructure();
    void BeginFileStructure();
    void EndFileStructure();
    void BeginHeader();
    void EndHeader();
    void BeginObjects(uint32_t count);
    void ObjectSaved();
    void EndObjects();
    void BeginXref();
    void EndXref();
    void BeginSignature();
    void EndSignature();

    // Before a save: no stop request, 0 percent.
    void Reset();
    // The save has ended (stage 9 at 100 percent); tells the future.
    void Finish();
    // Asks the save to stop: the savers check the request and end with "Abort save thread",
    // leaving the target untouched. Tells the future; true.
    bool Cancel();

    bool IsCancelled() const noexcept { return cancelled_.load(std::memory_order_relaxed); }
    bool IsDone() const noexcept { return GetStage() == kSaved; }

    int32_t GetStage() const noexcept { return stage_.load(std::memory_order_relaxed); }
    // Percent done within the current stage, 0 to 100.
    float GetProgress() const noexcept { return progress_.load(std::memory_order_relaxed); }
    // The same rounded to the nearest whole percent, halves away from zero.
    int GetRoundedProgress() const noexcept;
    float GetStep() const noexcept { return step_.load(std::memory_order_relaxed); }

    // The UI text of a stage's status ("Pages saving... " and so on); 0 for none.
    static uint32_t StatusTextId(int32_t stage) noexcept;

    // Whether the save may go on when the file has objects it cannot read, writing each as
    // null and naming it among the document's save losses (the default). Without, such a save
    // writes nothing and ends as stopped, the losses named, so that the user can be asked
    // before anything is lost. Set it before the save starts.
    void SetLossesAllowed(bool allowed) noexcept { lossesAllowed_ = allowed; }
    bool AreLossesAllowed() const noexcept { return lossesAllowed_; }

    // Called on the saving thread after every change of stage or progress. Set it before the
    // save starts.
    void SetChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

protected:
    // After every change of stage or progress: runs the change handler. A progress model adds
    // its change event.
    virtual void Notify();
    // After Cancel (completed false) and Finish (true). Nothing in the base.
    virtual void NotifyFuture(bool completed);

private:
    void Begin(int32_t stage, float step);
    void Advance();
    void End();

    std::atomic<int32_t> stage_{kNotStarted};
    std::atomic<float> progress_{0.0f};
    std::atomic<float> step_{0.0f};
    std::atomic<bool> cancelled_{false};
    bool lossesAllowed_ = true;
    std::function<void()> changed_;
};
