/*
 * Exercises the cutting, merging, removing and creating of text blocks, partly through the
 * undoable actions and partly through the caret's commands. A test brings a page into a known
 * layout, applies an edit, and compares the text of its blocks, the identity of its runs or the
 * caret's place. Undo is then expected to bring the earlier state back. Locations read as page,
 * block, paragraph, word, part and symbol, and a word's space counts as one more part after its
 * letters. Actions applied by hand stay out of the undo history unless a test adds them, while the
 * commands add one entry themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/document/model/caret.h"
#include "engine/document/model/test_text_pages.h"
#include "engine/edit/text/text_block_merge_actions.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/fonts/font_resource.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"
#include "engine/text/blocks/paragraph.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/word.h"
#include "engine/text/blocks/word_part.h"
#include "engine/text/blocks/word_space.h"

namespace Core {
namespace {

using Testing::Show;

// Page 0 laid out as four blocks "ab|cde", "fg", "hi", "jk" (three runs, then two each).
class CaretBlocksTest : public Testing::TextPagesTest {
protected:
    // Replaces the layout of page 0 after the base set-up; the tests also use what the base gives,
    // such as "lm no" on page 3 and page 2, which has no block.
    void SetUp() override {
        TextPagesTest::SetUp();
        Lay(0, {{{{"ab", "cde"}}}, {{{"fg"}}}, {{{"hi"}}}, {{{"jk"}}}}, 200.0f);
    }
    CCaret& Caret() { return document->GetCaret(); }
    UndoHistory& History() { return document->GetUndoHistory(); }
    // Reaches the page through a location, which works on page 2 even before a block is there.
    Page& Model(int32_t page) { return At(page, 0, 0, 0, 0, 0).GetPage(); }
    // Ends each block's text with a bar, so that a block border shows apart from a paragraph end:
    // two blocks read "abcde\r\n|fg\r\n|", merged they read "abcde fg\r\n|".
    std::u16string Texts(int32_t page) {
        std::u16string text;
        Page& model = Model(page);
        for (size_t b = 0; b < model.GetTextBlockCount(); ++b)
            text += model.GetTextBlock(b).GetText() + u"|";
        return text;
    }
    // Relies on the first child of the page's content being the text object.
    TextObject& Content() { return *dynamic_cast<TextObject*>(Model(0).GetContent().GetChild(0)); }
    // Gives addresses in content order, so comparing two of these lists tests that the same run
    // objects stand at the same indexes, not just that equal text does.
    std::vector<const CPhrase*> Runs() {
        std::vector<const CPhrase*> runs;
        for (const auto& run : Content().GetRuns())
            runs.push_back(run.get());
        return runs;
    }
};

TEST_F(CaretBlocksTest, AMergeUsesCopiesAndItsUndoGivesBackTheOldRunsAtTheirIndexes) {
    const std::vector<const CPhrase*> before = Runs();
    const std::vector<CPhrase*> first = Model(0).GetTextBlock(0).GetPhrases();
    const std::vector<CPhrase*> second = Model(0).GetTextBlock(1).GetPhrases();
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(second.size(), 2u);
    // Marks two old runs with spacing. The copies are expected to have none, while the old runs
    // must still carry it after the undo.
    first[0]->GetTextState().characterSpacing = 1.5f;
    second[0]->GetTextState().wordSpacing = 2.0f;

    // The 2 counts the blocks to join, block 0 included, so four blocks become three.
    MergeTextBlocksAction merge(At(0, 0, 0, 0, 0, 0), 2);
    merge.Apply(*document);
    EXPECT_EQ(Model(0).GetTextBlockCount(), 3u);
    EXPECT_EQ(Texts(0), u"abcde fg\r\n|hi\r\n|jk\r\n|");
    const std::vector<const CPhrase*> merged = Runs();
    // The copies replace the old runs one for one: 3 + 2 for the merged blocks and 2 + 2 for the
    // others, nine before and after.
    ASSERT_EQ(merged.size(), before.size());
    const std::vector<CPhrase*> shown = Model(0).GetTextBlock(0).GetPhrases();
    ASSERT_EQ(shown.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        // The copies stand where the old runs stood; no old run is left.
        EXPECT_EQ(merged[i], shown[i]);
        EXPECT_NE(merged[i], before[i]);
        EXPECT_EQ(shown[i]->GetTextState().characterSpacing, 0.0f);
        EXPECT_EQ(shown[i]->GetTextState().wordSpacing, 0.0f);
    }
    merge.Revert(*document);
    // Equal addresses prove that the action kept the old runs alive while the copies stood in
    // their place.
    EXPECT_EQ(Runs(), before);
    EXPECT_EQ(Model(0).GetTextBlock(0).GetPhrases(), first);
    EXPECT_EQ(Model(0).GetTextBlock(1).GetPhrases(), second);
    EXPECT_EQ(first[0]->GetTextState().characterSpacing, 1.5f);
    EXPECT_EQ(second[0]->GetTextState().wordSpacing, 2.0f);
    // A redo copies anew.
    merge.Apply(*document);
    EXPECT_EQ(Texts(0), u"abcde fg\r\n|hi\r\n|jk\r\n|");
}

TEST_F(CaretBlocksTest, ARemovalTakesTheRunsAndAgainWithFreshChildren) {
    const std::vector<const CPhrase*> before = Runs();
    RemoveTextBlocksAction removal(At(0, 1, 0, 0, 0, 0));
    EXPECT_EQ(removal.GetPageIndex(), 0);
    removal.Apply(*document);
    // The action holds two runs while it is applied, the one of "fg" and the one of its space.
    // They return to the page on undo, which is why the count is 0 after the revert.
    EXPECT_EQ(removal.GetCount(), 2u);
    EXPECT_EQ(Runs().size(), before.size() - 2);
    EXPECT_EQ(Texts(0), u"abcde\r\n|hi\r\n|jk\r\n|");
    removal.Revert(*document);
    EXPECT_EQ(removal.GetCount(), 0u);
    EXPECT_EQ(Runs(), before);
    removal.Apply(*document);
    EXPECT_EQ(removal.GetCount(), 2u);
    EXPECT_EQ(Texts(0), u"abcde\r\n|hi\r\n|jk\r\n|");
}

// The end location is exclusive: it stands at the start of block 3, which therefore stays.
TEST_F(CaretBlocksTest, RemoveTextBlocksFromOneToThreeRemovesOneAndTwo) {
    Caret().HasText();
    std::unique_ptr<MultipleAction> edit =
        Caret().RemoveTextBlocks(At(0, 1, 0, 0, 0, 0), At(0, 3, 0, 0, 0, 0));
    EXPECT_EQ(edit->GetCount(), 2u);
    EXPECT_EQ(Texts(0), u"abcde\r\n|jk\r\n|");
    edit->Revert(*document);
    EXPECT_EQ(Texts(0), u"abcde\r\n|fg\r\n|hi\r\n|jk\r\n|");
}

TEST_F(CaretBlocksTest, MergingASelectionOverTheSecondAndThirdBlocksSelectsTheMergedBlock) {
    Select(At(0, 1, 0, 0, 0, 1), At(0, 2, 0, 0, 0, 1));
    ASSERT_TRUE(Caret().CanMergeTextBlocks());
    Caret().MergeTextBlocksCommand();
    EXPECT_EQ(Texts(0), u"abcde\r\n|fg hi\r\n|jk\r\n|");
    EXPECT_EQ(Show(Caret().GetAnchor()), "(0 1 0 0 0 0)");
    // Word 1 is "hi" and its part 1 is the space that ends the paragraph, so the selection runs
    // from "f" to just behind "i", wider than the one the merge began with.
    EXPECT_EQ(Show(Caret().GetCaret()), "(0 1 0 1 1 0)");
    EXPECT_TRUE(At(0, 1, 0, 0, 0, 0).GetSymbol().IsSelected());
    ASSERT_EQ(History().GetCount(), 1u);
    History().Undo(*document);
    EXPECT_EQ(Texts(0), u"abcde\r\n|fg\r\n|hi\r\n|jk\r\n|");
    // Undo brings back the old selection too, with the anchor before "g".
    EXPECT_EQ(Show(Caret().GetAnchor()), "(0 1 0 0 0 1)");
}

TEST_F(CaretBlocksTest, SplitAndMergeAreOfferedOnlyWhereTheyApply) {
    struct Case {
        TextLocation from, to;
        bool split, merge;
    };
    // In the first two cases the end is the space after "ab" and "cde", part 2 of the word.
    // Starting at "a" leaves nothing to cut off, whereas starting at "b" does.
    const Case cases[] = {
        {At(0, 0, 0, 0, 0, 0), At(0, 0, 0, 0, 2, 0), false, false},  // a whole block
        {At(0, 0, 0, 0, 0, 1), At(0, 0, 0, 0, 2, 0), true, false},
        {At(0, 0, 0, 0, 0, 1), At(0, 1, 0, 0, 0, 1), false, true},   // two blocks
        {At(0, 3, 0, 0, 0, 1), At(1, 0, 0, 0, 0, 1), false, false},  // two pages
    };
    for (const Case& c : cases) {
        Select(c.from, c.to);
        EXPECT_EQ(Caret().CanSplitTextBlock(), c.split) << Show(c.from) << Show(c.to);
        EXPECT_EQ(Caret().CanMergeTextBlocks(), c.merge) << Show(c.from) << Show(c.to);
    }
    // An end at the very start of page 1 takes no symbol of that page, so the selection still
    // counts as lying on page 0; one symbol further it no longer does.
    Select(At(0, 3, 0, 0, 0, 1), At(1, 0, 0, 0, 0, 0));
    EXPECT_TRUE(Caret().IsSelectionOnOnePage());
    Select(At(0, 3, 0, 0, 0, 1), At(1, 0, 0, 0, 0, 1));
    EXPECT_FALSE(Caret().IsSelectionOnOnePage());
}

TEST_F(CaretBlocksTest, ARangeOfWholeBlocksNeedsNoSplit) {
    Caret().HasText();
    TextLocation start = At(0, 1, 0, 0, 0, 0);
    // This is the space behind "fg", so the range covers the text of block 1 from its first letter
    // on.
    TextLocation end = At(0, 1, 0, 0, 1, 0);
    EXPECT_TRUE(Caret().SplitBlocksAroundRange(start, end)->IsEmpty());
    EXPECT_EQ(Model(0).GetTextBlockCount(), 4u);
    EXPECT_EQ(Caret().GetRepository(), nullptr);
    // Inside a block: cut before and after.
    TextLocation inStart = At(3, 0, 0, 0, 0, 1);
    TextLocation inEnd = At(3, 0, 0, 1, 0, 1);
    // Two cuts, before "m" and before "o", turn "lm no" into three blocks.
    EXPECT_EQ(Caret().SplitBlocksAroundRange(inStart, inEnd)->GetCount(), 2u);
    EXPECT_EQ(Texts(3), u"l\r\n|m n\r\n|o\r\n|");
    // The call moves both locations along: the start becomes the first symbol of the middle block,
    // the end that of the block after it.
    EXPECT_EQ(Show(inStart), "(3 1 0 0 0 0)");
    EXPECT_EQ(Show(inEnd), "(3 2 0 0 0 0)");
}

TEST_F(CaretBlocksTest, ASelectionInsideOneLineBecomesABlockAsWideAsItsSpan) {
    const TextBlock& block = Model(3).GetTextBlock(0);
    const float left = block.GetOrigin().x;
    // The glyph edges are read before the split, since afterwards these letters belong to other
    // blocks and the old locations no longer lead to them.
    const float xm = At(3, 0, 0, 0, 0, 1).GetSymbol().GetGlyphBox().left;
    const float xo = At(3, 0, 0, 1, 0, 1).GetSymbol().GetGlyphBox().left;
    Select(At(3, 0, 0, 0, 0, 1), At(3, 0, 0, 1, 0, 1));
    ASSERT_TRUE(Caret().CanSplitTextBlock());
    Caret().SplitTextBlockCommand();
    EXPECT_EQ(Texts(3), u"l\r\n|m n\r\n|o\r\n|");
    Page& page = Model(3);
    // The first block is cut to "l" and widened again to hold it with its space.
    const Word& l = page.GetTextBlocks()[0].GetParagraph(0).GetWord(0);
    EXPECT_NEAR(page.GetTextBlocks()[0].GetSize().width, std::max(xm - left, l.GetWidth()), 0.01);
    // The middle block reaches from the left edge of "m" to the left edge of "o", so it includes
    // the gap between the words.
    EXPECT_NEAR(page.GetTextBlocks()[1].GetSize().width, xo - xm, 0.01);
    EXPECT_NEAR(page.GetTextBlocks()[1].GetOrigin().x, xm, 0.01);
    EXPECT_NEAR(page.GetTextBlocks()[2].GetOrigin().x, xo, 0.01);
    // The selection is the middle block's text.
    EXPECT_EQ(Show(Caret().GetAnchor()), "(3 1 0 0 0 0)");
    EXPECT_EQ(Show(Caret().GetCaret()), "(3 1 0 1 1 0)");
    ASSERT_EQ(History().GetCount(), 1u);
    History().Undo(*document);
    EXPECT_EQ(Texts(3), u"lm no\r\n|");
}

TEST_F(CaretBlocksTest, ANewBlockOnATurnedPageTakesItsAngleAndTheDefaultFont) {
    Model(2).SetRotate(90);
    Caret().HasText();
    // The block is already on the page when this returns, but the action is not yet in the undo
    // history; the test adds it further down.
    std::unique_ptr<RollableAction> made =
        Caret().CreateTextBlock(repository, 2, Math::Point(100, 500), FontAttributes());
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(Model(2).GetTextBlockCount(), 1u);
    const TextBlock& block = Model(2).GetTextBlock(0);
    EXPECT_EQ(block.GetAngle(), 90.0f);
    ASSERT_EQ(block.GetParagraphCount(), 1u);
    ASSERT_EQ(block.GetParagraph(0).GetWordCount(), 1u);
    const Word& word = block.GetParagraph(0).GetWord(0);
    // The new block holds one word without letters, just its space, which gives the caret a place
    // and typing a font.
    EXPECT_EQ(word.GetPartCount(), 0u);
    const CPhrase& run = *word.GetSpace().GetPhrase();
    EXPECT_FLOAT_EQ(CCaret::AttributesOf(run).size, 14.0f);
    EXPECT_NEAR(run.GetAngle(), 90.0f, 0.01);
    EXPECT_EQ(Show(Caret().GetCaret()), "(2 0 0 0 0 0)");
    // The caret types into it; undo takes the block away.
    History().Add(std::move(made));
    Caret().TypeText(u"new");
    EXPECT_EQ(Texts(2), u"new\r\n|");
    // The first undo takes back the typing, the second the creation of the block.
    History().Undo(*document);
    History().Undo(*document);
    EXPECT_EQ(Model(2).GetTextBlockCount(), 0u);
}

TEST_F(CaretBlocksTest, ANewBlockUsesTheTypingFontAndSize) {
    FontAttributes attributes;
    attributes.size = 20.0f;
    attributes.SetRgb(0x336699);
    Caret().HasText();
    Caret().SetTypingAttributes(attributes);
    // Unlike CreateTextBlock, the command puts its entry into the history itself.
    Caret().CreateTextBlockCommand(repository, 2, Math::Point(100, 500));
    ASSERT_EQ(History().GetCount(), 1u);
    const CPhrase& run = *At(2, 0, 0, 0, 0, 0).GetPhrase();
    EXPECT_FLOAT_EQ(CCaret::AttributesOf(run).size, 20.0f);
    EXPECT_EQ(CCaret::AttributesOf(run).GetRgb(), 0x336699u);
    EXPECT_EQ(Model(2).GetTextBlock(0).GetSize().width >= 10.0f, true);
}

}  // namespace
}  // namespace Core
