/*
 * Checks the text model, from single symbols up to whole blocks, against numbers worked out by
 * hand. The tests build runs through the fixture, wrap them in parts, words and paragraphs and
 * append those to a block; where placed positions matter they call Layout before reading them.
 * Model objects point at runs, so a test often edits by one path and reads back by the other, say
 * a part's symbol and the run's glyph list. Geometry lives in two spaces: run origins and glyph
 * boxes are in block space, and the block's transform carries them to the page.
 */
#include "engine/text/blocks/text_block.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/text/blocks/test_text_model.h"

namespace Core {
namespace {

using Testing::TextModelTest;

class TextBlockModelTest : public TextModelTest {};

// A placement that mirrors vertically (when asked), then turns by the angle: the frame of the
// runs of a block with that angle and flag.
Math::Matrix Placement(float angle, bool mirrored) {
    // The order matters: mirroring after the turn instead would give a frame turned by the
    // opposite angle, and quads would match only at angles such as 0 where both orders agree.
    Math::Matrix matrix;
    if (mirrored)
        matrix.Flip(false, true, false);
    matrix.Rotate(angle, false);
    return matrix;
}

// Both checks are non-fatal, so a loop over angles or runs goes on after a miss and `what` tells
// which pass it came from.
void ExpectNear(const Math::Point& actual, const Math::Point& expected, float tolerance,
                const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

// A symbol is a run and an index, so after an edit the part must count from 0 without gaps and
// agree with the run's own glyph list.
TEST_F(TextBlockModelTest, SymbolEditsKeepSymbolIOnGlyphIOfTheRun) {
    CPhrase* run = Run("abc");
    WordPart part(0.0f, run);
    ASSERT_EQ(part.GetSymbolCount(), 3u);

    // Removal hands the glyph to the caller, who keeps it alive here to insert it again further
    // down. "abc" becomes "ac", so index 1 now names the c.
    std::unique_ptr<PhraseGlyph> removed = part.RemoveSymbol(1);
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->unicode, u'b');
    ASSERT_EQ(part.GetSymbolCount(), 2u);
    ASSERT_EQ(run->GetChars().size(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(part.GetSymbol(i).GetIndex(), i);
        EXPECT_EQ(part.GetSymbol(i).GetPhrase(), run);
    }
    EXPECT_EQ(part.GetSymbol(1).GetUnicode(), u'c');

    // A glyph measured at size 20 takes the run's size once inserted.
    TextState large = state;
    large.font.size = 20.0f;
    auto wide = std::make_unique<PhraseGlyph>(large, *font, u'W');
    EXPECT_FLOAT_EQ(wide->advance, 20.0f);
    // "ac" becomes "Wac", b at 2 gives "Wabc" and the append "Wabcd". The 2 already counts the W:
    // with the first two insertions swapped the text would read "Wacbd".
    part.InsertSymbol(0, std::move(wide));
    part.InsertSymbol(2, std::move(removed));
    part.AppendSymbol(std::make_unique<PhraseGlyph>(state, *font, u'd'));
    EXPECT_EQ(run->GetText(), u"Wabcd");
    ASSERT_EQ(part.GetSymbolCount(), 5u);
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(part.GetSymbol(i).GetIndex(), i);
    EXPECT_EQ(part.GetSymbol(2).GetUnicode(), u'b');
    // W shrinks from 20 at size 20 to 10 in the run and the other four glyphs take 5 each, 30 in
    // total. Had W kept its old advance the sum would be 40.
    EXPECT_FLOAT_EQ(part.GetAdvance(), 10.0f + 4 * 5.0f) << "advances recomputed";

    // Indexes outside the part change nothing.
    EXPECT_THROW(part.RemoveSymbol(5), std::out_of_range);
    EXPECT_THROW(part.InsertSymbol(6, std::make_unique<PhraseGlyph>(state, *font, u'x')),
                 std::out_of_range);
    EXPECT_EQ(run->GetText(), u"Wabcd");
    EXPECT_EQ(part.GetSymbolCount(), 5u);
}

TEST_F(TextBlockModelTest, SymbolsReadAndMarkTheirGlyphs) {
    CPhrase* run = Run("aB");
    // Both symbols hold just the run and an index, so the glyph changes made below show through
    // them without rebuilding either.
    const TextChar a(run, 0);
    const TextChar b(run, 1);
    EXPECT_TRUE(a.IsChar(u'a'));
    EXPECT_FALSE(a.IsChar(u'A'));
    EXPECT_TRUE(a.EqualsIgnoreCase(u'A'));
    EXPECT_TRUE(b.EqualsIgnoreCase(u'b'));
    EXPECT_FALSE(b.EqualsIgnoreCase(u'c'));
    // Letters beyond ASCII fold too, whatever the process locale.
    const std::pair<char16_t, char16_t> pairs[] = {
        {u'\u00C9', u'\u00E9'}, {u'\u03A3', u'\u03C3'}, {u'\u0416', u'\u0436'}};
    for (const auto& [upper, lower] : pairs) {
        run->GetGlyph(0).unicode = upper;
        EXPECT_TRUE(a.EqualsIgnoreCase(lower)) << int(upper);
        EXPECT_FALSE(a.EqualsIgnoreCase(u'e')) << int(upper);
    }

    // Marking works on a const symbol because the flag is kept in the glyph; the run's own list is
    // read to show that the write arrived there.
    b.SetSelected(true);
    EXPECT_TRUE(b.IsSelected());
    EXPECT_TRUE(run->GetChars()[1]->selected);
    EXPECT_FALSE(a.IsSelected());
    EXPECT_EQ(b.GetGlyphBox(), run->GetCharBox(1));

    // Equality compares the run and the index, so stepping from 0 to 1 and back is enough to equal
    // b and then a.
    TextChar moving(run, 0);
    moving.Next();
    EXPECT_EQ(moving, b);
    moving.Previous();
    EXPECT_EQ(moving, a);
}

TEST_F(TextBlockModelTest, EveryIndexedAccessOutsideItsSequenceRaisesOutOfRange) {
    TextBlock block(Math::Point(0, 100), 200, 0, false);
    block.AppendParagraph(MakeParagraph({MakeWord({"ab"})}));
    // These references reach into the block's own containers. They stay usable across the calls
    // below because each call must throw before it inserts or erases anything.
    Paragraph& paragraph = block.GetParagraph(0);
    Word& word = paragraph.GetWord(0);
    WordPart& part = word.GetPart(0);
    const std::function<void()> calls[] = {
        [&] { block.GetParagraph(1); },
        [&] { block.RemoveParagraph(1); },
        [&] { block.InsertParagraph(2, paragraph); },
        [&] { paragraph.GetWord(1); },
        [&] { paragraph.RemoveWord(1); },
        [&] { paragraph.InsertWord(2, word); },
        [&] { word.GetPart(1); },
        [&] { word.RemovePart(1); },
        [&] { word.InsertPart(2, part); },
        [&] { part.GetSymbol(2); },
        [&] { TextChar(part.GetPhrase(), 2).GetUnicode(); },
        [&] { TextChar(part.GetPhrase(), 7).SetSelected(true); },
        [&] { TextChar().GetGlyphBox(); },
        [&] { paragraph.FirstWordOfLine(0); },
    };
    for (size_t i = 0; i < std::size(calls); ++i)
        EXPECT_THROW(calls[i](), std::out_of_range) << "call " << i;
    // Counts as built prove that the index test comes before any change to the sequences.
    EXPECT_EQ(block.GetParagraphCount(), 1u);
    EXPECT_EQ(paragraph.GetWordCount(), 1u);
    EXPECT_EQ(word.GetPartCount(), 1u);
    EXPECT_EQ(part.GetSymbolCount(), 2u);
}

TEST_F(TextBlockModelTest, AppendingAParagraphAddsItsHeightInsertingAndRemovingDoNot) {
    Paragraph paragraph(Math::Point(), 6.0f, 0, 0, 0, 0, 1.0f, 0);
    // The height covers the 6 given to the constructor as well as the lines, which leaves 20 - 6 =
    // 14 for the lines.
    paragraph.SetHeight(20.0f);
    EXPECT_FLOAT_EQ(paragraph.GetLinesHeight(), 14.0f);
    EXPECT_FLOAT_EQ(paragraph.GetHeight(), 20.0f);

    TextBlock block(Math::Point(10, 100), 200, 0, false);
    block.AppendParagraph(paragraph);
    EXPECT_FLOAT_EQ(block.GetSize().height, 20.0f);
    // Two paragraphs of 20 now stand in a block whose height still reads 20: a caller that inserts
    // or removes cannot rely on the height following.
    block.InsertParagraph(0, paragraph);
    EXPECT_FLOAT_EQ(block.GetSize().height, 20.0f);
    EXPECT_EQ(block.GetParagraphCount(), 2u);
    const Paragraph out = block.RemoveParagraph(1);
    EXPECT_FLOAT_EQ(out.GetHeight(), 20.0f);
    EXPECT_FLOAT_EQ(block.GetSize().height, 20.0f);
    // Width 200 from x 10 reaches 210, and height 20 down from y 100 reaches 80.
    EXPECT_EQ(block.GetBounds(), Math::Rectangle(10, 100, 210, 80));
}

TEST_F(TextBlockModelTest, RightIndentsAreWrittenAsFarAsBothListsGo) {
    TextBlock block(Math::Point(), 100, 0, false);
    for (float indent : {1.0f, 2.0f, 3.0f})
        block.AppendParagraph(Paragraph(Math::Point(), 0, 0, indent, 0, 0, 1, 0));
    EXPECT_EQ(block.GetRightIndents(), (std::vector<float>{1, 2, 3}));
    // One value for three paragraphs changes the first and leaves 2 and 3 as they were.
    block.SetRightIndents({7});
    EXPECT_EQ(block.GetRightIndents(), (std::vector<float>{7, 2, 3}));
    // Five values for three paragraphs: the surplus 8 and 9 are dropped without an error or a new
    // paragraph.
    block.SetRightIndents({4, 5, 6, 8, 9});
    EXPECT_EQ(block.GetRightIndents(), (std::vector<float>{4, 5, 6}));
}

TEST_F(TextBlockModelTest, WordMeasuresTakeRisesSpacingsAndTheSpace) {
    // "ab" on the baseline, "c" raised 3 with 1 of spacing, the space lowered 1.
    Word word(WordSpace(-1.0f, Run(" ")));
    // Glyphs here reach 8 above and 2 below their baseline, so "ab" spans 8 to -2, the raised c 11
    // to 1 and the lowered space 7 to -3.
    word.AppendPart(WordPart(0.0f, Run("ab")));
    WordPart raised(3.0f, Run("c"));
    raised.SetSpacing(1.0f);
    word.AppendPart(raised);

    EXPECT_FLOAT_EQ(word.GetAscent(), 11.0f);
    EXPECT_FLOAT_EQ(word.GetDescent(), -3.0f) << "the space's descent counts";
    // Width is 10 for "ab" plus 5 + 1 for c; height is 11 - (-2), the -2 coming from "ab".
    EXPECT_EQ(word.GetSize(), Math::Size(16.0f, 13.0f)) << "the space does not";
    // The size's width of 16 plus 2.5 for the space.
    EXPECT_FLOAT_EQ(word.GetWidth(), 18.5f);
    EXPECT_EQ(word.GetText(), u"abc ");

    // Runs follow one another by advance, spacing included: c starts at 10 + 10 and the space at
    // 20 + 6. The y given is the baseline, to which each rise is added, hence 53 and 49.
    word.SetPosition(Math::Point(10.0f, 50.0f));
    ExpectNear(word.GetPart(0).GetPhrase()->GetOrigin(), Math::Point(10, 50), 1e-4f, "ab");
    ExpectNear(word.GetPart(1).GetPhrase()->GetOrigin(), Math::Point(20, 53), 1e-4f, "c");
    ExpectNear(word.GetSpace().GetPhrase()->GetOrigin(), Math::Point(26, 49), 1e-4f, "space");
    // The right edge is that of the glyph c, 20 + 5: its trailing spacing counts in the advance
    // but not in the bounds. Vertically they run from 50 - 2 to 53 + 8.
    const Math::Rectangle bounds = word.GetBounds();
    EXPECT_FLOAT_EQ(bounds.left, 10.0f);
    EXPECT_FLOAT_EQ(bounds.right, 25.0f);
    EXPECT_FLOAT_EQ(bounds.bottom, 48.0f);
    EXPECT_FLOAT_EQ(bounds.top, 61.0f);
}

TEST_F(TextBlockModelTest, AWordWithoutPartsIsItsSpaceAtZeroWidth) {
    // The space's run lies at (20, 30), so its box goes from 28 to 38. Size and bounds keep that
    // height at zero width, while GetWidth still adds the advance of 2.5.
    const Word word(WordSpace(0.0f, Run(" ", 20.0f, 30.0f)));
    EXPECT_EQ(word.GetSize(), Math::Size(0.0f, 10.0f));
    EXPECT_FLOAT_EQ(word.GetWidth(), 2.5f);
    const Math::Rectangle bounds = word.GetBounds();
    EXPECT_FLOAT_EQ(bounds.left, 20.0f);
    EXPECT_FLOAT_EQ(bounds.right, 20.0f);
    EXPECT_FLOAT_EQ(bounds.bottom, 28.0f);
    EXPECT_FLOAT_EQ(bounds.top, 38.0f);
    EXPECT_EQ(word.GetText(), u" ");
}

// A space the model owns stands before its anchor run; once an edit has removed that run the
// space goes after the object's runs (and the removed run is never read).
TEST_F(TextBlockModelTest, AnOwnedSpaceStandsBeforeItsAnchorOrAfterTheRunsWhenItIsGone) {
    Run("a");
    CPhrase* anchor = Run("b");
    Run("c");
    // The runs a, b, c have indexes 0, 1, 2, and the space takes the index of its anchor b.
    const WordSpace space(0.0f, OwnedSpace(), anchor);
    EXPECT_EQ(space.GetIndexInTextObject(), 1);
    // With b gone two runs remain, so the space falls to index 2, behind c.
    text.RemoveAt(1);
    EXPECT_EQ(space.GetIndexInTextObject(), 2);
}

TEST_F(TextBlockModelTest, TextEndsEachParagraphWithCarriageReturnAndLineFeed) {
    TextBlock two(Math::Point(), 100, 0, false);
    // Each word's own text ends in a space; between words it stays, and after the paragraph's last
    // word the line end stands in its place.
    two.AppendParagraph(MakeParagraph({MakeWord({"a"}), MakeWord({"b"})}));
    EXPECT_EQ(two.GetText(), u"a b\r\n");

    TextBlock three(Math::Point(), 100, 0, false);
    // Two parts of one word join without a space, giving "ab".
    three.AppendParagraph(MakeParagraph({MakeWord({"a", "b"})}));
    three.AppendParagraph(MakeParagraph({}));
    three.AppendParagraph(MakeParagraph({MakeWord({"c"})}));
    EXPECT_EQ(three.GetText(), u"ab\r\n\r\nc\r\n") << "the empty paragraph keeps the first's LF";

    TextBlock empty(Math::Point(), 100, 0, false);
    empty.AppendParagraph(MakeParagraph({}));
    EXPECT_EQ(empty.GetText(), u"\r\n");
}

TEST_F(TextBlockModelTest, PageRunsQuadsAndContainmentLeaveOwnedSpacesOut) {
    // Creation order fixes the indexes in the text object checked at the end: ab 0, c 1, the space
    // 2, d 3 and x 4. The owned space has no index there.
    CPhrase* ab = Run("ab");
    CPhrase* c = Run("c");
    CPhrase* space = Run(" ");
    CPhrase* d = Run("d");
    CPhrase* elsewhere = Run("x");
    const std::shared_ptr<CPhrase> owned = OwnedSpace();

    Word first(WordSpace(0.0f, space));
    first.AppendPart(WordPart(0.0f, ab));
    first.AppendPart(WordPart(0.0f, c));
    Word second(WordSpace(0.0f, owned, d));
    second.AppendPart(WordPart(0.0f, d));
    {
        // The count is compared with its value just before the copy, since `owned` and `second`
        // already hold shares. The inner scope releases the copy again.
        const long shares = owned.use_count();
        const Word copy = second;
        EXPECT_EQ(owned.use_count(), shares + 1) << "copies share the owned run";
        EXPECT_EQ(copy.GetSpace().GetPhrase(), owned.get());
    }

    TextBlock block(Math::Point(0, 100), 200, 0, false);
    block.AppendParagraph(MakeParagraph({first}));
    block.AppendParagraph(MakeParagraph({second}));
    // Runs come in reading order, each word's space after its parts; the owned space is missing
    // because it is not a run of the page.
    EXPECT_EQ(block.GetPhrases(), (std::vector<CPhrase*>{ab, c, space, d}));
    const std::deque<Word> words = block.GetWords();
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[1].GetSpace().GetOwnedPhrase(), owned);
    // Six glyphs: a, b, c, the space run, d and the owned space, which is no page run but still
    // has a quad.
    EXPECT_EQ(block.GetSymbolQuads().size(), 6u);

    for (PageElement* inside : std::initializer_list<PageElement*>{ab, c, space, d, owned.get()})
        EXPECT_TRUE(block.ContainsPhrase(inside));
    EXPECT_FALSE(block.ContainsPhrase(elsewhere));
    EXPECT_FALSE(block.ContainsPhrase(nullptr));

    // An anchored space reports d's index 3; without an anchor it reports 5, the number of runs.
    EXPECT_EQ(WordPart(0.0f, c).GetIndexInTextObject(), 1);
    EXPECT_EQ(first.GetSpace().GetIndexInTextObject(), 2);
    EXPECT_EQ(second.GetSpace().GetIndexInTextObject(), 3) << "before its anchor";
    EXPECT_EQ(WordSpace(0.0f, owned, nullptr).GetIndexInTextObject(), 5) << "at the end";
}

TEST_F(TextBlockModelTest, TurningABlockKeepsItsRunsInPlaceInBlockSpace) {
    // Both ways of turning must give the page runs the same result; they differ in what happens to
    // the owned space.
    for (const bool pageRunsOnly : {false, true}) {
        const std::shared_ptr<CPhrase> owned = OwnedSpace();
        Word word(WordSpace(0.0f, owned, nullptr));
        word.AppendPart(WordPart(0.0f, Run("ab")));
        Word next(WordSpace(0.0f, Run(" ")));
        next.AppendPart(WordPart(0.0f, Run("c")));
        TextBlock block(Math::Point(30, 200), 100, 0, false);
        block.AppendParagraph(MakeParagraph({word, next}));
        block.Layout();
        std::vector<Math::Point> before;
        // Origins are taken after Layout, so that the comparison below sees the effect of the turn
        // alone.
        for (CPhrase* run : block.GetPhrases())
            before.push_back(run->GetOrigin());

        if (pageRunsOnly)
            block.SetAngleOnPageRuns(30.0f);
        else
            block.SetAngle(30.0f);
        EXPECT_FLOAT_EQ(block.GetAngle(), 30.0f);
        const std::vector<CPhrase*> runs = block.GetPhrases();
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_NEAR(runs[i]->GetAngle(), 30.0f, 1e-3) << i;
            // Origins are in block space, so a turn must leave them where they were although the
            // block now lies differently on the page.
            ExpectNear(runs[i]->GetOrigin(), before[i], 1e-3f, "run " + std::to_string(i));
        }
        // The owned space turns with SetAngle and keeps its angle of 0 with SetAngleOnPageRuns.
        EXPECT_NEAR(owned->GetAngle(), pageRunsOnly ? 0.0f : 30.0f, 1e-3) << pageRunsOnly;
        // The page sees the turned block: the first glyph's corner is the block's point turned.
        const Math::Tetragon quad = block.GetSymbolQuads().front();
        ExpectNear(quad.corners[0],
                   block.TransformPoint(block.GetParagraph(0).GetWord(0).GetBounds().LeftBottom()),
                   1e-3f, "first glyph");
    }
}

TEST_F(TextBlockModelTest, BlockSpaceMapsBothWaysAtEveryAngleMirroredOrNot) {
    for (const float angle : {0.0f, 30.0f, 90.0f, 145.0f, 270.0f}) {
        for (const bool mirrored : {false, true}) {
            const std::string what = std::to_string(angle) + (mirrored ? " mirrored" : " upright");
            // Runs and block get the same angle and mirroring; with different frames the quads
            // could not match the block's corners.
            const Math::Matrix placement = Placement(angle, mirrored);
            TextBlock block(Math::Point(40, 300), 300, angle, mirrored);
            block.AppendParagraph(MakeParagraph({MakeWord({"ab", "W"}, placement)}));
            block.Layout();
            for (const Math::Point p :
                 {Math::Point(0, 0), Math::Point(12.5f, -7), Math::Point(-310, 420)}) {
                // Both orders are tried, as each transform must undo the other, also for points
                // far outside the block.
                ExpectNear(block.InverseTransformPoint(block.TransformPoint(p)), p, 1e-3f, what);
                ExpectNear(block.TransformPoint(block.InverseTransformPoint(p)), p, 1e-3f, what);
            }
            // The runs' glyph quads are the block's glyph boxes carried to the page, and a
            // point inside a quad comes back inside the box of that glyph and no other.
            const std::vector<Math::Tetragon> quads = block.GetSymbolQuads();
            const WordPart& part = block.GetParagraph(0).GetWord(0).GetPart(0);
            ASSERT_EQ(quads.size(), 4u);
            // Quads 0 and 1 belong to the part "ab"; the other two are the W and the word's space.
            for (uint32_t i = 0; i < 2; ++i) {
                const Math::Rectangle box = part.GetSymbol(i).GetGlyphBox();
                const Math::Tetragon corners = block.GetCorners(box);
                for (int k = 0; k < 4; ++k)
                    ExpectNear(quads[i].corners[k], corners.corners[k], 1e-3f,
                               what + " corner " + std::to_string(k));
                const Math::Point inside = block.InverseTransformPoint(quads[i].Center());
                for (uint32_t j = 0; j < 2; ++j)
                    EXPECT_EQ(part.GetSymbol(j).GetGlyphBox().Contains(inside), i == j)
                        << what << " glyph " << i << " against " << j;
            }
        }
    }
}

}  // namespace
}  // namespace Core
