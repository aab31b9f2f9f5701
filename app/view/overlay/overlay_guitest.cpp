// The overlays on a real display: the fade with a given pointer and direct timer ticks, the
// layout of both bars, the topmost rule, dragging by the picture and the modal run.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include "app/commands/buttons/unborder_button.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/overlay/fullscreen_navigation_dialog.h"

namespace {

using namespace std::chrono_literals;

// Overlays end through Retire, not a plain delete: once its window is made, an overlay must go
// through Destroy, which waits for pending events. As a deleter it also runs when a failed ASSERT
// leaves a test early. Declare the overlay after the Host, so that it is retired before its parent
// goes.
struct Retirer {
    void operator()(LayeredWindow* overlay) const { overlay->Retire(); }
};
template <class T>
using Owned = std::unique_ptr<T, Retirer>;

// A main window with a view-sized child, as the overlays' parent.
class Host {
public:
    Host() {
        frame_ =
            new wxFrame(nullptr, wxID_ANY, wxS("Overlay host"), wxPoint(0, 0), wxSize(900, 700));
        view_ = new wxWindow(frame_, wxID_ANY);
        // MakeWindow compares an overlay's parent with the application's top window, so this call
        // decides which overlays count as the main window's.
        wxTheApp->SetTopWindow(frame_);
        frame_->Show();
        GuiTest::WaitShown(*frame_);
    }
    ~Host() {
        frame_->Destroy();
        GuiTest::Settle();
    }
    wxFrame* Frame() const { return frame_; }
    wxWindow* View() const { return view_; }

private:
    wxFrame* frame_;
    wxWindow* view_;
};

// Ticks are given by calling OnTimer with the current timer, so no step waits for real time. Each
// change of state replaces the timers, so the timer has to be fetched anew for every tick.
TEST(LayeredOverlays, TheFadeHoldsFromTheStartStepsBy16AndComesBackUnderThePointer) {
    Host host;
    Owned<FullscreenExitDialog> bar(new FullscreenExitDialog(host.View()));
    // The hold runs before any window exists.
    EXPECT_TRUE(bar->IsHolding());
    EXPECT_FALSE(bar->IsFading());
    EXPECT_FALSE(bar->HasWindow());
    // Far from the bar, which will cover 168 x 47 pixels from (100, 100); a pointer inside it
    // would end the fade at the first tick.
    wxPoint pointer(1200, 1000);
    bar->SetCursorSource([&pointer] { return pointer; });
    bar->CreateSubstrate();
    bar->Show();
    bar->Move(100, 100);
    GuiTest::Settle();
    ASSERT_TRUE(bar->IsShown());
    EXPECT_EQ(bar->GetAlpha(), 255);

    bar->OnTimer(*bar->GetHoldTimer());
    EXPECT_TRUE(bar->IsFading());
    EXPECT_FALSE(bar->IsHolding());
    EXPECT_EQ(bar->GetLastAlpha(), 255);
    std::vector<int> steps;
    // Fifteen steps of 16 bring 255 down to 15, and the sixteenth stops at 0 instead of wrapping
    // around.
    for (int tick = 0; tick < 16; ++tick) {
        bar->OnTimer(*bar->GetFadeTimer());
        steps.push_back(bar->GetAlpha());
    }
    EXPECT_EQ(steps, (std::vector<int>{239, 223, 207, 191, 175, 159, 143, 127, 111, 95, 79, 63, 47,
                                       31, 15, 0}));
    // At 0 the fade goes on applying 0.
    bar->OnTimer(*bar->GetFadeTimer());
    EXPECT_EQ(bar->GetAlpha(), 0);
    EXPECT_TRUE(bar->IsFading());

    // The pointer over the overlay: opaque at once, and the hold again.
    pointer = bar->GetScreenRectangle().GetPosition() + wxPoint(3, 3);
    // The pointer is tested before the alpha, so even a fade that has reached 0 comes back.
    bar->OnTimer(*bar->GetFadeTimer());
    EXPECT_EQ(bar->GetAlpha(), 255);
    EXPECT_TRUE(bar->IsHolding());
    EXPECT_FALSE(bar->IsFading());

    // Raised between two ticks: the next tick stops the fade.
    pointer = wxPoint(1200, 1000);
    bar->OnTimer(*bar->GetHoldTimer());
    bar->OnTimer(*bar->GetFadeTimer());
    EXPECT_EQ(bar->GetAlpha(), 239);
    // The last step left 239 as the remembered alpha. 250 is above it, so the tick takes the alpha
    // as raised from outside, leaves it alone and starts the hold again.
    bar->SetAlpha(250);
    bar->OnTimer(*bar->GetFadeTimer());
    EXPECT_EQ(bar->GetAlpha(), 250);
    EXPECT_TRUE(bar->IsHolding());

    // A tick at 16 or less goes to 0.
    bar->SetAlpha(16);
    // The end of the hold remembers the alpha of that moment, here 16. The next tick therefore
    // sees no raise and takes the step to 0.
    bar->OnTimer(*bar->GetHoldTimer());
    bar->OnTimer(*bar->GetFadeTimer());
    EXPECT_EQ(bar->GetAlpha(), 0);
}

TEST(LayeredOverlays, AlphaByDistanceFollowsThePointerToTheDiagonal) {
    Host host;
    Owned<FullscreenExitDialog> bar(new FullscreenExitDialog(host.View()));
    wxPoint pointer;
    bar->SetCursorSource([&pointer] { return pointer; });
    bar->CreateSubstrate();
    bar->Show();
    bar->Move(300, 200);
    // A move is only a request to the window manager, and the cases below are in screen
    // coordinates, so the bar must have arrived first.
    GuiTest::PumpUntil([&] { return bar->GetScreenRectangle().GetPosition() == wxPoint(300, 200); },
                       3s);
    const wxRect rectangle = bar->GetScreenRectangle();
    ASSERT_EQ(rectangle.GetSize(), wxSize(168, 47));
    struct Case {
        wxPoint pointer;
        int alpha;
    };
    // Straight above the top-left corner, then past the bottom-right corner.
    const Case cases[] = {
        {{300, 200 - 100}, 255}, {{300, 200 - 145}, 255}, {{300, 200 - 200}, 200},
        {{300, 200 - 272}, 128}, {{300, 200 - 273}, 127}, {{468 + 600, 247}, 127},
    };
    // The alpha is 400 less the distance, kept within 127 to 255: 200 pixels away gives 200, 272
    // gives 128, and 600 would give -200 and so stays at 127. All these points lie beyond an end
    // of the diagonal, so the distance runs to the corner; measured to the endless line, 272
    // pixels above would come out as about 262. The given pointer may also lie off the screen, as
    // at y = -72.
    for (const Case& c : cases) {
        pointer = c.pointer;
        bar->SetAlphaByDistance(400);
        EXPECT_EQ(bar->GetAlpha(), c.alpha) << c.pointer.x << "," << c.pointer.y;
    }
}

TEST(LayeredOverlays, BothBarsLayTheirControlsOutAndTakeThePictureSize) {
    Host host;
    Owned<FullscreenExitDialog> exitBar(new FullscreenExitDialog(host.View()));
    exitBar->CreateSubstrate();
    exitBar->Show();
    // The dialog without fading and page numbers is enough for the layout;
    // FullscreenNavigationDialog would also need a BaseDocumentView.
    Owned<LayeredDialog<FullscreenNavigationDialogSubstrate>> navigation(
        new LayeredDialog<FullscreenNavigationDialogSubstrate>(host.View()));
    navigation->CreateSubstrate();
    navigation->Show();
    GuiTest::Settle();

    EXPECT_EQ(exitBar->GetClientSize(), wxSize(168, 47));
    UnborderButton* exitButton = exitBar->GetSubstrateObject()->GetButton();
    ASSERT_NE(exitButton, nullptr);
    // The margin (47 - 24) / 2 = 11 is the y, and 10 more gives the x.
    EXPECT_EQ(exitButton->GetRect(), wxRect(21, 11, 138, 24));
    EXPECT_EQ(exitButton->GetLabel(), wxS("Exit Fullscreen"));
    EXPECT_EQ(exitButton->GetButtonStyle(), UnborderButton::kStyleFlat);

    EXPECT_EQ(navigation->GetClientSize(), wxSize(498, 59));
    const FullscreenNavigationDialogSubstrate* substrate = navigation->GetSubstrateObject();
    struct Case {
        int id;
        wxRect rectangle;
    };
    const Case cases[] = {
        {FullscreenNavigationDialogSubstrate::kFirstId, {120, 14, 72, 31}},
        {FullscreenNavigationDialogSubstrate::kPreviousId, {196, 8, 53, 43}},
        {FullscreenNavigationDialogSubstrate::kNextId, {249, 8, 53, 43}},
        {FullscreenNavigationDialogSubstrate::kLastId, {306, 14, 72, 31}},
    };
    // The row is symmetric: 120 pixels are free left of the first button, and 498 - (306 + 72) =
    // 120 right of the last.
    for (const Case& c : cases) {
        UnborderButton* button = substrate->GetButton(c.id);
        ASSERT_NE(button, nullptr) << c.id;
        EXPECT_EQ(button->GetRect(), c.rectangle) << c.id;
    }
    // The labels 10 pixels outside the first and the last button.
    wxStaticText* left = substrate->GetLabel(FullscreenNavigationDialogSubstrate::kLeftLabelId);
    wxStaticText* right = substrate->GetLabel(FullscreenNavigationDialogSubstrate::kRightLabelId);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // GetRight is the last column inside the rectangle, hence the 1: the label covers 24 to 109
    // and the button starts at 120.
    EXPECT_EQ(left->GetRect().GetRight() + 1, 120 - 10);
    EXPECT_EQ(right->GetPosition().x, 306 + 72 + 10);
    // The region of the controls covers the buttons, not the panel between them.
    const wxRegion& region = substrate->GetControlRegion();
    EXPECT_EQ(region.Contains(130, 20), wxInRegion);
    EXPECT_EQ(region.Contains(5, 5), wxOutRegion);
    // x 194 falls in the gap of 4 pixels between the first button, which ends at 191, and the
    // previous one, which starts at 196.
    EXPECT_EQ(region.Contains(194, 20), wxOutRegion);
}

// The view is a child of the main window but not the main window itself, so the overlay over it
// stays on top of everything; only the one parented to the frame floats.
TEST(LayeredOverlays, AnOverlayOfTheMainWindowIsNotTopmostAnyOtherIs) {
    Host host;
    Owned<FullscreenExitDialog> overView(new FullscreenExitDialog(host.View()));
    overView->CreateSubstrate();
    overView->Show();
    Owned<FullscreenExitDialog> overFrame(new FullscreenExitDialog(host.Frame()));
    overFrame->CreateSubstrate();
    overFrame->Show();
    EXPECT_TRUE(overView->IsTopmost());
    EXPECT_TRUE(overView->HasFlag(wxSTAY_ON_TOP));
    EXPECT_FALSE(overFrame->IsTopmost());
    EXPECT_FALSE(overFrame->HasFlag(wxSTAY_ON_TOP));
    EXPECT_TRUE(overFrame->HasFlag(wxFRAME_FLOAT_ON_PARENT));
    // Placed before it is moved: centred on its parent.
    const wxRect frame = host.Frame()->GetScreenRect();
    const wxRect placed = overFrame->GetScreenRectangle();
    // The size is the substrate's 168 x 47, taken over from the picture when the window is made.
    EXPECT_EQ(placed.x, frame.x + (frame.width - 168) / 2);
    EXPECT_EQ(placed.y, frame.y + (frame.height - 47) / 2);
}

TEST(LayeredOverlays, APressOnThePictureDragsTheOverlayAndAButtonDoesNot) {
    Host host;
    Owned<FullscreenExitDialog> bar(new FullscreenExitDialog(host.View()));
    bar->CreateSubstrate();
    bar->Show();
    bar->Move(200, 150);
    GuiTest::PumpUntil([&] { return bar->GetScreenRectangle().GetPosition() == wxPoint(200, 150); },
                       3s);
    GuiTest::Drive([] {
        // The press lands 5 right and 3 down from the bar's corner, on the picture, as the button
        // starts at (21, 11). That offset is kept through the drag, so the release at (305, 233)
        // leaves the corner at (300, 230).
        GuiTest::MoveMouse(205, 153);
        GuiTest::Xdotool({"mousedown", "1"});
        GuiTest::MoveMouse(255, 193);
        GuiTest::MoveMouse(305, 233);
        GuiTest::Xdotool({"mouseup", "1"});
    });
    EXPECT_TRUE(GuiTest::PumpUntil(
        [&] { return bar->GetScreenRectangle().GetPosition() == wxPoint(300, 230); }, 3s))
        << bar->GetScreenRectangle().x << "," << bar->GetScreenRectangle().y;
}

// The overlay has no owner, so both its substrate and its window take the main window as parent.
TEST(LayeredOverlays, TheModalRunEndsWithItsAnswerAndShowsTheWindowOnAChange) {
    Host host;
    auto* overlay = new LayeredDialog<FullscreenExitDialogSubstrate>(nullptr);
    bool shownAtChange = false;
    // Queued before DoModal blocks, this runs inside the modal loop, when the substrate already
    // exists. The captured locals stay alive because DoModal returns only after EndModal.
    wxTheApp->CallAfter([&] {
        EXPECT_FALSE(overlay->IsShown());
        // Two slots answer the signal: one paints the picture again, the other shows the window.
        overlay->GetSubstrateObject()->Changed();
        // Read here, because DoModal hides the window again before it returns.
        shownAtChange = overlay->IsShown();
        overlay->EndModal(7);
    });
    EXPECT_EQ(overlay->DoModal(), 7);
    EXPECT_TRUE(shownAtChange);
    // The plain pointer has no deleter, so the overlay is retired by hand; the checks above are
    // EXPECTs, which let the test get this far when they fail.
    overlay->Retire();
}

}  // namespace
