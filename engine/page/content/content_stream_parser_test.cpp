/*
 * Feeds content bytes through input, lexer, token stream and parser into an adaptor that records
 * the calls as text, and compares that text with the expected one. Most behaviour sits in tables
 * with one row per case, and a loop in a test walks each table. Tests that look at error counts,
 * losses or messages build the chain by hand, in the order input, state, lexer, token stream,
 * parser, since the later stages work on the earlier ones.
 */
#include "engine/page/content/content_stream_parser.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/page/content/content_stream_input.h"
#include "engine/page/content/content_stream_lexer.h"
#include "engine/page/content/content_stream_token_stream.h"
#include "engine/page/content/recording_content_adaptor.h"

namespace Core {
namespace {

using namespace std::literals;
using Testing::ParseContent;
using Testing::RecordingContentAdaptor;

// Parses the content with a fresh recorder and returns its calls joined by "; ". The error count
// that ParseContent returns is dropped, so the table rows check which calls are made and not how
// many errors are reported.
std::string Calls(std::string_view content) {
    RecordingContentAdaptor recorder;
    ParseContent(content, recorder);
    return recorder.Joined();
}

// One table row: a label for failure output, the content and the joined calls expected from it.
// Some rows hold NUL bytes and need the sv suffix; without it the view would end at the first NUL
// and the rest would go untested.
struct Case {
    const char* what;
    std::string_view content;
    const char* calls;
};

// Content bytes and the calls they make, one table for the operators, the operand forms and
// the decoding of operands.
const Case kOperations[] = {
    {"real rounded for an integer operand", "0.5 w 1.6 J -1.5 j 2 Tr",
     "SetLineWidth 0.5; SetLineCap 2; SetLineJoin -2; SetTextRenderMode 2"},
    {"half rounds away from zero", "2.5 J -2.5 j 0.49 Tr",
     "SetLineCap 3; SetLineJoin -3; SetTextRenderMode 0"},
    {"matrix in order", "q 1 0 0 1 10 20 cm Q",
     "SaveGraphicsState; ConcatMatrix 1 0 0 1 10 20; RestoreGraphicsState"},
    {"keywords need no delimiter", "q 1 0 0 1 0 0cmQq",
     "SaveGraphicsState; ConcatMatrix 1 0 0 1 0 0; RestoreGraphicsState; SaveGraphicsState"},
    {"number forms", "+.5 -3. m 1.2.3 0 rg 007 -0 l",
     "MoveTo 0.5 -3; SetFillRgb 1.2 0.3 0; LineTo 7 0"},
    {"integers beyond 32 bits saturate", "3000000000 w 3000000000 J -3000000000 Tr",
     "SetLineWidth 3e+09; SetLineCap 2147483647; SetTextRenderMode -2147483648"},
    {"graphics state", "10 M [3 2] 0.5 d [] 0 d /Perceptual ri 0.5 i /GS1 gs",
     "SetMiterLimit 10; SetDash [3 2] 0.5; SetDash [] 0; SetRenderingIntent /Perceptual; "
     "SetFlatness 0.5; SetGraphicsState /GS1"},
    {"path construction", "10 20 m 30 40 l 1 2 3 4 5 6 c 1 2 3 4 v 5 6 7 8 y 0 0 5 5 re h",
     "MoveTo 10 20; LineTo 30 40; CurveTo 1 2 3 4 5 6; CurveToV 1 2 3 4; CurveToY 5 6 7 8; "
     "Rectangle 0 0 5 5; ClosePath"},
    {"painting and clipping, F as f", "S s f F f* B B* b b* n W W*",
     "Stroke; CloseStroke; Fill; Fill; EvenOddFill; FillStroke; EvenOddFillStroke; "
     "CloseFillStroke; CloseEvenOddFillStroke; EndPath; Clip; EvenOddClip"},
    {"text state and positioning",
     "BT /F1 12 Tf 1 Tc 2 Tw 90 Tz 14 TL 3 Ts 5 6 Td 7 8 TD 1 0 0 1 50 60 Tm T* ET",
     "BeginText; SetFont /F1 12; SetCharSpacing 1; SetWordSpacing 2; SetHorizontalScaling 90; "
     "SetTextLeading 14; SetTextRise 3; MoveText 5 6; MoveTextSetLeading 7 8; "
     "SetTextMatrix 1 0 0 1 50 60; NextLine; EndText"},
    {"text showing", "(a) Tj (b) ' 1 2 (c) \" [(x) -250 <4142>] TJ",
     "ShowText (a); NextLineShowText (b); SetSpacingNextLineShowText 1 2 (c); "
     "ShowTextArray [(x) -250 <4142>]"},
    {"glyph metrics", "500 0 d0 500 0 0 -10 400 400 d1",
     "SetCharWidth 500 0; SetCacheDevice 500 0 0 -10 400 400"},
    {"device colours",
     "/DeviceRGB CS /DeviceGray cs 0.5 G 1 g 1 0 0 RG 0 1 0 rg 0 0 0 1 K 1 0 0 0 k",
     "SetStrokeColorSpace /DeviceRGB; SetFillColorSpace /DeviceGray; SetStrokeGray 0.5; "
     "SetFillGray 1; SetStrokeRgb 1 0 0; SetFillRgb 0 1 0; SetStrokeCmyk 0 0 0 1; "
     "SetFillCmyk 1 0 0 0"},
    {"colour components", "0.2 SC 0.2 0.4 sc 1 0 0 SCN 0.5 scn",
     "SetStrokeColor [0.2]; SetFillColor [0.2 0.4]; SetStrokeColorN [1 0 0]; SetFillColorN [0.5]"},
    {"pattern colours", "/P0 scn 0.5 /P1 SCN 1 2 3 /P2 scn",
     "SetFillColorPattern [] /P0; SetStrokeColorPattern [0.5] /P1; "
     "SetFillColorPattern [1 2 3] /P2"},
    {"a name amid the components", "1 /P1 2 scn", "SetFillColorN [2]"},
    {"shading, XObject, compatibility", "/Sh1 sh BX /Im1 Do EX",
     "PaintShading /Sh1; BeginCompatibility; DrawXObject /Im1; EndCompatibility"},
    {"marked points", "/Pt MP /Pt /Prop DP /Pt <</K 1>> DP",
     "MarkPoint /Pt; MarkPointWithPropertyName /Pt /Prop; MarkPointWithProperties /Pt <</K 1>>"},
    {"marked content with a dictionary", "/Span <</MCID 0>> BDC 0 0 m EMC",
     "BeginMarkedContentWithProperties /Span <</MCID 0>>; MoveTo 0 0; EndMarkedContent"},
    {"marked content with a property name", "/OC /oc1 BDC EMC",
     "BeginMarkedContentWithPropertyName /OC /oc1; EndMarkedContent"},
    {"nested marked content", "/A BMC /B BMC q EMC Q EMC",
     "BeginMarkedContent /A; BeginMarkedContent /B; SaveGraphicsState; EndMarkedContent; "
     "RestoreGraphicsState; EndMarkedContent"},
    {"an empty body with a property dictionary", "/P <</MCID 3>> BDC EMC",
     "BeginMarkedContentWithProperties /P <</MCID 3>>; EndMarkedContent"},
    {"property objects of every kind",
     "/Span <</MCID 0 /Alt (x) /N <</A [1 2.5 true false null /B#20C <41>]>> /K 1 /K 2>> BDC EMC",
     "BeginMarkedContentWithProperties /Span <</Alt (x) /K 2 /MCID 0 /N <</A [1 2.5 true false "
     "null /B\\x20C <41>]>>>>; EndMarkedContent"},
    {"names decoded, dictionary keys as written", "/A#20B Do /Tag <</A#20B /C#44>> DP",
     "DrawXObject /A\\x20B; MarkPointWithProperties /Tag <</A#20B /CD>>"},
    {"name edge cases", "/#41#62 gs /A#4G gs /A# gs / gs",
     "SetGraphicsState /Ab; SetGraphicsState /A#4G; SetGraphicsState /A#; SetGraphicsState /"},
    {"a check box's appearance as an office suite writes it",
     "/Tx BMC\nq BT\n0 0 0 rg /F3 8.05 Tf\n0.85 1.3 Td <01> Tj\nET\nQ\nEMC",
     "BeginMarkedContent /Tx; SaveGraphicsState; BeginText; SetFillRgb 0 0 0; SetFont /F3 8.05; "
     "MoveText 0.85 1.3; ShowText <01>; EndText; RestoreGraphicsState; EndMarkedContent"},
    {"comments and NUL as white space", "q % Q q\r\nQ\0q"sv,
     "SaveGraphicsState; RestoreGraphicsState; SaveGraphicsState"},
    {"compound operands", "[1 [2 [3]] <</K [4]>>] TJ [1] 2 d",
     "ShowTextArray [1 [2 [3]] <</K [4]>>]; SetDash [1] 2"},
};

// The recorder writes a space, a backslash and bytes outside printable ASCII as \xHH. In the row
// of octal escapes \7 is 07, \77 is 63 or "?", \777 is 511 and keeps its low eight bits, FF, and
// \001 ends after three digits, so the 0 behind it is a byte of its own. A missing last
// hexadecimal digit counts as 0: 414 gives 41 40.
const Case kStrings[] = {
    {"octal escape", "(a\\053b) Tj", "ShowText (a+b)"},
    {"escaped parenthesis", "(x\\)y) Tj", "ShowText (x)y)"},
    {"balanced parentheses kept", "(a(b)c) Tj", "ShowText (a(b)c)"},
    {"backslash before a line break", "(line\\\nbreak) Tj (a\\\r\nb) Tj (c\\\rd) Tj",
     "ShowText (linebreak); ShowText (ab); ShowText (cd)"},
    {"line breaks read as LF", "(a\rb\r\nc\nd) Tj", "ShowText (a\\x0Ab\\x0Ac\\x0Ad)"},
    {"letter escapes", "(\\n\\r\\t\\b\\f\\\\) Tj", "ShowText (\\x0A\\x0D\\x09\\x08\\x0C\\x5C)"},
    {"octal escapes of one to three digits", "(\\7\\77\\777\\0010) Tj",
     "ShowText (\\x07?\\xFF\\x010)"},
    {"backslash before no escape keeps the byte", "(a\\qb\\ c) Tj", "ShowText (aqb\\x20c)"},
    {"bytes from 0x80 up", "(\xE9\xFF) Tj", "ShowText (\\xE9\\xFF)"},
    {"hexadecimal, either case", "<48656c6C6F> Tj", "ShowText <48656C6C6F>"},
    {"odd hexadecimal digit count", "<414> Tj", "ShowText <4140>"},
    {"white space inside hexadecimal", "< 48 65\n6C\t6C\r6\0F > Tj"sv, "ShowText <48656C6C6F>"},
    {"empty strings", "() Tj <> Tj", "ShowText (); ShowText <>"},
};

// The data starts after the one white space, or CR LF, behind ID and ends before the line break in
// front of EI. After a plain LF, EI ends the data only with white space or the end of the input
// behind it, so "x\nEIx\nEI" yields the five bytes 78 0A 45 49 78. The recorder prints dictionary
// keys sorted: /W 2 /H 1 comes back as /H 1 /W 2.
const Case kInlineImages[] = {
    {"dictionary as written and the exact data", "BI /W 2 /H 1 /BPC 8 /CS /G ID \x01\x02\nEI\nQ",
     "DrawInlineImage <</BPC 8 /CS /G /H 1 /W 2>> <0102>; RestoreGraphicsState"},
    {"EI and NUL bytes inside the data", "BI /W 4 ID \0EI\0\nEI Q"sv,
     "DrawInlineImage <</W 4>> <00454900>; RestoreGraphicsState"},
    {"CR LF before EI: the byte after EI is not looked at", "BI /W 1 ID x\r\nEIQ",
     "DrawInlineImage <</W 1>> <78>; RestoreGraphicsState"},
    {"LF EI not followed by white space is data", "BI ID x\nEIx\nEI",
     "DrawInlineImage <<>> <780A454978>"},
    {"CR LF after ID", "BI /W 1 ID\r\nAB\nEI", "DrawInlineImage <</W 1>> <4142>"},
    {"keys decoded, values of every kind",
     "BI /A#20B 1 /D [1 0] /IM true /F /AHx /DP <</K -1>> ID x\nEI",
     "DrawInlineImage <</A\\x20B 1 /D [1 0] /DP <</K -1>> /F /AHx /IM true>> <78>"},
    {"a value that is no object is skipped", "BI /W ] /H 1 ID x\nEI",
     "DrawInlineImage <</H 1>> <78>"},
    {"no data before EI", "BI /W 1 EI Q", "DrawInlineImage <</W 1>> <>; RestoreGraphicsState"},
    {"neither data nor EI", "BI /W 1 q Q", "SaveGraphicsState; RestoreGraphicsState"},
    // The missing value and the missing data are repaired at the same token, so the second
    // repair drops it.
    {"a missing value before a stray operator", "BI /W q Q", "RestoreGraphicsState"},
    {"data up to the end of the input", "BI /W 1 ID xy", "DrawInlineImage <</W 1>> <7879>"},
    {"unterminated image inside marked content", "/P BMC BI ID x",
     "BeginMarkedContent /P; DrawInlineImage <<>> <78>; EndMarkedContent"},
};

// Syntax errors: what is still called.
const Case kRecovery[] = {
    {"a byte that begins no token", "BTx ET", "BeginText; EndText"},
    // A token that begins no operation is passed over, and the content read on after it, as
    // other readers read it.
    {"an operator without operands is passed over", "q Tj Q",
     "SaveGraphicsState; RestoreGraphicsState"},
    {"other tokens that begin no operation", "q ] Q", "SaveGraphicsState; RestoreGraphicsState"},
    {"EI out of place", "q EI Q", "SaveGraphicsState; RestoreGraphicsState"},
    {"a dictionary at the top level", "q <</A 1>> Q", "SaveGraphicsState; RestoreGraphicsState"},
    {"SC needs a number", "q SC Q", "SaveGraphicsState; RestoreGraphicsState"},
    {"a word that is no operator between text objects", "BT (a) Tj ET junk<<##1>> BT (b) Tj ET",
     "BeginText; ShowText (a); EndText; EndPath; BeginText; ShowText (b); EndText"},
    {"a TeX special before cm", "pageresources<<##1>> 1 0 0 1 5 5 cm Q",
     "CloseStroke; CloseStroke; ConcatMatrix 1 0 0 1 5 5; RestoreGraphicsState"},
    {"bad operation skipped", "1 2 3 Tj Q", "RestoreGraphicsState"},
    {"the last operands that fit are used", "1 2 3 4 5 l", "LineTo 4 5"},
    {"three numbers before re", "1 0 0 re f", "Fill"},
    // An office suite's radio button draws its dot after a Td of three numbers: the last two
    // are taken, as other readers take them, and the dot is drawn.
    {"a radio button's appearance with three numbers before Td",
     "/Tx BMC\nq BT\n0 0 0 rg 8.05 0 0 Td\nET\nQ\n0 0 0 rg\n4 5.6 m 4.9 5.6 5.65 4.9 5.65 4 c "
     "f*\n\nEMC",
     "BeginMarkedContent /Tx; SaveGraphicsState; BeginText; SetFillRgb 0 0 0; MoveText 0 0; "
     "EndText; RestoreGraphicsState; SetFillRgb 0 0 0; MoveTo 4 5.6; CurveTo 4.9 5.6 5.65 4.9 "
     "5.65 4; EvenOddFill; EndMarkedContent"},
    {"a font without its size", "/F1 Tf (x) Tj", "ShowText (x)"},
    {"a font size before Tj", "/F1 12 Tj (x) Tj", "ShowText (x)"},
    {"well-formed arrays passed over", "[1 2] [3 4] 5 6 l", "LineTo 5 6"},
    {"TJ with a number after the array", "[(a)] 5 TJ 0 g", "SetFillGray 0"},
    {"an operation inside a broken array", "[(a) Tj] TJ", "ShowText (a)"},
    {"an unclosed array", "[1 2 m", "MoveTo 1 2"},
    {"an unterminated literal", "q (abc", "SaveGraphicsState"},
    {"a bad byte inside a hexadecimal string", "q <4G> Tj Q",
     "SaveGraphicsState; RestoreGraphicsState"},
    {"the rest of a keyword", "q BDx Q truex Q",
     "SaveGraphicsState; RestoreGraphicsState; RestoreGraphicsState"},
    {"a stray EMC at the top level", "EMC q EMC Q", "SaveGraphicsState; RestoreGraphicsState"},
    {"a stray operator inside marked content", "/P BMC q Tj Q EMC",
     "BeginMarkedContent /P; SaveGraphicsState; RestoreGraphicsState; EndMarkedContent"},
    {"marked content goes on past a stray token", "/P BMC q ] 0 g EMC 1 g",
     "BeginMarkedContent /P; SaveGraphicsState; SetFillGray 0; EndMarkedContent; SetFillGray 1"},
    {"a stray token right before EMC", "/P BMC q ] EMC Q",
     "BeginMarkedContent /P; SaveGraphicsState; EndMarkedContent; RestoreGraphicsState"},
    {"nested marked content past a stray word", "/A BMC /B BMC junk 0 g EMC 1 g EMC 0.5 g",
     "BeginMarkedContent /A; BeginMarkedContent /B; EndPath; SetFillGray 0; EndMarkedContent; "
     "SetFillGray 1; EndMarkedContent; SetFillGray 0.5"},
    {"end of input inside marked content", "/P BMC q",
     "BeginMarkedContent /P; SaveGraphicsState; EndMarkedContent"},
    {"end of input inside nested marked content", "/A BMC /B <</K 1>> BDC",
     "BeginMarkedContent /A; BeginMarkedContentWithProperties /B <</K 1>>; EndMarkedContent; "
     "EndMarkedContent"},
    {"marked content without a fitting form", "/P 1 BDC q", "SaveGraphicsState"},
    {"a marked-content form found after a bad start", "/P /Q /R BDC q EMC",
     "BeginMarkedContentWithPropertyName /Q /R; SaveGraphicsState; EndMarkedContent"},
};

// The check is non-fatal, so the rows after a failing one still run; the trace tells which row
// failed.
void ExpectCalls(const Case& c) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Calls(c.content), c.calls) << "content: " << c.content;
}

// Integer operands are rounded and clamped while real ones are not, so 3000000000 reaches w as
// 3e+09 and J as 2147483647. Numbers may touch: 1.2.3 reads as 1.2 and .3. Of two equal dictionary
// keys the later wins, so /K 1 /K 2 leaves /K 2.
TEST(ContentStreamParser, Operations) {
    for (const Case& c : kOperations) {
        ExpectCalls(c);
    }
}

TEST(ContentStreamParser, StringOperands) {
    for (const Case& c : kStrings) {
        ExpectCalls(c);
    }
}

TEST(ContentStreamParser, InlineImages) {
    for (const Case& c : kInlineImages) {
        ExpectCalls(c);
    }
}

// Keywords need no delimiter, so a stray word is split into tokens and can contain operators. In
// junk the n is taken as EndPath, while j and k lack operands and are passed over; pageresources
// contains two s, hence the two CloseStroke calls. A broken array is tried again from inside, so
// "[1 2 m" gives MoveTo 1 2.
TEST(ContentStreamParser, SyntaxErrorsRecover) {
    for (const Case& c : kRecovery) {
        ExpectCalls(c);
    }
}

TEST(ContentStreamParser, ErrorsAreCountedAndReportedOncePerResynchronisation) {
    RecordingContentAdaptor recorder;
    EXPECT_EQ(ParseContent("q 1 0 0 1 0 0 cm /P BMC EMC Q", recorder), 0u);

    // l takes two numbers, so the run of five fails at 1, 2 and 3 and fits from 4. The 6 stands at
    // byte 12 and is no string, so Tj fails there. The name given here is what the message puts
    // before the offset.
    ContentStreamInput input(std::string_view("1 2 3 4 5 l 6 Tj"),
                             ContentStreamInput::Storage::Copy, "page 1");
    std::vector<std::string> reports;
    // One state serves both lexer and parser, so their errors add up in the same counters. It is
    // declared before them because the parser keeps a pointer to it.
    ContentStreamRecognizerState state;
    // The text arrives as a view, so it is copied into a string before the call returns. The
    // lambda refers to reports, which is declared before the state and so outlives it.
    state.SetReporter([&](std::string_view text) { reports.emplace_back(text); });
    auto lexer = ContentStreamLexerNewSSD(&input, &state);
    ContentStreamTokenStream tokens(kContentStreamSizeHint, *lexer);
    auto parser = ContentStreamParserNewSSD(&tokens, &state);
    parser->Content(recorder);
    // The bad start at "1" is reported; the retries up to "4" are not. "6 Tj" fails again
    // after the good LineTo.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(state.GetErrorCount(), 2u);
    EXPECT_NE(reports[0].find("page 1(offset 0)"), std::string::npos) << reports[0];
    EXPECT_NE(reports[1].find("offset 12"), std::string::npos) << reports[1];
}

// Of the errors, those that drop an operation meant to do something are losses: operands that
// fit no form of their operator, a string or an inline image that the content ends in. Stray
// words and operands lose nothing.
TEST(ContentStreamParser, ErrorsThatDropAnOperationAreLosses) {
    // Losses differ from errors: "1 2 3 4 5 l" is an error, but the line to 4 5 is still drawn and
    // nothing is lost. In "1 2 3 Tj 4 5 re" both operators find operands that fit no form, which
    // makes two; a failed run counts once, however many retries it takes.
    const struct {
        const char* content;
        uint32_t losses;
    } cases[] = {
        {"q 1 0 0 1 0 0 cm Q", 0}, {"BT (a) Tj ET junk<<##1>> BT (b) Tj ET", 0},
        {"q Tj Q ] >> true", 0},   {"1 2 3 4 5 l", 0},
        {"(a) 5 Tj", 1},           {"/F1 Tf (a) Tj", 1},
        {"[(a)] 5 TJ 0 g", 1},     {"1 2 3 Tj 4 5 re", 2},
        {"(never closed", 1},      {"<41 4G> Tj", 1},
        {"BI /W 1 q Q", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        ContentStreamInput input(std::string_view(c.content), ContentStreamInput::Storage::Copy);
        ContentStreamRecognizerState state;
        // An empty reporter silences the errors, which are expected here; Report tests for it and
        // counts regardless.
        state.SetReporter({});
        auto lexer = ContentStreamLexerNewSSD(&input, &state);
        ContentStreamTokenStream tokens(kContentStreamSizeHint, *lexer);
        auto parser = ContentStreamParserNewSSD(&tokens, &state);
        RecordingContentAdaptor recorder;
        parser->Content(recorder);
        EXPECT_EQ(state.GetLossCount(), c.losses);
    }
}

// The parser keeps the scanned run while it retries from one operand after another. Scanning
// afresh for each of the 199998 bad starts would take about 20 billion steps, so a change that
// loses the kept run shows here as a test that hardly ends.
TEST(ContentStreamParser, LongRunOfBadOperandsKeepsTheLastThatFit) {
    std::string content;
    // The numbers cycle from 0 to 99, so the last two, for i = 199998 and 199999, are 98 and 99.
    for (int i = 0; i < 200000; ++i) {
        content += std::to_string(i % 100) + ' ';
    }
    // The second run puts arrays, a string and a nested dictionary in front of 7 8, so the retries
    // must also pass over compound operands to find the two numbers behind them.
    content += "l [1 2] [3] (x) <</A [1 [2]]>> 7 8 l";
    EXPECT_EQ(Calls(content), "LineTo 98 99; LineTo 7 8");
}

TEST(ContentStreamParser, ManyOperationsThroughTheReleasedTokenBuffer) {
    std::string content;
    for (int i = 0; i < 30000; ++i) {
        content += std::to_string(i) + " 0 m ";
    }
    content += "/P BMC q";
    RecordingContentAdaptor recorder;
    // The end inside the body is reported; the missing EMC that follows from it is not.
    EXPECT_EQ(ParseContent(content, recorder), 1u);
    // The 30000 MoveTo calls are followed by BeginMarkedContent, SaveGraphicsState and the
    // EndMarkedContent that the parser makes itself at the end of the input. The check is fatal
    // because the next lines index into the calls.
    ASSERT_EQ(recorder.Calls().size(), 30003u);
    EXPECT_EQ(recorder.Calls()[29999], "MoveTo 29999 0");
    EXPECT_EQ(recorder.Calls().back(), "EndMarkedContent");
}

// Wraps inner in depth pairs of brackets: Nested(3, "1") is "[[[1]]]". The depth must not be
// negative, since the cast would turn it into a huge length.
std::string Nested(int depth, std::string_view inner) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(inner) +
           std::string(static_cast<size_t>(depth), ']');
}

TEST(ContentStreamParser, NestingIsLimited) {
    // 64 levels are the deepest array accepted. The recorder prints this array just as it was
    // written, so Nested builds both the content and the expected call.
    EXPECT_EQ(Calls(Nested(64, "1") + " TJ"), "ShowTextArray " + Nested(64, "1"));
    // One level too deep: the outer array fails, the inner one is well-formed but ends in a
    // stray "]", and the parser resynchronises at q.
    EXPECT_EQ(Calls(Nested(65, "1") + " TJ q"), "SaveGraphicsState");
    // Inside an inline image the innermost "[" is dropped, which leaves one "]" over where
    // the data should begin: the image is lost, the parse goes on.
    RecordingContentAdaptor recorder;
    EXPECT_GT(ParseContent("BI /D " + Nested(65, "1") + " /W 1 ID x\nEI q", recorder), 0u);
    EXPECT_EQ(recorder.Joined(), "SaveGraphicsState");
}

TEST(ContentStreamParser, AdaptorExceptionsPassThrough) {
    class FailingFill : public RecordingContentAdaptor {
    public:
        void Fill() override { throw std::runtime_error("adaptor"); }
    };
    FailingFill adaptor;
    // The exception leaves Content at f, so the Q behind it is never executed.
    EXPECT_THROW(ParseContent("q 0 0 m f Q", adaptor), std::runtime_error);
    // The calls made before the throw are kept, and f has left none because the override replaces
    // the recording one.
    EXPECT_EQ(adaptor.Joined(), "SaveGraphicsState; MoveTo 0 0");
}

TEST(ContentStreamParser, ConstructorsAndSharedState) {
    // A null argument is answered with null rather than an exception, so callers have to test the
    // result.
    EXPECT_EQ(ContentStreamLexerNew(nullptr), nullptr);
    EXPECT_EQ(ContentStreamParserNew(nullptr), nullptr);

    ContentStreamInput input(std::string_view("q Q"), ContentStreamInput::Storage::InPlace);
    auto lexer = ContentStreamLexerNew(&input);
    ASSERT_NE(lexer, nullptr);
    ContentStreamTokenStream tokens(kContentStreamSizeHint, *lexer);
    ContentStreamRecognizerState shared;
    auto parser = ContentStreamParserNewSSD(&tokens, &shared);
    ASSERT_NE(parser, nullptr);
    EXPECT_EQ(&parser->GetState(), &shared);
    EXPECT_EQ(shared.tokenNames, ContentStreamTokenNames);
    auto own = ContentStreamParserNew(&tokens);
    // Without a caller's state the parser makes one of its own and does not pick up the one
    // another parser uses on the same stream.
    EXPECT_NE(&own->GetState(), &shared);
    // The result must not be null, because it goes into a std::string; the text itself is left
    // open apart from being non-empty.
    EXPECT_NE(std::string(parser->GetGrammarFileName()), "");

    // The table is indexed by token type, and names in single quotes are the literal spelling of a
    // token. The plain numbers below pin the numbering: a type inserted before 'w' at 16 would
    // shift the later names and fail here.
    EXPECT_STREQ(ContentStreamTokenNames[CT_Invalid], "<invalid>");
    EXPECT_STREQ(ContentStreamTokenNames[CT_WHITESPACE], "WHITESPACE");
    EXPECT_STREQ(ContentStreamTokenNames[16], "'w'");
    EXPECT_STREQ(ContentStreamTokenNames[65], "'BT'");
    EXPECT_STREQ(ContentStreamTokenNames[85], "'EMC'");
    EXPECT_STREQ(ContentStreamTokenNames[94], "'>>'");
}

}  // namespace
}  // namespace Core
