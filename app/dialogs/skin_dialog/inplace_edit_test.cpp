// The page-range editor's rule for typed characters and its fix after a key went up.
#include "app/dialogs/skin_dialog/inplace_edit.h"

#include <gtest/gtest.h>

namespace {

TEST(InplaceEdit, KeyTable) {
    struct Case {
        std::u16string text;
        long start;
        long end;
        char32_t key;
        bool accepted;
    };
    const Case cases[] = {
        {u"", 0, 0, U'5', true},     {u"", 0, 0, U'0', false},  // no leading zero
        {u"", 0, 0, U'-', false},                               // no leading dash
        {u"12", 0, 0, U'0', false},                             // caret at the start
        {u"12", 0, 2, U'0', true},  // the selection is replaced: not "at the start"
        {u"12", 0, 2, U'-', true},   {u"12", 2, 2, U'0', true},      {u"12", 2, 2, U'-', true},
        {u"1-2", 3, 3, U'-', false},  // one dash at most
        {u"1-", 2, 2, U'0', false},   // no zero right after the dash
        {u"1-", 2, 2, U'3', true},   {u"1-3", 3, 3, U'0', true},     {u"1", 1, 1, U'\b', true},
        {u"1", 1, 1, U'\r', true},   {u"1", 1, 1, U'a', false},      {u"1", 1, 1, U' ', false},
        {u"1", 1, 1, U'+', false},   {u"1", 1, 1, U'\u0663', false},  // digits of other scripts
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InplaceEdit::AcceptsChar(c.text, c.start, c.end, c.key), c.accepted)
            << std::string(c.text.begin(), c.text.end()) << " " << static_cast<int>(c.key);
    }
}

TEST(InplaceEdit, KeyUpDropsOneLeadingDashOrZero) {
    EXPECT_EQ(InplaceEdit::TrimLeading(u"-5"), u"5");
    EXPECT_EQ(InplaceEdit::TrimLeading(u"05"), u"5");
    EXPECT_EQ(InplaceEdit::TrimLeading(u"3-12"), u"3-12");
    EXPECT_EQ(InplaceEdit::TrimLeading(u""), u"");
    // One character per key release.
    EXPECT_EQ(InplaceEdit::TrimLeading(u"007"), u"07");
}

}  // namespace
