// The link markup, line and word splitting of message texts.
#include "app/dialogs/message_markup/markup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Message {
namespace {

// An element as "P:text", "L:text>target" or "|" for a line break.
std::vector<std::u16string> Describe(const TextList& elements) {
    std::vector<std::u16string> out;
    for (const auto& element : elements) {
        if (auto* link = dynamic_cast<HyperLink*>(element.get())) {
            out.push_back(u"L:" + link->GetText() + u">" + link->GetTarget());
        } else if (auto* plain = dynamic_cast<PlainText*>(element.get())) {
            out.push_back(u"P:" + plain->GetText());
        } else if (dynamic_cast<LineSeparator*>(element.get())) {
            out.push_back(u"|");
        } else {
            out.push_back(u"?");
        }
    }
    return out;
}

std::vector<std::u16string> Parse(std::u16string_view text) {
    TextList elements;
    ParseMarkup(text, elements);
    return Describe(elements);
}

using Texts = std::vector<std::u16string>;

TEST(ParseMarkup, CasesOfLinks) {
    struct Case {
        std::u16string text;
        Texts expected;
    };
    const Case cases[] = {
        {u"", {}},
        {u"no markup at all", {u"P:no markup at all"}},
        {u"See {hl}the site{hl=http://example.org/a?b=1&c=2} now.",
         {u"P:See ", u"L:the site>http://example.org/a?b=1&c=2", u"P: now."}},
        {u"{hl}secure{hl=https://x.org}", {u"L:secure>https://x.org"}},
        // A file target needs no separator after the colon; backslashes are target characters.
        {u"{hl}f{hl=file:C:\\dir\\a.txt}", {u"L:f>file:C:\\dir\\a.txt"}},
        {u"{hl}f{hl=ftp://h}{hl}g{hl=gopher://h}", {u"L:f>ftp://h", u"L:g>gopher://h"}},
        {u"{hl}t{hl=telnet:h}{hl}n{hl=notes://h}{hl}m{hl=ms-help://h}",
         {u"L:t>telnet:h", u"L:n>notes://h", u"L:m>ms-help://h"}},
        // A scheme in capitals, an unknown scheme, no scheme: no link.
        {u"{hl}a{hl=HTTP://x}", {u"P:{hl}a{hl=HTTP://x}"}},
        {u"{hl}a{hl=mailto:x}", {u"P:{hl}a{hl=mailto:x}"}},
        {u"{hl}a{hl=example.org}", {u"P:{hl}a{hl=example.org}"}},
        // A space ends the target before the "}": the markup stays text...
        {u"{hl}a{hl=file:///my folder/x}", {u"P:{hl}a{hl=file:///my folder/x}"}},
        // ...unless a later separator works; the display text runs up to it.
        {u"{hl}a{hl=file:///my folder}b{hl=http://ok}c",
         {u"L:a{hl=file:///my folder}b>http://ok", u"P:c"}},
        // An empty display text adds nothing; the text around it stays.
        {u"x{hl}{hl=http://a}y", {u"P:x", u"P:y"}},
        // Unclosed markup and a missing "}" are text.
        {u"{hl}abc", {u"P:{hl}abc"}},
        {u"{hl}abc{hl=http://x", {u"P:{hl}abc{hl=http://x"}},
        // Letters of any script are target characters.
        {u"{hl}jp{hl=http://\u4f8b\u3048.jp/\u00f1_1}", {u"L:jp>http://\u4f8b\u3048.jp/\u00f1_1"}},
        // A display text over two lines gives two links with one target.
        {u"{hl}one\ntwo{hl=http://a}!", {u"L:one>http://a", u"|", u"L:two>http://a", u"P:!"}},
        // Matches never overlap: the second link starts after the first ends.
        {u"{hl}a{hl=http://1}{hl}b{hl=http://2}", {u"L:a>http://1", u"L:b>http://2"}},
        // A break right before or after a link still ends its line.
        {u"a\n{hl}b{hl=http://x}\nc", {u"P:a", u"|", u"L:b>http://x", u"P:", u"|", u"P:c"}},
        {u"{hl}b\n{hl=http://x}c", {u"L:b>http://x", u"|", u"P:c"}},
        {u"a\n{hl}b{hl=http://x}", {u"P:a", u"|", u"L:b>http://x"}},
        // ...while one at the very end adds no line: only an empty element.
        {u"{hl}b{hl=http://x}\n", {u"L:b>http://x", u"P:"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parse(c.text), c.expected) << std::string(c.text.begin(), c.text.end());
    }
}

TEST(ParseMarkup, TargetStopsAtTheFirstCharacterThatCannotBeInIt) {
    EXPECT_EQ(MatchTarget(u"http://a.b/c d"), 12u);
    EXPECT_EQ(MatchTarget(u"https:"), 6u);
    EXPECT_EQ(MatchTarget(u"httpx:"), 0u);
    EXPECT_EQ(MatchTarget(u"file:"), 5u);
    EXPECT_EQ(MatchTarget(u"http//a"), 0u);
    EXPECT_EQ(MatchTarget(u"file:/a}b"), 7u);
}

TEST(SplitLines, Breaks) {
    struct Case {
        std::u16string text;
        std::vector<std::u16string_view> lines;
    };
    const Case cases[] = {
        {u"", {}},
        {u"a", {u"a"}},
        {u"a\r\nb", {u"a", u"b"}},
        {u"a\n\nb", {u"a", u"", u"b"}},
        {u"a\n", {u"a"}},
        {u"\na", {u"", u"a"}},
        {u"a\n\r\nb", {u"a", u"", u"b"}},
        {u"a\rb\fc\u0085d\u2028e\u2029f", {u"a", u"b", u"c", u"d", u"e", u"f"}},
        // A vertical tab is no break.
        {u"a\vb", {u"a\vb"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitLines(c.text), c.lines) << std::string(c.text.begin(), c.text.end());
    }
}

TEST(SplitAndAdd, BreaksBetweenLinesOnly) {
    TextList elements;
    SplitAndAdd(elements, u"a\n\nb\n");
    EXPECT_EQ(Describe(elements), (Texts{u"P:a", u"|", u"P:", u"|", u"P:b"}));
}

TEST(SplitWords, WordsKeepTheirTrailingSpaces) {
    struct Case {
        std::u16string line;
        std::vector<std::u16string_view> words;
    };
    const Case cases[] = {
        {u"", {}},
        {u"  ab  cd ", {u"  ", u"ab  ", u"cd "}},
        {u"one", {u"one"}},
        {u"   ", {u"   "}},
        // Tabs and other white space are ordinary characters.
        {u"a\tb c", {u"a\tb ", u"c"}},
        {u"a\u00a0b", {u"a\u00a0b"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitWords(c.line), c.words);
    }
}

}  // namespace
}  // namespace Message
