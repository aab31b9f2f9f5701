// The action list editor in its event dialog, driven as a user does: the buttons' states over
// the kind, the selection and the number of actions, moving and deleting, the three questions of
// the kinds that ask (and their Cancel), and the dialog's layout around its editor.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/stattext.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/commands/buttons/unborder_button.h"
#include "app/dialogs/command_dialogs/action_tree_controller.h"
#include "app/dialogs/command_dialogs/code_edit.h"
#include "app/dialogs/command_dialogs/edit_uri_dialog.h"
#include "app/dialogs/command_dialogs/form_event_dialog.h"
#include "app/dialogs/command_dialogs/javascript_action_dialog.h"
#include "app/dialogs/command_dialogs/pdf_action_control.h"
#include "app/panes/tree_view/tree_view.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "engine/document/filespec/pdf_file_specification.h"
#include "engine/document/structure/pdf_action_kinds.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "tests/support/page_screenshot.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Node = Core::PDFActionTree::Node;

// The editor's dialog shown without a modal loop, for the checks that need no questions.
struct ShownEditor {
    // The dialog is built from the member `actions`, not from the parameter, which has been moved
    // from by then.
    explicit ShownEditor(std::shared_ptr<Core::PDFActionTree> tree)
        : actions(std::move(tree)), dialog(actions, u"Mouse Up", nullptr) {
        dialog.Show();
        GuiTest::PumpUntil([this] { return dialog.IsShown(); });
    }
    // Hidden before the members are destroyed, so the dialog is no longer on screen when it goes.
    ~ShownEditor() { dialog.Hide(); }
    PDFActionControl& Editor() { return *dialog.GetEditor(); }
    TreeView& Tree() { return *Editor().GetTreeView(); }
    // The id must belong to one of the five buttons; GetButton gives null for others and the
    // result is used unchecked.
    bool Enabled(int id) { return Editor().GetButton(id)->IsEnabled(); }
    // Counts from 0 and gives null past the end, so At(0) on an empty list is null and compares
    // equal to "no selection" and "no top row".
    Node* At(int position) {
        Node* node = actions->GetTree().GetRoot()->GetFirstChild();
        for (int i = 0; i < position && node != nullptr; ++i)
            node = node->GetNext();
        return node;
    }
    // The scripts in list order.
    std::vector<std::string> Scripts() {
        // The cast below is not checked, so this suits lists that hold scripts alone, as the free
        // function Scripts builds them.
        std::vector<std::string> scripts;
        for (Node* node = At(0); node != nullptr; node = node->GetNext())
            scripts.push_back(
                static_cast<Core::PDFActionJavaScript&>(*node->GetPayload()).GetScript());
        return scripts;
    }

    // Must stay declared before `dialog`, whose initialiser reads it; it is also destroyed after
    // it.
    std::shared_ptr<Core::PDFActionTree> actions;
    FormEventDialog dialog;
};

// Each script carries its starting position: Scripts(3) gives "s0;", "s1;", "s2;". The order after
// a move or delete can then be read from the texts.
std::shared_ptr<Core::PDFActionTree> Scripts(int count) {
    auto actions = std::make_shared<Core::PDFActionTree>(nullptr);
    for (int i = 0; i < count; ++i)
        actions->AddJavaScript("s" + std::to_string(i) + ";");
    return actions;
}

TEST(PDFActionControl, TheButtonsFollowTheKindTheSelectionAndTheNumberOfActions) {
    struct Case {
        const char* name;
        int actions;
        bool select;  // an action selected in the list
        // One expectation for both arrows, since neither state depends on where the selected
        // action stands. In "three" the first action is selected and Move Up is still enabled.
        bool move;
        bool remove;
    };
    const Case cases[] = {
        {"none", 0, false, false, false},
        {"one", 1, true, false, true},
        {"three", 3, true, true, true},
        {"three, none selected", 3, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case, so no selection or chosen kind carries over from the one
        // before.
        ShownEditor shown(Scripts(c.actions));
        // Attaching selects the first action.
        EXPECT_EQ(shown.Tree().GetSelectedItem(), shown.At(0));
        // Attaching has selected an action already, so the case without a selection has to take it
        // away.
        if (!c.select)
            shown.Tree().SelectItem(nullptr);
        // Selecting through the view here is followed by an explicit refresh, so the expectations
        // do not rest on a selection event.
        shown.Editor().UpdateButtons();
        EXPECT_EQ(shown.Enabled(PDFActionControl::kMoveUp), c.move);
        EXPECT_EQ(shown.Enabled(PDFActionControl::kMoveDown), c.move);
        EXPECT_EQ(shown.Enabled(PDFActionControl::kDelete), c.remove);
        EXPECT_EQ(shown.Enabled(PDFActionControl::kDeleteAll), c.remove);
        // No kind is chosen at first: Add Action waits for one.
        EXPECT_EQ(shown.Editor().GetKindList()->GetSelection(), wxNOT_FOUND);
        EXPECT_FALSE(shown.Enabled(PDFActionControl::kAddAction));
        // SetSelection sends no list box event, so the handler is called by hand as a click would
        // have done.
        shown.Editor().GetKindList()->SetSelection(PDFActionControl::kWebPageKind);
        shown.Editor().OnKindSelChange();
        EXPECT_TRUE(shown.Enabled(PDFActionControl::kAddAction));
    }
    // Delete All on three: an empty list, nothing to move or delete, no selection or top row.
    ShownEditor shown(Scripts(3));
    // The handler is called directly, without a click on the button; the states checked below come
    // from its own UpdateButtons call.
    shown.Editor().OnDeleteAll();
    EXPECT_EQ(shown.At(0), nullptr);
    EXPECT_EQ(shown.Tree().GetSelectedItem(), nullptr);
    EXPECT_EQ(shown.Tree().GetFirstVisible(), nullptr);
    for (int id : {PDFActionControl::kMoveUp, PDFActionControl::kMoveDown,
                   PDFActionControl::kDelete, PDFActionControl::kDeleteAll})
        EXPECT_FALSE(shown.Enabled(id)) << id;
}

TEST(PDFActionControl, DeleteSelectsThePreviousActionOrTheNewFirst) {
    struct Case {
        // `deleted` is a position from 0, `left` the scripts that remain in order, and `selected`
        // the script that must be highlighted afterwards.
        int deleted;
        std::vector<std::string> left;
        std::string selected;
    };
    const Case cases[] = {
        {0, {"s1;", "s2;"}, "s1;"},
        {2, {"s0;", "s1;"}, "s1;"},
        {1, {"s0;", "s2;"}, "s0;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleted);
        ShownEditor shown(Scripts(3));
        // Selecting first matters: OnDelete works on the view's selection, and attaching has put
        // that on the first action.
        shown.Tree().SelectItem(shown.At(c.deleted));
        shown.Editor().OnDelete();
        EXPECT_EQ(shown.Scripts(), c.left);
        // Checked for null before its payload is read, as a lost selection would otherwise crash
        // the run instead of failing the test.
        auto* selected = ActionTreeController::NodeOf(shown.Tree().GetSelectedItem());
        ASSERT_NE(selected, nullptr);
        EXPECT_EQ(static_cast<Core::PDFActionJavaScript&>(*selected->GetPayload()).GetScript(),
                  c.selected);
        // At(0) is looked up after the delete, so for the first case this is the former second
        // action, which must have taken over the top row.
        EXPECT_EQ(shown.Tree().GetFirstVisible(), shown.At(0));
    }
}

TEST(PDFActionControl, MovingKeepsTheOrderAndTheMovedActionInSight) {
    struct Case {
        const char* name;
        // The first two cases start at an edge and expect the order unchanged; the others swap two
        // neighbours.
        int selected;
        bool up;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"first up", 0, true, {"s0;", "s1;", "s2;"}},
        {"last down", 2, false, {"s0;", "s1;", "s2;"}},
        {"second up", 1, true, {"s1;", "s0;", "s2;"}},
        {"first down", 0, false, {"s1;", "s0;", "s2;"}},
        {"last up", 2, true, {"s0;", "s2;", "s1;"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShownEditor shown(Scripts(3));
        // The pointer is kept across the move and compared afterwards, which shows that the same
        // node changes place and stays selected.
        Node* moved = shown.At(c.selected);
        shown.Tree().SelectItem(moved);
        if (c.up)
            shown.Editor().OnMoveUp();
        else
            shown.Editor().OnMoveDown();
        EXPECT_EQ(shown.Scripts(), c.order);
        EXPECT_EQ(shown.Tree().GetSelectedItem(), moved);
        // At(0) is the first action after the move. When the second goes up or the first goes
        // down, the top row must therefore change to another node.
        EXPECT_EQ(shown.Tree().GetFirstVisible(), shown.At(0));
    }
    // Scrolled so that the fifth action is the top row: the sixth moved up becomes the top row.
    ShownEditor shown(Scripts(30));
    // Positions count from 0, so At(4) is the fifth action and At(5) the sixth. Moving the sixth
    // up passes the top row, which would leave it just above the visible part if the top row
    // stayed.
    shown.Tree().SetFirstVisible(shown.At(4));
    Node* sixth = shown.At(5);
    shown.Tree().SelectItem(sixth);
    shown.Editor().OnMoveUp();
    EXPECT_EQ(shown.At(4), sixth);
    EXPECT_EQ(shown.Tree().GetFirstVisible(), sixth);
}

TEST(FormEventDialog, IsSizedToItsEditorWithCloseBelowItsRightEdge) {
    ShownEditor shown(Scripts(2));
    FormEventDialog& dialog = shown.dialog;
    const wxRect editor = shown.Editor().GetRect();
    EXPECT_EQ(editor.GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(dialog.GetTitle(), "Mouse Up");
    wxButton* close = dialog.GetCloseButton();
    EXPECT_EQ(close->GetLabel(), "Close");
    EXPECT_EQ(close->GetId(), wxID_CANCEL);
    // GetRight is the last pixel inside, hence the one added on both sides: with the editor's edge
    // at 300, the button's edge is at 290.
    EXPECT_EQ(close->GetRect().GetRight() + 1, editor.GetRight() + 1 - 10);
    // GetBottom plus one is the first row below the editor; the button starts 7 pixels under that.
    EXPECT_EQ(close->GetRect().GetTop(), editor.GetBottom() + 1 + 7);
    EXPECT_EQ(dialog.GetClientSize(),
              wxSize(editor.width + 3, editor.height + 66 - FormEventDialog::kFrameHeight));
    // The client height is worked out by subtracting a frame height, so this makes sure the button
    // still fits inside it.
    EXPECT_LE(close->GetRect().GetBottom(), dialog.GetClientSize().y);
    // Texts of the editor, and the tree right of the small buttons under the arrange label.
    PDFActionControl& control = shown.Editor();
    // The cast gives null for a window of another type, so the id must be that of a static text.
    auto label = [&](int id) {
        return dynamic_cast<wxStaticText*>(control.FindWindow(id))->GetLabel();
    };
    EXPECT_EQ(label(PDFActionControl::kChooseLabel), "Choose action you want to add:");
    // Broken into its two lines at a space.
    wxString arranged = label(PDFActionControl::kArrangeLabel);
    // One line break means two lines.
    EXPECT_EQ(arranged.Freq('\n'), 1);
    // Wrapping replaces the space at the break by a line feed. Putting a space back restores the
    // loaded text, with its two trailing spaces, wherever the font made it break.
    arranged.Replace("\n", " ");
    EXPECT_EQ(arranged, "Arrange actions in the order you want them to be executed:  ");
    EXPECT_EQ(control.GetButton(PDFActionControl::kAddAction)->GetLabel(), "Add Action");
    const wxArrayString kinds = control.GetKindList()->GetStrings();
    // Stops the test before the four entries are indexed. Their order is the one the kind
    // constants rely on.
    ASSERT_EQ(kinds.size(), 4u);
    EXPECT_EQ(kinds[0], "Open a Web Page");
    EXPECT_EQ(kinds[1], "Open a File");
    EXPECT_EQ(kinds[2], "Go to a Page");
    EXPECT_EQ(kinds[3], "JavaScript");
    const wxRect tree = control.GetTreeView()->GetRect();
    const wxRect arrange = control.FindWindow(PDFActionControl::kArrangeLabel)->GetRect();
    // Right edges are compared as last pixels on both sides, so no correction is needed here.
    EXPECT_EQ(tree.GetRight(), arrange.GetRight());
    // Holds where FromDIP leaves 199 as it is, at 96 dots per inch.
    EXPECT_EQ(tree.width, 199);
    EXPECT_EQ(tree.GetTop(), control.GetButton(PDFActionControl::kMoveUp)->GetRect().GetTop());
    EXPECT_EQ(tree.GetBottom(),
              control.GetButton(PDFActionControl::kDeleteAll)->GetRect().GetBottom());
    EXPECT_GT(tree.GetLeft(), control.GetButton(PDFActionControl::kMoveUp)->GetRect().GetRight());
    EXPECT_EQ(control.GetTreeView()->GetDragMode(), 2);
    EXPECT_TRUE(control.GetTreeView()->IsReorderOnly());
    // The panel: the choose label's width, the list's inset above and below it.
    const wxRect panel = control.GetPanelRect();
    const wxRect list = control.GetKindList()->GetRect();
    const wxRect choose = control.FindWindow(PDFActionControl::kChooseLabel)->GetRect();
    // Repeats the panel's inset without the FromDIP factor, which is 1 at this scale.
    const int inset = list.GetLeft() - choose.GetLeft();
    EXPECT_GT(inset, 0);
    EXPECT_EQ(panel, wxRect(choose.GetLeft(), list.GetTop() - inset, choose.width,
                            list.height + 2 * inset));
    // Every action shows the item image.
    EXPECT_NE(control.GetController()->GetImage(shown.At(0)), nullptr);
    EXPECT_EQ(control.GetController()->GetImage(shown.At(0))->GetWidth(), 16);
}

// The centre of a window on the screen, found on the GUI thread.
wxPoint CentreOf(const std::function<wxWindow*()>& find) {
    // Takes a finder instead of a window, so that the lookup runs on the GUI thread together with
    // the measuring. A rectangle at 100, 50 of size 80 by 20 gives 140, 60.
    return GuiTest::OnGuiThread([&find] {
        const wxRect r = find()->GetScreenRect();
        return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
    });
}

// The first shown modal dialog of the type.
template <class Dialog>
Dialog* ModalOf() {
    // Walks wxWidgets' list of top-level windows, so callers must run it on the GUI thread. The
    // type picks the question out from the editor's own dialog, which is modal at the same time.
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<Dialog*>(top);
            dialog != nullptr && dialog->IsShown() && dialog->IsModal())
            return dialog;
    return nullptr;
}

template <class Dialog>
bool WaitForModal() {
    // Polls from the driver's side: each probe runs on the GUI thread and its answer comes back
    // through the captured `up`. The result is false if the dialog does not appear in time.
    return GuiTest::WaitUntil([] {
        bool up = false;
        GuiTest::RunOnGuiThread([&] { up = ModalOf<Dialog>() != nullptr; });
        return up;
    });
}

template <class Dialog>
bool WaitUntilGone() {
    return GuiTest::WaitUntil([] {
        // Starts as true, the reverse of WaitForModal, so a probe that did not get to run counts
        // as "still there" and not as gone.
        bool up = true;
        GuiTest::RunOnGuiThread([&] { up = ModalOf<Dialog>() != nullptr; });
        return !up;
    });
}

// Chooses the kind by clicking its row of the list, then clicks Add Action.
void AddOfKind(FormEventDialog& dialog, int kind) {
    PDFActionControl& editor = *dialog.GetEditor();
    // The row's screen point, found by the list's own hit test.
    const wxPoint row = GuiTest::OnGuiThread([&] {
        wxListBox& list = *editor.GetKindList();
        // Goes down pixel by pixel to the first one that hits the wanted row. With rows 20 pixels
        // high and no border, kind 2 would first hit at 40 and be clicked at 44, which is inside
        // the row and not on its edge.
        for (int y = 1; y < list.GetClientSize().y; ++y) {
            if (list.HitTest(wxPoint(20, y)) == kind) {
                return list.ClientToScreen(wxPoint(20, y + 4));
            }
        }
        // A point off the screen marks "not found"; the check on `row.x` turns it into a failure
        // before anything is clicked.
        return wxPoint(-1, -1);
    });
    ASSERT_GE(row.x, 0) << "no row of kind " << kind;
    GuiTest::ClickAt(row.x, row.y);
    // The click is handled later by the GUI thread, so Add Action must not be clicked until the
    // kind is selected and the button enabled. A failed ASSERT leaves this helper alone; the
    // caller's test goes on.
    ASSERT_TRUE(GuiTest::WaitUntil([&] {
        int selected = -1;
        bool enabled = false;
        GuiTest::RunOnGuiThread([&] {
            selected = editor.GetKindList()->GetSelection();
            enabled = editor.GetButton(PDFActionControl::kAddAction)->IsEnabled();
        });
        return selected == kind && enabled;
    }));
    const wxPoint add =
        CentreOf([&]() -> wxWindow* { return editor.GetButton(PDFActionControl::kAddAction); });
    GuiTest::ClickAt(add.x, add.y);
}

TEST(PDFActionControl, TheAskingKindsAddTheirAnswersAndCancelAddsNothing) {
    const Core::Testing::ScratchFolder scratch;
    // The name holds é as its two UTF-8 bytes, so the path has to survive the way into the narrow
    // code page and back.
    const fs::path file = scratch / "caf\xC3\xA9 notes.txt";
    std::ofstream(file) << "notes\n";
    auto actions = std::make_shared<Core::PDFActionTree>(nullptr);
    FormEventDialog dialog(actions, u"Mouse Down", nullptr);
    std::vector<size_t> counts;
    // Counts on the GUI thread, because the dialog may be changing the same tree while the driver
    // asks.
    auto count = [&] {
        size_t n = 0;
        GuiTest::RunOnGuiThread([&] {
            for (Node* node = actions->GetTree().GetRoot()->GetFirstChild(); node != nullptr;
                 node = node->GetNext())
                ++n;
        });
        return n;
    };
    // The dialog's modal loop and the driver steps run side by side; everything the steps do to
    // windows goes through the GUI thread or through real input. The number at the end bounds the
    // whole run.
    const int result = GuiTest::RunModal(
        dialog,
        [&] {
            const std::string window = GuiTest::WaitForWindow("^Mouse Down$");
            GuiTest::Activate(window);
            // Each question cancelled first: nothing is added.
            AddOfKind(dialog, PDFActionControl::kWebPageKind);
            ASSERT_TRUE(WaitForModal<EditURIDialog>());
            GuiTest::Xdotool({"key", "--clearmodifiers", "Escape"});
            // The next kind can be chosen once the question is gone; until then it is modal and
            // keeps input from the editor.
            ASSERT_TRUE(WaitUntilGone<EditURIDialog>());
            AddOfKind(dialog, PDFActionControl::kJavaScriptKind);
            ASSERT_TRUE(WaitForModal<JavaScriptActionDialog>());
            GuiTest::Xdotool({"key", "--clearmodifiers", "Escape"});
            ASSERT_TRUE(WaitUntilGone<JavaScriptActionDialog>());
            AddOfKind(dialog, PDFActionControl::kFileKind);
            // The file chooser is found by its window title instead of its type, and is given a
            // longer wait than the default.
            std::string chooser = GuiTest::WaitForWindow("^Select a file$", 15s);
            ASSERT_FALSE(chooser.empty());
            GuiTest::Activate(chooser);
            GuiTest::Key(chooser, "Escape");
            // Taken after the three cancelled questions, and expected to be 0.
            counts.push_back(count());

            // Then answered: a web link, a script and a file, in that order.
            AddOfKind(dialog, PDFActionControl::kWebPageKind);
            ASSERT_TRUE(WaitForModal<EditURIDialog>());
            // The address is set and confirmed on the GUI thread, without typing; the script below
            // is typed key by key.
            GuiTest::RunOnGuiThread([] {
                EditURIDialog* ask = ModalOf<EditURIDialog>();
                ask->GetUrlBox()->SetValue("https://example.org/a");
                ask->OnOK();
            });
            ASSERT_TRUE(WaitUntilGone<EditURIDialog>());
            AddOfKind(dialog, PDFActionControl::kJavaScriptKind);
            ASSERT_TRUE(WaitForModal<JavaScriptActionDialog>());
            GuiTest::Xdotool({"type", "--delay", "20", "app.alert(1);"});
            // Tab has to stay in the script edit and insert four spaces there; the "x" typed next
            // shows where the caret went. The script expected below is "app.alert(1);", four
            // spaces and "x".
            GuiTest::Xdotool({"key", "--clearmodifiers", "Tab"});
            GuiTest::Xdotool({"type", "--delay", "20", "x"});
            const wxPoint ok =
                CentreOf([] { return ModalOf<JavaScriptActionDialog>()->FindWindow(wxID_OK); });
            GuiTest::ClickAt(ok.x, ok.y);
            ASSERT_TRUE(WaitUntilGone<JavaScriptActionDialog>());
            AddOfKind(dialog, PDFActionControl::kFileKind);
            chooser = GuiTest::WaitForWindow("^Select a file$", 15s);
            ASSERT_FALSE(chooser.empty());
            GuiTest::Activate(chooser);
            // Opens the location field of the GTK file chooser, so the full path can be typed.
            GuiTest::Key(chooser, "ctrl+l");
            GuiTest::Xdotool({"type", "--delay", "15", file.string()});
            GuiTest::Key(chooser, "Return");
            // The outcome is not asserted here: the count recorded next tells whether the third
            // action arrived, and the dialog can still be closed.
            GuiTest::WaitUntil([&] { return count() == 3u; }, 15s);
            counts.push_back(count());
            GuiTest::Activate(window);
            const wxPoint close = CentreOf([&]() -> wxWindow* { return dialog.GetCloseButton(); });
            GuiTest::ClickAt(close.x, close.y);
        },
        60s);
    // Close has the id wxID_CANCEL, and the actions stay all the same, since they went into the
    // tree as they were added.
    EXPECT_EQ(result, wxID_CANCEL);
    // Also catches a driver that stopped early at a failed ASSERT, as the vector would then have
    // fewer than two entries.
    EXPECT_EQ(counts, (std::vector<size_t>{0u, 3u}));
    Node* node = actions->GetTree().GetRoot()->GetFirstChild();
    ASSERT_NE(node, nullptr);
    // The kind is asserted before each cast below, because static_cast would accept a payload of
    // another kind unchecked.
    ASSERT_EQ(node->GetPayload()->GetKind(), Core::kActionURI);
    EXPECT_EQ(static_cast<Core::PDFActionURI&>(*node->GetPayload()).GetURI(),
              "https://example.org/a");
    node = node->GetNext();
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->GetPayload()->GetKind(), Core::kActionJavaScript);
    EXPECT_EQ(static_cast<Core::PDFActionJavaScript&>(*node->GetPayload()).GetScript(),
              "app.alert(1);    x");
    node = node->GetNext();
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->GetPayload()->GetKind(), Core::kActionLaunch);
    // The path in the narrow code page: é is the one byte 0xE9.
    auto& launch = static_cast<Core::PDFActionLaunch&>(*node->GetPayload());
    ASSERT_NE(launch.GetFileSpecification(), nullptr);
    EXPECT_EQ(launch.GetFileSpecification()->GetPathText(), file.u16string());
}

// The editor as a user first sees it with three actions: the light-blue panel behind the kinds
// and Add Action, the arrows and deletes left of the list, the first action selected.
TEST(FormEventDialog, LooksAsItsGoldenWithThreeActions) {
    const Core::Testing::ScratchFolder scratch;
    auto actions = std::make_shared<Core::PDFActionTree>(nullptr);
    // One action of each of three kinds, so the picture covers their different rows.
    actions->AddURI("https://example.org/a");
    actions->AddLaunch("/tmp/notes.txt");
    actions->AddJavaScript("app.alert(1);");
    FormEventDialog dialog(actions, u"Mouse Up", nullptr);
    const fs::path shot = scratch / "editor.png";
    GuiTest::RunModal(dialog, [&] {
        const std::string window = GuiTest::WaitForWindow("^Mouse Up$");
        GuiTest::Activate(window);
        // The pointer goes to the screen's corner so that no button is drawn in its hot state. The
        // same is done after the click.
        GuiTest::MoveMouse(1, 1);
        const wxPoint tree =
            CentreOf([&]() -> wxWindow* { return dialog.GetEditor()->GetTreeView(); });
        // Aims 60 pixels under the tree's centre, away from the rows at the top, so the first
        // action stays selected while the click goes to the tree.
        GuiTest::ClickAt(tree.x, tree.y + 60);
        GuiTest::MoveMouse(1, 1);
        // The picture must wait until pending painting is done, or it may catch a half-drawn
        // dialog.
        GuiTest::SettleFromDriver();
        const wxPoint origin =
            GuiTest::OnGuiThread([&] { return dialog.ClientToScreen(wxPoint(0, 0)); });
        const wxPoint size = GuiTest::OnGuiThread([&] {
            const wxSize s = dialog.GetClientSize();
            return wxPoint(s.x, s.y);
        });
        // Grabs the whole screen and crops it to the client area, which leaves out the title bar.
        // The crop is written as width x height + left + top, such as 300x200+50+40, and "+repage"
        // drops that offset from the saved image.
        CodecInterop::RunTool(scratch,
                              {"import", "-window", "root", "-crop",
                               std::to_string(size.x) + "x" + std::to_string(size.y) + "+" +
                                   std::to_string(origin.x) + "+" + std::to_string(origin.y),
                               "+repage", "png:" + shot.string()});
        // Ends the modal loop, so RunModal returns and the comparison runs. It has to come after
        // the picture is taken.
        GuiTest::Key(window, "Escape");
    });
    EXPECT_TRUE(PageScreenshot::MatchesGolden(
        shot, fs::path(VORLA_TEST_SOURCE_DIR) / "goldens" / "action-editor-en.png"));
}

}  // namespace
