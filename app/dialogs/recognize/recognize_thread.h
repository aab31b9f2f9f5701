#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/runtime/thread.h"

class Event;
namespace Core {
class Image1;
}

// What the recognition worker hands its text to: the dialog.
class RecognitionClient {
public:
    // On the worker thread, once, unless the recognition was stopped.
    virtual void OnDone(const std::u16string& text) = 0;

protected:
    ~RecognitionClient() = default;
};

// Reads the text of one picture with the OCR page job on a thread of its own. It waits for the
// dialog to be ready, runs the job with its own cancel flag and progress, and gives the text to
// the dialog unless it was stopped. The progress is read by the dialog's timer.
class CRecognize_Thread : public Thread {
public:
    CRecognize_Thread() = default;
    ~CRecognize_Thread() override;

    // Stores the three and starts the worker; false when it runs already. Nothing is owned
    // but the image.
    bool Start(RecognitionClient* dialog, std::shared_ptr<Core::Image1> image, Event* ready);
    // Sets the stop flag, wakes a worker still waiting for the dialog, and waits for it.
    void Stop();
    bool IsStopped() const { return cancel_.load() != 0; }

    // 0 to 100 while the recognition runs.
    int32_t GetProgress() const { return progress_.load(std::memory_order_relaxed); }

    // Exit codes: the text was read (or the run stopped after the job ran), or there was no
    // picture.
    static constexpr uint32_t kRecognized = 1;
    static constexpr uint32_t kNoImage = 0;

protected:
    uint32_t Run() override;

private:
    std::atomic<int32_t> progress_{0};
    std::atomic<uint8_t> cancel_{0};
    Event* ready_ = nullptr;
    RecognitionClient* dialog_ = nullptr;
    std::shared_ptr<Core::Image1> image_;
};
