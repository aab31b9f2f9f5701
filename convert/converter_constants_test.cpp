/*
 * Pins the results of entity replacement and of the choice of a Word template with tables of
 * inputs and the texts expected from them.
 */
#include "convert/converter_constants.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ConverterConstants, EntitiesApplyInListOrder) {
    struct Case {
        std::u16string text;
        std::u16string expected;
    };
    const Case cases[] = {
        // Framed by "&quot;": two quotes on each side.
        {u"&quot;word&quot;", u"\"\"word\"\""},
        // "&lt;" is replaced before "&amp;" is, so "&amp;lt;" stays an entity.
        {u"&amp;lt;", u"&lt;"},
        {u"&pos;it&pos;s", u"\"it\"s"},
        {u"&apos;", u"&apos;"},
        {u"a &gt; b &lt; c &amp; d", u"a > b < c & d"},
        {u"&amp;amp;", u"&amp;"},
        {u"&amp;quot;", u"&quot;"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        // ReplaceEntities edits its argument in place, so each row works on a copy of the const
        // text.
        std::u16string text = c.text;
        Converter::ReplaceEntities(text);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(ConverterConstants, TheWordTemplateFollowsTheMajorVersion) {
    struct Case {
        std::u16string version;
        const char16_t* expected;
    };
    // The "9.0" row shows that major versions compare as numbers: as text, "9" would sort after
    // "12" and pick the newer template.
    const Case cases[] = {
        {u"11.0", u"Templates/Standard.dot"},  {u"9.0", u"Templates/Standard.dot"},
        {u"12.0", u"Templates/Standard.dotx"}, {u"14.0", u"Templates/Standard.dotx"},
        {u"16", u"Templates/Standard.dotx"},   {u"", u"Templates/Standard.dotx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Converter::GetWordTemplate(c.version), c.expected)
            << std::string(c.version.begin(), c.version.end());
}

}  // namespace
