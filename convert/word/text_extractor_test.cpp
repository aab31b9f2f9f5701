#include "convert/word/text_extractor.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "convert/font_mapper.h"
#include "convert/word/word_art_exporter.h"
#include "convert/word/word_test_support.h"

namespace Converter::WordConverter {
namespace {

using Preprocessing::TextRun;

TEST(TextExtractor, QuarterTurnsGiveTextObjectsAndOtherAnglesWordArt) {
    const struct {
        float angle;
        bool text;
    } cases[] = {{0, true},        {0.09f, true}, {-0.09f, true}, {0.1f, false},   {89.95f, true},
                 {90, true},       {270, true},   {-90, true},    {-270, true},    {180, false},
                 {359.95f, false}, {30, false},   {90.2f, false}, {-269.95f, true}};
    for (const auto& c : cases)
        EXPECT_EQ(TextExtractor::IsTextObjectAngle(c.angle), c.text) << c.angle;
}

TEST(TextExtractor, LineBoxesAreReadAlongTheirReadingDirection) {
    const Math::Rectangle box(1, 2, 5, 3);
    const struct {
        float angle;
        float length;
        float start;
        float lead;
    } cases[] = {{0, 4, 1, 2}, {90, 1, 2, 5}, {-270, 1, 2, 5}, {270, 1, 3, 1}, {-90, 1, 3, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(TextExtractor::LineLength(box, c.angle), c.length) << c.angle;
        EXPECT_EQ(TextExtractor::LineStart(box, c.angle), c.start) << c.angle;
        EXPECT_EQ(TextExtractor::LineLead(box, c.angle), c.lead) << c.angle;
    }
}

std::vector<std::vector<TextRun>> Lines(size_t count, size_t length) {
    std::vector<std::vector<TextRun>> lines;
    for (size_t i = 0; i < count; ++i) {
        lines.push_back({TextRun(std::u16string(length, u'a' + i % 26), u"Liberation Sans", 10,
                                 0xFF000000u, false, false)});
    }
    return lines;
}

TEST(TextExtractor, TurnedLinesAreCutIntoBlocksOfAtMost200Characters) {
    using Ranges = std::vector<std::pair<size_t, size_t>>;
    EXPECT_EQ(TextExtractor::CutIntoBlocks(Lines(9, 50)), (Ranges{{0, 3}, {3, 6}, {6, 9}}));
    EXPECT_EQ(TextExtractor::CutIntoBlocks(Lines(3, 100)), (Ranges{{0, 1}, {1, 2}, {2, 3}}));
    EXPECT_EQ(TextExtractor::CutIntoBlocks({}), Ranges{});
    // A line longer than a block stands alone and is never cut away from its runs.
    auto lines = Lines(1, 250);
    auto more = Lines(2, 50);
    lines.insert(lines.end(), more.begin(), more.end());
    EXPECT_EQ(TextExtractor::CutIntoBlocks(lines), (Ranges{{0, 1}, {1, 3}}));
}

TEST(TextExtractor, ALongTurnedLineIsOneWordArtShape) {
    const auto lines = Lines(1, 250);
    const auto ranges = TextExtractor::CutIntoBlocks(lines);
    ASSERT_EQ(ranges.size(), 1u);
    RotatedTextBlock block;
    block.box = Math::Rectangle(1, 1, 10, 2);
    block.runs = TextExtractor::BlockRuns(lines, ranges[0].first, ranges[0].second);
    ASSERT_EQ(block.runs.size(), 1u);
    WideStringStream stream;
    FontMapper fonts({u"Liberation Sans"}, nullptr);
    WriteWordArtBlock(stream, fonts, block, 30.0f, false, 1);
    const std::string text = Testing::Utf8(stream.Text());
    EXPECT_NE(text.find("string=\"" + std::string(250, 'a') + "\""), std::string::npos) << text;
}

TEST(TextExtractor, ABlockHasOneRunPerLineWithTheLinesTextsJoined) {
    std::vector<std::vector<TextRun>> lines = {
        {TextRun(u"ab", u"Liberation Sans", 10, 0xFF000000u, true, false),
         TextRun(u"cd", u"Liberation Serif", 12, 0xFF00FF00u, false, false)},
        {TextRun(u"e", u"Liberation Sans", 10, 0xFF000000u, false, true)}};
    const auto runs = TextExtractor::BlockRuns(lines, 0, 2);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].GetText(), u"abcd");
    EXPECT_TRUE(runs[0].IsBold());
    EXPECT_EQ(runs[0].GetFontSize(), 10.0f);
    EXPECT_EQ(runs[1].GetText(), u"e");
}

}  // namespace
}  // namespace Converter::WordConverter
