#include "launcher/update/version_rule.h"

#include <gtest/gtest.h>

namespace {

std::u16string Reply(std::u16string_view main, std::u16string_view minor,
                     std::u16string_view build1, std::u16string_view build2) {
    return u"<version><main>" + std::u16string(main) + u"</main><minor>" + std::u16string(minor) +
           u"</minor><build1>" + std::u16string(build1) + u"</build1><build2>" +
           std::u16string(build2) + u"</build2><url>https://example.org/new</url></version>";
}

TEST(VersionRuleTest, OnlyALargerBuild2OfTheSameLineIsOffered) {
    struct Case {
        std::u16string reply;
        CheckResult expected;
    };
    const Case cases[] = {
        {Reply(u"1", u"1", u"1", u"0"), NoUpdate},
        {Reply(u"1", u"1", u"1", u"5"), UpdateAvailable},
        {Reply(u"2", u"0", u"0", u"0"), NoUpdate},
        {Reply(u"1", u"2", u"0", u"0"), NoUpdate},
        {Reply(u"1", u"0", u"9", u"9"), NoUpdate},
        {Reply(u"1", u"1", u"2", u"9"), NoUpdate},
        {Reply(u"0", u"1", u"1", u"9"), NoUpdate},
        {Reply(u"1", u"1", u"1", u"-3"), NoUpdate},
        // Blanks and a sign before the digits, other characters after them.
        {Reply(u" +1", u"\t1", u"1x", u"  7 "), UpdateAvailable},
        {u"<main>1<minor>1<build1>1", NoUpdate},
        {u"<main>1<minor>1<build1>1<build2>", NoUpdate},
        {u"", NoUpdate},
    };
    for (const Case& c : cases) {
        std::u16string url;
        EXPECT_EQ(VersionRule::Evaluate(c.reply, url), c.expected)
            << std::string(c.reply.begin(), c.reply.end());
    }
}

TEST(VersionRuleTest, TheUrlRunsToTheNextTagAndIsEmptyWithoutOne) {
    std::u16string url;
    EXPECT_EQ(VersionRule::Evaluate(Reply(u"1", u"1", u"1", u"5"), url), UpdateAvailable);
    EXPECT_EQ(url, u"https://example.org/new");
    EXPECT_EQ(VersionRule::Evaluate(u"<main>1<minor>1<build1>1<build2>2", url), UpdateAvailable);
    EXPECT_EQ(url, u"");
    // The first occurrence of a tag counts.
    VersionRule::Evaluate(u"<url>a<url>b", url);
    EXPECT_EQ(url, u"a");
}

TEST(VersionRuleTest, AValueAtTheReplysEndStopsThere) {
    // A reply cut after "<build1>7": the value is read up to the end and no further.
    const std::u16string whole = u"<main>1<minor>1<build1>7<build2>9";
    const std::u16string_view cut = std::u16string_view(whole).substr(0, whole.find(u"<build2>"));
    EXPECT_EQ(VersionRule::TagValue(cut, u"<build1>"), u"7");
    EXPECT_EQ(VersionRule::TagValue(cut, u"<build2>"), u"");
    EXPECT_EQ(VersionRule::TagValue(u"<url>", u"<url>"), u"");
}

TEST(VersionRuleTest, ToIntegerReadsLikeTheCLibrary) {
    struct Case {
        std::u16string text;
        int32_t value;
    };
    const Case cases[] = {{u"42", 42},
                          {u"  -7", -7},
                          {u"+3z", 3},
                          {u"z3", 0},
                          {u"", 0},
                          {u"-", 0},
                          {u"99999999999", 2147483647},
                          {u"-99999999999", -2147483647 - 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(VersionRule::ToInteger(c.text), c.value);
    }
}

}  // namespace
