/*
 * Runs the relay against a small thread with a task queue, which makes it visible where and when a
 * message is shown. Each test supplies its own post and show functions and calls Relay from a
 * worker or from the GUI thread itself. Holding the queue keeps a message unanswered for as long
 * as a test needs.
 */
#include "app/shell/gui_message_relay.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace {

using Converter::MessageButton;
using namespace std::chrono_literals;

// A stand-in for the toolkit's GUI thread: runs queued tasks in order until stopped.
class TaskThread {
public:
    TaskThread() : thread_([this] { Loop(); }) {}
    ~TaskThread() {
        {
            // Set under the lock, so that the loop cannot miss it between testing its condition
            // and going to sleep.
            std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void Post(std::function<void()> task) {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        wake_.notify_all();
    }
    std::thread::id Id() const { return thread_.get_id(); }
    size_t Queued() {
        std::lock_guard lock(mutex_);
        return tasks_.size();
    }
    // Tasks wait until released.
    void Hold(bool hold) {
        {
            std::lock_guard lock(mutex_);
            held_ = hold;
        }
        wake_.notify_all();
    }

private:
    void Loop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopped_ || (!held_ && !tasks_.empty()); });
            // When stopped, the loop still works off its queue, but a held queue is left as it is,
            // so that the destructor's join can return.
            if (stopped_ && (held_ || tasks_.empty()))
                return;
            std::function<void()> task = std::move(tasks_.front());
            tasks_.pop_front();
            // Released while the task runs, so that others can post or hold meanwhile, and the
            // task itself can post.
            lock.unlock();
            task();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopped_ = false;
    bool held_ = false;
    // Declared last, because its loop uses the other members from the moment it starts.
    std::thread thread_;
};

TEST(GuiMessageRelayTest, AWorkersMessageIsShownOnTheGuiThreadAndItsAnswerReturned) {
    TaskThread gui;
    std::thread::id shownOn;
    std::u16string shownText;
    GuiMessageRelay relay(
        gui.Id(), [&](std::function<void()> task) { gui.Post(std::move(task)); },
        [&](const std::u16string&, const std::u16string& text,
            const std::vector<MessageButton>& buttons) {
            shownOn = std::this_thread::get_id();
            shownText = text;
            return buttons.at(0).result;
        });
    // Asked from another thread; get returns after the answer, so the values recorded by the show
    // function can be read without a lock.
    const int32_t answer = std::async(std::launch::async, [&] {
                               return relay.Relay(u"Vorla PDF", u"Close it", {{7, u"&OK"}});
                           }).get();
    EXPECT_EQ(answer, 7);
    EXPECT_EQ(shownOn, gui.Id());
    EXPECT_EQ(shownText, u"Close it");
}

TEST(GuiMessageRelayTest, OnTheGuiThreadItselfTheMessageIsShownAtOnce) {
    int shown = 0;
    GuiMessageRelay relay(
        std::this_thread::get_id(), [](std::function<void()>) { FAIL() << "nothing is queued"; },
        [&](const std::u16string&, const std::u16string&, const std::vector<MessageButton>&) {
            ++shown;
            return 1;
        });
    EXPECT_EQ(relay.Relay(u"c", u"t", {{1, u"&OK"}}), 1);
    EXPECT_EQ(shown, 1);
    // Closing counts on the GUI thread too: the next call gives 0 and the count stays at 1.
    relay.Close();
    EXPECT_EQ(relay.Relay(u"c", u"t", {{1, u"&OK"}}), 0) << "closed";
    EXPECT_EQ(shown, 1);
}

TEST(GuiMessageRelayTest, ClosingAnswersTheWaitingMessagesWithoutShowingThem) {
    auto gui = std::make_unique<TaskThread>();
    gui->Hold(true);
    int shown = 0;
    auto relay = std::make_unique<GuiMessageRelay>(
        gui->Id(), [&](std::function<void()> task) { gui->Post(std::move(task)); },
        [&](const std::u16string&, const std::u16string&, const std::vector<MessageButton>&) {
            ++shown;
            return 1;
        });
    auto waiting = std::async(std::launch::async, [&] {
        return relay->Relay(u"c", u"t", {{1, u"&OK"}});
    });
    // Relay lists its record before it posts, so a queued task means that Close will find the
    // record.
    while (gui->Queued() == 0)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(waiting.wait_for(50ms), std::future_status::timeout);
    // The program ends: the relay goes before the queued task runs.
    relay.reset();
    // The queue is still held, so this answer can only come from the relay's closing.
    EXPECT_EQ(waiting.get(), 0);
    // Released before the thread is stopped, so the left-over task does run, finds its record
    // answered and shows nothing; the join makes the count final.
    gui->Hold(false);
    gui.reset();
    EXPECT_EQ(shown, 0);
}

}  // namespace
