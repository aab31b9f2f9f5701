/*
 * Runs the move actions against a fixture document and compares block text, phrase text and stored
 * locations after Apply, Revert and a repeated Apply. The cases within a test share one document,
 * so each relies on the state the previous one left behind.
 */
#include "engine/edit/text/text_model_move_actions.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/document/model/test_text_pages.h"
#include "engine/edit/text/text_model_actions.h"
#include "engine/page/elements/phrase.h"
#include "engine/text/blocks/paragraph.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/word.h"
#include "engine/text/blocks/word_part.h"

namespace Core {
namespace {

using Testing::Show;

class MoveActionsTest : public Testing::TextPagesTest {
protected:
    // Only page and block matter here; the zeros for paragraph, word, part and symbol just
    // complete the location.
    std::u16string TextOf(int32_t page, int32_t block) {
        return At(page, block, 0, 0, 0, 0).GetTextBlock().GetText();
    }
};

TEST_F(MoveActionsTest, WordsGoAcrossInOrderAndComeBack) {
    MoveWordAction move(At(0, 0, 0, 0, 0, 0), At(0, 0, 1, 0, 0, 0), 2);
    move.Apply(*document);
    // The emptied first paragraph keeps its line break, and both words stand before "hi" in their
    // old order.
    EXPECT_EQ(TextOf(0, 0), u"\r\nabcde fg hi\r\n");
    EXPECT_EQ(Show(move.GetSource()), "(0 0 1 0 0 0)");
    move.Revert(*document);
    EXPECT_EQ(TextOf(0, 0), u"abcde fg\r\nhi\r\n");
    // Redo on the same object works because Revert has swapped the locations back.
    move.Apply(*document);
    EXPECT_EQ(TextOf(0, 0), u"\r\nabcde fg hi\r\n");
    EXPECT_EQ(Show(move.GetDestination()), "(0 0 0 0 0 0)");
}

TEST_F(MoveActionsTest, ParagraphsAndPartsMoveAndCountZeroOnlySwaps) {
    MoveParagraphAction paragraph(At(0, 0, 1, 0, 0, 0), At(0, 1, 0, 0, 0, 0), 1);
    paragraph.Apply(*document);
    EXPECT_EQ(TextOf(0, 0), u"abcde fg\r\n");
    EXPECT_EQ(TextOf(0, 1), u"hi\r\njk\r\n");
    paragraph.Revert(*document);
    EXPECT_EQ(TextOf(0, 1), u"jk\r\n");

    // "abcde" is made of the parts "ab" and "cde"; part 1 goes to the front of the next word,
    // giving "cdefg".
    MoveWordPartAction part(At(0, 0, 0, 0, 1, 0), At(0, 0, 0, 1, 0, 0), 1);
    part.Apply(*document);
    EXPECT_EQ(TextOf(0, 0), u"ab cdefg\r\nhi\r\n");
    part.Revert(*document);
    EXPECT_EQ(TextOf(0, 0), u"abcde fg\r\nhi\r\n");

    // With a count of zero the location on page 3 is swapped in but never resolved.
    MoveWordAction none(At(0, 0, 0, 0, 0, 0), At(3, 0, 0, 0, 0, 0), 0);
    none.Apply(*document);
    EXPECT_EQ(Show(none.GetSource()), "(3 0 0 0 0 0)");
    EXPECT_EQ(TextOf(0, 0), u"abcde fg\r\nhi\r\n");
}

TEST_F(MoveActionsTest, TrailingSymbolsMoveIntoAnEmptyPartAndBack) {
    // An empty part after "cde", as a split of the part makes it.
    WordPartAction(At(0, 0, 0, 0, 2, 0), At(0, 0, 0, 0, 1, 0).GetWordPart()).Apply(*document);
    MoveSymbolsAction move(At(0, 0, 0, 0, 1, 0), At(0, 0, 0, 0, 2, 0), 1);
    move.Apply(*document);
    EXPECT_EQ(At(0, 0, 0, 0, 1, 0).GetPhrase()->GetText(), u"c");
    EXPECT_EQ(At(0, 0, 0, 0, 2, 0).GetPhrase()->GetText(), u"de");
    move.Revert(*document);
    EXPECT_EQ(At(0, 0, 0, 0, 1, 0).GetPhrase()->GetText(), u"cde");
    EXPECT_EQ(At(0, 0, 0, 0, 2, 0).GetWordPart().GetSymbolCount(), 0u);
    // Keeping 3 of 3 symbols is the upper limit: nothing moves and nothing throws.
    MoveSymbolsAction all(At(0, 0, 0, 0, 1, 0), At(0, 0, 0, 0, 2, 0), 3);
    all.Apply(*document);
    EXPECT_EQ(At(0, 0, 0, 0, 1, 0).GetPhrase()->GetText(), u"cde");
    // One past that limit throws before any symbol has left the part.
    MoveSymbolsAction tooMany(At(0, 0, 0, 0, 1, 0), At(0, 0, 0, 0, 2, 0), 4);
    EXPECT_THROW(tooMany.Apply(*document), std::out_of_range);
    EXPECT_EQ(At(0, 0, 0, 0, 1, 0).GetPhrase()->GetText(), u"cde");
    // Without a page 9 the call returns before it resolves a word part.
    MoveSymbolsAction nowhere(At(9, 0, 0, 0, 0, 0), At(9, 0, 0, 0, 0, 0), 0);
    EXPECT_NO_THROW(nowhere.Apply(*document));
}

}  // namespace
}  // namespace Core
