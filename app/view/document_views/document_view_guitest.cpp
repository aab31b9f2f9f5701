// The editing view in a window on a real display: opened and closed while its pages render,
// a paint that fails, and what it shows at 100 % against pdftoppm at the screen's 96 dpi.

#include <gtest/gtest.h>

#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/child_frame.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/document_views/view_window_test_support.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/document/structure/file_info.h"
#include "tests/support/page_screenshot.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

using ViewTesting::ViewWindow;

// Runs a nested event loop, as a modal message does, until the condition holds.
bool RunLoopUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    wxGUIEventLoop loop;
    bool held = false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    wxTimer check;
    check.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        held = condition();
        if (held || std::chrono::steady_clock::now() > deadline) {
            loop.Exit();
        }
    });
    check.Start(5);
    loop.Run();
    check.Stop();
    return held;
}

// Many pages, so that rasters are still being made when the view closes.
fs::path ManyPages() {
    return ViewTesting::MakePdf("many", ViewTesting::Letters(30));
}

// The renderer's completions arrive on its thread and are posted to the GUI thread: a view
// closed while its pages render must neither be reached by them nor keep the document. Run
// under AddressSanitizer, this finds a completion that outlives its view.
TEST(DocumentViewWindow, OpensAndClosesManyTimesWhileItsPagesRender) {
    const fs::path path = ManyPages();
    uint64_t presented = 0;
    for (int round = 0; round < 16; ++round) {
        ViewWindow window(path);
        // The first paint asks for the rasters; the view closes while they are being made,
        // sooner or later in each round.
        ASSERT_TRUE(GuiTest::PumpUntil([&] { return window.View().GetPresentedFrames() > 0; }, 20s))
            << "round " << round;
        // A time drawn from the round, the test's input: the view closes at other moments.
        GuiTest::Pump(std::chrono::milliseconds(round % 4 * 15));
        presented += window.View().GetPresentedFrames();
        window.Close();
        // What the renderer posted in the meantime runs now, against no view.
        GuiTest::Settle();
    }
    EXPECT_GE(presented, 16u);

    // A view left open long enough shows its rendered pages: its completions repaint it.
    ViewWindow window(path);
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return window.View().GetPresentedFrames() > 1; }, 20s));
}

// A paint that fails with an error the engine did not raise shows "Rendering error" after the
// paint, once however often the view paints while the message is up; the view paints on.
TEST(DocumentViewWindow, AFailingPaintReportsOnceAfterThePaintAndTheViewPaintsOn) {
    ViewWindow window(ViewTesting::MakePdf("three", ViewTesting::Letters(3)));
    DocumentView& view = window.View();
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return view.GetPresentedFrames() > 0; }, 20s));

    bool failing = true;
    bool engineError = false;
    int paints = 0;
    view.SetPaintHook([&] {
        ++paints;
        if (engineError) {
            throw Core::CCore_Exception(5, "a page left out");
        }
        if (failing) {
            throw std::runtime_error("out of something");
        }
    });
    std::vector<std::u16string> reports;
    int paintsUnderTheMessage = 0;
    view.SetFailureReporter([&](const std::u16string& text) {
        reports.push_back(text);
        // While the message is up, its modal loop paints the view again, which fails again.
        const int before = paints;
        for (int i = 1; i <= 2; ++i) {
            view.Redraw();
            RunLoopUntil([&] { return paints >= before + i; }, 5s);
        }
        paintsUnderTheMessage = paints - before;
    });
    view.Redraw();
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return !reports.empty(); }, 10s));
    GuiTest::Settle();
    EXPECT_EQ(reports, std::vector<std::u16string>{u"Rendering error"});
    EXPECT_EQ(paintsUnderTheMessage, 2);

    // Painting works again once the fault is gone.
    failing = false;
    const uint64_t presented = view.GetPresentedFrames();
    view.Redraw();
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return view.GetPresentedFrames() > presented; }, 10s));

    // An error the engine raised leaves the window as it was, silently.
    engineError = true;
    const int before = paints;
    view.Redraw();
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return paints > before; }, 10s));
    GuiTest::Settle();
    EXPECT_EQ(reports.size(), 1u);
    engineError = false;

    // A later failure is reported again.
    failing = true;
    view.SetFailureReporter([&](const std::u16string& text) { reports.push_back(text); });
    view.Redraw();
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return reports.size() == 2; }, 10s));
}

// At 100 % a Letter page is 816 pixels wide, as pdftoppm draws it at 96 dpi.
TEST(DocumentViewWindow, AtAHundredPercentThePageMatchesPdftoppmAtTheScreensResolution) {
    const Core::Testing::ScratchFolder scratch;
    const fs::path path = ViewTesting::MakePdf("three", ViewTesting::Letters(3));
    ViewWindow window(path, wxSize(1000, 900));
    DocumentView& view = window.View();
    view.SetZoom(100.0f);
    const PageScreenshot::Picture reference =
        PageScreenshot::RenderPageAtResolution(scratch, path, 1, 96);
    ASSERT_EQ(reference.width, 816);
    ASSERT_EQ(reference.height, 1056);
    std::optional<PageScreenshot::PageArea> area;
    double share = 1.0;
    // The screenshots are taken beside the GUI thread, which goes on painting (the capture
    // waits for the window to be drawn), until the screen shows the rendered page.
    std::atomic<bool> done{false};
    std::string id;
    std::thread capture([&] {
        id = GuiTest::WaitForWindow("^" + window.Title() + "$", 20s);
        GuiTest::WaitUntil(
            [&] {
                if (id.empty()) {
                    return true;
                }
                const PageScreenshot::Picture shot = PageScreenshot::CaptureWindow(scratch, id);
                area = PageScreenshot::FindPageArea(shot);
                share = area ? PageScreenshot::DifferingShare(shot, *area, reference) : 1.0;
                return area && area->width == 816 && share < PageScreenshot::kTolerance;
            },
            30s);
        done = true;
    });
    GuiTest::PumpUntil([&] { return done.load(); }, 40s);
    capture.join();
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(area.has_value());
    EXPECT_EQ(area->width, 816);
    EXPECT_LT(share, PageScreenshot::kTolerance);
}

}  // namespace
