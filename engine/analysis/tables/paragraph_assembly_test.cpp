/*
 * Checks where paragraphs end and which alignment, indent, spacing and box they get. Most tests
 * write small pages of text, load them and let Build seed the top line and grow the paragraph from
 * the rest of the pool. Others hand lines straight to ParagraphAcceptsLine or CheckLineSpacing, to
 * set values that are hard to reach through a page.
 */
#include "engine/analysis/tables/paragraph_assembly.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/analysis/tables/line_assembly.h"
#include "engine/analysis/tables/test_text_pool.h"
#include "engine/page/elements/phrase.h"

namespace Core {
namespace {

using Testing::ContentPage;
using Testing::SortedPool;
using Testing::WordTexts;

// Lines of Helvetica 10 at (x, baseline) in their own text objects.
struct Line {
    float x;
    float baseline;
    const char* text;
};

// Each line has its own BT and ET, so its Td counts from the origin and not from the line before.
// The text goes in unescaped and must not hold unbalanced parentheses or backslashes.
std::string Content(const std::vector<Line>& lines) {
    std::string content;
    for (const Line& line : lines)
        content += "BT /F1 10 Tf " + std::to_string(line.x) + " " + std::to_string(line.baseline) +
                   " Td (" + line.text + ") Tj ET ";
    return content;
}

// The paragraph built from the top line, and the line that ended it.
struct Built {
    TextParagraphLayout paragraph;
    TextLineLayout next;
    size_t lines() const { return 1 + paragraph.moreLines.size(); }
};

Built Build(ContentPage& page, const std::vector<Line>& lines) {
    page.Load(Content(lines));
    TextStorePool pool = SortedPool(page);
    // Takes the top line off the pool, so it has to run before BuildParagraph looks for the lines
    // underneath.
    const TextLineLayout first = SeedLine(pool, 0);
    Built built;
    built.paragraph = BuildParagraph(first, pool, built.next);
    return built;
}

// Lines of this same text at one x end at one x too, so the next line's first word never fits
// behind them and every break counts as a wrap.
constexpr const char* kText = "Wonderful alpha beta";

TEST(ParagraphAssembly, EqualLineDistancesMakeOneParagraphAThousandthMoreANewOne) {
    {
        ContentPage page;
        const Built built =
            Build(page, {{72, 700, kText}, {72, 690, kText}, {72, 680, kText}, {72, 670, kText}});
        EXPECT_EQ(built.lines(), 4u);
        EXPECT_FALSE(built.next.HasWords());
        EXPECT_EQ(built.paragraph.spacingKind, 0);
        // The right ends agree as well; left wins because it is tried first.
        EXPECT_EQ(built.paragraph.alignment, 0);
        EXPECT_EQ(built.paragraph.firstLineIndent, 0.0f);
        // Four line heights at the ratio of the distance to a height.
        const float h = built.paragraph.firstLine.bounds.Height();
        // Comes to 40, whatever height the font gives.
        EXPECT_NEAR(built.paragraph.height, 4 * h * (10.0f / h), 1e-3);
    }
    {
        ContentPage page;
        // The first three lines fix the ratio of 10 to the line height. The last distance is
        // 10.001, and the exact comparison refuses it.
        const Built built = Build(
            page, {{72, 700, kText}, {72, 690, kText}, {72, 680, kText}, {72, 669.999f, kText}});
        EXPECT_EQ(built.lines(), 3u);
        ASSERT_TRUE(built.next.HasWords());
        EXPECT_FLOAT_EQ(built.next.baseline, 669.999f);
    }
}

TEST(ParagraphAssembly, LinesThatDoNotFormOneParagraph) {
    struct Case {
        const char* name;
        std::vector<Line> lines;
    };
    const float title = 300.0f - 13.9f;  // "Title" centred on 300
    // Each case fails on another rule. For the centred pair, "A" would have fitted after "Title"
    // and the right ends differ. In the last case "x" stands between the end of "Wonderful" and
    // the right end of the first line.
    const std::vector<Case> cases = {
        // "cc" would have fitted after "aa bb".
        {"a ragged break", {{72, 700, "aa bb"}, {72, 690, "cc dd ee ff gg"}}},
        {"centred lines",
         {{title, 700, "Title"}, {300.0f - 62.0f, 690, "A much longer centred line"}}},
        {"a line of one space", {{72, 700, " "}, {72, 690, kText}}},
        {"text beside the second line",
         {{72, 700, kText}, {72, 690, "Wonderful"}, {140, 690, "x"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentPage page;
        const Built built = Build(page, c.lines);
        EXPECT_EQ(built.lines(), 1u);
        // The refused line must come back to the caller, since it has already left the pool.
        ASSERT_TRUE(built.next.HasWords());
    }
}

TEST(ParagraphAssembly, FirstLineIndentsOfBothSigns) {
    {
        ContentPage page;
        // The second line ends 18 short of the first, but "Wonderful" is wider than that, so the
        // break still counts as a wrap.
        const Built built = Build(page, {{90, 700, kText}, {72, 690, kText}, {72, 680, kText}});
        ASSERT_EQ(built.lines(), 3u);
        EXPECT_FLOAT_EQ(built.paragraph.firstLineIndent, 18.0f);
        EXPECT_FLOAT_EQ(built.paragraph.origin.x, 72.0f);
        EXPECT_FLOAT_EQ(built.paragraph.width, built.paragraph.firstLine.right - 72.0f);
    }
    {
        ContentPage page;
        const Built built = Build(page, {{72, 700, kText}, {90, 690, kText}, {90, 680, kText}});
        ASSERT_EQ(built.lines(), 3u);
        EXPECT_FLOAT_EQ(built.paragraph.firstLineIndent, -18.0f);
        // The origin takes in the hanging first line, although minLeft stays at 90.
        EXPECT_FLOAT_EQ(built.paragraph.origin.x, 72.0f);
    }
}

TEST(ParagraphAssembly, LinesSharingTheirRightEndAreRightAligned) {
    // The measured ends of three lines set to one x, as right-aligned text gives them.
    ContentPage page;
    page.Load(Content({{200, 700, "Wonderful alpha beta"},
                       {250, 690, "Wonderful gamma"},
                       {220, 680, "Wonderful delta beta"}}));
    TextStorePool pool = SortedPool(page);
    std::vector<TextLineLayout> lines;
    while (!pool.empty()) {
        lines.push_back(SeedLine(pool, 0));
        // Only `right` is changed; the alignment code reads the right end from there and the left
        // end from the bounds.
        lines.back().right = 400.0f;
    }
    ASSERT_EQ(lines.size(), 3u);
    TextParagraphLayout paragraph = ParagraphFromLine(lines[0]);
    // Taken as left-aligned at this point: minLeft starts from this line, so sameLeft still holds.
    // Only the third line, at 220 against 250, clears it and leaves right alignment.
    EXPECT_TRUE(ParagraphAcceptsLine(lines[1], paragraph));
    EXPECT_TRUE(ParagraphAcceptsLine(lines[2], paragraph));
    EXPECT_EQ(paragraph.alignment, 1);
    EXPECT_TRUE(paragraph.sameRight);
    EXPECT_FALSE(paragraph.sameLeft);
    EXPECT_FLOAT_EQ(paragraph.origin.x, 200.0f);
    EXPECT_FLOAT_EQ(paragraph.width, 200.0f);
}

TEST(ParagraphAssembly, ALineNotBelowTheParagraphsTopIsRefused) {
    ContentPage page;
    page.Load(Content({{72, 700, kText}, {300, 700, kText}}));
    TextStorePool pool = SortedPool(page);
    const TextLineLayout first = SeedLine(pool, 0);
    const TextLineLayout beside = SeedLine(pool, 0);
    TextParagraphLayout paragraph = ParagraphFromLine(first);
    // Both lines share a baseline and font size, so their tops are equal and the order check
    // refuses the second.
    EXPECT_FALSE(ParagraphAcceptsLine(beside, paragraph));
    EXPECT_TRUE(paragraph.moreLines.empty());
}

// Lines by their top and height alone.
TextLineLayout LineAt(float top, float height) {
    // Has no words, which is enough here because the spacing functions read only tops and heights.
    TextLineLayout line;
    line.bounds = Math::Rectangle(72.0f, top, 300.0f, top - height);
    return line;
}

TEST(ParagraphAssembly, LineSpacingIsARatioUntilOnlyTheDistanceStaysTheSame) {
    TextParagraphLayout paragraph = ParagraphFromLine(LineAt(100, 8));
    int32_t kind = paragraph.spacingKind;
    float value = paragraph.spacing;
    float height = paragraph.height;
    ASSERT_TRUE(CheckLineSpacing(paragraph, LineAt(90, 10), kind, value, height));
    EXPECT_EQ(kind, 0);
    EXPECT_FLOAT_EQ(value, 1.25f);
    EXPECT_FLOAT_EQ(height, 8 * 1.25f + 10 * 1.25f);
    // CheckLineSpacing leaves the paragraph untouched, so the test commits the line and its values
    // by hand, as ParagraphAcceptsLine would.
    paragraph.moreLines.push_back(LineAt(90, 10));
    paragraph.spacingKind = kind;
    paragraph.spacing = value;
    paragraph.height = height;
    // As a ratio of the heights the next distance differs; as a distance it is the same.
    ASSERT_TRUE(CheckLineSpacing(paragraph, LineAt(80, 10), kind, value, height));
    EXPECT_EQ(kind, 1);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_FLOAT_EQ(height, 30.0f);
    paragraph.moreLines.push_back(LineAt(80, 10));
    paragraph.spacingKind = kind;
    paragraph.spacing = value;
    paragraph.height = height;
    EXPECT_TRUE(CheckLineSpacing(paragraph, LineAt(70, 10), kind, value, height));
    EXPECT_FLOAT_EQ(height, 40.0f);
    // Fresh copies, because a failing call still adds to the height it is given.
    int32_t k = paragraph.spacingKind;
    float v = paragraph.spacing;
    float h = paragraph.height;
    EXPECT_FALSE(CheckLineSpacing(paragraph, LineAt(69.999f, 10), k, v, h));
    EXPECT_FLOAT_EQ(LineDistance(LineAt(100, 8), LineAt(90, 10), 0), 1.25f);
    EXPECT_FLOAT_EQ(LineDistance(LineAt(100, 8), LineAt(90, 10), 1), 10.0f);
    EXPECT_EQ(LineDistance(LineAt(100, 8), LineAt(90, 10), 7), 0.0f);
}

}  // namespace
}  // namespace Core
