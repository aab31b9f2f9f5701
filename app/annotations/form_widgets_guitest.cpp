// The form fields of a LibreOffice form on a real display, driven with xdotool as a user would:
// a click focuses a field, Tab and Shift+Tab walk the fields across both pages and wrap,
// field highlighting tints the fields, and the Text Field tool places a field that qpdf reads
// back at its default size.

#include <gtest/gtest.h>
#include <wx/app.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/annotations/gui_choice_widget_annotation.h"
#include "app/annotations/gui_widget_annotation.h"
#include "app/annotations/gui_widget_annotations_manager.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/pane_views.h"
#include "app/panes/properties/properties.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/document_views/view_window_test_support.h"
#include "app/view/layout/page_view.h"
#include "engine/document/model/page.h"
#include "engine/fonts/font_resource.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/choice_widget_annotation.h"
#include "engine/forms/form_field.h"
#include "engine/forms/widget_annotation.h"
#include "platform/utf8/utf8.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using ViewTesting::ScreenPixel;
using ViewTesting::ViewWindow;
using ViewTesting::WaitForFrame;

// Where LibreOffice puts the fields of the A4 form (points): three text fields and a check box
// on page 1, a text field on page 2.
const Math::Point kFirst{140.0f, 803.0f};
const Math::Point kEmptyPlace{400.0f, 500.0f};

fs::path FormPdf() {
    const Core::Testing::ScratchFolder& folder = ViewTesting::FixtureFolder();
    const fs::path pdf = folder / "office-form.pdf";
    if (fs::exists(pdf))
        return pdf;
    std::ofstream(folder / "office-form.html")
        << "<html><body><form>\n"
           "<p>First <input type=\"text\" name=\"first\" size=\"20\"></p>\n"
           "<p>Second <input type=\"text\" name=\"second\" size=\"20\"></p>\n"
           "<p>Third <input type=\"text\" name=\"third\" size=\"20\"></p>\n"
           "<p>Agree <input type=\"checkbox\" name=\"agree\"></p>\n"
           "<p style=\"page-break-before: always\">Fourth <input type=\"text\" "
           "name=\"fourth\" size=\"20\"></p>\n"
           "</form></body></html>\n";
    const CodecInterop::ToolResult made = CodecInterop::RunTool(
        folder, {"soffice", "-env:UserInstallation=file://" + (folder / "lo").string(),
                 "--headless", "--convert-to", "pdf:writer_web_pdf_Export", "--outdir",
                 folder.Path().string(), (folder / "office-form.html").string()});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return pdf;
}

void Ready(ViewWindow& window, int32_t mode) {
    DocumentView& view = window.View();
    WaitForFrame(view);
    view.SetZoom(100.0f);
    view.OnVScroll(6, 0);
    view.SetEditMode(mode);
    ViewTesting::Redrawn(view);
}

void ClickAt(ViewWindow& window, const Math::Point& pagePoint) {
    const wxPoint at = ScreenPixel(window, pagePoint);
    GuiTest::Drive([&] {
        GuiTest::Activate(GuiTest::WaitForWindow("^" + window.Title() + "$", 20s));
        GuiTest::MoveMouse(at.x - 3, at.y);
        GuiTest::SettleFromDriver();
        GuiTest::MoveMouse(at.x, at.y);
        GuiTest::SettleFromDriver();
        GuiTest::ClickAt(at.x, at.y);
    });
}

std::string Narrow(const std::u16string& text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

std::string FocusedName(ViewWindow& window) {
    const GUIWidgetAnnotation* focused = window.View().GetWidgetAnnotations().GetFocusedWidget();
    return focused != nullptr ? Narrow(focused->GetName()) : "(none)";
}

// Presses the keys in the window and waits until the named field has the focus.
bool KeysFocus(ViewWindow& window, const std::string& keys, const std::string& expected) {
    // The keys go to the view, as after the user's click in it.
    window.View().SetFocus();
    GuiTest::Settle();
    GuiTest::Drive(
        [&] { GuiTest::Key(GuiTest::WaitForWindow("^" + window.Title() + "$", 20s), keys); });
    return GuiTest::PumpUntil([&] { return FocusedName(window) == expected; }, 10s);
}

// The same while the program is busy: the keys are read only after the user has let go of them.
bool KeysFocusWhenBusy(ViewWindow& window, const std::string& keys, const std::string& expected) {
    window.View().SetFocus();
    GuiTest::Settle();
    const std::string title = GuiTest::WaitForWindow("^" + window.Title() + "$", 20s);
    std::atomic<bool> busy{false};
    wxTheApp->CallAfter([&busy] {
        busy = true;
        // The program busy for a while: the time is the test's input, the keys come within it.
        std::this_thread::sleep_for(1500ms);
    });
    GuiTest::Drive([&] {
        GuiTest::Activate(title);
        GuiTest::WaitUntil([&] { return busy.load(); });
        GuiTest::Xdotool({"key", keys});
    });
    return GuiTest::PumpUntil([&] { return FocusedName(window) == expected; }, 10s);
}

TEST(FormWidgetsOnScreen, AClickFocusesAndTabWalksTheFieldsOfBothPages) {
    ViewWindow window(FormPdf());
    Ready(window, DocumentView::kHand);
    ClickAt(window, kFirst);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return FocusedName(window) == "first"; }, 10s))
        << FocusedName(window);
    EXPECT_TRUE(KeysFocus(window, "Tab", "second")) << FocusedName(window);
    EXPECT_TRUE(KeysFocus(window, "Tab", "third")) << FocusedName(window);
    EXPECT_TRUE(KeysFocus(window, "Tab", "agree")) << FocusedName(window);
    // From page 1's last widget to page 2, which the view shows.
    EXPECT_TRUE(KeysFocus(window, "Tab", "fourth")) << FocusedName(window);
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return window.View().GetCurrentPage() == 2; }, 10s));
    // Wrapping to page 1's first field, and Shift+Tab back past it to page 2.
    EXPECT_TRUE(KeysFocus(window, "Tab", "first")) << FocusedName(window);
    EXPECT_TRUE(KeysFocus(window, "shift+Tab", "fourth")) << FocusedName(window);
    // Shift+Tab read once Shift is up again still goes back.
    EXPECT_TRUE(KeysFocusWhenBusy(window, "Tab", "first")) << FocusedName(window);
    EXPECT_TRUE(KeysFocusWhenBusy(window, "shift+Tab", "fourth")) << FocusedName(window);
    // A click beside every field takes the focus away.
    Ready(window, DocumentView::kHand);
    ClickAt(window, kEmptyPlace);
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return FocusedName(window) == "(none)"; }, 10s));
}

TEST(FormWidgetsOnScreen, HighlightingTintsTheFields) {
    ViewWindow window(FormPdf());
    Ready(window, DocumentView::kHand);
    GUIWidgetAnnotationsManager& widgets = window.View().GetWidgetAnnotations();
    const GUIWidgetAnnotation* first = nullptr;
    for (const auto& object : widgets.GetWidgets()) {
        const auto* widget = static_cast<const GUIWidgetAnnotation*>(object.get());
        if (Narrow(widget->GetName()) == "first")
            first = widget;
    }
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->IsHighlightFields());
    widgets.ToggleFieldHighlight();
    EXPECT_TRUE(widgets.IsFieldHighlightOn());
    EXPECT_TRUE(first->IsHighlightFields());
    widgets.ToggleFieldHighlight();
    EXPECT_FALSE(first->IsHighlightFields());
}

TEST(FormWidgetsOnScreen, TheEditToolShowsAFieldsPropertiesAndEvents) {
    ViewWindow window(FormPdf());
    Ready(window, DocumentView::kEdit);
    ClickAt(window, kFirst);
    const std::shared_ptr<PropertiesView> pane = window.Controller().GetPropertiesView();
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return pane->GetShownAnnotation() != nullptr; }, 10s));
    const std::shared_ptr<Properties> properties = pane->GetShownAnnotation()->GetProperties();
    ASSERT_EQ(properties->GetListCount(), 2u);
    std::string categories;
    for (const int id : {0, 1}) {
        const std::shared_ptr<PropertyList> list = properties->FindList(id);
        for (size_t i = 0; i < list->GetGroupCount(); ++i)
            categories += Narrow(list->GetGroup(i)->GetName()) + ";";
    }
    EXPECT_EQ(categories, "Type;Appearance;Font;Value;Widget Events;Field Events;");
    // Outside the hand tool the events can be edited.
    EXPECT_FALSE(properties->FindList(1)->GetGroup(0)->GetProperty(0)->IsReadOnly());
    // A press beside the fields leaves no field current.
    ClickAt(window, kEmptyPlace);
    EXPECT_TRUE(GuiTest::PumpUntil(
        [&] { return window.View().GetWidgetAnnotations().GetCurrent() == nullptr; }, 10s));
}

TEST(FormWidgetsOnScreen, TheTextFieldToolPlacesADefaultFieldThatQpdfReads) {
    ViewWindow window(FormPdf());
    Ready(window, DocumentView::kTextField);
    Core::AnnotationsManager& annotations = window.Document().GetPage(0)->GetAnnotationsManager();
    const size_t before = annotations.GetWidgets().size();
    ClickAt(window, Math::Point(300.0f, 400.0f));
    ASSERT_TRUE(
        GuiTest::PumpUntil([&] { return annotations.GetWidgets().size() == before + 1; }, 10s));
    Math::Rectangle rect = annotations.GetWidgets().back()->GetRect();
    rect.Normalize();
    // It hangs down and to the right of the click.
    EXPECT_NEAR(std::min(rect.left, rect.right), 300.0f, 2.0f);
    EXPECT_NEAR(std::max(rect.top, rect.bottom), 400.0f, 2.0f);

    const Core::Testing::ScratchFolder scratch;
    const fs::path saved = scratch / "placed.pdf";
    ASSERT_TRUE(window.Controller().Save(saved, true));
    const CodecInterop::ToolResult json = CodecInterop::RunTool(
        scratch, {"qpdf", "--json=2", "--json-key=acroform", "--json-key=qpdf", saved.string()});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const fs::path dump = scratch.Write("placed.json", json.out);
    const std::string sizes =
        CodecInterop::RunTool(scratch, {"/usr/bin/python3", "-c", R"(import json, sys
d = json.load(open(sys.argv[1]))
objects = d["qpdf"][1]
def value(x):
    return objects["obj:" + x]["value"] if isinstance(x, str) and x.endswith(" R") else x
for f in d["acroform"]["fields"]:
    r = [float(value(n)) for n in value(value(f["annotation"]["object"])["/Rect"])]
    print("%s %gx%g" % (f["fieldtype"], round(r[2] - r[0], 1), round(r[3] - r[1], 1)))
)",
                                        dump.string()})
            .out;
    EXPECT_NE(sizes.find("/Tx 151x20\n"), std::string::npos) << sizes;
}

// A LibreOffice form of a check box, three radio buttons, a Reset button, a combo box and a list
// of ten options that shows four.
fs::path ChoicesPdf() {
    const Core::Testing::ScratchFolder& folder = ViewTesting::FixtureFolder();
    const fs::path pdf = folder / "office-choices.pdf";
    if (fs::exists(pdf))
        return pdf;
    std::ofstream(folder / "office-choices.html")
        << "<html><body><form>\n"
           "<p>Agree <input type=\"checkbox\" name=\"agree\"></p>\n"
           "<p>Size <input type=\"radio\" name=\"size\" value=\"S\"> S <input type=\"radio\" "
           "name=\"size\" value=\"M\"> M <input type=\"radio\" name=\"size\" value=\"L\"> L</p>\n"
           "<p><input type=\"reset\" value=\"Reset\"></p>\n"
           "<p>Colour <select name=\"colour\"><option>Red</option><option>Green</option>"
           "<option>Blue</option></select></p>\n"
           "<p>Number <select name=\"number\" size=\"4\"><option>one</option><option>two</option>"
           "<option>three</option><option>four</option><option>five</option><option>six</option>"
           "<option>seven</option><option>eight</option><option>nine</option><option>ten</option>"
           "</select></p>\n"
           "</form></body></html>\n";
    const CodecInterop::ToolResult made = CodecInterop::RunTool(
        folder, {"soffice", "-env:UserInstallation=file://" + (folder / "lo").string(),
                 "--headless", "--convert-to", "pdf:writer_web_pdf_Export", "--outdir",
                 folder.Path().string(), (folder / "office-choices.html").string()});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return pdf;
}

// The named field's widget of that order on the first page.
GUIWidgetAnnotation* Named(ViewWindow& window, const std::string& name, size_t index = 0) {
    for (const auto& object : window.View().GetWidgetAnnotations().GetWidgets()) {
        auto* widget = static_cast<GUIWidgetAnnotation*>(object.get());
        if (Narrow(widget->GetName()) == name && index-- == 0)
            return widget;
    }
    return nullptr;
}

// A click on the page point of the widget's page, as ClickAt does on the first page.
void ClickOn(ViewWindow& window, const GUIWidgetAnnotation& widget, const Math::Point& pagePoint) {
    DocumentView& view = window.View();
    Math::Point client = pagePoint;
    view.GetPageViewMatrix(*widget.GetPageView()).TransformPoint(client);
    const wxPoint at = view.ClientToScreen(
        wxPoint(static_cast<int>(std::lround(client.x)), static_cast<int>(std::lround(client.y))));
    GuiTest::Drive([&] {
        GuiTest::Activate(GuiTest::WaitForWindow("^" + window.Title() + "$", 20s));
        GuiTest::MoveMouse(at.x - 3, at.y);
        GuiTest::SettleFromDriver();
        GuiTest::MoveMouse(at.x, at.y);
        GuiTest::SettleFromDriver();
        GuiTest::ClickAt(at.x, at.y);
    });
}

Math::Point Centre(const GUIWidgetAnnotation& widget) {
    const Math::Rectangle rect = widget.GetRect();
    return Math::Point((rect.left + rect.right) / 2.0f, (rect.top + rect.bottom) / 2.0f);
}

std::string State(const GUIWidgetAnnotation& widget) {
    return widget.GetWidget()->GetAppearanceState();
}

std::string Value(const GUIWidgetAnnotation& widget) {
    return Narrow(widget.GetFormField()->GetValue());
}

void Keys(ViewWindow& window, const std::vector<std::string>& keys) {
    window.View().SetFocus();
    GuiTest::Settle();
    std::vector<std::string> args = {"key", "--delay", "80"};
    args.insert(args.end(), keys.begin(), keys.end());
    GuiTest::Drive([&] {
        GuiTest::Activate(GuiTest::WaitForWindow("^" + window.Title() + "$", 20s));
        GuiTest::Xdotool(args);
    });
}

// The fields of a saved copy as qpdf reads them: name, value and appearance state a line.
std::string SavedFields(ViewWindow& window) {
    const Core::Testing::ScratchFolder scratch;
    const fs::path saved = scratch / "filled.pdf";
    EXPECT_TRUE(window.Controller().Save(saved, true));
    const CodecInterop::ToolResult json =
        CodecInterop::RunTool(scratch, {"qpdf", "--json", "--json-key=acroform", saved.string()});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    const fs::path dump = scratch.Write("filled.json", json.out);
    return CodecInterop::RunTool(scratch, {"/usr/bin/python3", "-c", R"(import json, sys
for f in json.load(open(sys.argv[1]))["acroform"]["fields"]:
    print(f["fullname"], f["value"], f["annotation"].get("appearancestate"))
)",
                                           dump.string()})
        .out;
}

TEST(FormWidgetsOnScreen, ButtonsAndListsAreFilledInByMouseAndKeys) {
    ViewWindow window(ChoicesPdf());
    Ready(window, DocumentView::kHand);
    GUIWidgetAnnotation* agree = Named(window, "agree");
    ASSERT_NE(agree, nullptr);

    // The check box: a click ticks it, Space on it clears it and ticks it again.
    ClickAt(window, Centre(*agree));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return State(*agree) != "Off"; }, 10s));
    const std::string on = State(*agree);
    Keys(window, {"space"});
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return State(*agree) == "Off"; }, 10s));
    Keys(window, {"space"});
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return State(*agree) == on; }, 10s));

    // The other fields are on page 2.
    window.View().GoToPage(2);
    window.View().Refresh();
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] {
            GUIWidgetAnnotation* found = Named(window, "number");
            return found != nullptr && found->GetPageView() != nullptr;
        },
        10s));
    GuiTest::Settle();
    GUIWidgetAnnotation* small = Named(window, "size", 0);
    GUIWidgetAnnotation* medium = Named(window, "size", 1);
    auto* colour = dynamic_cast<GUIChoiceWidgetAnnotation*>(Named(window, "colour"));
    auto* number = dynamic_cast<GUIChoiceWidgetAnnotation*>(Named(window, "number"));
    ASSERT_TRUE(small && medium && colour && number);

    // The second radio button turns the first off.
    ClickOn(window, *small, Centre(*small));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return State(*small) != "Off"; }, 10s))
        << State(*small) << " " << Value(*small) << " "
        << Narrow(window.View().GetWidgetAnnotations().GetFocusedWidget() != nullptr
                      ? window.View().GetWidgetAnnotations().GetFocusedWidget()->GetName()
                      : u"(none)");
    ClickOn(window, *medium, Centre(*medium));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return State(*medium) != "Off"; }, 10s));
    EXPECT_EQ(State(*small), "Off");
    EXPECT_EQ(Value(*medium), State(*medium));

    // Reset clears the check box.
    GUIWidgetAnnotation* reset = Named(window, "Widget");
    if (reset != nullptr) {
        ClickOn(window, *reset, Centre(*reset));
        EXPECT_TRUE(GuiTest::PumpUntil([&] { return State(*agree) == "Off"; }, 10s));
    }

    // The combo box: its button opens the list, a click on an item closes it with the item's
    // text, Tab stores the item.
    const Math::Rectangle box = colour->GetRect();
    ClickOn(window, *colour, Math::Point(std::max(box.left, box.right) - 5.0f, Centre(*colour).y));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return colour->IsOpen(); }, 10s));
    const Math::Rectangle list = colour->GetDropDown()->GetRect();
    ClickOn(window, *colour,
            Math::Point((list.left + list.right) / 2.0f, std::min(list.top, list.bottom) + 4.0f));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return !colour->IsOpen(); }, 10s));
    EXPECT_EQ(Narrow(colour->GetText()), "Blue");
    Keys(window, {"Tab"});
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return Value(*colour) == "Blue"; }, 10s));

    // The list: a click chooses its first row, Down four times scrolls it, one wheel notch
    // scrolls one line.
    const Math::Rectangle rows = number->GetRect();
    ClickOn(window, *number,
            Math::Point(std::min(rows.left, rows.right) + 15.0f,
                        std::max(rows.top, rows.bottom) - 5.0f));
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] { return number->GetChoice()->GetSelectedIndex() == 0 && number->IsFocused(); }, 10s));
    Keys(window, {"Down", "Down", "Down", "Down"});
    ASSERT_TRUE(
        GuiTest::PumpUntil([&] { return number->GetChoice()->GetSelectedIndex() == 4; }, 10s));
    const int32_t top = number->GetChoice()->GetTopIndex();
    EXPECT_GT(top, 0);
    EXPECT_EQ(number->GetScrollBar().GetPosition(), top);
    Math::Point middle = Centre(*number);
    window.View().GetPageViewMatrix(*number->GetPageView()).TransformPoint(middle);
    const wxPoint at = window.View().ClientToScreen(
        wxPoint(static_cast<int>(middle.x), static_cast<int>(middle.y)));
    GuiTest::Drive([&] {
        GuiTest::MoveMouse(at.x, at.y);
        GuiTest::Xdotool({"click", "5"});
    });
    EXPECT_TRUE(
        GuiTest::PumpUntil([&] { return number->GetChoice()->GetTopIndex() == top + 1; }, 10s));

    // An editable combo box in Helvetica refuses a Cyrillic letter and reports the font.
    const std::shared_ptr<Core::FormField> field = colour->GetFormField();
    field->SetFlags(field->GetFlags() | GUIChoiceWidgetAnnotation::kEditFlag);
    ClickOn(window, *colour, Math::Point(std::min(box.left, box.right) + 8.0f, Centre(*colour).y));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return colour->IsFocused(); }, 10s));
    const std::string before = Narrow(colour->GetText());
    window.View().SetFocus();
    GuiTest::Drive([&] {
        GuiTest::Activate(GuiTest::WaitForWindow("^" + window.Title() + "$", 20s));
        // The first key of a keysym xdotool maps for the moment can be lost: the letter twice.
        GuiTest::Xdotool({"type", "--delay", "200", "\xD0\x96\xD0\x96"});
    });
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return window.View().IsMissingFontReported(); }, 10s))
        << (colour->GetChoice()->GetFont() != nullptr
                ? colour->GetChoice()->GetFont()->GetName().name + " " +
                      std::to_string(colour->GetChoice()->GetFont()->CanEncode(u'\u0416'))
                : std::string("no font"))
        << " [" << Narrow(colour->GetText()) << "]";
    EXPECT_EQ(Narrow(colour->GetText()), before);

    // A save (which ends the focus) writes the values the fields have now.
    const std::string saved = SavedFields(window);
    EXPECT_NE(saved.find("agree /Off /Off"), std::string::npos) << saved;
    EXPECT_NE(saved.find("colour u:Blue"), std::string::npos) << saved;
    EXPECT_NE(saved.find("number u:five"), std::string::npos) << saved;
}

TEST(FormWidgetsOnScreen, ARadioButtonClickIsOneUndoStep) {
    ViewWindow window(ChoicesPdf());
    Ready(window, DocumentView::kHand);
    window.View().GoToPage(2);
    window.View().Refresh();
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] {
            GUIWidgetAnnotation* found = Named(window, "size", 1);
            return found != nullptr && found->GetPageView() != nullptr;
        },
        10s));
    ASSERT_TRUE(GuiTest::Settle());
    GUIWidgetAnnotation* small = Named(window, "size", 0);
    GUIWidgetAnnotation* medium = Named(window, "size", 1);
    ASSERT_TRUE(small && medium);
    ClickOn(window, *small, Centre(*small));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return State(*small) != "Off"; }, 10s));
    const std::string smallOn = State(*small);
    ClickOn(window, *medium, Centre(*medium));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return State(*medium) != "Off"; }, 10s));
    ASSERT_EQ(State(*small), "Off");

    // Undo gives the earlier choice back, Redo the later one, as with a check box.
    ASSERT_TRUE(window.View().CanUndo());
    window.View().Undo();
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return State(*small) == smallOn; }, 10s));
    EXPECT_EQ(State(*medium), "Off");
    EXPECT_EQ(Value(*small), smallOn);
    window.View().Redo();
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return State(*medium) != "Off"; }, 10s));
    EXPECT_EQ(State(*small), "Off");
    EXPECT_EQ(Value(*medium), State(*medium));
}

}  // namespace
