/*
 * Runs inputs through the CToken scanners and TokenReader and compares what comes back, bytes
 * consumed and failure codes included. Most scanning cases are tables: Tokenize drives Scan_Token
 * over a memory buffer, Describe turns the tokens into short text, and one string comparison
 * checks the whole sequence together with the failure that ended it. Later tests check that
 * look-ahead leaves the buffer where it was, that marks on the buffer stay balanced, and that a
 * file buffer split into small blocks reads like memory. The xref helpers and the keyword lookup
 * are tested directly, with sentinel values showing that a refused read leaves its output alone.
 */
#include "engine/syntax/parser/tokens.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/file.h"
#include "engine/base/runtime/input_buffer.h"
#include "engine/syntax/parser/token_reader.h"
#include "tests/support/test_scratch_folder.h"

namespace Core {
namespace {

using namespace std::string_literals;

MemoryInputBuffer MakeBuffer(std::string_view bytes) {
    return MemoryInputBuffer(bytes);
}

// The "Message: " line of an engine report.
std::string MessageOf(const CCore_Exception& e) {
    // The view points into the exception's own text, so it is used only while e is alive; both
    // returns build an owning string.
    std::string_view report = e.what();
    constexpr std::string_view kPrefix = "Message: ";
    // A report without the prefix comes back whole, so a failed comparison shows the text that was
    // really there.
    if (!report.starts_with(kPrefix)) {
        return std::string(report);
    }
    report.remove_prefix(kPrefix.size());
    // When there is no line break, find gives npos and substr takes the rest of the report.
    return std::string(report.substr(0, report.find('\n')));
}

// Makes control and high bytes visible as \xHH. The backslash is escaped as well (\x5C), so an
// escape in the result cannot be confused with a backslash that was in the data. Parentheses pass
// through unchanged.
std::string Escaped(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            // Five characters fit exactly: backslash, x, two hex digits and the terminating NUL.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

// Gives a token a text that shows its kind and only the field that belongs to that kind. The other
// fields may still hold values from an earlier token, because callers reuse one CTokenData.
std::string Describe(const CTokenData& token) {
    switch (token.kind) {
        case TK_Bool:
            return token.boolean ? "true" : "false";
        case TK_Int:
            return "Int " + std::to_string(token.integer);
        case TK_Real: {
            char text[64];
            // Nine significant digits are enough to tell any two different floats apart, so a real
            // that is off by one step gives another text.
            std::snprintf(text, sizeof text, "Real %.9g", token.real);
            return text;
        }
        case TK_Literal_String:
            return "(" + Escaped(token.bytes) + ")";
        case TK_Hex_String:
            return "<" + Escaped(token.bytes) + ">";
        case TK_Name:
            return "/" + Escaped(token.bytes);
        case TK_Null:
            return "null";
        case TK_Array_Begin:
            return "[";
        case TK_Array_End:
            return "]";
        case TK_Dictionary_Begin:
            return "<<";
        case TK_Dictionary_End:
            return ">>";
        case TK_R:
            return "R";
        case TK_Keyword:
            // Prints the code found by the lookup, not the spelling, so the expected texts follow
            // the KeywordCode values: trailer is "KW 6".
            return "KW " + std::to_string(token.keyword);
        case TK_EOF:
            return "EOF";
        default:
            // Reached for TK_Any and TK_Comment, which a successful scan does not return.
            return "?";
    }
}

// Every token of the input, joined by " | ", until no token is left; a failure ends the
// list with "!code message".
std::string Tokenize(std::string_view input) {
    MemoryInputBuffer buffer = MakeBuffer(input);
    std::string out;
    try {
        CTokenData token;
        // Bounds the loop in case a scan succeeds without moving forward. The list also ends here
        // after exactly 100 good tokens, so an input must hold fewer than that.
        for (int guard = 0; guard < 100; ++guard) {
            if (!CToken::Scan_Token(buffer, token)) {
                // False means the data ended in white space or before another token began. If the
                // previous token had already looked past the end, the buffer is empty and the call
                // throws instead, so "5 " gives "Int 5" but "5" gives "Int 5 | !26 Buffer is
                // empty".
                return out;
            }
            out += (out.empty() ? "" : " | ") + Describe(token);
        }
        return out + " | (too many)";
    } catch (const CToken_Exception& e) {
        // Tokens read before the failure stay in the list, which also pins where the scan stopped.
        // Other exception types are not caught and fail the test.
        return out + (out.empty() ? "" : " | ") + "!" + std::to_string(e.GetCode()) + " " +
               MessageOf(e);
    }
}

// One row of a token table. The input is a std::string so that it can carry NUL bytes; rows that
// contain one use an s literal, since a plain literal would be cut at the NUL. The name becomes
// part of the test name, so it must be alphanumeric and unique within its list.
struct TokenCase {
    const char* name;
    std::string input;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TokenCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const TokenCase& c, std::ostream* os) {
    *os << c.name;
}

class TokenSequence : public testing::TestWithParam<TokenCase> {};

TEST_P(TokenSequence, GivesTheTokensThenNothingOrTheFailure) {
    // The input is streamed through Escaped because several cases hold control bytes or bytes that
    // are not printable.
    EXPECT_EQ(Tokenize(GetParam().input), GetParam().expected) << Escaped(GetParam().input);
}

// A space ends most inputs: a name that runs into the end of the data fails, and after a
// token whose end was found by looking past the data the buffer is empty.
INSTANTIATE_TEST_SUITE_P(
    Numbers, TokenSequence,
    testing::Values(
        TokenCase{"Reference", "12 0 R ", "Int 12 | Int 0 | R"},
        TokenCase{"ReferenceFollowedByLetter", "12 0 Rx", "Int 12 | Int 0 | !29 Unknown Keyword"},
        TokenCase{"RFollowedByDigitIsR", "R1 ", "R | Int 1"},
        TokenCase{"PointFirst", "-.5 ", "Real -0.5"}, TokenCase{"PlusDropped", "+7 ", "Int 7"},
        TokenCase{"SecondPoint", "1.2.3", "!30 Invalid token"},
        TokenCase{"ThirtyOneCharacters", std::string(31, '1') + " ", "Int 9223372036854775807"},
        TokenCase{"ThirtyTwoDigits", std::string(32, '1'), "!28 Token too long"},
        TokenCase{"SignCounts", "-" + std::string(31, '0'), "!28 Token too long"},
        TokenCase{"PlusDoesNotCount", "+" + std::string(31, '0') + " ", "Int 0"},
        TokenCase{"SaturatesLow", "-99999999999999999999 ", "Int -9223372036854775808"},
        TokenCase{"Int64Min", "-9223372036854775808 ", "Int -9223372036854775808"},
        TokenCase{"Int64Max", "9223372036854775807 ", "Int 9223372036854775807"},
        TokenCase{"LoneMinus", "- ", "Int 0"}, TokenCase{"LonePlus", "+ ", "Int 0"},
        TokenCase{"LonePoint", ". ", "Real 0"},
        TokenCase{"ExactReal", "123456.7890625 ", "Real 123456.789"},
        TokenCase{"TrailingPoint", "4. ", "Real 4"},
        TokenCase{"NumberEndsAtDelimiter", "5/N ", "Int 5 | /N"},
        // The number's end is found by looking past the data, which leaves the buffer empty.
        TokenCase{"NumberAtEndOfData", "1 2", "Int 1 | Int 2 | !26 Buffer is empty"},
        TokenCase{"RAtEndOfData", "0 R", "Int 0 | R | !26 Buffer is empty"},
        TokenCase{"LeadingZeros", "007 ", "Int 7"},
        TokenCase{"NegativeReal", "-12.25 ", "Real -12.25"}),
    [](const auto& info) { return info.param.name; });

// Octal escapes take at most three digits: \0123 is 012, which is byte 10, followed by a plain
// '3'. \777 is 511, and its low eight bits give 0xFF. An escaped CR LF disappears as one line end,
// while an unescaped one is kept as two bytes. In the "BinaryBytes" case a real 0xFF must not be
// taken for the end of the data, although PeekByte answers 255 for both.
INSTANTIATE_TEST_SUITE_P(
    Strings, TokenSequence,
    testing::Values(TokenCase{"Nested", "(a(b)c)", "(a(b)c)"},
                    TokenCase{"EscapedParenthesis", "(a\\)b)", "(a)b)"},
                    TokenCase{"OctalOfOneToThreeDigits", "(\\101\\0123)", "(A\\x0A3)"},
                    TokenCase{"OctalShort", "(\\7x\\12)", "(\\x07x\\x0A)"},
                    TokenCase{"OctalModulo256", "(\\777)", "(\\xFF)"},
                    TokenCase{"NamedEscapes", "(\\n\\r\\t\\b\\f\\(\\)\\\\)",
                              "(\\x0A\\x0D\\x09\\x08\\x0C()\\x5C)"},
                    TokenCase{"UnknownEscapeDropsBackslash", "(\\q)", "(q)"},
                    TokenCase{"EscapedCrLf", "(a\\\r\nb)", "(ab)"},
                    TokenCase{"EscapedLf", "(a\\\nb)", "(ab)"},
                    TokenCase{"EscapedCrAlone", "(a\\\rb)", "(ab)"},
                    TokenCase{"PlainCrLfStays", "(a\r\nb)", "(a\\x0D\\x0Ab)"},
                    TokenCase{"BinaryBytes", "(\xff\x00\x80)"s, "(\\xFF\\x00\\x80)"},
                    TokenCase{"Empty", "()", "()"},
                    TokenCase{"Unterminated", "(abc", "!26 Buffer is empty"},
                    TokenCase{"UnbalancedNesting", "((a)", "!26 Buffer is empty"},
                    TokenCase{"BackslashAtEnd", "(a\\", "!26 Buffer is empty"},
                    TokenCase{"Hex", "<41 42>", "<AB>"},
                    TokenCase{"HexLowerCaseAndLineEnds", "<4a\r\n6B>", "<Jk>"},
                    TokenCase{"HexOdd", "<414>", "!26 Load_Hex_String"},
                    TokenCase{"HexBadDigit", "<4G>", "!30 Invalid hex string data"},
                    TokenCase{"HexEmpty", "<>", "<>"},
                    TokenCase{"HexUnterminated", "<41", "!26 Buffer is empty"}),
    [](const auto& info) { return info.param.name; });

// A '#' counts as an escape only with two hex digits after it: #20 becomes a space, but "#4 "
// keeps both characters and the space ends the name. A NUL written as #00 becomes part of the
// name, whereas a raw NUL would end it. A name needs a byte after it, so "/Type" at the end of the
// data fails with 26.
INSTANTIATE_TEST_SUITE_P(
    Names, TokenSequence,
    testing::Values(TokenCase{"HashEscape", "/A#20B ", "/A B"}, TokenCase{"Empty", "/ ", "/"},
                    TokenCase{"EmptyBeforeDelimiter", "//N ", "/ | /N"},
                    TokenCase{"EndsAtDelimiters", "/A/B[/C] ", "/A | /B | [ | /C | ]"},
                    TokenCase{"HighBytes", "/\x80\xff "s, "/\\x80\\xFF"},
                    TokenCase{"HashOfNul", "/a#00b ", "/a\\x00b"},
                    TokenCase{"HashWithoutHex", "/A#G1 ", "/A#G1"},
                    TokenCase{"HashWithOneHex", "/A#4 ", "/A#4"},
                    TokenCase{"HashBeforeDelimiter", "/A#>> ", "/A# | >>"},
                    TokenCase{"HashAtEnd", "/A#", "!26 Buffer is empty"},
                    TokenCase{"RunsIntoEnd", "/Type", "!26 Buffer is empty"}),
    [](const auto& info) { return info.param.name; });

// The literals true, false and null match as prefixes, so "truex" gives true and then fails on the
// keyword "x". '*' and the digits 0 and 1 may continue a keyword but not start one, hence 27 for
// "*" and 29 for "obj1". "%%EO" is first tried as the end marker, then read again as a comment,
// which fails for lack of a line end. The vertical tab literal is split in two because "\x0b5"
// would be read as one longer hex escape.
INSTANTIATE_TEST_SUITE_P(
    Structure, TokenSequence,
    testing::Values(TokenCase{"Brackets", "<</A[1]>>", "<< | /A | [ | Int 1 | ] | >>"},
                    TokenCase{"LoneGreaterThan", "> ", "!30 Unexpected token >"},
                    TokenCase{"CommentSkipped", "%comment\n5 ", "Int 5"},
                    TokenCase{"CommentsAndWhiteSpace", " %a\r%b\n\t\f\x00 6 "s, "Int 6"},
                    TokenCase{"EndOfFile", "%%EOF", "EOF"},
                    TokenCase{"EndOfFileThenMore", "%%EOF\n1 ", "EOF | Int 1"},
                    TokenCase{"AlmostEndOfFile", "%%EOX\n5 ", "Int 5"},
                    TokenCase{"ShortEndOfFile", "%%EO", "!26 Buffer is empty"},
                    TokenCase{"CommentAtEnd", "% trailing", "!26 Buffer is empty"},
                    TokenCase{"TrueThenKeyword", "truex", "true | !29 Unknown Keyword"},
                    TokenCase{"Literals", "true false null ", "true | false | null"},
                    TokenCase{"LiteralsNeedNoSpace", "null]", "null | ]"},
                    TokenCase{"NotQuiteNull", "nul ", "!29 Unknown Keyword"},
                    TokenCase{"Keywords", "obj endobj stream endstream xref trailer startxref ",
                              "KW 3 | KW 1 | KW 5 | KW 2 | KW 7 | KW 6 | KW 4"},
                    TokenCase{"KeywordCaseMatters", "Obj ", "!29 Unknown Keyword"},
                    TokenCase{"UpperCaseLetterInKeyword", "startXref ", "!29 Unknown Keyword"},
                    TokenCase{"KeywordDigits", "obj1 ", "!29 Unknown Keyword"},
                    TokenCase{"KeywordAtEnd", "endobj", "KW 1 | !26 Buffer is empty"},
                    TokenCase{"KeywordThenDelimiter", "endobj<<", "KW 1 | <<"},
                    TokenCase{"ObjectHeader", "4 0 obj<</Type/Page>>endobj\n",
                              "Int 4 | Int 0 | KW 3 | << | /Type | /Page | >> | KW 1"},
                    TokenCase{"ClosingParenthesis", ")", "!27 Unknown state"},
                    TokenCase{"Brace", "{", "!27 Unknown state"},
                    TokenCase{"Backslash", "\\", "!27 Unknown state"},
                    TokenCase{"Star", "*", "!27 Unknown state"},
                    TokenCase{"VerticalTabIsNoWhiteSpace",
                              "\x0b"
                              "5",
                              "!27 Unknown state"},
                    TokenCase{"OnlyWhiteSpace", " \r\n\t", ""},
                    TokenCase{"NothingAtAll", "", "!26 Buffer is empty"}),
    [](const auto& info) { return info.param.name; });

// The inputs fail in different helpers, yet the report has to name the public operation, because
// the helpers pass kScanToken on and not their own names.
TEST(ScanToken, ReportNamesTheThrowingOperationAndFile) {
    struct Case {
        const char* input;
        const char* function;
    };
    for (const Case& c :
         {Case{"1.2.3", "Core::CToken::Scan_Token"}, Case{"<414>", "Core::CToken::Scan_Token"},
          Case{"Obj ", "Core::CToken::Scan_Token"}, Case{"", "Core::CToken::Scan_Token"}}) {
        MemoryInputBuffer buffer = MakeBuffer(c.input);
        try {
            CTokenData token;
            CToken::Scan_Token(buffer, token);
            // Reached only when nothing was thrown. It records the failure without leaving the
            // test, so the remaining inputs still run.
            ADD_FAILURE() << c.input;
        } catch (const CFile_Level_Exception& e) {
            std::string report = e.what();
            // The line breaks on both sides make the whole line match, so a longer function name
            // would not pass.
            EXPECT_NE(report.find("\nIn function: "s + c.function + "\n"), std::string::npos)
                << report;
            EXPECT_NE(report.find("\nIn file: {hl}tokens.cpp{hl=file://"), std::string::npos)
                << report;
        }
    }
}

// The comparison is exact, not within a tolerance, because ConvertReal is expected to give the
// same float for a text wherever it runs. For "-0.05" it sums 0, 0 * 0.1 and 5 * 0.01 and then
// applies the sign. The inputs end right after the number, so the end of the data also has to
// finish a real.
TEST(ScanToken, RealsAreConvertedWithoutTheLocale) {
    struct Case {
        const char* input;
        float value;
    };
    for (const Case& c : {Case{"0.5", 0.5f}, Case{"-0.05", -0.05f}, Case{"3.14159", 3.14159f},
                          Case{".000001", 0.000001f}, Case{"1000000.", 1e6f},
                          Case{"0.333333333333333333", 0.33333334f}}) {
        MemoryInputBuffer buffer = MakeBuffer(c.input);
        CTokenData token;
        ASSERT_TRUE(CToken::Scan_Token(buffer, token)) << c.input;
        // For another kind the scan would not have set the real field, so comparing it would say
        // nothing.
        ASSERT_EQ(token.kind, TK_Real) << c.input;
        EXPECT_EQ(token.real, c.value) << c.input;
    }
}

// The reader's look-ahead: a token looked at is scanned once and then taken as it was seen;
// one that cannot be read counts as none, and the buffer stays where it was for the read that
// then raises the failure.
TEST(TokenReaderTest, LooksAheadWithoutConsuming) {
    MemoryInputBuffer buffer = MakeBuffer("  0 R /Name");
    TokenReader reader(buffer);
    EXPECT_TRUE(reader.PeekIs(TK_Int));
    // Asked twice on purpose: a look that consumed the token would find R the second time.
    EXPECT_TRUE(reader.PeekIs(TK_Int));
    EXPECT_FALSE(reader.PeekIs(TK_R));
    // The last argument is the distance, with 1 meaning the token after the next one. KW_None
    // stands in the keyword position only to reach it.
    EXPECT_TRUE(reader.PeekIs(TK_R, CToken::KW_None, 1));
    CTokenData token;
    ASSERT_TRUE(reader.Next(token));
    EXPECT_EQ(Describe(token), "Int 0");
    ASSERT_TRUE(reader.Next(token));
    EXPECT_EQ(Describe(token), "R");
    // The name runs into the end of the data: the failure counts as no token.
    EXPECT_EQ(reader.Peek(), nullptr);
    // The position is the space before the slash, so the failed look gave back the white space it
    // had skipped as well.
    EXPECT_EQ(buffer.PeekByte(), ' ');
    // The read scans the same bytes again and this time lets the failure out.
    EXPECT_THROW(reader.Next(token), CToken_Exception);
}

TEST(TokenReaderTest, MatchesKeywordCodes) {
    MemoryInputBuffer buffer = MakeBuffer("trailer <414> foo ");
    TokenReader reader(buffer);
    EXPECT_TRUE(reader.PeekIs(TK_Keyword));
    // With a code given, the kind alone is not enough: the keyword's code must match too.
    EXPECT_TRUE(reader.PeekIs(TK_Keyword, CToken::KW_Trailer));
    EXPECT_FALSE(reader.PeekIs(TK_Keyword, CToken::KW_Xref));
    reader.Skip();
    // An odd hex string cannot be read, so it is no hex string to a look; nor is anything
    // after it.
    EXPECT_FALSE(reader.PeekIs(TK_Hex_String));
    // A look cannot step over a token that cannot be read, so "foo" stays out of reach.
    EXPECT_EQ(reader.Peek(1), nullptr);
    // Scanning takes the bytes up to the closing '>' before the odd digit count is noticed, so
    // after this failure the reader stands in front of "foo".
    EXPECT_THROW(reader.Skip(), CToken_Exception);
    // An unknown keyword is no keyword at all.
    EXPECT_FALSE(reader.PeekIs(TK_Keyword));
}

// Every position a read saves is restored or dropped: a mark pushed by the caller before the
// reads still returns to where it was pushed.
TEST(MarkStack, ReadsLeaveTheCallersMarkOnTop) {
    // The input leads through the paths that save a position: R followed by a letter or not, a
    // literal matched and one abandoned ("nul"), the end marker and a near miss of it, and tokens
    // that fail.
    MemoryInputBuffer buffer =
        MakeBuffer("R true nul %%EOX\n%%EOF trailer Rx <414> (a) 1 1.2.3 (not reached)");
    buffer.Mark();
    TokenReader reader(buffer);
    std::string seen;
    // Ten rounds match the ten results in the expected text. "%%EOX" takes no round because it is
    // skipped as a comment on the way to "%%EOF".
    for (int i = 0; i < 10; ++i) {
        // The answer is ignored; the look is made so that look-ahead also runs before reads that
        // fail.
        reader.PeekIs(TK_Int);
        try {
            CTokenData token;
            if (reader.Next(token)) {
                seen += Describe(token) + " ";
            }
        } catch (const CToken_Exception& e) {
            seen += "!" + std::to_string(e.GetCode()) + " ";
        }
    }
    EXPECT_EQ(seen, "R true !29 EOF KW 6 !29 !26 (a) Int 1 !30 ");
    // A mark left behind by a read would be on top now, and the position would come back as
    // something other than 0.
    buffer.Restore();
    EXPECT_EQ(buffer.GetPosition(), 0);
}

// Tokens that straddle the blocks of a file buffer, and look-ahead that restores across a block
// boundary, read the same as from memory.
TEST(FileBuffer, TokensAcrossBlockBoundariesReadAsFromMemory) {
    std::string input;
    // The growing runs of 'x' and 'a' shift later tokens against the block boundaries. The run of
    // 'a' is 2 * i long, which keeps the number of hex digits even, and it reaches 78 digits, more
    // than the largest block tried below.
    for (int i = 0; i < 40; ++i) {
        input += std::to_string(i) + " 0 obj\n<</Type/Page#20Name/Parent 2 0 R/MediaBox[0 0 " +
                 std::to_string(i * 3) + ".25 792]/S(lit\\(e\\)ral\\101 " + std::string(i, 'x') +
                 ")/H<" + std::string(2 * i, 'a') + ">/B true/N null/F false>>%c" +
                 std::to_string(i) + "\r\nendobj\n";
    }
    input += "trailer\n<</Size 40>>\nstartxref\n12345\n%%EOF\n";
    auto readAll = [](InputBuffer& buffer) {
        std::string out;
        TokenReader reader(buffer);
        CTokenData token;
        for (;;) {
            // Looks two tokens ahead before each read and writes the answer into the text, so a
            // look that goes wrong at a block boundary shows up as well as a wrong token.
            if (reader.PeekIs(TK_Int, CToken::KW_None, 1)) {
                out += "(peek) ";
            }
            // The input ends with a line break after the end marker, so the last call finds only
            // white space and returns false instead of throwing.
            if (!reader.Next(token)) {
                return out;
            }
            out += Describe(token) + " ";
        }
    };
    MemoryInputBuffer memory = MakeBuffer(input);
    std::string expected = readAll(memory);
    // Guards against two equally empty or broken results: the reference text must contain a name
    // whose #20 was decoded.
    ASSERT_NE(expected.find("/Page Name"), std::string::npos);

    // Declared before the File, so the file object is destroyed first.
    Testing::ScratchFolder scratch;
    File file;
    ASSERT_TRUE(file.Open(scratch.Write("tokens.pdf", input), true));
    // A capacity of 1 puts a boundary after every byte; 64 leaves many short tokens whole but
    // still splits the long strings.
    for (int32_t capacity : {1, 2, 3, 7, 64}) {
        FileInputBuffer buffer(&file, 0, capacity);
        EXPECT_EQ(readAll(buffer), expected) << "capacity " << capacity;
    }
}

// One row for Load_Token_Int. The value is compared only when the answer is true.
struct IntCase {
    const char* name;
    std::string input;
    bool answer;
    int64_t value;
    uint8_t next;  // the byte after the call
};

void PrintTo(const IntCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadTokenInt : public testing::TestWithParam<IntCase> {};

TEST_P(LoadTokenInt, ReadsPlainIntegersAndTakesTheEndingByte) {
    const IntCase& c = GetParam();
    MemoryInputBuffer buffer = MakeBuffer(c.input);
    // A value no case expects: it must still be there after a false answer, which proves that the
    // output is written only on success.
    int64_t value = -777;
    EXPECT_EQ(CToken::Load_Token_Int(buffer, value), c.answer);
    EXPECT_EQ(value, c.answer ? c.value : -777);
    // Shows how far the call read. The byte that ended the number is gone, and 0xFF is what
    // PeekByte answers past the end.
    EXPECT_EQ(buffer.PeekByte(), c.next);
}

// The refusing cases take a byte too: "12.5" stops after the point and leaves '5', and "xref"
// loses its 'x'. "-12345678901234" is the longest that passes, a sign and 14 digits making 15
// characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadTokenInt,
    testing::Values(IntCase{"XrefOffset", "0000000123 X", true, 123, 'X'},
                    IntCase{"Real", "12.5", false, 0, '5'},
                    IntCase{"Negative", "-12 X", true, -12, 'X'},
                    IntCase{"Plus", "+12 X", true, 12, 'X'},
                    IntCase{"LeadingWhiteSpace", "\r\n\t 42\nX", true, 42, 'X'},
                    IntCase{"EndsAtDelimiter", "7/X", true, 7, 'X'},
                    IntCase{"AtEndOfData", "99", true, 99, 0xFF},
                    IntCase{"FifteenCharacters", "-12345678901234 X", true, -12345678901234, 'X'},
                    IntCase{"NotANumber", "xref", false, 0, 'r'},
                    IntCase{"PointFirst", ".5", false, 0, '5'},
                    IntCase{"LoneMinus", "- X", true, 0, 'X'}),
    [](const auto& info) { return info.param.name; });

TEST(LoadTokenIntFailures, TooLongAndEmpty) {
    struct Case {
        std::string input;
        int32_t code;
        const char* message;
    };
    // The limit of 15 counts a minus sign, so 16 digits fail and so does a minus with 15 digits.
    // Input of white space only throws here, while Scan_Token returns false for it.
    for (const Case& c : {Case{"1234567890123456", 28, "Token too long"},
                          Case{"-123456789012345", 28, "Token too long"},
                          Case{"", 26, "Buffer is empty"}, Case{"  \n", 26, "Buffer is empty"}}) {
        MemoryInputBuffer buffer = MakeBuffer(c.input);
        int64_t value = 0;
        try {
            CToken::Load_Token_Int(buffer, value);
            ADD_FAILURE() << c.input;
        } catch (const CToken_Exception& e) {
            EXPECT_EQ(e.GetCode(), c.code) << c.input;
            EXPECT_EQ(MessageOf(e), c.message) << c.input;
            EXPECT_NE(std::string(e.what()).find("In function: Core::CToken::Load_Token_Int\n"),
                      std::string::npos);
        }
    }
}

// 4294967297 is 2^32 + 1, so its low 32 bits are 1; the low bits of -1 are all ones, which is -1
// again. The second call can start at the minus sign because the first one took the space after
// its number.
TEST(LoadTokenInt32, KeepsTheLowBits) {
    MemoryInputBuffer buffer = MakeBuffer("4294967297 -1 ");
    int32_t value = 0;
    ASSERT_TRUE(CToken::Load_Token_Int32(buffer, value));
    EXPECT_EQ(value, 1);
    ASSERT_TRUE(CToken::Load_Token_Int32(buffer, value));
    EXPECT_EQ(value, -1);
}

TEST(LoadTokenNf, ReadsTheEntryType) {
    struct Case {
        std::string data;
        size_t start;
        bool answer;
        int32_t value;
        size_t end;
    };
    // In the full entry the scan starts on the space at 16, finds n at 17 and ends at 18. A letter
    // after the n refuses it (" nx"), a digit does not (" n1"). White space is skipped only up to
    // the last byte, so "   " tries its final space as the type, refuses it and ends at 3. A
    // refusal therefore moves the position too.
    for (const Case& c :
         {Case{"0000000015 00000 n\r\n", 16, true, 1, 18}, Case{"f \n", 0, true, 0, 1},
          Case{"  n", 0, true, 1, 3}, Case{" nx", 0, false, -1, 2}, Case{" n1", 0, true, 1, 2},
          Case{"x", 0, false, -1, 1}, Case{"   ", 0, false, -1, 3}}) {
        // Neither 0 nor 1, so an untouched output can be told from a result.
        int32_t value = -1;
        size_t position = c.start;
        EXPECT_EQ(CToken::Load_Token_nf(reinterpret_cast<const uint8_t*>(c.data.data()),
                                        c.data.size(), position, value),
                  c.answer)
            << Escaped(c.data);
        EXPECT_EQ(value, c.value) << Escaped(c.data);
        EXPECT_EQ(position, c.end) << Escaped(c.data);
    }
}

TEST(LoadTokenNf, FailsAtTheEnd) {
    const uint8_t data[] = {'n'};
    // The position equals the length, so the call has to fail before it reads data[position].
    size_t position = 1;
    int32_t value = 0;
    try {
        CToken::Load_Token_nf(data, 1, position, value);
        FAIL();
    } catch (const CToken_Exception& e) {
        EXPECT_EQ(e.GetCode(), 26);
        EXPECT_EQ(MessageOf(e), "Load_Token_nf");
    }
}

TEST(KeywordTable, IsSortedAndFoundExactly) {
    // Strictly less, so this rules out duplicates as well as a wrong order; the binary search in
    // FindKeyword depends on the order.
    for (size_t i = 1; i < CToken::KeywordTable.size(); ++i) {
        EXPECT_LT(CToken::KeywordTable[i - 1].text, CToken::KeywordTable[i].text);
    }
    for (const KeywordEntry& entry : CToken::KeywordTable) {
        EXPECT_EQ(CToken::FindKeyword(entry.text), entry.code);
    }
    // Near misses: prefixes, added letters and changed case. The empty text sorts before the whole
    // table and "\xff" after it, so the search runs off both ends.
    for (std::string_view text : {"", "e", "endob", "endobjx", "STARTXREF", "startxreF", "xre",
                                  "xrefs", "streams", "\xff"}) {
        EXPECT_EQ(CToken::FindKeyword(text), CToken::KW_None) << text;
    }
}

TEST(ScanToken, HexStringsDecodeInPairs) {
    EXPECT_EQ(Tokenize("<> <00fFa5> <abc>"), "<> | <\\x00\\xFF\\xA5> | !26 Load_Hex_String");
}

}  // namespace
}  // namespace Core

namespace Core {
namespace {

// One token object serves the whole loop, so the checks look only at the field that belongs to the
// current kind.
TEST(ScanTokenTest, ScansWithoutTokenObjects) {
    MemoryInputBuffer buffer("12 -3.5 /Na#20me (lit\\)) <4142> true null [ ] << >> R obj %c\n");
    CTokenData token;
    std::vector<TokenKind> kinds;
    // The comment needs its line break: the scan skips it, finds only white space after it and
    // returns false. Without the line break it would throw.
    while (CToken::Scan_Token(buffer, token)) {
        kinds.push_back(token.kind);
        if (token.kind == TK_Name) {
            EXPECT_EQ(token.bytes, "Na me");
        } else if (token.kind == TK_Literal_String) {
            EXPECT_EQ(token.bytes, "lit)");
        } else if (token.kind == TK_Hex_String) {
            EXPECT_EQ(token.bytes, "AB");
        } else if (token.kind == TK_Int) {
            EXPECT_EQ(token.integer, 12);
        } else if (token.kind == TK_Keyword) {
            EXPECT_EQ(token.keyword, CToken::KW_Obj);
        }
    }
    EXPECT_EQ(kinds,
              (std::vector<TokenKind>{TK_Int, TK_Real, TK_Name, TK_Literal_String, TK_Hex_String,
                                      TK_Bool, TK_Null, TK_Array_Begin, TK_Array_End,
                                      TK_Dictionary_Begin, TK_Dictionary_End, TK_R, TK_Keyword}));
    EXPECT_EQ(token.kind, TK_Any);
    // Failures are the tokenizer's own.
    MemoryInputBuffer odd("<414>");
    EXPECT_THROW(CToken::Scan_Token(odd, token), CToken_Exception);
    // The leading 'n' is first tried as null; the mismatch goes back to the 'n', and the whole
    // word is then looked up as a keyword.
    MemoryInputBuffer unknown("notakeyword ");
    EXPECT_THROW(CToken::Scan_Token(unknown, token), CToken_Exception);
}

}  // namespace
}  // namespace Core
