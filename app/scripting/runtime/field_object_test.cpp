// The field object over a real form (reportlab fields, a parent with kids, a push button and
// document information set by qpdf): each case a script on the field, read back from the model
// and, after a save, by qpdf.
#include <gtest/gtest.h>

#include <string>

#include "app/scripting/runtime/script_test_support.h"
#include "app/scripting/runtime/script_user_interface.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/widget_annotation.h"

namespace {

using ScriptTesting::MakeForm;
using ScriptTesting::ScriptSession;
using ScriptTesting::ToolOutput;

// Every test below builds its form from this spec, so a changed name, value or flag here shifts
// expected texts. 4098 is 0x1002, which gives "other" two flag bits at once. "size" is one radio
// field with two widgets, which the hidden test relies on.
const std::string kForm = R"js({"fields": ["text", "other", "k1", "k2", "k3"],
  "values": {"text": "typed", "k1": "one", "k2": "two", "k3": "three"},
  "flags": {"other": 4098},
  "parents": {"p": ["k1", "k2", "k3"]},
  "checkboxes": ["box"], "radios": {"size": ["small", "large"]},
  "choices": {"combo": ["Red", "Green"]}, "pushbuttons": ["push"]})js";

// Results are compared as text, booleans and numbers too. A script whose result may be undefined
// wraps it in String() or map(String).
struct FieldCase {
    const char* script;
    const char* expected;
};

class FieldValues : public testing::TestWithParam<FieldCase> {};

TEST_P(FieldValues, ReadAndWriteTheModel) {
    ScriptSession session(MakeForm(kForm));
    ASSERT_TRUE(session.loaded);
    EXPECT_EQ(session.Eval(GetParam().script), GetParam().expected) << GetParam().script;
}

// An unknown name still gives an object from getField, so reading multiline from it yields
// undefined and no exception. commitOnSelChange takes the number 1 as a boolean and reads back
// true.
INSTANTIATE_TEST_SUITE_P(
    Flags, FieldValues,
    testing::Values(
        FieldCase{"var f = getField('text'); f.multiline = true; f.multiline + ' ' + "
                  "getField('text').editable",
                  "true false"},
        // Bits 2 (Required) and 0x1000 of "other" start set: multiline clears only its own.
        FieldCase{"var f = getField('other'); f.multiline = false; f.commitOnSelChange = 1; "
                  "[f.multiline, f.commitOnSelChange].join()",
                  "false,true"},
        FieldCase{"var f = getField('combo'); f.editable = true; f.editable", "true"},
        FieldCase{"String(getField('nothing').multiline)", "undefined"}));

// A value is kept as text: 3 reads back as the string "3". name gives the last part of the full
// name, so p.k2 answers k2, and assigning to it changes nothing. A charLimit that is no number
// becomes 0; on a check box it stays undefined. The last case pins 50 enumerable properties on the
// object and 26 on its prototype, so adding or removing one means new counts here.
INSTANTIATE_TEST_SUITE_P(
    Values, FieldValues,
    testing::Values(
        FieldCase{"getField('text').value", "typed"}, FieldCase{"getField('combo').value", "Red"},
        FieldCase{"getField('size').value", "small"}, FieldCase{"getField('box').value", "Off"},
        FieldCase{"var f = getField('text'); f.value = 3; typeof f.value + f.value", "string3"},
        FieldCase{"getField('p.k2').name + ' ' + getField('p').name", "k2 p"},
        FieldCase{"getField('p.k2').value", "two"},
        FieldCase{"var f = getField('text'); f.charLimit = 5; f.charLimit", "5"},
        FieldCase{"var f = getField('text'); f.charLimit = 'x'; f.charLimit", "0"},
        FieldCase{"var f = getField('box'); f.charLimit = 5; String(f.charLimit)", "undefined"},
        FieldCase{"var f = getField('text'); f.doc = 1; f.type = 2; f.name = 3; f.numItems = 4; "
                  "f.page = 5; f.valueAsString = 6; f.fillColor = ['G', 0]; "
                  "[f.doc, f.type, f.name, f.numItems, f.page, f.valueAsString, "
                  "f.fillColor].map(String).join()",
                  "undefined,undefined,text,undefined,undefined,undefined,undefined"},
        FieldCase{"String(getField('text').setAction('MouseUp', 'app.beep()'))", "undefined"},
        FieldCase{"Object.keys(getField('text')).length + ' ' + "
                  "Object.keys(Object.getPrototypeOf(getField('text'))).length",
                  "50 26"}));

// Colour channels are kept in whole steps of 255, cut and not rounded: 0.5 * 255 is 127.5, kept as
// 127. 1.5 gives 382, of which the low byte, 382 - 256 = 126, remains. Grey 0.2 comes back as
// three channels of 51, and a CMYK colour leaves the blue set before it. The unknown style
// "Dashed" leaves the border solid.
INSTANTIATE_TEST_SUITE_P(
    Appearance, FieldValues,
    testing::Values(
        FieldCase{"var f = getField('size'); f.borderStyle = 'inset'; f.borderStyle", "inset"},
        FieldCase{"var f = getField('size'); f.borderStyle = 'Dashed'; f.borderStyle", "solid"},
        FieldCase{"var f = getField('text'); f.textColor = ['RGB', 1, 0.5, 0]; "
                  "f.textColor.join() == ['RGB', 1, 127 / 255, 0].join()",
                  "true"},
        FieldCase{"var f = getField('text'); f.textColor = ['G', 0.2]; "
                  "f.textColor.slice(1).map(function (c) { return Math.round(c * 255); }).join()",
                  "51,51,51"},
        FieldCase{"var f = getField('text'); f.textColor = ['RGB', 1.5, 0, 0]; "
                  "Math.round(f.textColor[1] * 255)",
                  "126"},
        FieldCase{"var f = getField('size'); f.textColor = ['RGB', 0, 0, 1]; "
                  "f.textColor = ['CMYK', 0, 0, 0, 1]; f.textColor.join()",
                  "RGB,0,0,1"}));

// getArray gives the kids of a parent in order, and for a field without kids an array of the field
// itself. The last case needs map(String), because join alone writes undefined as an empty string.
INSTANTIATE_TEST_SUITE_P(
    Methods, FieldValues,
    testing::Values(
        FieldCase{"getField('p').getArray().map(function (f) { return f.name + '=' + f.value; "
                  "}).join()",
                  "k1=one,k2=two,k3=three"},
        FieldCase{"var a = getField('text').getArray(); a.length + ' ' + a[0].name + ' ' + "
                  "a[0].value",
                  "1 text typed"},
        FieldCase{"String(getField('nothing').getArray())", "undefined"},
        FieldCase{"var n = getField('nothing'); [n.value, n.name, n.hidden, n.borderStyle, "
                  "n.textColor, n.buttonSetCaption('x')].map(String).join()",
                  "undefined,undefined,undefined,undefined,undefined,undefined"}));

// The two widgets are put in different states to tell getter from setter: with only the first
// hidden the script must read true, while an assignment must reach both.
TEST(FieldHidden, FirstWidgetDecidesAndAssignmentCoversEvery) {
    ScriptSession session(MakeForm(kForm));
    const auto field = session.Field("size");
    ASSERT_EQ(field->GetWidgets().size(), 2u);
    const auto first = field->GetWidgets()[0];
    const auto second = field->GetWidgets()[1];
    const int32_t printed = first->GetFlags();
    first->SetFlags(printed | Core::Annotation::kHidden);
    EXPECT_EQ(session.Eval("getField('size').hidden"), "true");
    session.Eval("getField('size').hidden = false");
    // Equality with the flags read at the start shows that clearing hidden drops that one bit and
    // keeps the others.
    EXPECT_EQ(first->GetFlags(), printed);
    EXPECT_EQ(second->GetFlags() & Core::Annotation::kHidden, 0);
    session.Eval("getField('size').hidden = true");
    // The second widget is compared with the first one's starting flags, so this holds only while
    // both start out alike.
    EXPECT_EQ(second->GetFlags(), printed | Core::Annotation::kHidden);
    // A field whose widgets are not made (the parent has none of its own).
    EXPECT_EQ(session.Eval("String(getField('p').hidden)"), "undefined");
}

TEST(FieldCaption, EveryWidgetTakesItOnceAndTheSavedFileHasIt) {
    ScriptSession session(MakeForm(kForm));
    session.Eval("getField('push').buttonSetCaption('Chosen')");
    const auto widget = session.Field("push")->GetFirstWidget();
    EXPECT_EQ(ScriptTesting::Utf8(widget->GetNormalCaption()), "Chosen");
    // Clears the mark left by the first caption, so that the check below sees the second call
    // alone: setting an equal caption must not mark the widget modified.
    widget->SetModified(false);
    session.Eval("getField('push').buttonSetCaption('Chosen')");
    EXPECT_FALSE(widget->IsModified());
    // qpdf puts u: before a text string in its JSON, hence u:Chosen in the search below.
    const std::string json = ToolOutput({"qpdf", "--json", session.Save().string()});
    EXPECT_NE(json.find("\"/CA\": \"u:Chosen\""), std::string::npos);
}

TEST(FieldSaved, FlagsLimitBorderAndValueReadByQpdf) {
    ScriptSession session(MakeForm(kForm));
    session.Eval(
        "var f = getField('text'); f.multiline = true; f.charLimit = 5; f.value = 'new'; "
        "getField('size').borderStyle = 'inset';");
    const std::string json = ToolOutput({"qpdf", "--json", session.Save().string()});
    // 4096 is 0x1000, the multiline bit alone. The search covers the whole file, but "other" has
    // 4098 and cannot match by mistake.
    EXPECT_NE(json.find("\"/Ff\": 4096"), std::string::npos);
    EXPECT_NE(json.find("\"/MaxLen\": 5"), std::string::npos);
    EXPECT_NE(json.find("\"/S\": \"/I\""), std::string::npos);
    EXPECT_NE(json.find("\"value\": \"u:new\""), std::string::npos);
}

TEST(FieldLifetime, ObjectOfARemovedFieldStandsForNone) {
    auto session = std::make_unique<ScriptSession>(MakeForm(kForm));
    session->Eval("app.keptField = getField('text');");
    EXPECT_EQ(session->Eval("app.keptField.value"), "typed");
    session.reset();
    ScriptSession other(MakeForm(kForm));
    // The second form also has a field "text" with the value typed. The kept object must not find
    // it by name: the write is ignored and both reads give undefined.
    EXPECT_EQ(other.Eval("app.keptField.value = 'x'; String(app.keptField.value) + ' ' + "
                         "String(app.keptField.getArray())"),
              "undefined undefined");
    // The app object outlives a session, as the reads above show, so the property is removed to
    // keep it from later tests.
    other.Eval("delete app.keptField");
}

// Counts the file dialogs and answers each with chosen; while chosen is empty the answer is a
// cancel.
class ChoosingUserInterface : public JSApi::ScriptUserInterface {
public:
    int32_t Alert(const std::u16string&, const std::u16string&,
                  const std::vector<int32_t>&) override {
        return 0;
    }
    void PlaySound(std::string_view) override {}
    std::optional<std::u16string> ChooseFileToSubmit() override {
        ++dialogs;
        return chosen;
    }
    int dialogs = 0;
    std::optional<std::u16string> chosen;
};

TEST(FieldFileChoice, OnlyTextFieldsAskAndACancelChangesNothing) {
    ChoosingUserInterface ui;
    JSApi::SetScriptUserInterface(&ui);
    ScriptSession session(MakeForm(kForm));
    session.Eval("getField('box').browseForFileToSubmit()");
    EXPECT_EQ(ui.dialogs, 0);
    session.Eval("getField('text').browseForFileToSubmit()");
    EXPECT_EQ(ui.dialogs, 1);
    EXPECT_EQ(session.Value("text"), "typed");
    ui.chosen = u"/home/user/report.pdf";
    session.Eval("getField('text').browseForFileToSubmit()");
    EXPECT_EQ(session.Value("text"), "/home/user/report.pdf");
    // Takes the pointer back before ui goes out of scope. The checks above are EXPECTs, which do
    // not leave the test; a failing ASSERT would skip this line.
    JSApi::SetScriptUserInterface(nullptr);
}

}  // namespace
