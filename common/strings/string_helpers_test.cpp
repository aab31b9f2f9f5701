/*
 * Checks each conversion against tables of literal input and expected output, with the weight on
 * the edges: zero bytes, unassigned code-page bytes, unpaired surrogates, ill-formed UTF-8 and odd
 * lengths. Round trips over the byte range back up the tables for the code page and the classic
 * locale. Small helpers build the texts that literals cannot express well, and the locale tests
 * show where the result depends on the facet and where the byte's own value is used.
 */
#include "common/strings/string_helpers.h"

#include <gtest/gtest.h>

#include <locale>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Takes numbers, so zero bytes are kept and no hex escape can run into the character after it.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) {
        s.push_back(static_cast<char>(v));
    }
    return s;
}

// Lets a test hold a surrogate without its partner, which a universal character name cannot spell.
std::u16string Units(std::initializer_list<int> values) {
    std::u16string s;
    for (int v : values) {
        s.push_back(static_cast<char16_t>(v));
    }
    return s;
}

// Lets the expected bytes be written as string literals.
std::string AsString(const std::vector<uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

TEST(StringHelpersAnsi, ToWideDecodesWindows1252) {
    struct Case {
        std::string narrow;
        std::u16string wide;
    };
    // The s suffix on the cases with a zero matters: a plain literal would be cut at that zero
    // before ToWide saw it.
    const Case cases[] = {
        {"", u""},
        {"Plain ASCII", u"Plain ASCII"},
        {"caf\xE9 \xC6\xFF", u"café Æÿ"},
        {"\x80\x85\x8A\x99\x9F", u"€…Š™Ÿ"},
        // The unassigned bytes come through as the C1 controls of the same value.
        {"\x81\x8D\x8F\x90\x9D", Units({0x81, 0x8D, 0x8F, 0x90, 0x9D})},
        // The text ends at its first zero byte.
        {"ab\0cd"s, u"ab"},
        {"\0x"s, u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringHelpers::ToWide(c.narrow), c.wide) << c.narrow;
    }
}

TEST(StringHelpersAnsi, ToNarrowReplacesWhatTheCodePageCannotHold) {
    struct Case {
        std::u16string wide;
        std::string narrow;
    };
    // In D83D, x, DE00 the x separates the halves, so each is replaced alone. In DE00, D83D the
    // halves touch but stand in the wrong order, which gives two replacements as well.
    const Case cases[] = {
        {u"", ""},
        {u"café €“quoted”", "caf\xE9 \x80\x93quoted\x94"},
        {Units({0x81, 0x8D, 0x8F, 0x90, 0x9D}), "\x81\x8D\x8F\x90\x9D"},
        // C1 controls that the code page assigns to other characters, and letters past Latin-1.
        {Units({0x80, 0x85, 0x9F}), "???"},
        {u"ĀЖ中", "???"},
        // A surrogate pair is one character, a lone surrogate one unconvertible character.
        {u"a😀b", "a?b"},
        {Units({0xD83D, 'x', 0xDE00}), "?x?"},
        {Units({0xDE00, 0xD83D}), "??"},
        // Zero characters are part of the text.
        {u"a\0b"s, "a\0b"s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringHelpers::ToNarrow(c.wide), c.narrow);
    }
    // Shows that the replacement is the caller's choice.
    EXPECT_EQ(StringHelpers::ToNarrow(u"x中y", '#'), "x#y");
}

TEST(StringHelpersAnsi, EveryByteRoundTrips) {
    std::string all;
    // Leaves zero out, since ToWide would stop there and return an empty text.
    for (int b = 1; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    const std::u16string wide = StringHelpers::ToWide(all);
    // One unit per byte, including the five that the code page leaves unassigned.
    ASSERT_EQ(wide.size(), all.size());
    EXPECT_EQ(StringHelpers::ToNarrow(wide), all);
}

TEST(StringHelpersUtf8, ToUtf8) {
    struct Case {
        std::u16string wide;
        std::string utf8;
    };
    // The units 7F, 80, 7FF, 800 and FFFF are the borders where the encoded length changes from
    // one byte to two and then three. In D83D, D83D, DE00 the first unit is alone and the second
    // still finds its partner. Literals are split before a b because it would otherwise be read as
    // part of the hex escape.
    const Case cases[] = {
        {u"", ""},
        {u"abc", "abc"},
        {u"é€", "\xC3\xA9\xE2\x82\xAC"},
        {Units({0x7F, 0x80, 0x7FF, 0x800, 0xFFFF}), "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
        {u"😀", "\xF0\x9F\x98\x80"},
        {Units({0xDBFF, 0xDFFF}), "\xF4\x8F\xBF\xBF"},
        // Unpaired surrogates become U+FFFD.
        {Units({0xD800}), "\xEF\xBF\xBD"},
        {Units({'a', 0xDC00, 'b'}),
         "a\xEF\xBF\xBD"
         "b"},
        {Units({0xDE00, 0xD83D}), "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {Units({0xD83D, 0xD83D, 0xDE00}), "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {u"a\0b"s, "a\0b"s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AsString(StringHelpers::ToUtf8(c.wide)), c.utf8);
    }
}

// Pins down how many replacement characters come out, not merely that some do: a sequence cut
// short gives one for the part that was valid so far, while a byte that can neither start nor
// continue a sequence gives one for itself.
TEST(StringHelpersUtf8, FromUtf8ReplacesEachMaximalIllFormedPart) {
    const char16_t R = u'\uFFFD';
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string wide;
    };
    // E2 82 at the end is a valid beginning and gives one replacement. E0 80 AF gives three,
    // because 80 may not follow E0 and so each byte fails by itself. In the standard's example F1
    // 80 80, E1 80 and C2 are three cut-off beginnings, hence three replacements before the b.
    const Case cases[] = {
        {"empty", "", u""},
        {"ascii and zero", "a\0b"s, u"a\0b"s},
        {"two to four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"é€😀"},
        {"limits", "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF",
         Units({0x80, 0x7FF, 0x800, 0xFFFF, 0xDBFF, 0xDFFF})},
        {"lone continuation",
         "a\x80\xBF"
         "b",
         std::u16string{u'a', R, R, u'b'}},
        {"overlong two bytes", "\xC0\xAF\xC1\xBF", std::u16string(4, R)},
        {"overlong three bytes", "\xE0\x80\xAF", std::u16string(3, R)},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", std::u16string(4, R)},
        {"encoded surrogate", "\xED\xA0\x80\xED\xBF\xBF", std::u16string(6, R)},
        {"past U+10FFFF", "\xF4\x90\x80\x80", std::u16string(4, R)},
        {"five and six byte leads", "\xF8\x88\x80\x80\x80", std::u16string(5, R)},
        {"cut short at the end", "x\xE2\x82", std::u16string{u'x', R}},
        {"cut short by a new lead", "\xE2\x82\xC3\xA9", std::u16string{R, u'é'}},
        {"cut short by ascii",
         "\xF0\x9F\x98"
         "A",
         std::u16string{R, u'A'}},
        // The sequence of the standard's example of maximal subparts.
        {"standard example", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
         std::u16string{u'a', R, R, R, u'b', R, u'c', R, R, u'd'}},
        {"FE and FF", "\xFE\xFF", std::u16string(2, R)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringHelpers::FromUtf8(c.utf8), c.wide) << c.name;
    }
    // Goes through the span overload, with a zero in the middle and a bad byte last, to show that
    // the length comes from the span and not from a terminator.
    const std::vector<uint8_t> bytes = {0x61, 0xC3, 0xA9, 0x00, 0xFF};
    EXPECT_EQ(StringHelpers::FromUtf8(std::span<const uint8_t>(bytes)),
              (std::u16string{u"aé\0"s} + R));
}

TEST(StringHelpersUtf16, FromUtf16BigEndian) {
    struct Case {
        std::string bytes;
        std::u16string wide;
    };
    // A single byte makes no unit and a third byte is dropped. Surrogates pass through as they
    // are, and FE FF stays in the text as U+FEFF instead of being taken as a byte order mark.
    const Case cases[] = {
        {"", u""},
        {"\x01", u""},
        {Bytes({0x00, 0x41, 0x20, 0xAC}), u"A€"},
        {Bytes({0x00, 0x41, 0x20}), u"A"},
        {Bytes({0xD8, 0x3D, 0xDE, 0x00, 0x00, 0x00}), Units({0xD83D, 0xDE00, 0})},
        {Bytes({0xFE, 0xFF}), Units({0xFEFF})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringHelpers::FromUtf16BigEndian(c.bytes), c.wide);
    }
}

TEST(StringHelpersLocale, ClassicLocaleReadsBytesAsLatin1) {
    const std::locale& classic = std::locale::classic();
    std::string all;
    std::u16string latin1;
    // Starts at zero, unlike the Windows-1252 round trip, because the locale functions go by
    // length and keep zero bytes.
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
        latin1.push_back(static_cast<char16_t>(b));
    }
    EXPECT_EQ(StringHelpers::WidenByLocale(all, classic), latin1);
    EXPECT_EQ(StringHelpers::NarrowByLocale(latin1, '?', classic), all);
    // Four marks for three characters: the emoji is two units and each is replaced, whereas
    // ToNarrow gives one mark for a pair.
    EXPECT_EQ(StringHelpers::NarrowByLocale(u"pass€中😀", '?', classic), "pass????");
    EXPECT_EQ(StringHelpers::NarrowByLocale(u"a\0b"s, '#', classic), "a\0b"s);
    EXPECT_EQ(StringHelpers::NarrowByLocale(u"", '?', classic), "");
}

TEST(StringHelpersLocale, MultiByteLocaleKeepsTheLength) {
    std::locale utf8;
    try {
        // The constructor throws when the system does not have the locale, and the test is then
        // skipped.
        utf8 = std::locale("C.UTF-8");
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "no C.UTF-8 locale";
    }
    // No single byte past ASCII is a character there: each keeps its own value.
    const std::string text = "a\xC3\xA9z";
    const std::u16string wide = StringHelpers::WidenByLocale(text, utf8);
    // The two bytes of é become two units, not the one unit U+00E9, so the result is as long as
    // the input.
    EXPECT_EQ(wide, Units({'a', 0xC3, 0xA9, 'z'}));
    EXPECT_EQ(StringHelpers::NarrowByLocale(wide, '?', utf8), text);
    // The euro sign is above 0xFF, so no byte can stand for it and the default is used.
    EXPECT_EQ(StringHelpers::NarrowByLocale(u"x€y", '?', utf8), "x?y");
}

}  // namespace
