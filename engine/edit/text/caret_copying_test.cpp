/*
 * Checks the caret's copied text and RTF against pages with known letters. The plain copy is cut
 * to the symbol, the layout copy to whole word parts. Ranges are mostly passed in directly,
 * without a selection; one test selects by moving the caret.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/document/model/caret.h"
#include "engine/document/model/test_text_pages.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/phrase_glyph.h"

namespace Core {
namespace {

class CaretCopyingTest : public Testing::TextPagesTest {
protected:
    CCaret& Caret() { return document->GetCaret(); }
};

TEST_F(CaretCopyingTest, ParagraphEndsCopyAsOneReturnAndLineFeed) {
    struct Case {
        TextLocation from, to;
        std::u16string text;
    };
    // The third range ends on the first symbol of the next block, so the break after "hi" is
    // included although nothing of that block is. The last one is given backwards and yet reads
    // from "k" on page 0 to "p" on page 1.
    const Case cases[] = {
        {At(0, 0, 0, 0, 0, 0), At(0, 0, 1, 0, 0, 0), u"abcde fg\r\n"},
        {At(0, 0, 0, 0, 0, 0), At(0, 0, 1, 0, 1, 0), u"abcde fg\r\nhi"},
        {At(0, 0, 0, 0, 0, 0), At(0, 1, 0, 0, 0, 0), u"abcde fg\r\nhi\r\n"},
        {At(0, 0, 0, 0, 1, 1), At(0, 0, 0, 1, 0, 1), u"de f"},
        // Reversed, and across pages.
        {At(1, 0, 0, 0, 0, 1), At(0, 1, 0, 0, 0, 1), u"k\r\np"},
    };
    for (const Case& c : cases) {
        std::u16string text;
        std::string rtf;
        Caret().GetRangesText({{c.from, c.to}}, text, rtf);
        EXPECT_EQ(text, c.text);
        // Searching backwards from position 0 can match there alone, so this tests that the RTF
        // begins with its header.
        EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u);
    }
}

TEST_F(CaretCopyingTest, TheSelectionCopiesItsTextAndAGlyphWithoutAValueAsU_FFFD) {
    // Glyph 1 is the "m" of "lm".
    At(3, 0, 0, 0, 0, 0).GetPhrase()->GetGlyph(1).unicode = 0;
    Caret().HasText();
    Caret().MoveTo(At(3, 0, 0, 0, 0, 0));
    Caret().SetExtendSelection(true);
    Caret().MoveTo(At(3, 0, 0, 1, 1, 0));
    EXPECT_EQ(Caret().GetSelectedText(), u"l\uFFFD no") << "never a NUL, and no space made up";
}

TEST_F(CaretCopyingTest, TwoRangesAreSeparatedByALineBreakInTextAndRtf) {
    std::u16string text;
    std::string rtf;
    Caret().GetRangesText({{At(0, 0, 0, 0, 0, 0), At(0, 0, 0, 0, 1, 0)},
                           {At(0, 1, 0, 0, 0, 0), At(0, 1, 0, 0, 0, 2)}},
                          text, rtf);
    EXPECT_EQ(text, u"ab\r\njk");
    // "ab" (a, b as Unicode escapes), a paragraph break, then "jk", none of them lost.
    const size_t a = rtf.find("\\u0097 a");
    const size_t par = rtf.find("\\par");
    const size_t j = rtf.find("\\u0106 j");
    ASSERT_NE(a, std::string::npos) << rtf;
    ASSERT_NE(par, std::string::npos) << rtf;
    ASSERT_NE(j, std::string::npos) << rtf;
    EXPECT_LT(a, par);
    EXPECT_LT(par, j);
    EXPECT_NE(rtf.find("\\u0098 b"), std::string::npos);
    EXPECT_NE(rtf.find("\\u0107 k"), std::string::npos);
}

TEST_F(CaretCopyingTest, TheLayoutCopyTakesWholeWordParts) {
    std::u16string text;
    std::string rtf;
    // The end stands before "o", yet "no" is expected in full.
    Caret().GetRangesLayoutText({{At(3, 0, 0, 0, 0, 0), At(3, 0, 0, 1, 0, 1)}}, text, rtf);
    EXPECT_NE(text.find(u"lm"), std::u16string::npos);
    EXPECT_NE(text.find(u"no"), std::u16string::npos);
    EXPECT_FALSE(rtf.empty());
    text.clear();
    rtf.clear();
    // Without ranges both strings stay as passed in, here empty.
    Caret().GetRangesLayoutText({}, text, rtf);
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(rtf.empty());
}

}  // namespace
}  // namespace Core
