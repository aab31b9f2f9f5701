/*
 * Checks moves and removals in nested marked-content groups by comparing trees written as text.
 * Tree parses a text into a sequence, files a raw pointer to every element under its name, and
 * writes the sequence back after each operation. The sequence stays the owner, so a pointer from
 * the name table is good only while its element is in the tree or held by whoever took it out. The
 * tests cover single steps, walks through a whole tree both ways, and removal of leaves and
 * groups.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "engine/page/elements/marked_content.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/test_elements.h"

namespace Core {
namespace {

using Testing::TestElement;

// A tree written as "A G(x y) C": a name followed by parentheses is a marked-content group,
// any other name a leaf.
class Tree {
public:
    explicit Tree(const std::string& text) {
        std::istringstream in(Spaced(text));
        Parse(in, root_);
    }

    PageElementSequence& Root() { return root_; }
    // An unknown name throws from at() instead of adding a null entry that a move would then
    // search for.
    PageElement* operator[](const std::string& name) { return byName_.at(name); }
    std::string Text() { return Write(root_); }

private:
    // Puts spaces round each parenthesis so that reading by whitespace gives it as a token of its
    // own: "G(x" becomes "G", "(", "x".
    static std::string Spaced(const std::string& text) {
        std::string out;
        for (char c : text) {
            if (c == '(' || c == ')') {
                out += ' ';
                out += c;
                out += ' ';
            } else {
                out += c;
            }
        }
        return out;
    }

    // A name is held in pending until the next token shows what it is: "(" makes it a group,
    // anything else a leaf. In "A G(x) C", reading G flushes A as a leaf, "(" turns G into a
    // group, and the recursive call consumes everything up to the matching ")". Names must differ
    // within one tree, since a repeated name replaces the earlier pointer.
    void Parse(std::istringstream& in, PageElementSequence& into) {
        std::string token;
        std::string pending;
        auto flush = [&] {
            if (pending.empty())
                return;
            auto leaf = std::make_unique<TestElement>(pending, Math::Rectangle());
            byName_[pending] = leaf.get();
            into.Append(std::move(leaf));
            pending.clear();
        };
        while (in >> token) {
            if (token == ")")
                break;
            if (token == "(") {
                auto group = std::make_unique<BMCElement>(pending);
                byName_[pending] = group.get();
                pending.clear();
                Parse(in, *group);
                into.Append(std::move(group));
                continue;
            }
            flush();
            pending = token;
        }
        flush();
    }

    // Whatever is not a BMC group is cast to TestElement, so a tree may hold just these two kinds.
    // The output matches an input text written with single spaces and none next to parentheses,
    // except between a closing one and the next name.
    static std::string Write(const PageElementSequence& sequence) {
        std::string out;
        for (const std::unique_ptr<PageElement>& child : sequence.GetChildren()) {
            if (!out.empty())
                out += ' ';
            if (child->GetType() == PageElement::kMarkedSequence) {
                auto& group = static_cast<const BMCElement&>(*child);
                out += group.GetTag() + "(" + Write(group) + ")";
            } else {
                out += static_cast<const TestElement&>(*child).name;
            }
        }
        return out;
    }

    PageElementSequence root_;
    std::map<std::string, PageElement*> byName_;
};

struct MoveCase {
    const char* tree;
    const char* element;
    bool forward;
    bool passed;
    const char* after;
};

// The result tells whether something was passed, not whether the tree changed: moving x forward in
// "A G(x)" returns false, yet x has left the group and the tree reads "A G() x". An empty group is
// not entered but passed in one step, like a leaf.
TEST(ElementOrder, EachMovePassesOneLeafEnteringAndLeavingGroups) {
    const MoveCase cases[] = {
        {"A B C", "A", true, true, "B A C"},
        {"A B C", "C", true, false, "A B C"},
        {"A B C", "C", false, true, "A C B"},
        {"A B C", "A", false, false, "A B C"},
        {"A G(x y) C", "A", true, true, "G(x A y) C"},
        {"A G(x y) C", "C", false, true, "A G(x C y)"},
        {"A G(x y) C", "y", true, true, "A G(x) C y"},
        {"A G(x y) C", "x", false, true, "x A G(y) C"},
        {"A G(x)", "x", true, false, "A G() x"},
        {"G(x) A", "x", false, false, "x G() A"},
        {"A E() C", "A", true, true, "E() A C"},
        {"A E() C", "C", false, true, "A C E()"},
        // Nested groups: entering goes to the first leaf of the innermost group.
        {"A G(H(x) y)", "A", true, true, "G(H(x A) y)"},
        {"G(y H(x)) A", "A", false, true, "G(y H(A x))"},
        // Leaving every group at the end of the tree ends at the end of the top sequence.
        {"A G(H(x))", "x", true, false, "A G(H()) x"},
        {"A G(H(x) y) C", "x", true, true, "A G(H() y x) C"},
        // A group is never moved.
        {"A G(x) C", "G", true, false, "A G(x) C"},
        {"A G(x) C", "G", false, false, "A G(x) C"},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(std::string(c.tree) + (c.forward ? " forward " : " backward ") + c.element);
        Tree tree(c.tree);
        PageElement* element = tree[c.element];
        const bool passed =
            c.forward ? tree.Root().BringForward(element) : tree.Root().SendBackward(element);
        EXPECT_EQ(passed, c.passed);
        EXPECT_EQ(tree.Text(), c.after);
    }
}

TEST(ElementOrder, RepeatedMovesCarryAnElementThroughTheWholeTree) {
    Tree tree("A G(x H(y) z) B");
    PageElement* a = tree["A"];
    int steps = 0;
    // The fifth call finds A last in the top sequence and returns false without changing anything,
    // so it is not counted.
    while (tree.Root().BringForward(a))
        ++steps;
    // One step per leaf passed: x, y, z, B.
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(tree.Text(), "G(x H(y) z) B A");
    while (tree.Root().SendBackward(a))
        ++steps;
    EXPECT_EQ(steps, 8);
    EXPECT_EQ(tree.Text(), "A G(x H(y) z) B");
}

TEST(ElementOrder, RemoveTakesLeavesAndGroupsOutWithoutDestroyingThem) {
    Tree tree("A G(x H(y)) C");
    PageElement* y = tree["y"];
    std::unique_ptr<PageElement> removed = tree.Root().Remove(y);
    EXPECT_EQ(removed.get(), y);
    EXPECT_EQ(tree.Text(), "A G(x H()) C");

    PageElement* g = tree["G"];
    // Assigning here destroys y, which removed still owned; from now on y serves merely as an
    // address to compare.
    removed = tree.Root().Remove(g);
    ASSERT_EQ(removed.get(), g);
    // The two children are x and the group H, which stayed in place when y was taken out of it.
    EXPECT_EQ(static_cast<PageElementSequence&>(*removed).size(), 2u);
    EXPECT_EQ(tree.Text(), "A C");

    // Not in the tree (any more): nothing changes.
    EXPECT_EQ(tree.Root().Remove(y), nullptr);
    EXPECT_EQ(tree.Root().Remove(g), nullptr);
    EXPECT_EQ(tree.Text(), "A C");
    PageElementSequence empty;
    EXPECT_EQ(empty.Remove(y), nullptr);
    EXPECT_FALSE(empty.BringForward(y));
    EXPECT_FALSE(empty.SendBackward(y));
}

}  // namespace
}  // namespace Core
