// The retain job behind the worker progress window on a real display, through
// PDFDocument::RetainHeaderFooter as the header command runs it: the window's caption, the
// message of an even-page header, and Stop during the first scan of a 600-page document, which
// closes the window at once and changes nothing. Driven with xdotool.
#include <gtest/gtest.h>
#include <wx/button.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "app/dialogs/message_box/message_dialog.h"
#include "app/dialogs/progress_dialog/text_progress_ctrl.h"
#include "app/dialogs/worker_progress/progress_dialog.h"
#include "app/document/model/colontitle_mng.h"
#include "app/document/model/retain_test_support.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/edit/undo/undo_history.h"

namespace {

using namespace std::chrono_literals;

struct Opened {
    explicit Opened(const std::filesystem::path& path) { EXPECT_TRUE(document.Load(path, {})); }
    ~Opened() { document.StopPageWorkers(); }
    PDFDocument document;
};

ProgressDialog* ShownProgressDialog() {
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* dialog = dynamic_cast<ProgressDialog*>(window);
            dialog != nullptr && dialog->IsShown())
            return dialog;
    }
    return nullptr;
}

std::u16string ShownMessage() {
    std::u16string text;
    GuiTest::RunOnGuiThread([&] {
        for (wxWindow* window : wxTopLevelWindows) {
            if (auto* dialog = dynamic_cast<Message::Dialog*>(window))
                text = dialog->GetText();
        }
    });
    return text;
}

TEST(RetainHeaderFooter, TheWindowRetainsAndTheEvenPagesAreReported) {
    Opened open(RetainTesting::MakeDocument("even", 5, "2, 4", ""));
    PDFDocument& document = open.document;
    const std::vector<Core::PageElement*> logo = RetainTesting::ImagesOf(document, 1);
    ASSERT_EQ(logo.size(), 1u);
    std::vector<float> posted;
    std::mutex postedLock;
    // The worker pauses at each post, so that the window stays up long enough to be seen.
    document.GetRetainJob().SetProgressObserver([&](float value) {
        {
            const std::lock_guard lock(postedLock);
            posted.push_back(value);
        }
        // The job's pace, slowed so that its window is there to be looked at: the test's input.
        std::this_thread::sleep_for(60ms);
    });
    std::atomic<bool> captionSeen{false};
    std::u16string message;
    std::thread driver([&] {
        captionSeen = !GuiTest::WaitForWindow("^Headers Retaining\\.\\.\\.$", 20s).empty();
        const std::string box = GuiTest::WaitForWindow("^Vorla PDF$", 20s);
        if (box.empty())
            return;
        message = ShownMessage();
        GuiTest::Key(box, "Return");
    });
    const bool retained = document.RetainAsHeader(1, logo, {});
    GuiTest::PumpUntil([&] { return !message.empty(); }, 5s);
    driver.join();
    EXPECT_TRUE(retained);
    EXPECT_TRUE(captionSeen);
    EXPECT_EQ(message, u"Header/Footer present only on even pages");
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(document.GetUndoHistory().GetCount(), 1u);
    ASSERT_FALSE(posted.empty());
    EXPECT_TRUE(std::all_of(posted.begin(), posted.end(),
                            [](float v) { return v >= 0.0f && v <= 100.0f; }));
    EXPECT_FLOAT_EQ(posted.back(), 100.0f);
}

TEST(RetainHeaderFooter, StopDuringTheFirstScanClosesAtOnceAndChangesNothing) {
    Opened open(RetainTesting::MakeDocument("long", 600, "all", ""));
    PDFDocument& document = open.document;
    const std::vector<Core::PageElement*> logo = RetainTesting::ImagesOf(document, 1);
    ASSERT_EQ(logo.size(), 1u);
    std::atomic<float> last{0.0f};
    document.GetRetainJob().SetProgressObserver([&](float value) {
        last = value;
        // The job's pace, slowed so that the stop comes while it runs: the test's input.
        std::this_thread::sleep_for(5ms);
    });
    std::atomic<float> atStop{-1.0f};
    std::atomic<long long> closeMilliseconds{-1};
    std::atomic<bool> messageSeen{false};
    std::thread driver([&] {
        if (GuiTest::WaitForWindow("^Headers Retaining\\.\\.\\.$", 20s).empty())
            return;
        // Well inside the first scan, which ends at 25.
        GuiTest::WaitUntil([&] { return last.load() >= 2.0f; }, 20s);
        const wxPoint centre = GuiTest::OnGuiThread([] {
            ProgressDialog* dialog = ShownProgressDialog();
            if (dialog == nullptr)
                return wxPoint(-1, -1);
            const wxRect rect = dialog->GetStopButton()->GetScreenRect();
            return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
        });
        if (centre.x < 0)
            return;
        atStop = last.load();
        const auto clicked = std::chrono::steady_clock::now();
        GuiTest::ClickAt(centre.x, centre.y);
        GuiTest::WaitUntil(
            [&] { return GuiTest::WaitForWindow("^Headers Retaining", 20ms).empty(); }, 10s);
        closeMilliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - clicked)
                                .count();
        const std::string box = GuiTest::WaitForWindow("^Vorla PDF$", 1500ms);
        if (!box.empty()) {
            messageSeen = true;
            GuiTest::Key(box, "Return");
        }
    });
    const bool retained = document.RetainAsHeader(1, logo, {});
    GuiTest::PumpUntil([&] { return closeMilliseconds.load() >= 0; }, 10s);
    driver.join();
    EXPECT_FALSE(retained);
    EXPECT_GE(atStop.load(), 2.0f);
    EXPECT_LT(atStop.load(), 25.0f);
    EXPECT_TRUE(document.GetRetainJob().WasStopped());
    EXPECT_GE(closeMilliseconds.load(), 0);
    EXPECT_LT(closeMilliseconds.load(), 2000);
    // The worker stopped in the first scan: no page past it was looked at.
    EXPECT_LT(last.load(), 25.0f);
    EXPECT_FALSE(messageSeen);
    EXPECT_FALSE(document.GetUndoHistory().HasActions());
    EXPECT_FALSE(document.IsModified());
    EXPECT_TRUE(document.GetColontitleManager()->IsEmpty());
}

}  // namespace
