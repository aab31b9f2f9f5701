// util.printf, printx and printd against the formats' own examples and the C library's printf.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "app/scripting/runtime/script_test_support.h"

namespace {

// A document context without a document: util needs none.
struct BareContext {
    // The global objects are set up before the context that is to use them.
    BareContext() {
        JSApi::CreateGlobalObjects();
        context.Create(&host);
    }
    // A failed run gives "(stopped)", so it shows up as a plain text mismatch in the comparison.
    std::string Eval(const std::string& script) {
        std::u16string result;
        return context.Run(StringHelpers::FromUtf8(script), &result) ? ScriptTesting::Utf8(result)
                                                                     : "(stopped)";
    }
    // Declared before the context, so it is built first and destroyed last; the context is given
    // its address.
    ScriptTesting::RecordingHost host;
    JSApi::DocumentScriptContext context;
};

struct FormatCase {
    const char* script;
    std::string expected;
};

class UtilFormats : public testing::TestWithParam<FormatCase> {};

// Every case gets a fresh context, so no script state carries over from one to the next. The
// script is added to the failure message to identify the case.
TEST_P(UtilFormats, GiveTheText) {
    BareContext bare;
    EXPECT_EQ(bare.Eval(GetParam().script), GetParam().expected) << GetParam().script;
}

// "%500.400f" of 1 has 402 characters ("1", the point and 400 zeros), so 98 spaces precede it and
// the slice from 98 starts at the "1". In "%s and %s" with one argument, the second "%" is dropped
// and its "s" stays as text. The call without arguments formats undefined as the format string.
INSTANTIATE_TEST_SUITE_P(
    Printf, UtilFormats,
    testing::Values(
        FormatCase{"util.printf('%d items', 3)", "3 items"},
        FormatCase{"util.printf('%5d', 42)", "   42"},
        FormatCase{"util.printf('%.2f', 3.14159)", "3.14"},
        FormatCase{"util.printf('%,0.1f', 2.26)", "2.3"},
        FormatCase{"util.printf('%x', 255)", "FF"}, FormatCase{"util.printf('%x', -1)", "FFFFFFFF"},
        FormatCase{"util.printf('%f', 2.2)", "2"}, FormatCase{"util.printf('%f', 3.7)", "4"},
        FormatCase{"util.printf('%s and %s', 'a')", "a and s"},
        FormatCase{"util.printf('100%% of %d', 5)", "100% of 5"},
        FormatCase{"util.printf('%+d', 5)", "5"},
        FormatCase{"util.printf('%500.400f', 1).length", "500"},
        FormatCase{"util.printf('%500.400f', 1).slice(98, 101)", "1.0"},
        FormatCase{"util.printf('%99999d', 7).length", "1000"},
        FormatCase{"util.printf('%d', 'abc')", "0"}, FormatCase{"util.printf('%f', 'abc')", "nan"},
        FormatCase{"util.printf('%-5d|', 3)", "3|"}, FormatCase{"util.printf('%,d', 1234)", "1234"},
        FormatCase{"util.printf('no conversion %')", "no conversion "},
        FormatCase{"util.printf()", "undefined"}));

INSTANTIATE_TEST_SUITE_P(
    Printx, UtilFormats,
    testing::Values(FormatCase{"util.printx('(999) 999-999', '123456789')", "(123) 456-789"},
                    FormatCase{"util.printx('99', '1')", ""},
                    FormatCase{"util.printx('>*', 'abc')", "abc"},
                    FormatCase{"util.printx('>a<B', '')", "Ab"},
                    FormatCase{"util.printx('X9', '123')", ""},
                    FormatCase{"util.printx('\\\\9', '')", "9"},
                    FormatCase{"util.printx('999 *', '123M\\u00fcller')", "123 M\xc3\xbcller"},
                    FormatCase{"util.printx('>*', 'M\\u00fcller')", "M\xc3\xbcller"},
                    FormatCase{"util.printx('>9a\\u00e9', '1')", "1A\xc3\xa9"},
                    FormatCase{"util.printx('9-9', 'a1b2')", "1-2"},
                    FormatCase{"util.printx('99', '1x')", ""}));

// The key list fixes both the names and their order, so a method added to the table or moved
// within it must be changed here too.
INSTANTIATE_TEST_SUITE_P(
    Stubs, UtilFormats,
    testing::Values(FormatCase{"typeof util.scand('mm/dd', '01/02')", "undefined"},
                    FormatCase{"typeof util.crackURL('http://x')", "undefined"},
                    FormatCase{"Object.keys(Object.getPrototypeOf(util)).join()",
                               "crackURL,iconStreamFromIcon,printd,printf,printx,scand,"
                               "spansToXML,streamFromString,stringFromStream,xmlToSpans"}));

// The expected date text is exactly 24 characters long, which cuts off the time zone part. Month
// 11 is December, as script months count from 0. "short" has fewer characters and comes back
// whole.
TEST(UtilPrintd, FirstTwentyFourCharactersOfTheDateText) {
    setenv("TZ", "Europe/Berlin", 1);
    // Makes the C library read the TZ value just set, before the context is created.
    tzset();
    BareContext bare;
    EXPECT_EQ(bare.Eval("util.printd('yyyy', new Date(2026, 11, 17, 11, 56, 35))"),
              "Thu Dec 17 2026 11:56:35");
    EXPECT_EQ(bare.Eval("util.printd('x', 'short')"), "short");
}

}  // namespace
