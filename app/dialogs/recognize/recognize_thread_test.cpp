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

namespace {

using namespace std::chrono_literals;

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

std::shared_ptr<Core::Image1> Picture(int32_t side, bool noise) {
    auto image =
        std::make_shared<Core::Image1>(side, side, 8, Core::ColorSpaceDeviceGray::GetShared());
    uint8_t* rows = image->GetData(Core::Image1::kWrite);
    uint32_t state = 777;
    for (int64_t i = 0; i < image->GetDataSize(); ++i) {
        state = state * 1103515245u + 12345u;
        rows[i] = noise && ((state >> 16) & 1) ? 0 : 255;
    }
    return image;
}

TEST(RecognizeThread, AWhitePictureGivesAnEmptyTextOnceTheDialogIsReady) {
    Receiver receiver;
    Event ready(true);
    CRecognize_Thread worker;
    ASSERT_TRUE(worker.Start(&receiver, Picture(200, false), &ready));
    std::this_thread::sleep_for(100ms);
    // Nothing before the dialog is up.
    EXPECT_EQ(receiver.Calls(), 0);
    ready.Set();
    while (worker.IsRunning())
        std::this_thread::sleep_for(5ms);
    worker.Wait();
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
    while (worker.IsRunning())
        std::this_thread::sleep_for(5ms);
    worker.Wait();
    EXPECT_EQ(receiver.Calls(), 0);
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
    EXPECT_EQ(worker.GetProgress(), 0);
}

TEST(RecognizeThread, StopDuringTheRecognitionHandsNothingOver) {
    Receiver receiver;
    Event ready(true);
    ready.Set();
    CRecognize_Thread worker;
    ASSERT_TRUE(worker.Start(&receiver, Picture(600, true), &ready));
    // Under way: the engine has reported some progress.
    for (int i = 0; i < 2000 && worker.GetProgress() == 0 && worker.IsRunning(); ++i)
        std::this_thread::sleep_for(5ms);
    worker.Stop();
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_TRUE(worker.IsStopped());
    EXPECT_EQ(receiver.Calls(), 0);
}

}  // namespace
