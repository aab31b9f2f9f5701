#include "platform/utf8/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace Platform::Utf8 {
namespace {

using namespace std::string_literals;

// The well-formed byte sequences of the Unicode standard's table of them (section 3.9) and the
// ill-formed ones it names beside them.
TEST(Utf8Test, WellFormedIsWhatDecodingReadsWithoutAReplacement) {
    struct Case {
        const char* name;
        std::string bytes;
        bool wellFormed;
    };
    const Case cases[] = {
        {"empty", "", true},
        {"ascii with a zero", "a\0b"s, true},
        {"two bytes", "\xC3\xA9", true},
        {"three bytes", "\xE2\x82\xAC", true},
        {"lowest three bytes after E0", "\xE0\xA0\x80", true},
        {"highest below the surrogates", "\xED\x9F\xBF", true},
        {"four bytes", "\xF0\x9F\x98\x80", true},
        {"highest code point", "\xF4\x8F\xBF\xBF", true},
        {"overlong two bytes", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x9F\xBF", false},
        {"an encoded surrogate", "\xED\xA0\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lead byte F5", "\xF5\x80\x80\x80", false},
        {"a lone continuation byte", "a\x80", false},
        {"a sequence cut short", "\xE2\x82", false},
        {"windows-1252 text", "caf\xE9", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsWellFormed(c.bytes), c.wellFormed);
        EXPECT_EQ(Decode(c.bytes).find(u'\uFFFD') == std::u16string::npos, c.wellFormed);
    }
}

}  // namespace
}  // namespace Platform::Utf8
