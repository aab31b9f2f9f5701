// The worker progress window on a real display with worker threads behind it: what a position
// shows, the window without cancel, and Stop from the mouse and the keyboard while the worker
// drives the window as fast as it can. Driven with xdotool.
#include "app/dialogs/worker_progress/progress_dialog.h"

#include <gtest/gtest.h>
#include <wx/button.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "app/dialogs/progress_dialog/text_progress_ctrl.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "common/sync/event.h"
#include "engine/base/runtime/thread.h"

namespace {

using namespace std::chrono_literals;

// A worker whose work is a function of its own; it waits for the window first, as workers do.
class ScriptedWorker : public Thread {
public:
    // The event is held by reference and must outlive the worker. The work is called on the
    // worker's own thread, so it should touch the window only through the calls meant for any
    // thread.
    ScriptedWorker(Event& start, std::function<void(ScriptedWorker&)> work)
        : start_(start), work_(std::move(work)) {}
    // Waits here and not in the base class: the thread reads start_ and work_, which are gone by
    // the time a base destructor runs.
    ~ScriptedWorker() override { Wait(); }
    bool Stopping() const { return IsStopRequested(); }
    std::atomic<bool> ended{false};

protected:
    uint32_t Run() override {
        // A wait with a timeout lets the thread notice a stop request even if the window never
        // comes up. It then returns 0 without running the work, and `ended` stays false.
        while (start_.Wait(20) != Event::kWaitObject0) {
            if (IsStopRequested())
                return 0;
        }
        work_(*this);
        // Set only after the work has returned, so a test that sees it true knows the whole script
        // ran.
        ended = true;
        return 1;
    }

private:
    Event& start_;
    std::function<void(ScriptedWorker&)> work_;
};

// The button's rectangle is read on the GUI thread, which owns the widgets. The click itself is
// sent from the calling driver thread as real mouse input at the middle of the button.
void ClickStop(ProgressDialog& dialog) {
    const wxPoint centre = GuiTest::OnGuiThread([&] {
        const wxRect rect = dialog.GetStopButton()->GetScreenRect();
        return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
    });
    GuiTest::ClickAt(centre.x, centre.y);
}

TEST(WorkerProgressDialog, APositionIsTruncatedAndKeptWithinTheRange) {
    struct Case {
        float percent;
        int shown;
    };
    // Truncation shows in 42.9, which gives 42, and in 0.99, which gives 0 and not 1; -5 and 150
    // land on the ends of the range.
    for (const Case c : {Case{-5.0f, 0}, Case{150.0f, 100}, Case{42.9f, 42}, Case{0.99f, 0}}) {
        Event start(true);
        // The dialog needs the worker and the script needs the dialog, so the script reaches it
        // through this pointer. It is filled in before Start, so the thread never sees it null.
        ProgressDialog* window = nullptr;
        ScriptedWorker worker(start, [&](ScriptedWorker&) {
            // Both requests may be taken together, so the position has to reach the bar even when
            // a close comes with it.
            window->PostProgress(c.percent);
            window->PostClose();
        });
        ProgressDialog dialog(&worker, &start, true, nullptr);
        window = &dialog;
        ASSERT_TRUE(worker.Start());
        EXPECT_EQ(GuiTest::RunModal(dialog, [] {}), 1);
        EXPECT_EQ(dialog.GetProgressBar()->GetPos(), c.shown) << c.percent;
        EXPECT_TRUE(worker.ended);
    }
}

TEST(WorkerProgressDialog, WithoutCancelThereIsNoStopNorCloseBoxUntilTheWorkerAllowsIt) {
    Event start(true);
    std::atomic<bool> release{false};
    ProgressDialog* window = nullptr;
    ScriptedWorker worker(start, [&](ScriptedWorker&) {
        window->SetCaption(u"Worker without cancel");
        window->PostProgress(30.0f);
        // Ignored: the worker has not allowed it.
        window->PostClose();
        // Blocks while the value is still false. This keeps the worker alive and the window up
        // while the driver tries Escape and Close.
        release.wait(false);
        window->SetCancelAllowed(true);
        window->PostClose();
    });
    ProgressDialog dialog(&worker, &start, false, nullptr);
    window = &dialog;
    // Serves only as a measure for the layout. It is never run modally, so InitDialog is called by
    // hand, and it needs neither worker nor event.
    ProgressDialog withCancel(nullptr, nullptr, true, nullptr);
    withCancel.InitDialog();
    const int widthWithCancel = withCancel.GetProgressBar()->GetSize().GetWidth();
    ASSERT_TRUE(worker.Start());
    std::atomic<bool> openAfterCloseAndEscape{false};
    const int ended = GuiTest::RunModal(dialog, [&] {
        const std::string id = GuiTest::WaitForWindow("^Worker without cancel$");
        ASSERT_FALSE(id.empty());
        // Seeing 30 on the bar proves that the worker's requests are being delivered, so the key
        // and the close request below meet a window in full operation.
        GuiTest::WaitUntil([&] {
            int position = 0;
            GuiTest::RunOnGuiThread([&] { position = dialog.GetProgressBar()->GetPos(); });
            return position == 30;
        });
        GuiTest::Activate(id);
        GuiTest::Key(id, "Escape");
        GuiTest::RunOnGuiThread([&] { dialog.Close(); });
        // Gives the GUI thread time to handle the key and the close request; read earlier, IsModal
        // could be true merely because they were still queued.
        GuiTest::SettleFromDriver();
        GuiTest::RunOnGuiThread([&] { openAfterCloseAndEscape = dialog.IsModal(); });
        // The store must come before the notify: a waiter that wakes and still finds false goes
        // back to sleep.
        release = true;
        release.notify_all();
    });
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(openAfterCloseAndEscape);
    EXPECT_TRUE(worker.ended);
    EXPECT_FALSE(dialog.GetStopButton()->IsShown());
    EXPECT_EQ(dialog.GetWindowStyleFlag() & (wxCLOSE_BOX | wxSYSTEM_MENU), 0);
    EXPECT_NE(withCancel.GetWindowStyleFlag() & wxCLOSE_BOX, 0);
    // The bar is wider by kWidening, and the next check finds its position unchanged, so it grows
    // to the right, over the place of the hidden button.
    EXPECT_EQ(dialog.GetProgressBar()->GetSize().GetWidth(), widthWithCancel + 91);
    EXPECT_EQ(dialog.GetProgressBar()->GetPosition(), withCancel.GetProgressBar()->GetPosition());
}

TEST(WorkerProgressDialog, StopDisablesAtOnceAndTheWindowEndsOnlyAfterTheWorkerEnded) {
    Event start(true);
    std::atomic<bool> endedBeforeWindow{false};
    ProgressDialog* window = nullptr;
    ScriptedWorker worker(start, [&](ScriptedWorker& self) {
        window->SetCaption(u"Stoppable worker");
        // Nothing in this script asks for a close, so the window can end only through the click on
        // Stop.
        Polling::Holds([&] { return self.Stopping(); }, "asked to stop", 30s);
        // A worker that takes its time to wind up: the time is the test's input.
        std::this_thread::sleep_for(300ms);
    });
    ProgressDialog dialog(&worker, &start, true, nullptr);
    window = &dialog;
    // The label before the dialog is initialised. The script never sets a button text, so the
    // "Stop" expected at the end comes from the dialog itself.
    EXPECT_EQ(dialog.GetStopButton()->GetLabel(), "-");
    ASSERT_TRUE(worker.Start());
    const int ended = GuiTest::RunModal(dialog, [&] {
        ASSERT_FALSE(GuiTest::WaitForWindow("^Stoppable worker$").empty());
        ClickStop(dialog);
    });
    // Read as soon as the modal run returns, before the worker's destructor could wait for it;
    // true here means the window itself waited out the 300 ms.
    endedBeforeWindow = worker.ended.load();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(endedBeforeWindow);
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_FALSE(dialog.GetStopButton()->IsEnabled());
    EXPECT_EQ(dialog.GetStopButton()->GetLabel(), "Stop");
}

TEST(WorkerProgressDialog, AWorkerSettingTextsInALoopEndsWhenTheUserStopsIt) {
    for (const bool mouse : {true, false}) {
        Event start(true);
        std::atomic<int> rounds{0};
        ProgressDialog* window = nullptr;
        ScriptedWorker worker(start, [&](ScriptedWorker& self) {
            // The loop ends only on a stop request and posts no close, so a modal result of 1 has
            // to come from the click or the key.
            while (!self.Stopping()) {
                // fetch_add gives the value before the increment. Round 7, for example, posts the
                // caption "Busy worker 1", the button text "Stop" and 7 percent.
                const int round = rounds.fetch_add(1);
                window->SetCaption(u"Busy worker " + std::u16string(1, u'0' + round % 2));
                window->SetButtonText(round % 2 ? u"Stop" : u"Halt");
                window->PostProgress(static_cast<float>(round % 100));
            }
        });
        ProgressDialog dialog(&worker, &start, true, nullptr);
        window = &dialog;
        ASSERT_TRUE(worker.Start());
        const int ended = GuiTest::RunModal(dialog, [&] {
            const std::string id = GuiTest::WaitForWindow("^Busy worker [01]$");
            ASSERT_FALSE(id.empty());
            if (mouse) {
                ClickStop(dialog);
            } else {
                GuiTest::Activate(id);
                GuiTest::Key(id, "Escape");
            }
        });
        EXPECT_EQ(ended, 1) << (mouse ? "Stop" : "Escape");
        EXPECT_TRUE(worker.ended);
        EXPECT_GT(rounds.load(), 0);
    }
}

}  // namespace
