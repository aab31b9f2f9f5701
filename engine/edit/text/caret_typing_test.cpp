/*
 * Drives the caret through typing, deleting and undoing on small text pages and checks the text,
 * the caret's location and the undo history after each step. A location is six indexes: page,
 * block, paragraph, word, part and symbol. A part index equal to the word's part count names the
 * place after its last letter, which is its space or the paragraph's end. Edits shift these
 * indexes, so the tests look locations up again with At after an edit instead of keeping them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/test_text_pages.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/fonts/system_font_list.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/resources/repository.h"
#include "engine/text/blocks/paragraph.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/word.h"
#include "engine/text/blocks/word_part.h"

namespace Core {
namespace {

using Testing::Show;

// GoogleTest builds a new fixture object for each test, so the expected history counts cover only
// that test's own commands.
class CaretTypingTest : public Testing::TextPagesTest {
protected:
    CCaret& Caret() { return document->GetCaret(); }
    UndoHistory& History() { return document->GetUndoHistory(); }
    void Place(const TextLocation& at) {
        Caret().HasText();
        Caret().MoveTo(at);
    }
    // Joins the text of the page's blocks in order and closes each with "|", so that a merge of
    // blocks shows in the result. Page 0 gives "abcde fg\r\nhi\r\n|jk\r\n|": two blocks, the first
    // of two paragraphs. The page is reached through its first symbol.
    std::u16string Text(int32_t page) {
        std::u16string text;
        Page& model = At(page, 0, 0, 0, 0, 0).GetPage();
        for (size_t b = 0; b < model.GetTextBlockCount(); ++b)
            text += model.GetTextBlock(b).GetText() + u"|";
        return text;
    }
};

TEST_F(CaretTypingTest, ALetterInsideAWordJoinsItsPartAndUndoesAsOne) {
    Place(At(3, 0, 0, 0, 0, 1));
    Caret().TypeCharacter(u'a');
    EXPECT_EQ(Text(3), u"lam no\r\n|");
    EXPECT_EQ(At(3, 0, 0, 0, 0, 0).GetWord().GetPartCount(), 1u);
    // The caret stood before "m" at symbol 1; the new letter took that index, so the caret is now
    // at 2, still before "m".
    EXPECT_EQ(Show(Caret().GetCaret()), "(3 0 0 0 0 2)");
    EXPECT_EQ(History().GetCount(), 1u);
    History().Undo(*document);
    EXPECT_EQ(Text(3), u"lm no\r\n|");
    EXPECT_EQ(Show(Caret().GetCaret()), "(3 0 0 0 0 1)");
    History().Redo(*document);
    EXPECT_EQ(Text(3), u"lam no\r\n|");
}

TEST_F(CaretTypingTest, AtAWordsSpaceTypingAppendsToItsLastPart) {
    // "lm" is a single part, so part 1 is its space. The letters go in before the space and not at
    // the start of "no".
    Place(At(3, 0, 0, 0, 1, 0));
    Caret().TypeText(u"xy");
    EXPECT_EQ(Text(3), u"lmxy no\r\n|");
    EXPECT_EQ(At(3, 0, 0, 0, 0, 0).GetWord().GetPartCount(), 1u);
    // One TypeText call is one entry, however many letters it holds.
    EXPECT_EQ(History().GetCount(), 1u);
}

TEST_F(CaretTypingTest, ASpaceSplitsAWordAndEnterAParagraph) {
    Place(At(3, 0, 0, 0, 0, 1));
    Caret().TypeCharacter(u' ');
    EXPECT_EQ(Text(3), u"l m no\r\n|");
    // The caret follows the text it stood before: "m" is now the first symbol of word 1.
    EXPECT_EQ(Show(Caret().GetCaret()), "(3 0 0 1 0 0)");
    History().Undo(*document);
    EXPECT_EQ(Text(3), u"lm no\r\n|");
    Caret().MoveTo(At(3, 0, 0, 0, 0, 1));
    // 13 is the carriage return, which starts a new paragraph within the same block.
    Caret().TypeCharacter(13);
    EXPECT_EQ(At(3, 0, 0, 0, 0, 0).GetTextBlock().GetParagraphCount(), 2u);
    EXPECT_EQ(Text(3), u"l\r\nm no\r\n|");
    EXPECT_EQ(Show(Caret().GetCaret()), "(3 0 1 0 0 0)");
    History().Undo(*document);
    EXPECT_EQ(Text(3), u"lm no\r\n|");
}

TEST_F(CaretTypingTest, ASpaceInsideALongerPartCutsItAtTheCaret) {
    // "cde" after "ab" in one word: the cut keeps "c" and moves "de".
    Place(At(0, 0, 0, 0, 1, 1));
    Caret().TypeCharacter(u' ');
    EXPECT_EQ(At(0, 0, 0, 0, 0, 0).GetWord().GetText(), u"abc ");
    EXPECT_EQ(At(0, 0, 0, 1, 0, 0).GetWord().GetText(), u"de ");
    History().Undo(*document);
    EXPECT_EQ(At(0, 0, 0, 0, 0, 0).GetWord().GetText(), u"abcde ");
}

TEST_F(CaretTypingTest, InsertedTextSkipsLineFeedsAndBreaksParagraphsAtReturns) {
    Place(At(3, 0, 0, 1, 1, 0));
    // The return splits the paragraph, the line feed adds nothing and the tab arrives as a space.
    // The single Undo below takes back the letters and the split together.
    Caret().TypeText(u"a\r\nb\tc");
    EXPECT_EQ(Text(3), u"lm noa\r\nb c\r\n|");
    History().Undo(*document);
    EXPECT_EQ(Text(3), u"lm no\r\n|");
}

TEST_F(CaretTypingTest, AnotherSizeSplitsThePartOnceThenTypingContinuesInIt) {
    Place(At(3, 0, 0, 0, 0, 1));
    FontAttributes attributes = Caret().GetTypingAttributes();
    attributes.size = 20.0f;
    Caret().SetTypingAttributes(attributes);
    Caret().TypeCharacter(u'x');
    const Word& word = At(3, 0, 0, 0, 0, 0).GetWord();
    // "l", "x" and "m": the new size needs a part of its own in the middle of the word.
    ASSERT_EQ(word.GetPartCount(), 3u);
    EXPECT_NEAR(word.GetPart(1).GetPhrase()->GetFontSize(), 20.0f, 1e-3);
    Caret().TypeCharacter(u'y');
    EXPECT_EQ(At(3, 0, 0, 0, 0, 0).GetWord().GetPartCount(), 3u);
    EXPECT_EQ(Text(3), u"lxym no\r\n|");
    // Two TypeCharacter calls made two entries. Undoing both must also put "l" and "m" back into
    // one part.
    History().Undo(*document);
    History().Undo(*document);
    EXPECT_EQ(At(3, 0, 0, 0, 0, 0).GetWord().GetPartCount(), 1u);
    EXPECT_EQ(Text(3), u"lm no\r\n|");
}

// On a system without fonts: no installed face can stand in for the font.
TEST_F(CaretTypingTest, ACharacterNoFontCanShowChangesNothing) {
    const SystemFontList none(std::vector<SystemFontEntry>{});
    document->GetRepository()->SetInstalledFonts(&none);
    Place(At(3, 0, 0, 0, 0, 0));
    // While extending is on, MoveTo leaves the anchor where Place put it, so "l" is selected. The
    // selection is here to show that a failed typing does not first delete what it would replace.
    Caret().SetExtendSelection(true);
    Caret().MoveTo(At(3, 0, 0, 0, 0, 1));
    Caret().SetExtendSelection(false);
    const CaretState before = Caret().GetState();
    try {
        Caret().TypeCharacter(u'\u0416');
        // FAIL returns from the test, so the checks after the handler run only when the exception
        // was thrown.
        FAIL() << "typed into a font without the character";
    } catch (const AbsentProperSystemFontException& error) {
        EXPECT_EQ(error.GetCode(), 87);
    }
    EXPECT_EQ(Text(3), u"lm no\r\n|");
    EXPECT_EQ(Show(Caret().GetCaret()), Show(before.caret));
    EXPECT_EQ(Show(Caret().GetAnchor()), Show(before.anchor));
    EXPECT_TRUE(At(3, 0, 0, 0, 0, 0).GetSymbol().IsSelected());
    EXPECT_EQ(History().GetCount(), 0u);
}

TEST_F(CaretTypingTest, TypingOverASelectionUndoesToTheTextAndTheSelection) {
    Place(At(3, 0, 0, 0, 0, 1));
    Caret().SetExtendSelection(true);
    Caret().MoveTo(At(3, 0, 0, 1, 0, 1));
    Caret().SetExtendSelection(false);
    // The selection holds "m", the space and "n", so "z" leaves "l" and "o" around it in one word.
    // Removal and typing are undone by one Undo.
    Caret().TypeCharacter(u'z');
    EXPECT_EQ(Text(3), u"lzo\r\n|");
    History().Undo(*document);
    EXPECT_EQ(Text(3), u"lm no\r\n|");
    EXPECT_TRUE(Caret().HasSelection());
    EXPECT_TRUE(At(3, 0, 0, 0, 1, 0).GetSymbol().IsSelected());
}

TEST_F(CaretTypingTest, DeleteJoinsWordsParagraphsAndBlocks) {
    Place(At(3, 0, 0, 0, 1, 0));
    Caret().DeleteKey();
    EXPECT_EQ(Text(3), u"lmno\r\n|");
    History().Undo(*document);
    EXPECT_EQ(Text(3), u"lm no\r\n|");
    // Backspace at the start of "no" is the same join.
    Caret().MoveTo(At(3, 0, 0, 1, 0, 0));
    Caret().BackspaceKey();
    EXPECT_EQ(Text(3), u"lmno\r\n|");

    // The end of "fg", the last word of its paragraph: Delete there pulls up the next paragraph,
    // "hi".
    Place(At(0, 0, 0, 1, 1, 0));
    Caret().DeleteKey();
    EXPECT_EQ(Text(0), u"abcde fghi\r\n|jk\r\n|");
    // "fghi" is one word of two parts now: its space follows part 1.
    Caret().MoveTo(At(0, 0, 0, 1, 2, 0));
    // At the end of the block's last paragraph, Delete takes in the next block, so only one "|"
    // remains.
    Caret().DeleteKey();
    EXPECT_EQ(Text(0), u"abcde fghijk\r\n|");
    History().Undo(*document);
    History().Undo(*document);
    EXPECT_EQ(Text(0), u"abcde fg\r\nhi\r\n|jk\r\n|");
    // At the end of the page's text Delete does nothing.
    const size_t entries = History().GetCount();
    Caret().MoveTo(At(0, 1, 0, 0, 1, 0));
    Caret().DeleteKey();
    EXPECT_EQ(History().GetCount(), entries);
}

TEST_F(CaretTypingTest, DeletingTheLastLetterOfAPartLeavesTheCaretAtTheNext) {
    Place(At(0, 0, 0, 0, 0, 1));
    Caret().DeleteKey();
    EXPECT_EQ(Text(0).substr(0, 6), u"acde f");
    // With "b" gone, the place after "a" is given as the start of the next part, not as symbol 1
    // of part 0.
    EXPECT_EQ(Show(Caret().GetCaret()), "(0 0 0 0 1 0)");
    // A one-letter part goes with its letter.
    Caret().MoveTo(At(0, 0, 0, 0, 0, 0));
    Caret().DeleteKey();
    EXPECT_EQ(At(0, 0, 0, 0, 0, 0).GetWord().GetPartCount(), 1u);
    EXPECT_EQ(Text(0).substr(0, 5), u"cde f");
}

TEST_F(CaretTypingTest, ASelectionAcrossPagesNeverJoinsThem) {
    // From the end of "jk", the last text of page 0, to behind "p" on page 1. Only "p" is deleted;
    // the paragraph end of page 0 stays although the selection covers it.
    Place(At(0, 1, 0, 0, 1, 0));
    Caret().SetExtendSelection(true);
    Caret().MoveTo(At(1, 0, 0, 0, 0, 1));
    Caret().SetExtendSelection(false);
    Caret().DeleteKey();
    EXPECT_EQ(Text(0), u"abcde fg\r\nhi\r\n|jk\r\n|");
    EXPECT_EQ(Text(1), u"q\r\n|");
    History().Undo(*document);
    EXPECT_EQ(Text(1), u"pq\r\n|");
}

// Text read from a form is a copy placed on the page: no command edits it, nor a selection
// that reaches into it, and nothing is recorded.
TEST_F(CaretTypingTest, TextReadFromAFormIsNotEdited) {
    // Marking the text object of one phrase is enough to make its whole block read-only.
    At(3, 0, 0, 0, 0, 0).GetPhrase()->GetTextObject()->SetReadOnly(true);
    ASSERT_TRUE(At(3, 0, 0, 0, 0, 0).GetTextBlock().IsReadOnly());
    EXPECT_FALSE(At(1, 0, 0, 0, 0, 0).GetTextBlock().IsReadOnly());
    Place(At(3, 0, 0, 0, 0, 1));
    Caret().TypeCharacter(u'a');
    Caret().TypeCharacter(u' ');
    Caret().TypeText(u"xy");
    Caret().BackspaceKey();
    Caret().DeleteKey();
    EXPECT_EQ(Text(3), u"lm no\r\n|");
    Caret().SetExtendSelection(true);
    Caret().MoveTo(At(3, 0, 0, 1, 0, 1));
    Caret().SetExtendSelection(false);
    FontAttributes bigger;
    bigger.size = 30.0f;
    Caret().SetFontAttributes(bigger);
    Caret().ChangeFontSize(true);
    EXPECT_FALSE(Caret().CanSplitTextBlock());
    Caret().DeleteKey();
    EXPECT_EQ(Text(3), u"lm no\r\n|");
    // One count answers for all the typing, deleting and formatting commands above.
    EXPECT_EQ(History().GetCount(), 0u);
    // A selection from editable text into it.
    Caret().MoveTo(At(1, 0, 0, 0, 0, 1));
    Caret().SetExtendSelection(true);
    Caret().MoveTo(At(3, 0, 0, 0, 0, 1));
    Caret().SetExtendSelection(false);
    Caret().DeleteKey();
    // "q" is in the selection and on an editable page, yet it stays: the command is refused as a
    // whole, not carried out on the editable share.
    EXPECT_EQ(Text(1), u"pq\r\n|");
    EXPECT_EQ(History().GetCount(), 0u);
    // The editable page alone still edits.
    Caret().MoveTo(At(1, 0, 0, 0, 0, 1));
    Caret().TypeCharacter(u'a');
    EXPECT_EQ(Text(1), u"paq\r\n|");
}

}  // namespace
}  // namespace Core
