/*
 * Tests the move of text blocks into a header or footer set on a page that starts with two blocks.
 * The runs are compared by address, so the tests tell a run that came back from an equal copy. One
 * test goes through apply, undo and redo with a set; the other has no set and also tries a page
 * index that is not there.
 */
#include "engine/document/model/colontitle_text_action.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/document/model/colontitle.h"
#include "engine/document/model/colontitle_page.h"
#include "engine/document/model/test_text_pages.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"

namespace Core {
namespace {

class ColontitleTextActionTest : public Testing::TextPagesTest {
protected:
    Page& First() { return At(0, 0, 0, 0, 0, 0).GetPage(); }
    // Reads the runs of the page's first element; the reference cast throws if that element is not
    // a text object.
    std::vector<const CPhrase*> Runs() {
        std::vector<const CPhrase*> runs;
        for (const auto& run :
             dynamic_cast<TextObject&>(*First().GetContent().GetChild(0)).GetRuns())
            runs.push_back(run.get());
        return runs;
    }
};

TEST_F(ColontitleTextActionTest, TheBlocksRunsBecomeTheSetsTextAndComeBackOnUndo) {
    auto colontitle = std::make_unique<Colontitle>(1, document->CreateColontitlePage(nullptr));
    const std::vector<const CPhrase*> before = Runs();
    // Taken before Apply, while block 1 is still on the page, to compare with after the undo.
    const std::vector<CPhrase*> taken = First().GetTextBlock(1).GetPhrases();
    ColontitleTextAction action(0, 1, 1, colontitle.get());
    action.Apply(*document);
    // "jk" and its space left the page, one run action each; the set shows copies.
    EXPECT_EQ(action.GetCount(), 2u);
    EXPECT_EQ(First().GetTextBlockCount(), 1u);
    EXPECT_EQ(Runs().size(), before.size() - 2);
    EXPECT_EQ(colontitle->GetPhraseCount(), 2u);
    ASSERT_EQ(action.GetPhraseCopies().size(), 2u);
    // The set must hold a copy, as the original run is kept for the undo.
    EXPECT_NE(action.GetPhraseCopies()[0], taken[0]);
    action.Revert(*document);
    EXPECT_EQ(action.GetCount(), 0u);
    EXPECT_EQ(colontitle->GetPhraseCount(), 0u);
    EXPECT_EQ(Runs(), before);
    ASSERT_EQ(First().GetTextBlockCount(), 2u);
    EXPECT_EQ(First().GetTextBlock(1).GetPhrases(), taken);
    // A redo takes them again with fresh run actions.
    action.Apply(*document);
    EXPECT_EQ(action.GetCount(), 2u);
    EXPECT_EQ(colontitle->GetPhraseCount(), 2u);
}

TEST_F(ColontitleTextActionTest, WithoutASetTheRunsOnlyLeaveThePage) {
    // Five blocks are asked for and two exist, so the count is cut to two.
    ColontitleTextAction action(0, 0, 5, nullptr);
    action.Apply(*document);
    EXPECT_EQ(First().GetTextBlockCount(), 0u);
    EXPECT_TRUE(Runs().empty());
    EXPECT_TRUE(action.GetPhraseCopies().empty());
    action.Revert(*document);
    EXPECT_EQ(First().GetTextBlockCount(), 2u);
    // There is no page 9, so Apply must return without touching anything.
    ColontitleTextAction elsewhere(9, 0, 1, nullptr);
    EXPECT_NO_THROW(elsewhere.Apply(*document));
}

}  // namespace
}  // namespace Core
