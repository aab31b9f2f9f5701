/*
 * Checks the order of runs, the line ends and the handling of empty paragraphs by walking small
 * blocks from Begin to End. Walk flattens a block into a list of steps, and the tests compare that
 * list with expected values by index. A block can be walked without a layout; the line ends alone
 * depend on one, so that test walks the same block before and after Layout.
 */
#include "engine/text/blocks/text_block_iterators.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/text/blocks/test_text_model.h"

namespace Core {
namespace {

class TextBlockIteratorsTest : public Testing::TextModelTest {
protected:
    struct Step {
        CPhrase* run;
        bool space;
        bool lineEnd;
        size_t paragraph;
    };
    static std::vector<Step> Walk(const TextBlock& block) {
        std::vector<Step> steps;
        // Begin throws for a block without any word, so callers pass blocks that have at least
        // one.
        for (TextBlockIterator at = block.Begin(); !at.Equals(block.End()); at.Next())
            steps.push_back(
                {at.GetPhrase(), at.IsAtSpace(), at.IsAtLineEnd(), at.GetParagraphPosition()});
        return steps;
    }
};

TEST_F(TextBlockIteratorsTest, EachWordYieldsItsPartsThenItsSpace) {
    CPhrase* a1 = Run("a");
    CPhrase* a2 = Run("b");
    CPhrase* s1 = Run(" ");
    CPhrase* b1 = Run("c");
    CPhrase* s2 = Run(" ");
    CPhrase* s3 = Run(" ");
    Word first(WordSpace(0.0f, s1));
    first.AppendPart(WordPart(0.0f, a1));
    first.AppendPart(WordPart(0.0f, a2));
    Word second(WordSpace(0.0f, s2));
    second.AppendPart(WordPart(0.0f, b1));
    const Word bare(WordSpace(0.0f, s3));

    TextBlock block(Math::Point(), 200, 0, false);
    block.AppendParagraph(MakeParagraph({first, second}));
    block.AppendParagraph(MakeParagraph({bare}));
    const std::vector<Step> steps = Walk(block);
    const std::vector<CPhrase*> runs = {a1, a2, s1, b1, s2, s3};
    // Fatal on a mismatch, because the loop below uses one index for the steps and for the
    // expected arrays.
    ASSERT_EQ(steps.size(), runs.size());
    // The word of two parts gives false, false, true and the word of one part false, true; the
    // bare word has its space as its first and last position.
    const bool spaces[] = {false, false, true, false, true, true};
    const size_t paragraphs[] = {0, 0, 0, 0, 0, 1};
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].run, runs[i]) << i;
        EXPECT_EQ(steps[i].space, spaces[i]) << i;
        EXPECT_EQ(steps[i].paragraph, paragraphs[i]) << i;
    }

    // Past the end the iterator stays at the end and has no run.
    TextBlockIterator end = block.End();
    // Next returns early at the end, so the paragraph index stays at the count and the iterator
    // still equals End.
    end.Next();
    EXPECT_TRUE(end.Equals(block.End()));
    EXPECT_THROW(end.GetPhrase(), std::out_of_range);
    EXPECT_FALSE(block.Begin().Equals(block.End()));

    // A word on its own: part, part, space, past the word.
    WordIterator word = first.Begin();
    EXPECT_EQ(word.GetPhrase(), a1);
    word.Next();
    // Two steps from part 0 lead over part 1 to index 2, the space; the third step makes it 3,
    // past the word.
    word.Next();
    EXPECT_TRUE(word.IsAtSpace());
    word.Next();
    EXPECT_TRUE(word.Equals(first.End()));
    EXPECT_THROW(word.GetPhrase(), std::out_of_range);
}

TEST_F(TextBlockIteratorsTest, LineEndsComeOncePerVisualLine) {
    // Words of 12.5 in a room of 30: two a line, three lines.
    TextBlock block(Math::Point(), 30, 0, false);
    block.AppendParagraph(MakeParagraph({MakeWord({"aa"}), MakeWord({"aa"}), MakeWord({"aa"}),
                                         MakeWord({"aa"}), MakeWord({"a", "a"})}));
    std::vector<size_t> ends;
    // Never laid out: only the paragraph's last space ends a line.
    std::vector<Step> steps = Walk(block);
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].lineEnd)
            ends.push_back(i);
    }
    // Without line starts LastWordOfLine falls back to the paragraph's last word, whose space is
    // the final step.
    EXPECT_EQ(ends, (std::vector<size_t>{steps.size() - 1}));

    block.Layout();
    // The step numbers expected below hold just for this division into lines, so a different one
    // stops the test here.
    ASSERT_EQ(block.GetParagraph(0).GetLineStarts(), (std::vector<int32_t>{0, 2, 4}));
    ends.clear();
    steps = Walk(block);
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].lineEnd) {
            ends.push_back(i);
            EXPECT_TRUE(steps[i].space) << i;
        }
    }
    // A word of one part takes two steps, so a line of two such words takes four and its last
    // space is step 3, then 7. The fifth word has two parts, at 8 and 9, and its space at 10.
    EXPECT_EQ(ends, (std::vector<size_t>{3, 7, 10}));
}

TEST_F(TextBlockIteratorsTest, WalksNeedAWordToStartAndPassOverEmptyParagraphs) {
    const TextBlock none(Math::Point(), 100, 0, false);
    EXPECT_THROW(none.Begin(), std::out_of_range);
    TextBlock emptyOnly(Math::Point(), 100, 0, false);
    emptyOnly.AppendParagraph(MakeParagraph({}));
    EXPECT_THROW(emptyOnly.Begin(), std::out_of_range);
    // The paragraph's own Begin throws as well, which is why the block's walk has to skip such a
    // paragraph before asking it for an iterator.
    EXPECT_THROW(emptyOnly.GetParagraph(0).Begin(), std::out_of_range);
    // Both have a null block and index 0, so they count as being at the end and are equal.
    EXPECT_TRUE(TextBlockIterator().Equals(TextBlockIterator()));

    // An edit may leave a paragraph without words between others.
    TextBlock gaps(Math::Point(), 100, 0, false);
    gaps.AppendParagraph(MakeParagraph({}));
    gaps.AppendParagraph(MakeParagraph({MakeWord({"a"})}));
    gaps.AppendParagraph(MakeParagraph({}));
    gaps.AppendParagraph(MakeParagraph({MakeWord({})}));
    const std::vector<Step> steps = Walk(gaps);
    // Paragraph 1 gives the letter and its space, paragraph 3 a lone space, and the empty ones at
    // 0 and 2 nothing.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].paragraph, 1u);
    // Skipped paragraphs still count in the position, so the last step reports 3 and not 1.
    EXPECT_EQ(steps[2].paragraph, 3u);
    EXPECT_TRUE(steps[2].space) << "a word without parts yields its space";
}

}  // namespace
}  // namespace Core
