#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/fonts/font_factory.h"
#include "engine/fonts/free_type.h"
#include "engine/fonts/test_true_type_builder.h"
#include "engine/fonts/true_type_font_resource.h"
#include "engine/text/blocks/test_text_model.h"

namespace Core {
namespace {

// The runs are drawn in an embedded TrueType font whose widths are known: 500 per mille for
// a letter, 1000 for "W" and 250 for the space; its box runs from -200 to 1000. At size 10 a
// letter is 5 wide, the space 2.5, and every run has ascent 10 and descent -2.
class TextBlockLayoutTest : public Testing::TextModelTest {
protected:
    TextBlockLayoutTest() {
        state.font = CCore_Font(MeasuredFont(9, 1000), "F1");
        state.font.size = 10.0f;
    }

    // The font of those widths whose box reaches up to `top` per mille, its program object
    // `number` of the file, named `name`.
    std::shared_ptr<FontResource> MeasuredFont(uint32_t number, int16_t top,
                                               const std::string& name = "Measured") {
        Testing::TrueTypeSpec spec;
        spec.charmaps.push_back({3, 1, {{'a', 1}, {'W', 2}, {' ', 3}}});
        spec.box[1] = -200;
        spec.box[3] = top;
        context_.file.Put(number,
                          std::make_unique<PDFObjectStream>(Testing::TrueTypeBuilder::Build(spec)));
        std::string widths;
        for (int code = 32; code <= 122; ++code)
            widths += code == 32 ? "250 " : code == 'W' ? "1000 " : "500 ";
        dictionaries_.push_back(Testing::ObjectText::Parse(
            "<< /Type /Font /Subtype /TrueType /BaseFont /" + name +
            " /FirstChar 32 /LastChar 122 /Widths [" + widths + "] /FontDescriptor << /FontName /" +
            name + " /Flags 32 /FontFile2 " + std::to_string(number) + " 0 R >> >>"));
        std::shared_ptr<FontResource> measured =
            CreateFontResource(&context_, freeType_, dictionaries_.back().get());
        measured->Load(dictionaries_.back().get(), &context_);
        return measured;
    }

    // A word of `letters` letters "a" whose part has the extra spacing.
    Word Letters(int letters, float spacing = 0.0f) {
        Word word(WordSpace(0.0f, Run(" ")));
        WordPart part(0.0f, Run(std::string(static_cast<size_t>(letters), 'a')));
        part.SetSpacing(spacing);
        word.AppendPart(part);
        return word;
    }
    // A word of six letters "a" after one letter "a" in the font at the size, raised by `rise`.
    Word OpenedIn(const std::shared_ptr<FontResource>& font, float size, float rise = 0.0f) {
        Word word = Letters(6);
        TextState other = state;
        other.font = CCore_Font(font, "F2");
        other.font.size = size;
        std::swap(state, other);
        word.InsertPart(0, WordPart(rise, Run("a")));
        std::swap(state, other);
        return word;
    }
    static Paragraph Laid(std::vector<Word> words, float spaceBefore = 0, float left = 0,
                          float right = 0, float firstLine = 0, int32_t kind = 2, float spacing = 1,
                          int32_t alignment = 0) {
        Paragraph paragraph(Math::Point(), spaceBefore, left, right, firstLine, kind, spacing,
                            alignment);
        for (const Word& word : words)
            paragraph.AppendWord(word);
        return paragraph;
    }
    static float StartOf(const TextBlock& block, size_t paragraph, size_t word) {
        return block.GetParagraph(paragraph).GetWord(word).GetPart(0).GetPhrase()->GetOrigin().x;
    }
    static float BaselineOf(const TextBlock& block, size_t paragraph, size_t word) {
        return block.GetParagraph(paragraph).GetWord(word).GetPart(0).GetPhrase()->GetOrigin().y;
    }

    CFree_Type freeType_;
    Testing::TestResourceContext context_;
    std::vector<std::unique_ptr<PDFObject>> dictionaries_;
};

TEST_F(TextBlockLayoutTest, TheTestFontMeasuresAsDesigned) {
    const Word word = Letters(2);
    EXPECT_FLOAT_EQ(word.GetSize().width, 10.0f);
    EXPECT_FLOAT_EQ(word.GetWidth(), 12.5f);
    EXPECT_FLOAT_EQ(word.GetAscent(), 10.0f);
    EXPECT_FLOAT_EQ(word.GetDescent(), -2.0f);
}

TEST_F(TextBlockLayoutTest, LinesBreakWhereAWordEndsAHundredthBeyondTheRoom) {
    // Room 100; the first word takes 60 with its space (55 of letters, 2.5 spacing, space).
    const struct {
        float spacing;
        std::vector<int32_t> lineStarts;
    } cases[] = {
        {0.0f, {0}}, {0.005f, {0}}, {0.009f, {0}}, {0.02f, {0, 1}}, {5.0f, {0, 1}},
    };
    for (const auto& c : cases) {
        TextBlock block(Math::Point(0, 0), 100, 0, false);
        block.AppendParagraph(Laid({Letters(11, 2.5f), Letters(8, c.spacing)}));
        block.Layout();
        EXPECT_FLOAT_EQ(block.GetSize().width, 100.0f) << c.spacing;
        EXPECT_EQ(block.GetParagraph(0).GetLineStarts(), c.lineStarts) << c.spacing;
    }
}

TEST_F(TextBlockLayoutTest, AlignmentPlacesTheLineWithItsTrailingSpaceInTheRoom) {
    // A line of 72.5 + 77.5 = 150, trailing space included, in a room of 200.
    const struct {
        int32_t alignment;
        float start;
    } cases[] = {{0, 0.0f}, {1, 50.0f}, {2, 25.0f}, {3, -10.0f}};
    for (const auto& c : cases) {
        TextBlock block(Math::Point(10, 0), 200, 0, false);
        block.AppendParagraph(Laid({Letters(14), Letters(15)}, 0, 0, 0, 0, 2, 1, c.alignment));
        block.Layout();
        ASSERT_EQ(block.GetParagraph(0).GetLineStarts(), (std::vector<int32_t>{0}));
        // Any other alignment puts the line at x = 0 of block space.
        const float start = c.alignment == 3 ? 0.0f : 10.0f + c.start;
        EXPECT_NEAR(StartOf(block, 0, 0), start, 1e-3) << c.alignment;
        EXPECT_NEAR(StartOf(block, 0, 1), start + 72.5f, 1e-3) << c.alignment;
    }
}

TEST_F(TextBlockLayoutTest, LineSpacingKindsSetTheLineHeight) {
    const struct {
        int32_t kind;
        float spacing;
        float lineHeight;
    } cases[] = {{0, 1.5f, 18.0f},  {0, 1.0f, 12.0f}, {1, 14.0f, 14.0f},
                 {1, 30.0f, 30.0f}, {2, 3.0f, 12.0f}, {-1, 3.0f, 12.0f}};
    for (const auto& c : cases) {
        TextBlock block(Math::Point(0, 100), 40, 0, false);
        // Two lines of one word each.
        block.AppendParagraph(Laid({Letters(6), Letters(6)}, 0, 0, 0, 0, c.kind, c.spacing));
        block.Layout();
        const Paragraph& paragraph = block.GetParagraph(0);
        ASSERT_EQ(paragraph.GetLineStarts().size(), 2u) << c.kind;
        EXPECT_NEAR(paragraph.GetLinesHeight(), 2 * c.lineHeight, 1e-3) << c.kind;
        EXPECT_NEAR(block.GetSize().height, 2 * c.lineHeight, 1e-3) << c.kind;
        // Each baseline is its line's top less the line's ascent.
        EXPECT_NEAR(BaselineOf(block, 0, 0), 90.0f, 1e-3) << c.kind;
        EXPECT_NEAR(BaselineOf(block, 0, 1), 90.0f - c.lineHeight, 1e-3) << c.kind;
    }
}

// Exactly spaced lines stand on a grid of baselines: a word in a face that rises higher at the
// same size (ascent 12 where the others have 10) leaves its line where the spacing puts it,
// on the first line and on a later one. Naturally spaced, a stand-in face (an installed face
// setting a letter the document's font lacks) rises no higher than the others, and the lines
// stay 12 apart; a document's face drops its line by the difference.
TEST_F(TextBlockLayoutTest, ExactlySpacedLinesKeepTheirBaselinesWhateverTheirFacesRise) {
    const std::shared_ptr<FontResource> taller = MeasuredFont(10, 1200);
    taller->MarkStandIn();
    const std::shared_ptr<FontResource> other = MeasuredFont(11, 1200, "Other");
    const struct {
        const char* name;
        size_t risenLine;
        int32_t kind;
        float spacing;
        bool otherName;
        float baselines[3];
    } cases[] = {
        {"exact, the first line risen", 0, 1, 14.0f, false, {90.0f, 76.0f, 62.0f}},
        {"exact, the second line risen", 1, 1, 14.0f, false, {90.0f, 76.0f, 62.0f}},
        {"exact, the last line risen", 2, 1, 14.0f, false, {90.0f, 76.0f, 62.0f}},
        {"natural, the second line risen", 1, 0, 1.0f, false, {90.0f, 78.0f, 66.0f}},
        {"natural, the second line in a document's face", 1, 0, 1.0f, true, {90.0f, 76.0f, 64.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Word> words;
        for (size_t line = 0; line < 3; ++line)
            words.push_back(line == c.risenLine ? OpenedIn(c.otherName ? other : taller, 10.0f)
                                                : Letters(6));
        TextBlock block(Math::Point(0, 100), 40, 0, false);
        block.AppendParagraph(Laid(words, 0, 0, 0, 0, c.kind, c.spacing));
        block.Layout();
        ASSERT_EQ(block.GetParagraph(0).GetLineStarts().size(), 3u);
        for (size_t line = 0; line < 3; ++line) {
            const Word& word = block.GetParagraph(0).GetWord(line);
            EXPECT_NEAR(word.GetPart(word.GetPartCount() - 1).GetPhrase()->GetOrigin().y,
                        c.baselines[line], 1e-3)
                << "line " << line;
        }
    }
}

// A block of one line, top 100, its letters of ascent 10: a letter set in a stand-in face that
// rises higher (12 per size) or lower (8) keeps the baseline at 90; a bigger size, a raised
// letter or a taller face of the document still take the room they need.
TEST_F(TextBlockLayoutTest, OneLineKeepsItsBaselineWhenAStandInFaceSetsALetter) {
    const std::shared_ptr<FontResource> taller = MeasuredFont(10, 1200);
    taller->MarkStandIn();
    const std::shared_ptr<FontResource> lower = MeasuredFont(12, 800);
    lower->MarkStandIn();
    const std::shared_ptr<FontResource> other = MeasuredFont(11, 1200, "Other");
    const std::shared_ptr<FontResource> same = state.font.font;
    const struct {
        const char* name;
        std::shared_ptr<FontResource> font;
        float size;
        float rise;
        float baseline;
    } cases[] = {
        {"a taller stand-in", taller, 10.0f, 0.0f, 90.0f},
        {"a lower stand-in", lower, 10.0f, 0.0f, 90.0f},
        {"the font itself", same, 10.0f, 0.0f, 90.0f},
        {"the font at 12", same, 12.0f, 0.0f, 88.0f},
        {"a taller stand-in at 12", taller, 12.0f, 0.0f, 88.0f},
        {"a taller stand-in raised by 3", taller, 10.0f, 3.0f, 87.0f},
        {"a taller face of the document", other, 10.0f, 0.0f, 88.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int32_t kind : {0, 2}) {
            TextBlock block(Math::Point(0, 100), 200, 0, false);
            block.AppendParagraph(
                Laid({Letters(3), OpenedIn(c.font, c.size, c.rise), Letters(2)}, 0, 0, 0, 0, kind));
            block.Layout();
            ASSERT_EQ(block.GetParagraph(0).GetLineStarts().size(), 1u);
            for (size_t word = 0; word < 3; ++word)
                EXPECT_NEAR(block.GetParagraph(0)
                                .GetWord(word)
                                .GetParts()
                                .back()
                                .GetPhrase()
                                ->GetOrigin()
                                .y,
                            c.baseline, 1e-3)
                    << "kind " << kind << ", word " << word;
        }
    }
}

TEST_F(TextBlockLayoutTest, IndentsMoveTheFirstLineOrTheOthers) {
    // Words of 60 with their spaces in a room of 70: one word a line.
    const struct {
        float left;
        float firstLine;
        float first;
        float others;
    } cases[] = {{10, -20, 15, 35}, {10, 20, 35, 15}, {0, 0, 5, 5}, {4, 0, 9, 9}};
    for (const auto& c : cases) {
        TextBlock block(Math::Point(5, 0), 80, 0, false);
        block.AppendParagraph(Laid({Letters(11, 2.5f), Letters(11, 2.5f), Letters(11, 2.5f)}, 0,
                                   c.left, 0, c.firstLine));
        block.Layout();
        ASSERT_EQ(block.GetParagraph(0).GetLineStarts(), (std::vector<int32_t>{0, 1, 2}))
            << c.firstLine;
        EXPECT_NEAR(StartOf(block, 0, 0), c.first, 1e-3) << c.firstLine;
        EXPECT_NEAR(StartOf(block, 0, 1), c.others, 1e-3) << c.firstLine;
        EXPECT_NEAR(StartOf(block, 0, 2), c.others, 1e-3) << c.firstLine;
    }
}

TEST_F(TextBlockLayoutTest, ParagraphsStackFromTheOriginWithTheirSpaceBefore) {
    TextBlock block(Math::Point(20, 300), 200, 0, false);
    block.AppendParagraph(Laid({Letters(3)}, 6));
    block.AppendParagraph(Laid({Letters(3), Letters(2)}, 4, 0, 0, 0, 1, 20));
    block.Layout();
    const Paragraph& first = block.GetParagraph(0);
    const Paragraph& second = block.GetParagraph(1);
    EXPECT_EQ(first.GetPosition(), Math::Point(20, 300));
    EXPECT_NEAR(BaselineOf(block, 0, 0), 300 - 6 - 10, 1e-3);
    EXPECT_FLOAT_EQ(first.GetHeight(), 18.0f);
    EXPECT_EQ(second.GetPosition(), Math::Point(20, 282));
    EXPECT_NEAR(BaselineOf(block, 1, 1), 282 - 4 - 10, 1e-3);
    EXPECT_FLOAT_EQ(second.GetHeight(), 24.0f);
    EXPECT_FLOAT_EQ(block.GetSize().height, 42.0f);
    // The space after the last word stands behind it.
    const Word& last = second.GetWord(1);
    EXPECT_NEAR(last.GetSpace().GetPhrase()->GetOrigin().x, 20 + 17.5f + 10, 1e-3);
}

TEST_F(TextBlockLayoutTest, AWordWiderThanTheRoomStandsAloneAndWidensTheBlock) {
    TextBlock block(Math::Point(0, 0), 50, 0, false);
    block.AppendParagraph(Laid({Letters(1), Letters(16), Letters(1)}, 0, 5, 3));
    Paragraph& paragraph = block.GetParagraph(0);
    paragraph.Layout(50.0f);
    EXPECT_EQ(paragraph.GetLineStarts(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_FLOAT_EQ(block.GetSize().width, 50.0f) << "a paragraph's layout leaves the width";

    block.Layout();
    EXPECT_FLOAT_EQ(block.GetSize().width, 82.5f + 8.0f);
    EXPECT_EQ(paragraph.GetLineStarts(), (std::vector<int32_t>{0, 1, 2}));
    // A positive first-line indent widens for the first word only.
    TextBlock indented(Math::Point(0, 0), 10, 0, false);
    indented.AppendParagraph(Laid({Letters(4), Letters(2)}, 0, 0, 0, 30));
    indented.Layout();
    EXPECT_FLOAT_EQ(indented.GetSize().width, 22.5f + 30.0f);
    // The width never shrinks.
    block.SetWidth(300.0f);
    block.Layout();
    EXPECT_FLOAT_EQ(block.GetSize().width, 300.0f);
}

TEST_F(TextBlockLayoutTest, LineStartsFindTheFirstAndLastWordOfEachLine) {
    // Words of 30 + 2.5, 30 + 2.5, 65 + 2.5 and 5 + 2.5 in a room of 70.
    TextBlock block(Math::Point(0, 0), 70, 0, false);
    block.AppendParagraph(Laid({Letters(6), Letters(6), Letters(13), Letters(1)}));
    block.Layout();
    const Paragraph& paragraph = block.GetParagraph(0);
    ASSERT_EQ(paragraph.GetLineStarts(), (std::vector<int32_t>{0, 2, 3}));
    const int32_t first[] = {0, 0, 2, 3};
    const int32_t last[] = {1, 1, 2, 3};
    for (int32_t word = 0; word < 4; ++word) {
        EXPECT_EQ(paragraph.FirstWordOfLine(word), first[word]) << word;
        EXPECT_EQ(paragraph.LastWordOfLine(word), last[word]) << word;
        const auto position = paragraph.GetWords().begin() + word;
        EXPECT_EQ(paragraph.FirstWordOfLine(position) - paragraph.GetWords().begin(), first[word]);
        EXPECT_EQ(paragraph.LastWordOfLine(position) - paragraph.GetWords().begin(), last[word]);
    }
    const Paragraph unlaid = Laid({Letters(1), Letters(1)});
    EXPECT_THROW(unlaid.FirstWordOfLine(0), std::out_of_range);
    EXPECT_EQ(unlaid.LastWordOfLine(0), 1);
    const Paragraph empty = Laid({});
    EXPECT_EQ(empty.LastWordOfLine(0), -1);
}

TEST_F(TextBlockLayoutTest, RightIndentsForANewWidthMakeThePresentLinesFit) {
    // One line of 150 with its trailing space, right indent 10; a paragraph with left indent
    // 5, first-line indent 10 and right indent 4 whose lines are 10 + 5 + 32.5 = 47.5 and
    // 5 + 172.5 = 177.5 long, so that it needs 181.5.
    TextBlock block(Math::Point(0, 0), 200, 0, false);
    block.AppendParagraph(Laid({Letters(14), Letters(15)}, 0, 0, 10));
    block.AppendParagraph(Laid({Letters(6), Letters(34)}, 0, 5, 4, 10));
    block.Layout();
    ASSERT_EQ(block.GetParagraph(1).GetLineStarts(), (std::vector<int32_t>{0, 1}));
    const struct {
        float width;
        std::vector<float> indents;
    } cases[] = {
        {300, {10, 4}},                                   // everything fits: the indents stay
        {181.5f, {10, 4}},                                // exactly
        {178, {10, 0.5f}}, {155, {5, 0}}, {140, {0, 0}},  // beyond what the indents can give
    };
    for (const auto& c : cases) {
        const std::vector<float> indents = block.GetRightIndentsForWidth(c.width);
        ASSERT_EQ(indents.size(), 2u);
        EXPECT_NEAR(indents[0], c.indents[0], 1e-3) << c.width;
        EXPECT_NEAR(indents[1], c.indents[1], 1e-3) << c.width;
    }
}

TEST_F(TextBlockLayoutTest, LayoutMovesTurnedRunsAlongTheBlock) {
    // A block turned a quarter: its lines run up the page.
    Math::Matrix turned;
    turned.Rotate(90.0f, false);
    TextBlock block(Math::Point(100, -50), 200, 90.0f, false);
    Word word(WordSpace(0.0f, Run(" ", 0, 0, turned)));
    word.AppendPart(WordPart(0.0f, Run("aa", 0, 0, turned)));
    Word next(WordSpace(0.0f, Run(" ", 0, 0, turned)));
    next.AppendPart(WordPart(0.0f, Run("a", 0, 0, turned)));
    block.AppendParagraph(Laid({word, next}));
    block.Layout();
    const CPhrase* second = block.GetParagraph(0).GetWord(1).GetPart(0).GetPhrase();
    EXPECT_NEAR(second->GetOrigin().x, 112.5f, 1e-3);
    EXPECT_NEAR(second->GetOrigin().y, -60.0f, 1e-3);
    // On the page, block point (112.5, -60) turned a quarter is (60, 112.5).
    EXPECT_NEAR(second->params.ctm.e(), 60.0f, 1e-3);
    EXPECT_NEAR(second->params.ctm.f(), 112.5f, 1e-3);
}

}  // namespace
}  // namespace Core
