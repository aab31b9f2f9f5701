/*
 * Checks how phrases of the engine become styled runs inside a text object, and how two styles are
 * compared. The fixture makes phrases from short strings with one shared test font. Most tests
 * change the colour, text state or glyphs of such a phrase and then read the result back through
 * the object, a TextRun or the phrase text functions. The rounding test stands apart and needs no
 * fixture.
 */
#include "convert/preprocessing/text_object.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/fonts/glyph_text.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/test_text_font.h"
#include "engine/page/elements/text_object.h"
#include "engine/render/colour/color.h"
#include "engine/render/colour/test_resource_context.h"

namespace Converter::Preprocessing {
namespace {

using Core::Testing::ObjectText;

// Runs of the test font ("TestSans", bold), 10 points, black unless told.
class TextObjectTest : public ::testing::Test {
protected:
    // Run copies state_ for the phrases it makes, so a test that wants another size or spacing
    // alters its own copy or the finished phrase, not the fixture.
    TextObjectTest() {
        state_.font = Core::CCore_Font(font_, "F1");
        state_.font.size = 10.0f;
    }

    // The text is put between the parentheses of a PDF string, so a backslash or an unpaired
    // parenthesis in it would be read as syntax. The top byte of fill is ignored: 0xFFFF0000 gives
    // red 1, green 0, blue 0.
    std::unique_ptr<Core::CPhrase> Run(const std::string& text, uint32_t fill = 0xFF000000u,
                                       float leading = 0.0f) {
        Core::TextState state = state_;
        state.leading = leading;
        Core::GraphicsParameters params;
        params.fillColor = Core::Color::MakeRgb(
            ((fill >> 16) & 0xFF) / 255.0f, ((fill >> 8) & 0xFF) / 255.0f, (fill & 0xFF) / 255.0f);
        Math::Matrix textMatrix;
        return std::make_unique<Core::CPhrase>(&text_, ObjectText::Parse("(" + text + ")").get(),
                                               textMatrix, state, params);
    }

    // The edges are left 1, top 20, right 30, bottom 2, four different values, so that two swapped
    // edges would show.
    static TextObject Object() { return TextObject(TextObjectParams{{1, 20, 30, 2}, 15.0f, true}); }

    std::shared_ptr<Core::Testing::TestTextFont> font_ =
        std::make_shared<Core::Testing::TestTextFont>();
    Core::TextState state_;
    Core::TextObject text_{nullptr};
};

TEST_F(TextObjectTest, RunsJoinWhileTheyLookAlikeAndNothingEndsOrSeparatesThem) {
    // One call of AddRun. Fill and leading have defaults, so a case names them only when it is
    // about them.
    struct Added {
        std::string text;
        bool endsLine;
        float gap;
        uint32_t fill = 0xFF000000u;
        float leading = 0.0f;
    };
    struct Result {
        std::u16string text;
        float gap;
        bool lineEnd;
    };
    struct Case {
        const char* name;
        std::vector<Added> added;
        std::vector<Result> runs;
    };
    // An added run with endsLine set never joins the one before it, which is why "B" and "D" stand
    // alone. The tab and the zero code both yield no letters, yet the run is still stored, with
    // empty text. That string needs its explicit length 2, since a plain literal would stop at the
    // zero.
    const Case cases[] = {
        {"one style on one line",
         {{"A", false, 0}, {"B", false, 0}, {"C", false, 0}},
         {{u"ABC", 0, false}}},
        {"a gap before the next",
         {{"A", false, 3.5f}, {"B", false, 0}},
         {{u"A", 3.5f, false}, {u"B", 0, false}}},
        {"a gap taken by the run joined",
         {{"A", false, 0}, {"P", false, 2}, {"Q", false, 0}},
         {{u"AP", 2, false}, {u"Q", 0, false}}},
        {"the end of a line starts a run",
         {{"A", false, 0}, {"B", true, 0}, {"C", false, 0}},
         {{u"A", 0, false}, {u"B", 0, true}, {u"C", 0, false}}},
        {"another colour",
         {{"A", false, 0}, {"B", false, 0, 0xFFFF0000u}},
         {{u"A", 0, false}, {u"B", 0, false}}},
        {"leading does not count",
         {{"A", false, 0}, {"B", false, 0, 0xFF000000u, 12}},
         {{u"AB", 0, false}}},
        {"a negative gap is none", {{"A", false, -1}, {"B", false, -4}}, {{u"AB", 0, false}}},
        {"a tab and a zero code leave an empty run",
         {{std::string("\t\0", 2), false, 0}, {"D", true, 0}},
         {{u"", 0, false}, {u"D", 0, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object for each case keeps runs from carrying over, and it needs a paragraph
        // before AddRun can work.
        TextObject object = Object();
        object.AddParagraph(1, 2, 3, 4, 1, 14.5f, 2);
        // The temporary phrase is gone once its statement ends, so the checks below can only read
        // what the run has copied.
        for (const Added& added : c.added)
            object.AddRun(*Run(added.text, added.fill, added.leading), added.endsLine, added.gap);
        const std::vector<TextRun>& runs = object.GetParagraphs().at(0).runs;
        // Stops the test on a different count, because the loop below uses one index for both
        // lists.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].GetText(), c.runs[i].text) << i;
            EXPECT_EQ(runs[i].GetGap(), c.runs[i].gap) << i;
            EXPECT_EQ(runs[i].IsLineEnd(), c.runs[i].lineEnd) << i;
        }
    }
}

TEST_F(TextObjectTest, ParagraphsCarryTheirValuesLinesAndBounds) {
    TextObject object = Object();
    EXPECT_EQ(object.GetBounds().left, 1.0f);
    EXPECT_EQ(object.GetBounds().top, 20.0f);
    EXPECT_EQ(object.GetBounds().right, 30.0f);
    EXPECT_EQ(object.GetBounds().bottom, 2.0f);
    EXPECT_TRUE(object.GetBounds().nullFlagA) << "copied by Assign";
    EXPECT_EQ(object.GetAngle(), 15.0f);
    EXPECT_TRUE(object.IsFlipped());
    object.AddParagraph(1, 2, 3, 4, 1, 14.5f, 2);
    object.SetParagraphHeight(30);
    object.SetParagraphTop(7);
    object.AddRun(*Run("A"), false, 0);
    object.AddLine(4, 50, {1, 2});
    object.EndLine(false);
    EXPECT_FALSE(object.GetParagraphs()[0].runs[0].IsLineEnd());
    object.EndLine(true);
    EXPECT_TRUE(object.GetParagraphs()[0].runs[0].IsLineEnd());
    object.AddParagraph(0, 0, 0, 0, 0, 0, 0);
    object.EndLine(true);  // no run yet: nothing
    object.AddRun(*Run("B"), false, 0);
    ASSERT_EQ(object.GetParagraphs().size(), 2u);
    // Taken after the last AddParagraph: the paragraphs lie in a vector, and a reference from
    // before it grew could dangle.
    const Paragraph& first = object.GetParagraphs()[0];
    EXPECT_EQ(first.indents[0], 1.0f);
    EXPECT_EQ(first.indents[3], 4.0f);
    EXPECT_EQ(first.spacingMode, 1);
    EXPECT_EQ(first.spacingValue, 14.5f);
    EXPECT_EQ(first.alignment, 2);
    EXPECT_EQ(first.height, 30.0f);
    EXPECT_EQ(first.top, 7.0f);
    ASSERT_EQ(first.lines.size(), 1u);
    EXPECT_EQ(first.lines[0].left, 4.0f);
    EXPECT_EQ(first.lines[0].extent, 50.0f);
    EXPECT_EQ(first.lines[0].positions, (std::vector<float>{1, 2}));
    // The EndLine(true) made while this paragraph was empty is not remembered for the run that
    // came later.
    EXPECT_FALSE(object.GetParagraphs()[1].runs[0].IsLineEnd());
    EXPECT_EQ(object.GetParagraphs()[1].runs[0].GetText(), u"B");
}

TEST_F(TextObjectTest, WithoutAParagraphTheBuildingOperationsThrowAndChangeNothing) {
    TextObject object = Object();
    // Made outside the checks, so that an exception caught there comes from the call under test
    // and not from making the phrase.
    const auto run = Run("A");
    EXPECT_THROW(object.AddRun(*run, false, 0), std::out_of_range);
    EXPECT_THROW(object.AddLine(0, 1, {}), std::out_of_range);
    EXPECT_THROW(object.SetParagraphHeight(1), std::out_of_range);
    EXPECT_THROW(object.SetParagraphTop(1), std::out_of_range);
    EXPECT_THROW(object.EndLine(true), std::out_of_range);
    // Without a paragraph, false is the one argument EndLine accepts, as it returns before looking
    // for one.
    object.EndLine(false);
    EXPECT_TRUE(object.GetParagraphs().empty());
}

TEST_F(TextObjectTest, ARunTakesItsFontColoursAndTextState) {
    Core::TextState state = state_;
    // Mode 6 leaves 2 when divided by 4, which is fill and stroke together, so both IsFilled and
    // IsStroked are expected below.
    state.renderingMode = 6;
    state.rise = 1.5f;
    state.wordSpacing = 2.5f;
    state.characterSpacing = 0.25f;
    state.leading = 12;
    Core::GraphicsParameters params;
    params.fillColor = Core::Color::MakeRgb(0, 1, 1);
    params.strokeColor = Core::Color::MakeGray(1);
    params.fillAlpha = 0.5f;
    params.strokeAlpha = 0.25f;
    // The run matrix doubles the size: 10 points shown at 20.24.
    params.ctm = Math::Matrix::MatrixFromCoefficients(2.024f, 0, 0, 2.024f, 5, 5);
    Math::Matrix textMatrix;
    Core::CPhrase phrase(&text_, ObjectText::Parse("(Hi)").get(), textMatrix, state, params);
    const TextRun run(phrase);
    EXPECT_EQ(run.GetText(), u"Hi");
    EXPECT_EQ(run.GetFontName(), u"TestSans");
    EXPECT_FALSE(run.IsSerif());
    // 20.24 doubled is 40.48; adding 0.5 and rounding down gives 40, and half of that is 20.
    EXPECT_EQ(run.GetFontSize(), 20.0f);
    // The top byte stays 0xFF although the fill alpha is 0.5: the alpha travels in a value of its
    // own.
    EXPECT_EQ(run.GetFillColor(), 0xFF00FFFFu);
    EXPECT_EQ(run.GetStrokeColor(), 0xFFFFFFFFu);
    EXPECT_TRUE(run.IsBold());
    EXPECT_FALSE(run.IsItalic());
    EXPECT_TRUE(run.IsFilled());
    EXPECT_TRUE(run.IsStroked());
    EXPECT_EQ(run.GetFillAlpha(), 0.5f);
    EXPECT_EQ(run.GetStrokeAlpha(), 0.25f);
    EXPECT_EQ(run.GetRise(), 1.5f);
    EXPECT_EQ(run.GetWordSpacing(), 2.5f);
    EXPECT_EQ(run.GetCharSpacing(), 0.25f);
    EXPECT_EQ(run.GetLeading(), 12.0f);
    // A run made straight from a phrase has no gap and ends no line; AddRun or EndLine set these
    // later.
    EXPECT_EQ(run.GetGap(), 0.0f);
    EXPECT_FALSE(run.IsLineEnd());
}

TEST_F(TextObjectTest, ALigatureGlyphGivesEveryLetterItStandsFor) {
    // "o", one glyph for "ffi", "c", "e", a tab, a glyph of no value and "!".
    const auto phrase = Run("o?ce\t?!");
    char16_t unit = 0;
    // Glyph 1 is the first "?" and glyph 5 the second. A glyph's own text is looked at before its
    // unicode value, so "ffi" is read whole whatever single unit is stored beside it.
    phrase->GetGlyph(1).text = Core::MakeGlyphText(u"ffi", unit);
    phrase->GetGlyph(1).unicode = unit;
    phrase->GetGlyph(5).unicode = 0;
    EXPECT_EQ(GetPhraseText(*phrase), u"office!");
    EXPECT_EQ(TextRun(*phrase).GetText(), u"office!");
    // The text of a line keeps the tab and gives the glyph of no value a space.
    EXPECT_EQ(GetPhraseLineText(*phrase), u"office\t !");

    // A presentation form without a text of its own reads as its letters too; an accent drawn
    // over the letter before it reads as nothing.
    const auto forms = Run("?l?");
    // U+FB02 is the "fl" ligature. Its letters are looked up only when the glyph has no text,
    // hence the null below. "fl", the plain "l" and the silent glyph together give "fll".
    forms->GetGlyph(0).unicode = 0xFB02;
    forms->GetGlyph(0).text = nullptr;
    forms->GetGlyph(2).text = Core::SilentGlyphText();
    EXPECT_EQ(GetPhraseText(*forms), u"fll");
}

// 10.25 doubles to 20.5, plus 0.5 is 21, halved 10.5. Negative sizes mirror this with 0.5 taken
// off and rounding up, so -10.25 gives -10.5. A size as small as 0.2 becomes 0.
TEST(TextRunTest, SizesRoundToHalfPointsWithHalvesAwayFromZero) {
    const struct {
        float size;
        float rounded;
    } cases[] = {{10.24f, 10.0f}, {10.25f, 10.5f},   {10.26f, 10.5f},  {10.75f, 11.0f},
                 {0.2f, 0.0f},    {-10.25f, -10.5f}, {-10.24f, -10.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundToHalfPoints(c.size), c.rounded) << c.size;
}

// HaveSameStyle compares phrases and is looser than HasSameStyle, which AddRun uses on runs:
// stroke colour and fill alpha do not count here but do keep runs apart there.
TEST_F(TextObjectTest, PhrasesOfOneStyleForTheDocumentDifferOnlyInWhatItDoesNotShow) {
    const auto base = Run("A");
    struct Case {
        const char* name;
        std::function<void(Core::CPhrase&)> change;
        bool same;
    };
    // Sizes are compared after rounding: 10.2 becomes 10, the same as the base, while 10.3 becomes
    // 10.5. Rendering modes are compared as plain numbers, without the reduction to 0 to 3 that a
    // TextRun makes.
    const Case cases[] = {
        {"other text", [](Core::CPhrase&) {}, true},
        {"stroke colour",
         [](Core::CPhrase& p) { p.params.strokeColor = Core::Color::MakeGray(0.5f); }, true},
        {"fill alpha", [](Core::CPhrase& p) { p.params.fillAlpha = 0.5f; }, true},
        {"leading", [](Core::CPhrase& p) { p.GetTextState().leading = 3; }, true},
        {"size within the half point", [](Core::CPhrase& p) { p.GetTextState().font.size = 10.2f; },
         true},
        {"size", [](Core::CPhrase& p) { p.GetTextState().font.size = 10.3f; }, false},
        {"fill colour",
         [](Core::CPhrase& p) { p.params.fillColor = Core::Color::MakeRgb(1, 0, 0); }, false},
        {"render mode", [](Core::CPhrase& p) { p.GetTextState().renderingMode = 4; }, false},
        {"rise", [](Core::CPhrase& p) { p.GetTextState().rise = 1; }, false},
        {"word spacing", [](Core::CPhrase& p) { p.GetTextState().wordSpacing = 1; }, false},
        {"character spacing", [](Core::CPhrase& p) { p.GetTextState().characterSpacing = 1; },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new phrase for each case, so that changes do not add up. Its text differs from the
        // base throughout, which shows that text is not part of the style.
        const auto other = Run("B");
        c.change(*other);
        EXPECT_EQ(HaveSameStyle(*base, *other), c.same);
    }
}

}  // namespace
}  // namespace Converter::Preprocessing
