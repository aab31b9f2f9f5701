// The recognition worker without a window: what it hands over, and its stops before and during
// the recognition.
#include "app/dialogs/recognize/recognize_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "common/sync/event.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/images/image1.h"
#include "tests/support/polling.h"

namespace {

using namespace std::chrono_literals;

// OnDone runs on the worker's thread while the test's thread reads, so the mutex guards both
// fields. Calls are counted rather than flagged, so that a second delivery would show.
class Receiver : public RecognitionClient {
public:
    void OnDone(const std::u16string& text) override {
        const std::lock_guard lock(mutex_);
        calls_ += 1;
        text_ = text;
    }
    int Calls() {
        const std::lock_guard lock(mutex_);
        return calls_;
    }
    std::u16string Text() {
        const std::lock_guard lock(mutex_);
        return text_;
    }

private:
    std::mutex mutex_;
    int calls_ = 0;
    std::u16string text_;
};

// A square grey picture with one byte per pixel: all white (255), or black and white dots with
// noise. The fixed seed gives the same dots on every run.
std::shared_ptr<Core::Image1> Picture(int32_t side, bool noise) {
    auto image =
        std::make_shared<Core::Image1>(side, side, 8, Core::ColorSpaceDeviceGray::GetShared());
    uint8_t* rows = image->GetData(Core::Image1::kWrite);
    uint32_t state = 777;
    for (int64_t i = 0; i < image->GetDataSize(); ++i) {
        // Unsigned arithmetic wraps at 32 bits, which the generator relies on. Bit 16 is taken
        // below because the lowest bits of such a generator repeat after a few steps.
        state = state * 1103515245u + 12345u;
        rows[i] = noise && ((state >> 16) & 1) ? 0 : 255;
    }
    return image;
}

TEST(RecognizeThread, AWhitePictureGivesAnEmptyTextOnceTheDialogIsReady) {
    Receiver receiver;
    Event ready(true);
    // Declared after the receiver and the event, so it is destroyed first: its destructor stops
    // and joins the thread while both still exist, even when an assertion leaves the test early.
    CRecognize_Thread worker;
    ASSERT_TRUE(worker.Start(&receiver, Picture(200, false), &ready));
    // Nothing before the dialog is up: the worker waits for it.
    ASSERT_TRUE(Polling::Quiet());
    EXPECT_EQ(receiver.Calls(), 0);
    ready.Set();
    ASSERT_TRUE(Polling::Holds([&] { return !worker.IsRunning(); }, "ended", 60s));
    worker.Wait();
    // The count tells an empty text that was delivered from no delivery at all, since the
    // receiver's text starts out empty.
    EXPECT_EQ(receiver.Calls(), 1);
    EXPECT_EQ(receiver.Text(), u"");
    EXPECT_EQ(worker.GetExitCode(), CRecognize_Thread::kRecognized);
}

TEST(RecognizeThread, NoPictureEndsWithoutText) {
    Receiver receiver;
    Event ready(true);
    ready.Set();
    CRecognize_Thread worker;
    ASSERT_TRUE(worker.Start(&receiver, nullptr, &ready));
    ASSERT_TRUE(Polling::Holds([&] { return !worker.IsRunning(); }, "ended", 60s));
    worker.Wait();
    EXPECT_EQ(receiver.Calls(), 0);
    // With the event set and no stop, Run gets as far as its picture check and returns there,
    // before any job is made.
    EXPECT_EQ(worker.GetExitCode(), CRecognize_Thread::kNoImage);
}

TEST(RecognizeThread, StopBeforeTheDialogIsReadyEndsTheWait) {
    Receiver receiver;
    Event ready(true);
    CRecognize_Thread worker;
    ASSERT_TRUE(worker.Start(&receiver, Picture(200, true), &ready));
    worker.Stop();
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(receiver.Calls(), 0);
    // Stop sets the cancel flag before the event, so the worker wakes to a flag already set and
    // leaves before the job; progress keeps the 0 that Start stored.
    EXPECT_EQ(worker.GetProgress(), 0);
}

TEST(RecognizeThread, StopDuringTheRecognitionHandsNothingOver) {
    Receiver receiver;
    Event ready(true);
    ready.Set();
    CRecognize_Thread worker;
    ASSERT_TRUE(worker.Start(&receiver, Picture(600, true), &ready));
    // Under way: the engine has reported some progress.
    Polling::Holds([&] { return worker.GetProgress() != 0 || !worker.IsRunning(); }, "under way");
    worker.Stop();
    EXPECT_FALSE(worker.IsRunning());
    // The flag outlasts the thread; only another Start clears it.
    EXPECT_TRUE(worker.IsStopped());
    EXPECT_EQ(receiver.Calls(), 0);
}

}  // namespace
