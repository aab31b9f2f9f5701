// The request lines the layer and its bridge program exchange, against hand-written lines.
#include "platform/office/office_protocol.h"

#include <gtest/gtest.h>

namespace Platform {
namespace {

TEST(OfficeProtocol, FieldsAreTabSeparatedWithBackslashTabAndLineFeedEscaped) {
    const struct {
        std::vector<std::string> fields;
        std::string line;
    } cases[] = {
        {{"documents", "text"}, "documents\ttext"},
        {{"open", "file:///a%20b.xml", "", "1"}, "open\tfile:///a%20b.xml\t\t1"},
        {{"ok", "a\tb", "c\nd", "e\\f"}, "ok\ta\\tb\tc\\nd\te\\\\f"},
        {{"error", "\\t is not a tab"}, "error\t\\\\t is not a tab"},
        {{""}, ""},
    };
    // Both directions are checked on each row. In the "error" row an escaped backslash is followed
    // by a plain t, which would wrongly become a tab if the split did not take the two backslashes
    // as a pair.
    for (const auto& c : cases) {
        EXPECT_EQ(JoinOfficeFields(c.fields), c.line);
        EXPECT_EQ(SplitOfficeFields(c.line), c.fields) << c.line;
    }
}

TEST(OfficeProtocol, AnEscapeOfAnyOtherCharacterIsThatCharacter) {
    // The escaped x gives "axb"; the last backslash has nothing after it and stays.
    EXPECT_EQ(SplitOfficeFields("a\\xb\tc\\"), (std::vector<std::string>{"axb", "c\\"}));
}

}  // namespace
}  // namespace Platform
