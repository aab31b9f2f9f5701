// Full-screen mode of the document view in the real main frame: the command over the whole
// screen and back, nothing in hidden mode, and over the page-flip reader the exit and navigation
// bars placed by the view, counting its pages, paging, dragged and left, as a user would.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <wx/image.h>
#include <wx/stattext.h>

#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_registry.h"
#include "app/commands/buttons/unborder_button.h"
#include "app/document/controller/document_controller.h"
#include "app/ribbon/bar/pdf_ribbon_bar.h"
#include "app/ribbon/bar/ribbon_builder.h"
#include "app/shell/frame/application.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/layout/flipper.h"
#include "app/view/layout/flipper_view.h"
#include "app/view/overlay/fullscreen_navigation_dialog.h"
#include "app/view/overlay/overlay_pictures.h"
#include "platform/process/run_program.h"
#include "tests/support/test_scratch_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr uint32_t kFullscreen = 2323;

Application& TheApp() {
    return *static_cast<Application*>(wxTheApp);
}

// The overlay windows on the display, by their name.
std::vector<std::string> OverlayWindows() {
    std::istringstream ids(
        GuiTest::Xdotool({"search", "--onlyvisible", "--name", "^Vorla overlay$"}));
    std::vector<std::string> found;
    for (std::string id; ids >> id;)
        found.push_back(id);
    return found;
}

std::string OverlayOfWidth(int width) {
    for (const std::string& id : OverlayWindows()) {
        if (GuiTest::Geometry(id).width == width)
            return id;
    }
    return {};
}

// A compositing manager on the test display for as long as it lives.
class Compositor {
public:
    Compositor() {
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        char program[] = "xcompmgr";
        char* argv[] = {program, nullptr};
        if (::posix_spawnp(&pid_, program, &quiet, nullptr, argv, environ) != 0)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&quiet);
    }
    ~Compositor() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;
    bool Started() const { return pid_ > 0; }

private:
    pid_t pid_ = 0;
};

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

// The whole screen as the display shows it, composited.
wxImage Screenshot(const fs::path& file) {
    GuiTest::Drive([&] { Platform::RunProgram({"import", "-window", "root", file.string()}); });
    wxImage image;
    image.LoadFile(file.string(), wxBITMAP_TYPE_PNG);
    return image;
}

Rgb PixelAt(const wxImage& image, const wxPoint& at) {
    return {image.GetRed(at.x, at.y), image.GetGreen(at.x, at.y), image.GetBlue(at.x, at.y)};
}

// A picture's pixel with its own alpha over what lies beneath, the whole at the overlay's alpha.
Rgb Blend(const wxImage& picture, const wxPoint& at, int overlayAlpha, const Rgb& under) {
    const double a = overlayAlpha / 255.0 * (picture.GetAlpha(at.x, at.y) / 255.0);
    auto mix = [a](int top, int bottom) {
        return static_cast<int>(std::lround(a * top + (1.0 - a) * bottom));
    };
    return {mix(picture.GetRed(at.x, at.y), under.red),
            mix(picture.GetGreen(at.x, at.y), under.green),
            mix(picture.GetBlue(at.x, at.y), under.blue)};
}

bool Near(const Rgb& a, const Rgb& b, int tolerance = 6) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance;
}

class FullscreenMode : public ::testing::Test {
protected:
    void SetUp() override {
        ActionRegistry::ResetForTesting(nullptr);
        TheApp().hideMode = false;
        TheApp().CreateMainFrame();
        GetMainFrame()->SetSize(wxRect(40, 30, 1000, 700));
        GetMainFrame()->Show();
        // The frame's own X window: a frame of an earlier test may still carry the name.
        GuiTest::PumpUntil([] { return GetMainFrame()->IsShownOnScreen(); }, 15s);
        GdkWindow* gdk = gtk_widget_get_window(GetMainFrame()->GetHandle());
        ASSERT_NE(gdk, nullptr);
        window_ = std::to_string(gdk_x11_window_get_xid(gdk));
    }
    void TearDown() override {
        TheApp().CloseEverythingForTesting();
        TheApp().hideMode = false;
        ActionRegistry::ResetForTesting(nullptr);
    }

    DocumentView* OpenTwentyPages() {
        const fs::path copy = scratch_ / "twenty.pdf";
        fs::copy_file(ViewTesting::MakePdf("twenty", ViewTesting::Letters(20)), copy,
                      fs::copy_options::overwrite_existing);
        controller_ = TheApp().OpenDocument(copy.string());
        if (!controller_)
            return nullptr;
        auto* view = dynamic_cast<DocumentView*>(controller_->GetView());
        GuiTest::PumpUntil([&] { return GetActiveDocumentView() == view; }, 10s);
        ActionRegistry::Instance().UpdateAll();
        return view;
    }
    void Run(uint32_t command) { ActionRegistry::Instance().ExecuteAction(command); }
    // The reader in full screen with both bars on the display, on the spread of pages 4 and 5.
    DocumentView* ReaderInFullScreen() {
        DocumentView* view = OpenTwentyPages();
        if (view == nullptr)
            return nullptr;
        view->SetPageFlipMode(true);
        view->GoToPage(5);
        GuiTest::PumpUntil([&] { return !view->GetFlipper()->IsAnimating(); }, 10s);
        Run(kFullscreen);
        FrameCovers(1280, 1024);
        GuiTest::PumpUntil(
            [&] { return !OverlayOfWidth(498).empty() && !OverlayOfWidth(168).empty(); }, 5s);
        GuiTest::Settle();
        return view;
    }
    bool FrameCovers(int width, int height) {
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
    GuiTest::Settle();
    const GuiTest::WindowGeometry before = GuiTest::Geometry(window_);
    Run(kFullscreen);
    EXPECT_TRUE(view->IsFullScreen());
    EXPECT_TRUE(FrameCovers(1280, 1024));
    EXPECT_FALSE(RibbonBuilder::Instance().GetRibbon()->IsShown());
    EXPECT_TRUE(ActionRegistry::Instance().GetAction(kFullscreen)->IsChecked());
    // The continuous layout has no reader: no overlay window.
    GuiTest::Settle();
    EXPECT_EQ(view->GetFullscreenNavigator(), nullptr);
    EXPECT_EQ(view->GetFullscreenExitBar(), nullptr);
    EXPECT_TRUE(OverlayWindows().empty());
    EXPECT_EQ(wxWindow::FindFocus(), view);

    Run(kFullscreen);
    EXPECT_FALSE(view->IsFullScreen());
    EXPECT_TRUE(FrameCovers(before.width, before.height));
    const GuiTest::WindowGeometry after = GuiTest::Geometry(window_);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_TRUE(RibbonBuilder::Instance().GetRibbon()->IsShown());
}

TEST_F(FullscreenMode, InHiddenModeNothingSwitches) {
    DocumentView* view = OpenTwentyPages();
    ASSERT_NE(view, nullptr);
    TheApp().hideMode = true;
    view->SetPageFlipMode(true);
    Run(kFullscreen);
    view->SetFullscreen(true);
    GuiTest::Settle();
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
    ASSERT_EQ(view->GetFlipper()->GetLeftPage(), 3);
    ASSERT_EQ(view->GetFlipper()->GetRightPage(), 4);
    Run(kFullscreen);
    ASSERT_TRUE(FrameCovers(1280, 1024))
        << GuiTest::Geometry(window_).width << " x " << GuiTest::Geometry(window_).height;
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] { return !OverlayOfWidth(498).empty() && !OverlayOfWidth(168).empty(); }, 5s))
        << OverlayWindows().size() << " overlay windows; navigator "
        << (view->GetFullscreenNavigator() != nullptr) << ", layout " << view->GetViewType();
    // The view settles in the full-screen frame; the bars are placed where it was at the switch.
    GuiTest::Settle();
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
    EXPECT_EQ(bar.x, area.x + (area.width - 498) / 2);
    EXPECT_EQ(bar.y + bar.height, area.y + area.height - 40);
    EXPECT_EQ(exit.x + exit.width, area.x + area.width - 20);
    EXPECT_EQ(exit.y, area.y + 20);

    const auto* substrate = navigator->GetSubstrateObject();
    auto label = [&](int id) { return substrate->GetLabel(id)->GetLabel().utf8_string(); };
    const int left = FullscreenNavigationDialogSubstrate::kLeftLabelId;
    const int right = FullscreenNavigationDialogSubstrate::kRightLabelId;
    EXPECT_EQ(label(left), "4 / 20");
    EXPECT_EQ(label(right), "5 / 20");
    // The buttons run the commands of the ribbon.
    EXPECT_EQ(substrate->GetButton(FullscreenNavigationDialogSubstrate::kNextId)->GetAction(),
              ActionRegistry::Instance().GetAction(2312));
    EXPECT_EQ(substrate->GetButton(FullscreenNavigationDialogSubstrate::kFirstId)->GetAction(),
              ActionRegistry::Instance().GetAction(1935));

    // Next, clicked.
    GuiTest::Drive([&] { GuiTest::ClickAt(bar.x + 249 + 26, bar.y + 8 + 21); });
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return label(left) == "6 / 20"; }, 5s)) << label(left);
    EXPECT_EQ(label(right), "7 / 20");
    // The current page is the left one.
    EXPECT_EQ(view->GetCurrentPage(), 6);

    // Keys typed with the focus on the bar: the bar hands the focus back, and the arrow turns
    // one sheet as in the view.
    GuiTest::Drive([&] {
        GuiTest::Xdotool({"windowfocus", "--sync", navigation});
        GuiTest::Xdotool({"key", "Right"});
    });
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return label(left) == "8 / 20"; }, 5s)) << label(left);
    EXPECT_EQ(label(right), "9 / 20");
    EXPECT_TRUE(view->IsFullScreen());
    // A key that reaches the bar itself goes on to the view, but Enter and Escape, which do
    // nothing there.
    auto press = [&](int code) {
        for (wxEventType type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP}) {
            wxKeyEvent key(type);
            key.m_keyCode = code;
            key.SetEventObject(navigator);
            navigator->GetEventHandler()->ProcessEvent(key);
        }
    };
    press(WXK_LEFT);
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return label(left) == "6 / 20"; }, 5s)) << label(left);
    for (int code : {WXK_RETURN, WXK_NUMPAD_ENTER, WXK_ESCAPE})
        press(code);
    GuiTest::Drive([&] { GuiTest::Xdotool({"key", "--window", navigation, "Return", "Escape"}); });
    GuiTest::Settle();
    EXPECT_TRUE(view->IsFullScreen());
    EXPECT_NE(view->GetFullscreenNavigator(), nullptr);
    EXPECT_EQ(label(left), "6 / 20");

    // Last: page 20 lies alone on the left, and the right label, past the count, is empty.
    GuiTest::Drive([&] { GuiTest::ClickAt(bar.x + 306 + 36, bar.y + 14 + 15); });
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return label(left) == "20 / 20"; }, 5s)) << label(left);
    EXPECT_EQ(label(right), "");
    EXPECT_EQ(view->GetFlipper()->GetRightPage(), 20);
    // Page indexes 4 and 5, as the view would give them.
    navigator->SetLeftPageNumber(4 + 1);
    navigator->SetRightPageNumber(5 + 1);
    EXPECT_EQ(label(left), "5 / 20");
    EXPECT_EQ(label(right), "6 / 20");
    navigator->SetLeftPageNumber(0);
    EXPECT_EQ(label(left), "");
    view->UpdateFullscreenNavigator();
    EXPECT_EQ(label(left), "20 / 20");

    // The bar's picture is its handle.
    GuiTest::Drive([&] {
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
        3s))
        << GuiTest::Geometry(navigation).x << "," << GuiTest::Geometry(navigation).y << " from "
        << bar.x << "," << bar.y;

    // Exit Fullscreen leaves the mode, and both bars go.
    GuiTest::Drive([&] { GuiTest::ClickAt(exit.x + 21 + 69, exit.y + 11 + 12); });
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return !view->IsFullScreen(); }, 5s));
    EXPECT_EQ(view->GetFullscreenNavigator(), nullptr);
    EXPECT_EQ(view->GetFullscreenExitBar(), nullptr);
    EXPECT_TRUE(GuiTest::PumpUntil([] { return OverlayWindows().empty(); }, 3s));
    EXPECT_FALSE(GetMainFrame()->IsFullScreen());
}

TEST_F(FullscreenMode, ASheetCarriedOverTheSpineTakesTheBarsAwayUntilItLiesFlat) {
    DocumentView* view = ReaderInFullScreen();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetFullscreenNavigator(), nullptr);
    ASSERT_NE(view->GetFullscreenExitBar(), nullptr);
    // The bottom right corner of the right page, dragged to the middle of the left one.
    const Flipper& book = view->GetFlipper()->GetFlipper();
    auto onScreen = [&](float sx, float sy) {
        const float s = book.GetFit() / 100;
        return view->ClientToScreen(
            wxPoint(static_cast<int>(book.GetX0() + (sx + book.GetWidth()) * s),
                    static_cast<int>(book.GetY0() + (sy + book.GetHeight() / 2) * s)));
    };
    const wxPoint corner = onScreen(book.GetWidth() - 10, book.GetHeight() / 2 - 10);
    const wxPoint across = onScreen(-book.GetWidth() / 2, book.GetHeight() / 2 - 10);
    GuiTest::Drive([&] {
        GuiTest::MoveMouse(corner.x, corner.y);
        GuiTest::Xdotool({"mousedown", "1"});
        GuiTest::MoveMouse((corner.x + across.x) / 2, corner.y);
        GuiTest::MoveMouse(across.x, across.y);
    });
    // The sheet follows the pointer over the spine. On a busy display a move can go missing:
    // the pointer moves on there, as a hand would.
    FlipperView* reader = view->GetFlipper();
    auto overTheSpine = [&] { return reader->IsTurningPage() && reader->GetTarget().x < 0; };
    for (int step = 1; step <= 5 && !GuiTest::PumpUntil(overTheSpine, 1s); ++step)
        GuiTest::Drive([&] { GuiTest::MoveMouse(across.x - step, across.y); });
    EXPECT_TRUE(overTheSpine()) << "mode " << reader->GetMode() << ", target at "
                                << reader->GetTarget().x;
    EXPECT_EQ(view->GetFullscreenNavigator(), nullptr);
    EXPECT_EQ(view->GetFullscreenExitBar(), nullptr);
    EXPECT_TRUE(GuiTest::PumpUntil([] { return OverlayWindows().empty(); }, 3s));
    GuiTest::Drive([] { GuiTest::Xdotool({"mouseup", "1"}); });

    // Let go beyond the spine, the sheet falls over; flat again, both bars come back at once
    // with the new spread's numbers.
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return view->GetFullscreenNavigator() != nullptr; }, 10s));
    EXPECT_NE(view->GetFullscreenExitBar(), nullptr);
    EXPECT_FALSE(view->GetFlipper()->IsTurningPage());
    EXPECT_EQ(view->GetFlipper()->GetLeftPage(), 5);
    const auto* substrate = view->GetFullscreenNavigator()->GetSubstrateObject();
    EXPECT_EQ(substrate->GetLabel(FullscreenNavigationDialogSubstrate::kLeftLabelId)
                  ->GetLabel()
                  .utf8_string(),
              "6 / 20");
    EXPECT_EQ(substrate->GetLabel(FullscreenNavigationDialogSubstrate::kRightLabelId)
                  ->GetLabel()
                  .utf8_string(),
              "7 / 20");
    EXPECT_TRUE(GuiTest::PumpUntil(
        [&] { return !OverlayOfWidth(498).empty() && !OverlayOfWidth(168).empty(); }, 5s));
}

TEST_F(FullscreenMode, UnderACompositingManagerTheBarsBlendOverThePageFadeOutAndComeBackNear) {
    Compositor compositor;
    if (!compositor.Started())
        GTEST_SKIP() << "xcompmgr is not installed";
    ASSERT_TRUE(GuiTest::PumpUntil(
        [] { return gdk_screen_is_composited(gdk_screen_get_default()) != FALSE; }, 10s));
    // The pointer far from where both bars will be.
    GuiTest::Drive([] { GuiTest::MoveMouse(200, 500); });
    DocumentView* view = ReaderInFullScreen();
    ASSERT_NE(view, nullptr);
    FullscreenNavigationDialog* navigator = view->GetFullscreenNavigator();
    LayeredWindow* exitBar = view->GetFullscreenExitBar();
    ASSERT_NE(navigator, nullptr);
    ASSERT_NE(exitBar, nullptr);
    EXPECT_TRUE(navigator->IsComposited());
    EXPECT_TRUE(exitBar->IsComposited());
    EXPECT_EQ(navigator->GetAlpha(), 127);
    EXPECT_EQ(exitBar->GetAlpha(), 127);
    EXPECT_TRUE(navigator->IsHolding());
    // The navigation bar dragged up over the white pages; the exit bar stays over the black
    // around the spread. Then the pointer far from both again.
    const wxPoint from = navigator->GetScreenRectangle().GetPosition();
    GuiTest::Drive([&] {
        GuiTest::MoveMouse(from.x + 4, from.y + 4);
        GuiTest::Xdotool({"mousedown", "1"});
        GuiTest::MoveMouse(from.x + 4, from.y - 96);
        GuiTest::MoveMouse(from.x + 4, from.y - 196);
        GuiTest::Xdotool({"mouseup", "1"});
        GuiTest::MoveMouse(200, 400);
    });
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] { return navigator->GetScreenRectangle().GetPosition() == from - wxPoint(0, 200); },
        3s));
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] { return navigator->GetAlpha() == 127 && exitBar->GetAlpha() == 127; }, 3s));

    // A point of each bar's panel, clear of its controls, and one of what lies beneath just
    // outside the bar at the same height.
    const wxImage navigationPicture = OverlayPictures::Load(10371).ConvertToImage();
    const wxImage exitPicture = OverlayPictures::Load(10306).ConvertToImage();
    ASSERT_TRUE(navigationPicture.HasAlpha());
    const wxRect bar = navigator->GetScreenRectangle();
    const wxRect exit = exitBar->GetScreenRectangle();
    const wxPoint inBar(10, 29);
    const wxPoint inExit(6, 23);
    const wxPoint besideBar = bar.GetPosition() + wxPoint(-8, 29);
    const wxPoint besideExit = exit.GetPosition() + wxPoint(-8, 23);

    const wxImage half = Screenshot(scratch_ / "half.png");
    ASSERT_TRUE(half.IsOk());
    const Rgb underBar = PixelAt(half, besideBar);
    const Rgb underExit = PixelAt(half, besideExit);
    const Rgb blended = PixelAt(half, bar.GetPosition() + inBar);
    EXPECT_TRUE(Near(blended, Blend(navigationPicture, inBar, 127, underBar)))
        << blended << " for " << Blend(navigationPicture, inBar, 127, underBar) << " over "
        << underBar;
    // Not simply the page, nor the picture drawn opaque.
    EXPECT_TRUE(Near(underBar, Rgb{255, 255, 255})) << underBar;
    EXPECT_FALSE(Near(blended, underBar));
    EXPECT_FALSE(Near(blended, Blend(navigationPicture, inBar, 255, underBar)));
    const Rgb exitBlended = PixelAt(half, exit.GetPosition() + inExit);
    EXPECT_TRUE(Near(exitBlended, Blend(exitPicture, inExit, 127, underExit)))
        << exitBlended << " for " << Blend(exitPicture, inExit, 127, underExit);

    // After the hold the bars fade out and leave the page as it is.
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] { return navigator->GetAlpha() == 0 && exitBar->GetAlpha() == 0; }, 20s))
        << static_cast<int>(navigator->GetAlpha());
    GuiTest::Settle();
    const wxImage gone = Screenshot(scratch_ / "gone.png");
    EXPECT_TRUE(Near(PixelAt(gone, bar.GetPosition() + inBar), underBar, 2))
        << PixelAt(gone, bar.GetPosition() + inBar) << " over " << underBar;
    EXPECT_TRUE(Near(PixelAt(gone, exit.GetPosition() + inExit), underExit, 2));
    EXPECT_NE(view->GetFullscreenNavigator(), nullptr);

    // The pointer close to the exit bar, over the view: that bar comes back opaque, the far one
    // at half.
    const wxPoint close = exit.GetPosition() + wxPoint(-30, exit.height / 2);
    GuiTest::Drive([&] {
        GuiTest::MoveMouse(close.x - 5, close.y);
        GuiTest::MoveMouse(close.x, close.y);
    });
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return exitBar->GetAlpha() == 255; }, 5s))
        << static_cast<int>(exitBar->GetAlpha());
    EXPECT_EQ(navigator->GetAlpha(), 127);
    GuiTest::Settle();
    const wxImage back = Screenshot(scratch_ / "back.png");
    const Rgb opaque = PixelAt(back, exit.GetPosition() + inExit);
    EXPECT_TRUE(Near(opaque, Blend(exitPicture, inExit, 255, underExit)))
        << opaque << " for " << Blend(exitPicture, inExit, 255, underExit);
    EXPECT_TRUE(Near(PixelAt(back, bar.GetPosition() + inBar),
                     Blend(navigationPicture, inBar, 127, underBar)));
}

}  // namespace
