// The custom tab editor on a real display, driven with xdotool; its stored list.
#include <gtest/gtest.h>

#include <wx/button.h>

#include "app/commands/actions/action_registry.h"
#include "app/ribbon/bar/ribbon_builder.h"
#include "app/ribbon/custom_tab/command_list_box.h"
#include "app/ribbon/custom_tab/custom_tab_dlg.h"
#include "app/ribbon/custom_tab/test_stored_tab.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "common/localization/localization.h"
#include "common/registry/registry.h"
#include "platform/utf8/utf8.h"

namespace {

using namespace std::chrono_literals;

// Goes from UTF-16 to UTF-8 and then to wxString, because the sort check below compares with
// CmpNoCase.
wxString Wx(const std::u16string& text) {
    std::string utf8;
    Platform::Utf8::Encode(text, utf8);
    return wxString::FromUTF8(utf8);
}

using CustomTabTesting::StoredBytes;

// The screen point of a row of a list, or of a window's middle.
wxPoint RowPoint(ListBox& list, int row) {
    // GetItemRect gives client coordinates, so the list converts the point to the screen before
    // the mouse uses it. The point lies 40 pixels in from the row's left edge and half the row's
    // height down.
    return GuiTest::OnGuiThread([&] {
        const wxRect rect = list.GetItemRect(static_cast<size_t>(row));
        return list.ClientToScreen(rect.GetPosition() + wxPoint(40, rect.height / 2));
    });
}

// The window's rectangle is already in screen coordinates, so no conversion is needed here. At
// (100, 50) with a size of 80 by 20 the point is (140, 60). The window must not be null.
wxPoint Middle(wxWindow* window) {
    return GuiTest::OnGuiThread([window] {
        const wxRect rect = window->GetScreenRect();
        return rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2);
    });
}

// Holds the given keys down around one click; with the default empty list it is a plain click.
void ClickAt(wxPoint point, const std::vector<std::string>& keys = {}) {
    for (const std::string& key : keys)
        GuiTest::Xdotool({"keydown", key});
    GuiTest::ClickAt(point.x, point.y);
    // The keys must come up again, or the next click would still count as a ctrl click.
    for (const std::string& key : keys)
        GuiTest::Xdotool({"keyup", key});
}

// The selection is copied on the GUI thread, so the driver compares a copy and not the live list.
std::vector<int> SelectedRows(ListBox& list) {
    std::vector<int> rows;
    GuiTest::RunOnGuiThread([&] { rows = list.Selections(); });
    return rows;
}

// Gives the first row with the command, or -1. It reads the list on the calling thread, which is
// why the driver calls it inside OnGuiThread.
int IndexOf(const ListBox& list, uint32_t command) {
    for (int i = 0; i < list.Count(); ++i)
        if (list.At(i).command == command)
            return i;
    return -1;
}

TEST(CustomTabEditor, AddRemoveClearMoveAndOkStoresTheList) {
    // The builder is shared by the whole process and a new editor starts from its list, so it is
    // emptied first; otherwise the exact counts awaited below would be off.
    RibbonBuilder::Instance().RebuildCustomGroup({});
    CustomTabDlg dialog(nullptr);
    ListBox& commands = dialog.GetCommandList();
    ListBox& tab = dialog.GetTabList();
    // The driver records what it sees here and the expectations run once the dialog has closed.
    // The count starts at -1, so a driver that never reached the clear step cannot pass as 0.
    struct Seen {
        std::vector<uint32_t> afterAdd, afterUp, afterRemove;
        TabButtonStates atTop, atBottom;
        int countAfterClear = -1;
        bool excludedAbsent = true;
        bool sorted = true;
    } seen;
    // The driver works while the dialog is modal. After a click that changes a list it waits for
    // the result, since xdotool's input arrives through the display and not as a direct call.
    const int result = GuiTest::RunModal(dialog, [&] {
        GuiTest::WaitUntil([&] { return commands.IsShownOnScreen() && commands.Count() > 0; });
        // The window manager places the dialog when it maps it: screen points are read after.
        GuiTest::WaitForWindow("^Custom$");
        GuiTest::OnGuiThread([&] {
            for (uint32_t id : {2334u, 2337u, 2554u, 57606u})
                seen.excludedAbsent = seen.excludedAbsent && IndexOf(commands, id) < 0;
            // Compares neighbours without regard to case; equal texts pass.
            for (int i = 1; i < commands.Count(); ++i)
                seen.sorted = seen.sorted &&
                              Wx(commands.At(i - 1).text).CmpNoCase(Wx(commands.At(i).text)) <= 0;
            // The point is not used; it gives the callable the same result type as the other
            // OnGuiThread calls.
            return wxPoint();
        });
        // Two commands chosen from the bottom up: they are added in the list's order.
        ClickAt(RowPoint(commands, 2));
        GuiTest::WaitUntil([&] { return SelectedRows(commands) == std::vector<int>{2}; });
        // Ctrl adds row 0 to the selection instead of replacing row 2.
        ClickAt(RowPoint(commands, 0), {"ctrl"});
        GuiTest::WaitUntil([&] { return SelectedRows(commands).size() == 2; });
        ClickAt(Middle(dialog.FindWindow(CustomTabDlg::kAdd)));
        GuiTest::WaitUntil([&] { return tab.Count() == 2; });
        seen.afterAdd = tab.Commands();
        // The last entry is selected: down is off, up is on.
        seen.atBottom = dialog.GetButtonStates();
        // The selection moves with the entry, so selection 0 shows that the move is done.
        ClickAt(Middle(dialog.FindWindow(CustomTabDlg::kMoveUp)));
        GuiTest::WaitUntil([&] { return tab.GetSelection() == 0; });
        seen.afterUp = tab.Commands();
        seen.atTop = dialog.GetButtonStates();
        // Up at the top changes nothing.
        ClickAt(Middle(dialog.FindWindow(CustomTabDlg::kMoveUp)));
        // Row 0 is still selected and now holds the command from row 2, so the one from row 0
        // remains.
        ClickAt(Middle(dialog.FindWindow(CustomTabDlg::kRemove)));
        GuiTest::WaitUntil([&] { return tab.Count() == 1; });
        seen.afterRemove = tab.Commands();
        ClickAt(Middle(dialog.FindWindow(CustomTabDlg::kClear)));
        GuiTest::WaitUntil([&] { return tab.Count() == 0; });
        seen.countAfterClear = tab.Count();
        // Two again, then OK.
        ClickAt(RowPoint(commands, 1));
        // A plain click replaces the earlier selection, so Add takes just this row.
        GuiTest::WaitUntil([&] { return SelectedRows(commands) == std::vector<int>{1}; });
        ClickAt(Middle(dialog.FindWindow(CustomTabDlg::kAdd)));
        GuiTest::WaitUntil([&] { return tab.Count() == 1; });
        ClickAt(RowPoint(commands, 3));
        GuiTest::WaitUntil([&] { return SelectedRows(commands) == std::vector<int>{3}; });
        ClickAt(Middle(dialog.FindWindow(CustomTabDlg::kAdd)));
        GuiTest::WaitUntil([&] { return tab.Count() == 2; });
        ClickAt(Middle(dialog.FindWindow(wxID_OK)));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_TRUE(seen.excludedAbsent);
    EXPECT_TRUE(seen.sorted);
    // The expected ids are read from the rows that were clicked, so the test does not depend on
    // which commands the list starts with.
    const uint32_t first = commands.At(0).command;
    const uint32_t third = commands.At(2).command;
    EXPECT_EQ(seen.afterAdd, (std::vector<uint32_t>{first, third}));
    EXPECT_FALSE(seen.atBottom.moveDown);
    EXPECT_TRUE(seen.atBottom.moveUp);
    EXPECT_EQ(seen.afterUp, (std::vector<uint32_t>{third, first}));
    EXPECT_FALSE(seen.atTop.moveUp);
    EXPECT_TRUE(seen.atTop.moveDown);
    EXPECT_EQ(seen.afterRemove, (std::vector<uint32_t>{first}));
    EXPECT_EQ(seen.countAfterClear, 0);
    const std::vector<uint32_t> stored = {commands.At(1).command, commands.At(3).command};
    EXPECT_EQ(CustomTabDlg::LoadCustomTab(), stored);
    // Two commands at four bytes each.
    EXPECT_EQ(StoredBytes().size(), 8u);
    // OK updates the ribbon's group as well as the stored value.
    EXPECT_EQ(RibbonBuilder::Instance().GetCustomCommands(), stored);

    // The next editor starts from what the tab holds.
    CustomTabDlg again(nullptr);
    std::vector<uint32_t> shown;
    // Escape leaves this second editor after its list has been read.
    GuiTest::RunModal(again, [&] {
        GuiTest::WaitUntil([&] { return again.GetTabList().Count() == 2; });
        shown = again.GetTabList().Commands();
        GuiTest::Key(GuiTest::WaitForWindow("^Custom$"), "Escape");
    });
    EXPECT_EQ(shown, stored);
}

}  // namespace
