// Ctrl+S pressed while typing into a form field of a pdfTeX form, in the program's own window
// as a user meets it: the save writes what was typed, and the keys typed after it go on into
// the same field where the caret stood, so that the next Ctrl+S writes them too (the value read
// back from the saved file with qpdf).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "app/annotations/gui_text_widget_annotation.h"
#include "app/annotations/gui_widget_annotations_manager.h"
#include "app/shell/frame/program_document_test.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "engine/forms/text_widget_annotation.h"
#include "platform/utf8/utf8.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Utf8(std::u16string_view text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

// A pdflatex form of hyperref with one text field, "town", holding the value given.
fs::path TownForm(const Core::Testing::ScratchFolder& scratch, const std::string& value) {
    const fs::path tex =
        scratch.Write("town.tex",
                      "\\documentclass{article}\n\\usepackage{hyperref}\n\\begin{document}\n"
                      "\\begin{Form}\n\\TextField[name=town,width=8cm,value={" +
                          value + "}]{Town:}\n\\end{Form}\n\\end{document}\n");
    const CodecInterop::ToolResult made = CodecInterop::RunTool(
        scratch, {"pdflatex", "-interaction=batchmode",
                  "-output-directory=" + scratch.Path().string(), tex.string()});
    EXPECT_EQ(made.exitCode, 0) << made.out;
    return scratch / "town.pdf";
}

// The value of the field "town" in the file, as qpdf reads the field's /V (as text).
std::string SavedTown(const Core::Testing::ScratchFolder& scratch, const fs::path& pdf) {
    const CodecInterop::ToolResult json =
        CodecInterop::RunTool(scratch, {"qpdf", "--json", "--json-key=acroform", pdf.string()});
    std::smatch value;
    if (!std::regex_search(json.out, value,
                           std::regex(R"re("fullname": "town",[^}]*?"value": "u:([^"]*)")re")))
        return "<no field town>";
    return value[1];
}

class FieldTypingSave : public ShellTesting::ProgramDocumentTest {
protected:
    void SetUp() override { ShowMainFrame(); }

    GUITextWidgetAnnotation* Town() {
        for (const auto& object : view_->GetWidgetAnnotations().GetWidgets()) {
            auto* widget = dynamic_cast<GUITextWidgetAnnotation*>(object.get());
            if (widget != nullptr && Utf8(widget->GetName()) == "town")
                return widget;
        }
        return nullptr;
    }
    // What the field shows being edited; "<none>" when it is not laid out.
    std::string Edited() {
        GUITextWidgetAnnotation* town = Town();
        const auto* text =
            town != nullptr
                ? dynamic_cast<const Core::TextWidgetAnnotation*>(town->GetWidget().get())
                : nullptr;
        return text != nullptr ? Utf8(text->GetText()) : "<none>";
    }
    bool TownFocused() {
        const GUIWidgetAnnotation* focused = view_->GetWidgetAnnotations().GetFocusedWidget();
        return focused != nullptr && focused == Town();
    }
    wxPoint TownOnScreen() {
        GUITextWidgetAnnotation* town = Town();
        EXPECT_NE(town, nullptr);
        if (town == nullptr)
            return {};
        Math::Point client;
        view_->PageToClient(client, town->GetRect().Center(), *town->GetPageView());
        return view_->ClientToScreen(wxPoint(static_cast<int>(std::lround(client.x)),
                                             static_cast<int>(std::lround(client.y))));
    }
    // Keys to whatever has the keyboard now, as the user types on.
    static void TypeOn(const std::string& text) {
        GuiTest::Xdotool({"type", "--delay", "40", text});
    }
    static void KeyOn(const std::string& keys) {
        GuiTest::Xdotool({"key", "--clearmodifiers", keys});
    }
};

// Typed, Ctrl+S, typed on, Ctrl+S: the first save holds the first keys, the second the whole
// value, the keys after the first save landing where the caret stood (at the end of what was
// typed, also when that is before the field's old text).
TEST_F(FieldTypingSave, TypingGoesOnInTheFieldAfterCtrlSAndTheNextCtrlSSavesIt) {
    const struct {
        const char* name;
        const char* value;
        // Keys pressed once the field has the caret, before anything is typed.
        const char* place;
        const char* first;
        const char* then;
        const char* saved;
        const char* whole;
    } cases[] = {
        {"an empty field", "", nullptr, "Nord", " Est", "Nord", "Nord Est"},
        {"before the field's text", "Lyon", "Home", "Nord", " Est ", "NordLyon", "Nord Est Lyon"},
        // Nothing changed yet: Ctrl+S saves nothing and leaves the keys where they were.
        {"nothing to save yet", "Lyon", "End", "", " Est", "Lyon", "Lyon Est"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Core::Testing::ScratchFolder made;
        const std::string file = std::string(c.name).substr(0, 6) + ".pdf";
        OpenCopy(TownForm(made, c.value), file);
        const fs::path path = scratch_ / file;
        ASSERT_NE(Town(), nullptr);
        const wxPoint at = TownOnScreen();
        GuiTest::Drive([&] {
            GuiTest::Activate(window_);
            GuiTest::ClickAt(at.x, at.y);
        });
        ASSERT_TRUE(GuiTest::PumpUntilHolds([&] { return TownFocused(); }, "the field focused"));
        GuiTest::Drive([&] {
            if (c.place != nullptr)
                KeyOn(c.place);
            if (*c.first != '\0')
                TypeOn(c.first);
            GuiTest::SettleFromDriver();
            KeyOn("ctrl+s");
        });
        if (*c.first != '\0') {
            ASSERT_TRUE(GuiTest::PumpUntilHolds([&] { return !Document().IsModified(); },
                                                "the first Ctrl+S saves", 15s));
        }
        // The save gives the caret back to the field.
        ASSERT_TRUE(GuiTest::PumpUntilHolds([&] { return TownFocused(); },
                                            "the field holds the keys again after the save"));
        EXPECT_EQ(SavedTown(made, path), c.saved);
        GuiTest::Drive([&] {
            TypeOn(c.then);
            GuiTest::SettleFromDriver();
        });
        EXPECT_TRUE(GuiTest::PumpUntilHolds([&] { return Edited() == c.whole; },
                                            "the keys typed after the save in the field"))
            << Edited();
        GuiTest::Drive([] { KeyOn("ctrl+s"); });
        EXPECT_TRUE(GuiTest::PumpUntilHolds([&] { return !Document().IsModified(); },
                                            "the second Ctrl+S saves", 15s));
        EXPECT_EQ(SavedTown(made, path), c.whole);
        ShellTesting::TheApp().CloseDocumentWithoutAsking(&Document());
        controller_.reset();
        view_ = nullptr;
        GuiTest::Settle();
    }
}

}  // namespace
