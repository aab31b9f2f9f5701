// The command panes of the status bar on a real display: buttons with their press, menu
// buttons, edits, the zoom slider's mappings and scrolls, the page label and the progress
// display.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/menu.h>

#include "app/commands/actions/action.h"
#include "app/commands/actions/action_registry.h"
#include "app/ribbon/bar/ribbon_controls.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/shell/status_bar/status_bar.h"
#include "app/shell/status_bar/status_bar_page_edit.h"
#include "app/shell/status_bar/status_panes.h"
#include "app/shell/ui_images/command_images.h"

namespace {

using namespace std::chrono_literals;

// Drives status bar panes inside a real frame and checks what reaches their commands. The fixture
// swaps the registry's actions for recording ones, so a run of a command ends as a record under
// its id, while a state or value set on the action travels the other way into the pane. Tests
// build their panes on the bar first and show the frame afterwards, because screen rectangles and
// typed input need a laid out, visible window. Some steps call the panes directly; others send
// pointer and key input through the driver and then let the GUI settle before they look at the
// records.
struct RunRecord {
    int count = 0;
    std::string kind;
    wxString text;
    float zoom = 0.0f;
};

// Stands in for a command's real action and notes what it was run with. The records live in the
// fixture, so the map must outlive the action.
class RecordingAction : public Action {
public:
    RecordingAction(uint32_t id, std::map<uint32_t, RunRecord>* runs) : id_(id), runs_(runs) {}
    void Execute(const ActionParams& parameters) override {
        // The first use of an id creates a zeroed record, so a test may also read the count of a
        // command that has not run and get 0.
        RunRecord& run = (*runs_)[id_];
        ++run.count;
        // The pointer form of the cast gives null for another parameter type, so the tests fall
        // through from text to float to "empty". Only the matching field is written: after a text
        // run, zoom still holds the value of an earlier float run, and kind tells which one is
        // current.
        if (const auto* text = dynamic_cast<const Params<wxString>*>(&parameters)) {
            run.kind = "text";
            run.text = text->value;
        } else if (const auto* zoom = dynamic_cast<const Params<float>*>(&parameters)) {
            run.kind = "float";
            run.zoom = zoom->value;
        } else {
            run.kind = "empty";
        }
    }
    void Update(const ActionParams&) override {}
    int refreshes = 0;

private:
    uint32_t id_;
    std::map<uint32_t, RunRecord>* runs_;
};

class PanesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before a test makes its panes, since they bind to their actions on
        // construction.
        ActionRegistry::ResetForTesting([this](const ActionRow& row) -> ActionFactory {
            // The id is copied out because the inner lambda outlives this call, and a captured
            // reference to the row might not.
            const uint32_t id = row.commandId;
            return [this, id] {
                auto action = std::make_shared<RecordingAction>(id, &runs_);
                // Actions are handed out enabled, so a test that wants a disabled pane has to
                // disable the action itself.
                action->Enable();
                return action;
            };
        });
        frame_ = new wxFrame(nullptr, wxID_ANY, "panes", wxPoint(0, 0), wxSize(700, 200));
        bar_ = new StatusBar(frame_, wxID_ANY, wxSTB_DEFAULT_STYLE);
        frame_->SetStatusBar(bar_);
        LoadToolbarImages(images_, 1930);
    }
    void TearDown() override {
        frame_->Destroy();
        // Destroy only schedules a top-level window for deletion; the idle pass carries it out.
        // The panes thus go while the images, the records and the test registry they were built
        // with still exist.
        wxTheApp->ProcessIdle();
        ActionRegistry::ResetForTesting(nullptr);
    }
    // The tests rely on this being the very action the pane is bound to: what is set on it here
    // has to show in the pane.
    std::shared_ptr<Action> ActionOf(uint32_t id) {
        return ActionRegistry::Instance().GetAction(id);
    }
    void ShowFrame() {
        // Places the panes added since SetUp, so call this after building them and before asking
        // for screen rectangles.
        bar_->Relayout();
        frame_->Show();
        GuiTest::Drive([this] { window_ = GuiTest::WaitForWindow("^panes$", 10s); });
        GuiTest::WaitShown(*frame_);
    }

    std::map<uint32_t, RunRecord> runs_;
    wxFrame* frame_ = nullptr;
    StatusBar* bar_ = nullptr;
    // Button panes are given the address of this object, so it has to stay alive until the frame
    // is destroyed.
    CommandImages images_;
    std::string window_;
};

// Below 500 a position is worth 75/500 = 0.15 %, so 250 gives 25 + 37.5 = 62.5, and 505 gives 100
// + 5 x 12.6 = 163. Position -5 is not clamped but carries the lower line on: 25 - 0.75 = 24.25.
TEST_F(PanesTest, TheSliderMapsItsPositionsToZoomsAndBack) {
    struct Case {
        int position;
        float zoom;
    };
    // 25 % to 100 % over the first half, then 12.6 % a position: by hand.
    const Case cases[] = {{0, 25.0f},    {250, 62.5f},    {500, 100.0f},
                          {505, 163.0f}, {1000, 6400.0f}, {-5, 24.25f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(StatusZoomSliderPane::ZoomOfPosition(c.position), c.zoom) << c.position;
    // 100/6300 x 500 = 7.94, rounded to 8.
    const std::pair<float, int> back[] = {
        {100.0f, 500}, {25.0f, 0}, {6400.0f, 1000}, {200.0f, 508}, {62.5f, 250}};
    // The way back rounds to whole positions, so a round trip need not be exact: 200 % lands on
    // 508, which stands for 200.8 %.
    for (const auto& [zoom, position] : back)
        EXPECT_EQ(StatusZoomSliderPane::PositionOfZoom(zoom), position) << zoom;
}

TEST_F(PanesTest, TheSliderRunsTheZoomOfItsPositionAndAPushedZoomRunsNothing) {
    auto* slider = new StatusZoomSliderPane(2573, bar_);
    ShowFrame();
    EXPECT_EQ(slider->GetPosition(), 500);
    EXPECT_EQ(slider->Slider()->GetMax(), 1000);
    for (const auto& [position, zoom] :
         std::vector<std::pair<int, float>>{{0, 25.0f}, {500, 100.0f}, {1000, 6400.0f}}) {
        slider->Scroll(StatusZoomSliderPane::kThumbTrack, position);
        EXPECT_EQ(runs_[2573].kind, "float");
        EXPECT_FLOAT_EQ(runs_[2573].zoom, zoom);
    }
    // Taken before the pushes, to show that they run nothing. A push that ran the action would
    // send back the rounded zoom, 200.8 for a pushed 200.
    const int before = runs_[2573].count;
    for (const auto& [zoom, position] : std::vector<std::pair<float, int>>{
             {100.0f, 500}, {25.0f, 0}, {6400.0f, 1000}, {200.0f, 508}}) {
        ActionOf(2573)->SetValue(Params<float>(zoom));
        EXPECT_EQ(slider->GetPosition(), position);
        EXPECT_EQ(slider->Slider()->GetValue(), position);
    }
    EXPECT_EQ(runs_[2573].count, before);
    // A line right from 500 runs 163; a line left from 0 steps below the range and runs 24.25.
    ActionOf(2573)->SetValue(Params<float>(100.0f));
    // The position passed with a step is ignored: 0 is given here, yet the step goes from 500 to
    // 505.
    slider->Scroll(StatusZoomSliderPane::kLineRight, 0);
    EXPECT_FLOAT_EQ(runs_[2573].zoom, 163.0f);
    ActionOf(2573)->SetValue(Params<float>(25.0f));
    slider->Scroll(StatusZoomSliderPane::kLineLeft, 0);
    // The pane keeps the position below the range as it is, so the zoom that runs comes from -5
    // and not from 0.
    EXPECT_EQ(slider->GetPosition(), -5);
    EXPECT_FLOAT_EQ(runs_[2573].zoom, 24.25f);
    // Page steps are 50; an end of scroll keeps the position and runs all the same.
    ActionOf(2573)->SetValue(Params<float>(100.0f));
    slider->Scroll(StatusZoomSliderPane::kPageLeft, 0);
    EXPECT_EQ(slider->GetPosition(), 450);
    const int count = runs_[2573].count;
    // The 900 is ignored too; the run repeats the zoom of position 450.
    slider->Scroll(StatusZoomSliderPane::kEndScroll, 900);
    EXPECT_EQ(slider->GetPosition(), 450);
    EXPECT_EQ(runs_[2573].count, count + 1);
    // The increase button is a line right.
    ActionOf(2573)->SetValue(Params<float>(100.0f));
    // The zoom was pushed back to 100 first because the step counts from the current position:
    // from 450 it would reach 455 and run 93.25. The event is handed to the button itself, so its
    // normal handling takes it without a pointer.
    wxCommandEvent click(wxEVT_BUTTON, slider->IncreaseButton()->GetId());
    click.SetEventObject(slider->IncreaseButton());
    slider->IncreaseButton()->ProcessWindowEvent(click);
    EXPECT_FLOAT_EQ(runs_[2573].zoom, 163.0f);
    // On the screen the slider has room in its field, and a click right of its thumb steps a
    // page up from where it stands.
    EXPECT_GT(slider->Slider()->GetSize().x, 40);
    EXPECT_GT(slider->Slider()->GetSize().y, 8);
    ActionOf(2573)->SetValue(Params<float>(100.0f));
    const wxRect track = slider->Slider()->GetScreenRect();
    GuiTest::Drive([&] {
        GuiTest::Activate(window_);
        // The thumb stands in the middle at 500, so a point 3 pixels inside the right end is
        // clearly beside it. One page step gives 550, and 100 + 50 x 12.6 = 730.
        GuiTest::ClickAt(track.GetRight() - 3, track.y + track.height / 2);
    });
    GuiTest::PumpUntil([&] { return slider->GetPosition() == 550; }, 5s);
    EXPECT_EQ(slider->GetPosition(), 550);
    EXPECT_FLOAT_EQ(runs_[2573].zoom, 730.0f);
}

TEST_F(PanesTest, AButtonPaneRunsOnlyForAReleaseOverItAndEscapeGivesThePressUp) {
    auto* button = new StatusButtonPane(2312, bar_, &images_);
    ShowFrame();
    ASSERT_FALSE(window_.empty());
    const wxRect rect = button->GetScreenRect();
    ASSERT_GT(rect.width, 0);
    // Screen coordinates, as the driver moves the real pointer; the second point lies 60 pixels
    // higher, off the pane.
    const wxPoint inside = rect.GetPosition() + rect.GetSize() / 2;
    const wxPoint outside = inside + wxPoint(0, -60);
    // Down, out, up: nothing.
    GuiTest::Drive([&] {
        GuiTest::Activate(window_);
        GuiTest::MoveMouse(inside.x, inside.y);
        GuiTest::Xdotool({"mousedown", "1"});
    });
    GuiTest::Settle();
    EXPECT_TRUE(button->IsPressed());
    GuiTest::Drive([&] { GuiTest::MoveMouse(outside.x, outside.y); });
    GuiTest::Settle();
    // The mouse button is still held here: leaving the pane alone ends the pressed look.
    EXPECT_FALSE(button->IsPressed());
    GuiTest::Drive([&] { GuiTest::Xdotool({"mouseup", "1"}); });
    GuiTest::Settle();
    EXPECT_EQ(runs_[2312].count, 0);
    // Down, out, back in, up: once. Each press comes past the double-click time of the one
    // before, so that it is a press of its own.
    GuiTest::Drive([&] {
        GuiTest::MoveMouse(inside.x, inside.y);
        GuiTest::PastDoubleClickTime();
        GuiTest::Xdotool({"mousedown", "1"});
        GuiTest::SettleFromDriver();
        GuiTest::MoveMouse(outside.x, outside.y);
        GuiTest::SettleFromDriver();
        GuiTest::MoveMouse(inside.x + 1, inside.y);
        GuiTest::SettleFromDriver();
        GuiTest::Xdotool({"mouseup", "1"});
    });
    GuiTest::Settle();
    EXPECT_EQ(runs_[2312].count, 1);
    // Down, Escape, up: nothing; down, right button: nothing.
    GuiTest::Drive([&] {
        GuiTest::MoveMouse(inside.x, inside.y);
        GuiTest::PastDoubleClickTime();
        GuiTest::Xdotool({"mousedown", "1"});
        GuiTest::SettleFromDriver();
        GuiTest::Xdotool({"key", "Escape"});
        GuiTest::SettleFromDriver();
        GuiTest::Xdotool({"mouseup", "1"});
        GuiTest::PastDoubleClickTime();
        GuiTest::Xdotool({"mousedown", "1"});
        GuiTest::SettleFromDriver();
        GuiTest::Xdotool({"click", "3"});
        GuiTest::SettleFromDriver();
        GuiTest::Xdotool({"mouseup", "1"});
    });
    GuiTest::Settle();
    // One check covers both ways of giving up, as each sequence ends with a release over the pane
    // that must not count.
    EXPECT_EQ(runs_[2312].count, 1);
    // A plain click runs.
    GuiTest::Drive([&] {
        GuiTest::PastDoubleClickTime();
        GuiTest::ClickAt(inside.x, inside.y);
    });
    GuiTest::Settle();
    EXPECT_EQ(runs_[2312].count, 2);
    // The action's state: disabled and checked show in the pane's style.
    ActionOf(2312)->Disable();
    // The pane has no state of its own here: the action passes the change on, and it shows as a
    // style bit.
    EXPECT_NE(button->GetPane()->style & StatusBar::kDisabled, 0);
    ActionOf(2312)->Enable();
    ActionOf(2312)->Check();
    EXPECT_TRUE(button->IsChecked());
    ActionOf(2312)->Hide();
    EXPECT_FALSE(button->GetPane()->visible);
    // A hidden pane stays in the bar and can still be asked about, but takes up no room.
    EXPECT_TRUE(bar_->GetPaneRect(*button->GetPane()).IsEmpty());
}

TEST_F(PanesTest, ALinkedButtonRunsItsEditsCommandWithTheText) {
    auto* edit = new StatusEditPane(1931, bar_, 0);
    StatusBar::Pane* pane = bar_->AddPane(1931);
    pane->width = 84;
    bar_->SetPaneWindow(*pane, edit);
    // The edit is passed as the linked control, so the button runs the edit, which adds its text
    // to the run. The kind "text" below shows that path was taken.
    auto* button = new StatusButtonPane(1931, bar_, &images_, edit);
    edit->ChangeValue("needle");
    button->Execute();
    EXPECT_EQ(runs_[1931].kind, "text");
    EXPECT_EQ(runs_[1931].text, "needle");
    // A text the action pushes shows in the edit; the edit gives its text as its value.
    ActionOf(1931)->SetValue(Params<wxString>("hay"));
    EXPECT_EQ(edit->GetValue(), "hay");
    Params<wxString> value;
    edit->GetValue(value);
    EXPECT_EQ(value.value, "hay");
    // Enter runs, Escape is swallowed (typed below through the X server).
    ShowFrame();
    edit->ChangeValue("");
    edit->SetFocus();
    GuiTest::Drive([&] {
        GuiTest::Activate(window_);
        GuiTest::Xdotool({"type", "--delay", "30", "word"});
        GuiTest::Xdotool({"key", "Escape"});
        GuiTest::Xdotool({"key", "Return"});
    });
    GuiTest::Settle();
    // The two runs are the button's and the Enter key's; neither the pushed text nor Escape adds
    // one.
    EXPECT_EQ(runs_[1931].count, 2);
    EXPECT_EQ(runs_[1931].text, "word");
    EXPECT_EQ(edit->GetValue(), "word");
}

TEST_F(PanesTest, AMenuButtonShowsTheTextPushedAndThePictureOfItsCheckedItem) {
    auto* menu = new StatusMenuButtonPane(1937, bar_, &images_);
    menu->AddLabel(2229, "Page View");
    for (uint32_t id : {2326u, 2327u, 2328u}) {
        auto item = std::make_unique<ButtonBarControl>(RibbonLayout::Control{id}, ActionOf(id));
        item->caption = wxString::Format("item %u", id);
        item->Create();
        menu->AddControl(std::move(item));
    }
    // A push makes the button choose its picture again. With no item checked it falls back to its
    // own command's, and after the check below a second push picks up item 2327.
    ActionOf(1937)->SetValue(EmptyParams());
    EXPECT_EQ(menu->GetIconId(), 1937u);
    ActionOf(2327)->Check();
    ActionOf(1937)->SetValue(EmptyParams());
    EXPECT_EQ(menu->GetIconId(), 2327u);
    ActionOf(1937)->SetValue(Params<wxString>("75%"));
    EXPECT_EQ(menu->GetPane()->text, "75%");
    std::unique_ptr<wxMenu> shown = menu->CreateMenu();
    // The label, a separator, the three items.
    ASSERT_EQ(shown->GetMenuItemCount(), 5u);
    EXPECT_EQ(shown->GetMenuItems()[0]->GetItemLabelText(), "Page View");
    EXPECT_FALSE(shown->GetMenuItems()[0]->IsEnabled());
    EXPECT_TRUE(shown->IsChecked(StatusMenuButtonPane::MenuIdOf(1)));
    // Entries go by place, counted from 0, so index 2 is the third item, command 2328. Index 7
    // lies past the three items and is refused.
    EXPECT_TRUE(menu->RunMenuEntry(StatusMenuButtonPane::MenuIdOf(2)));
    EXPECT_EQ(runs_[2328].count, 1);
    EXPECT_FALSE(menu->RunMenuEntry(StatusMenuButtonPane::MenuIdOf(7)));
}

TEST_F(PanesTest, TheLabelShowsThePageCountAndThePageBoxTakesItsWidthFromTheCount) {
    StatusBar::Pane* page = bar_->AddPane(2314);
    auto* edit = new StatusBarPageEdit(2314, bar_, wxTE_RIGHT);
    bar_->SetPaneWindow(*page, edit);
    // Bound to the page command 2314 but writing into pane 1939, so one push fills both the box
    // and the label. It lives on the stack and is gone before TearDown destroys the bar.
    StatusLabelPane label(2314);
    StatusBar::Pane* count = bar_->AddPane(1939);
    // Values other than zero, so that the reset by SetPane can be seen.
    count->width = 40;
    count->margins[0] = 3;
    count->style = StatusBar::kNoBorders;
    label.SetPane(bar_, count);
    EXPECT_EQ(count->width, 0);
    EXPECT_EQ(count->margins[0], 0);
    EXPECT_EQ(count->style, 0);
    ActionOf(2314)->SetValue(Params<TextPair>(TextPair("3", "  of  12")));
    EXPECT_EQ(edit->GetValue(), "3");
    EXPECT_EQ(count->text, "  of  12");
    EXPECT_EQ(count->width, bar_->BestFit(*count));
    wxClientDC dc(edit);
    dc.SetFont(edit->GetFont());
    // The box is sized for the count "12", not for the "3" it shows, plus 10. The measuring
    // context needs the edit's own font for the widths to agree.
    EXPECT_EQ(page->width, edit->GetSizeFromTextSize(dc.GetTextExtent("12").x + 10).x);
    // An empty count: an empty label of its best fit, the box 10 wide.
    ActionOf(2314)->SetValue(Params<TextPair>(TextPair()));
    EXPECT_EQ(count->text, "");
    EXPECT_EQ(page->width, edit->GetSizeFromTextSize(10).x);
}

TEST_F(PanesTest, TheProgressPanesAreMadeOnceAndAWorkerDrivesThem) {
    EXPECT_TRUE(bar_->CreateProgressBar());
    // The first call has already made the text pane along with the gauge, so nothing is left to
    // make and the answer is false.
    EXPECT_FALSE(bar_->CreateProgressText());
    EXPECT_FALSE(bar_->CreateProgressBar());
    ShowFrame();
    StatusBar::Pane* text = bar_->FindPane(StatusBar::kProgressTextPane);
    StatusBar::Pane* gauge = bar_->FindPane(StatusBar::kProgressBarPane);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(gauge, nullptr);
    EXPECT_FALSE(text->visible);
    EXPECT_FALSE(gauge->visible);
    std::thread worker([this] {
        bar_->ShowProgress(true);
        std::string label = "Saving";
        bar_->SetProgressText(wxString(label));
        label = "gone";  // The bar keeps its own copy.
        bar_->SetProgressPos(40);
    });
    // The GUI thread handles no events while it waits here, so the worker's calls must return
    // without waiting for it; otherwise the join would never end.
    worker.join();
    // The position is the worker's last call, so once 40 has arrived the earlier visibility and
    // text changes are expected to be in place as well.
    GuiTest::PumpUntil([&] { return bar_->GetProgressControl()->GetValue() == 40; }, 5s);
    EXPECT_TRUE(text->visible);
    EXPECT_TRUE(gauge->visible);
    EXPECT_EQ(text->text, "Saving");
    EXPECT_EQ(bar_->GetProgressControl()->GetValue(), 40);
    EXPECT_TRUE(bar_->GetProgressControl()->IsShown());
    EXPECT_FALSE(bar_->GetPaneRect(*gauge).IsEmpty());
}

}  // namespace
