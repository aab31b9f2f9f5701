/*
 * Checks index-based text positions in three ways: ordering, stepping, and resolving against real
 * page text. The ordering test builds locations over empty repositories, since comparing reads the
 * indexes alone. The other tests share a fixture whose At and End helpers make locations over its
 * repository. Results are mostly compared as the string Show gives, with page, block, paragraph,
 * word, part and symbol in that order, so a failure prints the whole position.
 */
#include "engine/document/model/text_location.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/document/model/test_text_pages.h"
#include "engine/text/blocks/paragraph.h"
#include "engine/text/blocks/text_char.h"

namespace Core {
namespace {

using Testing::Show;

TEST(TextLocationOrder, IndexesCompareInOrderAndTheEndBelongsToTheLastPage) {
    PageRepository one;
    PageRepository other;
    const TextLocation a(&one, {1, 0, 5, 5, 5, 5});
    // Index 5 exists in neither empty repository, so these comparisons would fail if they resolved
    // anything in the text.
    EXPECT_TRUE(a.Equal(TextLocation(&other, {1, 0, 5, 5, 5, 5})));
    EXPECT_TRUE(a.Less(TextLocation(&one, {1, 1, 0, 0, 0, 0})));
    EXPECT_TRUE(TextLocation::Greater(TextLocation(&one, {2, 0, 0, 0, 0, 0}), a));
    EXPECT_FALSE(a.Less(a));
    // The first differing index decides: block -1 sorts before block 0, and the 9s after it never
    // count. This needs signed indexes.
    EXPECT_TRUE(
        TextLocation(&one, {1, -1, 9, 9, 9, 9}).Less(TextLocation(&one, {1, 0, 0, 0, 0, 0})));
    const TextLocation start = TextLocation(&one, {3, 2, 1, 4, 1, 2}).GetBlockStart();
    EXPECT_EQ(Show(start), "(3 2 0 0 0 0)");
    EXPECT_EQ(Show(start.GetPageStart()), "(3 0 0 0 0 0)");
    EXPECT_TRUE(start.IsBlockStart());
    // Part 1, symbol 0 starts a part but not its word, because a word start also needs part 0.
    EXPECT_FALSE(TextLocation(&one, {0, 0, 0, 0, 1, 0}).IsWordStart());
    EXPECT_TRUE(TextLocation(&one, {0, 0, 0, 0, 1, 0}).IsPartStart());
    EXPECT_FALSE(TextLocation().IsValid());
}

// The expected indexes depend on the fixture's text. Of its four pages, page 2 has no text. Page 0
// has two blocks; the first paragraph holds the words "ab|cde" (two parts) and "fg" (one part). A
// change to that text shifts the positions throughout these tests.
class TextLocationTest : public Testing::TextPagesTest {};

TEST_F(TextLocationTest, TheEndIsPastEveryPageAndBelongsToTheLast) {
    const TextLocation end = End();
    // The field holds the page count, 4, which is no valid page index; GetPageIndex turns it into
    // the last page, 3.
    EXPECT_EQ(end.GetPageField(), 4);
    EXPECT_EQ(end.GetPageIndex(), 3);
    EXPECT_TRUE(At(3, 0, 0, 1, 1, 0).Less(end));
    EXPECT_EQ(Show(TextLocation::Begin(repository)), "(0 0 0 0 0 0)");
    // A page's end is the space of its last word, still on the page. That word has one part, so
    // part 1 is the space.
    EXPECT_EQ(Show(TextLocation::PageEnd(repository, 0)), "(0 1 0 0 1 0)");
}

TEST_F(TextLocationTest, SymbolStepsCrossSpacesParagraphsBlocksAndPagesBothWays) {
    const struct {
        TextLocation from;
        TextLocation to;
        const char* what;
    } steps[] = {
        {At(0, 0, 0, 0, 0, 1), At(0, 0, 0, 0, 1, 0), "into the next part"},
        {At(0, 0, 0, 0, 1, 2), At(0, 0, 0, 0, 2, 0), "onto the space"},
        {At(0, 0, 0, 0, 2, 0), At(0, 0, 0, 1, 0, 0), "over a word's space"},
        {At(0, 0, 0, 1, 1, 0), At(0, 0, 1, 0, 0, 0), "over a paragraph end"},
        {At(0, 0, 1, 0, 1, 0), At(0, 1, 0, 0, 0, 0), "over a block end"},
        {At(0, 1, 0, 0, 1, 0), At(1, 0, 0, 0, 0, 0), "over a page break"},
        {At(1, 0, 0, 0, 1, 0), At(3, 0, 0, 0, 0, 0), "past a page without text"},
        {At(3, 0, 0, 1, 1, 0), End(), "off the last symbol"},
    };
    // Each row is walked forward and then back, so both directions must agree on the same
    // neighbour.
    for (const auto& step : steps) {
        TextLocation forward = step.from;
        forward.NextSymbol();
        EXPECT_EQ(Show(forward), Show(step.to)) << step.what;
        if (step.to.IsEnd())
            continue;
        TextLocation back = step.to;
        back.PreviousSymbol();
        EXPECT_EQ(Show(back), Show(step.from)) << step.what << ", back";
    }
    // From the end back onto the last space; at the first symbol nothing moves.
    TextLocation end = End();
    end.PreviousSymbol();
    EXPECT_EQ(Show(end), "(3 0 0 1 1 0)");
    TextLocation begin = TextLocation::Begin(repository);
    begin.PreviousSymbol();
    EXPECT_EQ(Show(begin), "(0 0 0 0 0 0)");
    begin.PreviousBlock();
    EXPECT_EQ(Show(begin), "(0 0 0 0 0 0)");
    TextLocation next = At(0, 0, 0, 0, 0, 0);
    // Page steps skip the textless page 2 in both directions: 0, 1, 3, then back to 1.
    next.NextPage();
    EXPECT_EQ(next.GetPageField(), 1);
    next.NextPage();
    EXPECT_EQ(next.GetPageField(), 3);
    next.PreviousPage();
    EXPECT_EQ(next.GetPageField(), 1);
}

TEST_F(TextLocationTest, WordsLinesAndEnds) {
    EXPECT_EQ(Show(At(0, 0, 0, 0, 1, 1).WordStart()), "(0 0 0 0 0 0)");
    // Already at a word's start, WordStart moves on to the previous word; from inside a word, as
    // above, it stops at that word's own start.
    EXPECT_EQ(Show(At(0, 0, 0, 1, 0, 0).WordStart()), "(0 0 0 0 0 0)");
    EXPECT_EQ(Show(At(0, 0, 0, 0, 1, 1).NextWordStart()), "(0 0 0 1 0 0)");
    // No word follows the last one, so the result is the end location.
    EXPECT_EQ(Show(At(3, 0, 0, 1, 0, 1).NextWordStart()), Show(End()));
    // "ab|cde" and "fg" are two visual lines of one paragraph.
    ASSERT_EQ(At(0, 0, 0, 0, 0, 0).GetParagraph().GetLineStarts(), (std::vector<int32_t>{0, 1}));
    EXPECT_FALSE(At(0, 0, 0, 0, 0, 0).SameLine(At(0, 0, 0, 1, 0, 0)));
    // A line ends on the space of its last word, not on the last letter: parts 0 and 1 are "ab"
    // and "cde", so part 2 is the space.
    EXPECT_EQ(Show(At(0, 0, 0, 0, 1, 1).LineEnd()), "(0 0 0 0 2 0)");
    EXPECT_EQ(Show(At(0, 0, 0, 1, 0, 1).LineStart()), "(0 0 0 1 0 0)");
    EXPECT_EQ(Show(At(0, 0, 0, 1, 0, 1).LineEnd()), "(0 0 0 1 1 0)");
    EXPECT_EQ(Show(At(0, 0, 1, 0, 0, 1).BlockEnd()), "(0 0 1 0 1 0)");
    EXPECT_TRUE(At(0, 0, 1, 0, 1, 0).IsAtBlockEnd());
    EXPECT_FALSE(At(0, 0, 1, 0, 1, 0).IsAtPageEnd());
    EXPECT_TRUE(At(0, 1, 0, 0, 1, 0).IsAtPageEnd());
    EXPECT_TRUE(At(0, 0, 0, 1, 1, 0).IsAtParagraphEnd());
    EXPECT_TRUE(At(0, 0, 0, 0, 2, 0).IsAtSpace());
    EXPECT_TRUE(At(0, 0, 0, 0, 1, 2).IsAtLastSymbolOfPart());
    EXPECT_EQ(At(0, 0, 0, 0, 2, 0).GetSymbolCount(), 1);
    EXPECT_EQ(At(0, 0, 0, 0, 1, 0).GetSymbolCount(), 3);
    EXPECT_EQ(At(0, 0, 0, 0, 0, 0).GetPositionCount(), 3);
    // Counting at the end location gives 0 instead of throwing, unlike resolving a block there.
    EXPECT_EQ(End().GetBlockCount(), 0);
}

TEST_F(TextLocationTest, LinesAboveAndBelowByTheNearestX) {
    // From the first line of the text there is no line above.
    EXPECT_TRUE(At(0, 0, 0, 0, 0, 1).LineAbove().IsEnd());
    // "b" lies above "g": the x stays.
    EXPECT_EQ(Show(At(0, 0, 0, 0, 0, 1).LineBelow()), "(0 0 0 1 0 1)");
    // "a" and "b" lie as far from "g": the first wins.
    EXPECT_EQ(Show(At(0, 0, 0, 1, 0, 1).LineAbove()), "(0 0 0 0 0 0)");
    // A paragraph's first line: the last line of the paragraph before, then of the block before.
    EXPECT_EQ(Show(At(0, 0, 1, 0, 0, 1).LineAbove()), "(0 0 0 1 0 1)");
    // Here the line above is in the previous block, and below, the line after the last block is on
    // the next page.
    EXPECT_EQ(Show(At(0, 1, 0, 0, 0, 0).LineAbove()), "(0 0 1 0 0 0)");
    EXPECT_EQ(Show(At(0, 0, 1, 0, 0, 0).LineBelow()), "(0 1 0 0 0 0)");
    EXPECT_EQ(Show(At(0, 1, 0, 0, 0, 0).LineBelow()), "(1 0 0 0 0 0)");
    EXPECT_TRUE(At(3, 0, 0, 0, 0, 0).LineBelow().IsEnd());
}

TEST_F(TextLocationTest, DistancesCountSymbolStepsAndRefuseReversedLocations) {
    // Two symbols of "ab" plus three of "cde" make five steps to reach the space.
    EXPECT_EQ(At(0, 0, 0, 0, 2, 0).Distance(At(0, 0, 0, 0, 0, 0)), 5);
    EXPECT_EQ(End().Distance(At(3, 0, 0, 1, 1, 0)), 1);
    EXPECT_EQ(Show(At(0, 0, 0, 0, 0, 0).Advanced(5)), "(0 0 0 0 2 0)");
    EXPECT_EQ(Show(At(0, 0, 0, 0, 2, 0).Retreated(5)), "(0 0 0 0 0 0)");
    EXPECT_THROW(At(0, 0, 0, 0, 0, 0).Distance(End()), std::invalid_argument);
    // Reversed order throws even when both locations lie in the text; no negative distance is
    // returned.
    EXPECT_THROW(At(0, 0, 0, 0, 0, 0).Distance(At(3, 0, 0, 0, 0, 0)), std::invalid_argument);
}

TEST_F(TextLocationTest, ResolvingOutsideTheTextRaisesOutOfRange) {
    EXPECT_THROW(At(0, 2, 0, 0, 0, 0).GetTextBlock(), std::out_of_range);
    EXPECT_THROW(At(0, 0, 0, 5, 0, 0).GetWord(), std::out_of_range);
    EXPECT_THROW(At(0, 0, 0, 0, 0, 7).GetSymbol(), std::out_of_range);
    // The space holds a single symbol, so only index 0 resolves there.
    EXPECT_THROW(At(0, 0, 0, 0, 2, 1).GetSymbol(), std::out_of_range);
    EXPECT_THROW(At(9, 0, 0, 0, 0, 0).GetTextBlock(), std::out_of_range);
    // Negative indexes are refused too, as is a location with no repository in the next check.
    EXPECT_THROW(At(0, -1, 0, 0, 0, 0).GetTextBlock(), std::out_of_range);
    EXPECT_THROW(TextLocation().GetPage(), std::out_of_range);
}

TEST_F(TextLocationTest, PointsAndRunsFindTheirSymbols) {
    Page& page = At(0, 0, 0, 0, 0, 0).GetPage();
    const TextLocation c = At(0, 0, 0, 0, 1, 0);
    const Math::Rectangle box = c.GetSymbol().GetGlyphBox();
    // The centre of "c"'s box, and a point on its right half, nearer to "d".
    EXPECT_EQ(Show(TextLocation::FromPoint(repository, 0, box.Center())), Show(c));
    // The point is still inside the box of "c", yet the answer is "d": FromElement picks the
    // nearest symbol position, while FromPoint looks for the box holding the point.
    EXPECT_EQ(Show(TextLocation::FromElement(repository, 0, c.GetPhrase(),
                                             Math::Point(box.right - 0.5f, box.Center().y))),
              "(0 0 0 0 1 1)");
    EXPECT_EQ(Show(TextLocation::FromElement(repository, 0, c.GetPhrase(),
                                             Math::Point(box.left + 0.5f, box.Center().y))),
              Show(c));
    // Outside every block, and inside a block but beside the text of its second line.
    EXPECT_TRUE(TextLocation::FromPoint(repository, 0, Math::Point(10, 10)).IsEnd());
    // Eight units right of "g" no glyph box holds the point, and FromPoint does not snap to the
    // nearest symbol.
    const Math::Rectangle g = At(0, 0, 0, 1, 0, 1).GetSymbol().GetGlyphBox();
    EXPECT_TRUE(
        TextLocation::FromPoint(repository, 0, Math::Point(g.right + 8, g.Center().y)).IsEnd());
    // A run of another page is in no word of this one.
    EXPECT_TRUE(
        TextLocation::FromElement(repository, 0, At(1, 0, 0, 0, 0, 0).GetPhrase(), box.Center())
            .IsEnd());
    // The reference taken before the lookups is read again here: the page still has its two blocks
    // after them.
    EXPECT_EQ(page.GetTextBlockCount(), 2u);
}

}  // namespace
}  // namespace Core
