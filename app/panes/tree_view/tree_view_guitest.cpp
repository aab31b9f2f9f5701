// The tree control in a real window over a 10,000-node tree, driven through the X server as a
// user would: the first screen, the arrow keys, clicks on boxes and labels, the wheel and the
// scroll bar, the selection shown with the focus only, and the tip of a label cut off.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "app/panes/tree_view/default_tree_controller.h"
#include "app/panes/tree_view/tree_font.h"
#include "app/panes/tree_view/tree_view.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "tests/support/page_screenshot.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Node = DefaultTreeController::Node;

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kSelectedBack = 0xFF3060C0u;

class Label : public TreeNodeData {
public:
    explicit Label(std::u16string text) : text_(std::move(text)) {}
    const SmartBitmap* GetImage() override { return nullptr; }
    std::u16string GetText() override { return text_; }
    void SetText(std::u16string text) { text_ = std::move(text); }

private:
    std::u16string text_;
};

class Controller : public DefaultTreeController {
public:
    void ReloadImages() override {}
    void ActivateSelection() override {}
    void OnItemClick(TreeNode node) override { clicks.push_back(node); }
    void RenameItem(TreeNode node, const std::u16string& text) override {
        renames.emplace_back(node, text);
        static_cast<Label*>(NodeOf(node)->GetPayload().get())->SetText(text);
    }
    // Anywhere but on the dragged node or inside its branch.
    bool CanDropAt(TreeNode target, TreeNode source, DropPosition) override {
        return !Tree::IsAncestorOrSelf(NodeOf(source), NodeOf(target));
    }
    void DropAt(TreeNode target, TreeNode source, DropPosition position) override {
        drops.push_back({target, source, position});
    }
    struct DropCall {
        TreeNode target;
        TreeNode source;
        DropPosition position;
    };
    std::vector<TreeNode> clicks;
    std::vector<std::pair<TreeNode, std::u16string>> renames;
    std::vector<DropCall> drops;
};

std::u16string U(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// 100 items of 9 children of 10 children each: 10,000 nodes. Item 1 and its first child and
// item 2 are open.
struct BigTree {
    BigTree() {
        for (int i = 1; i <= 100; ++i) {
            Node* top = Add(tree.GetRoot(), "Item " + std::to_string(i));
            for (int j = 1; j <= 9; ++j) {
                Node* child = Add(top, "Item " + std::to_string(i) + "." + std::to_string(j));
                for (int k = 1; k <= 10; ++k) {
                    Add(child, "Item " + std::to_string(i) + "." + std::to_string(j) + "." +
                                   std::to_string(k));
                }
            }
        }
        nodes.at("Item 1")->GetPayload()->Expand();
        nodes.at("Item 1.1")->GetPayload()->Expand();
        nodes.at("Item 2")->GetPayload()->Expand();
    }
    Node* Add(Node* parent, const std::string& name) {
        Node* node =
            tree.AppendChild(parent, std::make_unique<Node>(std::make_shared<Label>(U(name))));
        nodes[name] = node;
        return node;
    }
    DefaultTreeController::Tree tree{nullptr};
    std::map<std::string, Node*> nodes;
};

// A frame with the view at a fixed size and a text field below it to take the focus away.
class TreeFrame {
public:
    explicit TreeFrame(DefaultTreeController::Tree& tree, wxSize viewSize = wxSize(260, 328),
                       bool rootLines = true) {
        frame_ = new wxFrame(nullptr, wxID_ANY, "tree-test", wxPoint(40, 40), wxSize(300, 420));
        view = new TreeView();
        view->SetShowRootLines(rootLines);
        view->Create(frame_, wxID_ANY, wxPoint(0, 0), viewSize);
        view->SetFont(std::make_shared<TreeFont>(u"DejaVu Sans", 12.0f));
        view->SetBackColor(kWhite);
        view->SetTextColor(0xFF000000u);
        view->SetSelectedBackColor(kSelectedBack);
        view->SetSelectedTextColor(kWhite);
        view->SetIndent(20);
        view->SetItemHeight(16);
        field = new wxTextCtrl(frame_, wxID_ANY, "", wxPoint(0, viewSize.GetHeight() + 10),
                               wxSize(200, 30));
        controller = std::make_shared<Controller>();
        controller->Attach(&tree, view);
        frame_->Show();
        std::thread find([this] { window_ = GuiTest::WaitForWindow("^tree-test$", 10s); });
        GuiTest::PumpUntil([this] { return !window_.empty(); }, 15s);
        find.join();
        GuiTest::WaitShown(*frame_);
    }
    ~TreeFrame() {
        frame_->Destroy();
        GuiTest::Settle();
    }
    const std::string& Window() const { return window_; }
    // The screen point of a client point of the view.
    wxPoint Screen(int x, int y) {
        return GuiTest::OnGuiThread([&] { return view->ClientToScreen(wxPoint(x, y)); });
    }
    // A row's label, by its text's first pixels.
    wxPoint LabelOf(TreeNode node) {
        return GuiTest::OnGuiThread([&] {
            int row = 0;
            for (TreeNode n = view->GetFirstVisible(); n != nullptr && n != node;
                 n = controller->GetNextVisible(n)) {
                ++row;
            }
            const int x = 3 + (controller->GetLevel(node) + 1) * view->GetIndent() + 8;
            return view->ClientToScreen(wxPoint(x, row * view->GetItemHeight() + 8));
        });
    }
    // The view's client area out of a picture of the frame's window (whose origin is the
    // frame's client origin), saved under the name.
    PageScreenshot::Picture Shot(const Core::Testing::ScratchFolder& scratch,
                                 const std::string& name) {
        const wxPoint offset = GuiTest::OnGuiThread([&] {
            return view->ClientToScreen(wxPoint(0, 0)) - frame_->ClientToScreen(wxPoint(0, 0));
        });
        const wxPoint size = GuiTest::OnGuiThread([&] {
            const wxSize s = view->GetClientSize();
            return wxPoint(s.x, s.y);
        });
        const PageScreenshot::Picture whole = PageScreenshot::CaptureWindow(scratch, window_);
        PageScreenshot::Picture part;
        if (whole.width < offset.x + size.x || whole.height < offset.y + size.y) {
            return part;
        }
        part.width = size.x;
        part.height = size.y;
        for (int y = 0; y < size.y; ++y) {
            for (int x = 0; x < size.x; ++x) {
                part.pixels.push_back(whole.At(offset.x + x, offset.y + y));
            }
        }
        SavePng(part, scratch / name);
        return part;
    }
    static void SavePng(const PageScreenshot::Picture& picture, const fs::path& path) {
        cairo_surface_t* surface =
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width, picture.height);
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < picture.height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
            for (int x = 0; x < picture.width; ++x) {
                row[x] = picture.At(x, y);
            }
        }
        cairo_surface_mark_dirty(surface);
        cairo_surface_write_to_png(surface, path.c_str());
        cairo_surface_destroy(surface);
    }
    // Runs the driver off the GUI thread while the GUI thread goes on.
    void Drive(const std::function<void()>& driver) { GuiTest::Drive(driver, 40s); }

    TreeView* view = nullptr;
    wxTextCtrl* field = nullptr;
    std::shared_ptr<Controller> controller;

private:
    wxFrame* frame_ = nullptr;
    std::string window_;
};

std::string TextOf(Controller& controller, TreeNode node) {
    if (node == nullptr) {
        return "";
    }
    const std::u16string text = controller.GetText(node);
    return std::string(text.begin(), text.end());
}

int CountColour(const PageScreenshot::Picture& picture, uint32_t rgb, int top, int bottom) {
    int count = 0;
    for (int y = std::max(0, top); y < std::min(bottom, picture.height); ++y) {
        for (int x = 0; x < picture.width; ++x) {
            count += picture.At(x, y) == rgb ? 1 : 0;
        }
    }
    return count;
}

TEST(TreeViewInAWindow, TheFirstScreenDrawsRowsLinesAndBoxes) {
    BigTree big;
    TreeFrame frame(big.tree);
    ASSERT_FALSE(frame.Window().empty());
    // With the focus, so that the first row shows as the selection.
    frame.view->SetFocus();
    GuiTest::Settle();
    Core::Testing::ScratchFolder scratch;
    PageScreenshot::Picture shot;
    frame.Drive([&] { shot = frame.Shot(scratch, "first-screen.png"); });
    ASSERT_GT(shot.width, 0);
    // By hand: indent 20, rows of 16, box centre 8, rows drawn 3 pixels in. Row 0 is item 1
    // (open): its box spans x 7..15, y 4..12, with a minus at y 8 and no vertical stroke.
    const uint32_t grey = 0x808080u;
    for (int i = 0; i <= 8; ++i) {
        EXPECT_EQ(shot.At(7 + i, 4), grey) << i;
        EXPECT_EQ(shot.At(7 + i, 12), grey) << i;
        EXPECT_EQ(shot.At(7, 4 + i), grey) << i;
        EXPECT_EQ(shot.At(15, 4 + i), grey) << i;
    }
    for (int x = 9; x <= 13; ++x) {
        EXPECT_EQ(shot.At(x, 8), 0x000000u) << x;
    }
    EXPECT_EQ(shot.At(11, 6), 0xFFFFFFu);
    // Row 12 is item 1.2 (closed, with children): a plus in the second column.
    EXPECT_EQ(shot.At(31, 12 * 16 + 6), 0x000000u);
    EXPECT_EQ(shot.At(31, 12 * 16 + 10), 0x000000u);
    EXPECT_EQ(shot.At(29, 12 * 16 + 8), 0x000000u);
    // Item 1's vertical line goes down beside its children in column 0 (item 2 follows it):
    // dots every other pixel.
    const int dotted = (shot.At(11, 16 * 5) == grey) + (shot.At(11, 16 * 5 + 1) == grey);
    EXPECT_EQ(dotted, 1);

    EXPECT_TRUE(PageScreenshot::MatchesGolden(
        scratch / "first-screen.png",
        fs::path(VORLA_TEST_SOURCE_DIR) / "goldens" / "tree-first-screen.png"));
}

TEST(TreeViewInAWindow, ArrowKeysMoveTheSelectionAndOpenOrCloseIt) {
    BigTree big;
    TreeFrame frame(big.tree);
    ASSERT_FALSE(frame.Window().empty());
    std::vector<std::pair<std::string, bool>> seen;
    frame.Drive([&] {
        const wxPoint label = frame.LabelOf(big.nodes.at("Item 1"));
        GuiTest::ClickAt(label.x, label.y);
        GuiTest::WaitUntil([&] {
            return GuiTest::OnGuiThread([&] { return wxPoint(frame.view->HasFocus(), 0); }).x != 0;
        });
        for (const char* key : {"Down", "Right", "Left", "Left", "Right", "Up", "Up"}) {
            GuiTest::Key(frame.Window(), key);
            GuiTest::SettleFromDriver();
            GuiTest::RunOnGuiThread([&] {
                seen.emplace_back(TextOf(*frame.controller, frame.view->GetSelectedItem()),
                                  frame.controller->IsExpanded(big.nodes.at("Item 1.1")));
            });
        }
    });
    const std::vector<std::pair<std::string, bool>> expected = {
        {"Item 1.1", true},    // Down
        {"Item 1.1.1", true},  // Right on an open node: its first child
        {"Item 1.1", true},    // Left on a leaf: its parent
        {"Item 1.1", false},   // Left on an open node: closed, the selection stays
        {"Item 1.1", true},    // Right on a closed node: opened
        {"Item 1", true},      // Up
        {"Item 1", true},      // Up on the first item: nothing
    };
    EXPECT_EQ(seen, expected);
}

TEST(TreeViewInAWindow, ABoxClickTogglesAndADoubleClickOnALabelWithChildrenToo) {
    BigTree big;
    TreeFrame frame(big.tree);
    ASSERT_FALSE(frame.Window().empty());
    Node* item12 = big.nodes.at("Item 1.2");
    Node* item121 = big.nodes.at("Item 1.2.1");
    std::vector<bool> open;
    auto record = [&](Node* node) {
        GuiTest::RunOnGuiThread([&] { open.push_back(frame.controller->IsExpanded(node)); });
    };
    frame.Drive([&] {
        // Item 1.2 is row 12; its box is in column 1 (x 23..43).
        const wxPoint box = frame.Screen(3 + 20 + 8, 12 * 16 + 8);
        GuiTest::ClickAt(box.x, box.y);
        GuiTest::SettleFromDriver();
        record(item12);
        GuiTest::PastDoubleClickTime();  // not a double click with the next one
        GuiTest::ClickAt(box.x, box.y);
        GuiTest::SettleFromDriver();
        record(item12);
        GuiTest::PastDoubleClickTime();
        const wxPoint label = frame.LabelOf(item12);
        GuiTest::MoveMouse(label.x, label.y);
        GuiTest::Xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
        GuiTest::SettleFromDriver();
        record(item12);
        GuiTest::PastDoubleClickTime();
        // A double click on a leaf's label does nothing to it.
        const wxPoint leaf = frame.LabelOf(item121);
        GuiTest::MoveMouse(leaf.x, leaf.y);
        GuiTest::Xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
        GuiTest::SettleFromDriver();
        record(item12);
        GuiTest::RunOnGuiThread([&] { open.push_back(frame.view->GetSelectedItem() == item121); });
    });
    EXPECT_EQ(open, (std::vector<bool>{true, false, true, true, true}));
}

TEST(TreeViewInAWindow, TheWheelScrollsThreeRowsAndTheThumbDrags) {
    BigTree big;
    TreeFrame frame(big.tree);
    ASSERT_FALSE(frame.Window().empty());
    int afterWheel = -1;
    int afterWheelBack = -1;
    std::string firstAfterWheel;
    int afterDrag = -1;
    std::string firstAfterDrag;
    frame.Drive([&] {
        const wxPoint middle = frame.Screen(100, 100);
        GuiTest::MoveMouse(middle.x, middle.y);
        GuiTest::Xdotool({"click", "5"});
        GuiTest::SettleFromDriver();
        GuiTest::RunOnGuiThread([&] {
            afterWheel = frame.view->GetScrollPosition(wxVERTICAL);
            firstAfterWheel = TextOf(*frame.controller, frame.view->GetFirstVisible());
        });
        GuiTest::Xdotool({"click", "4"});
        GuiTest::SettleFromDriver();
        GuiTest::RunOnGuiThread(
            [&] { afterWheelBack = frame.view->GetScrollPosition(wxVERTICAL); });
        // The vertical bar is right of the client area; its thumb starts at the top.
        const wxPoint top = GuiTest::OnGuiThread([&] {
            const wxSize client = frame.view->GetClientSize();
            const wxSize whole = frame.view->GetSize();
            return frame.view->ClientToScreen(wxPoint(client.x + (whole.x - client.x) / 2, 6));
        });
        GuiTest::MoveMouse(top.x, top.y);
        GuiTest::Xdotool({"mousedown", "1"});
        for (int dy = 10; dy <= 60; dy += 10) {
            GuiTest::MoveMouse(top.x, top.y + dy);
            GuiTest::SettleFromDriver();
        }
        GuiTest::Xdotool({"mouseup", "1"});
        GuiTest::SettleFromDriver();
        GuiTest::RunOnGuiThread([&] {
            afterDrag = frame.view->GetScrollPosition(wxVERTICAL);
            firstAfterDrag = TextOf(*frame.controller, frame.view->GetFirstVisible());
        });
    });
    EXPECT_EQ(afterWheel, 3);
    // Rows: Item 1, Item 1.1, Item 1.1.1 ..., the fourth row is Item 1.1.2.
    EXPECT_EQ(firstAfterWheel, "Item 1.1.2");
    EXPECT_EQ(afterWheelBack, 0);
    // 60 pixels of a bar about 330 high over more than 100 rows: far more than a page.
    EXPECT_GT(afterDrag, 20);
    // The first row follows the bar: the row at that index of the walk.
    TreeNode node = frame.controller->GetFirstItem();
    for (int i = 0; i < afterDrag && node != nullptr; ++i) {
        node = frame.controller->GetNextVisible(node);
    }
    EXPECT_EQ(firstAfterDrag, TextOf(*frame.controller, node));
}

TEST(TreeViewInAWindow, TheSelectionShowsOnlyWhileTheViewHasTheFocus) {
    BigTree big;
    TreeFrame frame(big.tree);
    ASSERT_FALSE(frame.Window().empty());
    Core::Testing::ScratchFolder scratch;
    PageScreenshot::Picture focused;
    PageScreenshot::Picture unfocused;
    frame.Drive([&] {
        const wxPoint label = frame.LabelOf(big.nodes.at("Item 1.3"));
        GuiTest::ClickAt(label.x, label.y);
        GuiTest::SettleFromDriver();
        focused = frame.Shot(scratch, "focused.png");
        const wxPoint field =
            GuiTest::OnGuiThread([&] { return frame.field->ClientToScreen(wxPoint(20, 10)); });
        GuiTest::ClickAt(field.x, field.y);
        GuiTest::SettleFromDriver();
        unfocused = frame.Shot(scratch, "unfocused.png");
    });
    ASSERT_GT(focused.width, 0);
    ASSERT_GT(unfocused.width, 0);
    // Item 1.3 is row 13: its label box is filled with the selection colour.
    const uint32_t selected = kSelectedBack & 0xFFFFFFu;
    EXPECT_GT(CountColour(focused, selected, 13 * 16, 14 * 16), 40);
    EXPECT_EQ(CountColour(focused, selected, 0, 13 * 16), 0);
    EXPECT_EQ(CountColour(unfocused, selected, 0, unfocused.height), 0);
}

TEST(TreeViewInAWindow, ALabelCutOffAtTheRightShowsItsTipAndAClickOnItSelectsTheRow) {
    BigTree big;
    auto* data = static_cast<Label*>(big.nodes.at("Item 1.3")->GetPayload().get());
    data->SetText(u"Item 1.3 with a label far too long for this narrow view to show whole");
    TreeFrame frame(big.tree);
    ASSERT_FALSE(frame.Window().empty());
    bool shownShort = true;
    bool shownLong = false;
    bool selectedAfterClick = false;
    bool shownAfterClick = true;
    std::string tipText;
    frame.Drive([&] {
        const wxPoint fits = frame.LabelOf(big.nodes.at("Item 1.2"));
        GuiTest::MoveMouse(fits.x, fits.y);
        GuiTest::MoveMouse(fits.x + 2, fits.y);
        GuiTest::SettleFromDriver();
        GuiTest::RunOnGuiThread([&] { shownShort = frame.view->GetTip().IsShown(); });
        const wxPoint cut = frame.LabelOf(big.nodes.at("Item 1.3"));
        GuiTest::MoveMouse(cut.x, cut.y);
        GuiTest::MoveMouse(cut.x + 2, cut.y);
        GuiTest::WaitUntil(
            [&] {
                bool shown = false;
                GuiTest::RunOnGuiThread([&] { shown = frame.view->GetTip().IsShown(); });
                return shown;
            },
            3s);
        GuiTest::RunOnGuiThread([&] {
            shownLong = frame.view->GetTip().IsShown();
            for (const auto& line : frame.view->GetTip().GetRichText().lines) {
                for (const auto& run : line) {
                    tipText += std::string(run.text.begin(), run.text.end());
                }
            }
        });
        // The tip covers the label and holds the mouse: the click still selects the row.
        GuiTest::ClickAt(cut.x, cut.y);
        GuiTest::WaitUntil(
            [&] {
                GuiTest::RunOnGuiThread([&] {
                    selectedAfterClick = frame.view->GetSelectedItem() == big.nodes.at("Item 1.3");
                    shownAfterClick = frame.view->GetTip().IsShown();
                });
                return selectedAfterClick && !shownAfterClick;
            },
            5s);
    });
    EXPECT_FALSE(shownShort);
    EXPECT_TRUE(shownLong);
    EXPECT_EQ(tipText, "Item 1.3 with a label far too long for this narrow view to show whole");
    EXPECT_TRUE(selectedAfterClick);
    EXPECT_FALSE(shownAfterClick);
}

// ---- Geometry and keys without the X server's input

// Two rows of empty labels (5 pixels wide, the least) and no pictures: every boundary of the
// row layout is known by hand.
struct SmallTree {
    SmallTree() {
        top =
            tree.AppendChild(tree.GetRoot(), std::make_unique<Node>(std::make_shared<Label>(u"")));
        child = tree.AppendChild(top, std::make_unique<Node>(std::make_shared<Label>(u"")));
        top->GetPayload()->Expand();
    }
    DefaultTreeController::Tree tree{nullptr};
    Node* top = nullptr;
    Node* child = nullptr;
};

TEST(TreeViewGeometry, HitTestFlagsOfAFixedLayout) {
    SmallTree small;
    TreeFrame frame(small.tree, wxSize(200, 100));
    ASSERT_EQ(frame.view->GetTextPadding(), 4);  // 96 dpi
    const int width = frame.view->GetClientSize().x;
    const int height = frame.view->GetClientSize().y;
    struct Case {
        int x;
        int y;
        uint32_t flags;
        TreeNode node;
    };
    // Row 0 (level 0): left 20, right 20 + 5 + 4 = 29. Row 1 (level 1): left 40, right 49.
    const Case cases[] = {
        {10, -1, TreeHitInfo::kAbove, nullptr},
        {10, height, TreeHitInfo::kBelow, nullptr},
        {2, 20, TreeHitInfo::kLeft, nullptr},
        {width + 1, 20, TreeHitInfo::kRight, nullptr},
        {10, 40, TreeHitInfo::kNoRow, nullptr},
        {10, 20, TreeHitInfo::kIndent, small.child},
        {21, 20, TreeHitInfo::kButton, small.child},
        {5, 5, TreeHitInfo::kButton, small.top},
        {41, 20, TreeHitInfo::kImage, small.child},
        {44, 20, TreeHitInfo::kLabel, small.child},
        {49, 20, TreeHitInfo::kLabel, small.child},
        {50, 20, TreeHitInfo::kRightOfLabel, small.child},
        {30, 5, TreeHitInfo::kRightOfLabel, small.top},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const TreeHitInfo hit = frame.view->HitTest(wxPoint(c.x, c.y));
        EXPECT_EQ(hit.flags, c.flags);
        EXPECT_EQ(hit.node, c.node);
    }
    const TreeHitInfo label = frame.view->HitTest(wxPoint(44, 20));
    EXPECT_EQ(label.left, 43);
    EXPECT_EQ(label.right, 52);
    EXPECT_EQ(label.top, 16);
    EXPECT_EQ(label.bottom, 32);
}

TEST(TreeViewGeometry, WithoutRootLinesTopLevelItemsHaveNoBoxColumn) {
    SmallTree small;
    TreeFrame frame(small.tree, wxSize(200, 100), false);
    ASSERT_FALSE(frame.Window().empty());
    for (int x = 3; x < 40; ++x) {
        EXPECT_EQ(frame.view->HitTest(wxPoint(x, 5)).flags & TreeHitInfo::kButton, 0u) << x;
    }
    frame.Drive([&] {
        // A click where a box column would be does not close the item.
        const wxPoint point = frame.Screen(8, 8);
        GuiTest::ClickAt(point.x, point.y);
        GuiTest::SettleFromDriver();
    });
    EXPECT_TRUE(frame.controller->IsExpanded(small.top));
    frame.Drive([&] {
        // The label starts at x 0 (drawn from 3); a double click on it closes the item.
        const wxPoint point = frame.Screen(6, 8);
        GuiTest::MoveMouse(point.x, point.y);
        GuiTest::Xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
        GuiTest::SettleFromDriver();
    });
    EXPECT_FALSE(frame.controller->IsExpanded(small.top));
    frame.Drive([&] {
        GuiTest::Key(frame.Window(), "Right");
        GuiTest::SettleFromDriver();
    });
    EXPECT_TRUE(frame.controller->IsExpanded(small.top));
}

TEST(TreeViewGeometry, AClickOnThePartlyShownBottomRowMakesItTheLastWholeRow) {
    BigTree big;
    // Ten whole rows and half of an eleventh.
    TreeFrame frame(big.tree, wxSize(260, 168));
    ASSERT_FALSE(frame.Window().empty());
    ASSERT_EQ(frame.view->GetClientSize().y, 168);
    TreeNode row1 = frame.controller->GetNextVisible(frame.view->GetFirstVisible());
    TreeNode row10 = frame.view->GetFirstVisible();
    for (int i = 0; i < 10; ++i) {
        row10 = frame.controller->GetNextVisible(row10);
    }
    frame.Drive([&] {
        const wxPoint point = frame.Screen(3 + 60 + 8, 10 * 16 + 4);
        GuiTest::ClickAt(point.x, point.y);
        GuiTest::SettleFromDriver();
    });
    EXPECT_EQ(frame.view->GetSelectedItem(), row10);
    EXPECT_EQ(frame.view->GetFirstVisible(), row1);
}

TEST(TreeViewGeometry, AnEmptyTreeHasNoRowsAndTheKeysDoNothing) {
    DefaultTreeController::Tree empty(nullptr);
    TreeFrame frame(empty, wxSize(200, 100));
    ASSERT_FALSE(frame.Window().empty());
    EXPECT_EQ(frame.view->GetFirstVisible(), nullptr);
    frame.Drive([&] {
        const wxPoint point = frame.Screen(50, 50);
        GuiTest::ClickAt(point.x, point.y);
        for (const char* key : {"Down", "Right", "Left", "Up"}) {
            GuiTest::Key(frame.Window(), key);
        }
        GuiTest::SettleFromDriver();
    });
    EXPECT_EQ(frame.view->GetSelectedItem(), nullptr);
    EXPECT_EQ(frame.view->HitTest(wxPoint(50, 5)).flags, TreeHitInfo::kNoRow);
}

TEST(TreeViewGeometry, ScrollCodesMoveTheFirstRow) {
    BigTree big;
    TreeFrame frame(big.tree);
    const int page = frame.view->GetClientSize().y / 16;
    struct Case {
        int code;
        int track;
        int position;
    };
    const Case cases[] = {
        {TreeView::kLineDown, 0, 1},     {TreeView::kPageDown, 0, 1 + page},
        {TreeView::kLineUp, 0, page},    {TreeView::kPageUp, 0, 0},
        {TreeView::kLineUp, 0, 0},  // clamped at the top
        {TreeView::kThumbTrack, 50, 50}, {TreeView::kEndScroll, 0, 50},
        {TreeView::kTop, 0, 0},
    };
    frame.view->HitTest(wxPoint(0, 0));  // lays the view out
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const int before = frame.view->GetScrollPosition(wxVERTICAL);
        const int difference = frame.view->ApplyScrollCode(wxVERTICAL, c.code, c.track);
        EXPECT_EQ(frame.view->GetScrollPosition(wxVERTICAL), c.position);
        EXPECT_EQ(difference, before - c.position);
    }
    frame.view->ScrollRows(-2);
    EXPECT_EQ(TextOf(*frame.controller, frame.view->GetFirstVisible()), "Item 1.1.1");
    frame.view->ScrollRows(5);  // past the first row: stays there
    EXPECT_EQ(TextOf(*frame.controller, frame.view->GetFirstVisible()), "Item 1");
}

TEST(TreeViewMetrics, RowHeightIndentAndTextOffsetFollowTheResolution) {
    EXPECT_EQ(TreeView::SmallCaptionAt(96), 17);
    EXPECT_EQ(TreeView::MakeEven(TreeView::SmallCaptionAt(96)), 16);
    EXPECT_EQ(TreeView::MakeEven(1), 2);
    EXPECT_EQ(TreeView::MakeEven(0), 2);
    EXPECT_EQ(TreeView::TextOffsetAt(96), 2);
    EXPECT_EQ(TreeView::TextOffsetAt(120), 2);
    EXPECT_EQ(TreeView::TextOffsetAt(144), 3);
    TreeView view;  // no window: the defaults of the constructor
    EXPECT_EQ(view.GetItemHeight(), 16);
    EXPECT_EQ(view.GetIndent(), 20);
    EXPECT_EQ(view.GetTextPadding(), 2 * view.GetTextOffset());
    view.SetItemHeight(17);
    EXPECT_EQ(view.GetItemHeight(), 16);
    EXPECT_EQ(TreeView::ArgbOf(wxColour(0x12, 0x34, 0x56)), 0xFF123456u);
}

TEST(TreeViewTip, AnUnreadableFontGivesNoTipText) {
    BigTree big;
    TreeFrame frame(big.tree);
    TreeNode node = big.nodes.at("Item 1");
    EXPECT_FALSE(frame.view->BuildTipRtf(node).empty());
    frame.view->SetFont(std::make_shared<TreeFont>(u"DejaVu Sans", 0.0f));
    EXPECT_EQ(frame.view->BuildTipRtf(node), "");
    EXPECT_EQ(frame.view->BuildTipRtf(nullptr), "");
}

// ---- Label editing

TEST(TreeViewEditing, F2OpensTheEditorEnterRenamesEscKeepsTheOldLabel) {
    BigTree big;
    TreeFrame frame(big.tree);
    ASSERT_FALSE(frame.Window().empty());
    Node* item12 = big.nodes.at("Item 1.2");
    struct Step {
        std::vector<std::string> keys;  // typed into the editor after F2
        const char* end;                // how the edit ends
    };
    const Step steps[] = {
        {{"N", "e", "w"}, "Return"},       // renamed to "New"
        {{"G", "o", "n", "e"}, "Escape"},  // the old text back: no rename
        {{"n", "e", "w"}, "Return"},       // only the case differs: renamed
        {{"n", "e", "w"}, "Return"},       // the same text: no rename
    };
    std::vector<int> editorWidths;
    std::vector<bool> editorOpen;
    frame.Drive([&] {
        const wxPoint label = frame.LabelOf(item12);
        GuiTest::ClickAt(label.x, label.y);
        GuiTest::SettleFromDriver();
        for (const Step& step : steps) {
            GuiTest::Key(frame.Window(), "F2");
            GuiTest::SettleFromDriver();
            GuiTest::RunOnGuiThread(
                [&] { editorOpen.push_back(frame.view->GetLabelEditor() != nullptr); });
            for (const std::string& key : step.keys) {
                GuiTest::Key(frame.Window(), key);
            }
            GuiTest::SettleFromDriver();
            GuiTest::RunOnGuiThread([&] {
                if (wxTextCtrl* edit = frame.view->GetLabelEditor()) {
                    editorWidths.push_back(edit->GetSize().x);
                }
            });
            GuiTest::Key(frame.Window(), step.end);
            GuiTest::SettleFromDriver();
            GuiTest::RunOnGuiThread(
                [&] { editorOpen.push_back(frame.view->GetLabelEditor() != nullptr); });
        }
    });
    EXPECT_EQ(editorOpen, (std::vector<bool>{true, false, true, false, true, false, true, false}));
    ASSERT_EQ(frame.controller->renames.size(), 2u);
    EXPECT_EQ(frame.controller->renames[0].first, item12);
    EXPECT_EQ(frame.controller->renames[0].second, u"New");
    EXPECT_EQ(frame.controller->renames[1].second, u"new");
    // Never narrower than two widest characters, never past the view's right edge.
    const int widest = [&] {
        wxClientDC dc(frame.view);
        dc.SetFont(wxFont(wxFontInfo(wxSize(0, 12)).FaceName("DejaVu Sans")));
        return dc.GetTextExtent("W").GetWidth();
    }();
    for (const int width : editorWidths) {
        EXPECT_GE(width, 2 * widest);
        EXPECT_LE(width, frame.view->GetClientSize().x);
    }
}

TEST(TreeViewEditing, ScrollingCommitsTheEdit) {
    BigTree big;
    TreeFrame frame(big.tree);
    frame.view->EditLabel(big.nodes.at("Item 1.2"));
    ASSERT_NE(frame.view->GetLabelEditor(), nullptr);
    frame.view->GetLabelEditor()->ChangeValue("Scrolled");
    wxScrollWinEvent scroll(wxEVT_SCROLLWIN_LINEDOWN, 0, wxVERTICAL);
    frame.view->GetEventHandler()->ProcessEvent(scroll);
    EXPECT_EQ(frame.view->GetLabelEditor(), nullptr);
    ASSERT_EQ(frame.controller->renames.size(), 1u);
    EXPECT_EQ(frame.controller->renames[0].second, u"Scrolled");
    EXPECT_EQ(frame.view->GetScrollPosition(wxVERTICAL), 1);
}

// ---- Drag and drop

struct DragResult {
    TreeNode target = nullptr;
    DropPosition position = DropPosition::Before;
    bool dragging = false;
};

struct DragCase {
    int x;
    int y;
    TreeNode target;
    DropPosition position;
};

// Drags the source through the cases' client points, noting what the view shows at each, and
// drops at the last point.
std::vector<DragResult> DragThrough(TreeFrame& frame, Node* source,
                                    const std::vector<DragCase>& cases, wxPoint drop) {
    std::vector<DragResult> seen;
    frame.Drive([&] {
        const wxPoint start = frame.LabelOf(source);
        GuiTest::MoveMouse(start.x, start.y);
        GuiTest::Xdotool({"mousedown", "1"});
        GuiTest::MoveMouse(start.x + 3, start.y + 3);  // within the threshold
        GuiTest::MoveMouse(start.x + 10, start.y + 10);
        for (const DragCase& c : cases) {
            const wxPoint at = frame.Screen(c.x, c.y);
            GuiTest::MoveMouse(at.x, at.y);
            // A loaded server delivers the motion late: the view is looked at once it has
            // taken the point in (or after the wait, to fail below).
            GuiTest::WaitUntil(
                [&] {
                    bool there = false;
                    GuiTest::RunOnGuiThread([&] {
                        there =
                            frame.view->IsDragging() && frame.view->GetDropAtTarget() == c.target &&
                            (c.target == nullptr || frame.view->GetDropPosition() == c.position);
                    });
                    return there;
                },
                2s);
            GuiTest::RunOnGuiThread([&] {
                seen.push_back({frame.view->GetDropAtTarget(), frame.view->GetDropPosition(),
                                frame.view->IsDragging()});
            });
        }
        const wxPoint label = frame.Screen(drop.x, drop.y);
        GuiTest::MoveMouse(label.x, label.y);
        GuiTest::SettleFromDriver();
        GuiTest::Xdotool({"mouseup", "1"});
        GuiTest::SettleFromDriver();
    });
    EXPECT_EQ(seen.size(), cases.size());
    for (size_t i = 0; i < std::min(seen.size(), cases.size()); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(seen[i].dragging);
        EXPECT_EQ(seen[i].target, cases[i].target);
        if (cases[i].target != nullptr) {
            EXPECT_EQ(seen[i].position, cases[i].position);
        }
    }
    return seen;
}

TEST(TreeViewDragging, TheDropPositionFollowsThePointer) {
    BigTree big;
    TreeFrame frame(big.tree);
    frame.view->SetDragMode(2);
    ASSERT_FALSE(frame.Window().empty());
    Node* source = big.nodes.at("Item 1.1.3");  // row 4
    Node* closed = big.nodes.at("Item 1.3");    // row 13, closed with children, level 1
    Node* open = big.nodes.at("Item 1.1");      // row 1, open with children
    // Row 13: its indentation is x 3..43 (client), its label from 43 on.
    const std::vector<DragCase> cases = {
        {15, 13 * 16 + 3, closed, DropPosition::Before},  // indentation, upper half
        {15, 13 * 16 + 12, closed, DropPosition::After},  // indentation, lower half
        {60, 13 * 16 + 8, closed, DropPosition::Inside},  // label
        {60, 1 * 16 + 3, open, DropPosition::Before},     // an open parent: never inside
        {60, 1 * 16 + 12, open, DropPosition::After},
        {80, 4 * 16 + 8, nullptr, DropPosition::Inside},  // the dragged node itself: refused
    };
    DragThrough(frame, source, cases, wxPoint(60, 13 * 16 + 8));
    ASSERT_EQ(frame.controller->drops.size(), 1u);
    EXPECT_EQ(frame.controller->drops[0].target, closed);
    EXPECT_EQ(frame.controller->drops[0].source, source);
    EXPECT_EQ(frame.controller->drops[0].position, DropPosition::Inside);
    EXPECT_TRUE(frame.controller->clicks.empty());  // a drop reports no click
    EXPECT_FALSE(frame.view->IsDragging());
}

TEST(TreeViewDragging, ReorderingOnlyDropsBeforeTheUpperHalfAndAfterTheLowerOneNeverInside) {
    BigTree big;
    TreeFrame frame(big.tree);
    frame.view->SetDragMode(2);
    frame.view->SetReorderOnly(true);
    ASSERT_FALSE(frame.Window().empty());
    Node* source = big.nodes.at("Item 1.1.3");  // row 4
    Node* closed = big.nodes.at("Item 1.3");    // row 13
    Node* open = big.nodes.at("Item 1.1");      // row 1
    const std::vector<DragCase> cases = {
        {60, 13 * 16 + 3, closed, DropPosition::Before},  // label, upper half
        {60, 13 * 16 + 12, closed, DropPosition::After},  // label, lower half
        {15, 13 * 16 + 5, closed, DropPosition::Before},  // indentation
        {60, 1 * 16 + 12, open, DropPosition::After},
        {60, 1 * 16 + 3, open, DropPosition::Before},
    };
    DragThrough(frame, source, cases, wxPoint(60, 13 * 16 + 4));
    ASSERT_EQ(frame.controller->drops.size(), 1u);
    EXPECT_EQ(frame.controller->drops[0].target, closed);
    EXPECT_EQ(frame.controller->drops[0].position, DropPosition::Before);
}

TEST(TreeViewDragging, APressWithinTheThresholdIsAClickAndEscCancelsADrag) {
    BigTree big;
    TreeFrame frame(big.tree);
    frame.view->SetDragMode(2);
    ASSERT_FALSE(frame.Window().empty());
    Node* source = big.nodes.at("Item 1.2");
    bool draggingAfterSmallMove = true;
    bool draggingAfterEsc = true;
    frame.Drive([&] {
        const wxPoint start = frame.LabelOf(source);
        GuiTest::MoveMouse(start.x, start.y);
        GuiTest::Xdotool({"mousedown", "1"});
        GuiTest::MoveMouse(start.x + 4, start.y + 4);  // 4 is not beyond the threshold
        GuiTest::SettleFromDriver();
        GuiTest::RunOnGuiThread([&] { draggingAfterSmallMove = frame.view->IsDragging(); });
        GuiTest::Xdotool({"mouseup", "1"});
        GuiTest::WaitUntil(
            [&] {
                size_t clicks = 0;
                GuiTest::RunOnGuiThread([&] { clicks = frame.controller->clicks.size(); });
                return clicks == 1;
            },
            3s);
        // Past the double-click time, so that the next press starts a drag.
        GuiTest::PastDoubleClickTime();
        // A drag, cancelled with Esc: the release drops nothing and clicks nothing. The frame is
        // made active first, as the key goes to the focused window.
        GuiTest::Activate(frame.Window());
        GuiTest::Xdotool({"mousedown", "1"});
        GuiTest::MoveMouse(start.x + 20, start.y + 20);
        GuiTest::MoveMouse(start.x + 20, start.y + 40);
        // Esc cancels only a drag the view has started: a loaded server delivers the motion late.
        const auto dragging = [&] {
            bool now = false;
            GuiTest::RunOnGuiThread([&] { now = frame.view->IsDragging(); });
            return now;
        };
        GuiTest::WaitUntil(dragging, 3s);
        // Not GuiTest::Key: its --clearmodifiers lets go of the held button, which drops.
        GuiTest::Xdotool({"key", "Escape"});
        GuiTest::WaitUntil([&] { return !dragging(); }, 3s);
        draggingAfterEsc = dragging();
        GuiTest::Xdotool({"mouseup", "1"});
        GuiTest::SettleFromDriver();
    });
    EXPECT_FALSE(draggingAfterSmallMove);
    EXPECT_FALSE(draggingAfterEsc);
    ASSERT_EQ(frame.controller->clicks.size(), 1u);
    EXPECT_EQ(frame.controller->clicks[0], source);
    EXPECT_TRUE(frame.controller->drops.empty());
    EXPECT_EQ(frame.view->GetSelectedItem(), source);
}

TEST(TreeViewDragging, TheInsertMarkIsDrawnWhileDragging) {
    BigTree big;
    TreeFrame frame(big.tree);
    frame.view->SetDragMode(2);
    ASSERT_FALSE(frame.Window().empty());
    Core::Testing::ScratchFolder scratch;
    PageScreenshot::Picture shot;
    frame.Drive([&] {
        const wxPoint start = frame.LabelOf(big.nodes.at("Item 1.1.3"));
        GuiTest::MoveMouse(start.x, start.y);
        GuiTest::Xdotool({"mousedown", "1"});
        GuiTest::MoveMouse(start.x + 10, start.y + 10);
        // Before row 13 (Item 1.3): the mark lies on its top edge, from the row's x (43).
        const wxPoint at = frame.Screen(15, 13 * 16 + 3);
        GuiTest::MoveMouse(at.x, at.y);
        GuiTest::SettleFromDriver();
        shot = frame.Shot(scratch, "mark.png");
        GuiTest::Key(frame.Window(), "Escape");
        GuiTest::Xdotool({"mouseup", "1"});
    });
    ASSERT_GT(shot.width, 0);
    const uint32_t mark = kSelectedBack & 0xFFFFFFu;
    // The two horizontal lines at y 208 and 209 from x 43 on, and the end strokes from 206.
    for (int x = 45; x < 60; ++x) {
        EXPECT_EQ(shot.At(x, 13 * 16), mark) << x;
        EXPECT_EQ(shot.At(x, 13 * 16 + 1), mark) << x;
    }
    EXPECT_EQ(shot.At(43, 13 * 16 - 2), mark);
    EXPECT_EQ(shot.At(43, 13 * 16 + 3), mark);
    EXPECT_NE(shot.At(50, 13 * 16 - 2), mark);
}

}  // namespace
