// The walk over the rows of a tree of named nodes, by hand-drawn expectations.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/panes/tree_view/default_tree_controller.h"

namespace {

// A payload with a fixed text and no picture. It can start open, so that a whole tree can be set
// up before a controller is attached.
class Named : public TreeNodeData {
public:
    explicit Named(std::u16string text, bool expanded = false) : text_(std::move(text)) {
        if (expanded) {
            Expand();
        }
    }
    const SmartBitmap* GetImage() override { return nullptr; }
    std::u16string GetText() override { return text_; }

private:
    std::u16string text_;
};

// Gives two inherited hooks empty bodies; the walking under test is that of DefaultTreeController
// itself.
class Controller : public DefaultTreeController {
public:
    void ReloadImages() override {}
    void ActivateSelection() override {}
};

using Tree = DefaultTreeController::Tree;
using Node = DefaultTreeController::Node;

// A (open): A1, A2 (open): A2a, A2b (open): A2bi; A3
// B (closed): B1
// C
class DefaultTreeControllerTest : public ::testing::Test {
protected:
    // Children are appended in the order their rows should appear. The controller gets no view, so
    // Expand and Collapse change the payloads and refresh nothing.
    DefaultTreeControllerTest() {
        Node* a = Add(tree.GetRoot(), "A", true);
        Add(a, "A1");
        Node* a2 = Add(a, "A2", true);
        Add(a2, "A2a");
        Node* a2b = Add(a2, "A2b", true);
        Add(a2b, "A2bi");
        Add(a, "A3");
        Node* b = Add(tree.GetRoot(), "B");
        Add(b, "B1");
        Add(tree.GetRoot(), "C");
        controller->Attach(&tree, nullptr);
    }

    // The tree takes the node over, and the map keeps a plain pointer for lookup by name. Names
    // must be unique, as a second node of the same name would replace the first in the map. They
    // are widened character by character, which suits plain ASCII only.
    Node* Add(Node* parent, const std::string& name, bool expanded = false) {
        auto node = std::make_unique<Node>(
            std::make_shared<Named>(std::u16string(name.begin(), name.end()), expanded));
        Node* linked = tree.AppendChild(parent, std::move(node));
        nodes[name] = linked;
        return linked;
    }
    // An empty name stands for no row. A misspelt one throws from at() instead of passing as null.
    TreeNode N(const std::string& name) { return name.empty() ? nullptr : nodes.at(name); }
    std::string NameOf(TreeNode node) {
        if (node == nullptr) {
            return "";
        }
        const std::u16string text = controller->GetText(node);
        return std::string(text.begin(), text.end());
    }

    // Declared before the controller and so destroyed after it: the controller holds only a plain
    // pointer to the tree.
    Tree tree{nullptr};
    std::map<std::string, Node*> nodes;
    std::shared_ptr<Controller> controller = std::make_shared<Controller>();
};

TEST_F(DefaultTreeControllerTest, NextAndPreviousVisibleRowsFollowTheOpenBranches) {
    struct Case {
        const char* node;
        const char* next;
        const char* previous;
    };
    // B1 is hidden inside closed B, yet the walk still answers for it: it has no sibling, so the
    // climb reaches B and gives C, and going back gives its parent.
    const Case cases[] = {
        {"A", "A1", ""},    // the first item has no row before it
        {"A1", "A2", "A"},  // the first child goes back to its parent
        {"A2", "A2a", "A1"},
        {"A2bi", "A3", "A2b"},  // the last descendant goes on with its grand-parent's sibling
        {"A3", "B", "A2bi"},    // back through two open last children
        {"B", "C", "A3"},       // a closed node skips its children
        {"B1", "C", "B"},
        {"C", "", "B"},  // back to a closed sibling, not into it
    };
    // Both directions are compared by name, so a failure shows which row was reached.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        EXPECT_EQ(NameOf(controller->GetNextVisible(N(c.node))), c.next);
        EXPECT_EQ(NameOf(controller->GetPrevVisible(N(c.node))), c.previous);
    }
    EXPECT_EQ(controller->GetNextVisible(nullptr), nullptr);
    EXPECT_FALSE(controller->IsExpanded(nullptr));
}

TEST_F(DefaultTreeControllerTest, LevelsParentsAndSiblings) {
    EXPECT_EQ(controller->GetLevel(N("A")), 0);
    EXPECT_EQ(controller->GetLevel(N("A2")), 1);
    // Four steps lead up through A2b, A2 and A to the root; less one, that is level 3.
    EXPECT_EQ(controller->GetLevel(N("A2bi")), 3);
    EXPECT_EQ(controller->GetParent(N("A")), nullptr);
    EXPECT_EQ(controller->GetParent(N("A2b")), N("A2"));
    EXPECT_EQ(controller->GetPrevSibling(N("A")), nullptr);
    EXPECT_EQ(controller->GetNextSibling(N("A3")), nullptr);
    EXPECT_EQ(controller->GetFirstItem(), N("A"));
    // B is closed: having children does not depend on being open.
    EXPECT_TRUE(controller->HasChildren(N("B")));
    EXPECT_FALSE(controller->HasChildren(N("C")));
}

TEST_F(DefaultTreeControllerTest, VisibleCountFollowsExpandAndCollapse) {
    // A A1 A2 A2a A2b A2bi A3 B C
    EXPECT_EQ(controller->GetVisibleCount(), 9);
    // Opening B adds the single row B1.
    controller->Expand(N("B"));
    EXPECT_EQ(controller->GetVisibleCount(), 10);
    // Hides A2a, A2b and A2bi, three of the ten rows; A2 itself stays.
    controller->Collapse(N("A2"));
    EXPECT_EQ(controller->GetVisibleCount(), 7);
    controller->ToggleExpand(N("A"));
    EXPECT_EQ(controller->GetVisibleCount(), 4);  // A B B1 C
    // A2 was left closed while A was shut, so A1, A2 and A3 return but not the three rows below
    // A2: 4 + 3 = 7.
    controller->ToggleExpand(N("A"));
    EXPECT_EQ(controller->GetVisibleCount(), 7);
}

// B has a child and starts closed, so the flags alone decide its cases. C has no children, so even
// a hit on its label must leave its state alone.
TEST_F(DefaultTreeControllerTest, DoubleClickTogglesOnlyANodeWithChildrenHitOnItsImageOrLabel) {
    struct Case {
        const char* node;
        uint32_t flags;
        bool toggles;
    };
    const Case cases[] = {
        {"B", TreeHitInfo::kLabel, true},         {"B", TreeHitInfo::kImage, true},
        {"B", TreeHitInfo::kIndent, false},       {"B", TreeHitInfo::kButton, false},
        {"B", TreeHitInfo::kRightOfLabel, false}, {"C", TreeHitInfo::kLabel, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.node) + " " + std::to_string(c.flags));
        const bool before = controller->IsExpanded(N(c.node));
        TreeHitInfo hit;
        hit.node = N(c.node);
        hit.flags = c.flags;
        controller->OnItemDoubleClick(hit);
        // The state is compared with the one before the click, so a case does not depend on
        // whether the node began open or closed.
        EXPECT_EQ(controller->IsExpanded(N(c.node)) != before, c.toggles);
        if (controller->IsExpanded(N(c.node)) != before) {
            // Puts the node back, so that the next case for B starts from closed again.
            controller->ToggleExpand(N(c.node));
        }
    }
    TreeHitInfo none;
    none.flags = TreeHitInfo::kLabel;
    controller->OnItemDoubleClick(none);  // no node: nothing
}

TEST(DefaultTreeControllerEmpty, AnEmptyTreeHasNoRows) {
    DefaultTreeController::Tree tree(nullptr);
    auto controller = std::make_shared<Controller>();
    // The missing tree is tested first, before a root is asked for.
    EXPECT_TRUE(controller->IsEmpty());  // before Attach too
    controller->Attach(&tree, nullptr);
    EXPECT_TRUE(controller->IsEmpty());
    EXPECT_EQ(controller->GetFirstItem(), nullptr);
    // The count starts from the first item, which is null here, so the loop never runs.
    EXPECT_EQ(controller->GetVisibleCount(), 0);
}

// A controller on the stack has no shared owner, so shared_from_this throws. The null view does
// not prevent it, because Attach takes the shared pointer before looking at the view.
TEST(DefaultTreeControllerOwnership, AttachNeedsASharedOwner) {
    DefaultTreeController::Tree tree(nullptr);
    Controller unowned;
    EXPECT_THROW(unowned.Attach(&tree, nullptr), std::bad_weak_ptr);
}

}  // namespace
