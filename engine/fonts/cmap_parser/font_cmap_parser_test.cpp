/*
 * Feeds short CMap programs to the parser and checks the definitions it makes, in order, as lines
 * of text. Parse runs one text through a FontCMapParser whose target is a Recorder; a callback
 * adds a line such as "cidchar 20 1", and the list closes with "ok" or with the message cut out of
 * the exception. Calls made before an error stay in the list, so an expected result also fixes how
 * far a failing parse got. Whole lists are compared, so a missing, surplus or misplaced call fails
 * the test.
 */
#include "engine/fonts/cmap_parser/font_cmap_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/hex.h"
#include "engine/base/runtime/input_buffer.h"
#include "engine/fonts/cmap_parser/font_cmap_definitions.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/objects/test_resolver.h"

namespace Core {
namespace {

// Writes two upper-case digits per byte, so codes of different length stay apart: the one-byte
// code 20 and the two-byte code 0020 give different text. Reading the bytes as unsigned char
// matters from 80 up, where a negative char would index outside the digits.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Writes four digits per UTF-16 unit with a space between units, so a surrogate pair shows as two
// groups, "D83D DE00". Empty text gives an empty string.
std::string Units(const std::u16string& text) {
    std::string out;
    for (char16_t unit : text) {
        static const char* digits = "0123456789ABCDEF";
        if (!out.empty())
            out += ' ';
        // The shifts 12, 8, 4 and 0 take the digits from the highest down, with leading zeros
        // kept: the unit 0x41 gives "0041".
        for (int shift = 12; shift >= 0; shift -= 4)
            out += digits[(unit >> shift) & 15];
    }
    return out;
}

// Writes every call as one line of text.
class Recorder final : public FontCMapDefinitions {
public:
    // Kept in call order and public, because Parse appends the closing line to the same list.
    std::vector<std::string> calls;

    void AddCodespaceRange(const std::string& low, const std::string& high) override {
        calls.push_back("codespace " + Hex(low) + " " + Hex(high));
    }
    void AddCidChar(const std::string& code, int32_t cid) override {
        calls.push_back("cidchar " + Hex(code) + " " + std::to_string(cid));
    }
    void AddCidRange(const std::string& low, const std::string& high, int32_t cid) override {
        calls.push_back("cidrange " + Hex(low) + " " + Hex(high) + " " + std::to_string(cid));
    }
    void AddBfChar(const std::string& code, const std::u16string& text) override {
        calls.push_back("bfchar " + Hex(code) + " " + Units(text));
    }
    // A range with a single text arrives as one call carrying the text of its low code; the parser
    // does not spread it over the codes between low and high.
    void AddBfRange(const std::string& low, const std::string& high,
                    const std::u16string& text) override {
        calls.push_back("bfrange " + Hex(low) + " " + Hex(high) + " " + Units(text));
    }
    void AddBfRangeArray(const std::string& low, const std::string& high,
                         const PDFObjectArray& array) override {
        std::string line = "bfarray " + Hex(low) + " " + Hex(high);
        for (size_t i = 0; i < array.GetCount(); ++i) {
            // An element that is not a string is written as "?", so it keeps its place in the line
            // instead of dropping out and shifting the others.
            const auto* text = dynamic_cast<const PDFObjectString*>(array.Get(i));
            line += " " + (text != nullptr ? Hex(text->GetValue()) : std::string("?"));
        }
        calls.push_back(line);
    }
    // Strings and numbers are written after their key; a value of another kind leaves the key with
    // nothing after "=", and an object that is no dictionary gives a bare "info". The keys come in
    // the order of GetEntries, not of the text: the expected lines have Ordering before Registry
    // although the programs define Registry first.
    void ReadCIDSystemInfo(const PDFObject& object, PDFObjectResolver&) override {
        const auto* info = dynamic_cast<const PDFObjectDictionary*>(&object);
        std::string line = "info";
        if (info != nullptr) {
            for (const auto& [key, value] : info->GetEntries()) {
                line += " " + key + "=";
                if (const auto* text = dynamic_cast<const PDFObjectString*>(value.get()))
                    line += text->GetValue();
                else if (const auto* number = dynamic_cast<const PDFObjectNumber*>(value.get()))
                    line += std::to_string(number->GetInteger());
            }
        }
        calls.push_back(line);
    }
    // The name comes without its slash: "/CMapName /Foo def" is recorded as "name Foo".
    void SetCMapName(const std::string& name) override { calls.push_back("name " + name); }
    void SetWMode(int32_t mode) override { calls.push_back("wmode " + std::to_string(mode)); }
    // Notes the request and loads nothing, so the lines that follow come from the text under test
    // alone.
    void UseCMap(const std::string& name, PDFObjectResolver&) override {
        calls.push_back("usecmap " + name);
    }
};

using Calls = std::vector<std::string>;

// The calls made, then "ok" or the error message.
Calls Parse(const std::string& text, bool isUseCMap = false) {
    MemoryInputBuffer input(text);
    // Declared outside the try block so that the calls made before a throw can still be returned.
    Recorder recorder;
    Testing::TestResolver file;
    try {
        FontCMapParser parser(input, recorder, file, isUseCMap);
        EXPECT_EQ(parser.Parse(), 0);
        recorder.calls.push_back("ok");
    } catch (const CToken_Exception& e) {
        EXPECT_EQ(e.GetCode(), 27);
        const std::string report = e.what();
        // The message runs from behind the label to the next line feed, and 9 is the length of
        // "Message: ". For "parse error" the count end - start - 9 is 11.
        const size_t start = report.find("Message: ");
        const size_t end = report.find('\n', start);
        recorder.calls.push_back(report.substr(start + 9, end - start - 9));
        EXPECT_NE(report.find("FontCMapParser::yyerror"), std::string::npos) << report;
    }
    return recorder.calls;
}

// Supplies the one begincmap and endcmap pair that the parser demands. The line feeds keep the
// first and last words of the statements from running into those keywords.
std::string Body(const std::string& statements) {
    return "begincmap\n" + statements + "\nendcmap\n";
}

// One row of the table: the program, and the complete list that Parse has to return for it,
// closing line included.
struct ParseCase {
    const char* label;
    std::string text;
    Calls expected;
};

// GoogleTest finds this overload through the namespace of ParseCase and prints the label instead
// of the raw bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << c.label;
}

// Holds no state: the input, recorder and parser are built anew inside Parse, so one case cannot
// affect another.
class ParserCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParserCases, MakesTheDefinitions) {
    EXPECT_EQ(Parse(GetParam().text), GetParam().expected) << GetParam().label;
}

// Some results need a second look. Notdef blocks reach the target through the cid callbacks, so
// "<00> <1f> 1" in a notdef range gives "cidrange 00 1F 1". A glyph name as bfchar destination
// makes no call. Spaces inside a hex string are dropped and an odd last digit is filled up with 0,
// so "<4 1 2>" is 4120. "<410042>" has six digits, so 41 stands alone as 0041 and 0042 follows. In
// the block that ends in "<80> 5", the complete pair before it has already been recorded when the
// parse fails.
INSTANTIATE_TEST_SUITE_P(
    FontCMapParser, ParserCases,
    ::testing::Values(
        ParseCase{"the PostScript wrapper is skipped",
                  "%!PS-Adobe-3.0 Resource-CMap\n/CIDInit /ProcSet findresource begin\n"
                  "12 dict begin\nbegincmap\n/CMapName /Test-H def\n1 begincodespacerange\n"
                  "<00> <FF>\nendcodespacerange\nendcmap\nCMapName currentdict /CMap "
                  "defineresource pop\nend\nend\n",
                  {"name Test-H", "codespace 00 FF", "ok"}},
        ParseCase{"CIDSystemInfo as dict dup begin",
                  Body("/CIDSystemInfo 3 dict dup begin /Registry (Adobe) def /Ordering "
                       "(Japan1) def /Supplement 2 def end def"),
                  {"info Ordering=Japan1 Registry=Adobe Supplement=2", "ok"}},
        ParseCase{"CIDSystemInfo between << >>",
                  Body("/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 2 "
                       ">> def"),
                  {"info Ordering=Japan1 Registry=Adobe Supplement=2", "ok"}},
        ParseCase{"ignored definitions",
                  Body("/CMapVersion 11.001 def /XUID [1 10 25] def /CMapType 2 def "
                       "(x) def 5 def /Foo def 3 usefont"),
                  {"ok"}},
        ParseCase{"WMode and CMapName",
                  Body("/WMode 1 def /CMapName /Foo\ndef"),
                  {"wmode 1", "name Foo", "ok"}},
        ParseCase{"codespace count is not compared",
                  Body("2 begincodespacerange <00> <80> <8140> <9FFC> <A0> <DF> "
                       "endcodespacerange"),
                  {"codespace 00 80", "codespace 8140 9FFC", "codespace A0 DF", "ok"}},
        ParseCase{
            "cid and notdef blocks",
            Body("1 begincidrange <8140> <817e> 633 endcidrange 1 begincidchar <20> 1 "
                 "endcidchar 1 beginnotdefrange <00> <1f> 1 endnotdefrange 1 "
                 "beginnotdefchar <7f> 2 endnotdefchar"),
            {"cidrange 8140 817E 633", "cidchar 20 1", "cidrange 00 1F 1", "cidchar 7F 2", "ok"}},
        ParseCase{"bfchar hex and glyph-name destinations",
                  Body("2 beginbfchar <0003> <0020> <0003> /space <01> <D83DDE00> endbfchar"),
                  {"bfchar 0003 0020", "bfchar 01 D83D DE00", "ok"}},
        ParseCase{"bf destinations with odd digit groups",
                  Body("1 beginbfchar <01> <41> <02> <410042> <03> <4 1 2> endbfchar"),
                  {"bfchar 01 0041", "bfchar 02 0041 0042", "bfchar 03 4120", "ok"}},
        ParseCase{"bfrange with text and with array",
                  Body("2 beginbfrange <0001> <0003> [<0041> <0042> <0043>] <20> <7e> <0020> "
                       "endbfrange"),
                  {"bfarray 0001 0003 0041 0042 0043", "bfrange 20 7E 0020", "ok"}},
        ParseCase{"usecmap",
                  Body("/Adobe-Japan1-UCS2 usecmap 1 begincidchar <20> 1 endcidchar"),
                  {"usecmap Adobe-Japan1-UCS2", "cidchar 20 1", "ok"}},
        ParseCase{"hex code of odd length",
                  Body("1 begincidchar <4 1 2> 7 endcidchar"),
                  {"cidchar 4120 7", "ok"}},
        ParseCase{"nested containers",
                  Body("/X << /A [1 [2 << /B 3 >>] ] /C 4 dict dup begin /D (d) end >> def"),
                  {"ok"}},
        // Errors.
        ParseCase{"no begincmap", "/CMapName /X def", {"parse error"}},
        ParseCase{"ends before endcmap",
                  "begincmap 1 begincidchar <20> 1",
                  {"cidchar 20 1", "parse error"}},
        ParseCase{"ends inside a literal", "begincmap /X (abc", {"parse error"}},
        ParseCase{
            "something after endcmap", "begincmap endcmap begincmap endcmap", {"parse error"}},
        ParseCase{"keyword inside a word in the body", Body("/A currentdict def"), {"parse error"}},
        ParseCase{"wrong token inside a block",
                  Body("1 begincodespacerange <00> <7F> <80> 5 endcodespacerange"),
                  {"codespace 00 7F", "parse error"}},
        // Values between a definition and its def are skipped with the definition, as the map
        // names that older XeTeX drivers write (a file path: a run of names) are read.
        ParseCase{"values before a def", Body("/A 1 /B 2 def /WMode 1 def"), {"wmode 1", "ok"}},
        ParseCase{"a CMap name of a file path",
                  Body("/CMapName //home/user/.fonts/cursor.otf,000-UTF16 def /CMapType 2 def\n"
                       "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
                       "1 beginbfrange <001C> <0055> <0020> endbfrange"),
                  {"codespace 0000 FFFF", "bfrange 001C 0055 0020", "ok"}},
        ParseCase{"definition without def",
                  Body("/A 1 /B 2 1 begincidchar <20> 1 endcidchar"),
                  {"parse error"}},
        ParseCase{"a container before a def", Body("/A 1 [2] def"), {"parse error"}},
        ParseCase{"name then usecmap in a definition", Body("/A /B usecmap"), {"parse error"}},
        ParseCase{"unclosed dictionary", Body("/A << /B 1 def"), {"parse error"}},
        ParseCase{"mismatched closer", Body("/A 1 dict dup begin /B 1 >> def"), {"parse error"}}));

// The flag holds back the name, the writing mode and the system info, while the code mapping still
// reaches the target. Without it the same text would record name, wmode and info lines ahead of
// "cidchar 20 1".
TEST(FontCMapParser, BaseCMapsKeepTheirOwnNameAndSystemInfoOut) {
    EXPECT_EQ(Parse(Body("/CMapName /X def /WMode 1 def /CIDSystemInfo << /Registry (A) >> def "
                         "1 begincidchar <20> 1 endcidchar"),
                    true),
              (Calls{"cidchar 20 1", "ok"}));
}

// Pins the limit between two depths: 1000 nested arrays must pass and 6000 must not. A change to
// what one level costs on the parser's stack has to stay within that. The message matters too,
// since the 6000 arrays are never closed and would otherwise end in a plain "parse error".
TEST(FontCMapParser, DeepNestingOverflowsTheStack) {
    std::string deep = "/A ";
    for (int i = 0; i < 6000; ++i)
        deep += "[";
    EXPECT_EQ(Parse(Body(deep)), (Calls{"parser stack overflow"}));
    // Nesting within the stack is accepted.
    std::string fine = "/A ";
    for (int i = 0; i < 1000; ++i)
        fine += "[";
    for (int i = 0; i < 1000; ++i)
        fine += "]";
    EXPECT_EQ(Parse(Body(fine + " def")), (Calls{"ok"}));
}

TEST(FontCMapParser, HexDigitConversions) {
    EXPECT_EQ(Hex(HexDigitsToBytes("8140ff")), "8140FF");
    EXPECT_EQ(Units(HexDigitsToUnits("")), "");
    EXPECT_EQ(Units(HexDigitsToUnits("41")), "0041");
    // Six digits are no multiple of four, so the leading 00 becomes a unit of its own and 4100
    // follows whole; grouping from the left would give 0041 first.
    EXPECT_EQ(Units(HexDigitsToUnits("004100")), "0000 4100");
    // Eight digits make two full groups. The surrogates stay two separate units and are not joined
    // into one character.
    EXPECT_EQ(Units(HexDigitsToUnits("d83dde00")), "D83D DE00");
}

}  // namespace
}  // namespace Core
