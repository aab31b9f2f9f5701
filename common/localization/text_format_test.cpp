#include "common/localization/text_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <locale>

namespace Localization {
namespace {

TEST(TextFormatTest, PlaceholdersTakeTheirArguments) {
    struct Case {
        std::u16string_view text;
        std::u16string expected;
    };
    const Case cases[] = {
        // In order, whatever their letter.
        {u"Save %s as %s images", u"Save one as two images"},
        {u"%d - %d", u"one - two"},
        {u"%dx%d dots", u"onextwo dots"},
        // By position, in any order and more than once.
        {u"Compare-[%1%] and [%2%]", u"Compare-[one] and [two]"},
        {u"[%2%] after [%1%], again %2%", u"[two] after [one], again two"},
        // Arguments that no placeholder takes are dropped.
        {u"Document is protected.", u"Document is protected."},
        {u"Only %s", u"Only one"},
        // Any other percent sign is text.
        {u"100% of the size", u"100% of the size"},
        {u"50%", u"50%"},
        {u"%x %1 %10% %%", u"%x %1 %10% %%"},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatText(c.text, {u"one", u"two"}), c.expected)
            << std::string(c.text.begin(), c.text.end());
}

TEST(TextFormatTest, PlaceholderWithoutArgumentStays) {
    EXPECT_EQ(FormatText(u"%s and %s", {u"one"}), u"one and %s");
    EXPECT_EQ(FormatText(u"[%1%] and [%2%]", {u"one"}), u"[one] and [%2%]");
    EXPECT_EQ(FormatText(u"%d", {}), u"%d");
}

TEST(TextFormatTest, ArgumentsAreNotFormattedAgain) {
    EXPECT_EQ(FormatText(u"%s: %s", {u"%s", u"%1%"}), u"%s: %1%");
}

TEST(TextFormatTest, NumbersInPlainDigitsWhateverTheLocale) {
    // A locale with digit grouping must not change the digits.
    std::locale::global(std::locale::classic());
    const char* grouped = std::setlocale(LC_ALL, "de_DE.UTF-8");
    EXPECT_EQ(FormatText(u"%d of %d", {1234567, -42}), u"1234567 of -42");
    EXPECT_EQ(FormatText(u"%1%", {std::numeric_limits<int64_t>::min()}), u"-9223372036854775808");
    EXPECT_EQ(FormatText(u"%1%", {uint16_t{65535}}), u"65535");
    EXPECT_EQ(FormatText(u"%1%", {std::numeric_limits<uint64_t>::max()}), u"18446744073709551615");
    if (grouped != nullptr)
        std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace Localization
