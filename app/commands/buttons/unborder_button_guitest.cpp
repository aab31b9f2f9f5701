// The flat image button and the colour button on a real display.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

#include "app/commands/actions/action.h"
#include "app/commands/actions/action_registry.h"
#include "app/commands/buttons/color_button.h"
#include "app/commands/buttons/unborder_button.h"
#include "app/shell/gui_test_support/gui_driver.h"

namespace {

using namespace std::chrono_literals;

// Counts executions in an int owned by the fixture. Update is empty, so the action's state changes
// only when a test changes it.
class CountingAction : public Action {
public:
    explicit CountingAction(int* runs) : runs_(runs) {}
    void Execute(const ActionParams&) override { ++*runs_; }
    void Update(const ActionParams&) override {}

private:
    int* runs_;
};

// A single-colour bitmap, so one sampled pixel is enough to tell which icon is shown.
wxBitmap Square(const wxColour& colour, int size = 16) {
    wxImage image(size, size);
    image.SetRGB(wxRect(0, 0, size, size), colour.Red(), colour.Green(), colour.Blue());
    return wxBitmap(image);
}

// Gives each test a fresh registry in which one command has an action, and a visible frame with a
// panel to hold the buttons. The count starts at zero for every test because GoogleTest builds a
// new fixture each time.
class ButtonTest : public ::testing::Test {
protected:
    static constexpr uint32_t kCommand = 9607;
    void SetUp() override {
        // The factory lookup yields nothing for other commands, which the test with an unknown id
        // relies on.
        ActionRegistry::ResetForTesting([this](const ActionRow& row) -> ActionFactory {
            if (row.commandId != kCommand)
                return nullptr;
            return [this] { return std::make_shared<CountingAction>(&runs_); };
        });
        action_ = ActionRegistry::Instance().GetAction(kCommand);
        action_->Enable();
        frame_ = new wxFrame(nullptr, wxID_ANY, "buttons", wxDefaultPosition, wxSize(300, 200));
        panel_ = new wxPanel(frame_);
        frame_->Show();
    }
    void TearDown() override {
        // The panel and its buttons go with the frame. Each bound button holds its own share of
        // the action, so it can still detach if it is destroyed after the registry is reset.
        frame_->Destroy();
        ActionRegistry::ResetForTesting(nullptr);
    }
    // Sends a press and a release straight to the window's handler, in client coordinates. No
    // enter event is sent, so this also shows that a click does not depend on the hover flag.
    void Click(wxWindow* window, wxPoint at) {
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent event(type);
            event.SetEventObject(window);
            event.m_x = at.x;
            event.m_y = at.y;
            event.m_leftDown = type == wxEVT_LEFT_DOWN;
            window->GetEventHandler()->ProcessEvent(event);
        }
    }

    int runs_ = 0;
    std::shared_ptr<Action> action_;
    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
};

TEST_F(ButtonTest, AReleaseOverTheButtonRunsItsActionOnce) {
    auto* button =
        new UnborderButton(kCommand, Square(*wxRED), Square(*wxGREEN), wxBitmap(), wxBitmap());
    ASSERT_TRUE(button->Create(panel_, wxID_ANY, "Add", wxPoint(10, 10), wxSize(60, 40)));
    Click(button, wxPoint(30, 20));
    EXPECT_EQ(runs_, 1);
    // Pressed over the button, released outside: nothing.
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.m_x = 30;
    down.m_y = 20;
    button->GetEventHandler()->ProcessEvent(down);
    wxMouseEvent up(wxEVT_LEFT_UP);
    // 200 lies beyond the 60-pixel width, so the release clears the press without a click.
    up.m_x = 200;
    up.m_y = 20;
    button->GetEventHandler()->ProcessEvent(up);
    EXPECT_EQ(runs_, 1);
    // The keyboard does not run it.
    wxKeyEvent space(wxEVT_KEY_DOWN);
    space.m_keyCode = WXK_SPACE;
    button->GetEventHandler()->ProcessEvent(space);
    EXPECT_EQ(runs_, 1);
    // A real click through the X server.
    GuiTest::PumpUntil([&] { return button->IsShownOnScreen(); });
    // Keeps events flowing for 200 ms more before the screen position is read and the pointer is
    // moved.
    const auto until = std::chrono::steady_clock::now() + 200ms;
    GuiTest::PumpUntil([&] { return std::chrono::steady_clock::now() > until; });
    const wxPoint centre = button->GetScreenRect().GetPosition() + wxPoint(30, 20);
    GuiTest::Xdotool(
        {"mousemove", "--sync", std::to_string(centre.x), std::to_string(centre.y), "click", "1"});
    // One run came from the synthetic click, so the real one must bring the count to exactly 2; it
    // arrives asynchronously, hence the wait of up to 5 seconds.
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return runs_ == 2; }, 5s));
}

TEST_F(ButtonTest, WithoutAnActionAReleaseDoesNothing) {
    auto* button = new UnborderButton(Square(*wxRED));
    ASSERT_TRUE(button->Create(panel_, wxID_ANY, "", wxPoint(10, 10), wxSize(40, 40)));
    Click(button, wxPoint(20, 20));
    EXPECT_EQ(runs_, 0);
    EXPECT_EQ(button->GetAction(), nullptr);
    auto* unknown = new UnborderButton(4242, Square(*wxRED), wxBitmap(), wxBitmap(), wxBitmap());
    ASSERT_TRUE(unknown->Create(panel_, wxID_ANY));
    EXPECT_EQ(unknown->GetAction(), nullptr);
    // With no label and the default size the client area is 16 + 4 = 20 pixels square, so (5, 5)
    // is inside and the click does reach the button.
    Click(unknown, wxPoint(5, 5));
    EXPECT_EQ(runs_, 0);
}

TEST_F(ButtonTest, StatesSentBeforeTheWindowApplyAtTheNextRefresh) {
    action_->Disable();
    auto* button = new UnborderButton(kCommand, Square(*wxRED), wxBitmap(), wxBitmap(), wxBitmap());
    ASSERT_TRUE(button->Create(panel_, wxID_ANY, "Remove", wxPoint(10, 10), wxSize(60, 40)));
    EXPECT_TRUE(button->IsThisEnabled());  // The disable came before the window.
    // Repeats the change now that the window exists, so this time the binding passes the disable
    // on to wxControl.
    action_->Enable();
    action_->Disable();
    EXPECT_FALSE(button->IsThisEnabled());
    action_->SetChecked(true);
    EXPECT_TRUE(button->IsChecked());
    action_->Hide();
    EXPECT_FALSE(button->IsShown());
    action_->Show();
    EXPECT_TRUE(button->IsShown());
    delete button;  // Leaves its action.
    // After the delete the action must hold no binding; a leftover one would be called here
    // through a dangling pointer.
    action_->Enable();
    EXPECT_TRUE(action_->Controls().empty());
}

TEST_F(ButtonTest, ADisabledButtonWithoutItsOwnIconShowsTheNormalOneGreyed) {
    const wxBitmap normal = Square(wxColour(200, 40, 40));
    auto* button = new UnborderButton(kCommand, normal, wxBitmap(), wxBitmap(), wxBitmap());
    ASSERT_TRUE(button->Create(panel_, wxID_ANY));
    action_->Disable();
    // Asks for the icon directly, so the check needs no repaint.
    const wxImage shown = button->CurrentIcon().ConvertToImage();
    const wxImage expected = normal.ConvertToImage().ConvertToDisabled();
    ASSERT_EQ(shown.GetSize(), expected.GetSize());
    EXPECT_EQ(shown.GetRed(8, 8), expected.GetRed(8, 8));
    EXPECT_EQ(shown.GetGreen(8, 8), expected.GetGreen(8, 8));
    // Rules out that the normal icon was shown unchanged: its red is 200.
    EXPECT_NE(shown.GetRed(8, 8), 200);
    action_->Enable();
    EXPECT_EQ(button->CurrentIcon().ConvertToImage().GetRed(8, 8), 200);
}

TEST_F(ButtonTest, TheColourButtonsOwnerHoldsTheColourAfterTheNextRepaint) {
    // A starting value unlike the expected one, so only a write by the button can satisfy the
    // check. SetColour does not write it; the events pumped below let the paint do so, giving 0x11
    // | 0x22 << 8 | 0x33 << 16 = 0x332211.
    uint32_t owner = 0x12345678;
    auto* button = new CColor_Button(&owner);
    ASSERT_TRUE(button->Create(panel_, wxID_ANY, wxPoint(10, 10)));
    button->SetColour(wxColour(0x11, 0x22, 0x33));
    GuiTest::PumpUntil([&] { return owner == 0x332211u; }, 5s);
    EXPECT_EQ(owner, 0x332211u);
}

}  // namespace
