/*
 * Checks code_to_text through its public function: the two reserved codes, a table of codes with
 * their expected text per format, and the lifetime of the rotating buffers. Results are compared
 * at once, before later calls can reuse a buffer.
 */
#include "ocr/code_to_text.h"

#include <gtest/gtest.h>

#include <string>

#include "ocr/pixmap.h"

namespace Ocr {
namespace {

// The array is indexed by format number, so its order must follow the enum from 0 to 6. Formats 4
// and 6 stand out: 57344 is the code itself in decimal, and ASCII shows "(?)".
TEST(CodeToText, UnknownInEveryFormat) {
    const char* expected[] = {"_", "\\_", "_", "_", "&#57344;", "_", "(?)"};
    for (int32_t format = 0; format <= 6; ++format) {
        EXPECT_STREQ(code_to_text(kUnknown, format), expected[format]) << format;
    }
    EXPECT_STREQ(code_to_text(kPicture, kFormatXml), "(PICTURE)");
    EXPECT_STREQ(code_to_text(kPicture, kFormatHtml), "<!--PICTURE-->");
    EXPECT_STREQ(code_to_text(kPicture, kFormatTex), "(PICTURE)");
    EXPECT_STREQ(code_to_text(kPicture, 17), "_");  // an unknown format is UTF-8
}

// The rows aim at the branches and their edges: 0x07FF is the last two-byte UTF-8 code, 0xD800 and
// 0xDFFF bound the surrogates, and 0x4E00 is in no table, so it shows each format's fallback.
TEST(CodeToText, FormsOfTheFormats) {
    struct Case {
        uint16_t code;
        int32_t format;
        const char* expected;
    };
    const Case cases[] = {
        {0x00E9, kFormatTex, "\\'e"},
        {0x00E9, kFormatHtml, "&eacute;"},
        {0x00E9, kFormatXml, "&#x0e9;"},
        {0x00E9, kFormatUtf8, "\xC3\xA9"},
        {0x00E9, kFormatLatin1, "\xE9"},
        {0x00E9, kFormatReferences, "&#233;"},
        {0x00E9, kFormatAscii, "(0xe9)"},
        {0x2022, kFormatLatin1, "\\code(2022)"},
        {0x2021, kFormatLatin1, "*"},
        {0x20AC, kFormatLatin1, "EUR"},
        {0xFB03, kFormatLatin1, "ffi"},
        {0xFB01, kFormatTex, "fi"},
        {0x20AC, kFormatTex, "\\euro"},
        {0x0393, kFormatTex, "\\( \\Gamma \\)"},
        {0x0391, kFormatTex, "A"},
        {0x03B1, kFormatTex, "\\( \\alpha \\)"},
        {0x03C2, kFormatTex, "\\( \\varsigma \\)"},
        {0x03D5, kFormatTex, "\\( \\phi \\)"},
        {0x03AB, kFormatTex, "~"},
        {0x010D, kFormatTex, "\\v{c}"},
        {0x00C5, kFormatTex, "\\AA"},
        {0x00DF, kFormatTex, "\\ss"},
        {'#', kFormatTex, "\\#"},
        {'\\', kFormatTex, "$\\backslash$"},
        {0x4E00, kFormatTex, "\\symbol{19968}"},
        {'<', kFormatHtml, "&lt;"},
        {'\'', kFormatXml, "&apos;"},
        {'"', kFormatXml, "&quot;"},
        {'0', kFormatXml, "0"},
        {10, kFormatXml, "<br />"},
        {0x00A0, kFormatHtml, "<nobr />"},
        {0x00FF, kFormatHtml, "&yuml;"},
        {0x01CE, kFormatHtml, "&acaron;"},
        {0x4E00, kFormatHtml, "&#19968;"},
        {0x4E00, kFormatXml, "&#x4e00;"},
        {0x4E00, kFormatUtf8, "\xE4\xB8\x80"},
        {0x07FF, kFormatUtf8, "\xDF\xBF"},
        {0xD800, kFormatUtf8, "\xEF\xBF\xBD"},
        {0xDFFF, kFormatUtf8, "\xEF\xBF\xBD"},
        {0x4E00, kFormatAscii, "(0x4e00)"},
        {'x', kFormatAscii, "x"},
        {0, kFormatLatin1, ""},
        {0, kFormatXml, ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(code_to_text(c.code, c.format), c.expected) << c.code << " " << c.format;
    }
}

// Holds wherever the ring stands at the start, since it counts from the first result. The seven
// calls for b to h take the other buffers, and the ninth call comes back to the first.
TEST(CodeToText, NineCallsOverwriteTheFirstBuffer) {
    const char* first = code_to_text('a', kFormatUtf8);
    // A copy of the characters, because the text behind the pointer changes to "z" later on.
    const std::string kept = first;
    for (uint16_t i = 0; i < 7; ++i) {
        const char* other = code_to_text(static_cast<uint16_t>('b' + i), kFormatUtf8);
        EXPECT_NE(other, first);
        EXPECT_STREQ(first, "a");  // still valid for the next seven calls
    }
    const char* ninth = code_to_text('z', kFormatUtf8);
    EXPECT_EQ(ninth, first);
    EXPECT_STREQ(first, "z");
    EXPECT_EQ(kept, "a");
}

}  // namespace
}  // namespace Ocr
