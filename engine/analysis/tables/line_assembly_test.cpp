#include "engine/analysis/tables/line_assembly.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/analysis/tables/test_text_pool.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"

namespace Core {
namespace {

using Testing::ContentPage;
using Testing::SortedPool;
using Testing::WordTexts;

// The index of the store whose first run is the run.
size_t IndexOf(const TextStorePool& pool, const CPhrase* run) {
    for (size_t i = 0; i < pool.size(); ++i) {
        if (pool[i]->GetFirstPhrase() == run)
            return i;
    }
    ADD_FAILURE() << "no such store";
    return 0;
}

CPhrase& RunOf(ContentPage& page, size_t text, size_t run = 0) {
    return *page.Text(text).GetRuns().at(run);
}

float Right(const CPhrase& run) {
    return run.GetBounds().right;
}

// Words set apart by a kern, with no space in the content: the first word's space of its own
// belongs between its run and the next word's in the text object, so that what is typed after
// the word follows it in the content.
TEST(LineAssembly, AWordsOwnSpaceBelongsBeforeTheRunAfterTheWord) {
    ContentPage page;
    page.Load("BT /F1 10 Tf 100 100 Td [(ab) -1000 (cd)] TJ ET");
    TextStorePool pool = SortedPool(page);
    const TextLineLayout line = SeedLine(pool, 0);
    TextObject& text = page.Text();
    ASSERT_EQ(text.GetRuns().size(), 2u);
    EXPECT_EQ(WordTexts(line.words), "ab |cd |");
    const WordSpace& space = line.words[0].GetSpace();
    ASSERT_TRUE(space.HasOwnedPhrase());
    EXPECT_EQ(space.GetAnchor(), text.GetRuns()[1].get());
    EXPECT_EQ(space.GetIndexInTextObject(), 1);
}

TEST(LineAssembly, ARunIsSplitAtItsSpacesIntoWordsAndTheLineEndGetsASpaceOfItsOwn) {
    ContentPage page;
    page.Load("BT /F1 10 Tf 100 100 Td (ab cd) Tj ET");
    TextStorePool pool = SortedPool(page);
    const TextLineLayout line = SeedLine(pool, 0);
    EXPECT_TRUE(pool.empty());
    TextObject& text = page.Text();
    ASSERT_EQ(text.GetRuns().size(), 3u);
    EXPECT_EQ(text.GetRuns()[0]->GetText(), u"ab");
    EXPECT_EQ(text.GetRuns()[1]->GetText(), u" ");
    EXPECT_EQ(text.GetRuns()[2]->GetText(), u"cd");
    EXPECT_EQ(WordTexts(line.words), "ab |cd |");
    const WordSpace& first = line.words[0].GetSpace();
    EXPECT_FALSE(first.HasOwnedPhrase());
    EXPECT_EQ(first.GetPhrase(), text.GetRuns()[1].get());
    // The made space stands where "cd" ends, belongs to the word and not to the content, and
    // belongs after "cd" there too (at the end of the text object, which has no run after it).
    const WordSpace& last = line.words[1].GetSpace();
    ASSERT_TRUE(last.HasOwnedPhrase());
    EXPECT_EQ(last.GetAnchor(), nullptr);
    EXPECT_EQ(last.GetIndexInTextObject(), 3);
    EXPECT_FLOAT_EQ(last.GetPhrase()->GetOrigin().x, Right(*text.GetRuns()[2]));
    EXPECT_EQ(text.IndexOf(last.GetPhrase()), -1);
    EXPECT_EQ(last.GetSpacing(), 0.0f);
    // The runs of the line as gathered: the one run before the split.
    EXPECT_EQ(line.runs.size(), 1u);
    EXPECT_FLOAT_EQ(line.right, MeasureLine(line));
    EXPECT_FLOAT_EQ(line.right, 100.0f + line.words[0].GetSize().width + first.GetAdvance() +
                                    line.words[1].GetSize().width);
}

// A store ending `gap` left of the seed "right" at x = 100 joins it when the gap is below
// three space widths, two when the store's first run ends in a space.
TEST(LineAssembly, LeftJoinsWithinThreeSpacesOrTwoAfterASpace) {
    struct Case {
        const char* text;
        float spaces;
        bool joins;
    };
    const Case cases[] = {
        {"(left)", 2.95f, true},  {"(left)", 3.05f, false},  {"(left)", 0.5f, true},
        {"(left )", 1.95f, true}, {"(left )", 2.05f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.spaces));
        ContentPage page;
        page.Load(std::string("BT /F1 10 Tf 100 100 Td (right) Tj ET BT /F1 10 Tf 0 100 Td ") +
                  c.text + " Tj ET");
        CPhrase& left = RunOf(page, 1);
        const float g = RunSpaceWidth(left);
        left.SetPosition(Math::Point(100.0f - c.spaces * g - left.GetSize().width, 100.0f));
        TextStorePool pool = SortedPool(page);
        const TextLineLayout line = SeedLine(pool, IndexOf(pool, &RunOf(page, 0)));
        EXPECT_EQ(line.runs.size(), c.joins ? 2u : 1u);
        EXPECT_EQ(pool.size(), c.joins ? 0u : 1u);
        if (c.joins)
            EXPECT_EQ(line.runs.front(), &left);
    }
}

// Link texts drawn in clip mode stand between spaces set at a hundredth of a point: the word
// gap before such a space, and the hair by which the one behind the link begins inside it, are
// measured in the text's own space, and a space set apart is the word's, not a word of its own.
// Courier: each glyph 6 points wide at 10 points.
TEST(LineAssembly, SpacesOfAHundredthOfAPointAroundAWordKeepItOnTheLine) {
    ContentPage page;
    page.Load(
        "BT /F2 10 Tf 100 100 Td (and Section) Tj /F1 0.01 Tf 1 0 0 1 168.74 100 Tm ( ) Tj ET "
        "BT /F2 10 Tf 1 0 0 1 168.743 100 Tm (1) Tj /F1 0.01 Tf 1 0 0 1 174.741 100 Tm ( ) Tj ET "
        "BT /F2 10 Tf 1 0 0 1 177.483 100 Tm (says) Tj ET");
    TextStorePool pool = SortedPool(page);
    const TextLineLayout line = SeedLine(pool, IndexOf(pool, &RunOf(page, 0)));
    EXPECT_TRUE(pool.empty());
    EXPECT_EQ(WordTexts(line.words), "and |Section |1 |says |");
}

TEST(LineAssembly, AStoreReachingPastTheLinesLeftEndsTheLeftSearch) {
    ContentPage page;
    page.Load(
        "BT /F1 10 Tf 100 100 Td (right) Tj ET "
        "BT /F1 10 Tf 10 100 Td (aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa) Tj ET "
        "BT /F1 10 Tf 80 100 Td (left) Tj ET");
    CPhrase& left = RunOf(page, 2);
    left.SetPosition(Math::Point(99.0f - left.GetSize().width, 100.0f));
    TextStorePool pool = SortedPool(page);
    const TextLineLayout line = SeedLine(pool, IndexOf(pool, &RunOf(page, 0)));
    // "left" would fit, but the long store comes first by its left and reaches past x = 103.
    EXPECT_EQ(line.runs, (std::vector<CPhrase*>{&RunOf(page, 0)}));
    ASSERT_EQ(pool.size(), 2u);
    EXPECT_TRUE(StoreLess(pool[0], pool[1]) || !StoreLess(pool[1], pool[0]));
}

TEST(LineAssembly, ALoweredStoreApartStaysInThePoolARaisedOneTooWhereTextStandsBetween) {
    {
        ContentPage page;
        // "tail" is small enough to sort after the lowered store: the scan goes on past a store
        // lowered by less than the line's height, so "tail" still joins; the lowered store, a
        // word gap away, does not.
        page.Load(
            "BT /F1 10 Tf 100 100 Td (base) Tj ET BT /F1 10 Tf 130 97 Td (sub) Tj ET "
            "BT /F1 5 Tf 0 100 Td (tail) Tj ET");
        CPhrase& tail = RunOf(page, 2);
        tail.SetPosition(Math::Point(Right(RunOf(page, 0)), 100.0f));
        TextStorePool pool = SortedPool(page);
        const TextLineLayout line = SeedLine(pool, IndexOf(pool, &RunOf(page, 0)));
        EXPECT_EQ(line.runs, (std::vector<CPhrase*>{&RunOf(page, 0), &tail}));
        ASSERT_EQ(pool.size(), 1u);
        EXPECT_EQ(pool[0]->GetFirstPhrase(), &RunOf(page, 1));
    }
    {
        ContentPage page;
        page.Load(
            "BT /F1 10 Tf 100 100 Td (base) Tj ET BT /F1 10 Tf 0 103 Td (sup) Tj ET "
            "BT /F1 10 Tf 0 100 Td (tail) Tj ET");
        // The raised store stands a word gap behind "tail": it touches nothing and stays.
        CPhrase& base = RunOf(page, 0);
        CPhrase& tail = RunOf(page, 2);
        tail.SetPosition(Math::Point(Right(base) + 1.0f, 100.0f));
        RunOf(page, 1).SetPosition(Math::Point(Right(tail) + 8.0f, 103.0f));
        TextStorePool pool = SortedPool(page);
        const TextLineLayout line = SeedLine(pool, IndexOf(pool, &base));
        EXPECT_EQ(line.runs, (std::vector<CPhrase*>{&base, &tail}));
        ASSERT_EQ(pool.size(), 1u);
        EXPECT_EQ(pool[0]->GetFirstPhrase(), &RunOf(page, 1));
    }
}

TEST(LineAssembly, RaisedAndLoweredLettersThatTouchTheLineJoinIt) {
    // The TeX logo: a T, an E lowered by half an x-height and kerned under it, an X kerned
    // back; and a raised mark right behind a word. Each touches its neighbour.
    ContentPage page;
    page.Load(
        "BT /F1 10 Tf 100 100 Td (the T) Tj ET BT /F1 10 Tf 0 97.85 Td (E) Tj ET "
        "BT /F1 10 Tf 0 100 Td (X logo) Tj ET BT /F1 7 Tf 0 104 Td (1) Tj ET "
        "BT /F1 10 Tf 300 80 Td (next line) Tj ET");
    CPhrase& first = RunOf(page, 0);
    CPhrase& lowered = RunOf(page, 1);
    CPhrase& rest = RunOf(page, 2);
    CPhrase& mark = RunOf(page, 3);
    lowered.SetPosition(Math::Point(Right(first) - 1.67f, 97.85f));
    rest.SetPosition(Math::Point(Right(lowered) - 1.25f, 100.0f));
    mark.SetPosition(Math::Point(Right(rest), 104.0f));
    TextStorePool pool = SortedPool(page);
    const TextLineLayout line = SeedLine(pool, IndexOf(pool, &first));
    EXPECT_EQ(line.runs, (std::vector<CPhrase*>{&first, &lowered, &rest, &mark}));
    ASSERT_EQ(pool.size(), 1u) << "the line below stays";
    EXPECT_EQ(line.baseline, 100.0f);
    EXPECT_EQ(WordTexts(line.words), "the |TEX |logo1 |");
    // The shifted letters widen the line, not its height: the line below is still found.
    EXPECT_FLOAT_EQ(line.bounds.Height(), first.GetBounds().Height());
}

// The line under "upper": a store whose top lies `drop` line heights below upper's bottom,
// of the given size and at the given x.
TEST(LineAssembly, TheLineUnderALineIsNearItsBottomOfAboutItsHeightAndOverlapsIt) {
    struct Case {
        const char* name;
        float drop;
        float size;
        float x;
        bool found;
    };
    const Case cases[] = {
        {"a tenth below", 0.1f, 10, 100, true},
        {"just within a fifth below", 0.19f, 10, 100, true},
        {"a quarter below", 0.25f, 10, 100, false},
        {"a tenth above the bottom", -0.1f, 10, 100, true},
        {"5 % taller", 0.1f, 10.5f, 100, true},
        {"15 % taller", 0.1f, 11.5f, 100, false},
        {"beside", 0.1f, 10, 300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentPage page;
        page.Load("BT /F1 10 Tf 100 100 Td (upper line) Tj ET BT /F1 " + std::to_string(c.size) +
                  " Tf 0 0 Td (lower line) Tj ET");
        const Math::Rectangle upper = RunOf(page, 0).GetBounds();
        CPhrase& lower = RunOf(page, 1);
        const float ascent = lower.GetBounds().top - lower.GetOrigin().y;
        lower.SetPosition(Math::Point(c.x, upper.bottom - c.drop * upper.Height() - ascent));
        TextStorePool pool = SortedPool(page);
        pool.erase(pool.begin());  // the upper line is taken already
        EXPECT_EQ(FindNextLineSeed(upper, pool), c.found ? 0 : -1);
    }
}

TEST(LineAssembly, WordsOfRunsByTheirGaps) {
    struct Case {
        const char* name;
        const char* second;
        float spaces;  // the gap in space widths of the second run
        const char* words;
        size_t firstParts;
        bool firstOwnsItsSpace;
    };
    const Case cases[] = {
        {"parts closer than a quarter space", "(cd)", 0.2f, "abcd |", 2, true},
        {"parts a third space apart", "(cd)", 0.3f, "ab |cd |", 1, true},
        // A quarter to the rounding of written coordinates (a thousandth of a point in 1.04)
        // joins as an exact quarter does; a hundredth more is a word gap.
        {"parts a quarter space apart, rounded up", "(cd)", 0.25f * 1.0008f, "abcd |", 2, true},
        {"parts a hundredth over a quarter space", "(cd)", 0.25f * 1.01f, "ab |cd |", 1, true},
        {"a space right behind", "( )", 0.0f, "ab |", 1, false},
        {"a space after a wider gap", "( )", 0.5f, "ab | |", 1, true},
        // Half a space of the word's font.
        {"a space of a hundredth of a point after a wider gap", "/F1 0.01 Tf ( )", 500.0f, "ab |",
         1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentPage page;
        page.Load(std::string("BT /F1 10 Tf 100 100 Td (ab) Tj ") + c.second + " Tj ET");
        CPhrase& first = RunOf(page, 0, 0);
        CPhrase& second = RunOf(page, 0, 1);
        const float gap = c.spaces * RunSpaceWidth(second);
        second.SetPosition(Math::Point(Right(first) + gap, 100.0f));
        const std::vector<Word> words = MakeWords(100.0f, {&first, &second});
        EXPECT_EQ(WordTexts(words), c.words);
        ASSERT_FALSE(words.empty());
        EXPECT_EQ(words[0].GetPartCount(), c.firstParts);
        EXPECT_EQ(words[0].GetSpace().HasOwnedPhrase(), c.firstOwnsItsSpace);
        if (c.firstParts == 2)
            EXPECT_NEAR(words[0].GetPart(0).GetSpacing(), gap, 1e-4);
        if (words.size() == 2 && words[1].GetPartCount() == 0)
            EXPECT_EQ(words[1].GetSpace().GetPhrase(), &second);
    }
}

// A TJ array that sets its letters one by one, kerned apart alike, as a letter-spaced font is
// set: its words are where a gap is wider than the letter spacing by a space (Helvetica's is
// 278 of 1000). Gaps as pdftotext and mutool read them; where they differ ("a b c d e", equal
// gaps of a whole space), as mutool does.
TEST(LineAssembly, LetterSpacedArraysOpenWordsOnlyAtTheirWordGaps) {
    struct Case {
        const char* name;
        const char* array;
        const char* words;
    };
    const Case cases[] = {
        {"letters 0.09 em apart",
         "[(F) -90 (i) -90 (r) -90 (s) -90 (t) -368 (l) -90 (i) -90 (n) -90 (e)]", "First |line |"},
        {"letters 0.2 em apart",
         "[(W) -200 (i) -200 (d) -200 (e) -478 (a) -200 (p) -200 (a) -200 (r) -200 (t)]",
         "Wide |apart |"},
        {"single letters a space apart", "[(a) -278 (b) -278 (c) -278 (d) -278 (e)]",
         "a |b |c |d |e |"},
        {"letters kerned together", "[(A) 80 (V) 80 (A) 80 (W) 80 (A)]", "AVAWA |"},
        {"a dot leader", "[(.) -500 (.) -500 (.) -500 (.) -500 (.) -500 (.)]",
         ". |. |. |. |. |. |"},
        {"thin spaces between short words", "[(Mac) -166 (O) -1 (S) -166 (X)]", "Mac |OS |X |"},
        // Kerns of a producer's rounding between letters set one by one, beside word gaps.
        {"rounding kerns between single letters", "[(5) -956 (A) -210 (t) 1 (i) -1 (p)]",
         "5 |A |tip |"},
        {"a leader after words of letters kerned one by one",
         "[(G) -5 (ener) 10 (al:) -226 (I) 19 (nit) 1 (i) -1 (a) 1 (l) -226 (r) 20 (el) -1 (ease) "
         "-466 (.) -309 (.) -309 (.) -309 (.) -309 (.) -309 (.) -309 (.) -309 (.) -309 (.) -309 "
         "(.) -309 (.) -309 (.) -309 (.) -309 (.) -309 (.) -309 (.) -309 (.) -785 (7) -1 (0)]",
         "General: |Initial |release |. |. |. |. |. |. |. |. |. |. |. |. |. |. |. |. |. |70 |"},
        // A keyword coloured apart in a listing: four letters, their gaps alike.
        {"a word of four letters alone in its array", "[(t) -90 (i) -90 (k) -90 (z)]", "tikz |"},
        {"four single letters a space apart", "[(a) -278 (b) -278 (c) -278 (d)]", "a |b |c |d |"},
        {"four letters set apart unevenly", "[(t) -90 (i) -90 (k) -200 (z)]", "t |i |k |z |"},
        // Short names of a listing set in columns, as pdftotext and mutool read them.
        {"a word of three letters alone in its array", "[(t) -89 (a) -89 (u)]", "tau |"},
        {"four letters before a bracket", "[(x) -85 (b) -85 (a) -85 (r) -190 (\\))]", "xbar |) |"},
        {"a name before its brackets",
         "[(b) -102 (e) -102 (t) -103 (a) -263 ([) -322 (i) -322 (])]", "beta |[ |i |] |"},
        {"three single letters a space apart", "[(a) -278 (b) -278 (c)]", "a |b |c |"},
        {"kerned letters between words",
         "[(far) -333 (a) 28 (w) 27 (a) 28 (y) -333 (land,) -333 (a) -667 (5)]",
         "far |away |land, |a |5 |"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentPage page;
        page.Load(std::string("BT /F1 10 Tf 100 100 Td ") + c.array + " TJ ET");
        TextStorePool pool = SortedPool(page);
        ASSERT_FALSE(pool.empty());
        const TextLineLayout line = SeedLine(pool, 0);
        EXPECT_TRUE(pool.empty());
        EXPECT_EQ(WordTexts(line.words), c.words);
    }
}

// A CJK font's code for the space takes the default width of its ideographs, an em: between a
// Latin word and the ideographs after it, a gap of a quarter em (as xeCJK sets it) is the
// Latin font's word gap. Between ideographs a tenth of their em is one, also in a font whose
// space is a quarter em (/F4). As pdftotext reads them.
TEST(LineAssembly, TheGapBeforeIdeographsAfterLatinTextIsMeasuredByTheLatinSpace) {
    const std::string map =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap 1 begincodespacerange "
        "<0000> <FFFF> endcodespacerange 3 beginbfchar <0001> <0020> <0010> <662F> <0011> "
        "<4E00> endbfchar endcmap end end";
    struct Case {
        const char* name;
        const char* content;
        const char* words;
    };
    // "Latin" is 21.68 wide in Helvetica at 10 points, an ideograph 10.
    const Case cases[] = {
        {"a quarter em after Latin text",
         "BT /F1 10 Tf 100 100 Td (Latin) Tj ET BT /F3 10 Tf 124.18 100 Td <0010> Tj ET",
         "Latin |? |"},
        {"half a point between ideographs",
         "BT /F3 10 Tf 100 100 Td <0010> Tj 10.5 0 Td <0011> Tj ET", "?? |"},
        // A line of ideographs justified by stretching the glue between them sets them apart
        // by more than a quarter of a space of a quarter em, which is no word gap.
        {"nine tenths of a point between ideographs",
         "BT /F4 10 Tf 100 100 Td <0010> Tj 10.9 0 Td <0011> Tj ET", "?? |"},
        {"a point and a half between ideographs",
         "BT /F4 10 Tf 100 100 Td <0010> Tj 11.5 0 Td <0011> Tj ET", "? |? |"},
        {"Latin text a quarter em after an ideograph",
         "BT /F3 10 Tf 100 100 Td <0010> Tj ET BT /F1 10 Tf 112.5 100 Td (after) Tj ET",
         "? |after |"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentPage page({{10, "<< /Font << /F1 11 0 R /F3 12 0 R /F4 16 0 R >> >>"},
                          {11, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
                          {12,
                           "<< /Type /Font /Subtype /Type0 /BaseFont /Song /Encoding "
                           "/Identity-H /DescendantFonts [13 0 R] /ToUnicode 14 0 R >>"},
                          {13,
                           "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Song "
                           "/CIDSystemInfo << /Registry (Adobe) /Ordering (GB1) /Supplement "
                           "5 >> /DW 1000 /FontDescriptor 15 0 R >>"},
                          {14, "<< /Length " + std::to_string(map.size()) + " >>\nstream\n" + map +
                                   "\nendstream"},
                          {15,
                           "<< /Type /FontDescriptor /FontName /Song /Flags 4 /FontBBox [0 "
                           "-120 1000 880] /Ascent 880 /Descent -120 >>"},
                          {16,
                           "<< /Type /Font /Subtype /Type0 /BaseFont /Song /Encoding "
                           "/Identity-H /DescendantFonts [17 0 R] /ToUnicode 14 0 R >>"},
                          {17,
                           "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Song "
                           "/CIDSystemInfo << /Registry (Adobe) /Ordering (GB1) /Supplement "
                           "5 >> /DW 1000 /W [1 [250]] /FontDescriptor 15 0 R >>"}});
        page.Load(c.content);
        TextStorePool pool = SortedPool(page);
        ASSERT_FALSE(pool.empty());
        const TextLineLayout line = SeedLine(pool, 0);
        EXPECT_TRUE(pool.empty());
        EXPECT_EQ(WordTexts(line.words), c.words);
    }
}

TEST(LineAssembly, ADoubleSpaceLeavesTheFirstSpaceASmallGapNotAPagePosition) {
    ContentPage page;
    page.Load("BT /F1 10 Tf 300 500 Td (ab  cd) Tj ET");
    TextStorePool pool = SortedPool(page);
    const TextLineLayout line = SeedLine(pool, 0);
    ASSERT_EQ(WordTexts(line.words), "ab | |cd |");
    EXPECT_EQ(line.words[1].GetPartCount(), 0u);
    const float spacing = line.words[0].GetSpace().GetSpacing();
    EXPECT_GT(spacing, -1e-4f);  // none but the rounding of the split
    EXPECT_LT(spacing, 0.01f);
    EXPECT_LT(std::fabs(line.words[1].GetSpace().GetSpacing()), 0.01f);
    EXPECT_EQ(page.Text().GetRuns().size(), 4u);
}

TEST(LineAssembly, SplittingKeepsEverySpaceARunOfItsOwn) {
    ContentPage page;
    page.Load("BT /F1 10 Tf 100 100 Td ( lead) Tj (a b) Tj (x) Tj (trail ) Tj ET");
    TextObject& text = page.Text();
    std::vector<CPhrase*> runs;
    for (const auto& run : text.GetRuns())
        runs.push_back(run.get());
    SplitRunsAtSpaces(runs);
    std::vector<std::u16string> texts;
    for (const CPhrase* run : runs)
        texts.push_back(run->GetText());
    EXPECT_EQ(texts,
              (std::vector<std::u16string>{u" ", u"lead", u"a", u" ", u"b", u"x", u"trail", u" "}));
    // The list and the text object hold the same runs in the same order.
    ASSERT_EQ(text.GetRuns().size(), runs.size());
    for (size_t i = 0; i < runs.size(); ++i)
        EXPECT_EQ(text.GetRuns()[i].get(), runs[i]);
}

}  // namespace
}  // namespace Core
