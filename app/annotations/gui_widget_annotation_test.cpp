// The form widgets of a view without a window over real forms (reportlab, scripts set by qpdf):
// their kinds, the field events with real scripts and the commit order, the published
// properties, the Tab walk over pages, and the fields placed by the design tools, saved and read
// back by qpdf.

#include "app/annotations/gui_widget_annotation.h"

#include <gtest/gtest.h>

#include <wx/defs.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/annotations/form_widget_test_session.h"
#include "app/annotations/gui_widget_annotations_manager.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/panes/properties/properties.h"
#include "app/scripting/runtime/document_script_context.h"
#include "app/scripting/runtime/script_test_support.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/layout/page_view.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/file_info.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/form_field.h"
#include "engine/forms/variable_text.h"
#include "engine/forms/widget_annotation.h"
#include "engine/render/colour/color.h"
#include "engine/render/colour/color_space.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

using namespace FormWidgetTesting;

// ---- Widget base --------------------------------------------------------------------------

TEST(FormWidgets, KindsFollowTheFieldTypeAndFlags) {
    // The flags value 98304 is 65536 + 32768, the PDF field flags Pushbutton and Radio set
    // together. The field "both" is therefore marked as two kinds at once, and the table below
    // expects the push button to win over the radio button.
    Session session(R"({"fields": ["text"], "checkboxes": ["check", "both"],
                        "pushbuttons": ["push"], "radios": {"group": ["x", "y"]},
                        "choices": {"combo": ["one", "two"]}, "flags": {"both": 98304}})");
    // A fatal check, since every later step dereferences widgets that exist only when the form was
    // loaded.
    ASSERT_TRUE(session.loaded);
    const struct {
        const char* name;
        int32_t kind;
    } cases[] = {{"text", GUIWidgetAnnotation::kTextKind},
                 {"check", GUIWidgetAnnotation::kCheckBoxKind},
                 {"both", GUIWidgetAnnotation::kPushButtonKind},
                 {"push", GUIWidgetAnnotation::kPushButtonKind},
                 {"group", GUIWidgetAnnotation::kRadioButtonKind},
                 {"combo", GUIWidgetAnnotation::kComboBoxKind}};
    for (const auto& c : cases) {
        // Widgets are looked up by field name. "group" has two widgets, x and y, and either one
        // gives the same kind because the kind comes from the field.
        GUIWidgetAnnotation* widget = session.Widget(c.name);
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_EQ(widget->GetWidgetKind(), c.kind) << c.name;
        EXPECT_FALSE(widget->IsReadOnly()) << c.name;
    }
    // An engine widget without field is of no kind and cannot be filled in.
    GUIWidgetAnnotation orphan(std::make_shared<Core::WidgetAnnotation>(nullptr, nullptr), nullptr,
                               nullptr, session.view.get());
    EXPECT_EQ(orphan.GetWidgetKind(), GUIWidgetAnnotation::kNoKind);
    EXPECT_TRUE(orphan.IsReadOnly());
    // Without a field the widget still answers a Properties object, only with no lists in it, so
    // the caller can read the count without a null check.
    EXPECT_EQ(orphan.GetProperties()->GetListCount(), 0u);
    EXPECT_EQ(orphan.GetBackgroundColorMemo(), GUIWidgetAnnotation::kDefaultBackground);
}

TEST(FormWidgets, HitTestTakesTheEdgesInEitherOrientation) {
    Session session(R"({"fields": ["a"]})");
    ASSERT_TRUE(session.loaded);
    GUIWidgetAnnotation* widget = session.Widget("a");
    ASSERT_NE(widget, nullptr);
    // reportlab's field: x 72, y 700, 200 x 24.
    EXPECT_TRUE(widget->HitTest(Math::Point(72.0f, 700.0f)));
    // The corner opposite the first one: 72 + 200 = 272 and 700 + 24 = 724. Both edges belong to
    // the widget.
    EXPECT_TRUE(widget->HitTest(Math::Point(272.0f, 724.0f)));
    // Half a unit past the right edge, with the vertical coordinate still on the edge, so only the
    // horizontal comparison can reject it.
    EXPECT_FALSE(widget->HitTest(Math::Point(272.5f, 724.0f)));
    // The same box is set again with 700 ahead of 724. The hit test must not depend on which of
    // the two vertical edges is stored as the larger one, so the answers below stay those of the
    // box 700 to 724.
    widget->SetRect(Math::Rectangle(72.0f, 700.0f, 272.0f, 724.0f));
    EXPECT_TRUE(widget->HitTest(Math::Point(72.0f, 724.0f)));
    EXPECT_FALSE(widget->HitTest(Math::Point(72.0f, 699.0f)));
}

// ---- Events and commit ----------------------------------------------------------------------

TEST(FormWidgetEvents, ARefusedKeystrokeEmptiesTheChange) {
    Session session(
        R"({"fields": ["a"], "keystroke": {"a": "event.rc = false; event.change = '';"}})");
    ASSERT_TRUE(session.loaded);
    std::u16string change = u"x";
    // The change text is passed by reference and takes the script's event.change even when rc is
    // false. A caller has to look at the answer before using the text. The false argument says
    // this is typing, not the keystroke event of a commit.
    EXPECT_FALSE(session.Widget("a")->Keystroke(change, false));
    EXPECT_EQ(change, u"");
}

TEST(FormWidgetEvents, ARefusedValidationKeepsTheValueAndRunsNoCalculationOrFormat) {
    // The "order" entry is what makes the check on b meaningful. A calculate script alone does not
    // put a field in the calculation order, so without the entry b would stay empty whether or not
    // the refusal stopped the calculations.
    Session session(R"({"fields": ["a", "b"], "values": {"a": "old"},
                        "validate": {"a": "event.rc = false;"},
                        "format": {"a": "event.value = 'formatted';"},
                        "calculate": {"b": "event.value = 'calculated';"}, "order": ["b"]})");
    ASSERT_TRUE(session.loaded);
    // CommitText is protected in the widget class, so the test reaches it through a committer made
    // for the field instead of through the widget pointer.
    Committer a = session.MakeCommitter("a");
    EXPECT_FALSE(a.CommitText(u"typed"));
    // Validate runs before the value is recorded and set, so a refusal leaves the field exactly as
    // it was, with no half-done commit to take back.
    EXPECT_EQ(session.Value("a"), "old");
    EXPECT_EQ(session.Value("b"), "");
    EXPECT_NE(session.Shown("a"), "formatted");
}

TEST(FormWidgetEvents, TheValidatedValueIsCommittedThenCalculatedAndFormatted) {
    // The value traced through the commit: "typed" goes in, Validate replaces it with "0", that is
    // stored in a, the calculation of b reads it and gives "0!", and Format turns it into "#0" for
    // display. Calculating before validation would give "typed!" in b.
    Session session(R"({"fields": ["a", "b"],
                        "validate": {"a": "event.value = '0';"},
                        "format": {"a": "event.value = '#' + event.value;"},
                        "calculate": {"b": "event.value = this.getField('a').value + '!';"},
                        "order": ["b"]})");
    ASSERT_TRUE(session.loaded);
    Committer a = session.MakeCommitter("a");
    EXPECT_TRUE(a.CommitText(u"typed"));
    EXPECT_EQ(session.Value("a"), "0");
    // This holds only if a was already set when the calculations ran, and set to the validated
    // value. It also shows that the calculation reads the stored value and not the formatted text,
    // which would give "#0!".
    EXPECT_EQ(session.Value("b"), "0!");
    // The format changes what is shown only.
    EXPECT_EQ(session.Shown("a"), "#0");
    // The commit is one step of the document's undo history.
    EXPECT_GE(session.document->GetUndoHistory().GetCount(), 1u);
}

TEST(FormWidgetEvents, ACommittedValueIsSavedAndReadBackByQpdfAndPdftotext) {
    Session session(R"({"fields": ["a", "b"],
                        "format": {"a": "event.value = 'Shown ' + event.value;"}})");
    ASSERT_TRUE(session.loaded);
    Committer a = session.MakeCommitter("a");
    ASSERT_TRUE(a.CommitText(u"Filled"));
    const fs::path saved = session.scratch / "filled.pdf";
    ASSERT_TRUE(session.controller->Save(saved, true));
    // Only the acroform part of qpdf's JSON is asked for. Text strings in it carry the prefix
    // "u:", which is why the search below looks for "u:Filled".
    const CodecInterop::ToolResult json = CodecInterop::RunTool(
        session.scratch, {"qpdf", "--json", "--json-key=acroform", saved.string()});
    // qpdf ends with a code other than 0 for warnings as well as for errors, so 0 also says that
    // it found nothing to repair in the saved file.
    ASSERT_EQ(json.exitCode, 0) << json.err;
    // The value is the typed text; the appearance shows the formatted one.
    EXPECT_NE(json.out.find("\"value\": \"u:Filled\""), std::string::npos) << json.out;
    // The "-" sends the extracted text to standard output. pdftotext reads what the page draws, so
    // finding the formatted text proves that the saved appearance was rebuilt and not just the
    // stored value.
    const std::string text =
        CodecInterop::RunTool(session.scratch, {"pdftotext", saved.string(), "-"}).out;
    EXPECT_NE(text.find("Shown Filled"), std::string::npos) << text;
}

TEST(FormWidgetEvents, AFieldWithoutScriptsNeverEntersTheScripts) {
    Session session(R"({"fields": ["a"]})");
    ASSERT_TRUE(session.loaded);
    GUIWidgetAnnotation* widget = session.Widget("a");
    Committer a = session.MakeCommitter("a");
    // The point lies inside the field's box of 72 to 272 by 700 to 724. The calls follow the order
    // of real use: enter, press, release, focus, commit, blur, exit.
    widget->OnMouseEnter(Math::Point(80.0f, 710.0f));
    widget->OnMouseDown(Math::Point(80.0f, 710.0f));
    widget->OnMouseUp(Math::Point(80.0f, 710.0f));
    widget->OnFocus();
    EXPECT_TRUE(a.CommitText(u"plain"));
    widget->OnBlur();
    widget->OnMouseExit(Math::Point(0.0f, 0.0f));
    // The counter covers the whole sequence above, commit included. A field without scripts must
    // take the plain path at each step and still end up with the typed value.
    EXPECT_EQ(session.view->actionRuns, 0);
    EXPECT_EQ(session.Value("a"), "plain");
}

TEST(FormWidgetEvents, MouseEventsSeeTheModifierKeysAndMouseUpRunsItsTrigger) {
    // The scripts leave their results in global variables, which stay readable through Eval once
    // the handlers have returned. That is how the test sees what the event object held while the
    // handler ran.
    Session session(R"({"fields": ["a"],
                        "mousedown": {"a": "var down = event.name + ' ' + event.modifier + ' ' + event.shift;"},
                        "mouseup": {"a": "var up = event.name + ' ' + event.modifier + ' ' + event.target.name;"}})");
    ASSERT_TRUE(session.loaded);
    GUIWidgetAnnotation* widget = session.Widget("a");
    // The session's key flags stand in for the keyboard. Ctrl reaches the script as event.modifier
    // and Shift as event.shift, so the expected text ends in "true false" here and in "false true"
    // after the switch to Shift.
    session.ctrl = true;
    widget->OnMouseDown(Math::Point(80.0f, 710.0f));
    widget->OnMouseUp(Math::Point(80.0f, 710.0f));
    EXPECT_EQ(session.Eval("down"), "Mouse Down true false");
    EXPECT_EQ(session.Eval("up"), "Mouse Up true a");
    session.ctrl = false;
    session.shift = true;
    widget->OnMouseDown(Math::Point(80.0f, 710.0f));
    // This is also the last event raised, and it was raised without Ctrl. Its modifier is
    // therefore false, and the check below would read true if the script's assignment took effect.
    EXPECT_EQ(session.Eval("down"), "Mouse Down false true");
    // The event's own properties are read-only for the script.
    EXPECT_EQ(session.Eval("event.modifier = true; event.modifier"), "false");
}

TEST(FormWidgetEvents, FocusMarksThePageChangedAndBlurClearsTheFocus) {
    Session session(
        R"({"fields": ["a"], "focus": {"a": "var seen = event.name + ':' + event.value;"},
                        "values": {"a": "v"}})");
    ASSERT_TRUE(session.loaded);
    GUIWidgetAnnotation* widget = session.Widget("a");
    Core::Page* page = widget->GetPage();
    // The flag is cleared first, so that finding it set afterwards can only come from giving the
    // widget the focus.
    page->SetModified(false);
    // The focus is given through the manager, not by calling OnFocus directly, so the test covers
    // the path from the manager to the widget.
    session.Widgets().SetFocusedWidget(widget);
    EXPECT_TRUE(widget->IsFocused());
    EXPECT_TRUE(page->IsModified());
    // The Focus event carries the field's current value, here the "v" the form was built with.
    EXPECT_EQ(session.Eval("seen"), "Focus:v");
    session.Widgets().SetFocusedWidget(nullptr);
    EXPECT_FALSE(widget->IsFocused());
}

// ---- Properties ---------------------------------------------------------------------------

TEST(FormWidgetProperties, TheSetsHoldTheirCategoriesInOrder) {
    Session session(R"({"fields": ["a"]})");
    ASSERT_TRUE(session.loaded);
    const std::shared_ptr<Properties> properties = session.Widget("a")->GetProperties();
    ASSERT_EQ(properties->GetListCount(), 2u);
    // Joins the group names with a semicolon after each, so one comparison checks the names, their
    // number and their order.
    const auto names = [](const PropertyList& list) {
        std::string joined;
        for (size_t i = 0; i < list.GetGroupCount(); ++i)
            joined += Utf8(list.GetGroup(i)->GetName()) + ";";
        return joined;
    };
    EXPECT_EQ(names(*properties->FindList(0)), "Type;Appearance;Font;Value;");
    EXPECT_EQ(names(*properties->FindList(1)), "Widget Events;Field Events;");
    // In the view's default mode the events are read-only.
    const auto events = properties->FindList(1)->GetGroup(0);
    // Six of the ten event rows belong to the widget: mouse down, up, enter, exit, focus and blur.
    // The count is a fatal check because a row is fetched by index next.
    ASSERT_EQ(events->GetPropertyCount(), 6u);
    EXPECT_TRUE(events->GetProperty(0)->IsReadOnly());
    const auto type = properties->FindList(0)->GetGroup(0);
    EXPECT_TRUE(type->GetProperty(0)->IsReadOnly());
    EXPECT_EQ(Utf8(type->GetProperty(1)->GetName()), "Name");
}

TEST(FormWidgetProperties, ColoursAreStoredGreyOrRgb) {
    Session session(R"({"fields": ["a"]})");
    ASSERT_TRUE(session.loaded);
    GUIWidgetAnnotation* widget = session.Widget("a");
    const struct {
        uint32_t windows;
        std::vector<float> components;
    } cases[] = {{0x808080, {128.0f / 255.0f}},
                 {0x0000FF, {1.0f, 0.0f, 0.0f}},
                 {0xFF0000, {0.0f, 0.0f, 1.0f}},
                 {0x000000, {0.0f}}};
    // Windows colour values hold red in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue.
    // When the three bytes are equal a single grey component is stored: 0x808080 becomes 128 /
    // 255, about 0.502, and black becomes one 0 instead of three.
    for (const auto& c : cases) {
        widget->SetBorderColor(c.windows);
        const std::shared_ptr<Core::Color> stored = widget->GetWidget()->GetBorderColor();
        ASSERT_NE(stored, nullptr);
        ASSERT_EQ(stored->GetComponents().size(), c.components.size()) << std::hex << c.windows;
        for (size_t i = 0; i < c.components.size(); ++i)
            EXPECT_NEAR(stored->GetComponents()[i], c.components[i], 1e-6f) << c.windows;
        // Grey goes to the screen through the colour profiles; RGB comes back as it went.
        if (c.components.size() == 3)
            EXPECT_EQ(widget->GetBorderColor(), c.windows);
    }
}

TEST(FormWidgetProperties, WidthTransparencyAndVisibility) {
    Session session(R"({"fields": ["a"]})");
    ASSERT_TRUE(session.loaded);
    GUIWidgetAnnotation* widget = session.Widget("a");
    widget->SetBorderWidth(25.0f);
    EXPECT_FLOAT_EQ(widget->GetBorderWidth(), 10.0f);

    // The colour is set before transparency is switched on, because the widget has to remember it
    // while the engine widget has no background.
    widget->SetBackgroundColor(0x00FF00);
    widget->SetTransparentBackground(true);
    EXPECT_TRUE(widget->IsTransparentBackground());
    EXPECT_TRUE(widget->IsBackgroundColorPropertyLocked());
    // Turning transparency off puts the remembered colour back on the engine widget. The checks
    // below look at both places: the remembered value and the engine's own components.
    widget->SetTransparentBackground(false);
    EXPECT_FALSE(widget->IsBackgroundColorPropertyLocked());
    EXPECT_EQ(widget->GetBackgroundColor(), 0x00FF00u);
    ASSERT_NE(widget->GetWidget()->GetBackgroundColor(), nullptr);
    EXPECT_EQ(widget->GetWidget()->GetBackgroundColor()->GetComponents(),
              (std::vector<float>{0.0f, 1.0f, 0.0f}));

    Core::WidgetAnnotation& engine = *widget->GetWidget();
    widget->SetVisible(false);
    // Both flags are masked and the result compared with Hidden alone, so the check also fails if
    // hiding the widget sets NoView.
    EXPECT_EQ(engine.GetFlags() & (Core::Annotation::kHidden | Core::Annotation::kNoView),
              Core::Annotation::kHidden);
    widget->SetVisible(true);
    EXPECT_EQ(engine.GetFlags() & (Core::Annotation::kHidden | Core::Annotation::kNoView), 0);
}

TEST(FormWidgetProperties, ACalculateScriptJoinsAndLeavesTheCalculationOrder) {
    Session session(R"({"fields": ["a", "b"], "calculate": {"b": "event.value = 1;"}})");
    ASSERT_TRUE(session.loaded);
    // The script is present from the start, but the form was built without an order. Loading does
    // not add the field; the notification below does.
    ASSERT_TRUE(session.Form().GetCalculationOrder().empty());
    GUIWidgetAnnotation* b = session.Widget("b");
    b->NotifyCalculateScript(b->GetCalculateScript());
    ASSERT_EQ(session.Form().GetCalculationOrder().size(), 1u);
    EXPECT_EQ(session.Form().GetCalculationOrder()[0], session.Field("b"));
    // The event row hands out the field's own action tree, not a copy, so clearing it changes the
    // field in place. The calculation order does not follow until the next notification.
    b->GetCalculateScript().action->Clear();
    // The notification first takes the field out of the order and appends it again only if its
    // trigger still has an action. With the tree empty, only the removal remains.
    b->NotifyCalculateScript(b->GetCalculateScript());
    EXPECT_TRUE(session.Form().GetCalculationOrder().empty());
}

TEST(FormWidgetProperties, RenamingMergesIntoATextFieldAndRefusesACheckBox) {
    Session session(R"({"fields": ["a", "b"], "checkboxes": ["check"]})");
    ASSERT_TRUE(session.loaded);
    GUIWidgetAnnotation* b = session.Widget("b");
    // The name belongs to a check box, which cannot take a text widget. The rename is refused with
    // one message and the old name stays.
    b->SetName(u"check");
    EXPECT_EQ(session.messages.size(), 1u);
    EXPECT_EQ(Utf8(b->GetName()), "b");
    // No field has this name, so the field itself is renamed and no widget moves.
    b->SetName(u"renamed");
    EXPECT_EQ(Utf8(b->GetName()), "renamed");
    // A text field of this name exists, so this time the widget moves into it. Field a then owns
    // two widgets, and no field is left under the name "renamed".
    b->SetName(u"a");
    EXPECT_EQ(Utf8(b->GetName()), "a");
    EXPECT_EQ(session.Field("a")->GetWidgets().size(), 2u);
    // One field of two widgets after a save; qpdf checks the file without warnings.
    EXPECT_EQ(session.SavedFields(), "a p1 200x24\na p1 200x24\ncheck p1 20x20\n");
}

// ---- Tab order ----------------------------------------------------------------------------

TEST(FormWidgetTabs, TabWalksThePagesAndWrapsBothWays) {
    // The inner lists are the further pages: a and b are on page 1, page 2 is empty and c is on
    // page 3. With b hidden, a and c are the only stops.
    Session session(R"({"fields": ["a", "b"], "pages": [[], ["c"]], "hidden": ["b"]})");
    ASSERT_TRUE(session.loaded);
    GUIWidgetAnnotationsManager& widgets = session.Widgets();
    widgets.SetFocusedWidget(session.Widget("a"));
    // b is hidden, page 2 has no widgets.
    const char* forward[] = {"c", "a", "c"};
    // Starting from a, the first Tab passes b and the empty page to reach c, the second wraps past
    // the last page to a, and the third reaches c again.
    for (const char* expected : forward) {
        EXPECT_TRUE(widgets.OnKeyDown(9));
        EXPECT_EQ(session.FocusedName(), expected);
    }
    session.shift = true;
    // With Shift held the walk goes backwards from c: first to a, then, wrapping past the first
    // page, to c on the last.
    EXPECT_TRUE(widgets.OnKeyDown(9));
    EXPECT_EQ(session.FocusedName(), "a");
    EXPECT_TRUE(widgets.OnKeyDown(9));
    EXPECT_EQ(session.FocusedName(), "c");
}

TEST(FormWidgetTabs, TabWithNoOtherStopAnswersAtOnceAndKeepsTheFocus) {
    // Flag 1 is ReadOnly, so a and d are no stops, and c is hidden. Only b can take the focus,
    // which means a walk in either direction comes round to where it began.
    Session session(R"({"fields": ["a", "b", "c"], "pages": [["d"]], "hidden": ["c"],
                        "flags": {"a": 1, "d": 1}})");
    ASSERT_TRUE(session.loaded);
    GUIWidgetAnnotationsManager& widgets = session.Widgets();
    widgets.SetFocusedWidget(session.Widget("b"));
    // The key is still answered as taken although the focus does not move.
    EXPECT_TRUE(widgets.OnKeyDown(9));
    EXPECT_EQ(session.FocusedName(), "b");
    session.shift = true;
    EXPECT_TRUE(widgets.OnKeyDown(9));
    EXPECT_EQ(session.FocusedName(), "b");
    // The focused one made read-only meanwhile: no widget qualifies, the walk still ends.
    session.Field("b")->SetFlags(1);
    // Now not even the starting widget qualifies, so a walk that waited to meet it again as a
    // valid stop would never end. The focus stays on b all the same.
    EXPECT_TRUE(widgets.OnKeyDown(9));
    EXPECT_EQ(session.FocusedName(), "b");
}

TEST(FormWidgetTabs, TabIsNotTakenWithoutFocus) {
    Session session(R"({"fields": ["a"]})");
    ASSERT_TRUE(session.loaded);
    // With nothing focused the answer is false, which leaves the key to the caller.
    EXPECT_FALSE(session.Widgets().OnKeyDown(9));
}

// ---- Fields placed in design ----------------------------------------------------------------

TEST(FormDesign, ADefaultTextFieldHangsFromTheClickAndIsSaved) {
    Session session(R"({"fields": ["a"]})");
    ASSERT_TRUE(session.loaded);
    GUIWidgetAnnotationsManager::FieldRequest request;
    request.pageView = session.view->GetPageManager().PageViewOfPage(0);
    request.point = Math::Point(100.0f, 400.0f);
    // No size is given in the request, so the field gets its default size, which is 151 by 20 in
    // the saved file.
    ASSERT_TRUE(session.Widgets().AddTextField(request));
    const auto& engine = session.document->GetPage(0)->GetAnnotationsManager().GetWidgets();
    // One widget came with the form and one was just added. The new one is appended, so it is the
    // last in the list.
    ASSERT_EQ(engine.size(), 2u);
    Math::Rectangle rect = engine.back()->GetRect();
    rect.Normalize();
    // The click is the field's upper left corner: the left edge is at 100 and the upper edge at
    // 400, with the field reaching down from there. Taking the minimum and maximum keeps the check
    // independent of how the rectangle orders its edges.
    EXPECT_FLOAT_EQ(std::min(rect.left, rect.right), 100.0f);
    EXPECT_FLOAT_EQ(std::max(rect.top, rect.bottom), 400.0f);
    EXPECT_EQ(engine.back()->GetBorderStyleCode(), 3);
    // A sized field rises from the point.
    request.size = Math::Size{50.0f, 30.0f};
    ASSERT_TRUE(session.Widgets().AddTextField(request));
    const std::string saved = session.SavedFields();
    // The line break is part of the searched text, so the height has to match to its last digit.
    EXPECT_NE(saved.find("p1 151x20\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("p1 50x30\n"), std::string::npos) << saved;
}

TEST(FormDesign, ARotatedPageGetsAnUprightDefaultField) {
    Session session(R"({"fields": ["a"], "rotate": 90})");
    ASSERT_TRUE(session.loaded);
    GUIWidgetAnnotationsManager::FieldRequest request;
    request.pageView = session.view->GetPageManager().PageViewOfPage(0);
    request.point = Math::Point(300.0f, 300.0f);
    ASSERT_TRUE(session.Widgets().AddTextField(request));
    const std::string saved = session.SavedFields();
    // The default 151 by 20 is stored as 20 by 151 in page space. On a page turned by 90 degrees
    // that looks like a field of the usual width and height.
    EXPECT_NE(saved.find("p1 20x151\n"), std::string::npos) << saved;
}

TEST(FormDesign, RadioButtonsOfOneToolChoiceShareAField) {
    Session session(R"({"fields": ["a"]})");
    ASSERT_TRUE(session.loaded);
    GUIWidgetAnnotationsManager& widgets = session.Widgets();
    GUIWidgetAnnotationsManager::FieldRequest request;
    request.pageView = session.view->GetPageManager().PageViewOfPage(0);
    // Closes any group still open, so that the first button below starts a field of its own.
    widgets.EndRadioGroup();
    // The three buttons are placed at x 100, 130 and 160 with no end of group between them, so
    // they join one field.
    for (int i = 0; i < 3; ++i) {
        request.point = Math::Point(100.0f + 30.0f * static_cast<float>(i), 500.0f);
        ASSERT_TRUE(widgets.AddRadioButtonField(request));
    }
    // Ending the group is what separates the next button; without this call it would become the
    // fourth widget of the same field.
    widgets.EndRadioGroup();
    request.point = Math::Point(100.0f, 450.0f);
    ASSERT_TRUE(widgets.AddRadioButtonField(request));
    const fs::path saved = session.scratch / "radios.pdf";
    ASSERT_TRUE(session.controller->Save(saved, true));
    // The acroform part names the fields and their widgets, and the qpdf part holds the objects,
    // which the script below needs to follow references to the appearance dictionaries.
    const CodecInterop::ToolResult json = CodecInterop::RunTool(
        session.scratch,
        {"qpdf", "--json=2", "--json-key=acroform", "--json-key=qpdf", saved.string()});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const fs::path dump = session.scratch.Write("radios.json", json.out);
    // The on-states of each radio field's widgets (their normal appearances but Off), one line
    // per field.
    const std::string states =
        CodecInterop::RunTool(session.scratch, {"/usr/bin/python3", "-c", R"(import json, sys
d = json.load(open(sys.argv[1]))
objects = d["qpdf"][1]
def value(x):
    return objects["obj:" + x]["value"] if isinstance(x, str) and x.endswith(" R") else x
groups = {}
for f in d["acroform"]["fields"]:
    if f["isradiobutton"]:
        a = value(f["annotation"]["object"])
        n = value(value(a["/AP"])["/N"])
        groups.setdefault(f["fullname"], []).extend(k[1:] for k in n if k != "/Off")
for states in sorted(" ".join(sorted(s)) for s in groups.values()):
    print(states)
)",
                                                dump.string()})
            .out;
    // The three buttons of one field have the distinct on-states 1, 2 and 3, so each can be chosen
    // alone. The button placed after the group ended starts again at 1 in a field of its own. The
    // lines are sorted as text, which puts the shorter one first.
    EXPECT_EQ(states, "1\n1 2 3\n");
}

}  // namespace
