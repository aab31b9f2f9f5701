// The text-block build behind the worker progress window on a real display: a page of 600 lines
// is built behind a window without Stop that ignores Escape and the window manager's close
// request and closes by itself; a built page shows no window at all. Driven with xdotool.
#include "app/document/model/text_block_build_mng.h"

#include <gtest/gtest.h>
#include <wx/button.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/dialogs/worker_progress/progress_dialog.h"
#include "app/document/model/retain_test_support.h"
#include "app/shell/gui_test_support/gui_driver.h"

namespace {

using namespace std::chrono_literals;

// A build that pauses at each progress report, so that the window is there long enough to be
// pressed: the pause is the test's input.
class SlowBuild final : public TextBlockBuildMng {
public:
    using TextBlockBuildMng::TextBlockBuildMng;
    void OnProgress(float& value) override {
        TextBlockBuildMng::OnProgress(value);
        std::this_thread::sleep_for(400ms);
        ++reports;
    }
    std::atomic<int> reports{0};
};

TEST(TextBlockBuildMng, TheWindowCannotBeClosedWhileTheBuildRunsAndClosesByItself) {
    const auto path = RetainTesting::MakeDocument("lines", 1, "", "", 600);
    PDFDocument document;
    ASSERT_TRUE(document.Load(path, {}));
    Core::Page* page = document.GetPageRepository().GetLoadedPage(0);
    ASSERT_FALSE(page->AreTextBlocksBuilt());
    SlowBuild build(*page);
    std::atomic<bool> seen{false};
    std::atomic<bool> openAfterEscapeAndClose{false};
    std::atomic<bool> stopShown{true};
    std::atomic<bool> builtWhilePressed{true};
    std::thread driver([&] {
        const std::string id = GuiTest::WaitForWindow("^Text structuring\\.\\.\\.$", 20s);
        if (id.empty())
            return;
        seen = true;
        GuiTest::Activate(id);
        GuiTest::Key(id, "Escape");
        // The window manager's close request.
        GuiTest::Xdotool({"windowclose", id});
        GuiTest::SettleFromDriver();
        GuiTest::RunOnGuiThread([&] {
            ProgressDialog* dialog = build.GetDialog();
            openAfterEscapeAndClose = dialog != nullptr && dialog->IsModal();
            stopShown = dialog != nullptr && dialog->GetStopButton()->IsShown();
        });
        builtWhilePressed = page->AreTextBlocksBuilt();
    });
    build.Execute();
    driver.join();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(openAfterEscapeAndClose);
    EXPECT_FALSE(stopShown);
    EXPECT_FALSE(builtWhilePressed);
    EXPECT_TRUE(page->AreTextBlocksBuilt());
    EXPECT_GT(page->GetTextBlockCount(), 0u);
    EXPECT_GT(build.reports.load(), 0);
    EXPECT_FALSE(build.GetDialog()->IsShown());

    // Built: nothing is shown.
    TextBlockBuildMng again(*page);
    // A window would be up before the build's run returns, and stay until it ends.
    std::atomic<bool> mapped{false};
    std::atomic<bool> returned{false};
    std::thread watcher([&] {
        GuiTest::WaitUntil(
            [&] {
                mapped = !GuiTest::WaitForWindow("^Text structuring", 50ms).empty();
                return mapped || returned;
            },
            20s);
    });
    again.Execute();
    EXPECT_EQ(again.GetDialog(), nullptr);
    GuiTest::Settle();
    returned = true;
    watcher.join();
    EXPECT_FALSE(mapped);
    document.StopPageWorkers();
}

}  // namespace
