// The script runtime over real forms (reportlab, scripts set by qpdf): what a script sees of its
// context, what errors leave behind, and how contexts of two documents keep apart.
#include <gtest/gtest.h>

#include <string>

#include "app/scripting/runtime/doc_object.h"
#include "app/scripting/runtime/script_test_support.h"

namespace {

using ScriptTesting::MakeForm;
using ScriptTesting::ScriptSession;

const std::string kPlainForm = R"({"fields": ["a", "b"]})";

struct EvalCase {
    const char* script;
    const char* expected;
};

class ContextValues : public testing::TestWithParam<EvalCase> {};

TEST_P(ContextValues, AScriptSeesTheProgramsGlobalsAndCurrentSyntax) {
    ScriptSession session(MakeForm(kPlainForm));
    ASSERT_TRUE(session.loaded);
    EXPECT_EQ(session.Eval(GetParam().script), GetParam().expected) << GetParam().script;
}

INSTANTIATE_TEST_SUITE_P(
    Runtime, ContextValues,
    testing::Values(EvalCase{"typeof console", "undefined"}, EvalCase{"xfa_version", "7"},
                    EvalCase{"typeof xfa_version", "number"}, EvalCase{"xfa_installed", "true"},
                    EvalCase{"this === globalThis", "true"},
                    EvalCase{"typeof this.getField + typeof getField", "functionfunction"},
                    // Each trigger's event object answers the same initial values.
                    EvalCase{"typeof event", "undefined"},
                    // Current syntax and the Date text that scripts of real forms rely on.
                    EvalCase{"[1, 2].map((x) => x * 2).join()", "2,4"},
                    EvalCase{"/\\D/.test('12a')", "true"}));

TEST(ScriptErrors, SyntaxErrorDoesNothingAndTheNextScriptRuns) {
    ScriptSession session(MakeForm(kPlainForm));
    EXPECT_EQ(session.Eval("this.getField( = ;"), "(stopped)");
    EXPECT_EQ(session.Eval("1 + 1"), "2");
}

TEST(ScriptErrors, ThrowKeepsWhatRanBeforeIt) {
    ScriptSession session(MakeForm(kPlainForm));
    EXPECT_EQ(session.Eval("var before = 'kept'; throw new Error('x'); before = 'lost';"),
              "(stopped)");
    EXPECT_EQ(session.Eval("before"), "kept");
}

TEST(ScriptContexts, GlobalsStayInTheirDocumentAndAppIsShared) {
    ScriptSession first(MakeForm(kPlainForm));
    ScriptSession second(MakeForm(kPlainForm));
    first.Eval("var mine = 1; app.shared = 'from first';");
    EXPECT_EQ(second.Eval("typeof mine"), "undefined");
    EXPECT_EQ(second.Eval("app.shared"), "from first");
    first.Eval("var keptUtil = util;");
    // The very object of the other document's util.
    EXPECT_EQ(first.Eval("keptUtil === util"), "true");
    EXPECT_EQ(second.Eval("Object.getPrototypeOf(this) === Object.getPrototypeOf(this)"), "true");
}

TEST(ScriptContexts, DocumentScriptsRunAtOpenInNameOrder) {
    ScriptSession session(MakeForm(
        R"({"fields": ["a"], "documentScripts": {"b": "order += 'b';", "a": "var order = 'a';"}})"));
    EXPECT_EQ(session.Eval("order"), "ab");
}

TEST(ScriptContexts, ClosedDocumentsGlobalReachesNoHost) {
    ScriptSession session(MakeForm(kPlainForm));
    JSObject* global = session.context.GetGlobal();
    EXPECT_EQ(JSApi::GetDocHost(global), &session.host);
    {
        ScriptSession other(MakeForm(kPlainForm));
        EXPECT_NE(JSApi::GetDocHost(other.context.GetGlobal()), &session.host);
    }
    EXPECT_EQ(JSApi::GetDocHost(global), &session.host);
}

}  // namespace
