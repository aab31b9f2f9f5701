/*
 * Checks text runs against numbers worked out by hand: how strings and TJ arrays become runs, how
 * runs measure under scaled, turned and mirrored matrices, and how they are edited and split. The
 * fixture supplies a font at size 10, a text state and a text object; tests change the state or
 * the graphics parameters first and then show a string, because a run takes both when it is made.
 * From the expected values, the test font's letters are 0.5 em wide, its "W" 1 em and its space
 * 0.25 em, with ascent 0.8 and descent -0.2.
 */
#include "engine/page/elements/phrase.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/page/elements/content_write_context.h"
#include "engine/page/elements/test_canvas.h"
#include "engine/page/elements/test_text_font.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/resources/page_resources.h"
#include "engine/render/colour/color.h"
#include "engine/render/colour/test_resource_context.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {
namespace {

using Testing::Canvas;
using Testing::ObjectText;
using Testing::TestTextFont;

class PhraseTest : public ::testing::Test {
protected:
    PhraseTest() {
        state.font = CCore_Font(font, "F1");
        state.font.size = 10.0f;
    }

    // The text matrix is the caller's, so that a test can also check where the array leaves it.
    std::list<std::unique_ptr<CPhrase>> Shown(const char* array, Math::Matrix& textMatrix) {
        std::list<std::unique_ptr<CPhrase>> runs;
        CPhrase::GetPhrases(runs, &text, ObjectText::Parse(array).get(), textMatrix, state,
                            GraphicsParameters());
        return runs;
    }
    // Shown from a fresh text matrix, so the run matrix is the CTM in the parameters. The run
    // points at the fixture's text object but is not in its list; tests that need it there append
    // it.
    std::unique_ptr<CPhrase> Run(const char* string,
                                 const GraphicsParameters& params = GraphicsParameters()) {
        Math::Matrix textMatrix;
        return std::make_unique<CPhrase>(&text, ObjectText::Parse(string).get(), textMatrix, state,
                                         params);
    }

    std::shared_ptr<TestTextFont> font = std::make_shared<TestTextFont>();
    TextState state;
    // Runs hold a plain pointer to it. As a fixture member it outlives the runs that are local to
    // a test body.
    TextObject text{nullptr};
};

// A number n moves the next start by -n / 1000 × size × Tz / 100. At size 10, -250 adds 2.5, so
// "C" starts at 10 + 2.5 = 12.5. The numbers 100 and 200 in a row add up to -3, so "B" starts at 5
// - 3 = 2. At Tz 50 both parts halve: "AB" is 5 wide and -1000 adds 5, which puts "C" at 10.
TEST_F(PhraseTest, TjArraysMakeOneRunPerNonEmptyStringAndNumbersOnlyMoveTheNext) {
    // Each character is 0.5 × 10 = 5 units wide at Tz 100.
    const struct {
        const char* array;
        float scaling;
        std::vector<float> starts;
        float end;
    } cases[] = {
        {"[(AB) -250 (C)]", 100.0f, {0.0f, 12.5f}, 17.5f},
        {"[(A) 100 200 (B)]", 100.0f, {0.0f, 2.0f}, 7.0f},
        {"[() -100 (A)]", 100.0f, {1.0f}, 6.0f},
        {"[(A) -500]", 100.0f, {0.0f}, 10.0f},
        {"[(A) () -500 () (B)]", 100.0f, {0.0f, 10.0f}, 15.0f},
        {"[(AB) -1000 (C)]", 50.0f, {0.0f, 10.0f}, 12.5f},
        {"[]", 100.0f, {}, 0.0f},
    };
    for (const auto& c : cases) {
        state.horizontalScaling = c.scaling;
        Math::Matrix textMatrix;
        const auto runs = Shown(c.array, textMatrix);
        // Stops the test on a mismatch, as the loop below indexes the expected starts by run.
        ASSERT_EQ(runs.size(), c.starts.size()) << c.array;
        size_t i = 0;
        for (const auto& run : runs) {
            EXPECT_FLOAT_EQ(run->params.ctm.e(), c.starts[i]) << c.array << " run " << i;
            EXPECT_EQ(run->GetTextObject(), &text);
            ++i;
        }
        // The end counts a trailing number as well: "[(A) -500]" gives one run, yet the text
        // matrix stands at 5 + 5 = 10.
        EXPECT_FLOAT_EQ(textMatrix.e(), c.end) << c.array;
    }
}

// The wrong element stands after a run, before any run and at the very end, and is a name, a
// nested array and null in turn.
TEST_F(PhraseTest, ATjElementThatIsNeitherNumberNorStringThrowsCode53) {
    for (const char* array : {"[(A) /Name (B)]", "[[1] (A)]", "[(A) null]"}) {
        Math::Matrix textMatrix;
        try {
            Shown(array, textMatrix);
            // Reached when nothing was thrown. An exception of another type passes the handler
            // below and fails the test as well.
            ADD_FAILURE() << array;
        } catch (const COperand_Exception& error) {
            EXPECT_EQ(error.GetCode(), 53);
            EXPECT_NE(std::string(error.what()).find("Load_TJ"), std::string::npos);
            EXPECT_NE(std::string(error.what()).find("Core::CPhrase::GetPhrases"),
                      std::string::npos);
        }
    }
}

TEST_F(PhraseTest, LoadStringOfANonStringThrowsCode15) {
    CPhrase run(&text, state, GraphicsParameters());
    Math::Matrix textMatrix;
    try {
        run.Load_String(ObjectText::Parse("/A").get(), state, textMatrix);
        ADD_FAILURE();
    } catch (const CObjects_Exception& error) {
        EXPECT_EQ(error.GetCode(), 15);
        EXPECT_NE(std::string(error.what()).find("Text string"), std::string::npos);
    }
    // The same run is used after the failed load, so the exception must leave it able to take a
    // string. The bytes 0x41 and 0x42 are "A" and "B".
    run.Load_String(ObjectText::Parse("<4142>").get(), state, textMatrix);
    EXPECT_EQ(run.GetText(), u"AB") << "hexadecimal strings show too";
}

// With Tc 1 and Tw 5 at Tz 100 a letter advances 5 + 1 = 6 and the space 2.5 + 1 + 5 = 8.5. At Tz
// 50 the whole sum is halved, spacing included, to 3 and 4.25.
TEST_F(PhraseTest, AdvancesTakeSpacingWordSpacingOnlyOnCode32AndScaling) {
    const struct {
        float tc;
        float tw;
        float tz;
        std::vector<float> advances;  // of "A A"
    } cases[] = {
        {0, 0, 100, {5.0f, 2.5f, 5.0f}}, {0, 5, 100, {5.0f, 7.5f, 5.0f}},
        {1, 5, 100, {6.0f, 8.5f, 6.0f}}, {0, 0, 50, {2.5f, 1.25f, 2.5f}},
        {1, 5, 50, {3.0f, 4.25f, 3.0f}},
    };
    for (const auto& c : cases) {
        state.characterSpacing = c.tc;
        state.wordSpacing = c.tw;
        state.horizontalScaling = c.tz;
        const auto run = Run("(A A)");
        ASSERT_EQ(run->GetChars().size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(run->GetChars()[i]->advance, c.advances[i]) << c.tw << " " << i;
        // Recalculating gives the same advances.
        run->RecalculateWidths();
        EXPECT_FLOAT_EQ(run->GetChars()[1]->advance, c.advances[1]);
        // The plain advance ignores Tc and Tw: "A" stays at 5 for Tz 100 even in the row where its
        // advance is 6.
        EXPECT_FLOAT_EQ(run->GetChars()[0]->GetPlainAdvance(state), 5.0f * c.tz / 100.0f);
    }
    // IsSpace looks at the code bytes alone, so a default text state will do here.
    TextState plain;
    // The explicit length keeps the second byte: built from the bare literal, the string would end
    // before the 0 and the two-byte case would go untested.
    EXPECT_TRUE(PhraseGlyph(plain, std::string("\x20\x00", 2)).IsSpace());
    EXPECT_FALSE(PhraseGlyph(plain, std::string("\x20\x01", 2)).IsSpace());
    EXPECT_FALSE(PhraseGlyph(plain, std::string("A")).IsSpace());
}

TEST_F(PhraseTest, TextIsTheUnicodeValuesWithSpacesForCodesWithout) {
    // The hexadecimal escape ends after 90, since "z" is not a hexadecimal digit. The test font
    // has no Unicode value for that code, so the text shows a space in its place and keeps one
    // unit per character.
    const auto run = Run("(A\x90z)");
    EXPECT_EQ(run->GetText(), u"A z");
    // The other way round: the font encodes the character into a code, and the character itself is
    // kept as the Unicode value.
    PhraseGlyph typed(state, *font, u'Q');
    EXPECT_EQ(typed.code, "Q");
    EXPECT_EQ(typed.unicode, u'Q');
    EXPECT_FLOAT_EQ(typed.advance, 5.0f);
}

// The run starts at (5, 10), so its box reaches from 5 to 15 across and from 10 - 2 = 8 to 10 + 8
// = 18 up. The sampled point (7.5, 12) lies within the first character. Mode 4 clips but also
// fills, so it must paint like mode 0.
TEST_F(PhraseTest, InvisibleModesDrawNothingButKeepBoundsAndText) {
    GraphicsParameters red;
    red.fillColor = Color::MakeRgb(1, 0, 0);
    red.ctm = Math::Matrix::MatrixFromCoefficients(1, 0, 0, 1, 5, 10);
    for (int32_t mode : {0, 3, 4, 7}) {
        state.renderingMode = mode;
        const auto run = Run("(AB)", red);
        Canvas canvas;
        DrawContext context = canvas.Context();
        const CancelFlag cancel{false};
        // Goes through Draw, because DrawInternal expects a surface that already holds the run
        // matrix.
        run->Draw(&context, cancel);
        const bool invisible = mode == 3 || mode == 7;
        EXPECT_EQ(canvas.Rgb(7.5f, 12.0f), invisible ? 0xFFFFFFu : 0xFF0000u) << mode;
        EXPECT_EQ(run->GetBoundingBox(), Math::Rectangle(5, 18, 15, 8)) << mode;
        EXPECT_EQ(run->GetText(), u"AB");
    }
}

// The matrix takes a text point (x, y) to (100 - y, 50 + x). The ascent 8 therefore becomes the
// left edge 92, the descent -2 the right edge 102, and the width 10 runs upwards from 50 to 60.
TEST_F(PhraseTest, AQuarterTurnedRunMeasuresInItsOwnFrameAndBoxesOnThePage) {
    GraphicsParameters params;
    params.ctm = Math::Matrix::MatrixFromCoefficients(0, 1, -1, 0, 100, 50);
    const auto run = Run("(AB)", params);
    EXPECT_FLOAT_EQ(run->GetAngle(), 90.0f);
    EXPECT_FALSE(run->IsFlipped());
    const Math::Rectangle bounds = run->GetBounds();
    EXPECT_NEAR(bounds.Width(), 10.0f, 1e-4);
    EXPECT_NEAR(bounds.Height(), 10.0f, 1e-4);
    EXPECT_NEAR(run->GetAscent(), 8.0f, 1e-4);
    EXPECT_NEAR(run->GetDescent(), -2.0f, 1e-4);
    const Math::Rectangle box = run->GetBoundingBox();
    EXPECT_NEAR(box.left, 92.0f, 1e-3);
    EXPECT_NEAR(box.right, 102.0f, 1e-3);
    EXPECT_NEAR(box.bottom, 50.0f, 1e-3);
    EXPECT_NEAR(box.top, 60.0f, 1e-3);
    // The origin of the unrotated frame turns back to the run's start.
    const Math::Point origin = run->TransformDirection(run->GetOrigin());
    // In the unrotated frame the origin is (50, -100); a quarter turn takes (x, y) to (-y, x),
    // which gives (100, 50) again.
    EXPECT_NEAR(origin.x, 100.0f, 1e-3);
    EXPECT_NEAR(origin.y, 50.0f, 1e-3);

    PageElement* hit = nullptr;
    // Back in text space this point is (5, 3), inside the run. The one tried below, (105, 55), is
    // (5, -5), under the descent of -2.
    EXPECT_TRUE(run->HitTest(Math::Point(97.0f, 55.0f), hit));
    EXPECT_EQ(hit, run.get());
    EXPECT_FALSE(run->HitTest(Math::Point(105.0f, 55.0f), hit));
}

TEST_F(PhraseTest, SizeAngleFlipAndPosition) {
    GraphicsParameters params;
    params.ctm = Math::Matrix::MatrixFromCoefficients(2, 0, 0, 2, 10, 20);
    const auto run = Run("(AB)", params);
    EXPECT_FLOAT_EQ(run->GetFontSize(), 20.0f);
    // A page length of 8 is divided by the matrix scale of 2.
    EXPECT_FLOAT_EQ(run->ToTextSpaceLength(8.0f), 4.0f);
    run->SetFontSize(10.0f);
    EXPECT_FLOAT_EQ(run->GetFontSize(), 10.0f);
    EXPECT_FLOAT_EQ(run->params.ctm.e(), 10.0f) << "the origin stays";
    run->SetAngle(30.0f);
    EXPECT_NEAR(run->GetAngle(), 30.0f, 1e-3);
    EXPECT_FLOAT_EQ(run->params.ctm.e(), 10.0f);
    // Turned back first, so that the unrotated frame is the page again and the point given to
    // SetPosition can be compared with the translation directly.
    run->SetAngle(0.0f);
    run->SetPosition(Math::Point(40.0f, 30.0f));
    EXPECT_NEAR(run->params.ctm.e(), 40.0f, 1e-4);
    EXPECT_NEAR(run->params.ctm.f(), 30.0f, 1e-4);
    run->SetFlipped(true);
    EXPECT_TRUE(run->IsFlipped());
    // The flag sets a state and does not toggle it: a second call with the same value must not
    // mirror the run back.
    run->SetFlipped(true);
    EXPECT_TRUE(run->IsFlipped());
    // Widths stay positive in a mirrored run: 0.25 × 10 for the space and 0.5 × 10 for the widest
    // character, at the font size of 10 set above.
    const Math::Size space = run->GetSpaceSize();
    EXPECT_NEAR(space.width, 2.5f, 1e-4);
    EXPECT_NEAR(run->GetMaxCharWidth(), 5.0f, 1e-4);
}

// The run keeps its measures for the matrix and font size it was made with; a matrix or size
// set from outside the run is measured afresh, before and after it refreshes them.
TEST_F(PhraseTest, MeasuresFollowAMatrixOrFontSizeChangedFromOutsideTheRun) {
    GraphicsParameters params;
    params.ctm = Math::Matrix::MatrixFromCoefficients(2, 0, 0, 2, 10, 20);
    const auto run = Run("(AB)", params);
    const auto expectBounds = [&](float left, float top, float right, float bottom) {
        const Math::Rectangle bounds = run->GetBounds();
        EXPECT_NEAR(bounds.left, left, 1e-4);
        EXPECT_NEAR(bounds.top, top, 1e-4);
        EXPECT_NEAR(bounds.right, right, 1e-4);
        EXPECT_NEAR(bounds.bottom, bottom, 1e-4);
    };
    // "AB" is 10 wide in text space, ascent 8 and descent -2, all doubled by the matrix.
    expectBounds(10.0f, 36.0f, 30.0f, 16.0f);
    EXPECT_NEAR(run->GetAscent(), 16.0f, 1e-4);

    // Written past the run, which is not told. The kept measures belong to the old matrix, and the
    // bit comparison in Kept must turn them down.
    run->params.ctm = Math::Matrix::MatrixFromCoefficients(0, 1, -1, 0, 100, 50);
    // The first pass asks while the kept measures are out of date, the second after
    // RefreshGeometry has renewed them; both must give the same answers.
    for (int refreshed = 0; refreshed < 2; ++refreshed) {
        EXPECT_FLOAT_EQ(run->GetAngle(), 90.0f);
        // Undoing the quarter turn takes the page point (x, y) to (y, -x), so the start (100, 50)
        // is (50, -100) in the unrotated frame.
        EXPECT_NEAR(run->GetOrigin().x, 50.0f, 1e-3);
        EXPECT_NEAR(run->GetOrigin().y, -100.0f, 1e-3);
        EXPECT_NEAR(run->GetSize().width, 10.0f, 1e-4);
        EXPECT_NEAR(run->GetBoundingBox().left, 92.0f, 1e-3);
        EXPECT_NEAR(run->GetBoundingBox().top, 60.0f, 1e-3);
        run->RefreshGeometry();
    }

    // The matrix was refreshed at the end of the loop, so the font size is now the sole difference
    // from the kept measures. At size 20 the ascent is 0.8 × 20 = 16 and the descent -4.
    run->GetTextState().font.size = 20.0f;
    EXPECT_NEAR(run->GetAscent(), 16.0f, 1e-4);
    EXPECT_NEAR(run->GetDescent(), -4.0f, 1e-4);
    EXPECT_NEAR(run->GetBounds().Height(), 20.0f, 1e-4);
    run->params.ctm = Math::Matrix::MatrixFromCoefficients(1, 0, 0, 1, 0, 0);
    EXPECT_FALSE(run->IsFlipped());
    EXPECT_FLOAT_EQ(run->GetAngle(), 0.0f);
    // The height follows the new size but the width is still 10: the advances were worked out at
    // size 10 and stay so until RecalculateWidths.
    expectBounds(0.0f, 16.0f, 10.0f, -4.0f);
}

// Moving an upright run changes its translation alone: the scale stays exactly as it was.
TEST_F(PhraseTest, MovingAnUprightRunKeepsItsScaleExactly) {
    GraphicsParameters params;
    // Neither 0.3 nor 0.7 is exact in binary, so taking the matrix apart and building it again
    // could change the last bit. The exact comparisons below would show that.
    params.ctm = Math::Matrix::MatrixFromCoefficients(0.3f, 0, 0, 0.7f, 5, 7);
    const auto run = Run("(AB)", params);
    run->SetPosition(Math::Point(100.5f, -0.0f));
    EXPECT_EQ(run->params.ctm.a(), 0.3f);
    EXPECT_EQ(run->params.ctm.b(), 0.0f);
    EXPECT_EQ(run->params.ctm.c(), 0.0f);
    EXPECT_EQ(run->params.ctm.d(), 0.7f);
    EXPECT_EQ(run->params.ctm.e(), 100.5f);
    // Negative zero compares equal to zero, so this holds whichever sign the translation keeps.
    EXPECT_EQ(run->params.ctm.f(), 0.0f);
    EXPECT_EQ(run->GetOrigin(), Math::Point(100.5f, 0.0f));
    // A mirrored run is moved through its own frame.
    params.ctm = Math::Matrix::MatrixFromCoefficients(1, 0, 0, -1, 5, 7);
    // Here a tolerance is used, since moving a mirrored run may round.
    const auto mirrored = Run("(AB)", params);
    mirrored->SetPosition(Math::Point(20.0f, 30.0f));
    EXPECT_NEAR(mirrored->GetOrigin().x, 20.0f, 1e-4);
    EXPECT_NEAR(mirrored->GetOrigin().y, 30.0f, 1e-4);
    EXPECT_TRUE(mirrored->IsFlipped());
}

// The tops are at 108 for the two high runs and 88 for the low one. Height decides first, so the
// run at x 50 comes before the lower one at x 0; at equal height the run at x 10 comes before the
// one at x 50.
TEST_F(PhraseTest, ReadingOrderIsTopDownThenLeftToRight) {
    GraphicsParameters high;
    high.ctm = Math::Matrix::MatrixFromCoefficients(1, 0, 0, 1, 50, 100);
    GraphicsParameters low;
    low.ctm = Math::Matrix::MatrixFromCoefficients(1, 0, 0, 1, 0, 80);
    GraphicsParameters highLeft;
    highLeft.ctm = Math::Matrix::MatrixFromCoefficients(1, 0, 0, 1, 10, 100);
    const auto a = Run("(A)", high);
    const auto b = Run("(A)", low);
    const auto c = Run("(A)", highLeft);
    EXPECT_TRUE(a->PrecedesInReadingOrder(*b));
    EXPECT_FALSE(b->PrecedesInReadingOrder(*a));
    EXPECT_TRUE(c->PrecedesInReadingOrder(*a));
    // A run does not precede itself, which std::sort requires of an ordering.
    EXPECT_FALSE(a->PrecedesInReadingOrder(*a));
}

TEST_F(PhraseTest, EditingCharactersAndSplitting) {
    text.Append(Run("(ABCD)"));
    // The text object holds its runs by pointer, so this reference stays good while splitting adds
    // runs to the list.
    CPhrase& run = *text.GetRuns().front();
    run.InsertChar(1, u'W');
    // An index past the end appends here, and RemoveChar with such an index below does nothing;
    // neither throws, unlike InsertGlyph and TakeGlyph.
    run.InsertChar(99, u'z');
    EXPECT_EQ(run.GetText(), u"AWBCDz");
    // Five characters of 5 and the "W" of 10.
    EXPECT_FLOAT_EQ(run.GetWidth(), 35.0f);
    run.RemoveChar(1);
    run.RemoveChar(99);
    EXPECT_EQ(run.GetText(), u"ABCDz");

    CPhrase* tail = run.SplitAt(2);
    ASSERT_NE(tail, nullptr);
    ASSERT_EQ(text.GetRuns().size(), 2u);
    EXPECT_EQ(text.GetRuns()[1].get(), tail);
    EXPECT_EQ(run.GetText(), u"AB");
    EXPECT_EQ(tail->GetText(), u"CDz");
    EXPECT_NEAR(tail->GetOrigin().x, 10.0f, 1e-4) << "the tail starts where the head ends";

    // Cutting at 0 moves all characters to the new run and leaves this one empty but still in the
    // list. The new run goes directly behind it, ahead of the earlier tail.
    CPhrase* all = run.SplitAt(0);
    EXPECT_EQ(run.GetText(), u"");
    EXPECT_EQ(all->GetText(), u"AB");
    EXPECT_EQ(text.IndexOf(all), 1);
    // Cutting at the end is allowed too and gives an empty run. The list is now the emptied head,
    // "AB", "CDz" and the empty run.
    CPhrase* none = tail->SplitAt(tail->GetChars().size());
    EXPECT_EQ(none->GetText(), u"");
    EXPECT_EQ(tail->GetText(), u"CDz");
    EXPECT_EQ(text.GetRuns().size(), 4u);

    CPhrase loose(nullptr, state, GraphicsParameters());
    EXPECT_EQ(loose.SplitAt(0), nullptr);
}

// Cutting a run at several places at once gives the runs, positions and order that cutting
// it one place after another gives, upright, turned, mirrored and in a text object with
// runs around it.
TEST_F(PhraseTest, SplittingAtSeveralIndicesAtOnceMatchesSplittingOneAfterAnother) {
    const struct {
        const char* name;
        Math::Matrix ctm;
    } cases[] = {
        {"upright", Math::Matrix::MatrixFromCoefficients(1, 0, 0, 1, 10, -0.0f)},
        {"turned", Math::Matrix::MatrixFromCoefficients(0.8f, 0.6f, -0.6f, 0.8f, 30, 40)},
        {"mirrored", Math::Matrix::MatrixFromCoefficients(1, 0, 0, -1, 5, 700)},
    };
    // Indices into the whole string: "AB CD EF" falls into "A", "B ", "C", "D " and "EF".
    const std::vector<size_t> cuts = {1, 3, 4, 6};
    for (const auto& c : cases) {
        GraphicsParameters params;
        params.ctm = c.ctm;
        TextObject one{nullptr};
        TextObject each{nullptr};
        for (TextObject* object : {&one, &each}) {
            for (const char* string : {"(x)", "(AB CD EF)", "(y)"}) {
                Math::Matrix textMatrix;
                object->Append(std::make_unique<CPhrase>(object, ObjectText::Parse(string).get(),
                                                         textMatrix, state, params));
            }
        }
        // The run to be cut stands between two others, so a new run put at the wrong place in the
        // list shows up.
        CPhrase* piece = one.GetRuns()[1].get();
        size_t done = 0;
        for (size_t cut : cuts) {
            // Each cut applies to the last piece, which begins at the previous cut, so the index
            // is taken relative to it: 1, 2, 1 and 2.
            piece = piece->SplitAt(cut - done);
            done = cut;
        }
        const std::vector<CPhrase*> added = each.GetRuns()[1]->SplitAtEach(cuts);
        ASSERT_EQ(added.size(), cuts.size()) << c.name;
        ASSERT_EQ(each.GetRuns().size(), one.GetRuns().size()) << c.name;
        for (size_t i = 0; i < one.GetRuns().size(); ++i) {
            const CPhrase& expected = *one.GetRuns()[i];
            const CPhrase& actual = *each.GetRuns()[i];
            EXPECT_EQ(actual.GetText(), expected.GetText()) << c.name << " run " << i;
            std::array<float, 6> want{};
            std::array<float, 6> got{};
            expected.params.ctm.GetCoefficients(want);
            actual.params.ctm.GetCoefficients(got);
            // Compared without tolerance: both ways must reach the same floats, not merely close
            // ones.
            EXPECT_EQ(got, want) << c.name << " run " << i;
            EXPECT_EQ(actual.GetWidth(), expected.GetWidth()) << c.name << " run " << i;
            EXPECT_EQ(each.IndexOf(&actual), static_cast<int>(i)) << c.name;
        }
        // The first new run is at index 2, behind "x" at 0 and the head "A" at 1.
        for (size_t i = 0; i < added.size(); ++i)
            EXPECT_EQ(added[i], each.GetRuns()[i + 2].get()) << c.name;
    }
    CPhrase loose(nullptr, state, GraphicsParameters());
    EXPECT_TRUE(loose.SplitAtEach({1}).empty());
}

// Runs of one TJ array read as one line however wide its kerns: what tells them is the array's
// number, which the pieces of a split run keep and which runs of another array or another text
// object do not share.
TEST_F(PhraseTest, PiecesOfARunKeepTheNumberOfTheArrayThatShowedIt) {
    for (const char* string : {"(AB CD)", "(EF)"})
        text.Append(Run(string));
    CPhrase& first = *text.GetRuns()[0];
    CPhrase& second = *text.GetRuns()[1];
    // Both runs carry the number 0, which stands for no array and so does not match even itself.
    EXPECT_FALSE(first.ShownInOneArrayWith(second)) << "strings shown each by itself";
    first.SetShownArray(1);
    second.SetShownArray(1);
    EXPECT_TRUE(first.ShownInOneArrayWith(second));
    // Gives "AB", " " and "CD"; the two new runs are returned, while the head stays in place.
    const std::vector<CPhrase*> pieces = first.SplitAtEach({2, 3});
    ASSERT_EQ(pieces.size(), 2u);
    CPhrase* tail = second.SplitAt(1);
    ASSERT_NE(tail, nullptr);
    for (const CPhrase* piece : {pieces[0], pieces[1], tail})
        EXPECT_TRUE(piece->ShownInOneArrayWith(first));
    EXPECT_TRUE(CPhrase(*tail).ShownInOneArrayWith(second)) << "a copy";
    TextObject other{nullptr};
    Math::Matrix textMatrix;
    CPhrase elsewhere(&other, ObjectText::Parse("(GH)").get(), textMatrix, state,
                      GraphicsParameters());
    // The same number as the first run has, but numbers count within one text object, so the
    // pointers must agree too.
    elsewhere.SetShownArray(1);
    EXPECT_FALSE(elsewhere.ShownInOneArrayWith(first)) << "another text object";
    second.SetShownArray(4);
    EXPECT_FALSE(second.ShownInOneArrayWith(first)) << "another array";
}

TEST_F(PhraseTest, CharacterBoxesAndFontInfo) {
    GraphicsParameters params;
    params.fillColor = Color::MakeRgb(1, 0, 0);
    params.ctm = Math::Matrix::MatrixFromCoefficients(1, 0, 0, 1, 10, 20);
    const auto run = Run("(AWB)", params);
    // "A" takes 10 to 15, so the "W" spans 15 to 25; 20 + 8 and 20 - 2 give the top and the
    // bottom.
    EXPECT_EQ(run->GetCharBox(1), Math::Rectangle(15, 28, 25, 18));
    // Index 3 is one past the last character: GetCharBox answers with the null rectangle, where
    // GetGlyphBox and GetGlyph throw.
    EXPECT_EQ(run->GetCharBox(3), Math::Rectangle());
    EXPECT_EQ(run->GetGlyphBox(1), run->GetCharBox(1));
    EXPECT_THROW(run->GetGlyphBox(3), std::out_of_range);
    EXPECT_THROW(run->GetGlyph(3), std::out_of_range);
    EXPECT_EQ(run->GetGlyph(1).unicode, u'W');
    const PhraseFontInfo info = run->GetFontInfo();
    EXPECT_EQ(info.name.name, "TestSans");
    EXPECT_EQ(info.style, 1);
    EXPECT_FLOAT_EQ(info.size, 10.0f);
    // The mask leaves the top byte out of the comparison.
    EXPECT_EQ(info.fillColor & 0xFFFFFFu, 0xFF0000u);
}

TEST_F(PhraseTest, GlyphsAreTakenOutAndPutBackWhole) {
    const auto run = Run("(AWB)");
    std::unique_ptr<PhraseGlyph> wide = run->TakeGlyph(1);
    EXPECT_EQ(wide->unicode, u'W');
    EXPECT_EQ(run->GetText(), u"AB");
    // After the removal the run has two characters, so index 2 is the end and the glyph is
    // appended. It comes back with its own advance of 10, which makes the width 5 + 5 + 10 = 20
    // without RecalculateWidths.
    run->InsertGlyph(2, std::move(wide));
    EXPECT_EQ(run->GetText(), u"ABW");
    EXPECT_FLOAT_EQ(run->GetWidth(), 20.0f);
    EXPECT_THROW(run->TakeGlyph(3), std::out_of_range);
    // With three characters, 3 would still append and 4 is the first index refused.
    EXPECT_THROW(run->InsertGlyph(4, std::make_unique<PhraseGlyph>(state, *font, u'C')),
                 std::out_of_range);
    EXPECT_THROW(run->InsertGlyph(0, nullptr), std::invalid_argument);
    // None of the refused calls may have changed the run.
    EXPECT_EQ(run->GetText(), u"ABW");
}

TEST_F(PhraseTest, MirroredTurnedRunsMeasureInAnUprightFrame) {
    // Mirrored, then turned: the baseline runs along the angle and the glyphs hang below it.
    for (const float angle : {0.0f, 30.0f, 90.0f, 145.0f, 180.0f, 270.0f}) {
        GraphicsParameters params;
        params.ctm.Flip(false, true, false);
        params.ctm.Rotate(angle, false);
        params.ctm.Translate(40.0f, -25.0f, false);
        const auto run = Run("(AW)", params);
        EXPECT_TRUE(run->IsFlipped()) << angle;
        // Angles are reported from above -180 up to 180, so 270 reads as -90 while 180 stays 180.
        EXPECT_NEAR(run->GetAngle(), angle > 180.0f ? angle - 360.0f : angle, 1e-3) << angle;
        // The unrotated frame holds the glyphs upright: the box of "W" is 10 wide and 10 high,
        // 5 along the baseline from the origin.
        const Math::Point origin = run->GetOrigin();
        const Math::Rectangle box = run->GetGlyphBox(1);
        EXPECT_NEAR(box.left - origin.x, 5.0f, 1e-3) << angle;
        EXPECT_NEAR(box.Width(), 10.0f, 1e-3) << angle;
        EXPECT_NEAR(box.top - origin.y, 8.0f, 1e-3) << angle;
        EXPECT_NEAR(box.bottom - origin.y, -2.0f, 1e-3) << angle;
        // Its corners on the page are the glyph's own corners through the run matrix.
        const Math::Tetragon corners = run->GetCorners(box);
        // The box of "W" in text space, taken through the matrix in params. The run moves its own
        // copy, so params still holds the starting matrix for the comparisons after SetPosition.
        Math::Tetragon expected(Math::Rectangle(5.0f, 8.0f, 15.0f, -2.0f));
        params.ctm.TransformTetragon(expected);
        // Corner by corner, so a box of the right shape whose corners come in another order fails.
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(corners.corners[i].x, expected.corners[i].x, 1e-3) << angle << " " << i;
            EXPECT_NEAR(corners.corners[i].y, expected.corners[i].y, 1e-3) << angle << " " << i;
        }
        // Moving it keeps its matrix but the translation.
        run->SetPosition(Math::Point(origin.x + 3.0f, origin.y - 1.0f));
        EXPECT_NEAR(run->GetOrigin().x, origin.x + 3.0f, 1e-3) << angle;
        EXPECT_NEAR(run->GetOrigin().y, origin.y - 1.0f, 1e-3) << angle;
        EXPECT_NEAR(run->params.ctm.a(), params.ctm.a(), 1e-5) << angle;
        EXPECT_NEAR(run->params.ctm.d(), params.ctm.d(), 1e-5) << angle;
    }
}

TEST_F(PhraseTest, TurningAboutThePageOriginKeepsTheUnrotatedPlace) {
    for (const bool mirrored : {false, true}) {
        GraphicsParameters params;
        if (mirrored)
            params.ctm.Flip(false, true, false);
        // Moved after the mirroring, so the start is at (30, 40) on the page in both passes.
        params.ctm.Translate(30.0f, 40.0f, false);
        const auto run = Run("(AB)", params);
        const Math::Point before = run->GetOrigin();
        run->SetAngleAboutPageOrigin(60.0f);
        EXPECT_NEAR(run->GetAngle(), 60.0f, 1e-3) << mirrored;
        EXPECT_EQ(run->IsFlipped(), mirrored);
        // The place in the unrotated frame is what stays here; SetAngle would instead keep the
        // start on the page.
        EXPECT_NEAR(run->GetOrigin().x, before.x, 1e-3) << mirrored;
        EXPECT_NEAR(run->GetOrigin().y, before.y, 1e-3) << mirrored;
        // The page origin is the centre: the start (30, 40) turns by 60 degrees about it.
        const float c = std::cos(60.0f * 3.14159265f / 180.0f);
        const float s = std::sin(60.0f * 3.14159265f / 180.0f);
        // For 60 degrees that is about 15 - 34.64 = -19.64 across and 25.98 + 20 = 45.98 up,
        // mirrored or not, since mirroring does not affect the translation.
        EXPECT_NEAR(run->params.ctm.e(), 30.0f * c - 40.0f * s, 1e-3) << mirrored;
        EXPECT_NEAR(run->params.ctm.f(), 30.0f * s + 40.0f * c, 1e-3) << mirrored;
    }
}

}  // namespace
}  // namespace Core
