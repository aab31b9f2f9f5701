// The view's tip on a real display: hovering a note in the Edit tool shows its author and text
// beside the pointer, leaving the note hides it, and a click on the tip reaches the page under
// it as an ordinary click.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/gui_test_support/gui_driver.h"
#include "app/view/document_view.h"
#include "app/view/view_test_support.h"
#include "app/view/view_window_test_support.h"
#include "pdf_document/page.h"

namespace {

using namespace std::chrono_literals;
using ViewTesting::ScreenPixel;
using ViewTesting::ViewWindow;
using ViewTesting::WaitForFrame;

// An image 200 x 100 points at (100, 400) with a note by "Reviewer" over its middle.
std::filesystem::path NoteOverImage() {
    return ViewTesting::MakePdf(
        "note-over-image", {},
        "<< /PageSize [612 792] >> setpagedevice gsave 100 400 translate 200 100 scale "
        "2 2 8 [2 0 0 -2 0 2] {<00ff80c0>} image grestore "
        "[ /Subtype /Text /Rect [180 440 200 460] /Title (Reviewer) "
        "/Contents (A note over the image) /ANN pdfmark showpage");
}

void MoveTo(ViewWindow& window, wxPoint at) {
    GuiTest::Drive([&] {
        GuiTest::Activate(GuiTest::WaitForWindow("^" + window.Title() + "$", 20s));
        GuiTest::MoveMouse(at.x - 3, at.y - 3);
        std::this_thread::sleep_for(60ms);
        GuiTest::MoveMouse(at.x, at.y);
        std::this_thread::sleep_for(100ms);
    });
}

TEST(ViewToolTip, ANotesTipShowsItsAuthorAndTextGoesWhenLeftAndPassesItsClickOn) {
    ViewWindow window(NoteOverImage());
    DocumentView& view = window.View();
    WaitForFrame(view);
    view.SetZoom(100.0f);
    view.OnVScroll(6, 0);
    view.SetEditMode(DocumentView::kEdit);
    window.Document().GetPage(0)->Load();
    view.Refresh();
    ViewTesting::Pump(200ms);
    ToolTip& tip = view.GetToolTip();

    MoveTo(window, ScreenPixel(window, {190.0f, 450.0f}));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return tip.IsShown(); }, 5s)) << "no tip over the note";
    EXPECT_EQ(tip.GetTitle(), u"Reviewer");
    EXPECT_EQ(tip.GetText(), u"A note over the image");

    // Off the note, over the image and clear of the tip: the tip goes.
    MoveTo(window, ScreenPixel(window, {120.0f, 480.0f}));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return !tip.IsShown(); }, 5s));
    EXPECT_NE(view.GetActiveTransformer(), nullptr) << "no hover frame over the image";

    // Back on the note, then a click on the tip, which stands over the image: the tip goes and
    // the click selects the image under it.
    MoveTo(window, ScreenPixel(window, {190.0f, 450.0f}));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return tip.IsShown(); }, 5s));
    const wxRect shown = tip.GetWindow()->GetScreenRect();
    const wxPoint onTip(shown.x + shown.width / 2, shown.y + shown.height / 2);
    const wxPoint client = view.ScreenToClient(onTip);
    ASSERT_TRUE(view.wxWindow::GetClientRect().Contains(client));
    GuiTest::Drive([&] {
        GuiTest::MoveMouse(onTip.x, onTip.y);
        std::this_thread::sleep_for(100ms);
        GuiTest::Xdotool({"click", "1"});
        std::this_thread::sleep_for(100ms);
    });
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return !tip.IsShown(); }, 5s));
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] {
            return view.GetSelectedImage() != nullptr && view.GetActiveTransformer()->IsActive();
        },
        5s))
        << "the click on the tip did not reach the page";
}

}  // namespace
