/*
 * Checks how grouped text becomes blocks and paragraphs, from small pages written as PDF content.
 * Line writes the content, PageBlocks groups the loaded page and builds its blocks, and the tests
 * compare texts, geometry, line starts and progress. RunUses compares the blocks with the page by
 * the address of each run, so the page must still be there when the blocks are checked. Building
 * uses up the grouped pools and splits the page's runs, so the tests load pages of their own. Two
 * tests leave out the page content: one hands layouts straight to the finishing steps, one an
 * empty map.
 */
#include "engine/analysis/tables/text_block_builder.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/analysis/tables/test_text_pool.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"

namespace Core {
namespace {

using Testing::BlockTexts;
using Testing::ContentPage;
using Testing::GroupContent;

// Each call writes a text object of its own: BT resets the text matrix, so x and baseline are page
// positions and do not add up over joined calls. The text goes in unescaped, so a lone parenthesis
// or a backslash would change the content.
std::string Line(float x, float baseline, const std::string& text, float size = 10) {
    return "BT /F1 " + std::to_string(size) + " Tf " + std::to_string(x) + " " +
           std::to_string(baseline) + " Td (" + text + ") Tj ET ";
}

std::vector<TextBlock> PageBlocks(ContentPage& page, std::vector<float>* heard = nullptr) {
    TextGroupMap group = GroupContent(page);
    std::vector<TextBlock> blocks;
    // The callback is set even when nobody listens, and then drops the percentages.
    BuildPageTextBlocks(group, blocks, [heard](float percent) {
        if (heard != nullptr)
            heard->push_back(percent);
    });
    return blocks;
}

// How many times each run of the content stands in the blocks (parts and spaces in the
// content; spaces the blocks made themselves are not runs of the content).
std::map<const CPhrase*, int> RunUses(ContentPage& page, const std::vector<TextBlock>& blocks) {
    // Every run starts at 0, so one that reached no block stays in the map and fails a check for
    // exactly one use. Call this after building, since building splits runs and the parts are what
    // the blocks hold.
    std::map<const CPhrase*, int> uses;
    for (size_t i = 0; page.Nth<TextObject>(i) != nullptr; ++i) {
        for (const auto& run : page.Nth<TextObject>(i)->GetRuns())
            uses[run.get()] = 0;
    }
    for (const TextBlock& block : blocks) {
        for (const CPhrase* run : block.GetPhrases()) {
            EXPECT_TRUE(uses.count(run)) << "a run that is not the content's";
            ++uses[run];
        }
    }
    return uses;
}

TEST(TextBlockBuilder, AOneLinePageIsOneBlockOfOneParagraph) {
    ContentPage page;
    page.Load(Line(72, 700, "Hello world"));
    const std::vector<TextBlock> blocks = PageBlocks(page);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(BlockTexts(blocks), "Hello world");
    const TextBlock& block = blocks[0];
    ASSERT_EQ(block.GetParagraphCount(), 1u);
    const Paragraph& paragraph = block.GetParagraph(0);
    EXPECT_EQ(paragraph.GetSpaceBefore(), 0.0f);
    EXPECT_EQ(paragraph.GetLeftIndent(), 0.0f);
    EXPECT_EQ(paragraph.GetRightIndent(), 0.0f);
    // Read after the build has split the run at its space, so only the top and height are compared
    // with the block, not the width.
    const Math::Rectangle run = page.Text().GetRuns()[0]->GetBounds();
    EXPECT_FLOAT_EQ(block.GetOrigin().x, 72.0f);
    EXPECT_FLOAT_EQ(block.GetOrigin().y, run.top);
    EXPECT_FLOAT_EQ(block.GetSize().height, run.Height());
    // The block's text closes the paragraph with a line break, which BlockTexts leaves out.
    EXPECT_EQ(block.GetText(), u"Hello world\r\n");
    EXPECT_EQ(block.GetAngle(), 0.0f);
}

TEST(TextBlockBuilder, ParagraphsOfABlockWithTheirSpacesAndIndents) {
    ContentPage page;
    // Two paragraphs of a block: an indented first line, then a line that would have fitted
    // after the paragraph's last, as a ragged left text begins a paragraph.
    page.Load(Line(90, 700, "Wonderful alpha beta") + Line(72, 690, "Wonderful alpha beta") +
              Line(72, 680, "Wonderful alpha beta gamma") + Line(72, 670, "short") +
              Line(72, 660, "Wonderful alpha"));
    const std::vector<TextBlock> blocks = PageBlocks(page);
    ASSERT_EQ(blocks.size(), 1u) << BlockTexts(blocks);
    const TextBlock& block = blocks[0];
    ASSERT_GE(block.GetParagraphCount(), 2u) << BlockTexts(blocks);
    // The first line starts at 90 and the block's left is 72, which leaves 18.
    EXPECT_FLOAT_EQ(block.GetParagraph(0).GetFirstLineIndent(), 18.0f);
    float height = 0.0f;
    for (const Paragraph& paragraph : block.GetParagraphs()) {
        EXPECT_FLOAT_EQ(paragraph.GetPosition().x, 72.0f);
        EXPECT_GE(paragraph.GetSpaceBefore(), 0.0f);
        height += paragraph.GetHeight();
    }
    // The heights add up to the block's only because a paragraph's height takes in the space above
    // it.
    EXPECT_FLOAT_EQ(block.GetSize().height, height);
    // The block is at least as wide as its widest word with its paragraph's indents.
    for (const Word& word : block.GetWords())
        EXPECT_LE(word.GetWidth(), block.GetSize().width + 1e-3);
}

TEST(TextBlockBuilder, APageParagraphKeepsItsLinesAsVisualLines) {
    ContentPage page;
    page.Load(Line(72, 700, "Leaves fall on the way to the old mill by", 12) +
              Line(72, 687, "the river where the path turns down to", 12) +
              Line(72, 674, "the water.", 12));
    const std::vector<TextBlock> blocks = PageBlocks(page);
    ASSERT_EQ(blocks.size(), 1u) << BlockTexts(blocks);
    ASSERT_EQ(blocks[0].GetParagraphCount(), 1u);
    const Paragraph& paragraph = blocks[0].GetParagraph(0);
    // Ten words on the first line, eight on the second, two on the third.
    EXPECT_EQ(paragraph.GetLineStarts(), (std::vector<int32_t>{0, 10, 18}));
    // The argument is the index of a word, not of a line: word 3 is on the first line, which ends
    // at word 9, one before the next start at 10. Word 10 opens the second line, which ends at 17.
    EXPECT_EQ(paragraph.LastWordOfLine(3), 9);
    EXPECT_EQ(paragraph.LastWordOfLine(10), 17);
    int ends = 0;
    for (TextBlockIterator at(&blocks[0], 0); !at.IsAtEnd(); at.Next())
        ends += at.IsAtLineEnd();
    // One end for each visual line, though the three lines are a single paragraph.
    EXPECT_EQ(ends, 3);
}

TEST(TextBlockBuilder, ColumnsOnCommonBaselinesAreBlocksOfTheirOwn) {
    ContentPage page;
    std::string content;
    for (int i = 0; i < 4; ++i) {
        content += Line(72, 700 - 10 * i, "Left column line") +
                   Line(320, 700 - 10 * i, "Right column text");
    }
    page.Load(content);
    const std::vector<TextBlock> blocks = PageBlocks(page);
    // Only a lower bound: a column may fall into several blocks, but no block may mix the two
    // columns.
    ASSERT_GE(blocks.size(), 2u);
    for (const TextBlock& block : blocks) {
        const std::u16string text = block.GetText();
        EXPECT_FALSE(text.find(u"Left") != std::u16string::npos &&
                     text.find(u"Right") != std::u16string::npos)
            << BlockTexts(blocks);
    }
}

// A block of two lines, a longer third line with text of the group beside the block above
// it, which keeps the third line out of the block.
std::string RefusedLineContent() {
    // The side text has its baseline at 695, between the first two lines at 700 and 690, and
    // starts at x 183. It comes to stand beside the block only once the longer third line is
    // counted in.
    return Line(72, 700, "Wonderful alpha beta") + Line(72, 690, "Wonderful alpha beta") +
           Line(72, 680, "Wonderful alpha beta gamma delta") + Line(183, 695, "side", 6);
}

TEST(TextBlockBuilder, ThePageLoopKeepsARefusedLineAsABlockOfItsOwn) {
    ContentPage page;
    page.Load(RefusedLineContent());
    const std::vector<TextBlock> blocks = PageBlocks(page);
    // The refused line starts the next block at once, so it comes before the side text although it
    // stands lower on the page.
    EXPECT_EQ(
        BlockTexts(blocks),
        "Wonderful alpha beta Wonderful alpha beta / Wonderful alpha beta gamma delta / side");
    for (const auto& [run, uses] : RunUses(page, blocks))
        EXPECT_EQ(uses, 1) << Testing::Narrow(run->GetText());
}

TEST(TextBlockBuilder, TheCellLoopPutsARefusedLineBackAndUsesEveryRunOnce) {
    ContentPage page;
    page.Load(RefusedLineContent());
    TextGroupMap group = GroupContent(page);
    // The calls below take the first group only, so the content must have made just one.
    ASSERT_EQ(group.size(), 1u);
    std::vector<TextBlock> blocks;
    float done = 0.0f;
    // The progress function is empty, and calling an empty std::function throws, so the builder
    // has to test it before use. The share of 50 must arrive in done all the same.
    BuildCellTextBlocks(group.begin()->first, group.begin()->second, blocks, {}, 50.0f, done);
    EXPECT_TRUE(group.begin()->second.empty());
    EXPECT_FLOAT_EQ(done, 50.0f);
    // The line that went back seeds a block after the text that stood higher.
    EXPECT_EQ(
        BlockTexts(blocks),
        "Wonderful alpha beta Wonderful alpha beta / side / Wonderful alpha beta gamma delta");
    for (const auto& [run, uses] : RunUses(page, blocks))
        EXPECT_EQ(uses, 1) << Testing::Narrow(run->GetText());
}

TEST(TextBlockBuilder, EachOfFourGroupsMovesTheProgressByAQuarter) {
    ContentPage page;
    // The four matrices turn the text by 0, 90, 180 and 270 degrees; the last is expected as -90.
    page.Load(
        "BT /F1 10 Tf 1 0 0 1 100 100 Tm (east) Tj 0 1 -1 0 100 100 Tm (north) Tj "
        "-1 0 0 -1 100 100 Tm (west) Tj 0 -1 1 0 100 100 Tm (south) Tj ET");
    std::vector<float> heard;
    const std::vector<TextBlock> blocks = PageBlocks(page, &heard);
    ASSERT_EQ(blocks.size(), 4u);
    // Four groups share 100, so each adds 25. Comparing the whole list also fixes the number of
    // calls and their order, and these values are exact in a float.
    EXPECT_EQ(heard, (std::vector<float>{25, 50, 75, 100}));
    std::set<float> angles;
    for (const TextBlock& block : blocks)
        angles.insert(block.GetAngle());
    EXPECT_EQ(angles, (std::set<float>{-90.0f, 0.0f, 90.0f, 180.0f}));
}

TEST(TextBlockBuilder, FinishingParagraphsGivesSpacesAndIndentsFromTheBlock) {
    TextBlockLayout block;
    TextParagraphLayout first;
    first.origin = Math::Point(80, 700);
    first.width = 100;
    first.height = 20;
    // A second line for this paragraph, since a paragraph of one line gets no right indent.
    first.moreLines.emplace_back();
    TextParagraphLayout second;
    second.origin = Math::Point(72, 670);
    second.width = 50;
    second.height = 10;
    block.paragraphs = {first, second};
    // Must run before FinishParagraphs, which measures the indents from these bounds and then
    // moves the paragraphs to the block's left. The right edges are 80 + 100 = 180 and 72 + 50 =
    // 122, so the width is 180 - 72 = 108.
    UpdateBlockBounds(block);
    EXPECT_FLOAT_EQ(block.top, 700);
    EXPECT_FLOAT_EQ(block.left, 72);
    EXPECT_FLOAT_EQ(block.width, 108);
    FinishParagraphs(block);
    const TextParagraphLayout& a = block.paragraphs[0];
    const TextParagraphLayout& b = block.paragraphs[1];
    EXPECT_FLOAT_EQ(a.spaceBefore, 0);
    EXPECT_FLOAT_EQ(a.leftIndent, 8);
    EXPECT_FLOAT_EQ(a.rightIndent, 0);  // 180 − (80 + 100)
    EXPECT_FLOAT_EQ(a.origin.x, 72);
    EXPECT_FLOAT_EQ(b.spaceBefore, 10);  // 700 − 20 − 670
    // Its own height of 10 and the space of 10 above it.
    EXPECT_FLOAT_EQ(b.height, 20);
    EXPECT_FLOAT_EQ(b.leftIndent, 0);
    // By its width alone it would be 180 - 122 = 58.
    EXPECT_FLOAT_EQ(b.rightIndent, 0);  // one line
}

TEST(TextBlockBuilder, AnEmptyMapGivesNoBlocksAndNoProgress) {
    TextGroupMap group;
    std::vector<TextBlock> blocks;
    int calls = 0;
    BuildPageTextBlocks(group, blocks, [&calls](float) { ++calls; });
    EXPECT_TRUE(blocks.empty());
    // Not even a closing 100 is reported when there is no group.
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace Core
