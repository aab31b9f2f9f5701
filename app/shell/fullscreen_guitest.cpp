// Full-screen mode of the document view in the real main frame: the command over the whole
// screen and back, nothing in hidden mode, and over the page-flip reader the exit and navigation
// bars placed by the view, counting its pages, paging, dragged and left, as a user would.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/stattext.h>

#include "app/actions/action_helpers.h"
#include "app/actions/action_registry.h"
#include "app/buttons/unborder_button.h"
#include "app/document_controller/document_controller.h"
#include "app/gui_test_support/gui_driver.h"
#include "app/layout/flipper_view.h"
#include "app/overlay/fullscreen_navigation_dialog.h"
#include "app/ribbon/pdf_ribbon_bar.h"
#include "app/ribbon/ribbon_builder.h"
#include "app/shell/application.h"
#include "app/shell/main_frame.h"
#include "app/view/document_view.h"
#include "app/view/view_test_support.h"
#include "base/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The id of the command in the action registry, used both to run it and to look up its checked
// state.
constexpr uint32_t kFullscreen = 2323;

// The cast is not checked: the test program has to run with an Application as its wxTheApp.
Application& TheApp() {
    return *static_cast<Application*>(wxTheApp);
}

// The overlay windows on the display, by their name.
std::vector<std::string> OverlayWindows() {
    // The search prints the ids separated by white space. The pattern is anchored at both ends, so
    // longer titles that contain the words do not match, and no match leaves the list empty.
    std::istringstream ids(
        GuiTest::Xdotool({"search", "--onlyvisible", "--name", "^Vorla overlay$"}));
    std::vector<std::string> found;
    for (std::string id; ids >> id;)
        found.push_back(id);
    return found;
}

// Both bars carry the same window name, so their width tells them apart: 498 for the navigation
// bar, 168 for the exit bar. Empty while no such window is up, which lets callers poll with it.
std::string OverlayOfWidth(int width) {
    for (const std::string& id : OverlayWindows()) {
        if (GuiTest::Geometry(id).width == width)
            return id;
    }
    return {};
}

class FullscreenMode : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry and the hidden mode outlive a single test, so both are put back before the
        // frame is made.
        ActionRegistry::ResetForTesting(nullptr);
        TheApp().hideMode = false;
        TheApp().CreateMainFrame();
        // Smaller than the screen and away from its corner, so that going to full screen and
        // coming back both change the geometry.
        GetMainFrame()->SetSize(wxRect(40, 30, 1000, 700));
        GetMainFrame()->Show();
        // The frame's own X window: a frame of an earlier test may still carry the name.
        GuiTest::PumpUntil([] { return GetMainFrame()->IsShownOnScreen(); }, 15s);
        // The GDK window exists once the widget is realized, hence the wait before it. Its X id is
        // kept as text, the form in which xdotool takes it.
        GdkWindow* gdk = gtk_widget_get_window(GetMainFrame()->GetHandle());
        ASSERT_NE(gdk, nullptr);
        window_ = std::to_string(gdk_x11_window_get_xid(gdk));
    }
    void TearDown() override {
        // The windows go first and the registry after them, the reverse of the order in SetUp.
        TheApp().CloseEverythingForTesting();
        TheApp().hideMode = false;
        ActionRegistry::ResetForTesting(nullptr);
    }

    // Null when the document does not open or its view is of another type, so each test asserts
    // the result before using it.
    DocumentView* OpenTwentyPages() {
        const fs::path copy = scratch_ / "twenty.pdf";
        // The test opens a copy in its own scratch folder, which leaves the generated file
        // untouched.
        fs::copy_file(ViewTesting::MakePdf("twenty", ViewTesting::Letters(20)), copy,
                      fs::copy_options::overwrite_existing);
        controller_ = TheApp().OpenDocument(copy.string());
        if (!controller_)
            return nullptr;
        auto* view = dynamic_cast<DocumentView*>(controller_->GetView());
        // The view has to be the active one before the actions are refreshed, so that they take
        // their state with the document open.
        GuiTest::PumpUntil([&] { return GetActiveDocumentView() == view; }, 10s);
        ActionRegistry::Instance().UpdateAll();
        return view;
    }
    void Run(uint32_t command) { ActionRegistry::Instance().ExecuteAction(command); }
    bool FrameCovers(int width, int height) {
        // Asks the X server for the size instead of the toolkit, and keeps asking, because the
        // window manager resizes the frame some time after the request.
        return GuiTest::PumpUntil(
            [&] {
                const GuiTest::WindowGeometry g = GuiTest::Geometry(window_);
                return g.width == width && g.height == height;
            },
            10s);
    }

    Core::Testing::ScratchFolder scratch_;
    std::string window_;
    std::shared_ptr<DocumentController> controller_;
};

TEST_F(FullscreenMode, TheCommandCoversTheScreenWithoutOverlaysInTheContinuousLayoutAndComesBack) {
    DocumentView* view = OpenTwentyPages();
    ASSERT_NE(view, nullptr);
    GuiTest::Pump(300ms);
    // Taken after the frame has settled; the way back is measured against it.
    const GuiTest::WindowGeometry before = GuiTest::Geometry(window_);
    Run(kFullscreen);
    EXPECT_TRUE(view->IsFullScreen());
    // The size of the whole test display, so the tests need a screen of 1280 by 1024.
    EXPECT_TRUE(FrameCovers(1280, 1024));
    EXPECT_FALSE(RibbonBuilder::Instance().GetRibbon()->IsShown());
    EXPECT_TRUE(ActionRegistry::Instance().GetAction(kFullscreen)->IsChecked());
    // The continuous layout has no reader: no overlay window.
    GuiTest::Pump(300ms);
    EXPECT_EQ(view->GetFullscreenNavigator(), nullptr);
    EXPECT_EQ(view->GetFullscreenExitBar(), nullptr);
    EXPECT_TRUE(OverlayWindows().empty());
    EXPECT_EQ(wxWindow::FindFocus(), view);

    Run(kFullscreen);
    EXPECT_FALSE(view->IsFullScreen());
    // The size is waited for first; the position is read once the frame is back at its old size.
    EXPECT_TRUE(FrameCovers(before.width, before.height));
    const GuiTest::WindowGeometry after = GuiTest::Geometry(window_);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_TRUE(RibbonBuilder::Instance().GetRibbon()->IsShown());
}

TEST_F(FullscreenMode, InHiddenModeNothingSwitches) {
    DocumentView* view = OpenTwentyPages();
    ASSERT_NE(view, nullptr);
    // Set after the document is open, so that what is tested is the switch and not the opening.
    TheApp().hideMode = true;
    // The page-flip reader is the layout that brings up the bars, so finding none below says
    // something about the hidden mode.
    view->SetPageFlipMode(true);
    Run(kFullscreen);
    // The second way in, straight to the view and past the command, must be refused as well.
    view->SetFullscreen(true);
    GuiTest::Pump(300ms);
    EXPECT_FALSE(GetMainFrame()->IsFullScreen());
    EXPECT_FALSE(view->IsFullScreen());
    EXPECT_EQ(view->GetFullscreenNavigator(), nullptr);
    EXPECT_TRUE(OverlayWindows().empty());
}

TEST_F(FullscreenMode, OverThePageFlipReaderTheBarsSitByTheViewPageDragAndLeave) {
    DocumentView* view = OpenTwentyPages();
    ASSERT_NE(view, nullptr);
    view->SetPageFlipMode(true);
    ASSERT_NE(view->GetFlipper(), nullptr);
    EXPECT_EQ(view->GetViewType(), 4);
    // Page 1 stands alone on the right: page 5 is the right page of the spread of 4 and 5.
    view->GoToPage(5);
    // The sheet turns over two spreads at once.
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return !view->GetFlipper()->IsAnimating(); }, 10s));
    // The reader counts from 0, so 3 and 4 are pages 4 and 5.
    ASSERT_EQ(view->GetFlipper()->GetLeftPage(), 3);
    ASSERT_EQ(view->GetFlipper()->GetRightPage(), 4);
    Run(kFullscreen);
    ASSERT_TRUE(FrameCovers(1280, 1024))
        << GuiTest::Geometry(window_).width << " x " << GuiTest::Geometry(window_).height;
    // Both bars must be up before their geometry is read; an empty id would make the numbers below
    // meaningless.
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] { return !OverlayOfWidth(498).empty() && !OverlayOfWidth(168).empty(); }, 5s))
        << OverlayWindows().size() << " overlay windows; navigator "
        << (view->GetFullscreenNavigator() != nullptr) << ", layout " << view->GetViewType();
    // The view settles in the full-screen frame; the bars are placed where it was at the switch.
    GuiTest::Pump(300ms);
    const wxRect area = view->GetScreenRect();
    const std::string navigation = OverlayOfWidth(498);
    const std::string exitBar = OverlayOfWidth(168);
    const GuiTest::WindowGeometry bar = GuiTest::Geometry(navigation);
    const GuiTest::WindowGeometry exit = GuiTest::Geometry(exitBar);
    FullscreenNavigationDialog* navigator = view->GetFullscreenNavigator();
    ASSERT_NE(navigator, nullptr);
    const wxRect placed = navigator->GetScreenRectangle();
    EXPECT_EQ(bar.x, placed.x);
    EXPECT_EQ(bar.y, placed.y);
    EXPECT_EQ(bar.height, 59);
    EXPECT_EQ(exit.height, 47);
    // Centred across the view: in an area 1280 wide the bar starts (1280 - 498) / 2 = 391 from its
    // left edge. Its lower edge stays 40 above the view's, while the exit bar keeps 20 from the
    // top and the right.
    EXPECT_EQ(bar.x, area.x + (area.width - 498) / 2);
    EXPECT_EQ(bar.y + bar.height, area.y + area.height - 40);
    EXPECT_EQ(exit.x + exit.width, area.x + area.width - 20);
    EXPECT_EQ(exit.y, area.y + 20);

    const auto* substrate = navigator->GetSubstrateObject();
    // Reads the label anew at each call, so it can serve as the condition of a wait.
    auto label = [&](int id) { return substrate->GetLabel(id)->GetLabel().utf8_string(); };
    const int left = FullscreenNavigationDialogSubstrate::kLeftLabelId;
    const int right = FullscreenNavigationDialogSubstrate::kRightLabelId;
    // Page numbers on the labels count from 1, unlike those of the reader.
    EXPECT_EQ(label(left), "4 / 20");
    EXPECT_EQ(label(right), "5 / 20");
    // The buttons run the commands of the ribbon.
    EXPECT_EQ(substrate->GetButton(FullscreenNavigationDialogSubstrate::kNextId)->GetAction(),
              ActionRegistry::Instance().GetAction(2312));
    EXPECT_EQ(substrate->GetButton(FullscreenNavigationDialogSubstrate::kFirstId)->GetAction(),
              ActionRegistry::Instance().GetAction(1935));

    // Next, clicked.
    GuiTest::Drive([&] { GuiTest::ClickAt(bar.x + 249 + 26, bar.y + 8 + 21); });
    // One step turns a whole spread, from 4 and 5 to 6 and 7.
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return label(left) == "6 / 20"; }, 5s)) << label(left);
    EXPECT_EQ(label(right), "7 / 20");
    // The current page is the left one.
    EXPECT_EQ(view->GetCurrentPage(), 6);

    // Enter and Escape typed on the bar change nothing.
    GuiTest::Drive([&] { GuiTest::Xdotool({"key", "--window", navigation, "Return", "Escape"}); });
    GuiTest::Pump(300ms);
    EXPECT_TRUE(view->IsFullScreen());
    EXPECT_NE(view->GetFullscreenNavigator(), nullptr);
    EXPECT_EQ(label(left), "6 / 20");

    // The bar's picture is its handle.
    GuiTest::Drive([&] {
        // Pressed 4 inside the corner and released at -46 and -56, the pointer travels -50 and
        // -60, and the bar must move by the same. The stop halfway gives the drag more than one
        // motion event.
        GuiTest::MoveMouse(bar.x + 4, bar.y + 4);
        GuiTest::Xdotool({"mousedown", "1"});
        GuiTest::MoveMouse(bar.x - 20, bar.y - 30);
        GuiTest::MoveMouse(bar.x - 46, bar.y - 56);
        GuiTest::Xdotool({"mouseup", "1"});
    });
    EXPECT_TRUE(GuiTest::PumpUntil(
        [&] {
            const GuiTest::WindowGeometry moved = GuiTest::Geometry(navigation);
            return moved.x == bar.x - 50 && moved.y == bar.y - 60;
        },
        3s));

    // Exit Fullscreen leaves the mode, and both bars go.
    GuiTest::Drive([&] { GuiTest::ClickAt(exit.x + 21 + 69, exit.y + 11 + 12); });
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return !view->IsFullScreen(); }, 5s));
    EXPECT_EQ(view->GetFullscreenNavigator(), nullptr);
    EXPECT_EQ(view->GetFullscreenExitBar(), nullptr);
    // The view lets go of the bars at once, but their X windows can vanish a little later, so this
    // is waited for.
    EXPECT_TRUE(GuiTest::PumpUntil([] { return OverlayWindows().empty(); }, 3s));
    EXPECT_FALSE(GetMainFrame()->IsFullScreen());
}

}  // namespace
