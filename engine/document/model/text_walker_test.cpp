/*
 * Checks the walker against the small text of the shared fixture: four pages, of which page 2 is
 * empty. Locations are compared as the text Show gives, six indexes from page down to symbol. The
 * tests cover full steps by symbol, jumps by word, indexes at or beyond their counts, and the page
 * lock, which PageFree probes from a second thread.
 */
#include "engine/document/model/text_walker.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <string>

#include "engine/document/model/test_text_pages.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/text_char.h"
#include "platform/utf8/utf8.h"

namespace Core {
namespace {

using Testing::Show;

class TextWalkerTest : public Testing::TextPagesTest {
protected:
    // Whether another thread may take the page's content lock now.
    bool PageFree(int32_t index) {
        Page& page = *repository->Find(index);
        // The content lock is recursive, so a try from the walker's own thread would succeed even
        // while it is held. The get() waits for the probe, which keeps the reference to page good
        // and has the probe's lock released by then.
        return std::async(std::launch::async,
                          [&page] {
                              std::unique_lock lock(page.GetContentLock(), std::try_to_lock);
                              return lock.owns_lock();
                          })
            .get();
    }
};

TEST_F(TextWalkerTest, StepsThroughEverySymbolInReadingOrderOverPagesToTheEnd) {
    // Each word's parts, then its space; page 2 has no text.
    const char* const steps[] = {
        "(0 0 0 0 0 0) a", "(0 0 0 0 0 1) b", "(0 0 0 0 1 0) c", "(0 0 0 0 1 1) d",
        "(0 0 0 0 1 2) e", "(0 0 0 0 2 0)  ", "(0 0 0 1 0 0) f", "(0 0 0 1 0 1) g",
        "(0 0 0 1 1 0)  ", "(0 0 1 0 0 0) h", "(0 0 1 0 0 1) i", "(0 0 1 0 1 0)  ",
        "(0 1 0 0 0 0) j", "(0 1 0 0 0 1) k", "(0 1 0 0 1 0)  ", "(1 0 0 0 0 0) p",
        "(1 0 0 0 0 1) q", "(1 0 0 0 1 0)  ", "(3 0 0 0 0 0) l", "(3 0 0 0 0 1) m",
        "(3 0 0 0 1 0)  ", "(3 0 0 1 0 0) n", "(3 0 0 1 0 1) o", "(3 0 0 1 1 0)  ",
    };
    // The walker starts at the first symbol and is never repositioned, so a wrong carry shows in
    // the steps after it as well.
    TextWalker walker(At(0, 0, 0, 0, 0, 0));
    for (const char* step : steps) {
        ASSERT_FALSE(walker.IsEnd()) << step;
        std::u16string text;
        walker.GetSymbol().AppendText(text);
        std::string bytes;
        Platform::Utf8::Encode(text, bytes);
        // The location, a separating blank and the symbol in UTF-8: a word's space therefore reads
        // as two blanks.
        EXPECT_EQ(Show(walker.GetLocation()) + " " + bytes, step);
        EXPECT_TRUE(walker.IsAt(walker.GetLocation()));
        walker.NextSymbol();
    }
    EXPECT_TRUE(walker.IsEnd());
    EXPECT_TRUE(walker.IsAt(End()));
    // The end stays where it is.
    walker.NextSymbol();
    EXPECT_EQ(Show(walker.GetLocation()), Show(End()));
}

TEST_F(TextWalkerTest, ReadsTheBlockOfItsSymbolAndSkipsAnIndexAtItsCount) {
    // The first block lies at 700, the second 100 below it.
    TextWalker walker(At(0, 0, 1, 0, 1, 0));
    // The start is the space after "hi", the last symbol of block 0, so one step carries over
    // word, paragraph and block.
    EXPECT_FLOAT_EQ(walker.GetTextBlock().GetOrigin().y, 700.0f);
    walker.NextSymbol();
    EXPECT_EQ(Show(walker.GetLocation()), "(0 1 0 0 0 0)");
    EXPECT_FLOAT_EQ(walker.GetTextBlock().GetOrigin().y, 600.0f);
    // Word 2 of a paragraph of two stands past it: the step goes on to the next paragraph.
    TextWalker past(At(0, 0, 0, 2, 0, 0));
    // The word index 2 equals its count, so no word is resolved and the symbol count is 0; the
    // step raises the word to 3, which is not below 2, and carries to paragraph 1.
    past.NextSymbol();
    EXPECT_EQ(Show(past.GetLocation()), "(0 0 1 0 0 0)");
}

TEST_F(TextWalkerTest, WordStartsCrossParagraphsBlocksAndPagesToTheEnd) {
    // Each start lies in the last word of some level but the first, which only moves to word 1.
    // From page 1 the jump passes the empty page 2, and from the last word of page 3 it reaches
    // the end.
    const struct {
        TextLocation from;
        const char* to;
    } steps[] = {
        {At(0, 0, 0, 0, 1, 1), "(0 0 0 1 0 0)"}, {At(0, 0, 0, 1, 0, 1), "(0 0 1 0 0 0)"},
        {At(0, 0, 1, 0, 1, 0), "(0 1 0 0 0 0)"}, {At(0, 1, 0, 0, 0, 1), "(1 0 0 0 0 0)"},
        {At(1, 0, 0, 0, 0, 0), "(3 0 0 0 0 0)"}, {At(3, 0, 0, 1, 0, 1), "(4 0 0 0 0 0)"},
    };
    for (const auto& step : steps) {
        TextWalker walker(step.from);
        walker.NextWordStart();
        EXPECT_EQ(Show(walker.GetLocation()), step.to) << Show(step.from);
    }
    EXPECT_EQ(Show(End()), "(4 0 0 0 0 0)");
}

TEST_F(TextWalkerTest, IndexesOutsideTheTextRaiseOutOfRange) {
    // Construction does not raise, the read does. Block 2 is one past the last, "ab" has no symbol
    // 7, and part 2 is the space, which has no symbol 1.
    EXPECT_THROW(TextWalker(At(0, 2, 0, 0, 0, 0)).GetSymbol(), std::out_of_range);
    EXPECT_THROW(TextWalker(At(0, 0, 0, 0, 0, 7)).GetSymbol(), std::out_of_range);
    EXPECT_THROW(TextWalker(At(0, 0, 0, 0, 2, 1)).GetSymbol(), std::out_of_range);
    EXPECT_THROW(TextWalker(At(0, -1, 0, 0, 0, 0)).GetTextBlock(), std::out_of_range);
    EXPECT_THROW(TextWalker(At(9, 0, 0, 0, 0, 0)).GetTextBlock(), std::out_of_range);
    EXPECT_THROW(TextWalker(End()).GetSymbol(), std::out_of_range);
    EXPECT_THROW(TextWalker(TextLocation()).GetSymbol(), std::out_of_range);
    // Unlike word 2 above, word 5 is not at its count of 2, so the step tries to resolve it. Part
    // 4 below fails likewise in a word of 3 positions.
    TextWalker pastWords(At(0, 0, 0, 5, 0, 0));
    EXPECT_THROW(pastWords.NextSymbol(), std::out_of_range);
    TextWalker pastParts(At(0, 0, 0, 0, 4, 0));
    EXPECT_THROW(pastParts.NextSymbol(), std::out_of_range);
}

TEST_F(TextWalkerTest, HoldsOnlyThePageItStandsOn) {
    ASSERT_TRUE(PageFree(0));
    {
        // The last symbol of page 0. Its read takes the lock, and the step that follows gives it
        // back.
        TextWalker walker(At(0, 1, 0, 0, 1, 0));
        (void)walker.GetSymbol();
        EXPECT_FALSE(PageFree(0));
        walker.NextSymbol();
        EXPECT_EQ(Show(walker.GetLocation()), "(1 0 0 0 0 0)");
        (void)walker.GetSymbol();
        // Page 1 is locked by the read just made, not by the step onto it.
        EXPECT_TRUE(PageFree(0));
        EXPECT_FALSE(PageFree(1));
    }
    EXPECT_TRUE(PageFree(1));
}

}  // namespace
}  // namespace Core
