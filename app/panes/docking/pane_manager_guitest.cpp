// The side panes on a frame of their own: where a new user finds them, the edge tabs that open on
// a click, the stored layout, the hosted viewer's three panes, titles, icons and tab fonts.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/aui/framemanager.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "app/panes/docking/docking_pane_auto_hide_panel.h"
#include "app/panes/docking/pane_manager.h"
#include "app/panes/docking/pane_view.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "common/localization/localization.h"
#include "common/registry/registry.h"
#include "platform/process/run_program.h"

namespace {

using namespace std::chrono_literals;
using Side = PaneManager::Side;
using State = PaneManager::State;

// Gives each test a real frame with its own layout manager and points the PaneManager singleton at
// it for as long as the object lives. The singleton holds one layout manager at a time, so a test
// that needs a second start must let the first PaneFrame go before making another.
class PaneFrame {
public:
    // The order matters: the layout manager needs its window before the singleton takes it, and
    // the singleton needs the manager before InitializePanes(), which makes the panes on that
    // manager's frame. With hideMode the hosted viewer's reduced set of panes is made instead.
    explicit PaneFrame(bool hideMode = false) {
        frame_ = new wxFrame(nullptr, wxID_ANY, wxS("Pane test"), wxPoint(0, 0), wxSize(900, 700));
        manager_.SetManagedWindow(frame_);
        document_ = new wxPanel(frame_, wxID_ANY);
        document_->SetBackgroundColour(*wxWHITE);
        manager_.AddPane(document_, wxAuiPaneInfo().Name(wxS("documents")).CenterPane());
        PaneManager::Instance().SetLayoutManager(&manager_);
        // The result is kept for the tests to assert, because gtest's ASSERT macros return from
        // the function they stand in and cannot be used in a constructor.
        initialized_ = PaneManager::Instance().InitializePanes(hideMode);
        manager_.Update();
        frame_->Show();
        // The tests work with screen rectangles and mouse clicks at screen positions, which mean
        // nothing until the frame is really shown.
        GuiTest::WaitShown(*frame_);
    }
    // Undoes the set-up in reverse. The deferred action goes first, as a test's lambda may refer
    // to locals that were declared after the frame and are already gone. wxAUI requires UnInit()
    // before the managed frame is destroyed, because the manager has pushed itself on the frame's
    // handler chain. Destroy() on a top-level window leaves the deletion to the event loop, hence
    // the Settle() after it.
    ~PaneFrame() {
        PaneManager::Instance().SetDeferredAction({});
        PaneManager::Instance().ReleaseLayoutManager(&manager_);
        manager_.UnInit();
        frame_->Destroy();
        GuiTest::Settle();
    }
    wxFrame* frame() const { return frame_; }
    wxWindow* document() const { return document_; }
    wxAuiManager& manager() { return manager_; }
    bool initialized() const { return initialized_; }

private:
    // Raw pointers, as wxWidgets owns the windows: the frame goes through Destroy(), and the
    // document panel goes with it as its child.
    wxFrame* frame_ = nullptr;
    wxWindow* document_ = nullptr;
    wxAuiManager manager_;
    bool initialized_ = false;
};

PaneManager& Panes() {
    return PaneManager::Instance();
}

// The screen position of the middle of a pane's tab, for a real click. The strip is looked up by
// the pane's side and used unchecked, so the pane must be auto-hidden there. A tab at (0, 20) of
// size 24 x 80 gives the client point (12, 60), which is then turned into screen coordinates.
wxPoint TabCentre(int paneId) {
    DockingPaneAutoHidePanel* strip = Panes().GetAutoHidePanel(Panes().GetPaneSide(paneId));
    const wxRect tab = strip->GetTabRect(paneId);
    return strip->ClientToScreen(tab.GetPosition() + tab.GetSize() / 2);
}

// Callers pump or settle before they look at the outcome, since the click reaches the panes
// through the event loop.
void ClickOnScreen(wxPoint at) {
    GuiTest::Drive([at] { GuiTest::ClickAt(at.x, at.y); });
}

// The placement of a first start. It holds only while no stored layout applies, as
// InitializePanes() lays a stored one over the table's placement.
TEST(PaneManager, ANewUserFindsEveryPaneWhereTheTableSays) {
    PaneFrame frame;
    ASSERT_TRUE(frame.initialized());
    EXPECT_EQ(Panes().GetPaneState(PaneId::RecentDocuments), State::Docked);
    EXPECT_EQ(Panes().GetPaneSide(PaneId::RecentDocuments), Side::Left);
    EXPECT_TRUE(Panes().GetPaneFrame(PaneId::RecentDocuments)->IsShownOnScreen());
    EXPECT_EQ(Panes().GetAutoHiddenPanes(Side::Right),
              (std::vector<int>{PaneId::Properties, PaneId::Search}));
    EXPECT_EQ(Panes().GetAutoHiddenPanes(Side::Left),
              (std::vector<int>{PaneId::Bookmarks, PaneId::PagePreview, PaneId::Signatures,
                                PaneId::Links}));
    EXPECT_EQ(Panes().GetAutoHiddenPanes(Side::Bottom),
              (std::vector<int>{PaneId::Attachments, PaneId::CommentsList}));
    EXPECT_TRUE(Panes().GetAutoHiddenPanes(Side::Top).empty());
    for (Side side : {Side::Left, Side::Right, Side::Bottom})
        EXPECT_TRUE(Panes().GetAutoHidePanel(side)->IsShownOnScreen());
    // The top strip carries no pane, yet its panel must exist, as it is asked here whether it
    // shows; an empty strip hides rather than being absent.
    EXPECT_FALSE(Panes().GetAutoHidePanel(Side::Top)->IsShown());
    // Ids 2 and 8 are named but never made; operations on them do nothing.
    for (int id : {2, 8}) {
        EXPECT_FALSE(Panes().HasPane(id));
        EXPECT_EQ(Panes().GetPaneWindow(id), nullptr);
        Panes().TogglePane(id);
        Panes().SetPaneVisible(id, true);
        Panes().TogglePaneOpen(id);
        Panes().HidePaneById(id);
        Panes().SetPaneTitle(id, 5167);
        EXPECT_FALSE(Panes().IsPaneVisible(id));
    }
    // The bottom comments list is taller than the others.
    const PaneManager::Definition* comments = PaneManager::FindDefinition(PaneId::CommentsList);
    // Fatal, because the pointer is dereferenced next.
    ASSERT_NE(comments, nullptr);
    EXPECT_EQ(comments->height, 170);
    EXPECT_EQ(PaneManager::FindDefinition(PaneId::Links)->height, 120);
}

TEST(PaneManager, AClickSlidesThePaneOutAndMarksItsTabASecondClickTakesItBack) {
    PaneFrame frame;
    DockingPaneAutoHidePanel* left = Panes().GetAutoHidePanel(Side::Left);
    // The point is taken while the pane is in and used again for the second click, which relies on
    // the strip staying where it is when the pane slides out over its neighbours.
    const wxPoint tab = TabCentre(PaneId::Bookmarks);
    // Resting on the tab opens nothing.
    GuiTest::Drive([tab] { GuiTest::MoveMouse(tab.x, tab.y); });
    GuiTest::Settle();
    EXPECT_FALSE(Panes().IsPaneSlidOut(PaneId::Bookmarks));
    // 0 stands for no marked tab; pane ids start at 1.
    EXPECT_EQ(left->GetAppearance().GetMarkedPane(), 0);

    ClickOnScreen(tab);
    ASSERT_TRUE(GuiTest::PumpUntil([] { return Panes().IsPaneSlidOut(PaneId::Bookmarks); }));
    EXPECT_TRUE(left->GetAppearance().IsMarkedItem(PaneId::Bookmarks));
    EXPECT_EQ(left->GetAppearance().GetFaceState(PaneId::Bookmarks, false, false, true, false),
              AppearanceSetPropertyPage2007::Focused);
    wxWindow* host = Panes().GetPaneWindow(PaneId::Bookmarks);
    ASSERT_TRUE(GuiTest::PumpUntil([host] { return host->IsShownOnScreen(); }));
    // Beside the strip, over the docked recent-documents pane, as high as the strip.
    const wxRect slide = left->GetSlideWindow()->GetScreenRect();
    // wxRect::GetRight() is the last column inside the rectangle, so the pane starts one further:
    // a strip at x 0 that is 24 wide ends at column 23 and the pane begins at 24. Two pixels of
    // slack are allowed.
    EXPECT_NEAR(slide.x, left->GetScreenRect().GetRight() + 1, 2);
    // A pane can be wider than its table width when its content needs more; the exact 200 holds as
    // nothing wider is attached here.
    EXPECT_EQ(slide.width, 200);
    EXPECT_EQ(slide.height, left->GetScreenRect().height);
    EXPECT_TRUE(Panes().GetPaneFrame(PaneId::RecentDocuments)->GetScreenRect().Intersects(slide));
    // The pane's state is still auto-hidden: it has not docked.
    EXPECT_EQ(Panes().GetPaneState(PaneId::Bookmarks), State::AutoHidden);

    ClickOnScreen(tab);
    ASSERT_TRUE(GuiTest::PumpUntil([] { return !Panes().IsPaneSlidOut(PaneId::Bookmarks); }));
    EXPECT_EQ(left->GetAppearance().GetMarkedPane(), 0);
    EXPECT_FALSE(host->IsShownOnScreen());
}

TEST(PaneManager, AClickInTheDocumentTakesTheSlidOutPaneBackAndClearsTheMark) {
    PaneFrame frame;
    DockingPaneAutoHidePanel* right = Panes().GetAutoHidePanel(Side::Right);
    ClickOnScreen(TabCentre(PaneId::Properties));
    ASSERT_TRUE(GuiTest::PumpUntil([] { return Panes().IsPaneSlidOut(PaneId::Properties); }));
    EXPECT_TRUE(right->GetAppearance().IsMarkedItem(PaneId::Properties));
    // A click inside the pane keeps it out.
    const wxRect inside = Panes().GetPaneWindow(PaneId::Properties)->GetScreenRect();
    ClickOnScreen(inside.GetPosition() + inside.GetSize() / 2);
    GuiTest::Settle();
    EXPECT_TRUE(Panes().IsPaneSlidOut(PaneId::Properties));
    const wxRect document = frame.document()->GetScreenRect();
    // Near the document's left edge, since the Properties pane slides out from the right and
    // covers that end of the document; a click there would land in the pane and keep it out.
    ClickOnScreen(wxPoint(document.x + 40, document.y + document.height / 2));
    ASSERT_TRUE(GuiTest::PumpUntil([] { return !Panes().IsPaneSlidOut(PaneId::Properties); }));
    EXPECT_EQ(right->GetAppearance().GetMarkedPane(), 0);
}

// Follows one counter through the toggles to show which of them run the action: auto-hiding a
// docked pane does, docking an auto-hidden one does not.
TEST(PaneManager, TheDeferredActionClearsTheMarkAndRunsOnToggles) {
    PaneFrame frame;
    int runs = 0;
    // The action stays stored after a run, so the same lambda is counted again: 1 after the direct
    // call, 2 after the toggle that auto-hides, and still 2 after the toggle that docks.
    Panes().SetDeferredAction([&runs] { ++runs; });
    Panes().RunDeferredAction();
    EXPECT_EQ(runs, 1);
    // Docked, the pane command auto-hides it and runs the action; again, it docks.
    Panes().TogglePane(PaneId::RecentDocuments);
    EXPECT_EQ(Panes().GetPaneState(PaneId::RecentDocuments), State::AutoHidden);
    EXPECT_EQ(runs, 2);
    Panes().TogglePane(PaneId::RecentDocuments);
    EXPECT_EQ(Panes().GetPaneState(PaneId::RecentDocuments), State::Docked);
    EXPECT_EQ(runs, 2);
    // Auto-hidden docks at its side; floating returns to its dock.
    Panes().TogglePane(PaneId::Search);
    EXPECT_EQ(Panes().GetPaneState(PaneId::Search), State::Docked);
    EXPECT_EQ(Panes().GetPaneSide(PaneId::Search), Side::Right);
    // The pane is floated directly through the layout manager, not through PaneManager, so the
    // state checked next must follow what the layout manager holds and not just what PaneManager
    // last set.
    frame.manager().GetPane(Panes().GetPaneFrame(PaneId::Search)).Float();
    frame.manager().Update();
    EXPECT_EQ(Panes().GetPaneState(PaneId::Search), State::Floating);
    Panes().TogglePane(PaneId::Search);
    EXPECT_EQ(Panes().GetPaneState(PaneId::Search), State::Docked);

    // The strip's mark is cleared by the action its click left.
    DockingPaneAutoHidePanel* left = Panes().GetAutoHidePanel(Side::Left);
    // Sliding out stores the strip's own action in place of the counting one. That is why running
    // the action below clears the tab's mark.
    ASSERT_TRUE(left->SlideOut(PaneId::Links, true));
    EXPECT_TRUE(left->GetAppearance().IsMarkedItem(PaneId::Links));
    Panes().RunDeferredAction();
    EXPECT_EQ(left->GetAppearance().GetMarkedPane(), 0);
    // The action clears the mark alone: the pane itself is still out and has to be collapsed
    // separately.
    EXPECT_TRUE(Panes().IsPaneSlidOut(PaneId::Links));
    left->Collapse();
}

// The pin on a docked pane's caption hides it to its edge's strip; the pane never floats. The
// click reaches the frame's handlers as the layout manager sends it: the frame's handler chain,
// on which the manager has pushed itself, first.
TEST(PaneManager, ThePinOnADockedPanesCaptionHidesItToItsStrip) {
    PaneFrame frame;
    const int id = PaneId::RecentDocuments;
    ASSERT_EQ(Panes().GetPaneState(id), State::Docked);
    // A reference to the manager's own entry, not a copy, as the event below carries its address.
    // For an unknown window wxAUI returns a shared null entry instead of failing, hence the IsOk()
    // check.
    wxAuiPaneInfo& info = frame.manager().GetPane(Panes().GetPaneFrame(id));
    ASSERT_TRUE(info.IsOk());
    wxAuiManagerEvent pin(wxEVT_AUI_PANE_BUTTON);
    pin.SetManager(&frame.manager());
    pin.SetPane(&info);
    pin.SetButton(wxAUI_BUTTON_PIN);
    frame.frame()->GetEventHandler()->ProcessEvent(pin);
    // Waits instead of checking at once, so the test does not depend on the pane being hidden
    // before ProcessEvent() returns.
    EXPECT_TRUE(GuiTest::PumpUntil([id] { return Panes().IsPaneAutoHidden(id); }, 5s));
    // wxAUI's own answer to the pin button is to float the pane, so this tells the two outcomes
    // apart. The entry is looked up afresh, because the earlier reference may no longer be valid
    // once the manager's list of panes has changed.
    EXPECT_FALSE(frame.manager().GetPane(Panes().GetPaneFrame(id)).IsFloating());
}

TEST(PaneManager, ShowingAndClosingByCommand) {
    PaneFrame frame;
    // Shown: an auto-hidden pane slides out; closed: it leaves its strip.
    Panes().SetPaneVisible(PaneId::Attachments, true);
    EXPECT_TRUE(Panes().IsPaneSlidOut(PaneId::Attachments));
    EXPECT_TRUE(Panes().IsPaneVisible(PaneId::Attachments));
    Panes().SetPaneVisible(PaneId::Attachments, false);
    EXPECT_EQ(Panes().GetPaneState(PaneId::Attachments), State::Closed);
    EXPECT_EQ(Panes().GetAutoHiddenPanes(Side::Bottom), (std::vector<int>{PaneId::CommentsList}));
    Panes().TogglePaneOpen(PaneId::Attachments);
    // Opening a closed pane docks it, although it was auto-hidden before it was closed; only
    // ReviveClosedPanes() brings it back as a tab.
    EXPECT_EQ(Panes().GetPaneState(PaneId::Attachments), State::Docked);
    Panes().TogglePaneOpen(PaneId::Attachments);
    EXPECT_EQ(Panes().GetPaneState(PaneId::Attachments), State::Closed);
    // Closed panes come back auto-hidden.
    Panes().ReviveClosedPanes();
    EXPECT_EQ(Panes().GetPaneState(PaneId::Attachments), State::AutoHidden);
    // While print preview runs a pane only closes.
    Panes().SetPrintPreview(true);
    Panes().SetPaneVisible(PaneId::Links, true);
    // Even a request to show closes the pane: Links was auto-hidden before the call, and its tab
    // goes.
    EXPECT_EQ(Panes().GetPaneState(PaneId::Links), State::Closed);
    // The flag lives in the singleton, not in the frame, so it is reset here lest it carry over to
    // later tests in the same process.
    Panes().SetPrintPreview(false);
}

TEST(PaneManager, TheNextStartRestoresTheArrangementAndRevivesAClosedSearch) {
    {
        // The inner block is the first run of the program. Its frame must be gone before the
        // second is made, whose constructor then reads the stored layout as the next start would.
        PaneFrame frame;
        Panes().DockPane(PaneId::Bookmarks);
        Panes().HidePaneById(PaneId::RecentDocuments);
        Panes().ClosePane(PaneId::Search);
        Panes().SaveLayout();
    }
    PaneFrame again;
    EXPECT_EQ(Panes().GetPaneState(PaneId::Bookmarks), State::Docked);
    EXPECT_EQ(Panes().GetPaneSide(PaneId::Bookmarks), Side::Left);
    EXPECT_EQ(Panes().GetPaneState(PaneId::RecentDocuments), State::AutoHidden);
    // The search pane was saved as closed and returns as a tab, at its old place after Properties.
    EXPECT_EQ(Panes().GetPaneState(PaneId::Search), State::AutoHidden);
    // Panes share a side in the order they were made.
    EXPECT_EQ(Panes().GetAutoHiddenPanes(Side::Left),
              (std::vector<int>{PaneId::PagePreview, PaneId::RecentDocuments, PaneId::Signatures,
                                PaneId::Links}));
    EXPECT_EQ(Panes().GetAutoHiddenPanes(Side::Right),
              (std::vector<int>{PaneId::Properties, PaneId::Search}));
}

TEST(PaneManager, ALayoutThatIsNotOursOrDamagedIsIgnored) {
    PaneFrame frame;
    const std::string sound = Panes().GetLayout();
    // wxAUI perspectives begin with "layout2|", so this cuts off the program's own header lines
    // and leaves the docking part alone, to be recombined with bad headers below.
    std::string perspective = sound.substr(sound.find("layout2|"));
    // A sound layout is a "VorlaPanes1" line, an autohide line of id:side pairs and a perspective.
    // The cases break one part each: the perspective is missing or cut short, side 9 lies outside
    // Side's 0 to 3, "six" is no number, a nonsense entry follows the 8 characters of "layout2|",
    // or the header names another version.
    const std::vector<std::string> layouts = {
        "",
        "garbage",
        perspective,  // The bare perspective of an older program.
        "VorlaPanes1\nautohide=6:0\n",
        "VorlaPanes1\nautohide=6:0\nlayout2|name=pane6;dir=4",
        "VorlaPanes1\nautohide=6:9\n" + perspective,
        "VorlaPanes1\nautohide=six\n" + perspective,
        "VorlaPanes1\nautohide=6:0\nlayout2|nonsense|" + perspective.substr(8),
        "VorlaPanes2\nautohide=\n" + perspective,
    };
    for (const std::string& layout : layouts) {
        // Rejection must come before any change is made: after each bad layout one docked and one
        // auto-hidden pane are still where they were. The layout is printed so that a failure
        // names its case.
        EXPECT_FALSE(Panes().ApplyLayout(layout)) << layout;
        EXPECT_EQ(Panes().GetPaneState(PaneId::RecentDocuments), State::Docked) << layout;
        EXPECT_EQ(Panes().GetPaneState(PaneId::Bookmarks), State::AutoHidden) << layout;
    }
    // A damaged stored layout leaves the placement of a first start.
    Registry::WriteString(HKEY_CURRENT_USER, PaneManager::kLayoutKey, PaneManager::kLayoutName,
                          u"layout2|name=pane3;dir=2|dock_size(");
    EXPECT_FALSE(Panes().LoadLayout());
    // Comparing the whole text also catches small changes, such as a pane's size, that the state
    // checks above would miss.
    EXPECT_EQ(Panes().GetLayout(), sound);
}

TEST(PaneManager, TheHostedViewerHasThreePanesAndNoStoredLayout) {
    // Written before the frame is made, as the constructor is where a stored layout would be read.
    // It also serves as a marker that must come through SaveLayout() unchanged.
    const std::u16string stored = u"VorlaPanes1\nautohide=\nlayout2|name=pane6;state=0";
    Registry::WriteString(HKEY_CURRENT_USER, PaneManager::kLayoutKey, PaneManager::kLayoutName,
                          stored);
    PaneFrame frame(true);
    ASSERT_TRUE(frame.initialized());
    // Walks the whole table, so the panes that must be absent are checked along with the three
    // that must exist.
    for (const PaneManager::Definition& definition : PaneManager::Definitions()) {
        const bool hosted = definition.id == PaneId::Attachments ||
                            definition.id == PaneId::Bookmarks ||
                            definition.id == PaneId::PagePreview;
        EXPECT_EQ(Panes().HasPane(definition.id), hosted) << definition.id;
    }
    EXPECT_EQ(Panes().GetPaneState(PaneId::Bookmarks), State::AutoHidden);
    // Operations on the panes it lacks do nothing.
    Panes().TogglePane(PaneId::Search);
    Panes().SetPaneVisible(PaneId::Properties, true);
    EXPECT_FALSE(Panes().HasPane(PaneId::Search));
    // In the hosted viewer saving does nothing; otherwise its three panes would overwrite the
    // arrangement stored by the full program.
    Panes().SaveLayout();
    std::u16string after;
    ASSERT_TRUE(Registry::ReadString(HKEY_CURRENT_USER, PaneManager::kLayoutKey,
                                     PaneManager::kLayoutName, after));
    EXPECT_EQ(after, stored);
}

TEST(PaneManager, TitlesFollowTheLanguage) {
    PaneFrame frame;
    const std::vector<std::pair<int, std::string>> spanish = {
        {PaneId::Properties, "Propiedades"}, {PaneId::Search, "Buscar"},
        {PaneId::Bookmarks, "Marcadores"},   {PaneId::RecentDocuments, "Documentos recientes"},
        {PaneId::Signatures, "Firmas"},      {PaneId::CommentsList, "Lista de comentarios"}};
    Localization::SetLanguage(3);
    Panes().UpdatePaneTitles();
    for (const auto& [id, title] : spanish) {
        EXPECT_EQ(Panes().GetPaneTitle(id).utf8_string(), title);
        // The caption is the layout manager's own copy of the title, so it is checked separately
        // from GetPaneTitle().
        EXPECT_EQ(frame.manager().GetPane(Panes().GetPaneFrame(id)).caption.utf8_string(), title);
    }
    // The language is set for the whole process, so it is put back, and the titles refreshed,
    // before other tests run.
    Localization::SetLanguage(0);
    Panes().UpdatePaneTitles();
    EXPECT_EQ(Panes().GetPaneTitle(PaneId::Search).utf8_string(), "Search");
}

TEST(PaneManager, IconsComeFromAStripOfTenImages) {
    PaneFrame frame;
    // Nine images for ten entries: no icon at all.
    wxBitmap nine(16 * 9, 16, 24);
    // The images are square, so the strip's width over its height gives their number: 144 / 16 =
    // 9, which is not 10. The whole strip is refused rather than giving icons to the first nine
    // entries.
    EXPECT_FALSE(Panes().SetPaneIcons(nine, PaneManager::kIconPanes.data(), 10));
    for (int id : {1, 3, 4, 5, 6, 7, 9, 10, 11})
        EXPECT_EQ(Panes().GetPaneIcon(id), nullptr) << id;
    ASSERT_TRUE(Panes().LoadPaneIcons());
    for (int id : {1, 3, 4, 5, 6, 7, 9, 10, 11}) {
        ASSERT_NE(Panes().GetPaneIcon(id), nullptr) << id;
        EXPECT_EQ(Panes().GetPaneIcon(id)->GetWidth(), 16);
    }
    // The images differ: each pane has its own.
    const wxImage search = Panes().GetPaneIcon(PaneId::Search)->ConvertToImage();
    const wxImage links = Panes().GetPaneIcon(PaneId::Links)->ConvertToImage();
    // Compares the pixels by content, 16 x 16 x 3 = 768 bytes of RGB each; comparing the GetData()
    // pointers would find them different whatever the images show.
    EXPECT_NE(std::vector<unsigned char>(search.GetData(), search.GetData() + 16 * 16 * 3),
              std::vector<unsigned char>(links.GetData(), links.GetData() + 16 * 16 * 3));
}

TEST(PaneManager, FullScreenHidesTheStripsAndBringsThemBack) {
    PaneFrame frame;
    Panes().HidePanesForFullScreen(true);
    // The top strip is left out, as it has no tabs and stays hidden in both modes.
    for (Side side : {Side::Left, Side::Right, Side::Bottom})
        EXPECT_FALSE(Panes().GetAutoHidePanel(side)->IsShown());
    EXPECT_FALSE(Panes().GetPaneFrame(PaneId::RecentDocuments)->IsShown());
    Panes().HidePanesForFullScreen(false);
    for (Side side : {Side::Left, Side::Right, Side::Bottom})
        EXPECT_TRUE(Panes().GetAutoHidePanel(side)->IsShown());
    EXPECT_TRUE(Panes().GetPaneFrame(PaneId::RecentDocuments)->IsShown());
}

TEST(PaneManager, AViewThatNoPaneShowsWaitsHiddenOnTheFrame) {
    PaneFrame frame;
    wxWindow* host = Panes().GetPaneWindow(PaneId::Bookmarks);
    // One panel starts inside the host and the other on the frame, so the test covers both a
    // window already in place and one that has to be moved in.
    auto* first = new wxPanel(host);
    auto* second = new wxPanel(frame.frame());
    PaneManager::ShowInHost(host, first);
    EXPECT_EQ(first->GetParent(), host);
    PaneManager::ShowInHost(host, second);
    EXPECT_EQ(second->GetParent(), host);
    EXPECT_TRUE(second->IsShown());
    EXPECT_EQ(first->GetParent(), frame.frame());
    EXPECT_FALSE(first->IsShown());
    // A null window empties the host. The panel shown last is handed back to the frame, not
    // destroyed, so it can be shown again later.
    PaneManager::ShowInHost(host, nullptr);
    EXPECT_EQ(second->GetParent(), frame.frame());
    EXPECT_TRUE(host->GetChildren().empty());
}

TEST(PaneManager, APaneAboutToShowGetsTheActiveDocumentsView) {
    PaneFrame frame;
    std::vector<int> asked;
    wxWindow* tree = nullptr;
    // Stands in for the active document: it records which panes ask, and has a view only for the
    // bookmarks. The panel is made once, inside the host it is first asked for, and returned again
    // after that, as a document keeps its view.
    Panes().SetDocumentViewSource([&](int id, wxWindow* host) -> wxWindow* {
        asked.push_back(id);
        if (id != PaneId::Bookmarks)
            return nullptr;
        if (tree == nullptr)
            tree = new wxPanel(host);
        return tree;
    });
    Panes().AttachActiveDocumentViews();
    // The document panes in their order; the recent-documents and search panes keep theirs.
    EXPECT_EQ(asked, (std::vector<int>{4, 6, 7, 9, 10, 11, 1}));
    EXPECT_EQ(Panes().GetAttachedWindow(PaneId::Bookmarks), tree);
    // Without an active document the panes empty.
    Panes().SetDocumentViewSource([](int, wxWindow*) -> wxWindow* { return nullptr; });
    Panes().AttachActiveDocumentViews();
    EXPECT_EQ(Panes().GetAttachedWindow(PaneId::Bookmarks), nullptr);
    // The view has only moved: the document still owns the notion of it, so the pointer must stay
    // usable after the pane lets go.
    EXPECT_EQ(tree->GetParent(), frame.frame());
    // The source is kept by the singleton, and PaneFrame's destructor clears only the deferred
    // action, so it is emptied here.
    Panes().SetDocumentViewSource({});
}

// The screen's pixels inside the rectangle, written to the file as an image.
void CaptureScreen(const wxRect& area, const std::filesystem::path& file) {
    // ImageMagick's crop geometry is width x height + x + y: a strip 24 wide and 500 high at (4,
    // 60) gives "24x500+4+60".
    const std::string geometry = std::to_string(area.width) + "x" + std::to_string(area.height) +
                                 "+" + std::to_string(area.x) + "+" + std::to_string(area.y);
    GuiTest::Drive([&] {
        // The file's extension picks the format. A depth of 8 keeps each colour in one byte, which
        // the PPM reader below counts on, and +repage drops the crop's offset from the picture.
        Platform::RunProgram({"import", "-window", "root", "-depth", "8", "-crop", geometry,
                              "+repage", file.string()});
    });
}

// The text tesseract reads in the picture, turned a quarter right or left first for the
// vertical strips; blanks and line ends removed.
std::string ReadText(const std::filesystem::path& picture, int turn) {
    // The turned copy gets a name of its own beside the picture, such as strip0.png.upright.png,
    // so the untouched capture is still there to look at after a failure.
    const std::filesystem::path upright = picture.string() + ".upright.png";
    // A positive angle turns clockwise. The picture is enlarged three times because small
    // interface text is hard to recognise at screen size.
    Platform::RunProgram({"convert", picture.string(), "-rotate", std::to_string(turn), "-resize",
                          "300%", "-colorspace", "Gray", upright.string()});
    // On one thread: tesseract's spinning worker threads take minutes on a loaded machine.
    std::string text = Platform::RunProgram({"env", "OMP_THREAD_LIMIT=1", "tesseract",
                                             upright.string(), "stdout", "--psm", "6"})
                           .output;
    // Spacing is what recognition gets wrong most easily. Since blanks go, the expected titles are
    // written without them, as in "PagePreview".
    std::erase_if(text, [](char c) { return c == '\n' || c == '\f' || c == ' '; });
    return text;
}

TEST(PaneManager, EachStripShowsItsTabsTitlesInTableOrder) {
    PaneFrame frame;
    // The titles as the pane table lists them per edge; read back from the screen by OCR.
    struct Strip {
        // The angle brings the text upright: -90 for the side strips, whose first tab at the top
        // then comes leftmost, and 0 for the bottom one, which already reads across.
        Side side;
        int turn;
        std::vector<std::string> titles;
    };
    const Strip strips[] = {
        {Side::Left, -90, {"Bookmarks", "PagePreview", "Signatures", "Links"}},
        {Side::Right, -90, {"Properties", "Search"}},
        {Side::Bottom, 0, {"Attachments", "CommentsList"}},
    };
    const std::filesystem::path folder =
        std::filesystem::path(VORLA_BINARY_DIR) / "pane_strip_pictures";
    std::filesystem::create_directories(folder);
    for (const Strip& strip : strips) {
        DockingPaneAutoHidePanel* panel = Panes().GetAutoHidePanel(strip.side);
        ASSERT_TRUE(panel->IsShownOnScreen());
        const std::filesystem::path picture =
            folder / ("strip" + std::to_string(static_cast<int>(strip.side)) + ".png");
        CaptureScreen(panel->GetScreenRect(), picture);
        const std::string text = ReadText(picture, strip.turn);
        size_t at = 0;
        for (const std::string& title : strip.titles) {
            // Each search starts where the last title ended, which enforces the order. For
            // "BookmarksPagePreviewSignaturesLinks" the titles are found at 0, 9, 20 and 30. After
            // a miss the start stays put, so one misread title does not fail the ones behind it.
            const size_t found = text.find(title, at);
            EXPECT_NE(found, std::string::npos) << title << " after " << at << " in " << text;
            if (found != std::string::npos)
                at = found + title.size();
        }
    }
}

TEST(PaneManager, ASlidOutPaneCoversTheDockedPaneBeneathIt) {
    PaneFrame frame;
    // The docked recent-documents pane in a colour the slid-out pane must not show.
    wxWindow* recent = Panes().GetPaneWindow(PaneId::RecentDocuments);
    auto* red = new wxPanel(recent);
    red->SetBackgroundColour(wxColour(255, 0, 0));
    PaneManager::ShowInHost(recent, red);
    Panes().RelayoutPaneViews();
    GuiTest::Settle();
    // The Signatures pane's host holds a panel that paints nothing, as a list pane's panel
    // around its hidden list.
    wxWindow* host = Panes().GetPaneWindow(PaneId::Signatures);
    PaneManager::ShowInHost(host, new wxPanel(host));
    ClickOnScreen(TabCentre(PaneId::Signatures));
    ASSERT_TRUE(GuiTest::PumpUntil([host] { return host->IsShownOnScreen(); }));
    GuiTest::Settle();
    const wxRect inside = host->GetScreenRect().Deflate(4);
    // Without an overlap no red could appear in the capture, and the count below would pass
    // without proving anything.
    ASSERT_TRUE(inside.Intersects(recent->GetScreenRect()));
    const std::filesystem::path picture =
        std::filesystem::path(VORLA_BINARY_DIR) / "slid_out_over_docked.ppm";
    CaptureScreen(inside, picture);
    // The capture as binary PPM: its header, then three bytes a pixel.
    std::ifstream in(picture, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    // Exactly one whitespace byte separates the PPM header from the pixels. Left unread, it would
    // become the first red value and shift every channel by one.
    in.get();
    ASSERT_EQ(magic, "P6");
    // Up to 255 a sample takes one byte; a larger maximum would make it two, and the buffer below
    // would have the wrong size.
    ASSERT_EQ(maxValue, 255);
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    ASSERT_TRUE(in.good());
    int reds = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        // Counts only clearly red pixels: (255, 0, 0) passes, while white fails, as its green and
        // blue are 255 too.
        if (rgb[i] > 200 && rgb[i + 1] < 60 && rgb[i + 2] < 60)
            ++reds;
    }
    EXPECT_EQ(reds, 0) << "of " << width * height;
    ClickOnScreen(TabCentre(PaneId::Signatures));
    GuiTest::PumpUntil([] { return !Panes().IsPaneSlidOut(PaneId::Signatures); });
}

// A view with one plain panel as content, kept reachable so the test can measure it. The panel
// belongs to the view as its child window.
class FillingView : public PaneView {
public:
    wxWindow* content = nullptr;

protected:
    wxWindow* CreateContent() override {
        content = new wxPanel(this);
        return content;
    }
};

// Covers a view that makes no content, which Create() must accept.
class EmptyView : public PaneView {
protected:
    wxWindow* CreateContent() override { return nullptr; }
};

TEST(PaneView, ItsContentFillsTheClientAreaAtEverySize) {
    PaneFrame frame;
    // Allocated with new because the frame, as its parent window, deletes it.
    auto* view = new FillingView;
    ASSERT_TRUE(view->Create(frame.frame()));
    EXPECT_FALSE(view->IsShown());
    ASSERT_NE(view->GetContent(), nullptr);
    for (const wxSize& size : {wxSize(200, 120), wxSize(333, 47), wxSize(10, 500)}) {
        view->SetSize(size);
        // Checked right after SetSize() with no event pumping, so the content must be laid out
        // during the resize itself. The sizes include very flat and very narrow ones.
        EXPECT_EQ(view->content->GetPosition(), wxPoint(0, 0));
        EXPECT_EQ(view->content->GetSize(), view->GetClientSize());
    }
    auto* empty = new EmptyView;
    ASSERT_TRUE(empty->Create(frame.frame()));
    // With no content there is nothing to lay out, and resizing must cope with the null pointer.
    empty->SetSize(wxSize(50, 50));
    EXPECT_EQ(empty->GetContent(), nullptr);
    // On the stack, since Create() fails without a parent and no window takes ownership of it.
    EmptyView unmade;
    EXPECT_FALSE(unmade.Create(nullptr));
}

}  // namespace
