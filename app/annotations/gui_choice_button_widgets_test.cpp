// The button and choice widgets of a view without a window, over real engine widgets of forms
// that reportlab writes: the in-widget scroll bar's geometry and repeat, check boxes and radio
// buttons toggled and committed as undoable field changes (read back by qpdf), and list and
// combo boxes chosen with the mouse, the wheel and the keys, typed into and pasted into.

#include <gtest/gtest.h>

#include <wx/defs.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/annotations/gui_button_widget_annotation.h"
#include "app/annotations/gui_choice_widget_annotation.h"
#include "app/annotations/gui_widget_annotations_manager.h"
#include "app/annotations/scroll_bar.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/panes/properties/properties.h"
#include "app/scripting/runtime/document_script_context.h"
#include "app/scripting/runtime/script_test_support.h"
#include "app/view/document_views/view_test_support.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/document/structure/file_info.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/button_widget_annotation.h"
#include "engine/forms/choice_form_field.h"
#include "engine/forms/choice_widget_annotation.h"
#include "engine/forms/form_field.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "tests/support/page_screenshot.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using ScriptTesting::MakeForm;
using ScriptTesting::Utf8;

constexpr int32_t kSpace = 32;
constexpr int32_t kHome = 36;
constexpr int32_t kUp = 38;
constexpr int32_t kDown = 40;
constexpr int32_t kEnd = 35;
constexpr int32_t kLetterA = 65;

// ---- Scroll bar ---------------------------------------------------------------------------

// An owner of a number of lines that records where the bar scrolled it.
class LinesOwner : public GUIWidgetAnnotation {
public:
    explicit LinesOwner(int32_t lines)
        : GUIWidgetAnnotation(nullptr, nullptr, nullptr, nullptr), lines_(lines) {}
    int32_t GetLineCount() const override { return lines_; }
    void ScrollTo(int32_t index) override { scrolled.push_back(index); }
    std::vector<int32_t> scrolled;

private:
    int32_t lines_;
};

// A bar 12 wide and 100 high at the origin over 10 lines of which 4 show: arrows of 12, a line
// of (100 - 24) / 10 = 7.6, the thumb at position 0 from 12 + 6 * 7.6 = 57.6 up to 88.
struct Bar {
    explicit Bar(int32_t lines = 10, int32_t maximum = 6, float height = 100.0f)
        : owner(lines), bar(owner) {
        bar.SetRect(Math::Rectangle(0.0f, height, 12.0f, 0.0f), 0.0f);
        bar.SetRange(0, maximum);
        bar.SetVisible(true);
    }
    LinesOwner owner;
    ScrollBar bar;
};

TEST(WidgetScrollBar, PressesScrollByTheirPart) {
    const struct {
        float height;
        int32_t start;
        float y;
        int32_t expected;
        const char* part;
    } cases[] = {
        {100.0f, 0, 5.0f, 1, "lower arrow"},
        {100.0f, 3, 95.0f, 2, "upper arrow"},
        // One line, not a page, either side of the thumb.
        {100.0f, 0, 30.0f, 1, "track below the thumb"},
        {100.0f, 6, 80.0f, 5, "track above the thumb"},
        // The arrows are a quarter of the bar but never longer than 12.
        {200.0f, 0, 13.0f, 1, "track just above a long bar's arrow"},
        {200.0f, 4, 187.0f, 3, "track just below a long bar's upper arrow"},
        {20.0f, 0, 4.0f, 1, "a short bar's arrow of 5"},
    };
    for (const auto& c : cases) {
        Bar b(10, 6, c.height);
        b.bar.SetPosition(c.start);
        EXPECT_EQ(b.bar.OnMouseDown(Math::Point(6.0f, c.y)), ScrollBar::kHandled) << c.part;
        EXPECT_EQ(b.bar.GetPosition(), c.expected) << c.part;
        ASSERT_EQ(b.owner.scrolled.size(), 1u) << c.part;
        EXPECT_EQ(b.owner.scrolled[0], c.expected) << c.part;
        EXPECT_TRUE(b.bar.IsRepeating()) << c.part;
        EXPECT_EQ(b.bar.OnMouseUp(Math::Point(6.0f, c.y)), -1);
        EXPECT_FALSE(b.bar.IsRepeating()) << c.part;
    }
    // Outside the bar the press is not the bar's.
    Bar b;
    EXPECT_EQ(b.bar.OnMouseDown(Math::Point(20.0f, 50.0f)), -1);
    EXPECT_TRUE(b.owner.scrolled.empty());
}

TEST(WidgetScrollBar, AnEmptyRangeFillsTheTrackAndStaysAtZero) {
    Bar b(4, 0);
    // The thumb runs from the lower arrow (12) to the upper one (88): a press just above the
    // lower arrow grabs it.
    EXPECT_EQ(b.bar.OnMouseDown(Math::Point(6.0f, 12.5f)), ScrollBar::kHandled);
    EXPECT_TRUE(b.bar.IsDragging());
    b.bar.OnMouseUp(Math::Point());
    for (int32_t code = 0; code <= 7; ++code) {
        b.bar.Scroll(code, 3);
        EXPECT_EQ(b.bar.GetPosition(), 0) << code;
    }
}

TEST(WidgetScrollBar, APressOnTheBottomEdgeOnlyStartsTheRepeat) {
    Bar b;
    EXPECT_EQ(b.bar.OnMouseDown(Math::Point(6.0f, 0.0f)), ScrollBar::kHandled);
    EXPECT_TRUE(b.owner.scrolled.empty());
    EXPECT_EQ(b.bar.GetPosition(), 0);
    EXPECT_TRUE(b.bar.IsRepeating());
    // A tick repeats the press at its place: still the edge.
    {
        Timer tick(b.bar, nullptr);
        b.bar.OnTimer(tick);
    }
    EXPECT_TRUE(b.owner.scrolled.empty());
    b.bar.OnMouseUp(Math::Point());
}

TEST(WidgetScrollBar, TheRepeatStepsUntilTheThumbReachesThePress) {
    Bar b;
    b.bar.OnMouseDown(Math::Point(6.0f, 20.0f));
    EXPECT_EQ(b.bar.GetPosition(), 1);
    // Each tick one more line; at position 5 the thumb (from 12 + 1 * 7.6 = 19.6) is under the
    // press, which grabs it and the repeat stops.
    Timer timer(b.bar, nullptr);
    for (int tick = 0; tick < 10 && b.bar.IsRepeating(); ++tick)
        b.bar.OnTimer(timer);
    EXPECT_EQ(b.bar.GetPosition(), 5);
    EXPECT_TRUE(b.bar.IsDragging());
    EXPECT_FALSE(b.bar.IsRepeating());
    b.bar.OnMouseUp(Math::Point());
}

TEST(WidgetScrollBar, DraggingTheThumbFollowsThePointerWithinTheRange) {
    Bar b;
    // The thumb at position 0 spans 57.6 to 88; grabbed 12.4 above its lower edge.
    EXPECT_EQ(b.bar.OnMouseDown(Math::Point(6.0f, 70.0f)), ScrollBar::kHandled);
    ASSERT_TRUE(b.bar.IsDragging());
    EXPECT_FALSE(b.bar.IsRepeating());
    // Two lines lower: (12 - (54.8 - 12.4)) / 7.6 + 6 = 2.
    b.bar.OnMouseMove(Math::Point(6.0f, 70.0f - 2.0f * 7.6f - 0.01f), true);
    EXPECT_EQ(b.bar.GetPosition(), 2);
    b.bar.OnMouseMove(Math::Point(6.0f, 500.0f), true);
    EXPECT_EQ(b.bar.GetPosition(), 0);
    b.bar.OnMouseMove(Math::Point(6.0f, -400.0f), true);
    EXPECT_EQ(b.bar.GetPosition(), 6);
    b.bar.OnMouseMove(Math::Point(6.0f, -1.0e30f), true);
    EXPECT_EQ(b.bar.GetPosition(), 6);
    b.bar.OnMouseUp(Math::Point());
    EXPECT_FALSE(b.bar.IsDragging());
    // Without the thumb held a move over the bar only shows the hand.
    EXPECT_EQ(b.bar.OnMouseMove(Math::Point(6.0f, 500.0f), true), -1);
    EXPECT_EQ(b.bar.GetPosition(), 6);
}

TEST(WidgetScrollBar, ATurnedBarHasItsLowerArrowAtTheFormerBottom) {
    // A widget turned by 90 degrees: its bar lies along the page's x axis, the bar's bottom at
    // the right-hand end.
    LinesOwner owner(10);
    ScrollBar bar(owner);
    bar.SetRect(Math::Rectangle(0.0f, 12.0f, 100.0f, 0.0f), 90.0f);
    bar.SetRange(0, 6);
    bar.OnMouseDown(Math::Point(95.0f, 6.0f));
    EXPECT_EQ(bar.GetPosition(), 1);
    bar.OnMouseUp(Math::Point());
    bar.OnMouseDown(Math::Point(5.0f, 6.0f));
    EXPECT_EQ(bar.GetPosition(), 0);
    // The repeat presses at the remembered place of the turned bar: the upper arrow again.
    bar.SetPosition(3);
    {
        Timer tick(bar, nullptr);
        bar.OnTimer(tick);
    }
    EXPECT_EQ(bar.GetPosition(), 2);
    bar.OnMouseUp(Math::Point());
}

TEST(WidgetScrollBar, ABarOverNoLinesTakesPressesAndDoesNothing) {
    Bar b(0, 0);
    EXPECT_EQ(b.bar.OnMouseDown(Math::Point(6.0f, 50.0f)), ScrollBar::kHandled);
    EXPECT_EQ(b.bar.OnMouseMove(Math::Point(6.0f, 20.0f), true), ScrollBar::kHandled);
    EXPECT_TRUE(b.owner.scrolled.empty());
    EXPECT_FALSE(b.bar.IsRepeating());
    EXPECT_EQ(b.bar.GetPosition(), 0);
}

// ---- Form sessions ------------------------------------------------------------------------

class FormView : public ViewTesting::FakeView {
public:
    using FakeView::FakeView;
    void RunActions(Core::PDFActionTree& actions) override {
        ++actionRuns;
        if (const auto controller = GetDocument())
            if (JSApi::DocumentScriptContext* context = controller->GetScriptContext())
                JSApi::RunJavaScriptActions(*context, actions);
    }
    bool IsEditMode() override { return false; }
    int actionRuns = 0;
};

struct Form {
    explicit Form(const std::string& spec) {
        GUIWidgetAnnotation::SetKeyStateReader([this](int key) {
            return (key == WXK_CONTROL && ctrl) || (key == WXK_SHIFT && shift);
        });
        GUIChoiceWidgetAnnotation::SetClipboardAccess(
            {[this] { return clipboard; },
             [this](const std::u16string& text) { clipboard = text; }});
        controller = std::make_shared<DocumentController>();
        view = std::make_unique<FormView>(controller);
        document->AddView(view.get());
        controller->SetDocument(document.get());
        controller->SetSaveWindowShown(false);
        controller->SetPrompts(
            {[](const std::u16string&) {}, [](const std::u16string&) { return true; }});
        loaded = controller->Open(MakeForm(spec), Core::FileInfoDefaults{}, false);
        EXPECT_TRUE(loaded) << spec;
        view->Refresh();
        Widgets().LoadAnnotations(view->GetPageManager(), *view);
        Widgets().UpdatePageViews(view->GetPageManager());
    }
    ~Form() {
        Widgets().Refresh(true);
        GUIWidgetAnnotation::SetKeyStateReader(nullptr);
        GUIChoiceWidgetAnnotation::SetClipboardAccess({});
        controller.reset();
        document->StopPageWorkers();
    }
    GUIWidgetAnnotationsManager& Widgets() { return view->GetWidgetAnnotations(); }
    std::shared_ptr<Core::FormField> Field(const std::string& name) {
        return document->GetAcroForm()->FindField(name);
    }
    // The on-screen widget of the field's widget of that order.
    template <class T>
    T* Widget(const std::string& name, size_t index = 0) {
        const auto field = Field(name);
        EXPECT_NE(field, nullptr) << name;
        if (field == nullptr || index >= field->GetWidgets().size())
            return nullptr;
        auto* widget = dynamic_cast<T*>(Widgets().FindWidget(field->GetWidgets()[index].get()));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    GUIButtonWidgetAnnotation* Button(const std::string& name, size_t index = 0) {
        return Widget<GUIButtonWidgetAnnotation>(name, index);
    }
    GUIChoiceWidgetAnnotation* Choice(const std::string& name) {
        return Widget<GUIChoiceWidgetAnnotation>(name);
    }
    std::string Value(const std::string& name) { return Utf8(Field(name)->GetValue()); }
    static Math::Point Centre(const GUIWidgetAnnotation& widget) {
        const Math::Rectangle rect = widget.GetWidget()->GetRect();
        return Math::Point((rect.left + rect.right) / 2.0f, (rect.top + rect.bottom) / 2.0f);
    }
    // A click as the view passes it on: the pointer comes in, presses and lets go.
    void Click(GUIWidgetAnnotation& widget, const Math::Point& at) {
        Widgets().OnMouseMove(at, widget.GetPageIndex(), false);
        Widgets().OnLButtonDown(at, widget.GetPageIndex());
        Widgets().OnLButtonUp(at, widget.GetPageIndex());
    }
    void Click(GUIWidgetAnnotation& widget) { Click(widget, Centre(widget)); }
    void Keys(std::initializer_list<int32_t> keys) {
        for (const int32_t key : keys) {
            Widgets().OnKeyDown(key);
            Widgets().OnKeyUp(key);
        }
    }
    size_t Changes() { return document->GetUndoHistory().GetCount(); }
    // The fields of a saved copy as qpdf reads them: name, value and appearance state.
    std::string Saved() {
        const fs::path saved = scratch / ("saved-" + std::to_string(++saves) + ".pdf");
        EXPECT_TRUE(controller->Save(saved, true));
        const CodecInterop::ToolResult json = CodecInterop::RunTool(
            scratch, {"qpdf", "--json", "--json-key=acroform", saved.string()});
        EXPECT_EQ(json.exitCode, 0) << json.err;
        const fs::path dump = scratch.Write("acroform.json", json.out);
        return CodecInterop::RunTool(
                   scratch,
                   {"/usr/bin/python3", "-c",
                    "import json, sys\n"
                    "for f in json.load(open(sys.argv[1]))['acroform']['fields']:\n"
                    "    print(f['fullname'], f['value'], f['annotation'].get('appearancestate'),"
                    " ' '.join(f['choices']))\n",
                    dump.string()})
            .out;
    }

    Core::Testing::ScratchFolder scratch;
    std::unique_ptr<PDFDocument> document = std::make_unique<PDFDocument>();
    std::shared_ptr<DocumentController> controller;
    std::unique_ptr<FormView> view;
    std::u16string clipboard;
    bool loaded = false;
    bool ctrl = false;
    bool shift = false;
    int saves = 0;
};

// ---- Buttons ------------------------------------------------------------------------------

TEST(ButtonWidgets, ClickingACheckBoxRecordsEachToggleAndSaves) {
    Form form(R"({"fields": ["t"], "checkboxes": ["agree"]})");
    ASSERT_TRUE(form.loaded);
    GUIButtonWidgetAnnotation* box = form.Button("agree");
    ASSERT_NE(box, nullptr);
    const std::string on = box->GetButton()->GetOnStateName();
    ASSERT_FALSE(on.empty());
    form.Click(*box);
    EXPECT_EQ(form.Value("agree"), on);
    EXPECT_EQ(box->GetWidget()->GetAppearanceState(), on);
    EXPECT_EQ(form.Changes(), 1u);
    EXPECT_TRUE(form.document->IsModified());
    // The pointer is still over it: the rollover look.
    EXPECT_EQ(box->GetWidget()->GetAppearanceMode(), GUIButtonWidgetAnnotation::kRolloverLook);
    EXPECT_NE(form.Saved().find("agree /" + on + " /" + on), std::string::npos);
    form.Click(*box);
    EXPECT_EQ(form.Value("agree"), "Off");
    EXPECT_EQ(form.Changes(), 2u);
    // The document's undo brings the state back through the field.
    form.document->GetUndoHistory().Undo(*form.document);
    EXPECT_EQ(form.Value("agree"), on);
    EXPECT_EQ(box->GetWidget()->GetAppearanceState(), on);
    form.document->GetUndoHistory().Undo(*form.document);
    EXPECT_NE(form.Saved().find("agree /Off /Off"), std::string::npos);
}

TEST(ButtonWidgets, RadioButtonsOfOneFieldActInUnison) {
    Form form(R"({"fields": ["t"], "radios": {"pick": ["A", "B", "A"]}})");
    ASSERT_TRUE(form.loaded);
    GUIButtonWidgetAnnotation* first = form.Button("pick", 0);
    GUIButtonWidgetAnnotation* second = form.Button("pick", 1);
    GUIButtonWidgetAnnotation* third = form.Button("pick", 2);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(form.Value("pick"), "A");
    form.Click(*second);
    EXPECT_EQ(form.Value("pick"), "B");
    EXPECT_EQ(first->GetWidget()->GetAppearanceState(), "Off");
    EXPECT_EQ(third->GetWidget()->GetAppearanceState(), "Off");
    // Sharing the on-state name, the first and third turn on together.
    form.Click(*third);
    EXPECT_EQ(first->GetWidget()->GetAppearanceState(), "A");
    EXPECT_EQ(second->GetWidget()->GetAppearanceState(), "Off");
    // A radio button that is on stays on and still records a change (of equal values).
    const size_t before = form.Changes();
    form.Click(*third);
    EXPECT_EQ(form.Changes(), before + 1);
    EXPECT_EQ(form.Value("pick"), "A");
    form.document->GetUndoHistory().Undo(*form.document);
    EXPECT_EQ(form.Value("pick"), "A");
    EXPECT_EQ(third->GetWidget()->GetAppearanceState(), "A");
    const std::string saved = form.Saved();
    EXPECT_NE(saved.find("pick /A"), std::string::npos) << saved;
}

TEST(ButtonWidgets, NoToggleToOffKeepsACheckBoxOn) {
    Form form(R"({"fields": ["t"], "checkboxes": ["kept"], "flags": {"kept": 16384}})");
    ASSERT_TRUE(form.loaded);
    GUIButtonWidgetAnnotation* box = form.Button("kept");
    ASSERT_NE(box, nullptr);
    form.Click(*box);
    form.Click(*box);
    EXPECT_EQ(form.Value("kept"), box->GetButton()->GetOnStateName());
}

TEST(ButtonWidgets, SpaceTogglesAFocusedCheckBoxAndPressesAPushButton) {
    Form form(R"({"fields": ["t"], "checkboxes": ["agree"], "pushbuttons": ["push"],
                  "mouseup": {"push": "this.getField('t').value = 'ran';"}})");
    ASSERT_TRUE(form.loaded);
    GUIButtonWidgetAnnotation* box = form.Button("agree");
    GUIButtonWidgetAnnotation* push = form.Button("push");
    ASSERT_TRUE(box && push);
    form.Widgets().SetFocusedWidget(box);
    form.Keys({kSpace});
    EXPECT_EQ(form.Value("agree"), box->GetButton()->GetOnStateName());
    // Other keys do nothing.
    form.Keys({kLetterA, kDown});
    EXPECT_EQ(form.Value("agree"), box->GetButton()->GetOnStateName());

    // The mouse shows the down look while the button is held.
    const Math::Point middle = Form::Centre(*push);
    form.Widgets().OnMouseMove(middle, push->GetPageIndex(), false);
    EXPECT_EQ(push->GetWidget()->GetAppearanceMode(), GUIButtonWidgetAnnotation::kRolloverLook);
    form.Widgets().OnLButtonDown(middle, push->GetPageIndex());
    EXPECT_EQ(push->GetWidget()->GetAppearanceMode(), GUIButtonWidgetAnnotation::kDownLook);
    form.Widgets().OnLButtonUp(middle, push->GetPageIndex());
    EXPECT_EQ(push->GetWidget()->GetAppearanceMode(), GUIButtonWidgetAnnotation::kRolloverLook);
    EXPECT_EQ(form.Value("t"), "ran");

    form.Widgets().SetFocusedWidget(push);
    const size_t before = form.Changes();
    form.Widgets().OnKeyDown(kSpace);
    EXPECT_EQ(push->GetWidget()->GetAppearanceMode(), GUIButtonWidgetAnnotation::kDownLook);
    form.Widgets().OnKeyUp(kSpace);
    EXPECT_EQ(push->GetWidget()->GetAppearanceMode(), GUIButtonWidgetAnnotation::kNormalLook);
    EXPECT_EQ(form.Changes(), before);
}

TEST(ButtonWidgets, TheValueRowRenamesTheOnStateWithoutModifying) {
    Form form(R"({"fields": ["t"], "checkboxes": ["on", "off"]})");
    ASSERT_TRUE(form.loaded);
    GUIButtonWidgetAnnotation* on = form.Button("on");
    GUIButtonWidgetAnnotation* off = form.Button("off");
    ASSERT_TRUE(on && off);
    form.Click(*on);
    form.document->GetUndoHistory().Clear();
    form.document->SetModifiedFlag(false);
    ASSERT_FALSE(form.document->IsModified());
    on->SetOnStateValue(u"Agreed");
    off->SetOnStateValue(u"Agreed");
    EXPECT_EQ(on->GetWidget()->GetAppearanceState(), "Agreed");
    EXPECT_EQ(Utf8(on->GetOnStateValue()), "Agreed");
    EXPECT_EQ(off->GetWidget()->GetAppearanceState(), "Off");
    EXPECT_FALSE(form.document->IsModified());
    // Font rows are for push buttons only.
    EXPECT_TRUE(on->IsFontPropertyHidden());
    EXPECT_TRUE(on->IsFontModifierPropertyHidden());
}

// ---- Choices ------------------------------------------------------------------------------

const char* const kTen = R"(["o0", "o1", "o2", "o3", "o4", "o5", "o6", "o7", "o8", "o9"])";

std::string ListForm(const std::string& value) {
    return std::string(R"({"fields": ["t"], "listboxes": {"list": )") + kTen +
           R"(}, "values": {"list": ")" + value + R"("}})";
}

TEST(ChoiceWidgets, DownMovesTheSelectionTheTopAndTheBar) {
    Form form(ListForm("o3"));
    ASSERT_TRUE(form.loaded);
    GUIChoiceWidgetAnnotation* list = form.Choice("list");
    ASSERT_NE(list, nullptr);
    form.Widgets().SetFocusedWidget(list);
    Core::ChoiceWidgetAnnotation* engine = list->GetChoice();
    ASSERT_EQ(engine->GetVisibleRowCount(), 4);
    EXPECT_EQ(engine->GetSelectedIndex(), 3);
    EXPECT_EQ(engine->GetTopIndex(), 0);
    EXPECT_TRUE(list->GetScrollBar().IsVisible());
    EXPECT_EQ(list->GetScrollBar().GetMaximum(), 6);
    form.Keys({kDown});
    EXPECT_EQ(engine->GetSelectedIndex(), 4);
    EXPECT_EQ(engine->GetTopIndex(), 1);
    EXPECT_EQ(list->GetScrollBar().GetPosition(), 1);
    // The field has its value only when the widget commits.
    EXPECT_EQ(form.Value("list"), "o3");
    form.Keys({kEnd});
    EXPECT_EQ(engine->GetSelectedIndex(), 9);
    form.Keys({kDown});
    EXPECT_EQ(engine->GetSelectedIndex(), 9);
    form.Keys({kHome});
    EXPECT_EQ(engine->GetSelectedIndex(), 0);
    EXPECT_EQ(list->GetScrollBar().GetPosition(), 0);
    form.Widgets().SetFocusedWidget(nullptr);
    EXPECT_EQ(form.Value("list"), "o0");
    EXPECT_NE(form.Saved().find("list u:o0"), std::string::npos);
}

TEST(ChoiceWidgets, UpStopsAtTheFirstAndDownStartsThere) {
    Form form(ListForm(""));
    ASSERT_TRUE(form.loaded);
    GUIChoiceWidgetAnnotation* list = form.Choice("list");
    ASSERT_NE(list, nullptr);
    form.Widgets().SetFocusedWidget(list);
    Core::ChoiceWidgetAnnotation* engine = list->GetChoice();
    EXPECT_EQ(engine->GetSelectedIndex(), -1);
    form.Keys({kUp});
    EXPECT_EQ(engine->GetSelectedIndex(), -1);
    EXPECT_FALSE(list->CanUndo());
    form.Keys({kDown});
    EXPECT_EQ(engine->GetSelectedIndex(), 0);
    form.Keys({kUp});
    EXPECT_EQ(engine->GetSelectedIndex(), 0);
    // The widget's own history undoes the choices, back to none selected.
    form.Keys({kDown});
    EXPECT_EQ(engine->GetSelectedIndex(), 1);
    EXPECT_TRUE(form.Widgets().Undo());
    EXPECT_EQ(engine->GetSelectedIndex(), 0);
    EXPECT_TRUE(form.Widgets().Undo());
    EXPECT_EQ(engine->GetSelectedIndex(), -1);
    EXPECT_EQ(Utf8(list->GetText()), "");
}

TEST(ChoiceWidgets, CommittingTheCurrentValueRecordsNothing) {
    Form form(ListForm("o2"));
    ASSERT_TRUE(form.loaded);
    GUIChoiceWidgetAnnotation* list = form.Choice("list");
    ASSERT_NE(list, nullptr);
    form.Saved();
    form.Widgets().SetFocusedWidget(list);
    form.Widgets().SetFocusedWidget(nullptr);
    EXPECT_EQ(form.Changes(), 0u);
    EXPECT_FALSE(form.document->IsModified());
    // A different choice is one change, undone by the document.
    form.Widgets().SetFocusedWidget(list);
    form.Keys({kDown});
    form.Widgets().SetFocusedWidget(nullptr);
    EXPECT_EQ(form.Value("list"), "o3");
    EXPECT_EQ(form.Changes(), 1u);
    form.document->GetUndoHistory().Undo(*form.document);
    EXPECT_EQ(form.Value("list"), "o2");
}

TEST(ChoiceWidgets, AClickChoosesARowAndTheWheelScrollsOneLine) {
    Form form(ListForm("o0"));
    ASSERT_TRUE(form.loaded);
    GUIChoiceWidgetAnnotation* list = form.Choice("list");
    ASSERT_NE(list, nullptr);
    Core::ChoiceWidgetAnnotation* engine = list->GetChoice();
    const Math::Rectangle rect = engine->GetRect();
    const float top = std::max(rect.top, rect.bottom);
    const float left = std::min(rect.left, rect.right);
    // The third row (10 high below a border and inset of 2) of a list not focused yet: the
    // first click's choice stays when the focus comes.
    form.Click(*list, Math::Point(left + 20.0f, top - 2.0f - 25.0f));
    EXPECT_EQ(engine->GetSelectedIndex(), 2);
    for (const float delta : {-1.0f, -3.0f, 0.0f}) {
        form.Widgets().OnMouseWheel(delta, Form::Centre(*list));
    }
    EXPECT_EQ(engine->GetTopIndex(), 2);
    EXPECT_EQ(list->GetScrollBar().GetPosition(), 2);
    EXPECT_TRUE(form.Widgets().OnMouseWheel(2.0f, Form::Centre(*list)));
    EXPECT_EQ(engine->GetTopIndex(), 1);
    form.Widgets().SetFocusedWidget(nullptr);
    EXPECT_EQ(form.Value("list"), "o2");
}

TEST(ChoiceWidgets, TheBarNarrowsInANarrowList) {
    Form form(ListForm("o0"));
    ASSERT_TRUE(form.loaded);
    GUIChoiceWidgetAnnotation* list = form.Choice("list");
    ASSERT_NE(list, nullptr);
    const float border = list->GetChoice()->GetEffectiveBorderWidth();
    const Math::Rectangle rect = list->GetChoice()->GetRect();
    const float left = std::min(rect.left, rect.right);
    const float bottom = std::min(rect.top, rect.bottom);
    const struct {
        float width;
        float bar;
    } cases[] = {{2.0f * border + 30.0f, 12.0f},
                 {2.0f * border + 15.0f, 10.0f},
                 {2.0f * border - 0.5f, 0.0f}};
    for (const auto& c : cases) {
        list->SetRect(Math::Rectangle(left, bottom + 46.0f, left + c.width, bottom));
        list->UpdateLayout();
        EXPECT_NEAR(list->GetScrollBar().GetRect().Width(), c.bar, 0.01f) << c.width;
    }
}

TEST(ChoiceWidgets, AnEmptyValueListLeavesNoSelectionAndABarThatDoesNothing) {
    Form form(ListForm("o1"));
    ASSERT_TRUE(form.loaded);
    GUIChoiceWidgetAnnotation* list = form.Choice("list");
    ASSERT_NE(list, nullptr);
    form.Widgets().SetFocusedWidget(list);
    const Math::Rectangle bar = list->GetScrollBar().GetRect();
    list->SetValueList({});
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->GetChoice()->GetSelectedIndex(), -1);
    // The bar shown over no items takes presses and drags and changes nothing.
    ScrollBar& scroll = list->GetScrollBar();
    scroll.SetRect(bar, 0.0f);
    scroll.SetVisible(true);
    const Math::Point middle((bar.left + bar.right) / 2.0f, (bar.top + bar.bottom) / 2.0f);
    EXPECT_EQ(scroll.OnMouseDown(middle), ScrollBar::kHandled);
    EXPECT_EQ(scroll.OnMouseMove(Math::Point(middle.x, middle.y - 10.0f), true),
              ScrollBar::kHandled);
    EXPECT_EQ(scroll.GetPosition(), 0);
    // The options changed are saved with the field.
    list->AddItem(u"Alpha", u"Alpha");
    form.Widgets().SetFocusedWidget(nullptr);
    const std::string saved = form.Saved();
    EXPECT_NE(saved.find("list u:o1  Alpha"), std::string::npos) << saved;
}

// New display texts for the options through the Value List: the field keeps its value, and
// the list, on screen and in the saved file (drawn by pdftoppm), still marks that option.
TEST(ChoiceWidgets, AValueListEditKeepsTheChosenOptionMarked) {
    Form form(ListForm("o1"));
    ASSERT_TRUE(form.loaded);
    GUIChoiceWidgetAnnotation* list = form.Choice("list");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetChoice()->GetSelectedIndex(), 1);
    StringPairList renamed;
    for (int i = 0; i < 10; ++i)
        renamed.Add(u"Option " + std::u16string(1, static_cast<char16_t>(u'0' + i)),
                    u"o" + std::u16string(1, static_cast<char16_t>(u'0' + i)));
    list->SetValueList(renamed);
    EXPECT_EQ(form.Value("list"), "o1");
    EXPECT_EQ(list->GetChoice()->GetSelectedIndex(), 1);
    const std::string saved = form.Saved();
    EXPECT_NE(saved.find("list u:o1"), std::string::npos) << saved;
    // The highlight of the chosen row: rows of the widget's left half (the scroll bar stands at
    // the right) dark nearly all across, starting below the first row.
    const fs::path file = form.scratch / ("saved-" + std::to_string(form.saves) + ".pdf");
    const PageScreenshot::Picture page =
        PageScreenshot::RenderPageAtResolution(form.scratch, file, 1, 72);
    const Math::Rectangle rect = list->GetWidget()->GetRect();
    const float top = std::max(rect.top, rect.bottom);
    const float bottom = std::min(rect.top, rect.bottom);
    int marked = 0;
    int markedTop = page.height;
    const int left = static_cast<int>(rect.left) + 4;
    const int middle = static_cast<int>((rect.left + rect.right) / 2.0f);
    // Inside the frame's lines.
    for (int y = static_cast<int>(792 - top) + 2; y < static_cast<int>(792 - bottom) - 2; ++y) {
        int dark = 0;
        for (int x = left; x < middle; ++x) {
            const uint32_t pixel = page.At(x, y);
            dark += (pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF) < 200 ? 1 : 0;
        }
        if (dark > (middle - left) * 6 / 10) {
            ++marked;
            markedTop = std::min(markedTop, y);
        }
    }
    EXPECT_GE(marked, 6);
    // Below the first row (12 points of the default size and more), not on it.
    EXPECT_GT(markedTop, static_cast<int>(792 - top) + 8);
}

// The darker pixels (red below 160: the frame, the text, the bar's arrows) of the focused list box
// drawn on a white page, in the band of page rows.
size_t DarkPixels(GUIChoiceWidgetAnnotation& list, float from, float to, float left, float right) {
    Graphics::CairoImage image(612, 792, Graphics::kImageFormatArgb32);
    Graphics::CairoSurface surface(image);
    surface.Clear(0xFFFFFFFFu);
    surface.Transform() = Math::Matrix::MatrixFromCoefficients(1, 0, 0, -1, 0, 792);
    surface.ApplyTransform();
    list.DrawWidget(surface);
    size_t dark = 0;
    std::vector<uint32_t> row(612);
    for (auto y = static_cast<uint32_t>(792 - to); y < static_cast<uint32_t>(792 - from); ++y) {
        image.GetBitmap()->ReadStraightRow(y, row.data());
        for (auto x = static_cast<uint32_t>(left); x < static_cast<uint32_t>(right); ++x)
            dark += ((row[x] >> 16) & 0xFFu) < 0xA0u ? 1 : 0;
    }
    return dark;
}

TEST(ChoiceWidgets, TheFocusFrameAndTheBarLieOnTheWidget) {
    Form form(ListForm("o0"));
    ASSERT_TRUE(form.loaded);
    GUIChoiceWidgetAnnotation* list = form.Choice("list");
    ASSERT_NE(list, nullptr);
    form.Widgets().SetFocusedWidget(list);
    Math::Rectangle rect = list->GetChoice()->GetRect();
    rect.Normalize();
    // Nothing is drawn in the band of the widget's height above it.
    EXPECT_EQ(DarkPixels(*list, rect.top + 2.0f, rect.top + rect.Height(), rect.left, rect.right),
              0u);
    // The bar's arrows are dark on the right-hand strip.
    const Math::Rectangle bar = list->GetScrollBar().GetRect();
    EXPECT_GT(
        DarkPixels(*list, bar.bottom + 1.0f, bar.bottom + 11.0f, bar.left + 1.0f, bar.right - 1.0f),
        4u);
}

std::string ComboForm(int flags) {
    return R"({"fields": ["t"], "choices": {"combo": ["One", "Two", "Three"]},
               "keystroke": {"combo": "this.getField('t').value += 'k';"},
               "flags": {"combo": )" +
           std::to_string(flags) + "}}";
}

constexpr int kCombo = 0x20000;
constexpr int kEditable = 0x60000;

TEST(ChoiceWidgets, TheDropDownOpensChoosesAndCloses) {
    Form form(ComboForm(kEditable));
    ASSERT_TRUE(form.loaded);
    GUIChoiceWidgetAnnotation* combo = form.Choice("combo");
    ASSERT_NE(combo, nullptr);
    Core::ChoiceWidgetAnnotation* engine = combo->GetChoice();
    const Math::Rectangle rect = engine->GetRect();
    const float right = std::max(rect.left, rect.right);
    const float middle = (rect.top + rect.bottom) / 2.0f;
    // The drop-down button, inside the right border.
    form.Click(*combo, Math::Point(right - 5.0f, middle));
    ASSERT_TRUE(combo->IsOpen());
    ASSERT_NE(combo->GetDropDown(), nullptr);
    const Math::Rectangle list = combo->GetDropDown()->GetRect();
    EXPECT_LT(std::max(list.top, list.bottom), std::min(rect.top, rect.bottom) + 0.01f);
    const Math::Point third((list.left + list.right) / 2.0f,
                            std::min(list.top, list.bottom) + 5.0f);
    EXPECT_TRUE(combo->HitTest(third));
    form.Click(*combo, third);
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_EQ(Utf8(engine->GetText()), "Three");
    // The whole edit text is selected; the field keeps its value until the commit.
    EXPECT_TRUE(combo->HasSelection());
    EXPECT_EQ(form.Value("combo"), "One");
    form.Widgets().SetFocusedWidget(nullptr);
    EXPECT_EQ(form.Value("combo"), "Three");
    EXPECT_NE(form.Saved().find("combo u:Three"), std::string::npos);
    // The saved appearance shows the chosen item.
    const CodecInterop::ToolResult text = CodecInterop::RunTool(
        form.scratch, {"pdftotext", (form.scratch / "saved-1.pdf").string(), "-"});
    EXPECT_NE(text.out.find("Three"), std::string::npos) << text.out;
}

TEST(ChoiceWidgets, DownOnAClosedComboTakesTheNextItemsText) {
    Form form(ComboForm(kCombo));
    ASSERT_TRUE(form.loaded);
    GUIChoiceWidgetAnnotation* combo = form.Choice("combo");
    ASSERT_NE(combo, nullptr);
    form.Widgets().SetFocusedWidget(combo);
    form.Keys({kDown});
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_EQ(Utf8(combo->GetText()), "Two");
    EXPECT_EQ(form.Value("combo"), "One");
    EXPECT_EQ(form.Value("t"), "k");
    // Not editable: Ctrl+A selects nothing, characters are not typed.
    form.ctrl = true;
    form.Keys({kLetterA});
    form.ctrl = false;
    EXPECT_FALSE(combo->HasSelection());
    form.Widgets().OnChar(u'x');
    EXPECT_EQ(Utf8(combo->GetText()), "Two");
    // The wheel over a closed combo box is the view's.
    EXPECT_FALSE(form.Widgets().OnMouseWheel(-1.0f, Form::Centre(*combo)));
    form.Widgets().SetFocusedWidget(nullptr);
    EXPECT_EQ(form.Value("combo"), "Two");
}

TEST(ChoiceWidgets, TypingPastingAndCuttingInAnEditableCombo) {
    Form form(ComboForm(kEditable));
    ASSERT_TRUE(form.loaded);
    GUIChoiceWidgetAnnotation* combo = form.Choice("combo");
    ASSERT_NE(combo, nullptr);
    form.Widgets().SetFocusedWidget(combo);
    form.ctrl = true;
    form.Keys({kLetterA});
    EXPECT_TRUE(combo->HasSelection());
    form.Widgets().OnChar(u'z');
    form.ctrl = false;
    EXPECT_EQ(Utf8(combo->GetText()), "One");
    form.Widgets().Cut();
    EXPECT_EQ(Utf8(form.clipboard), "One");
    EXPECT_EQ(Utf8(combo->GetText()), "");
    // Nothing selected: a cut changes nothing and asks no script.
    const std::string asked = form.Value("t");
    form.Widgets().Cut();
    form.clipboard.clear();
    form.Widgets().Paste();
    EXPECT_EQ(form.Value("t"), asked);
    // A letter the field's font cannot encode is refused whole.
    EXPECT_THROW(form.Widgets().OnChar(u'\u0416'), Core::AbsentProperSystemFontException);
    try {
        form.Widgets().OnChar(u'\u0416');
    } catch (const Core::AbsentProperSystemFontException& e) {
        EXPECT_EQ(e.GetCode(), 87);
    }
    form.clipboard = u"T\u0416";
    EXPECT_THROW(form.Widgets().Paste(), Core::AbsentProperSystemFontException);
    EXPECT_EQ(Utf8(combo->GetText()), "");
    for (const char16_t c : std::u16string(u"Tw"))
        form.Widgets().OnChar(c);
    form.clipboard = u"o";
    form.Widgets().Paste();
    EXPECT_EQ(Utf8(combo->GetText()), "Two");
    form.Widgets().SetFocusedWidget(nullptr);
    EXPECT_EQ(form.Value("combo"), "Two");
    // A text that no option shows is committed as a value of its own.
    form.Widgets().SetFocusedWidget(combo);
    form.ctrl = true;
    form.Keys({kLetterA});
    form.ctrl = false;
    form.Widgets().OnChar(u'Q');
    form.Widgets().SetFocusedWidget(nullptr);
    EXPECT_EQ(form.Value("combo"), "Q");
    EXPECT_NE(form.Saved().find("combo u:Q"), std::string::npos);
}

// The rows a widget adds to its categories, hidden ones in brackets: "Category: row, [row]".
std::string KindRows(GUIWidgetAnnotation& widget) {
    const std::shared_ptr<Properties> properties = widget.GetProperties();
    std::string rows;
    for (const int id : {0, 1}) {
        const std::shared_ptr<PropertyList> list = properties->FindList(id);
        for (size_t g = 0; list != nullptr && g < list->GetGroupCount(); ++g) {
            const std::shared_ptr<PropertyGroup> group = list->GetGroup(g);
            for (size_t p = 0; p < group->GetPropertyCount(); ++p) {
                const std::shared_ptr<BaseProperty> row = group->GetProperty(p);
                const std::string name = Utf8(row->GetName());
                if (name == "Caption" || name == "Icon" || name == "Action" ||
                    name == "Text Alignment" || name == "Editable" || name == "Default Value" ||
                    name == "Value List" || name == "Value" || name == "Font")
                    rows += Utf8(group->GetName()) + ": " +
                            (row->IsHidden() ? "[" + name + "]" : name) + "; ";
            }
        }
    }
    return rows;
}

TEST(ButtonAndChoiceWidgets, EachKindPublishesItsOwnRows) {
    Form form(R"({"fields": ["t"], "checkboxes": ["check"], "pushbuttons": ["push"],
                  "choices": {"combo": ["One", "Two"]}, "listboxes": {"list": ["a", "b"]}})");
    ASSERT_TRUE(form.loaded);
    EXPECT_EQ(KindRows(*form.Button("check")),
              "Appearance: Caption; Font: [Font]; Value: Value; Widget Events: Action; ");
    EXPECT_EQ(KindRows(*form.Button("push")),
              "Appearance: Caption; Appearance: Icon; Font: Font; Widget Events: Action; ");
    EXPECT_EQ(KindRows(*form.Choice("combo")),
              "Appearance: Text Alignment; Font: Font; Value: Editable; Value: Default Value; "
              "Value: Value List; ");
    EXPECT_EQ(KindRows(*form.Choice("list")),
              "Appearance: Text Alignment; Font: Font; Value: [Editable]; Value: Default Value; "
              "Value: Value List; ");
    // Editable turns the combo box's Edit flag on and counts as a change; on a list box it does
    // nothing.
    GUIChoiceWidgetAnnotation* combo = form.Choice("combo");
    combo->SetEditable(true);
    EXPECT_NE(form.Field("combo")->GetFlags() & GUIChoiceWidgetAnnotation::kEditFlag, 0);
    EXPECT_TRUE(form.document->IsModified());
    form.Choice("list")->SetEditable(true);
    EXPECT_EQ(form.Field("list")->GetFlags() & GUIChoiceWidgetAnnotation::kEditFlag, 0);
    // The items as display text and export value.
    combo->InsertItem(1, u"Half", u"1.5");
    const StringPairList items = combo->GetValueList();
    ASSERT_EQ(items.pairs.size(), 3u);
    EXPECT_EQ(Utf8(items.pairs[1].first), "Half");
    EXPECT_EQ(Utf8(items.pairs[1].second), "1.5");
    combo->RemoveItem(0);
    EXPECT_EQ(Utf8(combo->GetItem(0).first), "Half");
}

}  // namespace
