// The bookmarks pane over real outlines made by Ghostscript's pdfmark /OUT, in a window under the
// X server: what it shows against qpdf's reading of the same file, clicks, renames, drags and
// the context menu driven as a user would, and the edits with their undo steps, saved and read
// back by qpdf.
#include <gtest/gtest.h>
#include <atomic>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/propgrid/propgrid.h>

#include "app/document/controller/bookmark_controller.h"
#include "app/document/controller/bookmarks_pane_view.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/pane_views.h"
#include "app/document/model/pdf_document.h"
#include "app/panes/properties_pane/properties_view.h"
#include "app/panes/tree_view/tree_font.h"
#include "app/panes/tree_view/tree_view.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/view_test_support.h"
#include "engine/document/model/document.h"
#include "engine/document/structure/file_info.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/edit/undo/undo_history.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Node = BookmarkController::Node;
using ViewTesting::FakeView;
using ViewTesting::Letters;
using ViewTesting::MakePdf;

// Three levels; "F" and "C" on some; "One" open, "One.B" and "Two" closed; "Three" with a "C"
// of two numbers.
const char kOutline[] =
    "[/Count 2 /Title (One) /Page 1 /OUT pdfmark\n"
    "[/Title (One.A) /Page 2 /F 2 /OUT pdfmark\n"
    "[/Count -1 /Title (One.B) /Page 3 /C [1 0 0] /OUT pdfmark\n"
    "[/Title (One.B.x) /Page 4 /F 3 /OUT pdfmark\n"
    "[/Count -1 /Title (Two) /Page 2 /F 1 /C [0 0.5 1] /OUT pdfmark\n"
    "[/Title (Two.a) /Page 3 /OUT pdfmark\n"
    "[/Title (Three) /Page 4 /C [1 0] /OUT pdfmark\n";

fs::path Outlined() {
    return MakePdf("bookmarks-outline", Letters(4), kOutline);
}

// The outline as qpdf reads it: a line per item, two spaces per level, then
// "title|F|C|open|page" with F 0 and C "-" when absent.
std::vector<std::string> QpdfOutline(const fs::path& pdf, const std::string& password = "") {
    static const char kScript[] =
        "import json,subprocess,sys\n"
        "d=json.loads(subprocess.run(['qpdf','--password='+sys.argv[2],'--json',sys.argv[1]],\n"
        "  capture_output=True).stdout)\n"
        "o=d['qpdf'][1]\n"
        "def walk(items,depth):\n"
        "  for it in items:\n"
        "    v=o['obj:'+it['object']]['value']\n"
        "    c=v.get('/C')\n"
        "    c='-' if c is None else ' '.join('%g'%x for x in c)\n"
        "    print('  '*depth+it['title']+'|'+str(v.get('/F',0))+'|'+c+'|'+\n"
        "          ('open' if it['open'] else 'closed')+'|'+str(it.get('destpageposfrom1')))\n"
        "    walk(it['kids'],depth+1)\n"
        "walk(d['outlines'],0)\n";
    const Core::Testing::ScratchFolder folder;
    const CodecInterop::ToolResult run = CodecInterop::RunTool(
        folder, {"python3", folder.Write("outline.py", kScript).string(), pdf.string(), password});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> lines;
    std::string line;
    for (const char c : run.out) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return lines;
}

std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// A view that records the pages it was sent to.
class PageView : public FakeView {
public:
    using FakeView::FakeView;
    void ScrollToPagePoint(int32_t pageIndex, const Math::Point&, bool) override {
        pages.push_back(pageIndex);
    }
    bool GoToPage(uint32_t page) override {
        pages.push_back(static_cast<int32_t>(page) - 1);
        return true;
    }
    std::vector<int32_t> pages;
};

// One open document with its bookmarks pane in a frame, and what the permission check reported.
class PaneSession {
public:
    explicit PaneSession(const fs::path& pdf, const std::u16string& password = u"") {
        PDFDocument::Services services;
        services.askPassword = [password](const std::u16string&) {
            return std::optional<std::u16string>(password);
        };
        services.executeAction = [this](uint32_t command) { commands.push_back(command); };
        PDFDocument::SetServices(std::move(services));
        DocumentPermissions::SetReporter([](uint32_t text) {
            Refusals().push_back(text);
            return false;
        });
        Refusals().clear();
        document = std::make_unique<PDFDocument>();
        controller = std::make_shared<DocumentController>();
        view = std::make_unique<PageView>(controller);
        document->AddView(view.get());
        controller->SetDocument(document.get());
        controller->SetSaveWindowShown(false);
        loaded = controller->Open(pdf, Core::FileInfoDefaults{}, false);
        frame_ =
            new wxFrame(nullptr, wxID_ANY, "bookmarks-test", wxPoint(40, 40), wxSize(320, 420));
        pane = new wxPanel(frame_, wxID_ANY, wxPoint(0, 0), wxSize(300, 360));
        frame_->Show();
        paneView()->ShowInPane(pane);
        tree()->SetFont(std::make_shared<TreeFont>(u"DejaVu Sans", 12.0f));
        tree()->SetIndent(20);
        tree()->SetItemHeight(16);
        tree()->SetSize(300, 360);
        paneView()->SetBookmarkController(bookmarks());
        std::thread find([this] { window_ = GuiTest::WaitForWindow("^bookmarks-test$", 10s); });
        GuiTest::PumpUntil([this] { return !window_.empty(); }, 15s);
        find.join();
        GuiTest::WaitShown(*frame_);
    }
    ~PaneSession() {
        frame_->Destroy();
        GuiTest::Settle();
        controller.reset();
        document->StopPageWorkers();
        DocumentPermissions::SetReporter(nullptr);
        PDFDocument::SetServices({});
    }
    static std::vector<uint32_t>& Refusals() {
        static std::vector<uint32_t> refusals;
        return refusals;
    }

    std::shared_ptr<BookmarksPaneView> paneView() { return controller->GetBookmarksPaneView(); }
    TreeView* tree() { return paneView()->GetTree(); }
    std::shared_ptr<BookmarkController> bookmarks() { return controller->GetBookmarkController(); }
    Core::PDFOutlineHierarchy& outline() { return *bookmarks()->GetOutline(); }
    Core::UndoHistory& history() { return document->GetUndoHistory(); }
    const std::string& Window() const { return window_; }

    // The node of the title, walking the whole outline.
    Node* Find(const std::string& title) {
        std::function<Node*(Node*)> walk = [&](Node* first) -> Node* {
            for (Node* n = first; n != nullptr; n = n->GetNext()) {
                if (Narrow(outline().GetTitle(n)) == title) {
                    return n;
                }
                if (Node* found = walk(n->GetFirstChild())) {
                    return found;
                }
            }
            return nullptr;
        };
        return walk(outline().GetFirstChild(nullptr));
    }
    std::string Title(TreeNode node) {
        return node == nullptr ? "" : Narrow(bookmarks()->GetText(node));
    }
    // The rows shown, two spaces per level.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (TreeNode n = bookmarks()->GetFirstItem(); n != nullptr;
             n = bookmarks()->GetNextVisible(n)) {
            rows.push_back(std::string(2 * bookmarks()->GetLevel(n), ' ') + Title(n));
        }
        return rows;
    }
    // The screen point of a row's label: a few pixels into the part the view calls label.
    wxPoint LabelOf(TreeNode node) {
        return GuiTest::OnGuiThread([&] {
            int row = 0;
            for (TreeNode n = tree()->GetFirstVisible(); n != nullptr && n != node;
                 n = bookmarks()->GetNextVisible(n)) {
                ++row;
            }
            const int y = row * tree()->GetItemHeight() + tree()->GetItemHeight() / 2;
            int x = 0;
            while (x < tree()->GetClientSize().x &&
                   (tree()->HitTest(wxPoint(x, y)).flags & TreeHitInfo::kLabel) == 0) {
                ++x;
            }
            return tree()->ClientToScreen(wxPoint(x + 4, y));
        });
    }
    fs::path SaveCopy(const std::string& name) {
        const fs::path target = scratch.Path() / (name + ".pdf");
        EXPECT_TRUE(controller->Save(target, true));
        return target;
    }

    Core::Testing::ScratchFolder scratch;
    std::unique_ptr<PDFDocument> document;
    std::shared_ptr<DocumentController> controller;
    std::unique_ptr<PageView> view;
    wxPanel* pane = nullptr;
    bool loaded = false;
    std::vector<uint32_t> commands;

private:
    wxFrame* frame_ = nullptr;
    std::string window_;
};

TEST(BookmarksPane, ShowsTheOutlineAsQpdfReadsItWithItsStylesAndColours) {
    PaneSession session(Outlined());
    ASSERT_TRUE(session.loaded);
    // qpdf's reading of the file decides what the pane must show.
    const std::vector<std::string> qpdf = QpdfOutline(Outlined());
    ASSERT_EQ(qpdf.size(), 7u);
    std::vector<std::string> ours;
    std::function<void(Node*, int)> walk = [&](Node* first, int depth) {
        for (Node* n = first; n != nullptr; n = n->GetNext()) {
            const std::shared_ptr<TreeFont> font = session.bookmarks()->GetFont(n);
            const uint32_t argb = session.bookmarks()->GetTextColor(n);
            ours.push_back(
                std::string(2 * depth, ' ') + session.Title(n) + "|" +
                std::to_string((font->IsItalic() ? 1 : 0) | (font->GetWeight() >= 700 ? 2 : 0)) +
                "|" + std::to_string(argb >> 16 & 0xFF) + " " + std::to_string(argb >> 8 & 0xFF) +
                " " + std::to_string(argb & 0xFF) + "|" +
                (session.bookmarks()->IsExpanded(n) ? "open" : "closed"));
            walk(n->GetFirstChild(), depth + 1);
        }
    };
    walk(session.outline().GetFirstChild(nullptr), 0);
    // qpdf's numbers turned into what the pane draws: "C" times 255 cut, black without "C" or
    // with one of other than three numbers; qpdf calls a leaf open.
    const std::map<std::string, std::string> colours = {
        {"-", "0 0 0"}, {"1 0 0", "255 0 0"}, {"0 0.5 1", "0 127 255"}, {"1 0", "0 0 0"}};
    ASSERT_EQ(ours.size(), qpdf.size());
    for (size_t i = 0; i < qpdf.size(); ++i) {
        std::vector<std::string> fields;
        std::string field;
        for (const char c : qpdf[i] + "|") {
            if (c == '|') {
                fields.push_back(field);
                field.clear();
            } else {
                field += c;
            }
        }
        const bool leaf = i + 1 == qpdf.size() ||
                          qpdf[i + 1].find_first_not_of(' ') <= qpdf[i].find_first_not_of(' ');
        const std::string expected = fields[0] + "|" + fields[1] + "|" + colours.at(fields[2]) +
                                     "|" +
                                     (leaf ? ours[i].substr(ours[i].rfind('|') + 1) : fields[3]);
        EXPECT_EQ(ours[i], expected);
    }
    // The rows: "One" open, "One.B" and "Two" closed.
    EXPECT_EQ(session.Rows(),
              (std::vector<std::string>{"One", "  One.A", "  One.B", "Two", "Three"}));
    EXPECT_EQ(session.tree()->GetSelectedItem(), session.Find("One"));
    // The style property by "F"; the colour property as a COLORREF, black without "C".
    session.tree()->SelectItem(session.Find("One.B.x"));
    EXPECT_EQ(session.bookmarks()->GetSelectedStyle().value, 3);
    EXPECT_EQ(session.bookmarks()->GetSelectedStyle().choices.at(3), u"Bold & Italic");
    session.tree()->SelectItem(session.Find("One"));
    EXPECT_EQ(session.bookmarks()->GetSelectedStyle().choices.at(0), u"Plain");
    EXPECT_EQ(session.bookmarks()->GetSelectedColor(), 0u);
    session.tree()->SelectItem(session.Find("Two"));
    EXPECT_EQ(session.bookmarks()->GetSelectedColor(), 0xFF7F00u);
    // Opening and closing is no edit.
    session.bookmarks()->Expand(session.Find("Two"));
    session.bookmarks()->Collapse(session.Find("Two"));
    EXPECT_FALSE(session.history().CanUndo());
    EXPECT_FALSE(session.document->IsModified());
}

TEST(BookmarksPane, ClickRenameDragAndMenuDrivenAsAUserThenSavedForQpdf) {
    PaneSession session(Outlined());
    ASSERT_TRUE(session.loaded);
    ASSERT_FALSE(session.Window().empty());
    Node* three = session.Find("Three");
    Node* two = session.Find("Two");
    Node* oneA = session.Find("One.A");
    std::vector<uint32_t> menu;
    session.bookmarks()->SetMenuChooser(
        [&](wxWindow&, const std::vector<uint32_t>& commands, const wxPoint&) {
            menu = commands;
            return BookmarkController::kAddChild;
        });
    bool editorOpen = false;
    bool dragging = false;
    TreeNode dropTarget = nullptr;
    GuiTest::Drive([&] {
        // A click on "Three" shows its page (4).
        const wxPoint label = session.LabelOf(three);
        GuiTest::ClickAt(label.x, label.y);
        GuiTest::WaitUntil([&] { return !session.view->pages.empty(); }, 3s);
        // F2, typing and Enter rename; then F2, typing and Esc keep the title.
        GuiTest::Key(session.Window(), "F2");
        GuiTest::SettleFromDriver();
        GuiTest::RunOnGuiThread([&] { editorOpen = session.tree()->GetLabelEditor() != nullptr; });
        for (const char* key : {"L", "a", "s", "t"}) {
            GuiTest::Key(session.Window(), key);
        }
        GuiTest::Key(session.Window(), "Return");
        GuiTest::SettleFromDriver();
        GuiTest::Key(session.Window(), "F2");
        GuiTest::SettleFromDriver();
        GuiTest::Key(session.Window(), "X");
        GuiTest::Key(session.Window(), "Escape");
        GuiTest::SettleFromDriver();
        // "One.A" dragged onto the label of the closed "Two".
        const wxPoint from = session.LabelOf(oneA);
        const wxPoint onto = session.LabelOf(two);
        GuiTest::MoveMouse(from.x, from.y);
        GuiTest::Xdotool({"mousedown", "1"});
        GuiTest::MoveMouse(from.x + 10, from.y + 10);
        // The view takes the mouse when the drag starts; a motion the server delivers while it
        // does so can be the one the toolkit drops, so the move to the target follows the start.
        GuiTest::WaitUntil(
            [&] {
                GuiTest::RunOnGuiThread([&] { dragging = session.tree()->IsDragging(); });
                return dragging;
            },
            3s);
        GuiTest::MoveMouse(onto.x, onto.y);
        GuiTest::WaitUntil(
            [&] {
                GuiTest::RunOnGuiThread([&] {
                    dragging = session.tree()->IsDragging();
                    dropTarget = session.tree()->GetDropAtTarget();
                });
                return dragging && dropTarget == two;
            },
            3s);
        GuiTest::Xdotool({"mouseup", "1"});
        GuiTest::SettleFromDriver();
        // A right click on "One" and "Add Child".
        const wxPoint one = session.LabelOf(session.Find("One"));
        GuiTest::MoveMouse(one.x, one.y);
        GuiTest::Xdotool({"click", "3"});
        GuiTest::SettleFromDriver();
    });
    ASSERT_FALSE(session.view->pages.empty());
    EXPECT_EQ(session.view->pages.back(), 3);
    EXPECT_TRUE(editorOpen);
    EXPECT_EQ(session.Title(three), "Last");
    EXPECT_TRUE(dragging);
    EXPECT_EQ(dropTarget, two);
    EXPECT_EQ(session.outline().GetLastChild(two), oneA);
    EXPECT_EQ(menu,
              (std::vector<uint32_t>{4611, 4612, 4613, 0, 4614, 0, 4615, 4620, 0, 4616, 4617}));
    // The menu's node is selected and stays so; the new child is "Untitled", last.
    EXPECT_EQ(session.tree()->GetSelectedItem(), session.Find("One"));
    EXPECT_EQ(session.Title(session.outline().GetLastChild(session.Find("One"))), "Untitled");
    EXPECT_TRUE(session.document->IsModified());
    EXPECT_EQ(QpdfOutline(session.SaveCopy("edited")),
              (std::vector<std::string>{"One|0|-|open|1", "  One.B|0|1 0 0|closed|3",
                                        "    One.B.x|3|-|open|4", "  Untitled|0|-|open|None",
                                        "Two|1|0 0.5 1|closed|2", "  Two.a|0|-|open|3",
                                        "  One.A|2|-|open|2", "Last|0|1 0|open|4"}));
}

TEST(BookmarksPane, EditsAreUndoStepsThatPutTheSelectionAndFirstRowBack) {
    PaneSession session(Outlined());
    ASSERT_TRUE(session.loaded);
    BookmarkController& bookmarks = *session.bookmarks();
    Node* one = session.Find("One");
    Node* two = session.Find("Two");
    Node* three = session.Find("Three");

    // The same title is no step; only the case changed is one.
    bookmarks.SetItemTitle(two, u"Two");
    EXPECT_FALSE(session.history().CanUndo());
    bookmarks.SetItemTitle(two, u"two");
    EXPECT_EQ(session.Title(two), "two");
    ASSERT_TRUE(session.history().CanUndo());
    session.history().Undo(*session.document);
    EXPECT_EQ(session.Title(two), "Two");
    EXPECT_EQ(session.tree()->GetSelectedItem(), two);

    // Removing the first row, selected as the context menu selects it: the previous sibling,
    // else the parent, else the next one takes its place as first row and selection; undo
    // brings all back.
    struct RemovalCase {
        const char* removed;
        const char* first;
    };
    for (const RemovalCase c :
         {RemovalCase{"Three", "Two"}, RemovalCase{"One.A", "One"}, RemovalCase{"One", "Two"}}) {
        Node* node = session.Find(c.removed);
        session.tree()->SetFirstVisible(node);
        session.tree()->SelectItem(node);
        const size_t rows = session.Rows().size();
        bookmarks.RemoveItem(node);
        EXPECT_EQ(session.Title(session.tree()->GetFirstVisible()), c.first) << c.removed;
        EXPECT_EQ(session.Title(session.tree()->GetSelectedItem()), c.first) << c.removed;
        EXPECT_EQ(session.Find(c.removed), nullptr) << c.removed;
        session.history().Undo(*session.document);
        EXPECT_EQ(session.Find(c.removed), node) << c.removed;
        EXPECT_EQ(session.Rows().size(), rows) << c.removed;
        EXPECT_EQ(session.tree()->GetFirstVisible(), node) << c.removed;
        EXPECT_EQ(session.tree()->GetSelectedItem(), node) << c.removed;
    }

    // "Bold & Italic" writes "F" 3, and undo brings the old "F" back.
    session.tree()->SelectItem(three);
    EnumList style;
    style.value = 3;
    bookmarks.SetSelectedStyle(style);
    EXPECT_EQ(session.outline().GetFlags(three), 3);
    session.history().Undo(*session.document);
    EXPECT_EQ(session.outline().GetFlags(three), 0);

    // Style and colour, then Remove All and one undo: saved, qpdf reads the whole outline with
    // "F" 3 and the colour.
    bookmarks.SetSelectedStyle(style);
    bookmarks.SetSelectedColor(0x0000FF00u);  // COLORREF green
    EXPECT_EQ(bookmarks.GetTextColor(three), 0xFF00FF00u);
    bookmarks.RemoveAll();
    EXPECT_TRUE(bookmarks.IsEmpty());
    EXPECT_EQ(session.tree()->GetSelectedItem(), nullptr);
    EXPECT_EQ(session.controller->GetPropertiesView()->GetShownObject(), nullptr);
    session.history().Undo(*session.document);
    EXPECT_EQ(session.tree()->GetSelectedItem(), three);
    EXPECT_EQ(session.Rows(),
              (std::vector<std::string>{"One", "  One.A", "  One.B", "Two", "Three"}));
    EXPECT_EQ(QpdfOutline(session.SaveCopy("restored")),
              (std::vector<std::string>{"One|0|-|open|1", "  One.A|2|-|open|2",
                                        "  One.B|0|1 0 0|closed|3", "    One.B.x|3|-|open|4",
                                        "Two|1|0 0.5 1|closed|2", "  Two.a|0|-|open|3",
                                        "Three|3|0 1 0|open|4"}));
}

// The properties pane as the program makes it, beside the bookmarks: its rows are the selected
// bookmark's, follow the selection, and each edit in them is one undo step that qpdf reads back.
TEST(BookmarksPane, TheSelectedBookmarkIsEditedInThePropertiesPane) {
    PaneSession session(Outlined());
    ASSERT_TRUE(session.loaded);
    auto* paneFrame =
        new wxFrame(nullptr, wxID_ANY, "properties-test", wxPoint(380, 40), wxSize(340, 420));
    const std::shared_ptr<PropertiesView> pane = session.controller->GetPropertiesView();
    ASSERT_TRUE(pane->CreateWindow(paneFrame));
    pane->GetWindow()->SetSize(paneFrame->GetClientSize());
    paneFrame->Show();
    wxPropertyGrid& grid = *pane->GetGrid();
    const auto shown = [&](const char* label) {
        wxPGProperty* row = grid.GetPropertyByLabel(label);
        return row != nullptr ? row->GetDisplayedString() : wxString("<no row>");
    };

    // "One.A" has "F" 2 and no "C".
    session.tree()->SelectItem(session.Find("One.A"));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return grid.GetPropertyByLabel("Action") != nullptr; }));
    EXPECT_EQ(pane->GetShownObject(), static_cast<Propertiable*>(session.bookmarks().get()));
    EXPECT_NE(grid.GetPropertyByLabel("Appearance"), nullptr);
    EXPECT_NE(grid.GetPropertyByLabel("Events"), nullptr);
    EXPECT_EQ(shown("Title"), "One.A");
    EXPECT_EQ(shown("Style"), "Bold");
    wxColour colour;
    colour << grid.GetPropertyByLabel("Color")->GetValue();
    EXPECT_EQ(colour, *wxBLACK);
    // Another selection: the same rows read the other bookmark.
    session.tree()->SelectItem(session.Find("Two"));
    EXPECT_EQ(shown("Title"), "Two");
    EXPECT_EQ(shown("Style"), "Italic");
    session.tree()->SelectItem(session.Find("One.A"));
    EXPECT_EQ(shown("Style"), "Bold");

    // Style and colour edited in the grid: two undo steps, the tree restyled.
    Node* oneA = session.Find("One.A");
    grid.ChangePropertyValue(grid.GetPropertyByLabel("Style"), wxVariant(3L));
    EXPECT_EQ(session.outline().GetFlags(oneA), 3);
    wxVariant red;
    red << wxColour(255, 0, 0);
    grid.ChangePropertyValue(grid.GetPropertyByLabel("Color"), red);
    EXPECT_EQ(session.bookmarks()->GetTextColor(oneA), 0xFFFF0000u);
    EXPECT_EQ(shown("Style"), "Bold & Italic");
    EXPECT_TRUE(session.document->IsModified());
    session.history().Undo(*session.document);
    EXPECT_EQ(session.bookmarks()->GetTextColor(oneA), 0xFF000000u);
    EXPECT_EQ(session.outline().GetFlags(oneA), 3);
    session.history().Undo(*session.document);
    EXPECT_EQ(session.outline().GetFlags(oneA), 2);
    EXPECT_EQ(shown("Style"), "Bold");
    session.history().Redo(*session.document);
    session.history().Redo(*session.document);
    // The title row renames.
    wxPGProperty* title = grid.GetPropertyByLabel("Title");
    wxVariant renamed = title->GetValue();
    title->StringToValue(renamed, "Renamed", wxPG_FULL_VALUE);
    grid.ChangePropertyValue(title, renamed);
    EXPECT_EQ(session.Title(oneA), "Renamed");
    EXPECT_EQ(QpdfOutline(session.SaveCopy("styled"))[1], "  Renamed|3|1 0 0|open|2");

    // Nothing selected: the grid empties.
    session.bookmarks()->RemoveAll();
    EXPECT_EQ(pane->GetShownObject(), nullptr);
    EXPECT_EQ(grid.GetPropertyByLabel("Style"), nullptr);
    pane->DestroyWindow();
    paneFrame->Destroy();
}

TEST(BookmarksPane, DropsMenusAndAControllerReplacedByAnotherView) {
    PaneSession session(Outlined());
    ASSERT_TRUE(session.loaded);
    BookmarkController& bookmarks = *session.bookmarks();
    Node* one = session.Find("One");
    Node* oneB = session.Find("One.B");
    Node* leaf = session.Find("One.B.x");
    // Not onto itself nor into its own branch.
    EXPECT_FALSE(bookmarks.CanDropAt(one, one, DropPosition::Inside));
    EXPECT_FALSE(bookmarks.CanDropAt(leaf, one, DropPosition::Before));
    EXPECT_FALSE(bookmarks.CanDropAt(oneB, one, DropPosition::After));
    EXPECT_TRUE(bookmarks.CanDropAt(one, leaf, DropPosition::Before));
    // Beside the labels: "Remove All" only.
    TreeHitInfo beside;
    beside.flags = TreeHitInfo::kNoRow;
    EXPECT_EQ(bookmarks.ContextMenuCommands(beside), std::vector<uint32_t>{4620});

    // A step committed before another document view replaced the controller still reaches the
    // pane through the document's current controller.
    bookmarks.MoveBefore(leaf, one);
    EXPECT_EQ(session.outline().GetFirstChild(nullptr), leaf);
    FakeView second(session.controller);
    session.document->AddView(&second);
    session.controller->SetDocument(session.document.get());
    ASSERT_NE(session.bookmarks().get(), &bookmarks);
    session.paneView()->SetBookmarkController(session.bookmarks());
    session.tree()->SelectItem(one);
    session.history().Undo(*session.document);
    EXPECT_EQ(session.outline().GetLastChild(oneB), leaf);
    EXPECT_EQ(session.tree()->GetSelectedItem(), one);
    session.document->RemoveView(&second);

    // The undo keys in the pane run the program's undo and redo.
    session.tree()->SetFocus();
    GuiTest::Settle();
    GuiTest::Drive([&] {
        GuiTest::Key(session.Window(), "ctrl+z");
        GuiTest::Key(session.Window(), "ctrl+y");
        GuiTest::Key(session.Window(), "alt+BackSpace");
        GuiTest::SettleFromDriver();
    });
    EXPECT_EQ(session.commands, (std::vector<uint32_t>{57643, 57644, 57643}));
}

TEST(BookmarksPane, OnlyBookmarkAndEmptyOutline) {
    PaneSession session(MakePdf("bookmarks-none", Letters(1)));
    ASSERT_TRUE(session.loaded);
    BookmarkController& bookmarks = *session.bookmarks();
    EXPECT_TRUE(bookmarks.IsEmpty());
    TreeHitInfo nothing;
    EXPECT_EQ(bookmarks.ContextMenuCommands(nothing), std::vector<uint32_t>{4618});
    bookmarks.RunCommand(BookmarkController::kAddBookmark, nullptr);
    Node* only = session.outline().GetFirstChild(nullptr);
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(session.Title(only), "Untitled");
    session.tree()->SelectItem(only);
    bookmarks.RemoveItem(only);
    EXPECT_TRUE(bookmarks.IsEmpty());
    EXPECT_EQ(session.tree()->GetSelectedItem(), nullptr);
    EXPECT_EQ(session.controller->GetPropertiesView()->GetShownObject(), nullptr);
    session.history().Undo(*session.document);
    EXPECT_EQ(session.tree()->GetSelectedItem(), only);
    EXPECT_EQ(session.controller->GetPropertiesView()->GetShownObject(),
              static_cast<Propertiable*>(&bookmarks));
    EXPECT_EQ(QpdfOutline(session.SaveCopy("one")),
              std::vector<std::string>{"Untitled|0|-|open|None"});
}

// The program's own popup, not the tests' chooser: the open list sets the document again once
// it is loaded, which replaces the bookmark controller, and the pane must take the new one.
TEST(BookmarksPane, ARightClickInTheEmptyTreeOfAnOpenFileShowsTheRealMenu) {
    PaneSession session(MakePdf("bookmarks-none-2", Letters(2)));
    ASSERT_TRUE(session.loaded);
    const BookmarkController* first = session.bookmarks().get();
    session.controller->SetDocument(session.document.get());
    ASSERT_NE(session.bookmarks().get(), first);
    std::atomic<bool> opened = false;
    session.tree()->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        opened = true;
        event.Skip();
    });
    GuiTest::Drive([&] {
        const wxPoint empty =
            GuiTest::OnGuiThread([&] { return session.tree()->ClientToScreen(wxPoint(120, 200)); });
        GuiTest::MoveMouse(empty.x, empty.y);
        GuiTest::Xdotool({"click", "3"});
        GuiTest::WaitUntil([&] { return opened.load(); }, 5s);
        // The menu holds the keyboard: its only item, "Add Bookmark".
        GuiTest::SettleFromDriver();
        GuiTest::Xdotool({"key", "Down", "Return"});
        GuiTest::WaitUntil(
            [&] {
                bool added = false;
                GuiTest::RunOnGuiThread([&] { added = !session.bookmarks()->IsEmpty(); });
                return added;
            },
            5s);
    });
    EXPECT_TRUE(opened);
    Node* added = session.outline().GetFirstChild(nullptr);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(session.Title(added), "Untitled");
    EXPECT_EQ(QpdfOutline(session.SaveCopy("menu-added")),
              std::vector<std::string>{"Untitled|0|-|open|None"});
}

TEST(BookmarksPane, WithoutTheModifyPermissionNothingChanges) {
    const fs::path locked = ViewTesting::FixtureFolder() / "bookmarks-locked.pdf";
    if (!fs::exists(locked)) {
        const CodecInterop::ToolResult qpdf = CodecInterop::RunTool(
            ViewTesting::FixtureFolder(), {"qpdf", "--encrypt", "u", "o", "256", "--modify=none",
                                           "--", Outlined().string(), locked.string()});
        ASSERT_EQ(qpdf.exitCode, 0) << qpdf.err;
    }
    PaneSession session(locked, u"u");
    ASSERT_TRUE(session.loaded);
    BookmarkController& bookmarks = *session.bookmarks();
    Node* two = session.Find("Two");
    bookmarks.RenameItem(two, u"Renamed");
    bookmarks.DropAt(two, session.Find("Three"), DropPosition::Before);
    session.tree()->SelectItem(two);
    EnumList style;
    style.value = 2;
    bookmarks.SetSelectedStyle(style);
    bookmarks.OnContextMenu(wxPoint(30, 8));
    EXPECT_FALSE(session.history().CanUndo());
    // The refusal is reported once, then the user's "do not tell again" is not ticked.
    EXPECT_FALSE(PaneSession::Refusals().empty());
    EXPECT_EQ(QpdfOutline(locked, "u").size(), 7u);
    const fs::path saved = session.SaveCopy("locked-copy");
    const CodecInterop::ToolResult decrypt =
        CodecInterop::RunTool(session.scratch, {"qpdf", "--password=o", "--decrypt", saved.string(),
                                                (session.scratch.Path() / "open.pdf").string()});
    ASSERT_EQ(decrypt.exitCode, 0) << decrypt.err;
    EXPECT_EQ(QpdfOutline(session.scratch.Path() / "open.pdf"), QpdfOutline(Outlined()));
}

}  // namespace
