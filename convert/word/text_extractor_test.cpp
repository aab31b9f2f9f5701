#include "convert/word/text_extractor.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "convert/font_mapper.h"
#include "convert/preprocessing/page_transform.h"
#include "convert/word/extracted_object.h"
#include "convert/word/word_art_exporter.h"
#include "convert/word/word_test_support.h"
#include "engine/text/blocks/test_text_model.h"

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

// Blocks of the test font (a letter 5 points at size 10, the space 2.5, code 0x80 a glyph of
// code 0 as wide as a letter) with runs placed by hand and their lines given, on a letter page:
// one point is 0.0352777 cm.
class TextExtractorModel : public Core::Testing::TextModelTest {
protected:
    static constexpr float k = Preprocessing::kCentimetresPerPoint;

    // A word of one part at x and its space at `spaceX` (directly after the part when negative).
    Core::Word WordAt(const std::string& part, float x, float y, float spaceX = -1.0f) {
        Core::CPhrase* run = Run(part, x, y);
        const float end = x + run->GetBounds().Width();
        Core::Word word(Core::WordSpace(0.0f, Run(" ", spaceX < 0.0f ? end : spaceX, y)));
        word.AppendPart(Core::WordPart(0.0f, run));
        return word;
    }
    // Each paragraph of one line.
    Core::TextBlock Block(std::vector<std::vector<Core::Word>> paragraphs, float angle = 0.0f) {
        Core::TextBlock block(Math::Point(0, 0), 500, angle, false);
        for (auto& words : paragraphs) {
            Core::Paragraph paragraph(Math::Point(), 0, 0, 0, 0, 2, 1, 0);
            for (Core::Word& word : words)
                paragraph.AppendWord(word);
            paragraph.SetLineStarts({0});
            block.AppendParagraph(paragraph);
        }
        return block;
    }
    std::shared_ptr<ExtractedObject> Extract(const Core::TextBlock& block,
                                             std::optional<Core::TextBlockIterator> end = {}) {
        Preprocessing::TextRange range{&block, 0, block.Begin(), end.value_or(block.End())};
        const Math::Matrix page =
            Preprocessing::GetPageTransform(Math::Rectangle(0, 792, 612, 0), 0, k, 1.0f);
        return extractor.Extract(range, page, 0);
    }

    TextExtractor extractor;
};

TEST_F(TextExtractorModel, WordsSpreadApartBecomeRunsWithTabsToWhereTheNextOneStarts) {
    // "ab", a glyph of code 0, "cd" (25 points of advance, 20 without the code 0) at 100; its
    // space at 145, so the two pieces share 20 points of spread; "ef" at 160.
    const Core::TextBlock block = Block({{WordAt("ab\x80"
                                                 "cd",
                                                 100, 700, 145),
                                          WordAt("ef", 160, 700)}});
    const auto object = Extract(block);
    const auto* text = dynamic_cast<const TextObject*>(object.get());
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->GetParagraphs().size(), 1u);
    const auto& paragraph = text->GetParagraphs()[0];
    // "ab" ends its piece at 100 + 10 + 10; "cd" runs to the space at 145; the space's gap
    // of 12.5 points ends at "ef", 60 points from the line start; the line ends with "ef ".
    const struct {
        std::u16string text;
        float tab;
        bool end;
    } runs[] = {{u"ab", 20 * k, false},
                {u"cd", 45 * k, false},
                {u" ", 60 * k, false},
                {u"ef", 0, false},
                {u" ", 0, true}};
    ASSERT_EQ(paragraph.runs.size(), std::size(runs));
    for (size_t i = 0; i < std::size(runs); ++i) {
        EXPECT_EQ(paragraph.runs[i].GetText(), runs[i].text) << i;
        EXPECT_NEAR(paragraph.runs[i].GetGap(), runs[i].tab, 1e-4) << i;
        EXPECT_EQ(paragraph.runs[i].IsLineEnd(), runs[i].end) << i;
    }
    ASSERT_EQ(paragraph.lines.size(), 1u);
    const auto& line = paragraph.lines[0];
    EXPECT_NEAR(line.left, 100 * k, 1e-4);
    EXPECT_NEAR(line.extent, 72.5f * k, 1e-4);
    const float groups[] = {10 * k, 0, 2.5f * k, 12.5f * k};
    ASSERT_EQ(line.positions.size(), std::size(groups));
    for (size_t i = 0; i < std::size(groups); ++i)
        EXPECT_NEAR(line.positions[i], groups[i], 1e-4) << i;
    EXPECT_EQ(text->GetLineCount(), 1);
}

TEST_F(TextExtractorModel, ARunWhoseWordsAreHardlySpreadStaysWhole) {
    // 0.8 points of spread over two pieces: 0.4 a gap, under the half point, and 0.8 points
    // (0.028 cm) to the space is no tab either.
    const Core::TextBlock block =
        Block({{WordAt("ab\x80"
                       "cd",
                       100, 700, 125.8f)}});
    const auto object = Extract(block);
    const auto* text = dynamic_cast<const TextObject*>(object.get());
    ASSERT_NE(text, nullptr);
    const auto& paragraph = text->GetParagraphs().at(0);
    ASSERT_EQ(paragraph.runs.size(), 2u);
    EXPECT_EQ(paragraph.runs[0].GetText(), u"abcd");
    EXPECT_EQ(paragraph.runs[0].GetGap(), 0.0f);
    EXPECT_TRUE(paragraph.lines.at(0).positions.empty());
}

TEST_F(TextExtractorModel, ParagraphsTakeTheirLinesHeightAndTopAndTheObjectTheirExtent) {
    // Two one-line paragraphs: baselines 700 and 680, ascent 8 and descent 2 at size 10.
    const Core::TextBlock block = Block({{WordAt("abcd", 100, 700)}, {WordAt("ef", 100, 680)}});
    const auto object = Extract(block);
    const auto* text = dynamic_cast<const TextObject*>(object.get());
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->GetParagraphs().size(), 2u);
    EXPECT_NEAR(text->GetParagraphs()[0].top, (792 - 708) * k, 1e-4);
    EXPECT_NEAR(text->GetParagraphs()[0].height, 10 * k, 1e-4);
    EXPECT_NEAR(text->GetParagraphs()[1].top, (792 - 688) * k, 1e-4);
    EXPECT_NEAR(text->GetBounds().top, (792 - 708) * k, 1e-4);
    EXPECT_NEAR(text->GetBounds().bottom, (792 - 678) * k, 1e-4);
    EXPECT_EQ(text->GetLineCount(), 2);
    EXPECT_TRUE(text->GetParagraphs()[0].runs.back().IsLineEnd());
    EXPECT_EQ(text->GetParagraphs()[1].runs.back().GetGap(), 0.0f);
}

TEST_F(TextExtractorModel, NineTurnedLinesOf50CharactersAreThreeWordArtBlocks) {
    for (const size_t length : {50u, 100u}) {
        std::vector<std::vector<Core::Word>> lines;
        for (int i = 0; i < 9; ++i)
            lines.push_back({WordAt(std::string(length, 'a'), 100, 700.0f - 12 * i)});
        const Core::TextBlock block = Block(lines, 30);
        const auto object = Extract(block);
        const auto* turned = dynamic_cast<const RotatedTextObject*>(object.get());
        ASSERT_NE(turned, nullptr);
        EXPECT_FLOAT_EQ(turned->GetAngle(), -30.0f);
        // Each line is its letters and its space: 51 characters give three lines a block,
        // 101 one.
        const size_t blocks = length == 50 ? 3 : 9;
        ASSERT_EQ(turned->GetBlocks().size(), blocks) << length;
        for (const RotatedTextBlock& part : turned->GetBlocks()) {
            ASSERT_EQ(part.runs.size(), 9 / blocks);
            EXPECT_EQ(part.runs[0].GetText(), std::u16string(length, u'a') + u" ");
        }
        // Turned back upright, a block is as long as its lines: the letters and a space.
        const Math::Rectangle& box = turned->GetBlocks()[0].box;
        EXPECT_NEAR(box.right - box.left, (5.0f * length + 2.5f) * k, 1e-3) << length;
        EXPECT_LT(box.top, box.bottom);
    }
}

TEST_F(TextExtractorModel, TurnedTextEndingWithinALineKeepsItsLastRuns) {
    // The range stops before the line's space: the word before it still makes a block.
    const Core::TextBlock block = Block({{WordAt("abcd", 100, 700)}}, 30);
    Core::TextBlockIterator space = block.Begin();
    space.Next();
    const auto object = Extract(block, space);
    const auto* turned = dynamic_cast<const RotatedTextObject*>(object.get());
    ASSERT_NE(turned, nullptr);
    ASSERT_EQ(turned->GetBlocks().size(), 1u);
    EXPECT_EQ(turned->GetBlocks()[0].runs.at(0).GetText(), u"abcd");
}

TEST_F(TextExtractorModel, ARunOffItsLinesBaselineIsRaisedAsFarAsItStands) {
    // "abcd" and "ef" of size 10 on the baseline 700, a mark "1" of size 7 after them (or
    // before them) at the baseline given: its raise is its distance from 700 from a tenth of
    // its size (0.7 points) up to the line's size; the letters of the line keep none.
    const struct {
        float markY;
        bool markFirst;
        float raise;
    } cases[] = {{703.5f, false, 3.5f}, {697.5f, false, -2.5f}, {700.5f, false, 0.0f},
                 {715.0f, false, 0.0f}, {703.5f, true, 3.5f},   {695.0f, true, -5.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.markY << (c.markFirst ? " first" : ""));
        std::vector<Core::Word> words;
        const auto mark = [&](float x) {
            state.font.size = 7.0f;
            words.push_back(WordAt("1", x, c.markY));
            state.font.size = 10.0f;
        };
        if (c.markFirst)
            mark(90);
        words.push_back(WordAt("abcd", 100, 700));
        words.push_back(WordAt("ef", 125, 700));
        if (!c.markFirst)
            mark(137.5f);
        const Core::TextBlock block = Block({words});
        const auto object = Extract(block);
        const auto* text = dynamic_cast<const TextObject*>(object.get());
        ASSERT_NE(text, nullptr);
        ASSERT_EQ(text->GetParagraphs().size(), 1u);
        // The mark and its space are the runs of size 7.
        int marks = 0;
        for (const TextRun& run : text->GetParagraphs()[0].runs) {
            const bool isMark = run.GetFontSize() < 8.0f;
            marks += isMark ? 1 : 0;
            EXPECT_NEAR(run.GetRise(), isMark ? c.raise : 0.0f, 1e-3) << run.GetFontSize();
        }
        EXPECT_GE(marks, 1);
    }
}

TEST_F(TextExtractorModel, OneGlyphOrNoGlyphOfCodeZeroIsNoWordPieces) {
    float total = 0;
    EXPECT_TRUE(TextExtractor::SplitPhraseAtSpaces(*Run("\x80"), total).empty());
    EXPECT_FLOAT_EQ(total, 5.0f);
    EXPECT_TRUE(TextExtractor::SplitPhraseAtSpaces(*Run("abc"), total).empty());
    EXPECT_FLOAT_EQ(total, 15.0f);
    const auto pieces = TextExtractor::SplitPhraseAtSpaces(*Run("a\x80"
                                                                "bc\x80"
                                                                "d"),
                                                           total);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_FLOAT_EQ(total, 30.0f);
    const float offsets[] = {5, 10, 5};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(pieces[i].offset, offsets[i]) << i;
        EXPECT_EQ(pieces[i].phrase->GetChars().size(), i == 2 ? 1u : i + 2) << i;
    }
    // A code-0 glyph is no advance of the run's text, and a box a letter wider is surplus
    // only from five points on.
    EXPECT_FLOAT_EQ(TextExtractor::PhraseAdvance(*Run("a\x80"
                                                      "b")),
                    10.0f);
    EXPECT_FLOAT_EQ(TextExtractor::PhraseSurplusWidth(*Run("a\x80"
                                                           "b")),
                    5.0f);
    EXPECT_FLOAT_EQ(TextExtractor::PhraseSurplusWidth(*Run("ab")), 0.0f);
}

}  // namespace
}  // namespace Converter::WordConverter
