/*
 * Checks the builder on runs loaded from short content streams, and its static text helpers on
 * literals and random strings. Expected RTF is mostly spelled out in full or searched for by a
 * fragment that spans a group's edge, so a stray space or brace fails the test. Each page is
 * declared before the builder that uses its runs and so outlives it. Tests that skip Build collect
 * the fonts and colours themselves.
 */
#include "engine/text/rtf/rtf_builder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/page/elements/phrase.h"
#include "engine/page/elements/phrase_glyph.h"
#include "engine/text/rtf/test_rtf_page.h"

namespace Core {
namespace {

using Testing::RtfPage;
using Entry = RTFBuilder::PhraseEntry;

const PhraseGlyph* Glyph(const CPhrase* run, size_t index) {
    return run->GetChars().at(index).get();
}

// A builder over the whole of the runs.
RTFBuilder Whole(const std::vector<CPhrase*>& runs) {
    // Needs at least one run and a glyph in the first and last of them; for an empty last run the
    // size minus one wraps round and at() throws.
    return RTFBuilder(runs.front(), runs.back(), Glyph(runs.front(), 0),
                      Glyph(runs.back(), runs.back()->GetChars().size() - 1));
}

// Null ends are fine here: without entries no run is compared or read. The lone semicolon is the
// default colour entry.
TEST(RTFBuilder, AnEmptyListIsADocumentOfEmptyTables) {
    RTFBuilder builder(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(builder.Build({}), "{\\rtf{\\fonttbl}{\\colortbl;}}");
}

TEST(RTFBuilder, ARunIsAGroupOfFontSizeColourAndUnicodeEscapes) {
    RtfPage page;
    const std::vector<CPhrase*> runs = page.Load("0 g BT /F1 12 Tf 72 700 Td (AB) Tj ET");
    ASSERT_EQ(runs.size(), 1u);
    RTFBuilder builder = Whole(runs);
    // Size 12 is 24 half-points, and black is \cf1 because number 0 belongs to the default colour.
    EXPECT_EQ(builder.Build({{runs[0], false}}),
              "{\\rtf{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
              "{\\f0\\fs24\\cf1 \\u0065 A\\u0066 B}}");
}

TEST(RTFBuilder, SizesInHalfPointsRoundedAwayFromZero) {
    // 10.25 doubles to exactly 20.5, the case that tells rounding away from zero (21) from
    // rounding to even (20). 10.2 gives 20.4 and 7.74 gives 15.48, which both go down.
    const std::pair<const char*, const char*> cases[] = {
        {"10.25", "\\fs21"}, {"10.2", "\\fs20"}, {"7.74", "\\fs15"}, {"0", "\\fs0"}};
    for (const auto& [size, expected] : cases) {
        RtfPage page;
        const std::vector<CPhrase*> runs =
            page.Load(std::string("BT /F2 ") + size + " Tf 72 700 Td (x) Tj ET");
        RTFBuilder builder = Whole(runs);
        builder.CollectFontsAndColors(runs);
        // The \cf behind the size pins its last digit; \fs21 alone would also be found in \fs210.
        EXPECT_NE(builder.GetPhraseRTF(*runs[0], false).find(std::string(expected) + "\\cf"),
                  std::string::npos)
            << size;
    }
}

TEST(RTFBuilder, EveryUnitIsAnUnsignedDecimalEscape) {
    // U+FF0C is 65292, above the signed 16-bit range, and must not turn negative. The backslash
    // and the braces fall back to "?", since as themselves they would be read as RTF syntax.
    EXPECT_EQ(RTFBuilder::EncodeUnicode(u"\u4E2D\u00E9\uFF0C\\{}"),
              "\\u20013?\\u0233?\\u65292?\\u0092?\\u0123?\\u0125?");
    EXPECT_EQ(RTFBuilder::EncodeUnicode(u""), "");
    // Built by count, because a literal holding only a zero would convert to an empty view.
    EXPECT_EQ(RTFBuilder::EncodeUnicode(std::u16string(1, u'\0')), "\\u0000?");
    // ASCII falls back to itself after the space that ends the number, digits and spaces too.
    EXPECT_EQ(RTFBuilder::EncodeUnicode(u"a1 ."), "\\u0097 a\\u0049 1\\u0032  \\u0046 .");
}

TEST(RTFBuilder, TablesHoldEachFontAndColourOnce) {
    RtfPage page;
    const std::vector<CPhrase*> runs = page.Load(
        "1 0 0 rg BT /F1 12 Tf 72 700 Td (a) Tj (b) Tj ET 0 0 1 rg BT /F2 10 Tf (c) Tj ET "
        "1 0 0 rg BT /F1 12 Tf (d) Tj ET");
    ASSERT_EQ(runs.size(), 4u);
    RTFBuilder builder = Whole(runs);
    builder.CollectFontsAndColors(runs);
    EXPECT_EQ(builder.GetFontTable(), "{\\fonttbl{\\f0 Arial;}{\\f1 Helvetica;}}");
    EXPECT_EQ(builder.GetColorTable(),
              "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}");
    // The third run brings the second font and the second colour; the fourth repeats the first
    // run's, so its colour is found at 0 again.
    EXPECT_EQ(builder.GetFontIndex(*runs[2]), 1);
    EXPECT_EQ(builder.GetColorIndex(*runs[3]), 0);
    // Colours that differ in their alpha only are one entry.
    builder.AddColor(0x00FF0000u);
    builder.AddColor(0x80FF0000u);
    EXPECT_EQ(builder.GetColorTable(),
              "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}");
    EXPECT_EQ(builder.AddFont("Arial"), 0);
    EXPECT_EQ(builder.AddFont("arial"), 2);  // names compare exactly
}

TEST(RTFBuilder, ABreakStandsBetweenTheGroupsAlone) {
    RtfPage page;
    const std::vector<CPhrase*> runs = page.Load("BT /F1 12 Tf 72 700 Td (a) Tj (b) Tj ET");
    RTFBuilder builder = Whole(runs);
    // The break reuses the first run, so it adds nothing new to the tables.
    const std::string rtf = builder.Build({{runs[0], false}, {runs[0], true}, {runs[1], false}});
    EXPECT_NE(rtf.find("\\u0097 a}\\par{\\f0"), std::string::npos) << rtf;
}

TEST(RTFBuilder, TheSelectionTrimsItsFirstAndLastRun) {
    RtfPage page;
    const std::vector<CPhrase*> runs =
        page.Load("BT /F1 12 Tf 72 700 Td (abcd) Tj (efg) Tj (hijk) Tj ET");
    {
        // Inside one run.
        RTFBuilder builder(runs[0], runs[0], Glyph(runs[0], 1), Glyph(runs[0], 2));
        EXPECT_EQ(builder.RunText(*runs[0]), u"bc");
    }
    // The first character lies in one run and the last in another, so the first run is cut only at
    // its start, the last only at its end, and the middle one stays whole.
    RTFBuilder builder(runs[0], runs[2], Glyph(runs[0], 2), Glyph(runs[2], 1));
    EXPECT_EQ(builder.RunText(*runs[0]), u"cd");
    EXPECT_EQ(builder.RunText(*runs[1]), u"efg");
    EXPECT_EQ(builder.RunText(*runs[2]), u"hi");
    const std::string rtf = builder.Build({{runs[0], false}, {runs[1], false}, {runs[2], false}});
    // The leading space is the one that ends the colour number, which proves that nothing precedes
    // the "c"; the braces prove that nothing follows the "d".
    EXPECT_NE(rtf.find(" \\u0099 c\\u0100 d}{"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find(" \\u0104 h\\u0105 i}}"), std::string::npos) << rtf;
}

TEST(RTFBuilder, EscapingAndTheThreePartsOfALabel) {
    std::u16string escaped;
    RTFBuilder::EscapeSpecialChars(u"a{b}\\c", escaped);
    EXPECT_EQ(escaped, u"a\\{b\\}\\\\c");
    // Undone after what the output holds; a backslash before anything else stays.
    std::u16string unescaped = u">";
    // The output starts with ">" to show that the helper appends. The last two backslashes stay,
    // one before an "x" and one at the end of the text, as neither starts an escape.
    RTFBuilder::UnescapeSpecialChars(u"a\\{b\\}\\\\c \\x \\", unescaped);
    EXPECT_EQ(unescaped, u">a{b}\\c \\x \\");
    struct Case {
        std::u16string label;
        std::u16string before, marked, after;
    };
    // Among the cases, an opening marker that is never closed leaves the rest in the marked part,
    // and a second marked group stays in the last part with its markers.
    const Case cases[] = {
        {u"Page {\\b 3} of 5", u"Page ", u"3", u" of 5"},
        {u"a\\{b {\\b c\\}} d", u"a{b ", u"c}", u" d"},
        {u"no marker at all }", u"no marker at all }", u"", u""},
        {u"open {\\b but never closed", u"open ", u"but never closed", u""},
        {u"x {\\b y} z {\\b w}", u"x ", u"y", u" z {\\b w}"},
        {u"a trailing backslash \\", u"a trailing backslash \\", u"", u""},
    };
    for (const Case& c : cases) {
        const RTFBuilder::StringOfThreeParts parts(c.label, u"{\\b ", u"}");
        EXPECT_EQ(parts.before, c.before);
        EXPECT_EQ(parts.marked, c.marked);
        EXPECT_EQ(parts.after, c.after);
    }
    // Escaped texts around the markers split back into themselves.
    std::mt19937 random(5);
    // Made of the characters of the markers and escapes, with "b" and "{" twice, so that pieces of
    // a marker turn up often inside the texts. The fixed seed repeats the same 300 rounds on every
    // run.
    const std::u16string alphabet = u"ab \\{}b{";
    for (int round = 0; round < 300; ++round) {
        std::u16string texts[3];
        for (std::u16string& text : texts) {
            for (int i = static_cast<int>(random() % 8); i > 0; --i)
                text.push_back(alphabet[random() % alphabet.size()]);
        }
        // Only the two markers go in unescaped, so they are the only places where the split may
        // happen. The texts have 0 to 7 characters, so empty parts can occur too.
        std::u16string label;
        RTFBuilder::EscapeSpecialChars(texts[0], label);
        label += u"{\\b ";
        RTFBuilder::EscapeSpecialChars(texts[1], label);
        label += u"}";
        RTFBuilder::EscapeSpecialChars(texts[2], label);
        const RTFBuilder::StringOfThreeParts parts(label, u"{\\b ", u"}");
        ASSERT_EQ(parts.before, texts[0]);
        ASSERT_EQ(parts.marked, texts[1]);
        ASSERT_EQ(parts.after, texts[2]);
        std::u16string escapedAlone;
        RTFBuilder::EscapeSpecialChars(texts[1], escapedAlone);
        std::u16string back;
        RTFBuilder::UnescapeSpecialChars(escapedAlone, back);
        ASSERT_EQ(back, texts[1]);
    }
}

TEST(RTFBuilder, FontNamesCannotEndTheFontTable) {
    RTFBuilder builder(nullptr, nullptr, nullptr, nullptr);
    builder.AddFont("Evil}{\\field");
    builder.AddFont("Semi;colon");
    builder.AddFont("Caf\xC3\xA9\x01\x1F");
    // Both braces and the backslash gain a backslash, the semicolon becomes its code 3b, the two
    // UTF-8 bytes of the accented letter are written one by one, and the control bytes 01 and 1F
    // vanish.
    EXPECT_EQ(builder.GetFontTable(),
              "{\\fonttbl{\\f0 Evil\\}\\{\\\\field;}{\\f1 Semi\\'3bcolon;}"
              "{\\f2 Caf\\'c3\\'a9;}}");
}

}  // namespace
}  // namespace Core
