/*
 * Checks the CMap scanner by running short inputs through it and comparing the tokens, written as
 * strings, with expected lists. The helper Scan drives a fresh lexer over a memory buffer until
 * kCMapEnd, and the table of cases goes through it as one parameterized test. Separate tests cover
 * text outside a CMap, input larger than the scan buffer and matches too long for it.
 */
#include "engine/fonts/cmap_parser/font_cmap_lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/input_buffer.h"

namespace Core {
namespace {

// Tokens as text: codes, with the value of integers ("258:5") and of texts ("259=Foo").
std::vector<std::string> Scan(const std::string& text, bool insideCMap = true) {
    // Without the "begincmap " prefix the lexer would stay outside the CMap and skip the text
    // under test.
    const std::string input = insideCMap ? "begincmap " + text : text;
    MemoryInputBuffer buffer(input);
    FontCMapLexer lexer(buffer);
    FontCMapTokenValue value;
    std::vector<std::string> tokens;
    for (int32_t token = lexer.Scan(value); token != kCMapEnd; token = lexer.Scan(value)) {
        std::string item = std::to_string(token);
        // The value is printed only for tokens that carry one, as it may still hold data of an
        // earlier token. The range test relies on name, string and hex string having the adjacent
        // codes 259 to 261.
        if (token == kCMapInteger)
            item += ":" + std::to_string(value.integer);
        else if (token >= kCMapName && token <= kCMapHexString)
            item += "=" + value.text;
        tokens.push_back(item);
    }
    // Removes the token of the added prefix, so cases list only what their own text gives. With
    // insideCMap false, 266 stays in the list.
    if (insideCMap && !tokens.empty() && tokens.front() == "266")
        tokens.erase(tokens.begin());
    return tokens;
}

using Tokens = std::vector<std::string>;

// Expected tokens use the numbers of FontCMapToken, so changing a code there means changing the
// cases too.
struct ScanCase {
    const char* label;
    std::string input;
    Tokens expected;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of ScanCase.
void PrintTo(const ScanCase& c, std::ostream* out) {
    *out << c.label;
}

class LexerCases : public ::testing::TestWithParam<ScanCase> {};

TEST_P(LexerCases, GivesTheTokens) {
    EXPECT_EQ(Scan(GetParam().input), GetParam().expected) << GetParam().label;
}

// In "beginbfrangex begin beginx" the first word gives 278 rather than 285, because the longer
// keyword wins, and each stray x is skipped.
INSTANTIATE_TEST_SUITE_P(
    FontCMapLexer, LexerCases,
    ::testing::Values(
        // Keywords are found inside longer words, longest match first.
        ScanCase{"dict inside currentdict", "currentdict", {"287"}},
        ScanCase{"def then skipped letters", "defineresource", {"284"}},
        ScanCase{"longest keyword", "beginbfrangex begin beginx", {"278", "285", "285"}},
        ScanCase{"end keywords", "endbfchar end endcidrangeend", {"281", "286", "271", "286"}},
        ScanCase{"dup and usefont", "dup usefont usecmap", {"288", "283", "282"}},
        // Numbers: a fraction is cut, a sign is a skipped byte.
        ScanCase{"fraction cut toward zero", "11.001 12. .5", {"258:11", "258:12", "258:5"}},
        ScanCase{"minus dropped", "-5", {"258:5"}},
        ScanCase{"huge number saturates", "99999999999999", {"258:2147483647"}},
        // Names.
        ScanCase{"name ends at delimiter", "/Foo/Bar(x)", {"259=Foo", "259=Bar", "260=x"}},
        ScanCase{"name escape", "/A#42C ", {"259=ABC"}},
        ScanCase{"bad escape drops two bytes", "/A#4zB ", {"259=AzB"}},
        ScanCase{"hash before line feed ends the name", "/A#\nB", {"259=A"}},
        ScanCase{
            "name ends at line feed", "/CMapName /Foo\ndef", {"259=CMapName", "259=Foo", "284"}},
        ScanCase{"bang is no name character", "/A!B", {"259=A"}},
        // Literal strings.
        ScanCase{"nested parentheses and escapes", "(a\\(b(c)d)", {"260=a(b(c)d"}},
        ScanCase{"octal escapes", "(\\101\\0531\\477)", {"260=A+1'7"}},
        ScanCase{"unescaped line ends become CR", "(a\nb\r\nc\rd)", {"260=a\rb\rc\rd"}},
        ScanCase{"escaped line end vanishes", "(a\\\nb\\\r\nc)", {"260=abc"}},
        ScanCase{"other escapes", "(\\n\\t\\q\\\\)", {"260=\n\tq\\"}},
        // Hex strings.
        ScanCase{"hex digits with spaces, odd count padded", "<4 1 2>", {"261=4120"}},
        ScanCase{"other bytes in hex dropped", "<0g1z>", {"261=01"}},
        ScanCase{"empty hex", "<>", {"261="}},
        ScanCase{"dictionary brackets", "<< >> > [ ]", {"264", "265", "262", "263"}},
        ScanCase{"comment to line end", "% begin def\n1 % x\rdup", {"258:1", "288"}},
        // Open tokens at the end are dropped.
        ScanCase{"open name at end", "1 /Foo", {"258:1"}},
        ScanCase{"open string at end", "1 (abc", {"258:1"}},
        ScanCase{"open hex at end", "1 <41", {"258:1"}}));

// The words before "begincmap" include "begin", "12" and "dict", which would be tokens in the
// body. The text after "endcmap" contains "def" and "end", so the case also proves that the lexer
// leaves the body.
TEST(FontCMapLexer, OutsideTheCMapOnlyBegincmapCounts) {
    EXPECT_EQ(Scan("/CIDInit /ProcSet findresource begin 12 dict begin begincmap 1 endcmap "
                   "CMapName currentdict /CMap defineresource pop end end",
                   false),
              (Tokens{"266", "258:1", "267"}));
}

TEST(FontCMapLexer, ReadsInputLongerThanItsBuffer) {
    // Tokens straddle the 8,192-byte reads and the buffer's compaction.
    std::string text;
    // Each entry is 7 bytes, so the text is about 35,000 bytes, more than twice the buffer, and
    // the buffer must be refilled several times. Four-digit numbers from 1000 to 5999 keep the
    // digit count even, so no padding changes the expected text.
    for (int i = 0; i < 5000; ++i)
        text += "<" + std::to_string(1000 + i) + "> ";
    const Tokens tokens = Scan(text);
    ASSERT_EQ(tokens.size(), 5000u);
    EXPECT_EQ(tokens.front(), "261=1000");
    EXPECT_EQ(tokens.back(), "261=5999");
}

// A single match (a run of white space, a comment, a run of string bytes) must fit the scan
// buffer; tokens built from many matches need not.
TEST(FontCMapLexer, SingleMatchLongerThanTheBufferIsFatal) {
    const std::string longRun(FontCMapLexer::kBufferSize + 10, ' ');
    for (const std::string& input :
         {longRun, "%" + std::string(FontCMapLexer::kBufferSize + 10, 'x'),
          "(" + std::string(FontCMapLexer::kBufferSize + 10, 'x') + ")"}) {
        try {
            // Must throw; reaching the next line is reported as a failure along with the input's
            // size.
            Scan(input);
            ADD_FAILURE() << "no error for a match of " << input.size() << " bytes";
        } catch (const CToken_Exception& e) {
            EXPECT_EQ(e.GetCode(), 27);
            EXPECT_NE(std::string(e.what()).find(
                          "Message: fatal error - scanner input buffer overflow\n"),
                      std::string::npos);
            // The text of the exception also names the function that raised it, so renaming
            // yy_fatal_error breaks this check.
            EXPECT_NE(std::string(e.what()).find("FontCMapLexer::yy_fatal_error"),
                      std::string::npos);
        }
    }
    // Builds 16,384 escapes of four bytes, 65,536 bytes of input. Each is a match of its own, so
    // the string may outgrow the buffer without an error.
    std::string escapes = "(";
    for (size_t i = 0; i < FontCMapLexer::kBufferSize; ++i)
        escapes += "\\101";
    escapes += ")";
    const Tokens tokens = Scan(escapes);
    ASSERT_EQ(tokens.size(), 1u);
    // The 4 is the length of the "260=" prefix; each escape adds one byte, "A".
    EXPECT_EQ(tokens[0].size(), 4 + FontCMapLexer::kBufferSize);
}

}  // namespace
}  // namespace Core
