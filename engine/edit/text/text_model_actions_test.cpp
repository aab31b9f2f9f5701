/*
 * Runs the text model actions against small prepared pages and checks both sides of each edit: the
 * model's blocks, paragraphs, words and parts, and the runs in the text object. Most tests apply
 * an action, look at the result, revert it and look again. Locations are resolved anew at each
 * use, so one location can show different elements before and after an edit. The last two tests
 * cover missing pages, bad indexes and the content lock.
 */
#include "engine/edit/text/text_model_actions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include "engine/document/model/test_text_pages.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/phrase_glyph.h"
#include "engine/page/elements/text_object.h"
#include "engine/render/colour/color.h"
#include "engine/text/blocks/paragraph.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/word.h"
#include "engine/text/blocks/word_part.h"
#include "engine/text/blocks/word_space.h"
#include "tests/support/polling.h"

namespace Core {
namespace {

// Locations come from At, whose arguments are page, block, paragraph, word, part and symbol, all
// counted from 0.
class TextModelActionsTest : public Testing::TextPagesTest {
protected:
    // Finds the text object through the run of the page's first part, so that part has to be in
    // place when this is called.
    TextObject& Object(int32_t page) {
        return *At(page, 0, 0, 0, 0, 0).GetPhrase()->GetTextObject();
    }
};

TEST_F(TextModelActionsTest, ARemovedPartComesBackWithAnEmptyRunInItsPlaceAndFormat) {
    const TextLocation cde = At(0, 0, 0, 0, 1, 0);
    CPhrase* run = cde.GetPhrase();
    TextObject& object = Object(0);
    const int index = object.IndexOf(run);
    // Index, state, colour and run count are noted by value, because the run pointer must not be
    // used once the action has taken the run out.
    const TextState state = run->GetTextState();
    const uint32_t fill = run->params.fillColor->ToRGB(0);
    const size_t runs = object.GetRuns().size();
    WordPartAction remove(cde);
    remove.Apply(*document);
    EXPECT_EQ(cde.GetWord().GetPartCount(), 1u);
    EXPECT_EQ(object.GetRuns().size(), runs - 1);
    remove.Revert(*document);
    ASSERT_EQ(cde.GetWord().GetPartCount(), 2u);
    // Fetched again through the location, since Revert makes a new run and does not bring the old
    // one back.
    CPhrase* back = cde.GetPhrase();
    EXPECT_EQ(object.IndexOf(back), index);
    // The format returns but the glyphs do not: both the run and the part are empty until symbol
    // actions refill them.
    EXPECT_TRUE(back->GetChars().empty());
    EXPECT_EQ(back->GetTextState().font.font, state.font.font);
    EXPECT_FLOAT_EQ(back->GetTextState().font.size, state.font.size);
    EXPECT_EQ(back->params.fillColor->ToRGB(0), fill);
    EXPECT_EQ(cde.GetWordPart().GetSymbolCount(), 0u);
    // Again: removal and insertion alternate for as long as the action lives.
    remove.Apply(*document);
    EXPECT_EQ(object.GetRuns().size(), runs - 1);
}

TEST_F(TextModelActionsTest, ARemovedWordsSpaceRunComesBackAsOneSpace) {
    const TextLocation fg = At(0, 0, 0, 1, 0, 0);
    TextObject& object = Object(0);
    const size_t runs = object.GetRuns().size();
    // Taken before the removal, to show later that the new space run stands at the same index and
    // not at the end of the object.
    const int spaceIndex = object.IndexOf(fg.GetWord().GetSpace().GetPhrase());
    WordAction remove(fg);
    remove.Apply(*document);
    EXPECT_EQ(fg.GetParagraph().GetWordCount(), 1u);
    // The space's run left the content; the parts' runs are not the word action's.
    EXPECT_EQ(object.GetRuns().size(), runs - 1);
    remove.Revert(*document);
    ASSERT_EQ(fg.GetParagraph().GetWordCount(), 2u);
    const Word& word = fg.GetWord();
    // The word returns with its space alone; bringing its parts back is the work of part actions.
    EXPECT_EQ(word.GetPartCount(), 0u);
    const CPhrase* space = word.GetSpace().GetPhrase();
    ASSERT_EQ(space->GetChars().size(), 1u);
    EXPECT_EQ(space->GetChars()[0]->unicode, u' ');
    EXPECT_EQ(object.IndexOf(space), spaceIndex);
}

TEST_F(TextModelActionsTest, AWordWhoseSpaceOwnsItsRunLeavesTheContentAlone) {
    TextObject& object = Object(3);
    CPhrase* lm = At(3, 0, 0, 0, 0, 0).GetPhrase();
    // This run is built for the object but never inserted in it, so the object's run count must
    // stay the same through both removal and return.
    auto owned = std::make_shared<CPhrase>(&object, lm->GetTextState(), lm->params);
    owned->InsertChar(0, u' ');
    At(3, 0, 0, 0, 0, 0).GetParagraph().InsertWord(2, Word(WordSpace(0.0f, owned, lm)));
    const size_t runs = object.GetRuns().size();
    const TextLocation third = At(3, 0, 0, 2, 0, 0);
    WordAction remove(third);
    remove.Apply(*document);
    EXPECT_EQ(object.GetRuns().size(), runs);
    EXPECT_EQ(third.GetParagraph().GetWordCount(), 2u);
    remove.Revert(*document);
    // Compares pointers: the very same run has to come back, not a new one in the same format.
    EXPECT_EQ(third.GetWord().GetSpace().GetOwnedPhrase(), owned);
    EXPECT_EQ(third.GetWord().GetSpace().GetAnchor(), lm);
    EXPECT_EQ(object.GetRuns().size(), runs);
}

TEST_F(TextModelActionsTest, NewRunsGoBesideTheRunTheyAreMadeFrom) {
    const TextLocation ab = At(0, 0, 0, 0, 0, 0);
    TextObject& object = Object(0);
    const int abIndex = object.IndexOf(ab.GetPhrase());
    // A copy of the part, since the action is given a location inside the same word and changes
    // that word's list of parts.
    const WordPart part = ab.GetWordPart();
    WordPartAction after(At(0, 0, 0, 0, 1, 0), part);
    after.Apply(*document);
    EXPECT_EQ(object.IndexOf(At(0, 0, 0, 0, 1, 0).GetPhrase()), abIndex + 1);
    // Takes the new run out again, so that the second half starts from the original indexes.
    after.Revert(*document);
    // The new word takes index 0 and pushes the old first word to 1, which is why the "ab" run is
    // looked up there below. Its run moves from abIndex to abIndex + 1.
    WordAction before(At(0, 0, 0, 0, 0, 0), At(0, 0, 0, 0, 0, 0).GetWordPart());
    before.Apply(*document);
    // The new word's space run stands right before "ab"'s run.
    EXPECT_EQ(object.IndexOf(At(0, 0, 0, 0, 0, 0).GetWord().GetSpace().GetPhrase()), abIndex);
    EXPECT_EQ(object.IndexOf(At(0, 0, 0, 1, 0, 0).GetPhrase()), abIndex + 1);
}

TEST_F(TextModelActionsTest, SymbolsCarryTheirGlyphsInAndOut) {
    const TextLocation b = At(0, 0, 0, 0, 0, 1);
    // The location names symbol 1, so the new glyph goes between "a" and "b".
    SymbolAction insert(b, u'x');
    ASSERT_NE(insert.GetGlyph(), nullptr);
    EXPECT_EQ(insert.GetGlyph()->code, "x");
    insert.Apply(*document);
    EXPECT_EQ(b.GetPhrase()->GetText(), u"axb");
    // The glyph now belongs to the part; after Revert the action holds it again.
    EXPECT_EQ(insert.GetGlyph(), nullptr);
    insert.Revert(*document);
    EXPECT_EQ(b.GetPhrase()->GetText(), u"ab");
    ASSERT_NE(insert.GetGlyph(), nullptr);
    // A character the single-byte font has no code for: its two bytes, high first.
    SymbolAction cyrillic(b, u'\u0416');
    EXPECT_EQ(cyrillic.GetGlyph()->code, std::string("\x04\x16", 2));
    // Uses symbol 0, while b still serves to read the text, because the run is found through the
    // part and not through the symbol index.
    SymbolAction remove(At(0, 0, 0, 0, 0, 0));
    remove.Apply(*document);
    EXPECT_EQ(b.GetPhrase()->GetText(), u"b");
    EXPECT_EQ(remove.GetGlyph()->unicode, u'a');
    remove.Revert(*document);
    EXPECT_EQ(b.GetPhrase()->GetText(), u"ab");
}

TEST_F(TextModelActionsTest, BlocksAndParagraphsComeAndGoEmpty) {
    // Index 1 lies between the page's two blocks, so the old second block moves to 2 and is back
    // at 1 after Revert.
    TextBlockAction insert(At(0, 1, 0, 0, 0, 0), Math::Point(50, 300), 120, 0, false);
    insert.Apply(*document);
    Page& page = At(0, 0, 0, 0, 0, 0).GetPage();
    ASSERT_EQ(page.GetTextBlockCount(), 3u);
    EXPECT_EQ(page.GetTextBlock(1).GetParagraphCount(), 0u);
    EXPECT_FLOAT_EQ(page.GetTextBlock(1).GetOrigin().x, 50.0f);
    insert.Revert(*document);
    EXPECT_EQ(page.GetTextBlockCount(), 2u);
    EXPECT_EQ(page.GetTextBlock(1).GetText(), u"jk\r\n");

    TextBlockAction remove(At(0, 1, 0, 0, 0, 0));
    const Math::Point origin = page.GetTextBlock(1).GetOrigin();
    remove.Apply(*document);
    EXPECT_EQ(page.GetTextBlockCount(), 1u);
    // Only the block's own values return, here its origin; its paragraph is not restored by this
    // action.
    remove.Revert(*document);
    EXPECT_EQ(page.GetTextBlock(1).GetOrigin(), origin);
    EXPECT_EQ(page.GetTextBlock(1).GetParagraphCount(), 0u);

    // The first paragraph lends its format only. The new one stands at index 1 without words, and
    // Revert must remove that one and leave the old second paragraph, which has one word.
    ParagraphAction paragraph(At(0, 0, 1, 0, 0, 0), At(0, 0, 0, 0, 0, 0).GetParagraph());
    paragraph.Apply(*document);
    EXPECT_EQ(page.GetTextBlock(0).GetParagraphCount(), 3u);
    EXPECT_EQ(page.GetTextBlock(0).GetParagraph(1).GetWordCount(), 0u);
    paragraph.Revert(*document);
    ASSERT_EQ(page.GetTextBlock(0).GetParagraphCount(), 2u);
    EXPECT_EQ(page.GetTextBlock(0).GetParagraph(1).GetWordCount(), 1u);
}

TEST_F(TextModelActionsTest, NoPageDoesNothingAndBadIndexesChangeNothing) {
    // The removal form does not resolve its location when built, so an action can be made for a
    // page that does not exist.
    SymbolAction nowhere(At(9, 0, 0, 0, 0, 0));
    EXPECT_NO_THROW(nowhere.Apply(*document));
    WordAction far(At(0, 0, 0, 7, 0, 0));
    EXPECT_THROW(far.Apply(*document), std::out_of_range);
    // The location is bad but the part lending its format is real, so the action can be built and
    // fails only in Insert. The run count shows that it failed before a run was made.
    WordPartAction past(At(0, 0, 0, 0, 5, 0), At(0, 0, 0, 0, 0, 0).GetWordPart());
    const size_t runs = Object(0).GetRuns().size();
    EXPECT_THROW(past.Apply(*document), std::out_of_range);
    EXPECT_EQ(Object(0).GetRuns().size(), runs);
    // Here the failure comes from a removal, and the page must still have both blocks.
    EXPECT_THROW(TextBlockAction(At(0, 5, 0, 0, 0, 0)).Apply(*document), std::out_of_range);
    EXPECT_EQ(At(0, 0, 0, 0, 0, 0).GetPage().GetTextBlockCount(), 2u);
}

TEST_F(TextModelActionsTest, AnEditWaitsForTheContentLock) {
    Page& page = At(0, 0, 0, 0, 0, 0).GetPage();
    SymbolAction insert(At(0, 0, 0, 0, 0, 0), u'z');
    // Written by the editor thread and read by this one, hence atomic.
    std::atomic<bool> applied{false};
    // Held before the editor starts, so that its Apply has to stop at the lock inside Run, before
    // the glyph is inserted.
    std::unique_lock held(page.GetContentLock());
    Polling::TracedThread editor([&] {
        insert.Apply(*document);
        applied = true;
    });
    ASSERT_TRUE(editor.Blocks());
    EXPECT_FALSE(applied.load());
    EXPECT_EQ(At(0, 0, 0, 0, 0, 0).GetPhrase()->GetText(), u"ab");
    // Has to come before Join: the editor cannot finish while this thread holds the lock, and Join
    // would wait for it forever.
    held.unlock();
    editor.Join();
    EXPECT_TRUE(applied.load());
    EXPECT_EQ(At(0, 0, 0, 0, 0, 0).GetPhrase()->GetText(), u"zab");
}

}  // namespace
}  // namespace Core
