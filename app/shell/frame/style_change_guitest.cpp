// A change of the program's colour style in the real main frame with two documents open, each
// with its Comments List made in the bottom pane: every open document's list takes its icon
// strip anew, not only the one shown, and keeps its rows, their pictures and the selection.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_registry.h"
#include "app/commands/actions/application_actions.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/document/controller/comments_list_view.h"
#include "app/document/controller/document_controller.h"
#include "app/panes/docking/pane_manager.h"
#include "app/ribbon/bar/ribbon_builder.h"
#include "app/ribbon/bar/ribbon_theme.h"
#include "app/shell/frame/application.h"
#include "app/shell/frame/association_dialog.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "common/registry/registry.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;
using Icon = CommentsListView::Icon;

Application& TheApp() {
    return *static_cast<Application*>(wxTheApp);
}

// A row as the test compares it: its text indented by its depth, its picture, its selection.
struct Row {
    std::string text;
    int icon;
    bool selected;
    bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << '"' << row.text << "\" icon " << row.icon << (row.selected ? " selected" : "");
}

std::vector<Row> RowsOf(CommentsListView& list) {
    std::vector<Row> rows;
    for (const CommentsListView::ShownRow& row : list.GetShownRows())
        rows.push_back({std::string(2 * row.depth, ' ') + ToWxString(row.text).utf8_string(),
                        row.icon, row.selected});
    return rows;
}

class StyleChange : public ::testing::Test {
protected:
    void SetUp() override {
        ActionRegistry::ResetForTesting(nullptr);
        TheApp().CreateMainFrame();
        GetMainFrame()->SetSize(wxRect(0, 0, 1200, 760));
        GetMainFrame()->Show();
        GuiTest::Drive([] { GuiTest::WaitForWindow("^Vorla PDF", 15s); });
    }
    void TearDown() override {
        Registry::WriteDWORD(HKEY_CURRENT_USER, kShellSettingsKey, u"StyleValue", 2);
        TheApp().CloseEverythingForTesting();
        ActionRegistry::ResetForTesting(nullptr);
    }

    // Opens a copy of the file, shows the Comments List and waits until the document's list
    // fills it.
    std::shared_ptr<DocumentController> OpenWithComments(const fs::path& file,
                                                         const std::string& name) {
        const fs::path copy = scratch_ / name;
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
        std::shared_ptr<DocumentController> controller = TheApp().OpenDocument(copy.string());
        if (!controller)
            return nullptr;
        auto* view = dynamic_cast<DocumentView*>(controller->GetView());
        GuiTest::PumpUntil([&] { return GetActiveDocumentView() == view; }, 10s);
        ActionRegistry::Instance().UpdateAll();
        PaneManager::Instance().ShowPaneById(PaneId::CommentsList, false);
        const std::shared_ptr<CommentsListView> list = controller->GetCommentsListView();
        GuiTest::PumpUntil(
            [&] {
                return list->GetWindow() != nullptr && list->GetWindow()->IsShownOnScreen() &&
                       !list->GetShownRows().empty();
            },
            10s);
        return controller;
    }

    ScratchFolder scratch_;
};

TEST_F(StyleChange, EveryOpenDocumentsCommentsListTakesItsIconsAnewAndKeepsItsRows) {
    // The pictures each kind shows, by hand: the page, then a note and a square on page 1, a
    // stamp and an ink stroke on page 2 of the first file; a circle on page 2 of the second.
    const fs::path first = ViewTesting::MakePdf(
        "style-first", ViewTesting::Letters(2),
        "[ /SrcPg 1 /Rect [72 700 92 720] /Contents (Note) /Subtype /Text /ANN pdfmark\n"
        "[ /SrcPg 1 /Rect [72 400 272 550] /C [1 0 0] /Subtype /Square /ANN pdfmark\n"
        "[ /SrcPg 2 /Rect [320 600 520 660] /Name /Approved /Subtype /Stamp /ANN pdfmark\n"
        "[ /SrcPg 2 /Rect [100 300 300 500] /InkList [[110 310 200 490 290 310]] /C [0 0 1] "
        "/Subtype /Ink /ANN pdfmark\n");
    const fs::path second = ViewTesting::MakePdf(
        "style-second", ViewTesting::Letters(2),
        "[ /SrcPg 2 /Rect [320 400 520 550] /C [0 0.5 0] /Subtype /Circle /ANN pdfmark\n");
    const std::shared_ptr<DocumentController> a = OpenWithComments(first, "first.pdf");
    ASSERT_NE(a, nullptr);
    const std::shared_ptr<CommentsListView> listA = a->GetCommentsListView();
    // The square picked in the list: its page opens under it.
    ASSERT_TRUE(listA->ClickRow(2));
    const std::vector<Row> rowsA = {
        {"Page 1", Icon::kPageIcon, false},       {"  Text", Icon::kNoteIcon, false},
        {"  Rectangle", Icon::kSquareIcon, true}, {"Page 2", Icon::kPageIcon, false},
        {"  Stamp", Icon::kStampIcon, false},     {"  Ink", Icon::kInkIcon, false}};
    ASSERT_EQ(RowsOf(*listA), rowsA);

    const std::shared_ptr<DocumentController> b = OpenWithComments(second, "second.pdf");
    ASSERT_NE(b, nullptr);
    const std::shared_ptr<CommentsListView> listB = b->GetCommentsListView();
    const std::vector<Row> rowsB = {{"Page 2", Icon::kPageIcon, false},
                                    {"  Oval", Icon::kOvalIcon, false}};
    ASSERT_EQ(RowsOf(*listB), rowsB);
    // The first document's list now waits hidden beside the frame.
    EXPECT_FALSE(listA->GetWindow()->IsShownOnScreen());
    const int loadsA = listA->GetIconLoadCount();
    const int loadsB = listB->GetIconLoadCount();

    RibbonTheme* theme = RibbonBuilder::Instance().GetTheme();
    ASSERT_NE(theme, nullptr);
    const wxColour white = theme->GetPrimaryColour();
    Registry::WriteDWORD(HKEY_CURRENT_USER, kShellSettingsKey, u"StyleValue", 1);
    ChangeStyleAction black;
    black.Refresh(EmptyParams());
    GuiTest::Settle();
    ASSERT_NE(theme->GetPrimaryColour(), white);
    EXPECT_EQ(listA->GetIconLoadCount(), loadsA + 1);
    EXPECT_EQ(listB->GetIconLoadCount(), loadsB + 1);
    EXPECT_EQ(RowsOf(*listA), rowsA);
    EXPECT_EQ(RowsOf(*listB), rowsB);

    // Back to white, once more for each.
    Registry::WriteDWORD(HKEY_CURRENT_USER, kShellSettingsKey, u"StyleValue", 2);
    ChangeStyleAction back;
    back.Refresh(EmptyParams());
    EXPECT_EQ(theme->GetPrimaryColour(), white);
    EXPECT_EQ(listA->GetIconLoadCount(), loadsA + 2);
    EXPECT_EQ(listB->GetIconLoadCount(), loadsB + 2);
    EXPECT_EQ(RowsOf(*listB), rowsB);
}

}  // namespace
