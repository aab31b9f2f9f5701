/*
 * Checks ReplaceAll with a table of single calls, then with a chain of calls on one string where
 * the order matters.
 */
#include "convert/replace_all.h"

#include <gtest/gtest.h>

#include <string>

namespace Converter {
namespace {

TEST(ReplaceAllTest, ReplacesEveryOccurrence) {
    // In the row "abab", the first match leaves "bab" and the search goes on at index 1, after the
    // inserted "b"; it finds "ab" there and ends with "bb".
    const struct {
        std::u16string text;
        std::u16string pattern;
        std::u16string replacement;
        std::u16string result;
    } cases[] = {
        {u"1,234,5", u",", u".", u"1.234.5"},
        {u" 1 234 ", u" ", u"", u"1234"},
        {u"   ", u" ", u"", u""},
        {u"abab", u"ab", u"b", u"bb"},
        // The replacement holds the pattern: it is not replaced again.
        {u"a&b", u"&", u"&amp;", u"a&amp;b"},
        {u"aa", u"a", u"aa", u"aaaa"},
        {u"none", u"x", u"y", u"none"},
        {u"", u"x", u"y", u""},
        {u"keep", u"", u"y", u"keep"},
        {u"keep", u"", u"", u"keep"},
    };
    for (const auto& c : cases) {
        // ReplaceAll edits its argument, so a copy is passed and c.text stays whole for the
        // failure message.
        std::u16string text = c.text;
        ReplaceAll(text, c.pattern, c.replacement);
        EXPECT_EQ(text, c.result) << testing::PrintToString(c.text) << " / "
                                  << testing::PrintToString(c.pattern);
    }
}

TEST(ReplaceAllTest, TheHtmlEscapesInTheirOrder) {
    std::u16string text = u"<a href=\"x\">Tom & 'Jerry'</a>";
    // The ampersand comes first because the later replacements bring ampersands of their own:
    // escaped last, it would turn "&lt;" into "&amp;lt;".
    const std::pair<std::u16string, std::u16string> escapes[] = {
        {u"&", u"&amp;"},   {u"<", u"&lt;"},  {u">", u"&gt;"},
        {u"\"", u"&quot;"}, {u"'", u"&#39;"}, {u" ", u"&nbsp;"},
    };
    for (const auto& [pattern, replacement] : escapes)
        ReplaceAll(text, pattern, replacement);
    EXPECT_EQ(text,
              u"&lt;a&nbsp;href=&quot;x&quot;&gt;Tom&nbsp;&amp;&nbsp;&#39;Jerry&#39;&lt;/a&gt;");
}

}  // namespace
}  // namespace Converter
