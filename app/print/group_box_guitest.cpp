// Group boxes that measure their borders once, on a real display: their borders are the
// toolkit's own box's, measured before and after the window is shown, and follow a new label
// and a new font.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <chrono>
#include <functional>
#include <utility>

#include "app/print/group_box.h"
#include "app/shell/gui_test_support/gui_driver.h"

namespace {

using namespace std::chrono_literals;

std::pair<int, int> Borders(const wxStaticBox& box) {
    int top = -1;
    int other = -1;
    box.GetBordersForSizer(&top, &other);
    return {top, other};
}

class GroupBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, wxS("Boxes"), wxPoint(0, 0), wxSize(500, 300));
        plain_ =
            new wxStaticBox(frame_, wxID_ANY, wxS("Printer"), wxPoint(10, 10), wxSize(200, 100));
        box_ = new GroupBox();
        box_->Create(frame_, wxID_ANY, wxS("Printer"), wxPoint(250, 10), wxSize(200, 100));
    }
    void TearDown() override {
        frame_->Destroy();
        GuiTest::Settle();
    }

    wxFrame* frame_ = nullptr;
    wxStaticBox* plain_ = nullptr;
    GroupBox* box_ = nullptr;
};

TEST_F(GroupBoxTest, HasTheToolkitsBordersBeforeAndAfterItIsShown) {
    const std::pair<int, int> hidden = Borders(*box_);
    EXPECT_EQ(hidden, Borders(*plain_));
    // A label of one line stands above the controls.
    EXPECT_GT(hidden.first, 0);
    frame_->Show();
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return frame_->IsShownOnScreen(); }, 5s));
    EXPECT_EQ(Borders(*box_), Borders(*plain_));
}

TEST_F(GroupBoxTest, FollowsANewLabelAndANewFont) {
    frame_->Show();
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return frame_->IsShownOnScreen(); }, 5s));
    wxFont larger = frame_->GetFont();
    larger.SetPointSize(larger.GetPointSize() + 10);
    const struct {
        const char* name;
        std::function<void(wxStaticBox&)> change;
    } kChanges[] = {
        {"a label of two lines", [](wxStaticBox& box) { box.SetLabel(wxS("Page\nHandling")); }},
        {"a label of one line", [](wxStaticBox& box) { box.SetLabel(wxS("Preview")); }},
        {"a larger font", [&](wxStaticBox& box) { box.SetFont(larger); }},
    };
    std::pair<int, int> before = Borders(*box_);
    for (const auto& change : kChanges) {
        SCOPED_TRACE(change.name);
        change.change(*plain_);
        change.change(*box_);
        // The toolkit sizes the label anew once it has applied the change.
        GuiTest::Settle();
        const std::pair<int, int> after = Borders(*box_);
        EXPECT_EQ(after, Borders(*plain_));
        // Each change moves the top border.
        EXPECT_NE(after.first, before.first);
        before = after;
    }
}

}  // namespace
