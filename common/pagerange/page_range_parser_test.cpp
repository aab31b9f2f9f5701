#include "common/pagerange/page_range_parser.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using namespace std::string_literals;
using PageList = PageRangeParser::PageList;

constexpr uint32_t kMax32 = std::numeric_limits<uint32_t>::max();

PageList Parsed(const std::u16string& text, uint32_t limit) {
    PageRangeParser parser;
    parser.Parse(text, limit);
    return parser.GetPages();
}

TEST(PageRangeParserParse, GrammarWithTenPages) {
    struct Case {
        std::u16string text;
        PageList pages;  // empty: the parse fails
    };
    const Case cases[] = {
        {u"1-3, 7", {1, 2, 3, 7}},
        {u"8-", {8, 9}},
        {u"4", {4}},
        {u"3-3", {3}},
        {u"0", {0}},
        {u"0-", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {u"9-", {9}},
        {u"2,2", {2, 2}},
        {u"3-,1", {3, 4, 5, 6, 7, 8, 9, 1}},
        {u"007", {7}},
        {u" \t\r\n\v\f1 - 2 ,\t5\f-\n", {1, 2, 5, 6, 7, 8, 9}},
        {u"5-2", {}},
        {u"10", {}},
        {u"8-10", {}},
        {u"", {}},
        {u" \t\r\n", {}},
        {u"-3", {}},
        {u"-", {}},
        {u"1 2", {}},
        {u"1-2,", {}},
        {u",1", {}},
        {u"1,,2", {}},
        {u"1-2-3", {}},
        {u"1--2", {}},
        {u"+1", {}},
        {u"1-+2", {}},
        {u"1.0", {}},
        {u"0x1", {}},
        {u"1;2", {}},
        {u"1-x", {}},
        // Ranges that held before the fault are dropped as well.
        {u"1-3,5-2", {}},
        {u"1-3,7,x", {}},
        {u"1-3 x", {}},
        // Only ASCII belongs to the grammar: fullwidth digits, a no-break space, a zero unit.
        {u"\uFF11", {}},
        {u"1\u00A0", {}},
        {u"1\u2013"
         u"3",
         {}},
        {u"1\0"s, {}},
        {u"4294967296", {}},
        {u"99999999999999999999", {}},
        {u"1-99999999999", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Parsed(c.text, 10), c.pages) << std::string(c.text.begin(), c.text.end());
    }
}

TEST(PageRangeParserParse, TheLimitBoundsEveryRange) {
    struct Case {
        std::u16string text;
        uint32_t limit;
        PageList pages;
    };
    const Case cases[] = {
        {u"0", 1, {0}},
        {u"0-", 1, {0}},
        {u"1", 1, {}},
        {u"2-", 3, {2}},
        {u"2-", 2, {}},
        {u"4294967294", kMax32, {kMax32 - 1}},
        {u"4294967293-", kMax32, {kMax32 - 2, kMax32 - 1}},
        {u"4294967295", kMax32, {}},
        // A document without pages has no page to name.
        {u"0", 0, {}},
        {u"4294967295", 0, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Parsed(c.text, c.limit), c.pages)
            << std::string(c.text.begin(), c.text.end()) << " limit " << c.limit;
    }
}

TEST(PageRangeParserParse, ReplacesTheList) {
    PageRangeParser parser;
    parser.Add(42);
    parser.Parse(u"1,2", 5);
    EXPECT_EQ(parser.GetPages(), (PageList{1, 2}));
    parser.Parse(u"1,9", 5);
    EXPECT_TRUE(parser.GetPages().empty());
    EXPECT_FALSE(parser.IsValid(true));
}

TEST(PageRangeParserList, AppendAddAndClear) {
    PageRangeParser parser;
    parser.AppendRange(3, 5);
    parser.AppendRange(5, 3);
    parser.Add(1);
    parser.AppendRange(7, 7);
    EXPECT_EQ(parser.GetPages(), (PageList{3, 4, 5, 1, 7}));
    parser.Clear();
    EXPECT_TRUE(parser.GetPages().empty());
    // The last number of the range is the largest value: the loop must still end.
    parser.AppendRange(kMax32 - 1, kMax32);
    EXPECT_EQ(parser.GetPages(), (PageList{kMax32 - 1, kMax32}));
}

TEST(PageRangeParserList, IsValidHasGapsAndContains) {
    struct Case {
        PageList pages;
        bool validWithDuplicates;
        bool validWithoutDuplicates;
        bool hasGaps;
    };
    const Case cases[] = {
        {{}, false, false, true},
        {{5}, true, true, false},
        {{2, 2}, true, false, false},
        {{3, 1, 2, 2}, true, false, false},
        {{4, 3, 2}, true, true, false},
        {{1, 3}, true, true, true},
        {{3, 1, 3}, true, false, true},
        {{0, kMax32}, true, true, true},
        {{kMax32, kMax32 - 1}, true, true, false},
    };
    for (const auto& c : cases) {
        const PageRangeParser parser(c.pages);
        EXPECT_EQ(parser.IsValid(true), c.validWithDuplicates) << ::testing::PrintToString(c.pages);
        EXPECT_EQ(parser.IsValid(false), c.validWithoutDuplicates)
            << ::testing::PrintToString(c.pages);
        EXPECT_EQ(parser.HasGaps(), c.hasGaps) << ::testing::PrintToString(c.pages);
    }
    const PageRangeParser parser(PageList{4, 0, 9});
    EXPECT_TRUE(parser.Contains(0));
    EXPECT_TRUE(parser.Contains(9));
    EXPECT_FALSE(parser.Contains(5));
    EXPECT_FALSE(PageRangeParser().Contains(0));
}

TEST(PageRangeParserList, Complement) {
    struct Case {
        PageList pages;
        PageList excluded;
        PageList result;
    };
    const Case cases[] = {
        {{2, 6}, {3, 4}, {2, 5, 6}},
        {{6, 2}, {4, 3, 4}, {2, 5, 6}},
        {{2, 6}, {0, 2, 6, 100}, {3, 4, 5}},
        {{3, 5}, {}, {3, 4, 5}},
        {{7}, {7}, {}},
        {{7}, {}, {7}},
        {{4, 5, 6}, {6, 5, 4}, {}},
        {{kMax32, kMax32 - 2}, {kMax32 - 1}, {kMax32 - 2, kMax32}},
        {{}, {1}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageRangeParser(c.pages).Complement(PageRangeParser(c.excluded)).GetPages(),
                  c.result)
            << ::testing::PrintToString(c.pages) << " without "
            << ::testing::PrintToString(c.excluded);
    }
}

}  // namespace
