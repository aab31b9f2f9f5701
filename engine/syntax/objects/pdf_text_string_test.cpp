// Text strings: PDFDocEncoding and UTF-16BE to UTF-16 and back.

#include <gtest/gtest.h>

#include <string>

#include "engine/syntax/objects/pdf_object_string.h"
#include "engine/syntax/objects/pdf_text_string.h"

namespace Core {
namespace {

struct TextCase {
    const char* what;
    std::string bytes;
    std::u16string text;
};

class GetText : public ::testing::TestWithParam<TextCase> {};

TEST_P(GetText, Decodes) {
    const TextCase& c = GetParam();
    EXPECT_EQ(PDFObjectLiteral(c.bytes).GetText(), c.text) << c.what;
    EXPECT_EQ(PDFObjectHexString(c.bytes).GetText(), c.text) << c.what;
}

const TextCase kTextCases[] = {
    {"bullet", "\x80", u"\u2022"},
    {"ASCII", "Hello", u"Hello"},
    {"Latin-1 range", "caf\xE9 \xFF", u"caf\u00e9 \u00ff"},
    {"typographic range",
     "\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F\x90\x91\x92\x93\x94\x95\x96"
     "\x97\x98\x99\x9A\x9B\x9C\x9D\x9E\xA0",
     u"\u2020\u2021\u2026\u2014\u2013\u0192\u2044\u2039\u203a\u2212\u2030\u201e\u201c\u201d"
     u"\u2018\u2019\u201a\u2122\ufb01\ufb02\u0141\u0152\u0160\u0178\u017d\u0131\u0142\u0153"
     u"\u0161\u017e\u20ac"},
    {"accents", "\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F",
     u"\u02d8\u02c7\u02c6\u02d9\u02dd\u02db\u02da\u02dc"},
    {"undefined codes", std::string("\x7F\x9F\xAD", 3), std::u16string(3, u'\0')},
    {"control codes pass, 0x16 reads as 0x17", std::string("\x09\x0A\x0D\x16\x17", 5),
     u"\t\n\r\u0017\u0017"},
    {"only the byte order mark", "\xFE\xFF", u""},
    {"UTF-16BE", std::string("\xFE\xFF\x00\x41\x20\xAC\xD8\x3D\xDE\x00", 10), u"A\u20ac\U0001F600"},
    {"odd last byte ignored", std::string("\xFE\xFF\x00\x41\x00", 5), u"A"},
    {"a lone FE is PDFDocEncoding", "\xFE", u"\u00fe"},
    {"FF FE is no byte order mark", "\xFF\xFE", u"\u00ff\u00fe"},
    {"empty", "", u""},
};
INSTANTIATE_TEST_SUITE_P(Cases, GetText, ::testing::ValuesIn(kTextCases));

TEST(SetText, WritesUtf16BigEndianWithByteOrderMark) {
    PDFObjectLiteral literal("old");
    literal.SetText(u"A\u20ac");
    EXPECT_EQ(literal.GetValue(), std::string("\xFE\xFF\x00\x41\x20\xAC", 6));
    literal.SetText(u"");
    EXPECT_EQ(literal.GetValue(), "") << "empty text has no byte order mark";
    EXPECT_EQ(PDFObjectLiteral(std::u16string_view(u"\U0001F600")).GetValue(),
              std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6));
    // Round trip, including a lone surrogate and NUL.
    const std::u16string text(u"x\0\xD800y", 4);
    EXPECT_EQ(DecodeTextString(EncodeTextString(text)), text);
}

TEST(StringBytes, ConstructionAndAccess) {
    const std::vector<uint8_t> bytes{0x00, 0xFF, 0x41};
    PDFObjectLiteral fromVector(bytes);
    EXPECT_EQ(fromVector.GetBytes(), bytes);
    EXPECT_EQ(fromVector.GetValue(), std::string("\x00\xFF\x41", 3));
    EXPECT_EQ(PDFObjectHexString(bytes).GetValue(), fromVector.GetValue());
    EXPECT_EQ(PDFObjectHexString(bytes.data(), 0).GetValue(), "");
    EXPECT_EQ(PDFObjectLiteral(static_cast<const char*>(nullptr)).GetValue(), "");
    EXPECT_EQ(PDFObjectLiteral(&fromVector).GetValue(), fromVector.GetValue());
    EXPECT_EQ(PDFObjectLiteral(static_cast<const PDFObjectString*>(nullptr)).GetValue(), "");
    PDFObjectHexString hex(std::string("x"));
    hex.SetValue("abc", 2);
    EXPECT_EQ(hex.GetValue(), "ab");
    hex.SetValue(nullptr, 4);
    EXPECT_EQ(hex.GetValue(), "");
    EXPECT_EQ(fromVector.GetType(), EPOT_Literal);
    EXPECT_EQ(hex.GetType(), EPOT_HexString);
    EXPECT_EQ(PDFObjectHexSignature("s").GetType(), EPOT_HexString);
}

}  // namespace
}  // namespace Core
