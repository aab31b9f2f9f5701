/*
 * Checks the tree's links and ownership, then the undoable insert, remove and move steps built on
 * it. Two views of the state carry the tests: Shape renders the structure as text while checking
 * parent, previous and last-child links, and live_ counts the payloads that exist, so a node lost
 * or destroyed early changes a number. The actions get a placeholder document, since they work on
 * the tree alone.
 */
#include "engine/document/structure/tree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/document/model/test_document.h"
#include "engine/document/structure/tree_node_action.h"

namespace Core {
namespace {

using Testing::UnusedDocument;

// Counts the payloads alive, so that leaks and double destruction show.
struct Tracked {
    // Payloads are held through shared_ptr and so never copied. The implicit copy constructor
    // would not raise the counter, yet the copy's destructor would lower it.
    Tracked(std::string n, int& live) : name(std::move(n)), counter(&live) { ++*counter; }
    ~Tracked() { --*counter; }
    std::string name;
    int* counter;
};

using TrackedTree = Tree<std::shared_ptr<Tracked>>;
using Node = TrackedTree::Node;

// Supplies counted nodes and the text form of a tree.
class TreeTest : public ::testing::Test {
protected:
    std::unique_ptr<Node> Make(const std::string& name) {
        return std::make_unique<Node>(std::make_shared<Tracked>(name, live_));
    }

    // The tree as "name(children) name ..."; also checks that every back link agrees.
    static std::string Shape(const Node* parent) {
        std::string text;
        const Node* prev = nullptr;
        for (const Node* child = parent->GetFirstChild(); child != nullptr;
             child = child->GetNext()) {
            EXPECT_EQ(child->GetParent(), parent);
            EXPECT_EQ(child->GetPrev(), prev);
            if (!text.empty()) {
                text += ' ';
            }
            text += child->GetPayload()->name;
            if (child->GetFirstChild() != nullptr) {
                // Recursion follows depth only; siblings are handled by the loop, so wide trees
                // cost no stack here.
                text += '(' + Shape(child) + ')';
            }
            prev = child;
        }
        // For a node without children both sides are null, so an empty list is checked as well.
        EXPECT_EQ(parent->GetLastChild(), prev);
        return text;
    }

    // Payloads keep a pointer to this counter. As a fixture member it outlives the trees and
    // actions that are local to a test body.
    int live_ = 0;
};

TEST_F(TreeTest, LinksAndUnlinksKeepEveryPointerConsistent) {
    {
        TrackedTree tree(std::make_shared<Tracked>("root", live_));
        Node* root = tree.GetRoot();
        Node* a = tree.AppendChild(root, Make("a"));
        tree.AppendChild(root, Make("c"));
        tree.InsertAfter(a, Make("b"));
        tree.InsertFirstChild(root, Make("first"));
        tree.AppendChild(a, Make("a1"));
        EXPECT_EQ(Shape(root), "first a(a1) b c");

        // The subtree leaves as a whole: a1 stays linked under a, and both now belong to this
        // pointer instead of the tree.
        std::unique_ptr<Node> detached = tree.Unlink(a);
        EXPECT_FALSE(detached->IsLinked());
        EXPECT_EQ(Shape(root), "first b c");
        EXPECT_EQ(Shape(detached.get()), "a1");
        // The returned owner is discarded, so the node is destroyed at the end of the statement.
        tree.Unlink(root->GetFirstChild());
        tree.Unlink(root->GetLastChild());
        EXPECT_EQ(Shape(root), "b");
        EXPECT_EQ(live_, 4);  // root, b, a and a1; first and c are gone.
    }
    EXPECT_EQ(live_, 0);
}

TEST_F(TreeTest, DestroyingAWideTreeDoesNotRecursePerSibling) {
    {
        TrackedTree tree(std::make_shared<Tracked>("root", live_));
        // If each node destroyed its next sibling, this many would nest as many destructor calls
        // and could exhaust the stack. The node destructor detaches children one at a time
        // instead.
        for (int i = 0; i < 200000; ++i) {
            tree.AppendChild(tree.GetRoot(), Make("n"));
        }
    }
    EXPECT_EQ(live_, 0);
}

TEST_F(TreeTest, InsertActionOwnsTheNodeWhileItIsOutOfTheTree) {
    TrackedTree tree(std::make_shared<Tracked>("root", live_));
    Node* root = tree.GetRoot();
    tree.AppendChild(root, Make("a"));
    {
        // With no anchor, the node goes first under root, ahead of a.
        TreeNodeAction<std::shared_ptr<Tracked>> insert(tree, root, nullptr, Make("new"));
        EXPECT_TRUE(insert.OwnsNode());
        insert.Apply(UnusedDocument());
        EXPECT_FALSE(insert.OwnsNode());
        EXPECT_EQ(Shape(root), "new a");
        insert.Revert(UnusedDocument());
        EXPECT_EQ(Shape(root), "a");
        EXPECT_TRUE(insert.OwnsNode());
        // Counts root, a and the reverted node, which is out of the tree but still held by the
        // action.
        EXPECT_EQ(live_, 3);
    }
    // The action destroyed the node it still held.
    EXPECT_EQ(live_, 2);
}

TEST_F(TreeTest, InsertWithAnAnchorGoesUnderTheAnchorsParent) {
    TrackedTree tree(std::make_shared<Tracked>("root", live_));
    Node* root = tree.GetRoot();
    Node* a = tree.AppendChild(root, Make("a"));
    Node* b = tree.AppendChild(root, Make("b"));
    Node* a1 = tree.AppendChild(a, Make("a1"));
    // The stored parent (b) plays no part once there is an anchor.
    TreeNodeAction<std::shared_ptr<Tracked>> insert(tree, b, a1, Make("x"));
    // The anchor a1 lies under a, so x lands there as its next sibling and b stays empty.
    insert.Apply(UnusedDocument());
    EXPECT_EQ(Shape(root), "a(a1 x) b");
}

TEST_F(TreeTest, RemoveActionRestoresThePlaceAndLeavesTheNodeToTheTree) {
    TrackedTree tree(std::make_shared<Tracked>("root", live_));
    Node* root = tree.GetRoot();
    tree.AppendChild(root, Make("a"));
    Node* b = tree.AppendChild(root, Make("b"));
    tree.AppendChild(b, Make("b1"));
    tree.AppendChild(root, Make("c"));
    {
        TreeNodeAction<std::shared_ptr<Tracked>> remove(tree, b);
        // Unlinking records root as the parent and a as the previous sibling, which is the place
        // Revert uses.
        remove.Apply(UnusedDocument());
        EXPECT_EQ(Shape(root), "a c");
        EXPECT_TRUE(remove.OwnsNode());
        remove.Revert(UnusedDocument());
        EXPECT_EQ(Shape(root), "a b(b1) c");
        EXPECT_FALSE(remove.OwnsNode());
    }
    // Root, a, b, b1 and c: the action gave ownership back, so its destruction took nothing with
    // it.
    EXPECT_EQ(live_, 5);
    // The same node object returns, not a copy, so pointers taken before the removal still hold.
    EXPECT_EQ(root->GetFirstChild()->GetNext(), b);
}

TEST_F(TreeTest, MoveSwapsBetweenTheTwoPlaces) {
    TrackedTree tree(std::make_shared<Tracked>("root", live_));
    Node* root = tree.GetRoot();
    Node* a = tree.AppendChild(root, Make("a"));
    Node* b = tree.AppendChild(root, Make("b"));
    Node* c = tree.AppendChild(root, Make("c"));
    // Moves a to the front of b's children. Once applied, the action holds a's old place instead:
    // under root with no anchor, meaning first.
    MoveTreeNodeAction<std::shared_ptr<Tracked>> intoB(tree, b, nullptr, a);
    intoB.Apply(UnusedDocument());
    EXPECT_EQ(Shape(root), "b(a) c");
    intoB.Revert(UnusedDocument());
    EXPECT_EQ(Shape(root), "a b c");
    // A second Apply works because Revert stored the place under b again.
    intoB.Apply(UnusedDocument());
    EXPECT_EQ(Shape(root), "b(a) c");

    // The parent may be null here because the anchor c decides the place. The move then stores
    // root as the parent, which Revert needs, as b was first and has no anchor to return to.
    MoveTreeNodeAction<std::shared_ptr<Tracked>> afterC(tree, nullptr, c, b);
    afterC.Apply(UnusedDocument());
    EXPECT_EQ(Shape(root), "c b(a)");
    afterC.Revert(UnusedDocument());
    EXPECT_EQ(Shape(root), "b(a) c");
}

}  // namespace
}  // namespace Core
