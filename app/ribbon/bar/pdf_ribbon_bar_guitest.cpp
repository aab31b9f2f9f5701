// The ribbon on a real display: its tabs, groups and controls, the modes its tabs switch to,
// the quick access row, the custom group, the texts in another language and the hidden-mode
// toolbar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <unistd.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "app/commands/actions/action.h"
#include "app/commands/actions/action_registry.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/ribbon/bar/action_edit.h"
#include "app/ribbon/bar/control_texts.h"
#include "app/ribbon/bar/edit_control.h"
#include "app/ribbon/bar/gallery_items.h"
#include "app/ribbon/bar/gallery_popup.h"
#include "app/ribbon/bar/pdf_ribbon_bar.h"
#include "app/ribbon/bar/quick_access_bar.h"
#include "app/ribbon/bar/ribbon_builder.h"
#include "app/ribbon/bar/ribbon_host.h"
#include "app/ribbon/bar/stamps_gallery_manager.h"
#include "app/ribbon/bar/test_ribbon_host.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/shell/ui_images/command_images.h"
#include "app/shell/ui_images/command_pictures.h"
#include "common/localization/language.h"
#include "common/localization/localization.h"
#include "engine/document/startup/pdf_core.h"

namespace {

// Counts the runs of every command and keeps the parameters of the last.
struct Runs {
    std::map<uint32_t, int> count;
    std::map<uint32_t, unsigned int> lastValue;
};

class RecordingAction : public Action {
public:
    RecordingAction(uint32_t id, Runs* runs) : id_(id), runs_(runs) {}
    void Execute(const ActionParams& parameters) override {
        ++runs_->count[id_];
        if (const auto* value = dynamic_cast<const Params<unsigned int>*>(&parameters))
            runs_->lastValue[id_] = value->value;
    }
    void Update(const ActionParams&) override {}

private:
    uint32_t id_;
    Runs* runs_;
};

class RibbonTest : public ::testing::Test {
protected:
    void SetUp() override {
        ActionRegistry::ResetForTesting([this](const ActionRow& row) -> ActionFactory {
            const uint32_t id = row.commandId;
            return [this, id] {
                auto action = std::make_shared<RecordingAction>(id, &runs_);
                action->Enable();
                return action;
            };
        });
        frame_ = new wxFrame(nullptr, wxID_ANY, "ribbon", wxDefaultPosition, wxSize(1200, 400));
        host_ = std::make_unique<TestRibbonHost>(frame_);
    }
    void TearDown() override {
        RibbonBuilder::Instance().Forget();
        frame_->Destroy();
        wxTheApp->ProcessIdle();
        ActionRegistry::ResetForTesting(nullptr);
    }
    PDFRibbonBar* Build() {
        PDFRibbonBar* ribbon = RibbonBuilder::Instance().BuildRibbon(*host_);
        frame_->Show();
        return ribbon;
    }

    Runs runs_;
    wxFrame* frame_ = nullptr;
    std::unique_ptr<TestRibbonHost> host_;
};

// The ribbon as it must be: each tab with its caption, its groups with theirs and the controls of
// each group by command, in order.
struct GroupRow {
    uint32_t id;
    const char* caption;
    std::vector<uint32_t> controls;
};
struct TabRow {
    uint32_t id;
    const char* caption;
    std::vector<GroupRow> groups;
};

std::vector<TabRow> ExpectedTabs() {
    const GroupRow modes{2212, "Modes", {2306, 2307, 2308}};
    const GroupRow zoom{2216, "Zoom", {2324, 2325}};
    const GroupRow search{2215, "Search", {57636}};
    const GroupRow searchFields{2215, "Search", {57636, 2569}};
    return {
        {2211,
         "View",
         {modes,
          zoom,
          searchFields,
          {2226, "Navigation", {2407, 2598, 2313, 2312, 2315, 2314}},
          {2227, "Document View", {2316, 2317, 2318, 2319, 2320, 2323}},
          {2229, "Page View", {2328, 2326, 2327}},
          {2228, "Rotate", {2359, 2360}},
          {2247, "Tools", {2411, 2418}}}},
        {2202,
         "Create & Convert",
         {modes,
          zoom,
          search,
          {2221, "Create", {57600, 2451, 2367, 2368, 2374, 2556}},
          {2222, "Convert", {2370, 2373, 2371, 2372}}}},
        {2203,
         "Edit & Insert",
         {modes,
          zoom,
          search,
          {2238, "Font", {2331, 2339, 2340, 2333, 2336, 2332, 2599, 2600}},
          {2218, "Text", {2679}},
          {2239, "Images", {2380, 2548, 2572, 2586}},
          {2220, "Links", {2378}},
          {2217, "Clipboard", {57635, 57634, 57637}},
          {2236, "Pages", {2375, 2376, 2377, 2401, 2576, 2601, 2604, 2612}}}},
        {2209,
         "Review",
         {modes,
          zoom,
          search,
          {2241, "Comment", {2577, 2300, 2378, 2417, 2388, 2336}},
          {2248, "Drawing", {2382, 2383}},
          {2247, "Tools", {2418}},
          {2243, "Attach", {2400}}}},
        {2558,
         "Forms",
         {modes,
          zoom,
          searchFields,
          {2559, "Fields", {2451, 2566, 2560, 2561, 2562, 2563, 2564}},
          {2613, "Setup", {2614, 2615}},
          {2617, "Form Data", {2619, 2620, 2621}}}},
        {2210,
         "Secure & Sign",
         {modes, zoom, search, {2225, "Secure", {2365, 2410}}, {2589, "Sign", {2366}}}},
        {2208,
         "Options",
         {{2240, "Language", {2430}},
          {2235, "Default", {2329}},
          {2245, "Document", {2403}},
          {2249, "Optimize", {2575}},
          {2660, "Settings", {9907}}}},
        {2590, "Custom", {{2591, "", {9607}}}},
        {2205, "Help", {{2230, "Help", {2409, 2361}}, {2232, "Product", {2363, 2595, 2390}}}},
    };
}

TEST_F(RibbonTest, HoldsTheNineTabsWithTheirGroupsAndControls) {
    PDFRibbonBar* ribbon = Build();
    ASSERT_NE(ribbon, nullptr);
    EXPECT_EQ(host_->tabWorkspaceSetups, 1);
    const std::vector<PDFRibbonBar::Node> tree = ribbon->Describe();
    const std::vector<TabRow> expected = ExpectedTabs();
    ASSERT_EQ(tree.size(), expected.size());
    for (size_t t = 0; t < expected.size(); ++t) {
        SCOPED_TRACE(expected[t].caption);
        EXPECT_EQ(tree[t].id, expected[t].id);
        EXPECT_EQ(tree[t].caption, wxString::FromUTF8(expected[t].caption));
        ASSERT_EQ(tree[t].children.size(), expected[t].groups.size());
        for (size_t g = 0; g < expected[t].groups.size(); ++g) {
            const GroupRow& group = expected[t].groups[g];
            SCOPED_TRACE(group.id);
            EXPECT_EQ(tree[t].children[g].id, group.id);
            EXPECT_EQ(tree[t].children[g].caption, wxString::FromUTF8(group.caption));
            std::vector<uint32_t> controls;
            for (const PDFRibbonBar::Node& control : tree[t].children[g].children)
                controls.push_back(control.id);
            EXPECT_EQ(controls, group.controls);
        }
    }
    // Captions are the part of the text after its line break, without mnemonics; the page box
    // has none.
    const PDFRibbonBar::Node& navigation = tree[0].children[3];
    EXPECT_EQ(navigation.children[0].caption, "Bookmarks");
    EXPECT_EQ(navigation.children[4].caption, "");
    EXPECT_EQ(navigation.children[5].caption, "Go to Page");
    EXPECT_EQ(ribbon->GetSelectedTabId(), 2211u);
}

TEST_F(RibbonTest, TheDocumentTabsSwitchTheModeAndTheOthersDoNot) {
    Build();
    struct Case {
        int index;
        uint32_t tab;
        int view;  // Runs of 2306 after the selection.
        int edit;  // Runs of 2308.
    };
    // The table goes through the tabs in an order that selects each from another.
    const Case cases[] = {
        {2, 2203, 0, 1}, {1, 2202, 1, 1}, {6, 2208, 1, 1}, {3, 2209, 2, 1}, {7, 2590, 2, 1},
        {4, 2558, 3, 1}, {8, 2205, 3, 1}, {5, 2210, 4, 1}, {0, 2211, 5, 1}, {2, 2203, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        RibbonBuilder::Instance().SelectTab(c.index);
        EXPECT_EQ(RibbonBuilder::Instance().GetRibbon()->GetSelectedTabId(), c.tab);
        EXPECT_EQ(runs_.count[2306], c.view);
        EXPECT_EQ(runs_.count[2308], c.edit);
    }
    EXPECT_TRUE(RibbonBuilder::Instance().GetRibbon()->IsEditTabSelected());
    // The index is clamped to the tabs there are.
    RibbonBuilder::Instance().SelectTab(40);
    EXPECT_EQ(RibbonBuilder::Instance().GetRibbon()->GetSelectedTabId(), 2205u);
    RibbonBuilder::Instance().SelectTab(-3);
    EXPECT_EQ(RibbonBuilder::Instance().GetRibbon()->GetSelectedTabId(), 2211u);
}

TEST_F(RibbonTest, TheQuickAccessRowAndTheApplicationMenu) {
    PDFRibbonBar* ribbon = Build();
    const std::vector<uint32_t> row = {57600, 57601, 57603, 57607, 57643, 57644};
    ASSERT_NE(ribbon->GetQuickAccess(), nullptr);
    EXPECT_EQ(ribbon->GetQuickAccess()->Commands(), row);
    EXPECT_EQ(ribbon->GetQuickAccess()->GetAppCaption(), "&File");
    RibbonBuilder::Instance().RebuildQuickAccess();
    EXPECT_EQ(ribbon->GetQuickAccess()->Commands(), row);

    // A click on an image runs its command; a disabled one does nothing.
    QuickAccessBar* quick = ribbon->GetQuickAccess();
    quick->ClickAt(quick->ItemRect(1).GetPosition() + wxPoint(4, 4));
    EXPECT_EQ(runs_.count[57601], 1);
    ActionRegistry::Instance().GetAction(57603)->Disable();
    quick->ClickAt(quick->ItemRect(2).GetPosition() + wxPoint(4, 4));
    EXPECT_EQ(runs_.count[57603], 0);

    // Moved below the ribbon, the row keeps its commands and the tab row its button.
    RibbonBuilder::Instance().PlaceQuickAccess(true);
    EXPECT_EQ(RibbonBuilder::Instance().GetQuickAccess()->Commands(), row);
    EXPECT_TRUE(ribbon->GetQuickAccess()->Commands().empty());
    EXPECT_TRUE(ribbon->GetQuickAccess()->HasAppButton());
    std::unique_ptr<wxMenu> context = ribbon->CreateContextMenu();
    EXPECT_NE(context->FindItem(9610), nullptr);
    EXPECT_EQ(context->FindItem(9608), nullptr);
    RibbonBuilder::Instance().PlaceQuickAccess(false);
    EXPECT_EQ(ribbon->GetQuickAccess()->Commands(), row);

    std::unique_ptr<wxMenu> menu = RibbonBuilder::Instance().CreateApplicationMenu();
    std::vector<wxString> labels;
    for (wxMenuItem* item : menu->GetMenuItems())
        labels.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabelText());
    const std::vector<wxString> expected = {"New", "Open",   "Close", "-",     "Save", "Save As",
                                            "-",   "E-mail", "-",     "Print", "-",    "Exit"};
    EXPECT_EQ(labels, expected);
    wxMenu* create = menu->GetMenuItems()[0]->GetSubMenu();
    ASSERT_NE(create, nullptr);
    EXPECT_NE(create->FindItem(RibbonBuilder::ApplicationMenuItemId(57600)), nullptr);
    EXPECT_NE(create->FindItem(RibbonBuilder::ApplicationMenuItemId(2451)), nullptr);
    RibbonBuilder::Instance().RunMenuCommand(RibbonBuilder::ApplicationMenuItemId(57604));
    EXPECT_EQ(runs_.count[57604], 1);
}

TEST_F(RibbonTest, TheContextMenuMinimisesAndRestoresTheRibbon) {
    PDFRibbonBar* ribbon = Build();
    std::unique_ptr<wxMenu> menu = ribbon->CreateContextMenu();
    EXPECT_EQ(menu->GetLabelText(9607), "Modify Custom Tab");
    EXPECT_EQ(menu->GetLabelText(9608), "Show Below the Ribbon");
    EXPECT_EQ(menu->GetLabelText(9612), "Minimize the Ribbon");
    const int expanded = ribbon->GetBestSize().y;
    RibbonBuilder::Instance().RunMenuCommand(9612);
    EXPECT_FALSE(ribbon->ArePanelsShown());
    ribbon->InvalidateBestSize();
    EXPECT_LT(ribbon->GetBestSize().y, expanded);
    RibbonBuilder::Instance().RunMenuCommand(9612);
    EXPECT_TRUE(ribbon->ArePanelsShown());
    RibbonBuilder::Instance().RunMenuCommand(9607);
    EXPECT_EQ(runs_.count[9607], 1);
}

TEST_F(RibbonTest, TheCustomGroupFollowsItsList) {
    PDFRibbonBar* ribbon = Build();
    RibbonBuilder& builder = RibbonBuilder::Instance();
    wxRibbonPage* custom = ribbon->FindTab(RibbonBuilder::kCustomTab);
    ASSERT_NE(custom, nullptr);
    EXPECT_FALSE(builder.HasCustomGroup());

    // 2548 stands on the ribbon as a split button with its choices: the copy has them too.
    // 2404 has no button on the ribbon: a plain button with its caption (its whole text, which
    // has no line break). 1 is no command.
    builder.RebuildCustomGroup({2548, 1, 2404});
    EXPECT_EQ(builder.GetCustomCommands(), (std::vector<uint32_t>{2548, 2404}));
    wxRibbonPanel* group = ribbon->FindGroup(custom, RibbonBuilder::kCustomGroup);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(ribbon->GetGroups(custom).back(), group);
    const auto& controls = ribbon->ControlsOf(group);
    ASSERT_GE(controls.size(), 2u);
    EXPECT_EQ(controls[0]->Layout().kind, RibbonLayout::Kind::SplitPopup);
    std::unique_ptr<wxMenu> popup = builder.CreatePopupMenu(*controls[0]);
    EXPECT_EQ(popup->GetMenuItemCount(), 4u);
    const RibbonControl* plain = nullptr;
    for (const auto& control : controls) {
        if (!control->inPopup)
            plain = control.get();
    }
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Id(), 2404u);
    EXPECT_EQ(plain->Layout().kind, RibbonLayout::Kind::Button);
    EXPECT_EQ(plain->caption, "Extract Text from Image");

    // A new list replaces the group's controls; an empty one removes the group.
    builder.RebuildCustomGroup({2306});
    EXPECT_EQ(builder.GetCustomCommands(), (std::vector<uint32_t>{2306}));
    builder.RebuildCustomGroup({});
    EXPECT_FALSE(builder.HasCustomGroup());
    EXPECT_EQ(ribbon->FindGroup(custom, RibbonBuilder::kCustomGroup), nullptr);
    EXPECT_NE(ribbon->FindGroup(custom, 2591), nullptr);
    EXPECT_TRUE(builder.GetCustomCommands().empty());
}

TEST_F(RibbonTest, ASwitchToSpanishReCaptionsEveryControl) {
    PDFRibbonBar* ribbon = Build();
    Localization::SetLanguage(Localization::Language::Spanish);
    RibbonBuilder::Instance().OnLanguageChanged();
    for (size_t t = 0; t < ribbon->GetTabCount(); ++t) {
        wxRibbonPage* page = ribbon->GetTab(t);
        EXPECT_EQ(page->GetLabel(),
                  ToWxString(WithoutMnemonics(Localization::LoadText(ribbon->GetTabId(page)))));
        for (wxRibbonPanel* panel : ribbon->GetGroups(page)) {
            for (const auto& control : ribbon->ControlsOf(panel)) {
                if (control->Id() == 2430 || control->Id() == 2314)
                    continue;
                const ControlTexts texts = SplitControlText(Localization::LoadText(control->Id()));
                EXPECT_EQ(control->caption, ToWxString(WithoutMnemonics(texts.caption)))
                    << control->Id();
                EXPECT_EQ(control->description, ToWxString(texts.description)) << control->Id();
            }
        }
    }
    EXPECT_EQ(ribbon->FindTab(2211)->GetLabel(),
              ToWxString(WithoutMnemonics(Localization::LoadText(2211))));
    EXPECT_NE(ribbon->FindTab(2211)->GetLabel(), "View");
    // The language button shows the current language.
    bool found = false;
    for (RibbonControl* control : RibbonBuilder::Instance().FindControls(2430)) {
        if (!control->inPopup) {
            EXPECT_EQ(control->caption, wxString::FromUTF8("Español"));
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

// The darkest level (the least of the channels) in the rectangle of a screenshot.
int DarkestIn(const wxImage& shot, const wxRect& rect) {
    int darkest = 255;
    for (int y = std::max(rect.y, 0); y < std::min(rect.GetBottom() + 1, shot.GetHeight()); ++y) {
        for (int x = std::max(rect.x, 0); x < std::min(rect.GetRight() + 1, shot.GetWidth()); ++x) {
            darkest = std::min({darkest, static_cast<int>(shot.GetRed(x, y)),
                                static_cast<int>(shot.GetGreen(x, y)),
                                static_cast<int>(shot.GetBlue(x, y))});
        }
    }
    return darkest;
}

// What the X server shows of the frame, read back by ImageMagick's import.
wxImage Screenshot(const std::string& window) {
    const std::string file =
        std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") +
        "/ribbon-shot-" + std::to_string(::getpid()) + ".png";
    const std::string command = "import -window " + window + " png:" + file;
    if (std::system(command.c_str()) != 0) {
        return wxImage();
    }
    wxImage shot(wxString::FromUTF8(file), wxBITMAP_TYPE_PNG);
    std::remove(file.c_str());
    return shot;
}

// On the View tab, Hand (live) and Select (disabled) are small buttons of one group: the
// disabled one's label is drawn in the theme's insensitive colour, visibly paler, in both
// languages.
TEST_F(RibbonTest, ADisabledCommandsLabelIsPalerThanALiveOnes) {
    wxImage::AddHandler(new wxPNGHandler);
    PDFRibbonBar* ribbon = Build();
    for (const auto language : {Localization::Language::English, Localization::Language::Spanish}) {
        SCOPED_TRACE(language == Localization::Language::English ? "English" : "Spanish");
        Localization::SetLanguage(language);
        RibbonBuilder::Instance().OnLanguageChanged();
        ribbon->SetActivePage(ribbon->FindTab(2211));
        ActionRegistry::Instance().GetAction(2306)->Enable();
        ActionRegistry::Instance().GetAction(2307)->Disable();
        auto button = [](uint32_t id) -> ButtonBarControl* {
            for (RibbonControl* control : RibbonBuilder::Instance().FindControls(id)) {
                if (auto* found = dynamic_cast<ButtonBarControl*>(control))
                    return found;
            }
            return nullptr;
        };
        ButtonBarControl* live = button(2306);
        ButtonBarControl* greyed = button(2307);
        ASSERT_NE(live, nullptr);
        ASSERT_NE(greyed, nullptr);
        ASSERT_NE(live->GetBar()->window, nullptr);
        std::string window;
        ASSERT_TRUE(GuiTest::PumpUntil([&] {
            window = GuiTest::WaitForWindow("^ribbon$", std::chrono::milliseconds(1));
            return !window.empty();
        }));
        // The label stands right of the small picture; both rectangles in frame coordinates.
        auto labelRect = [this](ButtonBarControl* control) {
            wxRibbonButtonBar* bar = control->GetBar()->window;
            wxRect rect = bar->GetItemRect(control->GetKitId());
            rect.SetLeft(rect.GetLeft() + 22);
            // The frame's X window starts at its client area.
            rect.SetPosition(bar->ClientToScreen(rect.GetPosition()) -
                             frame_->ClientToScreen(wxPoint(0, 0)));
            return rect;
        };
        wxImage shot;
        int liveDarkest = 255;
        int greyedDarkest = 255;
        GuiTest::PumpUntil([&] {
            shot = Screenshot(window);
            if (!shot.IsOk())
                return false;
            liveDarkest = DarkestIn(shot, labelRect(live));
            greyedDarkest = DarkestIn(shot, labelRect(greyed));
            // The bar lays its buttons out again after new captions.
            return liveDarkest < 100 && greyedDarkest > liveDarkest + 40;
        });
        EXPECT_LT(liveDarkest, 100);
        EXPECT_GT(greyedDarkest, liveDarkest + 40);
    }
    Localization::SetLanguage(Localization::Language::English);
}

int LightestIn(const wxImage& shot, const wxRect& rect) {
    int lightest = 0;
    for (int y = std::max(rect.y, 0); y < std::min(rect.GetBottom() + 1, shot.GetHeight()); ++y) {
        for (int x = std::max(rect.x, 0); x < std::min(rect.GetRight() + 1, shot.GetWidth()); ++x) {
            lightest = std::max(lightest, std::min({static_cast<int>(shot.GetRed(x, y)),
                                                    static_cast<int>(shot.GetGreen(x, y)),
                                                    static_cast<int>(shot.GetBlue(x, y))}));
        }
    }
    return lightest;
}

// The columns of the rectangle holding a pixel darker than half: how wide the ink drawn there is,
// from its first column to its last.
int InkWidthIn(const wxImage& shot, const wxRect& rect) {
    int first = -1;
    int last = -1;
    for (int x = std::max(rect.x, 0); x < std::min(rect.GetRight() + 1, shot.GetWidth()); ++x) {
        for (int y = std::max(rect.y, 0); y < std::min(rect.GetBottom() + 1, shot.GetHeight());
             ++y) {
            if (std::min({shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)}) < 128) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// The page box of the View tab shows the whole number of the last page of a long document
// (2400, not its first two digits), its count beside it, and the group keeps its Go to Page
// button: the screen shows as much ink in the box as the toolkit's text of the number takes.
TEST_F(RibbonTest, ThePageBoxShowsTheWholeNumberOfTheLastPage) {
    wxImage::AddHandler(new wxPNGHandler);
    PDFRibbonBar* ribbon = Build();
    ribbon->SetActivePage(ribbon->FindTab(2211));
    EditControl* box = nullptr;
    for (RibbonControl* control : RibbonBuilder::Instance().FindControls(2315)) {
        if (auto* edit = dynamic_cast<EditControl*>(control))
            box = edit;
    }
    ASSERT_NE(box, nullptr);
    auto* edit = dynamic_cast<ActionEdit*>(box->Window());
    ASSERT_NE(edit, nullptr);
    std::string window;
    ASSERT_TRUE(GuiTest::PumpUntil([&] {
        window = GuiTest::WaitForWindow("^ribbon$", std::chrono::milliseconds(1));
        return !window.empty();
    }));
    wxClientDC dc(edit->GetTextWindow());
    dc.SetFont(edit->GetTextWindow()->GetFont());
    for (const char* number : {"9", "24", "2400", "131072"}) {
        SCOPED_TRACE(number);
        ActionRegistry::Instance().GetAction(2314)->SetValue(
            Params<TextPair>(TextPair(number, wxString(" of ") + number)));
        const int needed = dc.GetTextExtent(number).x;
        // A box that has the focus draws its caret after the number, beside its last digit.
        edit->GetTextWindow()->SetInsertionPointEnd();
        // The text window's rectangle in frame coordinates, inside the box's frame.
        const auto textRect = [&] {
            wxWindow* text = edit->GetTextWindow();
            return wxRect(
                text->ClientToScreen(wxPoint(0, 0)) - frame_->ClientToScreen(wxPoint(0, 0)),
                text->GetClientSize());
        };
        int ink = 0;
        int lightest = 0;
        GuiTest::PumpUntil([&] {
            const wxImage shot = Screenshot(window);
            if (!shot.IsOk())
                return false;
            ink = InkWidthIn(shot, textRect());
            lightest = LightestIn(shot, textRect());
            return lightest > 200 && ink >= needed - 2 && ink <= needed + 4;
        });
        // The box is drawn: its white field shows round the number.
        ASSERT_GT(lightest, 200);
        EXPECT_GE(ink, needed - 2) << "the box is " << textRect().width << " pixels wide";
        EXPECT_LE(ink, needed + 4);
        EXPECT_EQ(edit->GetSuffix(), wxString(" of ") + number);
    }
    // The group holds the box and the Go to Page button beside it, within its own width.
    wxWindow* panel = edit->GetParent();
    const wxRect group(wxPoint(0, 0), panel->GetClientSize());
    EXPECT_TRUE(group.Contains(wxRect(edit->GetPosition(), edit->GetSize())));
}

TEST_F(RibbonTest, TheLanguageButtonsAreAChoiceOfOne) {
    Build();
    RibbonControl* english = nullptr;
    RibbonControl* spanish = nullptr;
    for (RibbonControl* control : RibbonBuilder::Instance().FindControls(2431))
        english = control;
    for (RibbonControl* control : RibbonBuilder::Instance().FindControls(2434))
        spanish = control;
    ASSERT_NE(english, nullptr);
    ASSERT_NE(spanish, nullptr);
    std::shared_ptr<Action> language = ActionRegistry::Instance().GetAction(2430);
    language->SetValue(Params<unsigned int>(2434));
    EXPECT_FALSE(english->IsChecked());
    EXPECT_TRUE(spanish->IsChecked());
    // Parameters of another type change nothing.
    language->SetValue(Params<int>(0));
    EXPECT_TRUE(spanish->IsChecked());
    // Choosing one runs the language command with its value.
    RibbonBuilder::Instance().RunMenuCommand(2431);
    EXPECT_EQ(runs_.count[2430], 1);
    EXPECT_EQ(runs_.lastValue[2430], 2431u);
}

TEST_F(RibbonTest, TheStampsGalleryOffersDeleteOnlyForTheUsersStamps) {
    Build();
    // One custom stamp file (unreadable: its item stays without a name) before the manager
    // starts: the items are "Customization", the two buttons, "Custom Stamps", the stamp (id
    // 18), "Dynamic Stamps", "Business" and the eighteen business stamps.
    const std::filesystem::path folder = Core::PDFCore::GetCustomStampsDirectory();
    ASSERT_FALSE(folder.empty());
    std::ofstream(folder / "Custom Stamp 1.pdf") << "not a PDF";
    host_->galleries.stamps = std::make_shared<StampsGalleryManager>();
    const GalleryItems& items = host_->galleries.stamps->Items();
    ASSERT_EQ(items.Count(), 25u);
    EXPECT_EQ(items.At(4)->id, 18u);
    RibbonBuilder& builder = RibbonBuilder::Instance();
    for (const int index : {-1, 0, 1, 2, 5, 7, 24, 30})
        EXPECT_EQ(builder.CreateStampsContextMenu(index)->GetMenuItemCount(), 0u) << index;
    std::unique_ptr<wxMenu> saved = builder.CreateStampsContextMenu(4);
    ASSERT_EQ(saved->GetMenuItemCount(), 1u);
    EXPECT_EQ(saved->GetLabelText(2637), "Delete");

    GalleryPopup* popup = builder.OpenGallery(2417, nullptr);
    ASSERT_NE(popup, nullptr);
    popup->Choose(1);
    ASSERT_EQ(host_->executed.size(), 1u);
    EXPECT_EQ(host_->executed[0], (std::pair<uint32_t, size_t>{2416, 1}));
    EXPECT_EQ(builder.OpenGallery(2306, nullptr), nullptr);
    host_->galleries.stamps.reset();
    std::filesystem::remove(folder / "Custom Stamp 1.pdf");
}

TEST_F(RibbonTest, TheHiddenModeToolbarHoldsItsCommands) {
    wxToolBar* toolbar = RibbonBuilder::Instance().BuildHostedToolbar(*host_);
    frame_->Show();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(RibbonBuilder::Instance().GetRibbon(), nullptr);
    std::vector<int> tools;
    for (size_t i = 0; i < toolbar->GetToolsCount(); ++i) {
        const wxToolBarToolBase* tool = toolbar->GetToolByPos(static_cast<int>(i));
        if (tool->IsSeparator())
            tools.push_back(0);
        else if (tool->IsControl())
            tools.push_back(tool->GetControl()->GetId() > 0 ? tool->GetControl()->GetId() : 108);
        else
            tools.push_back(tool->GetId());
    }
    const std::vector<int> expected = {108,  57604, 57607, 2407, 2598, 2400, 57612, 0,
                                       2306, 2307,  0,     2313, 2314, 2312, 0,     2324,
                                       2325, 2328,  2326,  2327, 0,    2316, 2317,  2318,
                                       2319, 0,     2359,  2360, 0,    1931, 2677,  2678};
    EXPECT_EQ(tools, expected);
    EXPECT_EQ(toolbar->GetToolShortHelp(2306), "View");
    ActionRegistry::Instance().GetAction(2307)->Disable();
    EXPECT_FALSE(toolbar->GetToolEnabled(2307));
    EXPECT_TRUE(toolbar->GetToolEnabled(2306));
}

}  // namespace
