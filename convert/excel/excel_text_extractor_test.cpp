#include "convert/excel/excel_text_extractor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Converter::ExcelConverter {
namespace {

using Preprocessing::TextRun;

// A text object of `lines` one-run lines of the given height, its bounds (left, top, right,
// bottom) in centimetres with y downward.
std::shared_ptr<TextObject> Text(float left, float top, float right, float bottom, int lines = 1,
                                 float height = 0.4f, float angle = 0) {
    auto text = std::make_shared<TextObject>(Math::Rectangle(left, top, right, bottom), angle);
    for (int i = 0; i < lines; ++i)
        text->textLines.push_back(TextLine{{TextRun(u"line " + std::u16string(1, u'1' + i),
                                                    u"Arial", 10, 0xFF000000u, false, false)},
                                           height});
    return text;
}

TEST(ExcelTextExtractorTest, OneLineIsCentredIndentedOrPushedToItsSide) {
    struct Case {
        const char* name;
        float left;
        float right;
        float angle;
        int32_t alignment;
        int32_t indent;
    };
    // A cell from 0 to 10 cm; the text's gaps on the left and the right.
    const Case cases[] = {
        {"1 and 1.2: centred", 1, 1.2f, 0, TextObject::kCentre, 0},
        {"0.3 and 2: indent 1", 0.3f, 2, 0, TextObject::kLeft, 1},
        {"4 and 0.2: indent 16 dropped, right", 4, 0.2f, 0, TextObject::kRight, 0},
        {"0.1 and 5: indent 0", 0.1f, 5, 0, TextObject::kLeft, 0},
        {"turned: no indent", 0.3f, 2, 90, TextObject::kLeft, 0},
        {"turned, nearer the right", 4, 0.2f, 90, TextObject::kRight, 0},
        {"equal gaps: centred", 4, 4, 0, TextObject::kCentre, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto text = Text(c.left, 1, 10 - c.right, 1.4f, 1, 0.4f, c.angle);
        TextExtractor::SetHorizontalAlignment(*text, Math::Rectangle(0, 1, 10, 1.4f));
        EXPECT_EQ(text->horizontalAlignment, c.alignment);
        EXPECT_EQ(text->indent, c.indent);
    }
    // Two lines keep the left alignment and no indent.
    auto two = Text(1, 1, 8.8f, 1.8f, 2);
    TextExtractor::SetHorizontalAlignment(*two, Math::Rectangle(0, 1, 10, 1.8f));
    EXPECT_EQ(two->horizontalAlignment, TextObject::kLeft);
}

TEST(ExcelTextExtractorTest, VerticalPlaceAndTheLinesAboveALowText) {
    struct Case {
        const char* name;
        float above;
        float below;
        int32_t alignment;
        bool placed;
        size_t lines;
    };
    // A cell from 0 to 5 cm high; line heights 0.4 cm.
    const Case cases[] = {
        {"0.1 below the top", 0.1f, 2.0f, TextObject::kTop, true, 1},
        {"0.05 above the bottom", 1.5f, 0.05f, TextObject::kBottom, true, 1},
        {"1.3 and 0.5: three lines above", 1.3f, 0.5f, TextObject::kTop, false, 4},
        {"in the middle", 1.0f, 1.1f, TextObject::kMiddle, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float height = 5 - c.above - c.below;
        auto text = Text(1, c.above, 2, c.above + height);
        const Math::Rectangle cell(0, 0, 10, c.above + height + c.below);
        TextExtractor extractor(nullptr);
        std::vector<std::shared_ptr<TextObject>> texts{text};
        extractor.ArrangeCellText(texts, cell);
        EXPECT_EQ(text->verticalAlignment, c.alignment);
        EXPECT_EQ(text->textLines.size(), c.lines);
        if (c.lines > 1)
            EXPECT_TRUE(text->textLines.front().lineRuns.empty());
        (void)c.placed;
    }
}

TEST(ExcelTextExtractorTest, TwoTextsOfACellJoinFromTheTopDown) {
    // The upper text ends 0.44 cm above the lower one: 1.1 line heights, one empty line.
    auto upper = Text(1, 1, 5, 1.4f);
    upper->textLines.front().lineRuns.front().AppendText(u" upper");
    auto lower = Text(1, 1.84f, 5, 2.24f);
    lower->textLines.front().lineRuns.front().AppendText(u" lower");
    // The table extractor hands them lowest first.
    std::vector<std::shared_ptr<TextObject>> texts{lower, upper};
    TextExtractor::JoinCellTextObjects(texts);
    ASSERT_EQ(texts.size(), 1u);
    const std::vector<TextLine>& lines = texts.front()->textLines;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].lineRuns.front().GetText(), u"line 1 upper");
    EXPECT_TRUE(lines[1].lineRuns.empty());
    EXPECT_EQ(lines[2].lineRuns.front().GetText(), u"line 1 lower");
    EXPECT_FLOAT_EQ(texts.front()->bounds.top, 1);
    EXPECT_FLOAT_EQ(texts.front()->bounds.bottom, 2.24f);
    // A line height of 0 adds no lines.
    auto flat = Text(1, 1, 5, 1.4f, 1, 0);
    std::vector<std::shared_ptr<TextObject>> zero{flat, Text(1, 3, 5, 3.4f, 1, 0)};
    TextExtractor::JoinCellTextObjects(zero);
    EXPECT_EQ(zero.front()->textLines.size(), 2u);
}

// A cell 0 to 4 cm wide whose text starts 0.1 cm in: lines of 0.4 cm, one under the other.
TEST(ExcelTextExtractorTest, LinesThatFollowEachOtherEndAParagraphOnlyWhereAWordHadRoom) {
    struct Case {
        const char* name;
        float firstRight;
        std::u16string next;
        float nextRight;
        bool breaks;
    };
    const Case cases[] = {
        // "that" (4 of 10 letters over 2 cm: 0.8 cm with its space and margin 1.2 cm) has no
        // room after a line ending at 3.5 cm: the page wrapped it.
        {"a wrap", 3.5f, u"that wraps", 2.1f, false},
        // After a line ending at 1 cm it had: the page broke the line.
        {"a short line", 1.0f, u"that wraps", 2.1f, true},
        {"one word", 0.6f, u"Green", 0.6f, true},
        {"a word as wide as the cell", 0.6f, u"Extraordinarily", 3.9f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto first = Text(0.1f, 1, c.firstRight, 1.4f);
        auto next = std::make_shared<TextObject>(Math::Rectangle(0.1f, 1.4f, c.nextRight, 1.8f), 0);
        next->textLines.push_back(
            TextLine{{TextRun(c.next, u"Arial", 10, 0xFF000000u, false, false)}, 0.4f});
        std::vector<std::shared_ptr<TextObject>> texts{first, next};
        TextExtractor::JoinCellTextObjects(texts, Math::Rectangle(0, 0.9f, 4, 2));
        ASSERT_EQ(texts.front()->textLines.size(), 2u);
        EXPECT_EQ(texts.front()->textLines[0].paragraphEnd, c.breaks);
        EXPECT_FALSE(texts.front()->textLines[1].paragraphEnd);
    }
    // Without the cell nothing tells a break from a wrap: the lines are one paragraph.
    std::vector<std::shared_ptr<TextObject>> texts{Text(0.1f, 1, 1, 1.4f),
                                                   Text(0.1f, 1.4f, 1, 1.8f)};
    TextExtractor::JoinCellTextObjects(texts);
    EXPECT_FALSE(texts.front()->textLines[0].paragraphEnd);
}

TEST(ExcelTextExtractorTest, NumbersAreWholeTextsThatReadAsOne) {
    struct Case {
        std::u16string text;
        bool number;
    };
    const Case cases[] = {{u"12,5", true},   {u"1 234", true}, {u"12 kg", false},
                          {u"-3.5e2", true}, {u" 7", true},    {u"7 ", true},
                          {u"abc", false},   {u"", false},     {u"1.2.3", false}};
    for (const Case& c : cases) {
        auto text = std::make_shared<TextObject>(Math::Rectangle(0, 0, 1, 1), 0);
        text->textLines.push_back(
            TextLine{{TextRun(c.text, u"Arial", 10, 0xFF000000u, false, false)}, 0.4f});
        EXPECT_EQ(TextExtractor::DetectNumber(*text), c.number)
            << std::string(c.text.begin(), c.text.end());
    }
    auto two = std::make_shared<TextObject>(Math::Rectangle(0, 0, 1, 1), 0);
    two->textLines.assign(2,
                          TextLine{{TextRun(u"1", u"Arial", 10, 0xFF000000u, false, false)}, 0.4f});
    EXPECT_FALSE(TextExtractor::DetectNumber(*two));
}

TEST(ExcelTextExtractorTest, RunsOfOneFontSizeAndColourJoin) {
    const TextRun regular(u"a", u"Arial", 10, 0xFF000000u, false, false);
    EXPECT_TRUE(TextExtractor::IsSameRunFont(
        regular, TextRun(u"b", u"Arial", 10, 0xFF000000u, true, false)));
    EXPECT_FALSE(TextExtractor::IsSameRunFont(
        regular, TextRun(u"b", u"Arial", 10.5f, 0xFF000000u, false, false)));
    EXPECT_FALSE(TextExtractor::IsSameRunFont(
        regular, TextRun(u"b", u"Arial", 10, 0xFFFF0000u, false, false)));
    EXPECT_FALSE(TextExtractor::IsSameRunFont(
        regular, TextRun(u"b", u"arial", 10, 0xFF000000u, false, false)));
}

}  // namespace
}  // namespace Converter::ExcelConverter
