#include "app/dialogs/worker_progress/progress_requests.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <thread>

#include "engine/base/runtime/thread.h"

namespace {

TEST(ProgressRequests, ATakeGivesTheNewestValuesAndOneWakePerBatch) {
    int wakes = 0;
    ProgressRequests requests([&] { ++wakes; });
    requests.PostPosition(10);
    requests.PostCaption(u"first");
    requests.PostPosition(42);
    requests.PostCaption(u"second");
    EXPECT_EQ(wakes, 1);
    ProgressRequests::Pending pending = requests.Take();
    EXPECT_EQ(pending.position, 42);
    EXPECT_EQ(pending.caption, u"second");
    EXPECT_FALSE(pending.buttonText.has_value());
    EXPECT_FALSE(pending.close);
    requests.PostButtonText(u"Cancel");
    requests.PostClose();
    EXPECT_EQ(wakes, 2);
    pending = requests.Take();
    EXPECT_EQ(pending.buttonText, u"Cancel");
    EXPECT_TRUE(pending.close);
    EXPECT_FALSE(pending.position.has_value());
}

// A worker that sets texts and progress as fast as it can until it is told to stop.
class ChattyWorker : public Thread {
public:
    explicit ChattyWorker(ProgressRequests& requests) : requests_(requests) {}
    ~ChattyWorker() override { Wait(); }
    std::atomic<int> rounds{0};

protected:
    uint32_t Run() override {
        while (!IsStopRequested()) {
            const int round = rounds.fetch_add(1);
            requests_.PostCaption(u"Caption " + std::u16string(1, u'0' + round % 10));
            requests_.PostButtonText(u"Stop");
            requests_.PostPosition(round % 101);
        }
        requests_.PostClose();
        return 1;
    }

private:
    ProgressRequests& requests_;
};

// The window's thread takes requests while the worker posts them, and then, as Stop does, waits
// for the worker on the same thread: the worker never waits for it, so the wait ends.
TEST(ProgressRequests, AWorkerPostingInALoopEndsWhileTheWindowThreadWaitsForIt) {
    std::mutex mutex;
    std::condition_variable woken;
    int wakes = 0;
    ProgressRequests requests([&] {
        std::lock_guard lock(mutex);
        ++wakes;
        woken.notify_one();
    });
    ChattyWorker worker(requests);
    // Started before the window's thread exists, as the window itself starts it: the thread
    // handle the wait reads is then written before that thread begins.
    ASSERT_TRUE(worker.Start());
    std::atomic<bool> done{false};
    std::thread window([&] {
        int taken = 0;
        while (taken < 50) {
            std::unique_lock lock(mutex);
            woken.wait_for(lock, std::chrono::milliseconds(20), [&] { return wakes > 0; });
            wakes = 0;
            lock.unlock();
            const ProgressRequests::Pending pending = requests.Take();
            if (pending.caption)
                ++taken;
        }
        // The user pressed Stop.
        worker.Wait();
        done = true;
    });
    window.join();
    EXPECT_TRUE(done);
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(worker.GetExitCode(), 1u);
    EXPECT_TRUE(requests.Take().close);
}

}  // namespace
