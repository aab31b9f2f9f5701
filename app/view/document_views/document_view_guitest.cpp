// The editing view in a window on a real display: opened and closed while its pages render,
// a paint that fails, and what it shows at 100 % against pdftoppm at the screen's 96 dpi (a page
// of blend modes among them).

#include <gtest/gtest.h>

#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <iterator>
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
#include "tests/support/pdf_from_objects.h"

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

// What the view shows of a page at 100 % in a window beside pdftoppm's drawing at the
// screen's 96 dpi: the screenshot, where the page lies in it, and the share of the page shown
// otherwise. The screenshots are taken beside the GUI thread, which goes on painting (the
// capture waits for the window to be drawn), until the screen shows the rendered page, its
// share below `tolerance`.
struct ShownPage {
    PageScreenshot::Picture shot;
    PageScreenshot::Picture reference;
    std::optional<PageScreenshot::PageArea> area;
    double share = 1.0;
};

ShownPage ShownBesidePdftoppm(const Core::Testing::ScratchFolder& scratch, const fs::path& path,
                              double tolerance = PageScreenshot::kTolerance) {
    ViewWindow window(path, wxSize(1000, 900));
    DocumentView& view = window.View();
    view.SetZoom(100.0f);
    ShownPage shown;
    shown.reference = PageScreenshot::RenderPageAtResolution(scratch, path, 1, 96);
    EXPECT_EQ(shown.reference.width, 816);
    EXPECT_EQ(shown.reference.height, 1056);
    std::atomic<bool> done{false};
    std::string id;
    std::thread capture([&] {
        id = GuiTest::WaitForWindow("^" + window.Title() + "$", 20s);
        GuiTest::WaitUntil(
            [&] {
                if (id.empty()) {
                    return true;
                }
                shown.shot = PageScreenshot::CaptureWindow(scratch, id);
                shown.area = PageScreenshot::FindPageArea(shown.shot);
                shown.share = shown.area ? PageScreenshot::DifferingShare(shown.shot, *shown.area,
                                                                          shown.reference)
                                         : 1.0;
                return shown.area && shown.area->width == 816 && shown.share < tolerance;
            },
            30s);
        done = true;
    });
    GuiTest::PumpUntil([&] { return done.load(); }, 40s);
    capture.join();
    EXPECT_FALSE(id.empty()) << "no window";
    return shown;
}

// At 100 % a Letter page is 816 pixels wide, as pdftoppm draws it at 96 dpi.
TEST(DocumentViewWindow, AtAHundredPercentThePageMatchesPdftoppmAtTheScreensResolution) {
    const Core::Testing::ScratchFolder scratch;
    const fs::path path = ViewTesting::MakePdf("three", ViewTesting::Letters(3));
    const ShownPage shown = ShownBesidePdftoppm(scratch, path);
    ASSERT_TRUE(shown.area.has_value());
    EXPECT_EQ(shown.area->width, 816);
    EXPECT_LT(shown.share, PageScreenshot::kTolerance);
}

// Bars painted under blend modes whose result over white paper is not their own colour
// (Screen, Lighten, Difference, Exclusion, Color, Luminosity), each once over a blue fill (the
// page's left half) and once over the bare page: the view shows them as pdftoppm draws them,
// blended over a transparent backdrop and flattened onto white; on white paper they would
// vanish or turn dark. The bars run the page's height, so that every row is alike wherever the
// view has scrolled to, and their edges fall on whole pixels.
TEST(DocumentViewWindow, BlendModesOverTheBarePageShowAsPdftoppmDrawsThem) {
    const Core::Testing::ScratchFolder scratch;
    static constexpr const char* kModes[] = {"Screen",    "Lighten", "Difference",
                                             "Exclusion", "Color",   "Luminosity"};
    std::string states;
    std::string content = "0.2 0.4 0.8 rg 0 0 306 792 re f ";
    for (size_t i = 0; i < std::size(kModes); ++i) {
        states += "/B" + std::to_string(i) + " << /BM /" + kModes[i] + " >> ";
        for (const size_t left : {12 + 48 * i, 318 + 48 * i}) {
            content += "q /B" + std::to_string(i) + " gs 0.9 0.6 0.2 rg " + std::to_string(left) +
                       " 0 36 792 re f Q ";
        }
    }
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /ExtGState << " +
            states + ">> >> /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"};
    const std::string pdf = PdfFromObjects::Write(objects);
    const fs::path path = scratch.Write("blended.pdf", pdf);
    // The view places its picture a part of a pixel otherwise than pdftoppm, so the edges of
    // the bars (25 of a row's 816 pixels) differ; their middles are compared one by one.
    const ShownPage shown = ShownBesidePdftoppm(scratch, path, 0.04);
    ASSERT_TRUE(shown.area.has_value());
    ASSERT_EQ(shown.area->width, 816);
    EXPECT_LT(shown.share, 0.04);
    const int row = shown.area->visibleHeight / 2;
    for (size_t i = 0; i < std::size(kModes); ++i) {
        for (const size_t left : {12 + 48 * i, 318 + 48 * i}) {
            SCOPED_TRACE(std::string(kModes[i]) + (left < 306 ? " over the blue" : " on the page"));
            const int x = static_cast<int>((left + 18) * 4 / 3);
            const uint32_t a = shown.shot.At(shown.area->left + x, shown.area->top + row);
            // Every row of the page is alike.
            const uint32_t b = shown.reference.At(x, shown.reference.height / 2);
            for (const int shift : {0, 8, 16}) {
                EXPECT_NEAR(static_cast<int>((a >> shift) & 0xFF),
                            static_cast<int>((b >> shift) & 0xFF), 24)
                    << "channel at bit " << shift;
            }
        }
    }
}

}  // namespace
