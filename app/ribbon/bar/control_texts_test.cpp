/*
 * Checks both text helpers against small literal examples: the table runs SplitControlText over
 * texts with none, one or several non-empty pieces, and the second test covers the mnemonic marks.
 */
#include "app/ribbon/bar/control_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(ControlTexts, TheRuleOfDescriptionAndCaption) {
    struct Case {
        std::u16string text;
        ControlTexts expected;
    };
    // The expected values follow the member order of ControlTexts: caption, tooltip, description.
    // The description therefore stands last here although it comes first in the text.
    const std::vector<Case> cases = {
        {u"", {}},
        {u"Click to open a file.\nOpen", {u"Open", u"Open", u"Click to open a file."}},
        {u"&View", {u"&View", u"&View", u"&View"}},
        // A description only: no caption, no tooltip.
        {u"Only a description.\n", {u"", u"", u"Only a description."}},
        // Empty pieces do not count.
        {u"\n\nFirst\n\nSecond\nThird", {u"Second", u"Second", u"First"}},
        {u"\n\n", {}},
        {u"\nCaption", {u"Caption", u"Caption", u"Caption"}},
    };
    // The message narrows each character to one byte, which is enough for the ASCII texts above.
    for (const Case& c : cases)
        EXPECT_EQ(SplitControlText(c.text), c.expected)
            << std::string(c.text.begin(), c.text.end());
}

TEST(ControlTexts, CaptionsLoseTheirMnemonicMarks) {
    EXPECT_EQ(WithoutMnemonics(u"&View"), u"View");
    EXPECT_EQ(WithoutMnemonics(u"Create && Convert"), u"Create & Convert");
    EXPECT_EQ(WithoutMnemonics(u"Mi&nimize the Ribbon"), u"Minimize the Ribbon");
    EXPECT_EQ(WithoutMnemonics(u"trailing&"), u"trailing");
    EXPECT_EQ(WithoutMnemonics(u""), u"");
}

}  // namespace
