// The app object: its alert, beep and getString with a user interface that records, its
// viewer identity, and the properties and methods that only exist.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scripting/runtime/script_test_support.h"
#include "app/scripting/runtime/script_user_interface.h"

namespace {

// Stands in for the real dialogs: it answers at once with a preset button and keeps what it was
// given, one entry per call, so a test can check both content and number of calls.
class RecordingUserInterface : public JSApi::ScriptUserInterface {
public:
    int32_t Alert(const std::u16string& title, const std::u16string& message,
                  const std::vector<int32_t>& buttons) override {
        titles.push_back(ScriptTesting::Utf8(title));
        messages.push_back(ScriptTesting::Utf8(message));
        buttonSets.push_back(buttons);
        return press;
    }
    void PlaySound(std::string_view eventName) override { sounds.emplace_back(eventName); }
    std::optional<std::u16string> ChooseFileToSubmit() override { return chosen; }

    // The button id that Alert reports, not the number the script receives.
    int32_t press = 1;
    std::optional<std::u16string> chosen;
    std::vector<std::string> titles;
    std::vector<std::string> messages;
    std::vector<std::vector<int32_t>> buttonSets;
    std::vector<std::string> sounds;
};

// One document context with a recording interface, set up for a single test. The interface is
// registered globally, so two sessions alive at once would replace each other's.
struct AppSession {
    AppSession() {
        // The shared objects, "app" among them, come first, before the document context is
        // created.
        JSApi::CreateGlobalObjects();
        JSApi::SetScriptUserInterface(&ui);
        context.Create(&host);
    }
    // Runs before the members are destroyed, so the global pointer is cleared while ui still
    // exists.
    ~AppSession() { JSApi::SetScriptUserInterface(nullptr); }
    // Returns the script's result as text, or "(stopped)" when the run fails, so that a failure
    // shows up as a mismatch in the comparison.
    std::string Eval(const std::string& script) {
        std::u16string result;
        return context.Run(StringHelpers::FromUtf8(script), &result) ? ScriptTesting::Utf8(result)
                                                                     : "(stopped)";
    }
    // Members are destroyed in reverse order: context goes first, while the host it was given
    // still exists.
    RecordingUserInterface ui;
    ScriptTesting::RecordingHost host;
    JSApi::DocumentScriptContext context;
};

// A script, the button id the interface will report, and the title, buttons and result that should
// follow.
struct AlertCase {
    const char* script;
    int32_t press;
    const char* title;
    std::vector<int32_t> buttons;
    const char* result;
};

class AppAlert : public testing::TestWithParam<AlertCase> {};

TEST_P(AppAlert, ShowsTheButtonsAndAnswersThePressedOne) {
    AppSession session;
    session.ui.press = GetParam().press;
    // Results are compared as text, so the number 1 appears as "1".
    EXPECT_EQ(session.Eval(GetParam().script), GetParam().result);
    ASSERT_EQ(session.ui.titles.size(), 1u);
    EXPECT_EQ(session.ui.titles[0], GetParam().title);
    EXPECT_EQ(session.ui.buttonSets[0], GetParam().buttons);
}

// The three cases with type 3 differ only in the pressed button: 7, 2 and 6 give 3, 2 and 4. Type
// 9 and the non-numeric 'x' offer no buttons, and the reported 0 leaves the result undefined.
INSTANTIATE_TEST_SUITE_P(
    Alert, AppAlert,
    testing::Values(AlertCase{"app.alert('m')", 1, "JavaScript ", {1}, "1"},
                    AlertCase{"app.alert('m', 0, 3, 'T')", 7, "JavaScript T", {6, 7, 2}, "3"},
                    AlertCase{"app.alert('m', 0, 3, 'T')", 2, "JavaScript T", {6, 7, 2}, "2"},
                    AlertCase{"app.alert('m', 0, 3, 'T')", 6, "JavaScript T", {6, 7, 2}, "4"},
                    AlertCase{"app.alert('m', 1, 1)", 2, "JavaScript ", {1, 2}, "2"},
                    AlertCase{"app.alert('m', 1, 2)", 6, "JavaScript ", {6, 7}, "4"},
                    AlertCase{"String(app.alert('m', 0, 9))", 0, "JavaScript ", {}, "undefined"},
                    AlertCase{
                        "String(app.alert('m', 0, 'x'))", 0, "JavaScript ", {}, "undefined"}));

// Braces in a message reach the interface unchanged, and a call without arguments still shows a
// box.
TEST(AppAlertText, MarkupAndMissingMessageArePassedAsText) {
    AppSession session;
    session.Eval("app.alert('see {hl}here{hl=file:notes.txt}'); app.alert();");
    ASSERT_EQ(session.ui.messages.size(), 2u);
    EXPECT_EQ(session.ui.messages[0], "see {hl}here{hl=file:notes.txt}");
    EXPECT_EQ(session.ui.messages[1], "undefined");
}

// Six calls give six "undefined" in a row but only five sounds: 7 plays nothing, the call without
// arguments rings the bell, and 'x' converts to 0 and so plays the error sound.
TEST(AppBeep, PlaysTheSoundOfTheType) {
    AppSession session;
    EXPECT_EQ(session.Eval("String(app.beep(7)) + app.beep() + app.beep('x') + app.beep(1) + "
                           "app.beep(2) + app.beep(3)"),
              "undefinedundefinedundefinedundefinedundefinedundefined");
    EXPECT_EQ(session.ui.sounds,
              (std::vector<std::string>{"bell", "dialog-error", "dialog-warning", "dialog-question",
                                        "dialog-information"}));
}

// A script and the text its result should have.
struct EvalCase {
    const char* script;
    const char* expected;
};

class AppValues : public testing::TestWithParam<EvalCase> {};

// The script is printed with a failure because one test body serves many cases.
TEST_P(AppValues, ReadAsTheyShould) {
    AppSession session;
    EXPECT_EQ(session.Eval(GetParam().script), GetParam().expected) << GetParam().script;
}

// The brackets around some results make an empty text visible. The last group pins the layout: 26
// accessors on the object itself, with the viewer values at positions 23 to 25, and 34 methods on
// its prototype, alert at index 3. Adding or moving an entry in the tables changes these numbers.
// The descriptor checks tell a property without a setter from one that accepts and drops a value.
INSTANTIATE_TEST_SUITE_P(
    Identity, AppValues,
    testing::Values(
        EvalCase{"app.viewerType", "Exchange-Pro"}, EvalCase{"app.viewerVariation", "Full"},
        EvalCase{"app.viewerVersion === 12", "true"},
        EvalCase{"app.getString('EScript', 'IDS_AM')", "AM"},
        EvalCase{"app.getString('EScript', 'IDS_INVALID_DATE2') === app.getString('x', "
                 "'IDS_INVALID_DATE')",
                 "true"},
        EvalCase{"app.getString('EScript', 'IDS_INVALID_DATE2')",
                 "Invalid data format in the \"%s\" field. The date format must be the following: "
                 "%s."},
        EvalCase{"app.getString('EScript', 'IDS_STARTUP_CONSOLE_MSG')", "Startup console msg"},
        EvalCase{"'[' + app.getString('EScript', 'NO_SUCH_KEY') + ']'", "[]"},
        EvalCase{"'[' + app.getString('IDS_AM') + ']'", "[]"},
        EvalCase{"String(app.setTimeOut('x = 1', 10)) + typeof x", "undefinedundefined"},
        EvalCase{"typeof app.trustedFunction(function () {})", "undefined"},
        EvalCase{"app.fullscreen = true; String(app.fullscreen)", "undefined"},
        EvalCase{"app.activeDocs = 3; String(app.activeDocs)", "undefined"},
        // "app" is shared: other scripts may have given it values of their own.
        EvalCase{"var own = Object.keys(app).filter(function (k) { return "
                 "Object.getOwnPropertyDescriptor(app, k).get; }); own.length",
                 "26"},
        EvalCase{"Object.keys(app).slice(0, 3).join()", "activeDocs,calculate,constants"},
        EvalCase{"Object.keys(app).slice(23, 26).join()",
                 "viewerType,viewerVariation,viewerVersion"},
        EvalCase{"Object.keys(Object.getPrototypeOf(app)).length", "34"},
        EvalCase{"Object.keys(Object.getPrototypeOf(app))[3]", "alert"},
        EvalCase{"Object.getOwnPropertyDescriptor(app, 'activeDocs').set === undefined", "true"},
        EvalCase{"typeof Object.getOwnPropertyDescriptor(app, 'calculate').set", "function"}));

}  // namespace
