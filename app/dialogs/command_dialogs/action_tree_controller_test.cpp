// The action list's rows: the text of every action kind and the reordering of a drop.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/command_dialogs/action_tree_controller.h"
#include "engine/document/structure/pdf_action.h"
#include "engine/document/structure/pdf_action_tree.h"

namespace {

// The expected text starts out empty and is filled only for a listed kind, so a text that turns up
// for another kind fails the test as well as a missing one.
TEST(ActionTreeController, OnlyFiveKindsHaveATextAndTheOthersAnEmptyOne) {
    const std::vector<std::pair<int32_t, std::u16string>> named = {
        {Core::kActionGoTo, u"Go to a Page"},
        {Core::kActionGoToR, u"Go to another Document"},
        {Core::kActionLaunch, u"Open a File"},
        {Core::kActionURI, u"Open a Web Page"},
        {Core::kActionJavaScript, u"JavaScript"}};
    // The range goes one step past the table of twenty kinds at both ends, which covers the two
    // bounds checks along with the entries.
    for (int32_t kind = -1; kind <= 20; ++kind) {
        std::u16string expected;
        for (const auto& [k, text] : named)
            if (k == kind)
                expected = text;
        EXPECT_EQ(ActionTreeController::GetTextOfKind(kind), expected) << kind;
    }
}

// The list's kinds from the top.
std::vector<int32_t> Kinds(ActionTreeController& controller) {
    std::vector<int32_t> kinds;
    for (TreeNode node = controller.GetFirstItem(); node != nullptr;
         node = controller.GetNextVisible(node))
        kinds.push_back(ActionTreeController::NodeOf(node)->GetPayload()->GetKind());
    return kinds;
}

// Each case starts from the order U, J, L and compares the whole list after one drop, so a row
// that is lost or doubled shows up too.
TEST(ActionTreeController, ADropMovesTheDraggedActionBeforeOrAfterTheTarget) {
    using K = std::vector<int32_t>;
    constexpr int32_t U = Core::kActionURI;
    constexpr int32_t J = Core::kActionJavaScript;
    constexpr int32_t L = Core::kActionLaunch;
    struct Case {
        int target;
        int dragged;
        DropPosition position;
        K expected;
    };
    // The two numbers are positions before the drop. In {2, 0, After} the target is L and the
    // dragged row is U, which leaves J, L, U. The case {1, 1} drops a row on itself and expects
    // the starting order.
    const std::vector<Case> cases = {
        {0, 2, DropPosition::Before, {L, U, J}},  // the last onto the first's upper half
        {0, 2, DropPosition::After, {U, L, J}},  {0, 2, DropPosition::Inside, {U, L, J}},
        {2, 0, DropPosition::After, {J, L, U}},  {1, 1, DropPosition::Before, {U, J, L}},
    };
    for (const Case& c : cases) {
        // A drop changes the tree in place, so every case needs a new one.
        auto actions = std::make_shared<Core::PDFActionTree>(nullptr);
        actions->AddURI("https://example.org/a");
        actions->AddJavaScript("app.alert(1);");
        actions->AddLaunch("/tmp/a.txt");
        // The null view lets the drop run without any window.
        auto controller = std::make_shared<ActionTreeController>(actions, nullptr);
        std::vector<TreeNode> nodes;
        for (TreeNode node = controller->GetFirstItem(); node != nullptr;
             node = controller->GetNextSibling(node))
            nodes.push_back(node);
        ASSERT_EQ(controller->GetVisibleCount(), 3);
        EXPECT_TRUE(controller->CanDropOn(nodes[0], nodes[1]));
        EXPECT_FALSE(controller->CanDropOn(nodes[1], nodes[1]));
        controller->DropAt(nodes[c.target], nodes[c.dragged], c.position);
        EXPECT_EQ(Kinds(*controller), c.expected) << c.target << " " << c.dragged;
        EXPECT_EQ(controller->GetLevel(nodes[0]), 0);
        EXPECT_EQ(controller->GetLevel(nullptr), -1);
        EXPECT_EQ(controller->GetParent(nodes[0]), nullptr);
        // The text is compared with the kind expected in first place, so it must follow the moved
        // action and not the row's position.
        EXPECT_EQ(controller->GetText(controller->GetFirstItem()),
                  ActionTreeController::GetTextOfKind(c.expected[0]));
    }
    // Here the tree exists but has no actions, which takes the second half of the test in IsEmpty
    // and not the null check.
    auto empty = std::make_shared<ActionTreeController>(
        std::make_shared<Core::PDFActionTree>(nullptr), nullptr);
    EXPECT_TRUE(empty->IsEmpty());
    EXPECT_EQ(empty->GetVisibleCount(), 0);
}

}  // namespace
