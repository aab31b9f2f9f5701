/*
 * Runs the relay against a real second thread that plays the GUI thread, with dialogs that answer
 * by themselves. TaskThread can hold its queue back, which lets a test close the relay at a moment
 * when dialogs are known to be waiting. Answers records the calls and the thread they came on, so
 * the tests can tell a dialog that was shown from one that was answered by closing.
 */
#include "app/shell/frame/gui_message_relay.h"
#include "tests/support/polling.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace {

using Converter::FolderRequest;
using Converter::MessageButton;
using Converter::SaveFileRequest;
using Converter::WorkerMessage;
using namespace std::chrono_literals;

// A stand-in for the toolkit's GUI thread: runs queued tasks in order until stopped.
class TaskThread {
public:
    TaskThread() : thread_([this] { Loop(); }) {}
    // Unless the queue is held, the tasks still in it run before the join returns.
    ~TaskThread() {
        {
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
    // A task that is already running is not counted, since Loop takes it off the queue first.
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
            // Stopped with two tasks queued and no hold, the loop runs both and then returns; with
            // a hold it returns at once and leaves them undone.
            if (stopped_ && (held_ || tasks_.empty()))
                return;
            std::function<void()> task = std::move(tasks_.front());
            tasks_.pop_front();
            // The task runs unlocked, so that it and other threads can call Post, Queued or Hold
            // meanwhile.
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
    // Declared last: Loop starts in the constructor and uses the members above, which must exist
    // by then.
    std::thread thread_;
};

// Dialogs that answer from the test and count what they were asked.
struct Answers {
    int messages = 0;
    int files = 0;
    int folders = 0;
    std::thread::id shownOn;
    WorkerMessage lastMessage;

    // The functions keep a pointer to this object, so it must outlive every call the relay makes
    // to them.
    GuiMessageRelay::Windows Windows() {
        return {[this](const WorkerMessage& message) {
                    ++messages;
                    shownOn = std::this_thread::get_id();
                    lastMessage = message;
                    // Answers as if the first button was pressed; at() throws for a message
                    // without buttons.
                    return message.buttons.at(0).result;
                },
                [this](const SaveFileRequest& request) {
                    ++files;
                    shownOn = std::this_thread::get_id();
                    // The extension becomes the file name, which shows that the request itself
                    // arrived: xlsx gives /chosen/xlsx. The character-wise narrowing is enough for
                    // ASCII.
                    return std::filesystem::path("/chosen") /
                           std::string(request.defaultExtension.begin(),
                                       request.defaultExtension.end());
                },
                [this](const FolderRequest&) {
                    ++folders;
                    shownOn = std::this_thread::get_id();
                    return std::filesystem::path("/folder");
                }};
    }
};

// A message with one button, whose result is what Answers will return for it.
WorkerMessage Message(const std::u16string& text, int32_t result) {
    WorkerMessage message;
    message.caption = u"Vorla PDF";
    message.text = text;
    message.icon = 2;
    message.buttons = {MessageButton{result, u"&OK"}};
    return message;
}

TEST(GuiMessageRelayTest, AWorkersDialogsAreShownOnTheGuiThreadAndTheirAnswersReturned) {
    TaskThread gui;
    Answers answers;
    // Declared after the thread and the answers it refers to, and so destroyed before them.
    GuiMessageRelay relay(
        gui.Id(), [&](std::function<void()> task) { gui.Post(std::move(task)); },
        answers.Windows());
    const int32_t answer = std::async(std::launch::async, [&] {
                               return relay.ShowMessage(Message(u"Close it", 7));
                           }).get();
    EXPECT_EQ(answer, 7);
    EXPECT_EQ(answers.shownOn, gui.Id());
    EXPECT_EQ(answers.lastMessage.text, u"Close it");
    EXPECT_EQ(answers.lastMessage.icon, 2);
    // Cleared so that the next check cannot pass on the thread id left by the previous dialog.
    answers.shownOn = {};
    const std::filesystem::path file = std::async(std::launch::async, [&] {
                                           return relay.ChooseSaveFile({u"", u"", u"xlsx"});
                                       }).get();
    EXPECT_EQ(file, "/chosen/xlsx");
    EXPECT_EQ(answers.shownOn, gui.Id());
    answers.shownOn = {};
    const std::filesystem::path folder =
        std::async(std::launch::async, [&] { return relay.ChooseFolder({u"Choose"}); }).get();
    EXPECT_EQ(folder, "/folder");
    EXPECT_EQ(answers.shownOn, gui.Id());
    EXPECT_TRUE(relay.IsInteractive());
}

TEST(GuiMessageRelayTest, OnTheGuiThreadItselfTheDialogIsShownAtOnce) {
    Answers answers;
    GuiMessageRelay relay(
        std::this_thread::get_id(), [](std::function<void()>) { FAIL() << "nothing is queued"; },
        answers.Windows());
    EXPECT_EQ(relay.ShowMessage(Message(u"t", 1)), 1);
    EXPECT_EQ(relay.ChooseFolder({}), "/folder");
    EXPECT_EQ(answers.messages, 1);
    relay.Close();
    // A closed relay refuses on the GUI thread too: the count of messages stays at 1 below.
    EXPECT_EQ(relay.ShowMessage(Message(u"t", 1)), 0) << "closed";
    EXPECT_EQ(relay.ChooseSaveFile({}), std::filesystem::path()) << "closed";
    EXPECT_EQ(answers.messages, 1);
    EXPECT_EQ(answers.files, 0);
}

TEST(GuiMessageRelayTest, ClosingAnswersTheWaitingDialogsWithoutShowingThem) {
    // Held by pointers, so that the test can end the relay first and the thread after it, as at
    // program exit.
    auto gui = std::make_unique<TaskThread>();
    // Must come before the dialogs are asked for, or their tasks could run and answer them.
    gui->Hold(true);
    Answers answers;
    auto relay = std::make_unique<GuiMessageRelay>(
        gui->Id(), [&](std::function<void()> task) { gui->Post(std::move(task)); },
        answers.Windows());
    auto waiting =
        std::async(std::launch::async, [&] { return relay->ShowMessage(Message(u"t", 1)); });
    auto choosing = std::async(std::launch::async, [&] { return relay->ChooseFolder({}); });
    // A caller lists itself as waiting before it posts, so two queued tasks mean that closing will
    // find both callers.
    ASSERT_TRUE(Polling::Equals([&] { return gui->Queued(); }, 2u));
    // Their tasks wait behind the held thread, and so do they.
    EXPECT_EQ(waiting.wait_for(0ms), std::future_status::timeout);
    // The program ends: the relay goes before the queued tasks run.
    relay.reset();
    // The button's result is 1, so a 0 can only have come from the closing.
    EXPECT_EQ(waiting.get(), 0);
    EXPECT_EQ(choosing.get(), std::filesystem::path());
    // Released before the thread is destroyed, as a held queue would be dropped unrun. Both tasks
    // now run after the relay is gone, find their dialogs answered and show nothing, which the
    // zero counts confirm.
    gui->Hold(false);
    gui.reset();
    EXPECT_EQ(answers.messages, 0);
    EXPECT_EQ(answers.folders, 0);
}

}  // namespace
