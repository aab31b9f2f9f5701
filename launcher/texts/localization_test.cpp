#include "launcher/texts/localization.h"

#include <gtest/gtest.h>

namespace {

TEST(LauncherLocalizationTest, LoadTextGivesTheTableRowsAndNothingForUnknownIds) {
    struct Case {
        int32_t id;
        std::u16string text;
    };
    const Case cases[] = {
        {27,
         u"A new version is available for download.\n\nNote: You do not need to uninstall "
         u"your\nprevious version before you install this one."},
        {29, u"Error connection to server."},
        {301, u"&Cancel"},
        {302, u"&OK"},
        {303, u"Close"},
        {304, u"Yes"},
        {305, u"No"},
        {2363, u""},
        {0, u""},
        {-1, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Localization::LoadText(c.id), c.text) << c.id;
    }
}

TEST(LauncherLocalizationTest, LoadTextAfterFirstLineDropsOnlyTheFirstLine) {
    // Text 27 has three line breaks, the second right after the first: what remains starts with
    // the empty line.
    EXPECT_EQ(Localization::LoadTextAfterFirstLine(27),
              u"\nNote: You do not need to uninstall your\nprevious version before you install "
              u"this one.");
    EXPECT_EQ(Localization::LoadTextAfterFirstLine(29), u"Error connection to server.");
    EXPECT_EQ(Localization::LoadTextAfterFirstLine(2363), u"");
}

}  // namespace
