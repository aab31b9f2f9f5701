/*
 * Runs the lexer over short inputs and checks tokens, values and error counts. The Lex helper
 * flattens a whole input into one string, so a table row can state the expected tokens and the
 * number of errors together. The number tests read a single token and compare its type, integer
 * and real, and the last test covers repeated reads at the end of an empty input.
 */
#include "engine/page/content/content_stream_lexer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <string_view>

#include "engine/page/content/content_stream_input.h"

namespace Core {
namespace {

using namespace std::literals;

struct Lexed {
    std::string tokens;  // name(text) of each token, space-separated
    uint32_t errors = 0;
};

// The input is used in place, so content must stay alive for the call, which holds for the
// literals passed here.
Lexed Lex(std::string_view content) {
    ContentStreamInput input(content, ContentStreamInput::Storage::InPlace);
    ContentStreamRecognizerState state;
    state.SetReporter({});
    ContentStreamLexer lexer(input, &state);
    Lexed result;
    // The token is read in the loop condition, ahead of the test, so CT_EOF ends the loop without
    // being added to the result.
    for (ContentToken token; lexer.NextToken(token), token.type != CT_EOF;) {
        if (!result.tokens.empty()) {
            result.tokens += ' ';
        }
        result.tokens += ContentTokenName(token.type);
        // Relies on the token types shown with their text being numbered below CT_w; the others
        // appear by name alone.
        if (token.type < CT_w) {
            result.tokens += '(';
            result.tokens.append(content.substr(token.start, token.length));
            result.tokens += ')';
        }
    }
    // The state outlives the loop and is shared with the lexer, so it holds the count for the
    // whole input.
    result.errors = state.GetErrorCount();
    return result;
}

TEST(ContentStreamLexer, TokensAndLexicalErrors) {
    struct Case {
        std::string_view content;
        std::string_view tokens;
        uint32_t errors;
    };
    // Rows with a NUL byte need the sv suffix, which keeps the full length; a plain literal would
    // be cut at the NUL when converted to string_view. Text shown for strings includes their own
    // delimiters, hence the doubled parentheses in LITERAL((a)).
    const Case cases[] = {
        {"1.2.3 -.5 +3 007 1.", "REAL(1.2) REAL(.3) REAL(-.5) INTEGER(+3) INTEGER(007) REAL(1.)",
         0},
        {"Qq BTx", "'Q' 'q' 'BT'", 1},
        // A sign must be followed by a digit or a point; a point by a digit somewhere.
        {"+x - . 5", "INTEGER(5)", 4},
        {"/Name/Other#20[/]", "NAME(Name) NAME(Other#20) '[' NAME() ']'", 0},
        {"(a(b)c) (\\)) <41 42> <>",
         "LITERAL((a(b)c)) LITERAL((\\))) HEXSTRING(<41 42>) HEXSTRING(<>)", 0},
        // The failed byte goes with the unfinished token; lexing starts again after it.
        {"<4G 1> fax 2 truex nul 3", "INTEGER(1) INTEGER(2) 'true' INTEGER(3)", 5},
        // A choice made by the next byte fails on the first byte alone.
        {"T(a) E(b) r1 <z", "LITERAL((a)) LITERAL((b)) INTEGER(1)", 5},
        {">x>> C1 R1 I1 2", "'>>' INTEGER(2)", 4},
        {"BMx BDC BX B* B", "'BDC' 'BX' 'B*' 'B'", 1},
        {"% comment\r/A %\n/B", "NAME(A) NAME(B)", 0},
        {"ID \0\1\nEI\n"sv, "INLINEDATA(\0\1) 'EI'"sv, 0},
        {"ID\r\nEI\r\nEI", "INLINEDATA(EI) 'EI'", 0},
        // Data ended by a space before "EI" leave the operators after it to be read.
        {"ID \x10\x80 EI Q", "INLINEDATA(\x10\x80) 'EI' 'Q'", 0},
        {"ID 0fe0> EI\nQ", "INLINEDATA(0fe0>) 'EI' 'Q'", 0},
        // A line break before "EI" still wins over an earlier space.
        {"ID a EI b\nEI Q", "INLINEDATA(a EI b) 'EI' 'Q'", 0},
        {"ID abc", "INLINEDATA(abc)", 0},
        {"(abc", "", 1},
        {"\x80 } { ~", "", 4},
        {"SCN SC S scn sc sh s cm cs c d0 d1 d f* f g gs",
         "'SCN' 'SC' 'S' 'scn' 'sc' 'sh' 's' 'cm' 'cs' 'c' 'd0' 'd1' 'd' 'f*' 'f' 'g' 'gs'", 0},
        {"T* TD TJ TL Tc Td Tf Tj Tm Tr Ts Tw Tz ' \" W* W b* b",
         "'T*' 'TD' 'TJ' 'TL' 'Tc' 'Td' 'Tf' 'Tj' 'Tm' 'Tr' 'Ts' 'Tw' 'Tz' ''' '\"' 'W*' 'W' 'b*' "
         "'b'",
         0},
    };
    for (const Case& c : cases) {
        // Names the failing row, as the checks in the loop share the same lines.
        SCOPED_TRACE(std::string(c.content));
        const Lexed lexed = Lex(c.content);
        EXPECT_EQ(lexed.tokens, std::string(c.tokens));
        EXPECT_EQ(lexed.errors, c.errors);
    }
}

TEST(ContentStreamLexer, NumberValues) {
    struct Case {
        const char* text;
        int32_t type;
        int64_t integer;
        float real;
    };
    // The rows cover both conversion paths. 0.1 is divided as 1 / 10, while values with more than
    // 19 digits are parsed from their text. -12345678901234567890 lies below -2^63, so its integer
    // saturates while its real keeps the magnitude.
    const Case cases[] = {
        {"0.1", CT_REAL, 0, 0.1f},
        {"-1.5", CT_REAL, -2, -1.5f},
        {"2.5", CT_REAL, 3, 2.5f},
        {"3.999999999999999999999999", CT_REAL, 4, 4.0f},
        {"0.000000000000000000000000123", CT_REAL, 0, 1.23e-25f},
        {"1000000000000000000000000000000000000000.0", CT_REAL, INT64_MAX, FLT_MAX},
        {"-12345678901234567890", CT_INTEGER, INT64_MIN, -1.2345679e19f},
        {"9223372036854775807", CT_INTEGER, INT64_MAX, 9.223372e18f},
        {"16777217", CT_INTEGER, 16777217, 16777216.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ContentStreamInput input(std::string_view(c.text), ContentStreamInput::Storage::InPlace);
        ContentStreamLexer lexer(input, nullptr);
        ContentToken token;
        lexer.NextToken(token);
        EXPECT_EQ(token.type, c.type);
        EXPECT_EQ(token.integer, c.integer);
        // The token's real is a double, so 16777217 becomes 16777216 only through this cast.
        EXPECT_EQ(static_cast<float>(token.real), c.real);
    }
}

TEST(ContentStreamLexer, RealsKeepTheirDecimalsInDoublePrecision) {
    // A float holds 197.908363 as 197.90836334228516; positions are worked out from the
    // number as written.
    for (const char* text : {"197.908363", "-0.000049", "706.067"}) {
        SCOPED_TRACE(text);
        ContentStreamInput input(std::string_view(text), ContentStreamInput::Storage::InPlace);
        ContentStreamLexer lexer(input, nullptr);
        ContentToken token;
        lexer.NextToken(token);
        // Exact equality is intended: 706.067 is worked out as 706067 / 1000 with a single
        // rounding, which gives the double nearest to the written number. A value that had passed
        // through float would fail here.
        EXPECT_EQ(token.real, std::stod(text));
    }
}

TEST(ContentStreamLexer, EndOfInputRepeats) {
    // The size of 5 must be ignored along with the null pointer; otherwise the copy would read
    // from null.
    ContentStreamInput input(nullptr, 5, ContentStreamInput::Storage::Copy);
    EXPECT_EQ(input.Size(), 0u);
    ContentStreamLexer lexer(input, nullptr);
    ContentToken token;
    lexer.NextToken(token);
    EXPECT_EQ(token.type, CT_EOF);
    // The second read shows that reaching the end leaves the lexer in a state that gives the same
    // answer again, without counting an error.
    lexer.NextToken(token);
    EXPECT_EQ(token.type, CT_EOF);
    EXPECT_EQ(lexer.GetState().GetErrorCount(), 0u);
}

}  // namespace
}  // namespace Core
