// The event cycle around field scripts over real forms: the event's initial values and write
// protection, what each trigger reads back, the calculation order and the time limit.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/scripting/runtime/script_test_support.h"
#include "app/scripting/runtime/script_watchdog.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "tests/support/polling.h"

namespace {

using ScriptTesting::MakeForm;
using ScriptTesting::ScriptSession;
using ScriptTesting::Utf8;

// Borrowed from the field, which must not be null and must stay alive while the pointer is used.
Core::PDFActionTree* Trigger(const std::shared_ptr<Core::FormField>& field, size_t index) {
    return field->GetAdditionalActions().GetTree(index).get();
}

TEST(EventObject, FreshEventReadsTheInitialValues) {
    // The script joins own properties of the event, such as "rc", with ones it inherits, such as
    // "commitKey". Its `var seen` becomes a global of the document, which is how the Eval below
    // can read it.
    ScriptSession session(MakeForm(
        R"({"fields": ["a"], "keystroke": {"a": "var seen = [event.rc, event.commitKey, event.selStart, '[' + event.selEnd + ']', event.fieldFull, event.richValue.length, typeof event.source, event.targetName === ''].join();"}})"));
    std::u16string change = u"x";
    JSApi::FieldEvents events = session.Events();
    const std::shared_ptr<Core::FormField> field = session.Field("a");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(
        events.Keystroke(field, Trigger(field, Core::FormFieldActions::kKeystroke), change, false));
    EXPECT_EQ(session.Eval("seen"), "true,1,0,[0],false,0,object,true");
    // What the engine never sets comes from the prototype: an event made for no trigger.
    EXPECT_EQ(session.Eval("var e = Object.create(Object.getPrototypeOf(event)); [e.rc, "
                           "e.commitKey, e.selStart, '[' + e.value + ']', '[' + e.type + "
                           "']'].join()"),
              "true,1,0,[],[]");
}

TEST(EventObject, KeystrokeValueIsReadOnlyAndChangeIsReadBack) {
    // The first assignment meets a read-only own property and is dropped, so `value` still reads
    // "old". The second meets a writable one, and "q" comes back as "Q".
    ScriptSession session(MakeForm(
        R"({"fields": ["a"], "values": {"a": "old"}, "keystroke": {"a": "event.value = 'replaced'; event.change = event.change.toUpperCase(); var value = event.value; var name = event.name;"}})"));
    JSApi::FieldEvents events = session.Events();
    const std::shared_ptr<Core::FormField> field = session.Field("a");
    std::u16string change = u"q";
    EXPECT_TRUE(
        events.Keystroke(field, Trigger(field, Core::FormFieldActions::kKeystroke), change, false));
    EXPECT_EQ(Utf8(change), "Q");
    EXPECT_EQ(session.Eval("value"), "old");
    EXPECT_EQ(session.Eval("name"), "Keystroke");
}

TEST(EventObject, ReadOnlyAssignmentsAreIgnoredWithoutAnError) {
    // The script is not in strict mode, where these assignments would throw and `after` would not
    // be set. "shift" takes the other route: Keystroke defines none, so the inherited read-only
    // false blocks the write.
    ScriptSession session(MakeForm(
        R"({"fields": ["a"], "keystroke": {"a": "event.type = 'x'; event.name = 'y'; event.target = null; event.willCommit = 5; event.shift = true; var after = [event.type, event.name, typeof event.target, event.willCommit, event.shift].join();"}})"));
    JSApi::FieldEvents events = session.Events();
    const std::shared_ptr<Core::FormField> field = session.Field("a");
    std::u16string change;
    events.Keystroke(field, Trigger(field, Core::FormFieldActions::kKeystroke), change, true);
    EXPECT_EQ(session.Eval("after"), "Field,Keystroke,object,true,false");
}

TEST(EventObject, TwoEventsShareSourceAndRichValue) {
    // `var` is hoisted, so `first` is undefined in the first run and keeps its event in the
    // second. The two events differ, yet "source" and "richValue" are the same objects, because
    // both come from the one prototype.
    ScriptSession session(MakeForm(
        R"({"fields": ["a"], "keystroke": {"a": "if (typeof first == 'undefined') { var first = event; } else { var same = first.source === event.source && first.richValue === event.richValue && first !== event; }"}})"));
    JSApi::FieldEvents events = session.Events();
    const std::shared_ptr<Core::FormField> field = session.Field("a");
    std::u16string change;
    events.Keystroke(field, Trigger(field, Core::FormFieldActions::kKeystroke), change, false);
    events.Keystroke(field, Trigger(field, Core::FormFieldActions::kKeystroke), change, false);
    EXPECT_EQ(session.Eval("same"), "true");
}

// The example form of the commit: digits only while typing, "[value]" shown, at most four
// characters.
const std::string kCommitForm =
    R"({"fields": ["a"], "keystroke": {"a": "if (/\\D/.test(event.change)) event.rc = false;"}, "format": {"a": "event.value = '[' + event.value + ']';"}, "validate": {"a": "event.rc = event.value.length < 5;"}})";

TEST(FieldCommit, KeystrokeFormatAndValidateOfTheExample) {
    ScriptSession session(MakeForm(kCommitForm));
    JSApi::FieldEvents events = session.Events();
    const std::shared_ptr<Core::FormField> field = session.Field("a");
    std::u16string typed;
    // Typed one key at a time: "a" matches the non-digit pattern and is refused, so "12a3"
    // collects "123".
    for (const char16_t key : std::u16string(u"12a3")) {
        std::u16string change(1, key);
        if (events.Keystroke(field, Trigger(field, Core::FormFieldActions::kKeystroke), change,
                             false))
            typed += change;
    }
    EXPECT_EQ(Utf8(typed), "123");
    std::u16string shown;
    // The commit sends an empty change, which has no non-digit to refuse. Three characters pass
    // the length check, and Format adds the brackets to the shown text alone.
    EXPECT_TRUE(JSApi::CommitFieldValue(events, field, typed, &shown));
    EXPECT_EQ(session.Value("a"), "123");
    EXPECT_EQ(Utf8(shown), "[123]");
    // Six characters fail the check before anything is stored, so the value of the earlier commit
    // remains.
    EXPECT_FALSE(JSApi::CommitFieldValue(events, field, u"123456", &shown));
    EXPECT_EQ(session.Value("a"), "123");
    // The saved file shows the formatted text and keeps the value.
    const std::string saved = session.Save().string();
    // The two tools look at different things: pdftotext reads the text drawn on the page, the qpdf
    // JSON holds the stored value. Both must be installed where the test runs.
    EXPECT_NE(ScriptTesting::ToolOutput({"pdftotext", saved, "-"}).find("[123]"),
              std::string::npos);
    EXPECT_NE(ScriptTesting::ToolOutput({"qpdf", "--json", saved}).find("\"value\": \"u:123\""),
              std::string::npos);
    EXPECT_NE(ScriptTesting::ToolOutput({"qpdf", "--check", saved})
                  .find("No syntax or stream encoding errors found"),
              std::string::npos);
}

TEST(FieldCommit, ValidateAnswerReplacesTheValue) {
    // The script leaves "rc" at the true it was given, so its "0" is accepted and replaces "typed"
    // before the value is stored.
    ScriptSession session(
        MakeForm(R"({"fields": ["a"], "validate": {"a": "event.value = '0';"}})"));
    JSApi::FieldEvents events = session.Events();
    EXPECT_TRUE(JSApi::CommitFieldValue(events, session.Field("a"), u"typed"));
    EXPECT_EQ(session.Value("a"), "0");
}

// `n` is assigned without `var` and so becomes a global that lasts from script to script; the
// number in front of a value tells which turn the field had. "none" is in the order without a
// script, and "refused" sets a value but declines it.
const std::string kCalculateForm = R"({
  "fields": ["a", "b", "c", "total", "counted", "refused", "typed", "number", "none"],
  "values": {"refused": "kept", "none": "left"},
  "calculate": {
    "total": "event.value = 2 + 3",
    "c": "event.value = typeof event.target",
    "a": "n = (typeof n == 'undefined') ? 1 : n + 1; event.value = n + event.name + event.type",
    "b": "n = (typeof n == 'undefined') ? 1 : n + 1; event.value = n + event.name + event.type",
    "counted": "n = (typeof n == 'undefined') ? 1 : n + 1; event.value = n + event.name + event.type",
    "refused": "event.value = 'new'; event.rc = false;",
    "typed": "event.type = 'Other'; event.value = event.type;",
    "number": "event.value = 0.1 + 0.2;"
  },
  "order": ["a", "b", "counted", "total", "c", "refused", "typed", "number", "none"]})";

struct CalculateCase {
    const char* field;
    const char* value;
};

class CalculatedValues : public testing::TestWithParam<CalculateCase> {};

TEST_P(CalculatedValues, AfterOneRun) {
    // Each case has a session of its own and runs the whole order, so `n` starts undefined every
    // time and the cases do not depend on each other.
    ScriptSession session(MakeForm(kCalculateForm));
    JSApi::FieldEvents events = session.Events();
    events.CalculateFields(*session.document.GetAcroForm());
    EXPECT_EQ(session.Value(GetParam().field), GetParam().value) << GetParam().field;
}

// "1CalculateField" is the turn, the event's name and its type in one string. "typed" yields
// "Field" because the write to "type" is dropped, and "number" shows that a sum becomes text with
// all the digits scripts print.
INSTANTIATE_TEST_SUITE_P(
    Calculate, CalculatedValues,
    testing::Values(CalculateCase{"a", "1CalculateField"}, CalculateCase{"b", "2CalculateField"},
                    CalculateCase{"counted", "3CalculateField"}, CalculateCase{"total", "5"},
                    CalculateCase{"c", "object"}, CalculateCase{"refused", "kept"},
                    CalculateCase{"typed", "Field"}, CalculateCase{"number", "0.30000000000000004"},
                    // In the order without a Calculate action: skipped, its value stays.
                    CalculateCase{"none", "left"}));

TEST(Calculate, EndlessScriptIsEndedAndTheOthersCompute) {
    JSApi::SetScriptTimeLimit(std::chrono::milliseconds(300));
    // The looping script sets its value before it hangs, so the test can tell a discarded answer
    // from one that was never given. "after" comes second to show that the pass goes on.
    ScriptSession session(MakeForm(R"({"fields": ["loop", "after"], "values": {"loop": "as it was"},
      "calculate": {"loop": "event.value = 'changed'; while (true) {}", "after": "event.value = 'computed'"},
      "order": ["loop", "after"]})"));
    JSApi::FieldEvents events = session.Events();
    const auto start = std::chrono::steady_clock::now();
    events.CalculateFields(*session.document.GetAcroForm());
    const auto took = std::chrono::steady_clock::now() - start;
    // The limit is not part of the session, so it is set back before the checks.
    JSApi::SetScriptTimeLimit(std::chrono::milliseconds(0));
    // The limit of 300 ms plus one second of slack for a slow machine.
    EXPECT_LT(took, std::chrono::milliseconds(1300));
    EXPECT_EQ(session.Value("loop"), "as it was");
    EXPECT_EQ(session.Value("after"), "computed");
    // The engine takes the next script as usual.
    EXPECT_EQ(session.Eval("6 * 7"), "42");
}

TEST(Calculate, NoFormOrEmptyOrderDoesNothing) {
    // The field has a Calculate script, but the form names no order. CalculateFields takes its
    // fields from the order alone, so no action runs and "v" stays.
    ScriptSession session(MakeForm(
        R"({"fields": ["a"], "values": {"a": "v"}, "calculate": {"a": "event.value = 'x'"}})"));
    JSApi::FieldEvents events = session.Events();
    events.CalculateFields(*session.document.GetAcroForm());
    EXPECT_EQ(session.Value("a"), "v");
    EXPECT_EQ(session.host.actionRuns, 0);
    // A document without a form still answers GetAcroForm with an object, one that has no fields.
    // With both sessions alive, each getField looks in its own document.
    ScriptSession formless(MakeForm(R"({"fields": ["a"], "noForm": true})"));
    EXPECT_EQ(formless.document.GetAcroForm()->GetFieldCount(), 0u);
    EXPECT_EQ(formless.Eval("typeof this.getField('a')"), "undefined");
    EXPECT_EQ(session.Eval("typeof this.getField('a')"), "object");
}

TEST(ScriptWatchdog, PauseGivesBackTheTimeItTook) {
    int expired = 0;
    {
        using Clock = std::chrono::steady_clock;
        constexpr auto kLimit = std::chrono::milliseconds(150);
        ScriptWatchdog watchdog([&expired] { ++expired; });
        const Clock::time_point armed = Clock::now();
        watchdog.Arm(kLimit);
        Clock::time_point paused;
        Clock::time_point resumed;
        {
            // `paused` is taken after the pause began and `resumed` before it ends, so the
            // measured span is never longer than the real one and the lower bound below holds.
            ScriptWatchdog::PauseScope pause(watchdog);
            paused = Clock::now();
            // The pause outlasts the limit.
            Polling::Holds([&] { return Clock::now() - armed > 2 * kLimit; }, "past the limit");
            resumed = Clock::now();
        }
        EXPECT_FALSE(watchdog.HasExpired());
        ASSERT_TRUE(Polling::Holds([&] { return watchdog.HasExpired(); }, "expired"));
        // The limit ran only outside the pause.
        EXPECT_GE(Clock::now() - armed, kLimit + (resumed - paused));
        watchdog.Disarm();
        EXPECT_FALSE(watchdog.HasExpired());
    }
    // One call in all: neither the pause nor the disarming makes the watchdog fire again.
    EXPECT_EQ(expired, 1);
}

}  // namespace
