// The label markup and the tip's RTF, against the examples worked out by hand.
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/panes/tree_view/tree_label_markup.h"

namespace {

using namespace TreeLabelMarkup;

std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

TEST(TreeLabelMarkupTest, SplitsOneBoldRun) {
    struct Case {
        std::u16string label;
        const char* before;
        const char* bold;
        const char* after;
    };
    const Case cases[] = {
        {u"abc{\\b def}ghi", "abc", "def", "ghi"},
        {u"a\\{b\\}c\\\\d", "a{b}c\\d", "", ""},        // escaped braces and backslash
        {u"x\\qy", "x\\qy", "", ""},                    // another letter keeps its backslash
        {u"end\\", "end\\", "", ""},                    // a backslash standing last
        {u"a{\\b b}c{\\b d}e", "a", "b", "c{\\b d}e"},  // a second opener is text
        {u"a}b{\\b c}d", "a}b", "c", "d"},              // a closer before the opener is text
        {u"a{\\b bcd", "a", "bcd", ""},                 // no closer: bold to the end
        {u"{\\b \\}}", "", "}", ""},                    // an escaped closer is text of the run
        {u"plain", "plain", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.label));
        const auto parts = Split(c.label);
        EXPECT_EQ(Narrow(parts.before), c.before);
        EXPECT_EQ(Narrow(parts.marked), c.bold);
        EXPECT_EQ(Narrow(parts.after), c.after);
    }
    EXPECT_EQ(Narrow(PlainText(u"abc{\\b def}ghi")), "abcdefghi");
}

TEST(TreeLabelMarkupTest, MarkerTest) {
    EXPECT_TRUE(MatchesMarker(u"ab{\\b c", 2, kOpener));
    EXPECT_FALSE(MatchesMarker(u"ab{\\b c", 1, kOpener));
    EXPECT_FALSE(MatchesMarker(u"ab{\\", 2, kOpener));  // cut short by the end
    EXPECT_FALSE(MatchesMarker(u"abc", 0, u""));        // an empty marker matches nowhere
    EXPECT_FALSE(MatchesMarker(u"abc", 3, kCloser));    // at the end: nothing there
    EXPECT_THROW(MatchesMarker(u"abc", -1, kCloser), std::invalid_argument);
    EXPECT_THROW(MatchesMarker(u"abc", 4, kCloser), std::invalid_argument);
}

TEST(TreeLabelMarkupTest, EscapesEveryUtf16Unit) {
    EXPECT_EQ(EscapePart(u"Hi"), "\\u0072?\\u0105?");
    EXPECT_EQ(EscapePart(u"A"), "\\u0065?");
    EXPECT_EQ(EscapePart(u"\u00E9"), "\\u0233?");
    EXPECT_EQ(EscapePart(u"\u4E2D"), "\\u20013?");
    EXPECT_EQ(EscapePart(u"\U0001F600"), "\\u55357?\\u56832?");
    EXPECT_EQ(EscapePart(u""), "");
}

TEST(TreeLabelMarkupTest, TipTextsOfTheWorkedExamples) {
    EXPECT_EQ(TipRtf(u"Hi", 0xFF000000u, 0),
              "{\\rtf1{\\colortbl;\\red0\\green0\\blue0;}\\cf1 \\f0\\u0072?\\u0105?{\\b }}");
    EXPECT_EQ(TipRtf(u"Hi", 0xFF0000FFu, 1),
              "{\\rtf1{\\colortbl;\\red0\\green0\\blue255;}\\cf1{\\b \\f0\\u0072?\\u0105?{\\b }}}");
}

TEST(TreeLabelMarkupTest, TipStyleGroupsAndTheBoldRun) {
    EXPECT_EQ(TipRtf(u"a{\\b b}", 0xFF102030u, 2),
              "{\\rtf1{\\colortbl;\\red16\\green32\\blue48;}\\cf1{\\i "
              "\\f0\\u0097?{\\b \\u0098?}}}");
    EXPECT_EQ(TipRtf(u"", 0xFF000000u, 3),
              "{\\rtf1{\\colortbl;\\red0\\green0\\blue0;}\\cf1{\\b\\i \\f0{\\b }}}");
    // Underline or strike-out: no style group and no space.
    EXPECT_EQ(TipRtf(u"a", 0xFF000000u, 4),
              "{\\rtf1{\\colortbl;\\red0\\green0\\blue0;}\\cf1\\f0\\u0097?{\\b }}");
}

TEST(TreeLabelMarkupTest, AComponentThatCannotBeWrittenDropsTheColourTable) {
    int calls = 0;
    const DecimalWriter failing = [&](uint32_t value) -> std::optional<std::string> {
        ++calls;
        if (value == 0x20) {
            return std::nullopt;
        }
        return std::to_string(value);
    };
    EXPECT_EQ(ColourTable(0xFF102030u, failing), "");
    EXPECT_EQ(TipRtf(u"Hi", 0xFF102030u, 0, failing), "{\\rtf1 \\f0\\u0072?\\u0105?{\\b }}");
    EXPECT_GT(calls, 0);
}

}  // namespace
