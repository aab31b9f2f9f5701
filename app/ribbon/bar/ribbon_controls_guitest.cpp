// The action-bound controls of the ribbon: each kind runs its command from its own state and
// shows what its action pushes; groups and tabs follow their actions' visibility.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <thread>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/sizer.h>

#include "app/commands/actions/action.h"
#include "app/commands/actions/action_registry.h"
#include "app/ribbon/bar/action_edit.h"
#include "app/ribbon/bar/color_popup_window.h"
#include "app/ribbon/bar/color_selector.h"
#include "app/ribbon/bar/combo_controls.h"
#include "app/ribbon/bar/command_menu.h"
#include "app/ribbon/bar/edit_control.h"
#include "app/ribbon/bar/gallery_combo_box.h"
#include "app/ribbon/bar/gallery_item_font_color.h"
#include "app/ribbon/bar/gallery_item_font_face.h"
#include "app/ribbon/bar/gallery_items.h"
#include "app/ribbon/bar/pdf_ribbon_bar.h"
#include "app/ribbon/bar/ribbon_builder.h"
#include "app/ribbon/bar/ribbon_host.h"
#include "app/ribbon/bar/tab_group_controls.h"
#include "app/ribbon/bar/test_ribbon_host.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/shell/ui_images/command_images.h"
#include "tests/support/page_screenshot.h"

namespace {

using namespace std::chrono_literals;

// What every command was run with: the count and the last parameters, by their kind.
struct RunRecord {
    int count = 0;
    // Names the field that the last run filled; the other fields keep what earlier runs left in
    // them.
    std::string kind;  // "empty", "text", "int", "colour", "family"
    wxString text;
    int number = 0;
    uint32_t colour = 0;
    Core::FontFamilyHandle family;
};

// Writes down each run instead of doing anything. The record lives in the fixture's map under the
// command id, so a test can read it without holding the action.
class RecordingAction : public Action {
public:
    RecordingAction(uint32_t id, std::map<uint32_t, RunRecord>* runs) : id_(id), runs_(runs) {}
    void Execute(const ActionParams& parameters) override {
        // Looking up a missing id makes a record with count 0. Tests rely on the same when they
        // read the count of a command that has not run.
        RunRecord& run = (*runs_)[id_];
        ++run.count;
        if (const auto* text = dynamic_cast<const Params<wxString>*>(&parameters)) {
            run.kind = "text";
            run.text = text->value;
        } else if (const auto* number = dynamic_cast<const Params<int>*>(&parameters)) {
            run.kind = "int";
            run.number = number->value;
        } else if (const auto* colour = dynamic_cast<const Params<ColorRef>*>(&parameters)) {
            run.kind = "colour";
            run.colour = colour->value.value;
        } else if (const auto* family =
                       dynamic_cast<const Params<Core::FontFamilyHandle>*>(&parameters)) {
            run.kind = "family";
            run.family = family->value;
        } else {
            // Also reached by parameter types not tested above, such as unsigned int, so "empty"
            // means no more than none of the four known kinds.
            run.kind = "empty";
        }
    }
    // Changes no state, so what a control shows comes from what a test pushes through Enable,
    // Check, Hide, SetValue and the like.
    void Update(const ActionParams&) override {}

private:
    uint32_t id_;
    std::map<uint32_t, RunRecord>* runs_;
};

// Gives a test a frame and a registry whose actions record their runs. Controls made in a test
// body are locals, so they detach from their actions before TearDown takes the frame and the
// registry's factories away.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry is reset before any control exists, because a control keeps the action it
        // was given. The factories capture this fixture, so they must not outlive it.
        ActionRegistry::ResetForTesting([this](const ActionRow& row) -> ActionFactory {
            const uint32_t id = row.commandId;
            return [this, id] {
                auto action = std::make_shared<RecordingAction>(id, &runs_);
                // Enabled before a control binds to it: a control that was told to be disabled
                // drops its runs, and the counts would stay at 0.
                action->Enable();
                return action;
            };
        });
        frame_ = new wxFrame(nullptr, wxID_ANY, "controls", wxDefaultPosition, wxSize(600, 300));
        frame_->SetSizer(new wxBoxSizer(wxVERTICAL));
    }
    void TearDown() override {
        frame_->Destroy();
        // Destroying a frame only schedules its deletion; the idle pass carries it out, so the
        // next test does not meet the old window.
        wxTheApp->ProcessIdle();
        // Drops the factories, which point at this fixture and its run records.
        ActionRegistry::ResetForTesting(nullptr);
    }
    std::shared_ptr<Action> ActionOf(uint32_t id) {
        // The tests count on getting the same action for an id that the controls are bound to, so
        // a push through it reaches them.
        return ActionRegistry::Instance().GetAction(id);
    }
    // A button bar in a panel of a ribbon of the frame, with its record.
    std::shared_ptr<ButtonBarControl::Bar> NewBar() {
        // The ribbon, page and panel are made on the first call and used again; a further call
        // adds one more button bar to the same panel. The toolkit's parents own these windows,
        // while the returned record merely points at the bar.
        if (panel_ == nullptr) {
            auto* ribbon = new wxRibbonBar(frame_, wxID_ANY);
            auto* page = new wxRibbonPage(ribbon, wxID_ANY, "page");
            panel_ = new wxRibbonPanel(page, wxID_ANY, "panel");
            panel_->SetSizer(new wxBoxSizer(wxHORIZONTAL));
            frame_->GetSizer()->Add(ribbon, 0, wxEXPAND);
        }
        auto bar = std::make_shared<ButtonBarControl::Bar>();
        bar->window = new wxRibbonButtonBar(panel_, wxID_ANY);
        panel_->GetSizer()->Add(bar->window);
        return bar;
    }

    std::map<uint32_t, RunRecord> runs_;
    wxFrame* frame_ = nullptr;
    wxRibbonPanel* panel_ = nullptr;
};

// Tells a user's operation from a direct run. A plain button counts 1, then 2 with kit id 0, then
// 3 after Execute. The choice controls, check box and edit count 1, stay at 1, and reach 2.
TEST_F(ControlsTest, AButtonRunsWhateverItsKitIdAndTheChoiceControlsOnlyWithOne) {
    auto bar = NewBar();
    auto* box = new wxCheckBox(frame_, wxID_ANY, "box");
    auto* edit = new ActionEdit(frame_, wxID_ANY, ActionEdit::Options{});
    struct Case {
        const char* kind;
        std::unique_ptr<RibbonControl> control;
        int runsWithIdZero;
    };
    std::vector<Case> cases;
    cases.push_back(
        {"button",
         std::make_unique<ButtonBarControl>(RibbonLayout::Control{2306}, ActionOf(2306), bar), 1});
    cases.push_back(
        {"radio",
         std::make_unique<RadioBarControl>(RibbonLayout::Control{2545}, ActionOf(2545), bar), 0});
    cases.push_back(
        {"popup",
         std::make_unique<PopupButtonControl>(RibbonLayout::Control{2601}, ActionOf(2601), bar),
         0});
    cases.push_back(
        {"split popup",
         std::make_unique<SplitPopupControl>(RibbonLayout::Control{2548}, ActionOf(2548), bar), 0});
    cases.push_back(
        {"check box",
         std::make_unique<CheckBoxControl>(RibbonLayout::Control{9907}, ActionOf(9907), box), 0});
    cases.push_back(
        {"edit", std::make_unique<EditControl>(RibbonLayout::Control{1931}, ActionOf(1931), edit),
         0});
    for (Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Create is not part of the common base class, so the kind decides which one is called.
        // Whatever is no button in this list is a window control, which makes the static cast
        // valid.
        if (auto* button = dynamic_cast<ButtonBarControl*>(c.control.get()))
            button->Create();
        else
            static_cast<WindowControl*>(c.control.get())->Create();
        const uint32_t id = c.control->Id();
        c.control->OnKitExecute();
        EXPECT_EQ(runs_[id].count, 1);
        c.control->SetKitId(0);
        c.control->OnKitExecute();
        EXPECT_EQ(runs_[id].count, 1 + c.runsWithIdZero);
        // Run directly, every kind runs its action.
        c.control->Execute();
        EXPECT_EQ(runs_[id].count, 2 + c.runsWithIdZero);
    }
}

TEST_F(ControlsTest, ALinkedButtonRunsWithTheEditsTextAndAnUnlinkedOneWithNothing) {
    auto* edit = new ActionEdit(frame_, wxID_ANY, ActionEdit::Options{});
    EditControl box(RibbonLayout::Control{1931, RibbonLayout::Kind::Edit}, ActionOf(1931), edit);
    box.Create();
    edit->SetText("needle");
    auto bar = NewBar();
    ButtonBarControl linked(RibbonLayout::Control{2678}, ActionOf(2678), bar);
    // The link is followed when the button runs, not when it is set, so the text sent is the one
    // in the edit at the click. The edit control is declared earlier and so outlives the button
    // that points to it.
    linked.SetLinkedControl(&box);
    linked.Create();
    ButtonBarControl plain(RibbonLayout::Control{2677}, ActionOf(2677), bar);
    plain.Create();
    linked.OnKitExecute();
    plain.OnKitExecute();
    EXPECT_EQ(runs_[2678].kind, "text");
    EXPECT_EQ(runs_[2678].text, "needle");
    EXPECT_EQ(runs_[2677].kind, "empty");
    // Enter in the edit runs the edit's own command with its text.
    box.OnKitExecute();
    EXPECT_EQ(runs_[1931].text, "needle");
    // The edit's value is its text; another parameter type is left alone.
    Params<wxString> text;
    box.GetValue(text);
    EXPECT_EQ(text.value, "needle");
    Params<int> number(7);
    box.GetValue(number);
    // The edit fills in a text parameter alone, so the 7 put in beforehand is still there.
    EXPECT_EQ(number.value, 7);
}

TEST_F(ControlsTest, TheEditShowsTheTextAndTheLabelItsActionPushes) {
    auto* edit = new ActionEdit(frame_, wxID_ANY, ActionEdit::Options{});
    frame_->GetSizer()->Add(edit);
    // The layout's command is 2315 but the action is that of 2314: the action handed in decides
    // whose pushes arrive, not the layout's id.
    EditControl box(RibbonLayout::Control{2315, RibbonLayout::Kind::Edit}, ActionOf(2314), edit);
    box.Create();
    EXPECT_FALSE(box.HasLabel());
    EXPECT_EQ(box.GetLabelFormat(), 0x21u);
    ActionOf(2314)->SetValue(Params<TextPair>(TextPair("3", " of 12")));
    // The first half of the pair becomes the edit's text and the second half its label, which is
    // kept even while it is not shown.
    EXPECT_EQ(edit->GetText(), "3");
    EXPECT_EQ(box.GetLabelText(), " of 12");
    // Shown only once switched on.
    wxClientDC dc(edit);
    EXPECT_TRUE(box.CalcLabelRect(dc).IsEmpty());
    box.SetShowLabel(true);
    EXPECT_TRUE(box.HasLabel());
    EXPECT_EQ(edit->GetSuffix(), " of 12");
    const wxRect label = box.CalcLabelRect(dc);
    EXPECT_EQ(label.width, dc.GetTextExtent(" of 12").x);
    EXPECT_GT(label.height, 0);
    // A copy takes the label over.
    EditControl copy(RibbonLayout::Control{2315}, nullptr);
    // The copy starts with neither an action nor a window, so what it knows of the label reaches
    // it through this call.
    copy.CopyFrom(box);
    EXPECT_TRUE(copy.GetShowLabel());
    EXPECT_EQ(copy.GetLabelText(), " of 12");
}

TEST_F(ControlsTest, ValueButtonsOnOneActionAreAChoiceOfOne) {
    auto bar = NewBar();
    std::vector<std::unique_ptr<ValueButton<int>>> buttons;
    for (int value : {50, 100, 200}) {
        // Three buttons share one command and thus one kit id, so they could not be told apart on
        // a toolbar window. Each gets a record without a window, as entries of a popup have.
        buttons.push_back(
            std::make_unique<ValueButton<int>>(value, RibbonLayout::Control{2573}, ActionOf(2573),
                                               std::make_shared<ButtonBarControl::Bar>()));
        buttons.back()->Create();
    }
    ActionOf(2573)->SetValue(Params<int>(100));
    // The push of 100 reaches all three: 50 and 200 differ from it and uncheck, 100 matches and
    // checks. No button knows of the others.
    EXPECT_FALSE(buttons[0]->IsChecked());
    EXPECT_TRUE(buttons[1]->IsChecked());
    EXPECT_FALSE(buttons[2]->IsChecked());
    // Another type changes nothing; running one passes its value.
    ActionOf(2573)->SetValue(Params<unsigned int>(50));
    // Params<unsigned int> is another class than Params<int>, so the buttons ignore the push. Had
    // 50 been taken as an int, the first button would now be checked instead.
    EXPECT_TRUE(buttons[1]->IsChecked());
    buttons[2]->OnKitExecute();
    EXPECT_EQ(runs_[2573].kind, "int");
    EXPECT_EQ(runs_[2573].number, 200);
}

TEST_F(ControlsTest, TheColourSelectorShowsWhatItIsGivenAndRunsItWithTheTopByteSet) {
    auto* selector = new ColorSelector(frame_, wxID_ANY);
    frame_->GetSizer()->Add(selector);
    ColorSelectorControl control(RibbonLayout::Control{2335}, ActionOf(2335), selector);
    control.Create();
    ActionOf(2335)->SetValue(Params<ColorRef>(ColorRef{0x000000FFu}));
    // The lowest byte of a colour is red and the third is blue, so 0x0000FF is red here and
    // 0xFF0000 is blue.
    EXPECT_EQ(selector->GetColor(), 0x000000FFu);
    // Red is the grid's 17th cell, and the one the grid frames as current.
    EXPECT_EQ(ColorSelector::CellColor(16), 0x0000FFu);
    EXPECT_STREQ(ColorSelector::CellName(16), "Red");
    control.OnKitExecute();
    EXPECT_EQ(runs_[2335].kind, "colour");
    // Running puts 0xFF into the top byte and leaves the rest: 0x000000FF is sent as 0xFF0000FF.
    EXPECT_EQ(runs_[2335].colour, 0xFF0000FFu);
    // A click between the cells still runs, with the colour unchanged; a click on Blue picks it.
    selector->ClickAt(wxPoint(0, 0));
    // The point (0, 0) hits no cell, yet the click is the second run and repeats the current
    // colour.
    EXPECT_EQ(runs_[2335].count, 2);
    EXPECT_EQ(runs_[2335].colour, 0xFF0000FFu);
    // A cell's rectangle gives its corner; 8 pixels further in both directions lies inside the
    // cell.
    selector->ClickAt(ColorSelector::CellRect(13).GetPosition() + wxPoint(8, 8));
    EXPECT_EQ(runs_[2335].colour, 0xFFFF0000u);
    // The top byte the action pushes stays.
    ActionOf(2335)->SetValue(Params<ColorRef>(ColorRef{0xFF000000u}));
    EXPECT_EQ(selector->GetColor(), 0xFF000000u);
    ActionOf(2335)->SetValue(Params<int>(5));
    EXPECT_EQ(selector->GetColor(), 0xFF000000u);

    // On the screen the current cell is framed in orange, the others are not.
    frame_->Layout();
    frame_->Show();
    // The last pushed colour was black, so red is pushed once more to make cell 16 the current one
    // before the picture is taken.
    ActionOf(2335)->SetValue(Params<ColorRef>(ColorRef{0x000000FFu}));
    // The condition is never met on purpose: this just handles events for 300 ms, which lets the
    // window appear and paint.
    GuiTest::PumpUntil([] { return false; }, 300ms);
    Core::Testing::ScratchFolder scratch;
    std::string id;
    // The search waits for the window, and the window needs this thread's event loop to appear, so
    // the search runs beside it. The loop's 15 s outlast the search's 10 s.
    std::thread find([&] { id = GuiTest::WaitForWindow("^controls$", 10s); });
    GuiTest::PumpUntil([&] { return !id.empty(); }, 15s);
    find.join();
    ASSERT_FALSE(id.empty());
    const PageScreenshot::Picture shot = PageScreenshot::CaptureWindow(scratch, id);
    ASSERT_GT(shot.width, 0);
    const wxPoint origin = selector->GetPosition();
    // Samples one pixel, halfway down the cell's left edge. Pictures hold red in the highest byte,
    // so 0xF29436 is red 242, green 148, blue 54.
    auto framed = [&](int cell) {
        const wxRect r = ColorSelector::CellRect(cell);
        return shot.At(origin.x + r.x, origin.y + r.y + r.height / 2) == 0xF29436u;
    };
    EXPECT_TRUE(framed(16));
    EXPECT_FALSE(framed(13));
    // The swatch itself is red.
    const wxRect red = ColorSelector::CellRect(16);
    // Red reads 0xFF0000 in the picture, the reverse of the 0x0000FF that the selector was given.
    EXPECT_EQ(shot.At(origin.x + red.x + red.width / 2, origin.y + red.y + red.height / 2),
              0xFF0000u);
}

TEST_F(ControlsTest, TheFontBoxChoosesTheItemOfAFamilyOrNone) {
    // Labels take up an index as well. The list is 0 label, 1 Helvetica, 2 label, 3 DejaVu Sans, 4
    // Helvetica again, which gives the selections expected below.
    GalleryItems faces(0, 26);
    faces.AddLabel("Document Fonts");
    faces.Add(std::make_unique<CGallery_Item_Font_Face>(Core::FontFamilyHandle{"Helvetica", 0}, 2));
    faces.AddLabel("System Fonts");
    faces.Add(
        std::make_unique<CGallery_Item_Font_Face>(Core::FontFamilyHandle{"DejaVu Sans", 1}, 0));
    faces.Add(std::make_unique<CGallery_Item_Font_Face>(Core::FontFamilyHandle{"Helvetica", 0}, 0));
    auto* box = new GalleryComboBox(frame_, wxID_ANY, faces, 212, 290, 508, wxCB_READONLY);
    TextFontSelecter selecter(RibbonLayout::Control{2331, RibbonLayout::Kind::FontFace},
                              ActionOf(2331), box);
    selecter.Create();
    // No choice: running does nothing.
    selecter.Execute();
    EXPECT_EQ(runs_[2331].count, 0);
    struct Case {
        Core::FontFamilyHandle family;
        int selection;
    };
    const Case cases[] = {
        {{"DejaVu Sans", 1}, 3},
        {{"Helvetica", 0}, 1},            // the first item of the family
        {{"Helvetica", 1}, wxNOT_FOUND},  // another kind
        {{"Times", 0}, wxNOT_FOUND},
    };
    for (const Case& c : cases) {
        // The cases build on each other: Helvetica of kind 0 selects item 1, and kind 1 right
        // after it must clear that choice rather than keep it.
        ActionOf(2331)->SetValue(Params<Core::FontFamilyHandle>(c.family));
        EXPECT_EQ(box->GetSelection(), c.selection) << c.family.name;
    }
    // A text is no family for the font box.
    ActionOf(2331)->SetValue(Params<Core::FontFamilyHandle>({"DejaVu Sans", 1}));
    ActionOf(2331)->SetValue(Params<wxString>("Helvetica"));
    // The text names a family that is in the list, yet item 3 stays chosen, since the box takes no
    // parameter but a family.
    EXPECT_EQ(box->GetSelection(), 3);
    selecter.Execute();
    EXPECT_EQ(runs_[2331].kind, "family");
    EXPECT_EQ(runs_[2331].family, (Core::FontFamilyHandle{"DejaVu Sans", 1}));
}

TEST_F(ControlsTest, TheSizeBoxRunsWithItsTextAndShowsTheTextPushed) {
    GalleryItems sizes(0, 17);
    for (const char* size : {"8", "9", "10"})
        sizes.Add(GalleryItem::Kind::Text, 0, size);
    auto* box = new GalleryComboBox(frame_, wxID_ANY, sizes, 60, 62, 272, 0);
    ComboControl combo(RibbonLayout::Control{2332, RibbonLayout::Kind::FontSize}, ActionOf(2332),
                       box);
    combo.Create();
    ActionOf(2332)->SetValue(Params<wxString>("9"));
    // The sizes stand at 0, 1 and 2, so "9" is found at 1.
    EXPECT_EQ(box->GetSelection(), 1);
    ActionOf(2332)->SetValue(Params<wxString>("10.5"));
    // 10.5 is not in the list, so it is shown as typed text, and running the box then sends that
    // text rather than a list item.
    EXPECT_EQ(box->GetValue(), "10.5");
    combo.OnKitExecute();
    EXPECT_EQ(runs_[2332].kind, "text");
    EXPECT_EQ(runs_[2332].text, "10.5");
}

TEST_F(ControlsTest, APopupMenuShowsItsControlsAndRunsTheChosenOne) {
    auto bar = NewBar();
    SplitPopupControl split(RibbonLayout::Control{2548, RibbonLayout::Kind::SplitPopup},
                            ActionOf(2548), bar);
    split.Create();
    std::vector<std::unique_ptr<RadioBarControl>> choices;
    for (uint32_t id : {2545u, 2546u, 2547u}) {
        // The choices get no bar, so they live as menu entries alone. The vector owns them; the
        // split button stores the pointers it is given.
        choices.push_back(
            std::make_unique<RadioBarControl>(RibbonLayout::Control{id}, ActionOf(id)));
        choices.back()->caption = wxString::Format("choice %u", id);
        choices.back()->Create();
        split.AddControl(choices.back().get());
    }
    ActionOf(2546)->Check();
    ActionOf(2547)->Disable();
    ActionOf(2545)->Hide();
    // The menu is built from the state at this moment, so the three pushes above must come first.
    std::unique_ptr<wxMenu> menu = split.CreateMenu();
    ASSERT_EQ(menu->GetMenuItemCount(), 2u);  // the hidden choice is left out
    EXPECT_EQ(menu->GetLabelText(2546), "choice 2546");
    EXPECT_TRUE(menu->IsChecked(2546));
    EXPECT_FALSE(menu->IsEnabled(2547));
    // The entry is found by its menu id and run as a user's choice. Command 2306 belongs to no
    // entry of this popup, so asking for it answers false.
    EXPECT_TRUE(split.RunMenuEntry(2546));
    EXPECT_EQ(runs_[2546].count, 1);
    EXPECT_FALSE(split.RunMenuEntry(2306));
    // A choice of kit id 0 runs nothing from the menu either.
    choices[1]->SetKitId(0);
    // With kit id 0 the menu id falls back to the command, so 2546 is still found and the answer
    // is true. The choice button then refuses to run, and the count stays at 1.
    EXPECT_TRUE(split.RunMenuEntry(2546));
    EXPECT_EQ(runs_[2546].count, 1);
}

TEST_F(ControlsTest, ACopyOfAButtonFollowsTheSameAction) {
    auto bar = NewBar();
    ButtonBarControl button(RibbonLayout::Control{2306}, ActionOf(2306), bar);
    button.caption = "View";
    button.Create();
    auto otherBar = NewBar();
    ButtonBarControl copy(RibbonLayout::Control{2306}, nullptr, otherBar);
    copy.CopyFrom(button);
    // CopyFrom has already bound the copy, so Create merely puts it on its bar and does not attach
    // it a second time.
    copy.Create();
    // A clone needs no Create to follow its action: copying binds it, though it stands on no bar.
    const std::unique_ptr<RibbonControl> clone = button.Clone();
    EXPECT_EQ(clone->caption, "View");
    EXPECT_NE(dynamic_cast<ButtonBarControl*>(clone.get()), nullptr);
    ActionOf(2306)->Disable();
    EXPECT_FALSE(button.IsEnabled());
    EXPECT_FALSE(copy.IsEnabled());
    EXPECT_FALSE(clone->IsEnabled());
    ActionOf(2306)->Enable();
    EXPECT_TRUE(copy.IsEnabled());
    EXPECT_TRUE(clone->IsEnabled());
    // Each class clones into itself, with its own value.
    ValueButton<int> value(50, RibbonLayout::Control{2573}, ActionOf(2573));
    const auto valueClone = value.Clone();
    // Stops the test on a wrong class, because the static cast in the next line would be invalid
    // then.
    ASSERT_NE(dynamic_cast<ValueButton<int>*>(valueClone.get()), nullptr);
    EXPECT_EQ(static_cast<ValueButton<int>*>(valueClone.get())->Value(), 50);
    RadioBarControl radio(RibbonLayout::Control{2545}, ActionOf(2545));
    EXPECT_NE(dynamic_cast<RadioBarControl*>(radio.Clone().get()), nullptr);
    // A copy's binding goes with it.
    const size_t attached = ActionOf(2306)->Controls().size();
    {
        ButtonBarControl another(RibbonLayout::Control{2306}, nullptr);
        // Attaches one more control to the action; leaving the block destroys it and must bring
        // the count back to what it was before.
        another.CopyFrom(button);
    }
    EXPECT_EQ(ActionOf(2306)->Controls().size(), attached);
}

TEST_F(ControlsTest, AControlOfAnUnknownCommandIsNotMade) {
    // The constructor with a layout alone looks its action up in the registry, and that lookup
    // throws for command 1.
    EXPECT_THROW(RibbonControl(RibbonLayout::Control{1}), std::out_of_range);
    EXPECT_NO_THROW(RibbonControl(RibbonLayout::Control{2306}));
}

TEST_F(ControlsTest, TheOptionMenuShowsBesideTheGroup) {
    struct Case {
        wxRect option;
        wxRect window;
        wxPoint expected;
    };
    // The option's right and bottom edges as the toolkit has them (one past the last pixel),
    // counted from the main window's top left, and 8 more pixels to the right.
    const Case cases[] = {
        {wxRect(10, 20, 30, 40), wxRect(100, 200, 800, 600), wxPoint(148, 260)},
        {wxRect(0, 0, 15, 15), wxRect(0, 0, 10, 10), wxPoint(23, 15)},
    };
    // The first case gives x = 100 + 10 + 30 + 8 = 148 and y = 200 + 20 + 40 = 260. The window's
    // size plays no part, as the second case shows with a window smaller than the option.
    for (const Case& c : cases)
        EXPECT_EQ(GroupOption::PopupPosition(c.option, c.window), c.expected);
}

// Works on a whole ribbon made by the process-wide builder instead of single controls. The host is
// a member of the fixture, so it outlives the ribbon, which goes with the frame in TearDown.
class RibbonGroupsTest : public ControlsTest {
protected:
    void SetUp() override {
        // The base part comes first: building the ribbon binds its controls, and they must get the
        // recording actions.
        ControlsTest::SetUp();
        frame_->SetSize(wxSize(1200, 300));
        // Shot finds the window by this title, so it differs from the "controls" of the base
        // fixture.
        frame_->SetTitle("groups");
        host_ = std::make_unique<TestRibbonHost>(frame_);
        ribbon_ = RibbonBuilder::Instance().BuildRibbon(*host_);
        frame_->Show();
    }
    void TearDown() override {
        // The builder outlives the test, so it has to let go of the bars before the frame that
        // holds them is destroyed.
        RibbonBuilder::Instance().Forget();
        ControlsTest::TearDown();
    }
    PageScreenshot::Picture Shot() {
        ribbon_->Update();
        GuiTest::PumpUntil([] { return false; }, 300ms);
        std::string id;
        std::thread find([&] { id = GuiTest::WaitForWindow("^groups$", 10s); });
        GuiTest::PumpUntil([&] { return !id.empty(); }, 15s);
        find.join();
        // A window that was not found gives an empty picture of width 0, which callers must check
        // before they compare pixels.
        return id.empty() ? PageScreenshot::Picture{} : PageScreenshot::CaptureWindow(scratch_, id);
    }

    std::unique_ptr<TestRibbonHost> host_;
    PDFRibbonBar* ribbon_ = nullptr;
    Core::Testing::ScratchFolder scratch_;
};

TEST_F(RibbonGroupsTest, AGroupWhoseControlsAreAllHiddenLeavesItsTab) {
    // The Rotate group of the View tab holds two buttons; the Tools group stands after it.
    wxRibbonPage* view = ribbon_->FindTab(2211);
    wxRibbonPanel* rotate = ribbon_->FindGroup(view, 2228);
    wxRibbonPanel* tools = ribbon_->FindGroup(view, 2247);
    ASSERT_NE(rotate, nullptr);
    ASSERT_NE(tools, nullptr);
    // Both positions are noted while the two Rotate buttons are showing; the later checks measure
    // against them.
    const int toolsBefore = tools->GetPosition().x;
    const int rotateBefore = rotate->GetPosition().x;
    const PageScreenshot::Picture before = Shot();
    ASSERT_GT(before.width, 0);

    ActionOf(2359)->Hide();
    // A push of the group's own action, 2228, follows the hiding of a button; the group's
    // visibility is checked after it.
    ActionOf(2228)->SetValue(EmptyParams());
    EXPECT_TRUE(rotate->IsShown());  // one of its buttons is still there
    ActionOf(2360)->Hide();
    ActionOf(2228)->SetValue(EmptyParams());
    EXPECT_FALSE(rotate->IsShown());
    // The groups after it close up: Tools stands where Rotate stood.
    EXPECT_NEAR(tools->GetPosition().x, rotateBefore, 1);
    const PageScreenshot::Picture after = Shot();
    // Pixels can be compared by position only when both pictures have the same width.
    ASSERT_EQ(after.width, before.width);
    // The screen changed where the group stood.
    int changed = 0;
    // Compares the 40 columns left of where Tools stood, 60 rows high. That makes 2400 pixels, of
    // which more than 100 must differ, so slight drawing differences do not count as a change.
    for (int x = toolsBefore - 40; x < toolsBefore; ++x) {
        for (int y = 40; y < 100; ++y)
            changed += before.At(x, y) != after.At(x, y) ? 1 : 0;
    }
    EXPECT_GT(changed, 100);

    // Back again when one of its controls shows, with that one button.
    ActionOf(2360)->Show();
    ActionRegistry::Instance().UpdateActions(2228);
    EXPECT_TRUE(rotate->IsShown());
    // With one button back the group is narrower than with two, so Tools lands between where
    // Rotate began and where Tools first stood.
    EXPECT_GT(tools->GetPosition().x, rotateBefore + 20);
    EXPECT_LT(tools->GetPosition().x, toolsBefore);
}

TEST_F(RibbonGroupsTest, ATabShowsAndHidesWithItsAction) {
    wxRibbonPage* help = ribbon_->FindTab(2205);
    ASSERT_NE(ribbon_->GetTabControl(help), nullptr);
    size_t index = 0;
    // The ribbon is asked about a page by index, while FindTab gives the page itself, so its index
    // is searched for first.
    for (size_t i = 0; i < ribbon_->GetPageCount(); ++i) {
        if (ribbon_->GetPage(i) == help)
            index = i;
    }
    EXPECT_TRUE(ribbon_->IsPageShown(index));
    ActionOf(2205)->Hide();
    EXPECT_FALSE(ribbon_->IsPageShown(index));
    // Enabling or checking a tab's action changes nothing of it.
    ActionOf(2205)->Disable();
    // Disabled and checked stay set when the tab is shown again below, which proves that neither
    // keeps it hidden.
    ActionOf(2205)->Check();
    ActionOf(2205)->Show();
    EXPECT_TRUE(ribbon_->IsPageShown(index));
    ASSERT_NE(ribbon_->GetGroupControl(ribbon_->FindGroup(help, 2230)), nullptr);
    EXPECT_NE(ribbon_->GetGroupControl(ribbon_->FindGroup(help, 2230))->GetOptionButton(), nullptr);
}

TEST_F(RibbonGroupsTest, TheColourButtonDropsDownItsSelectorBoundToTheColourCommand) {
    RibbonControl* textColour = nullptr;
    for (RibbonControl* control : RibbonBuilder::Instance().FindControls(2333)) {
        // The lookup may also give controls that sit in another control's popup; the wanted one is
        // the button on the ribbon itself.
        if (!control->inPopup)
            textColour = control;
    }
    ASSERT_NE(textColour, nullptr);
    ColorPopupWindow* popup = RibbonBuilder::Instance().GetColorPopup(*textColour);
    ASSERT_NE(popup, nullptr);
    ActionOf(2335)->SetValue(Params<ColorRef>(ColorRef{0x00FF00u}));
    // The button is command 2333, but the selector it drops down follows 2335, so a push of the
    // latter is what shows up here.
    EXPECT_EQ(popup->Selector()->GetColor(), 0x00FF00u);
    popup->Selector()->ClickAt(ColorSelector::CellRect(0).GetPosition() + wxPoint(8, 8));
    // Cell 0 is black, colour 0, and running adds the top byte, hence 0xFF000000.
    EXPECT_EQ(runs_[2335].colour, 0xFF000000u);
}

// The popup menus of commands: entries by command, a bound entry runs its own action.
std::unique_ptr<RibbonControl> BoundEntry(uint32_t command) {
    // Made without a bar, so it is a mere menu entry; the caller owns it and passes it on to the
    // menu.
    auto entry = std::make_unique<ButtonBarControl>(RibbonLayout::Control{command},
                                                    ActionRegistry::Instance().GetAction(command));
    entry->Create();  // Bound: its action's state reaches it.
    return entry;
}

TEST_F(ControlsTest, AMenuOfOnlyHiddenEntriesShowsNothingAndAnswersZero) {
    ActionMenu actions;
    // This menu refuses a bare command, so nothing is added and the count stays at 0.
    EXPECT_FALSE(actions.AddCommand(2312));
    EXPECT_EQ(actions.Count(), 0u);
    EXPECT_EQ(actions.Show(frame_, wxPoint(10, 10)), 0);  // No entry at all.
    ActionOf(2313)->Hide();
    actions.AddControl(BoundEntry(2313), 2313);
    // The hidden entry is counted, although Show leaves it out and finds nothing to offer.
    EXPECT_EQ(actions.Count(), 1u);
    // A menu would wait for the user; the answer comes at once.
    EXPECT_EQ(actions.Show(frame_, wxPoint(10, 10)), 0);
    EXPECT_EQ(runs_[2313].count, 0);
}

TEST_F(ControlsTest, AMenuEntryChosenWithTheKeysAnswersItsCommandOrRunsItsAction) {
    frame_->Show();
    std::string id;
    std::thread find([&] { id = GuiTest::WaitForWindow("^controls$", 10s); });
    GuiTest::PumpUntil([&] { return !id.empty(); }, 15s);
    find.join();
    ASSERT_FALSE(id.empty());
    const wxPoint at = frame_->ClientToScreen(wxPoint(40, 40));
    // Shows the menu and operates it with real key presses: Down the given number of times, then
    // Return. The first Down marks the first entry, so 2 picks the second one shown.
    auto choose = [&](CommandMenu& menu, int downs) {
        // The keys once the menu is up.
        std::atomic<bool> opened{false};
        const auto open = [&opened](wxMenuEvent& event) {
            opened = true;
            // Passes the event on, so that noting the opening does not keep it from other
            // handlers.
            event.Skip();
        };
        frame_->Bind(wxEVT_MENU_OPEN, open);
        // Show does not return until the menu closes, so the keys must come from another thread,
        // which waits until the menu has opened.
        std::thread keys([&] {
            GuiTest::WaitUntil([&] { return opened.load(); });
            GuiTest::SettleFromDriver();
            for (int i = 0; i < downs; ++i)
                GuiTest::Xdotool({"key", "Down"});
            GuiTest::Xdotool({"key", "Return"});
        });
        const int chosen = menu.Show(frame_, at);
        // The thread and the handler both refer to the local flag, so the thread must end and the
        // handler be unbound before this function returns.
        keys.join();
        frame_->Unbind(wxEVT_MENU_OPEN, open);
        return chosen;
    };
    // Plain entries: the command of the second, which runs nothing itself.
    CommandMenu plain;
    EXPECT_TRUE(plain.AddCommand(2313));
    EXPECT_TRUE(plain.AddCommand(2312));
    EXPECT_EQ(choose(plain, 2), 2312);
    EXPECT_EQ(runs_[2312].count, 0);
    // Bound entries: a hidden one is left out, the one chosen runs its action.
    ActionMenu bound;
    ActionOf(1935)->Hide();
    for (uint32_t command : {1935u, 2313u, 2312u})
        bound.AddControl(BoundEntry(command), command);
    // Three entries were added, but 1935 is hidden. The menu therefore shows 2313 and 2312, and
    // two steps down reach 2312.
    choose(bound, 2);
    EXPECT_EQ(runs_[2312].count, 1);
    EXPECT_EQ(runs_[2313].count, 0);
    EXPECT_EQ(runs_[1935].count, 0);
}

// A swatch of the colour gallery draws its colour, its grid lines, or its frames.
TEST(FontColorSwatch, DrawsFillGridAndFramesInTheirColours) {
    auto pixel = [](const CGallery_Item_Font_Color& item, const GalleryItem::State& state, int x,
                    int y) {
        wxBitmap bitmap(17, 17);
        {
            // The inner block ends the drawing before the bitmap is read, since a bitmap should
            // not be converted while a device context still holds it.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            // The white ground marks what the swatch leaves untouched: a white pixel lies outside
            // it.
            dc.Clear();
            item.Draw(dc, wxRect(0, 0, 17, 17), state, nullptr);
        }
        const wxImage image = bitmap.ConvertToImage();
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    // The colour has red in its lowest byte. The last two arguments ask for a gap at the top and
    // one at the bottom.
    const CGallery_Item_Font_Color red(0x0000FF, wxS("Red"), true, true);
    const GalleryItem::State plain;
    // The swatch lies 2 pixels in from the sides and, with both gaps, from top and bottom.
    EXPECT_EQ(pixel(red, plain, 8, 8), wxColour(255, 0, 0));
    EXPECT_EQ(pixel(red, plain, 1, 8), *wxWHITE);
    EXPECT_EQ(pixel(red, plain, 8, 1), *wxWHITE);
    EXPECT_EQ(pixel(red, plain, 2, 8), wxColour(197, 197, 197));   // Left grid line.
    EXPECT_EQ(pixel(red, plain, 14, 8), wxColour(197, 197, 197));  // Right, at r.right - 1.
    EXPECT_EQ(pixel(red, plain, 8, 2), wxColour(197, 197, 197));   // Top, with a top gap.
    EXPECT_EQ(pixel(red, plain, 8, 14), wxColour(197, 197, 197));  // Bottom, with a bottom gap.
    // Without gaps there are no lines along the top and the bottom.
    const CGallery_Item_Font_Color inner(0x0000FF, wxString(), false, false);
    // The fill reaches row 0 here, where the swatch with gaps draws nothing before row 2.
    EXPECT_EQ(pixel(inner, plain, 8, 0), wxColour(255, 0, 0));
    GalleryItem::State hovered;
    hovered.selected = true;
    // The marked swatch has two nested frames: orange in the column of the grid line, replacing
    // its grey, and a pale one just inside. The middle keeps its own colour.
    EXPECT_EQ(pixel(red, hovered, 2, 8), wxColour(242, 148, 54));
    EXPECT_EQ(pixel(red, hovered, 3, 8), wxColour(255, 226, 148));
    EXPECT_EQ(pixel(red, hovered, 8, 8), wxColour(255, 0, 0));
    GalleryItem::State checked;
    checked.checked = true;
    // A checked swatch differs from a hovered one in its outer frame; the inner frame is the same.
    EXPECT_EQ(pixel(red, checked, 2, 8), wxColour(239, 72, 16));
    EXPECT_EQ(pixel(red, checked, 3, 8), wxColour(255, 226, 148));
}

}  // namespace
