// The program's form script library (resource "JavaScript" 65000) run in a document context:
// the field actions through the event cycle on real forms, the date and time functions, the
// colour helpers and constants against their tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "app/scripting/runtime/script_test_support.h"
#include "app/scripting/runtime/script_user_interface.h"
#include "engine/document/structure/pdf_action_tree.h"

namespace {

using ScriptTesting::MakeForm;
using ScriptTesting::ScriptSession;
using ScriptTesting::Utf8;

// Keeps the messages and sounds the library raises so that a test can compare them in order. The
// file dialog is answered as cancelled.
class RecordingUserInterface : public JSApi::ScriptUserInterface {
public:
    int32_t Alert(const std::u16string&, const std::u16string& message,
                  const std::vector<int32_t>&) override {
        alerts.push_back(Utf8(message));
        return 1;
    }
    void PlaySound(std::string_view eventName) override { sounds.emplace_back(eventName); }
    std::optional<std::u16string> ChooseFileToSubmit() override { return std::nullopt; }
    std::vector<std::string> alerts;
    std::vector<std::string> sounds;
};

// A form whose fields carry the actions, opened with the program's own library.
struct LibrarySession {
    // The order matters: the time zone is set first, since expected texts such as +0100 depend on
    // it, and the user interface is registered before the session is made with the library. TZ is
    // not put back, so it holds for the rest of the process.
    explicit LibrarySession(const std::string& spec) {
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
        JSApi::SetScriptUserInterface(&ui);
        session = std::make_unique<ScriptSession>(MakeForm(spec), JSApi::LoadFormLibrary());
    }
    // The body runs before the members are destroyed, so ui is no longer registered when session
    // and then ui go away. This also covers a test that an ASSERT leaves early.
    ~LibrarySession() { JSApi::SetScriptUserInterface(nullptr); }

    // Runs the field's own format action on a value chosen by the test, which need not be the
    // value in the model, and returns the text to show. The fields used with it all have a format
    // entry in their spec.
    std::string Format(const std::string& field, const std::string& value) {
        JSApi::FieldEvents events = session->Events();
        const auto target = session->Field(field);
        return Utf8(events.Format(
            target, target->GetAdditionalActions().GetTree(Core::FormFieldActions::kFormat).get(),
            StringHelpers::FromUtf8(value)));
    }
    // Offers a whole value, which the keystroke and validate actions may change or refuse: "1,5"
    // can end up stored as 1.5, and false means that the value was refused.
    bool Commit(const std::string& field, const std::string& value) {
        JSApi::FieldEvents events = session->Events();
        return JSApi::CommitFieldValue(events, session->Field(field),
                                       StringHelpers::FromUtf8(value));
    }
    // Hands one key to the keystroke action as the change and answers whether it was accepted.
    bool Type(const std::string& field, const std::string& key) {
        JSApi::FieldEvents events = session->Events();
        const auto target = session->Field(field);
        std::u16string change = StringHelpers::FromUtf8(key);
        return events.Keystroke(
            target,
            target->GetAdditionalActions().GetTree(Core::FormFieldActions::kKeystroke).get(),
            change, false);
    }

    RecordingUserInterface ui;
    std::unique_ptr<ScriptSession> session;
};

// The length and a known function name catch an empty or cut resource. The search for CR LF checks
// that loading leaves the line ends as they are.
TEST(FormLibrary, TheProgramCarriesIt) {
    const std::u16string library = JSApi::LoadFormLibrary();
    EXPECT_GT(library.size(), 10000u);
    EXPECT_NE(library.find(u"function AFNumber_Format("), std::u16string::npos);
    EXPECT_NE(library.find(u"\r\n"), std::u16string::npos);
}

// The actions are spread over the fields so that a test can try one alone: "comma" has just a
// keystroke action and "range" just a validate action, while "red" has both format and keystroke.
const std::string kNumbers =
    R"js({"fields": ["red", "paren", "comma", "percent", "range", "currency"],
  "format": {"red": "AFNumber_Format(2, 0, 1, 0, \"\", false)",
             "paren": "AFNumber_Format(2, 0, 2, 0, \"$\", true)",
             "percent": "AFPercent_Format(1, 0)",
             "currency": "AFNumber_Format(2, 0, 0, 0, \"\\u24\",true)"},
  "keystroke": {"comma": "AFNumber_Keystroke(2, 2, 0, 0, \"\", false)",
                "red": "AFNumber_Keystroke(2, 0, 1, 0, \"\", false)"},
  "validate": {"range": "AFRange_Validate(true, 10, true, 20)"}})js";

// The positive value follows the negative one in the same session on purpose: formatting -5 turns
// the text red, so 5 must set it back to black and not merely leave the colour alone. With "red"
// the sign is dropped and the colour tells it, with "paren" brackets do. Text that is no number
// formats to nothing.
TEST(NumberActions, NegativeInRedAndPositiveInBlack) {
    LibrarySession library(kNumbers);
    EXPECT_EQ(library.Format("red", "-5"), "5.00");
    EXPECT_EQ(library.session->Eval("getField('red').textColor.join()"), "RGB,1,0,0");
    EXPECT_EQ(library.Format("red", "5"), "5.00");
    EXPECT_EQ(library.session->Eval("getField('red').textColor.join()"), "RGB,0,0,0");
    EXPECT_EQ(library.Format("paren", "-5"), "($5.00)");
    EXPECT_EQ(library.Format("red", "1234.5"), "1234.50");
    EXPECT_EQ(library.Format("red", "abc"), "");
}

// The comma is accepted on entry, but the model gets a point, 1.5.
TEST(NumberActions, CommaSeparatorCommitsAsANumber) {
    LibrarySession library(kNumbers);
    EXPECT_TRUE(library.Commit("comma", "1,5"));
    EXPECT_EQ(library.session->Value("comma"), "1.5");
}

TEST(NumberActions, LetterIsRefusedWithTheErrorSound) {
    LibrarySession library(kNumbers);
    EXPECT_TRUE(library.Type("red", "7"));
    EXPECT_FALSE(library.Type("red", "x"));
    // The whole list is compared, so the accepted 7 must have made no sound and the refused x
    // exactly one.
    EXPECT_EQ(library.ui.sounds, std::vector<std::string>{"dialog-error"});
    EXPECT_TRUE(library.ui.alerts.empty());
}

TEST(NumberActions, PercentAndRange) {
    LibrarySession library(kNumbers);
    // The fraction is multiplied by 100 and shown with one decimal: 0.256 gives 25.6%.
    EXPECT_EQ(library.Format("percent", "0.256"), "25.6%");
    EXPECT_FALSE(library.Commit("range", "25"));
    ASSERT_EQ(library.ui.alerts.size(), 1u);
    EXPECT_EQ(library.ui.alerts[0], "Input value must be in a range of 10 - 20.");
    EXPECT_TRUE(library.Commit("range", "15"));
    // An empty value passes the range check, so the field can still be cleared. The count below
    // stays at one, which shows that neither 15 nor the empty value raised a box.
    EXPECT_TRUE(library.Commit("range", ""));
    EXPECT_EQ(library.ui.alerts.size(), 1u);
    // Silenced: refused without a box.
    EXPECT_EQ(library.session->Eval("event = {value: '5', rc: true, silenceErrors: true}; "
                                    "AFRange_Validate(true, 10, true, 20); event.rc"),
              "false");
    EXPECT_EQ(library.ui.alerts.size(), 1u);
}

TEST(NumberActions, BrokenCurrencyActionShowsTheTextAsTyped) {
    LibrarySession library(kNumbers);
    EXPECT_EQ(library.Format("currency", "12.5"), "12.5");
}

struct EvalCase {
    const char* script;
    const char* expected;
};

class LibraryValues : public testing::TestWithParam<EvalCase> {};

// The form has one field without actions, because these scripts call the library directly. Cases
// for event functions fill the global event by hand, with just the properties they need, and read
// the result from it.
TEST_P(LibraryValues, AsTheirTablesSay) {
    LibrarySession library(R"js({"fields": ["a"]})js");
    EXPECT_EQ(library.session->Eval(GetParam().script), GetParam().expected) << GetParam().script;
}

// The phone format goes by the number of digits: seven give 555-1234, ten add the area code in
// brackets. An empty value stays empty and gets no punctuation. With the mask 999-9999, a 1 typed
// after 555 meets the dash, so the change becomes -1. For format 0 a fourth digit is accepted, but
// a sixth is refused since five fill it.
INSTANTIATE_TEST_SUITE_P(
    Special, LibraryValues,
    testing::Values(
        EvalCase{"event = {value: '5551234'}; AFSpecial_Format(2); event.value", "555-1234"},
        EvalCase{"event = {value: '2125551234'}; AFSpecial_Format(2); event.value",
                 "(212) 555-1234"},
        EvalCase{"event = {value: '12345'}; AFSpecial_Format(0); event.value", "12345"},
        EvalCase{"event = {value: '123456789'}; AFSpecial_Format(1); event.value", "12345-6789"},
        EvalCase{"event = {value: '123456789'}; AFSpecial_Format(3); event.value", "123-45-6789"},
        EvalCase{"event = {value: ''}; AFSpecial_Format(2); '[' + event.value + ']'", "[]"},
        EvalCase{"event = {value: '555', change: '1', selStart: 3, selEnd: 3, willCommit: false, "
                 "rc: true}; AFSpecial_KeystrokeEx('999-9999'); event.change + ' ' + event.rc",
                 "-1 true"},
        EvalCase{"event = {value: '555-1234', willCommit: true, rc: true}; "
                 "AFSpecial_KeystrokeEx('999-9999'); event.value + ' ' + event.rc",
                 "555-1234 true"},
        EvalCase{"event = {value: '123', change: '4', selStart: 3, selEnd: 3, rc: true, "
                 "willCommit: false}; AFSpecial_Keystroke(0); event.rc",
                 "true"},
        EvalCase{"event = {value: '12345', change: '6', selStart: 5, selEnd: 5, rc: true, "
                 "willCommit: false}; AFSpecial_Keystroke(0); event.rc",
                 "false"}));

// AFMakeNumber takes a comma as the decimal sign and gives null for text without a number.
// AFExtractNums puts a 0 before a text that starts with a point, so .25 x 3 gives 0, 25 and 3.
// AFExactMatch answers the place of the matching pattern counted from 1, which leaves 0 for no
// match: "12." fits the third one. AFExtractRegExp gives the text without the match first, then
// the match.
INSTANTIATE_TEST_SUITE_P(
    Helpers, LibraryValues,
    testing::Values(EvalCase{"AFMakeNumber('1,5')", "1.5"}, EvalCase{"AFMakeNumber('-.5')", "-0.5"},
                    EvalCase{"AFMakeNumber('abc')", "null"}, EvalCase{"AFMakeNumber(7)", "7"},
                    EvalCase{"AFExtractNums('.25 x 3').join('|')", "0|25|3"},
                    EvalCase{"AFMakeArrayFromList('a, b,c').join('|')", "a|b|c"},
                    EvalCase{"AFExactMatch(AFNumberDotSepCommitRegExp, '12.')", "3"},
                    EvalCase{"AFExactMatch(AFNumberDotSepCommitRegExp, '12a')", "0"},
                    EvalCase{"AFExtractRegExp(/\\d+/, 'ab12cd').join('|')", "abcd|12"},
                    EvalCase{"IDS_GT_AND_LT", "Input value must be in a range of %d - %d."},
                    EvalCase{"IDS_INVALID_DATE.indexOf('\"%s\"') > 0", "true"},
                    EvalCase{"esStrsToExport.length", "11"},
                    EvalCase{"SearchBuildURL('a b', 1, 'DEU')",
                             "&as_q=a+b&ie=UTF-8&oe=UTF-8&hl=de&lr=&safe=images&as_filetype=pdf"},
                    EvalCase{"SearchBuildURL('a', 3, 'ENU')", ""},
                    EvalCase{"LookUpWordEnable('ENU') + ' ' + LookUpWordEnable('DEU')",
                             "true false"},
                    EvalCase{"LookUpWordDefinitionURL('two words', 'ENU')", "two+words"}));

// Grey from RGB is weighted: 0.3 * 1 + 0.59 * 0.5 + 0.11 * 0 = 0.595. CMYK to RGB takes each ink
// plus black from 1, so cyan 0.2 with black 0.1 gives 0.7. Transparent stays as it is in any
// target. ColorEqual compares across colour spaces, so grey 1 equals RGB white. The tables are
// compared as JSON text, so the order of their properties counts as well as their values.
INSTANTIATE_TEST_SUITE_P(
    Colours, LibraryValues,
    testing::Values(
        EvalCase{"ColorConvert(['RGB', 1, 0.5, 0], 'G').join()", "G,0.595"},
        EvalCase{"ColorConvert(['CMYK', 0.2, 0, 0, 0.1], 'RGB').join()", "RGB,0.7,0.9,0.9"},
        EvalCase{"ColorConvert(['CMYK', 0, 0, 0, 0.5], 'G').join()", "G,0.5"},
        EvalCase{"ColorConvert(['G', 0.25], 'CMYK').join()", "CMYK,0,0,0,0.75"},
        EvalCase{"ColorConvert(['T'], 'RGB').join()", "T"},
        EvalCase{"ColorEqual(['G', 1], ['RGB', 1, 1, 1])", "true"},
        EvalCase{"ColorEqual(color.red, ['RGB', 1, 0, 0])", "true"},
        EvalCase{"ColorEqual(color.red, color.blue)", "false"},
        EvalCase{"color.equal === ColorEqual && color.convert === ColorConvert", "true"},
        EvalCase{"JSON.stringify([color.transparent, color.black, color.white, color.dkGray, "
                 "color.gray, color.ltGray, color.red, color.green, color.blue, color.cyan, "
                 "color.magenta, color.yellow])",
                 "[[\"T\"],[\"G\",0],[\"G\",1],[\"G\",0.25],[\"G\",0.5],[\"G\",0.75],"
                 "[\"RGB\",1,0,0],[\"RGB\",0,1,0],[\"RGB\",0,0,1],[\"CMYK\",1,0,0,0],"
                 "[\"CMYK\",0,1,0,0],[\"CMYK\",0,0,1,0]]"},
        EvalCase{"JSON.stringify(border)",
                 "{\"s\":\"solid\",\"d\":\"dashed\",\"b\":\"beveled\",\"i\":\"inset\","
                 "\"u\":\"underline\"}"},
        EvalCase{"JSON.stringify(style)",
                 "{\"ch\":\"check\",\"cr\":\"cross\",\"di\":\"diamond\",\"ci\":\"circle\","
                 "\"st\":\"star\",\"sq\":\"square\"}"},
        EvalCase{"JSON.stringify(highlight)",
                 "{\"n\":\"none\",\"i\":\"invert\",\"p\":\"push\",\"o\":\"outline\"}"},
        EvalCase{
            "JSON.stringify([cursor, scaleWhen, scaleHow, display])",
            "[{\"visible\":0,\"hidden\":1,\"delay\":2},{\"always\":0,\"never\":1,\"tooBig\":2,"
            "\"tooSmall\":3},{\"proportional\":0,\"anamorphic\":1},{\"visible\":0,\"hidden\":1,"
            "\"noPrint\":2,\"noView\":3}]"},
        EvalCase{"JSON.stringify(position)",
                 "{\"textOnly\":0,\"iconOnly\":1,\"iconTextV\":2,\"textIconV\":3,\"iconTextH\":4,"
                 "\"textIconH\":5,\"overlay\":6}"},
        EvalCase{"Object.keys(font).length + ' ' + font.KaMi + ' ' + font.HelvBI",
                 "16 HeiseiMin-W3-UniJIS-UCS2-H Helvetica-BoldOblique"},
        EvalCase{"Object.keys(trans).length + ' ' + trans.glitterRD + ' ' + trans.splitVO",
                 "18 GlitterRightDown SplitVerticalOut"},
        EvalCase{"Object.keys(permission).length + ' ' + permission.remove + ' ' + "
                 "permission.canImport",
                 "30 Delete Import"},
        EvalCase{"zoomtype.fitV + ' ' + zoomtype.refW", "FitVisibleWidth ReflowWidth"}));

// Two-digit years split at 50: 49 gives 2049, 50 gives 1950, and 100 is left alone. An empty text
// parses as today at 12:00:00, while a date that does not fit its format gives null, as 05 does
// for yyyy. Month numbers count from 1, unlike those of Date. After both levels of escaping the
// format in the year count is \yyyy; the backslash takes the first y, which leaves 3.
INSTANTIATE_TEST_SUITE_P(
    Dates, LibraryValues,
    testing::Values(
        EvalCase{"[AFDateHorizon(49), AFDateHorizon(50), AFDateHorizon(100)].join()",
                 "2049,1950,100"},
        EvalCase{"AFParseDateEx('12/31/05', 'mm/dd/yy').toDateString()", "Sat Dec 31 2005"},
        EvalCase{"AFParseDateEx('12/31/05', 'mm/dd/yyyy')", "null"},
        EvalCase{"var t = AFParseDateEx('', 'mm/dd/yy'); var n = new Date(); "
                 "(t.toDateString() == n.toDateString()) + ' ' + t.getHours() + ':' + "
                 "t.getMinutes() + ':' + t.getSeconds()",
                 "true 12:0:0"},
        EvalCase{"AFParseDateEx('20260317', 'yyyymmdd').toDateString()", "Tue Mar 17 2026"},
        EvalCase{"var d = AFParseDateEx('3/4/2009 2:30 pm', 'm/d/yyyy'); d.toDateString() + ' ' + "
                 "d.getHours() + ':' + d.getMinutes()",
                 "Wed Mar 04 2009 14:30"},
        EvalCase{"AFParseDateEx('13/45/05', 'mm/dd/yy')", "null"},
        EvalCase{"AFParseDateEx('17-Dec-05', 'dd-mmm-yy').toDateString()", "Sat Dec 17 2005"},
        EvalCase{"[AFGetMonthString(11), AFGetMonthString(1), AFGetMonthString(13)].join()",
                 "November,January,Invalid value entered."},
        EvalCase{"AFParseDateOrder('yy-mm-dd') + ' ' + AFParseDateYCount('\\\\yyyy')", "ymd 3"},
        EvalCase{"event = {value: '14:30'}; AFTime_Format(1); event.value", "2:30 pm"},
        EvalCase{"event = {value: '2:30 pm'}; AFTime_FormatEx('HH:MM'); event.value", "14:30"},
        EvalCase{"event = {value: '12/31/05'}; AFDate_FormatEx('mm/dd/yy'); event.value",
                 "12/31/05"},
        EvalCase{"event = {value: '31.12.2005'}; AFDate_FormatEx('mmmm d, yyyy'); event.value", ""},
        EvalCase{"AFParseTime('25:00', null)", "null"},
        EvalCase{"AFExtractTime('on 3/4 at 2:30:10 PM')", "2:30:10 PM"}));

// Date counts months from 0, so 11 is December. The UTC: prefix matters here, since 23:04 UTC is
// already 00:04 of the next day in Berlin. 11 takes th although it ends in 1, and 22 takes nd.
// Quoted text in a mask is copied without its quotes. For 123 milliseconds, l gives 123 and L
// gives 12. A lone "yyyy" is taken as the mask for the present moment, but as a first argument of
// two, text that is no date throws.
INSTANTIATE_TEST_SUITE_P(
    DateFormat, LibraryValues,
    testing::Values(
        EvalCase{"var d = new Date(2026, 11, 17, 9, 5, 7, 45); [dateFormat(d), "
                 "dateFormat(d, 'shortDate'), dateFormat(d, 'mediumDate'), dateFormat(d, "
                 "'longDate'), dateFormat(d, 'fullDate')].join('|')",
                 "Thu Dec 17 2026 09:05:07|12/17/26|Dec 17, 2026|December 17, 2026|Thursday, "
                 "December 17, 2026"},
        EvalCase{"var d = new Date(2026, 11, 17, 21, 5, 7, 45); [dateFormat(d, 'shortTime'), "
                 "dateFormat(d, 'mediumTime'), dateFormat(d, 'isoDate'), dateFormat(d, 'isoTime'), "
                 "dateFormat(d, 'isoDateTime')].join('|')",
                 "9:05 PM|9:05:07 PM|2026-12-17|21:05:07|2026-12-17T21:05:07"},
        EvalCase{"dateFormat(new Date(Date.UTC(2026, 0, 2, 3, 4, 5)), 'isoUtcDateTime')",
                 "2026-01-02T03:04:05Z"},
        EvalCase{"dateFormat(new Date(Date.UTC(2026, 0, 2, 23, 4, 5)), 'UTC:HH:MM Z')",
                 "23:04 UTC"},
        EvalCase{"dateFormat(new Date(2026, 0, 2, 3, 4, 5), 'HH o')", "03 +0100"},
        EvalCase{"[1, 2, 3, 4, 11, 22].map(function (n) { return dateFormat(new Date(2026, 0, "
                 "n), 'dS'); }).join()",
                 "1st,2nd,3rd,4th,11th,22nd"},
        EvalCase{"dateFormat(new Date(2026, 0, 2), \"'day' d \\\"of\\\" mmmm\")",
                 "day 2 of January"},
        EvalCase{"dateFormat(new Date(2026, 0, 2, 15, 0, 0, 123), 'l L t tt T TT hh h')",
                 "123 12 p pm P PM 03 3"},
        EvalCase{"try { dateFormat('not a date', 'isoDate'); 'no throw' } catch (e) { e.name + ': "
                 "' + e.message }",
                 "SyntaxError: invalid date"},
        EvalCase{"dateFormat('yyyy') == String(new Date().getFullYear())", "true"}));

// The field names reach AFSimple_Calculate both as an array and as one text with commas, with and
// without a space after the comma, so that each form is tried. "order" lists the four result
// fields, which start without a value.
const std::string kCalculations =
    R"js({"fields": ["one", "two", "five", "three", "avg", "min", "sum", "prd"],
  "values": {"one": "1", "two": "2", "five": "5", "three": "3"},
  "calculate": {"avg": "AFSimple_Calculate(\"AVG\", [\"one\", \"two\"])",
                "min": "AFSimple_Calculate(\"MIN\", [\"five\", \"three\"])",
                "sum": "AFSimple_Calculate(\"SUM\", \"one, two\")",
                "prd": "AFSimple_Calculate(\"PRD\", \"two,three,five\")"},
  "order": ["avg", "min", "sum", "prd"]})js";

TEST(CalculateActions, SimpleCalculations) {
    LibrarySession library(kCalculations);
    JSApi::FieldEvents events = library.session->Events();
    // One call runs the calculations and stores the results, read from the model below: (1 + 2) /
    // 2 = 1.5, the smaller of 5 and 3, 1 + 2 = 3, and 2 * 3 * 5 = 30.
    events.CalculateFields(*library.session->document.GetAcroForm());
    EXPECT_EQ(library.session->Value("avg"), "1.5");
    EXPECT_EQ(library.session->Value("min"), "3");
    EXPECT_EQ(library.session->Value("sum"), "3");
    EXPECT_EQ(library.session->Value("prd"), "30");
}

// In these masks mm is the month and MM the minutes. The name "When" also appears in the expected
// message below, so the two must change together.
const std::string kDates = R"js({"fields": ["When", "time"], "values": {"When": "01/02/03"},
  "format": {"When": "AFDate_FormatEx(\"mm/dd/yy\")", "time": "AFTime_FormatEx(\"HH:MM\")"},
  "keystroke": {"When": "AFDate_KeystrokeEx(\"mm/dd/yy\")", "time": "AFTime_Keystroke(0)"}})js";

TEST(DateActions, InvalidDateIsRefusedWithTheBoxAndKeepsTheOldValue) {
    LibrarySession library(kDates);
    // This valid date replaces the starting 01/02/03, so the check after the refusal shows that
    // the last accepted value is kept, not the first one.
    EXPECT_TRUE(library.Commit("When", "12/31/05"));
    EXPECT_EQ(library.session->Value("When"), "12/31/05");
    EXPECT_FALSE(library.Commit("When", "13/45/05"));
    EXPECT_EQ(library.session->Value("When"), "12/31/05");
    // An ASSERT, because the next check reads alerts[0], which must not happen on an empty list.
    ASSERT_EQ(library.ui.alerts.size(), 1u);
    EXPECT_EQ(library.ui.alerts[0],
              "Invalid data format in the \"When\" field. The date format must be the "
              "following: mm/dd/yy.");
    // The keystroke action accepts the 12-hour entry as it is; the format action then shows it by
    // its own mask HH:MM, so 2:30 pm becomes 14:30.
    EXPECT_TRUE(library.Commit("time", "2:30 pm"));
    EXPECT_EQ(library.Format("time", "2:30 pm"), "14:30");
}

}  // namespace
