// Text fields of a LibreOffice form filled in on a real display with xdotool, as a user would:
// typing, Tab between the fields, Enter, the clipboard (read back with xclip), the wheel over an
// overflowing field, undo, a character the font lacks, and the values saved and read back by
// qpdf and pdftotext.

#include <gtest/gtest.h>
#include <wx/app.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "app/annotations/gui_text_widget_annotation.h"
#include "app/annotations/gui_widget_annotations_manager.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/document_permissions.h"
#include "app/scripting/runtime/script_test_support.h"
#include "app/shell/gui_test_support/bound_letters.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/clipboard_exchange.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/document_views/view_window_test_support.h"
#include "app/view/layout/page_view.h"
#include "engine/forms/form_field.h"
#include "engine/forms/text_widget_annotation.h"
#include "platform/utf8/utf8.h"
#include "tests/support/pdf_from_objects.h"
#include "tests/support/ppm_raster.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using ViewTesting::ViewWindow;
using ViewTesting::WaitForFrame;

// LibreOffice's form: "single" on page 1; "secret" (a password), "comb" (given 6 comb cells
// here), "number" (given a Format script here) and the two-row "multi" on page 2.
fs::path FormPdf() {
    const Core::Testing::ScratchFolder& folder = ViewTesting::FixtureFolder();
    const fs::path pdf = folder / "text-form.pdf";
    if (fs::exists(pdf))
        return pdf;
    std::ofstream(folder / "text-form-office.html")
        << "<html><body><form><p>\n"
           "Single <input type=\"text\" name=\"single\" size=\"20\"><br>\n"
           "Secret <input type=\"password\" name=\"secret\" size=\"20\"><br>\n"
           "Comb <input type=\"text\" name=\"comb\" size=\"20\"><br>\n"
           "Number <input type=\"text\" name=\"number\" size=\"20\"><br>\n"
           "Multi <textarea name=\"multi\" rows=\"2\" cols=\"20\"></textarea>\n"
           "</p></form></body></html>\n";
    const CodecInterop::ToolResult made = CodecInterop::RunTool(
        folder, {"soffice", "-env:UserInstallation=file://" + (folder / "lo").string(),
                 "--headless", "--convert-to", "pdf:writer_web_pdf_Export", "--outdir",
                 folder.Path().string(), (folder / "text-form-office.html").string()});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    const fs::path office = folder / "text-form-office.pdf";
    const fs::path json = folder / "text-form.json";
    EXPECT_EQ(
        CodecInterop::RunTool(folder, {"qpdf", "--json-output", office.string(), json.string()})
            .exitCode,
        0);
    const CodecInterop::ToolResult edited =
        CodecInterop::RunTool(folder, {"/usr/bin/python3", "-c", R"(import json, sys
d = json.load(open(sys.argv[1]))
for entry in d["qpdf"][1].values():
    v = entry.get("value")
    if not isinstance(v, dict) or not isinstance(v.get("/T"), str):
        continue
    if v["/T"] == "u:comb":
        v["/Ff"] = 16777216
        v["/MaxLen"] = 6
    if v["/T"] == "u:number":
        v.setdefault("/AA", {})["/F"] = {"/S": "/JavaScript",
                                          "/JS": 'u:event.value = "[" + event.value + "]";'}
json.dump(d, open(sys.argv[1], "w"))
)",
                                       json.string()});
    EXPECT_EQ(edited.exitCode, 0) << edited.err;
    EXPECT_EQ(CodecInterop::RunTool(folder, {"qpdf", "--json-input", json.string(), pdf.string()})
                  .exitCode,
              0);
    return pdf;
}

std::string Narrow(const std::u16string& text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

void Ready(ViewWindow& window) {
    DocumentView& view = window.View();
    WaitForFrame(view);
    view.SetZoom(100.0f);
    view.OnVScroll(6, 0);
    view.SetEditMode(DocumentView::kHand);
    // The field scripts run in the document's context, as in the program.
    window.Controller().InitJavaScript();
    ViewTesting::Redrawn(view);
}

// Focuses the widget with its middle in the middle of the view.
void FocusShown(ViewWindow& window, GUIWidgetAnnotation* widget) {
    DocumentView& view = window.View();
    view.ScrollToPagePoint(widget->GetPageIndex(), widget->GetRect().Center(), true);
    view.GetWidgetAnnotations().SetFocusedWidget(widget);
    ViewTesting::Redrawn(view);
}

GUITextWidgetAnnotation* Field(ViewWindow& window, const std::string& name) {
    for (const auto& object : window.View().GetWidgetAnnotations().GetWidgets()) {
        auto* widget = dynamic_cast<GUITextWidgetAnnotation*>(object.get());
        if (widget != nullptr && Narrow(widget->GetName()) == name)
            return widget;
    }
    return nullptr;
}

std::string FocusedName(ViewWindow& window) {
    const GUIWidgetAnnotation* focused = window.View().GetWidgetAnnotations().GetFocusedWidget();
    return focused != nullptr ? Narrow(focused->GetName()) : "(none)";
}

std::string Edited(GUITextWidgetAnnotation* widget) {
    const auto* text = dynamic_cast<const Core::TextWidgetAnnotation*>(widget->GetWidget().get());
    return text != nullptr ? Narrow(text->GetText()) : "(none)";
}

std::string Value(GUITextWidgetAnnotation* widget) {
    return Narrow(widget->GetFormField()->GetValue());
}

// The screen pixel of the middle of a widget, on whichever page it lies.
wxPoint Middle(ViewWindow& window, GUITextWidgetAnnotation* widget) {
    DocumentView& view = window.View();
    Math::Point client = widget->GetRect().Center();
    view.PageToClient(client, widget->GetRect().Center(), *widget->GetPageView());
    return view.ClientToScreen(
        wxPoint(static_cast<int>(std::lround(client.x)), static_cast<int>(std::lround(client.y))));
}

void Click(ViewWindow& window, const wxPoint& at) {
    GuiTest::Drive([&] {
        GuiTest::Activate(GuiTest::WaitForWindow("^" + window.Title() + "$", 20s));
        GuiTest::MoveMouse(at.x - 3, at.y);
        GuiTest::SettleFromDriver();
        GuiTest::MoveMouse(at.x, at.y);
        GuiTest::SettleFromDriver();
        GuiTest::ClickAt(at.x, at.y);
    });
}

// xdotool's arguments sent to the window, after the view has taken the keyboard.
void Send(ViewWindow& window, const std::vector<std::string>& args) {
    window.View().SetFocus();
    GuiTest::Settle();
    const std::string title = GuiTest::WaitForWindow("^" + window.Title() + "$", 20s);
    GuiTest::Drive([&] {
        GuiTest::Activate(title);
        std::vector<std::string> all = {args.front(), "--delay", "60"};
        all.insert(all.end(), args.begin() + 1, args.end());
        GuiTest::Xdotool(all);
    });
}

void TypeInto(ViewWindow& window, const std::string& text) {
    Send(window, {"type", text});
}

// The clipboard as xclip reads it, in od -c's notation. xclip asks this program, which owns
// the clipboard, so the GUI thread goes on handling events meanwhile.
std::string Clipboard(const Core::Testing::ScratchFolder& folder) {
    std::future<std::string> read = std::async(std::launch::async, [&folder] {
        return CodecInterop::RunTool(
                   folder, {"sh", "-c", "timeout 20 xclip -selection clipboard -o | od -c"})
            .out;
    });
    GuiTest::PumpUntil([&] { return read.wait_for(0s) == std::future_status::ready; }, 30s);
    return read.get();
}

TEST(TextWidgetsOnScreen, TypedValuesCommitThroughTheScriptsAndAreSaved) {
    ViewWindow window(FormPdf());
    Ready(window);
    GUITextWidgetAnnotation* single = Field(window, "single");
    ASSERT_NE(single, nullptr);
    Click(window, Middle(window, single));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return FocusedName(window) == "single"; }, 10s));
    TypeInto(window, "Hello");
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Edited(single) == "Hello"; }, 10s))
        << Edited(single);
    // Enter changes nothing in a single-line field.
    Send(window, {"key", "Return"});
    GuiTest::Settle();
    EXPECT_EQ(Edited(single), "Hello");
    const std::pair<const char*, const char*> fields[] = {
        {"secret", "pw12"}, {"comb", "12345678"}, {"number", "42"}};
    for (const auto& [name, typed] : fields) {
        Send(window, {"key", "Tab"});
        ASSERT_TRUE(GuiTest::PumpUntil([&] { return FocusedName(window) == name; }, 10s))
            << FocusedName(window);
        TypeInto(window, typed);
        GUITextWidgetAnnotation* widget = Field(window, name);
        ASSERT_NE(widget, nullptr) << name;
        const std::string expected = std::string(name) == "comb" ? "123456" : typed;
        EXPECT_TRUE(GuiTest::PumpUntil([&] { return Edited(widget) == expected; }, 10s))
            << name << ": " << Edited(widget);
    }
    Send(window, {"key", "Tab"});
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return FocusedName(window) == "multi"; }, 10s));
    TypeInto(window, "one");
    Send(window, {"key", "Return"});
    TypeInto(window, "two");
    GUITextWidgetAnnotation* multi = Field(window, "multi");
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return Edited(multi) == "one\ntwo"; }, 10s))
        << Edited(multi);

    // The formatted field shows its Format script's text, its value stays as typed, and a click
    // back into it edits the value.
    GUITextWidgetAnnotation* number = Field(window, "number");
    EXPECT_EQ(Value(number), "42");
    EXPECT_EQ(Edited(number), "[42]");
    Click(window, Middle(window, number));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return FocusedName(window) == "number"; }, 10s));
    EXPECT_EQ(Edited(number), "42");
    Send(window, {"key", "shift+Tab"});
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return FocusedName(window) == "comb"; }, 10s));
    EXPECT_EQ(Edited(number), "[42]");
    window.View().GetWidgetAnnotations().SetFocusedWidget(nullptr);

    const Core::Testing::ScratchFolder scratch;
    const fs::path saved = scratch / "filled.pdf";
    ASSERT_TRUE(window.Controller().Save(saved, true));
    const CodecInterop::ToolResult json =
        CodecInterop::RunTool(scratch, {"qpdf", "--json=2", "--json-key=acroform", saved.string()});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const fs::path dump = scratch.Write("filled.json", json.out);
    const std::string values =
        CodecInterop::RunTool(scratch, {"/usr/bin/python3", "-c", R"(import json, sys
for f in json.load(open(sys.argv[1]))["acroform"]["fields"]:
    print("%s=%r" % (f["fullname"], f["value"]))
)",
                                        dump.string()})
            .out;
    EXPECT_NE(values.find("single='u:Hello'"), std::string::npos) << values;
    EXPECT_NE(values.find("comb='u:123456'"), std::string::npos) << values;
    EXPECT_NE(values.find("number='u:42'"), std::string::npos) << values;
    EXPECT_NE(values.find("multi='u:one\\ntwo'"), std::string::npos) << values;
    // The password's value never reaches the file.
    EXPECT_NE(values.find("secret=None"), std::string::npos) << values;
    const std::string text = CodecInterop::RunTool(scratch, {"pdftotext", saved.string(), "-"}).out;
    EXPECT_NE(text.find("Hello"), std::string::npos) << text;
    EXPECT_NE(text.find("two"), std::string::npos) << text;
    EXPECT_EQ(text.find("pw12"), std::string::npos) << text;
    // The appearances as written (pdftotext draws the fields anew from their values, as the
    // form asks): the formatted text, the password's stars, a comb cell per digit.
    const CodecInterop::ToolResult streams = CodecInterop::RunTool(
        scratch, {"qpdf", "--json=2", "--json-key=qpdf", "--json-stream-data=inline",
                  "--decode-level=generalized", saved.string()});
    ASSERT_EQ(streams.exitCode, 0) << streams.err;
    const fs::path streamDump = scratch.Write("streams.json", streams.out);
    const std::string shown =
        CodecInterop::RunTool(scratch, {"/usr/bin/python3", "-c", R"(import base64, json, re, sys
for entry in json.load(open(sys.argv[1]))["qpdf"][1].values():
    data = base64.b64decode(entry.get("stream", {}).get("data") or "")
    if b"/Tx BMC" in data:
        print(" ".join(t.decode("latin-1") for t in re.findall(rb"\((.*?)\)Tj", data)))
)",
                                        streamDump.string()})
            .out;
    EXPECT_NE(shown.find("[42]\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("****\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("1 2 3 4 5 6"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("pw12"), std::string::npos) << shown;
}

// Two fields whose text colour is set in their default appearance, one with the colour after the
// font, one before it with the size left to the field.
fs::path ColouredFormPdf(const Core::Testing::ScratchFolder& folder) {
    const fs::path pdf = folder / "coloured-form.pdf";
    std::ofstream(pdf, std::ios::binary) << PdfFromObjects::Write(
        {"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R 5 0 R] /DA (/Helv 0 Tf 0 g)"
         " /DR << /Font << /Helv 6 0 R >> >> >> >>",
         "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Annots [4 0 R 5 0 R] >>",
         "<< /Type /Annot /Subtype /Widget /FT /Tx /T (red) /F 4 /P 3 0 R"
         " /Rect [20 130 280 160] /DA (/Helv 18 Tf 1 0 0 rg) >>",
         "<< /Type /Annot /Subtype /Widget /FT /Tx /T (blue) /F 4 /P 3 0 R"
         " /Rect [20 40 280 70] /DA (0 0 1 rg /Helv 0 Tf) >>",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"});
    return pdf;
}

// Typed text keeps the colour the field's default appearance gives it: pdftoppm draws the saved
// appearances' text in that colour, none of it black or grey.
TEST(TextWidgetsOnScreen, TypedTextIsSavedInTheFieldsOwnColour) {
    const Core::Testing::ScratchFolder scratch;
    ViewWindow window(ColouredFormPdf(scratch));
    Ready(window);
    for (const char* name : {"red", "blue"}) {
        GUITextWidgetAnnotation* widget = Field(window, name);
        ASSERT_NE(widget, nullptr) << name;
        Click(window, Middle(window, widget));
        ASSERT_TRUE(GuiTest::PumpUntil([&] { return FocusedName(window) == name; }, 10s));
        TypeInto(window, "HHHH");
        ASSERT_TRUE(GuiTest::PumpUntil([&] { return Edited(widget) == "HHHH"; }, 10s))
            << Edited(widget);
    }
    window.View().GetWidgetAnnotations().SetFocusedWidget(nullptr);
    const fs::path saved = scratch / "typed.pdf";
    ASSERT_TRUE(window.Controller().Save(saved, true));
    const CodecInterop::ToolResult drawn = CodecInterop::RunTool(
        scratch, {"pdftoppm", "-r", "72", saved.string(), (scratch / "typed").string()});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    const DocumentInterop::Raster page = DocumentInterop::ReadPpm(scratch / "typed-1.ppm");
    ASSERT_EQ(page.height, 200);
    struct Band {
        const char* name;
        int top;  // the field's rows in the picture, from the top
        int bottom;
        std::vector<int> colour;
    };
    const Band bands[] = {{"red", 40, 70, {255, 0, 0}}, {"blue", 130, 160, {0, 0, 255}}};
    for (const Band& band : bands) {
        // The glyphs' cores in the colour itself; their edges blend it with the white.
        int inColour = 0;
        int grey = 0;
        for (int y = band.top; y < band.bottom; ++y) {
            for (int x = 22; x < 278; ++x) {
                const std::vector<int> pixel = page.At(x, y);
                bool near = true;
                for (int c = 0; c < 3; ++c)
                    near = near && std::abs(pixel[c] - band.colour[c]) < 40;
                inColour += near ? 1 : 0;
                const auto [low, high] = std::minmax({pixel[0], pixel[1], pixel[2]});
                grey += high - low < 40 && high < 200 ? 1 : 0;
            }
        }
        EXPECT_GT(inColour, 60) << band.name;
        EXPECT_EQ(grey, 0) << band.name;
    }
}

TEST(TextWidgetsOnScreen, CopyWritesCrLfAndAPasswordFieldCopiesNothing) {
    ViewWindow window(FormPdf());
    Ready(window);
    GUITextWidgetAnnotation* multi = Field(window, "multi");
    GUITextWidgetAnnotation* secret = Field(window, "secret");
    ASSERT_NE(multi, nullptr);
    ASSERT_NE(secret, nullptr);
    DocumentView& view = window.View();
    FocusShown(window, multi);
    ASSERT_EQ(FocusedName(window), "multi");
    TypeInto(window, "ab");
    Send(window, {"key", "Return"});
    TypeInto(window, "cd");
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Edited(multi) == "ab\ncd"; }, 10s));
    // Ctrl+A selects, and the copy is made as the Copy command makes it.
    Send(window, {"key", "ctrl+a"});
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return multi->HasSelection(); }, 10s));
    view.Copy();
    const Core::Testing::ScratchFolder scratch;
    const std::string copied = Clipboard(scratch);
    EXPECT_NE(copied.find("a   b  \\r  \\n   c   d"), std::string::npos) << copied;
    // A password field leaves the clipboard as it was, and still takes a paste.
    FocusShown(window, secret);
    TypeInto(window, "xyz");
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Edited(secret) == "xyz"; }, 10s));
    Send(window, {"key", "ctrl+a"});
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return secret->HasSelection(); }, 10s));
    view.Copy();
    view.Cut();
    EXPECT_EQ(Edited(secret), "xyz");
    EXPECT_EQ(Clipboard(scratch), copied);
    // Pasted line breaks stay as they are.
    view.PasteText();
    EXPECT_EQ(Edited(secret), "ab\r\ncd");
}

TEST(TextWidgetsOnScreen, TheWheelScrollsAnOverflowingFieldNotThePage) {
    ViewWindow window(FormPdf());
    Ready(window);
    GUITextWidgetAnnotation* multi = Field(window, "multi");
    ASSERT_NE(multi, nullptr);
    DocumentView& view = window.View();
    FocusShown(window, multi);
    ASSERT_EQ(FocusedName(window), "multi");
    for (int line = 1; line <= 6; ++line) {
        TypeInto(window, "line " + std::to_string(line));
        if (line < 6)
            Send(window, {"key", "Return"});
    }
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return multi->IsScrollBarVisible(); }, 10s));
    const auto* text = dynamic_cast<const Core::TextWidgetAnnotation*>(multi->GetWidget().get());
    const uint32_t shown = text->GetFirstLine();
    ASSERT_GT(shown, 0u);
    const wxPoint at = Middle(window, multi);
    const int before = window.View().GetScrollPos(wxVERTICAL);
    GuiTest::Drive([&] {
        GuiTest::MoveMouse(at.x, at.y);
        GuiTest::SettleFromDriver();
        GuiTest::Xdotool({"click", "4"});
    });
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return text->GetFirstLine() == shown - 1; }, 10s))
        << text->GetFirstLine();
    EXPECT_EQ(window.View().GetScrollPos(wxVERTICAL), before);
}

TEST(TextWidgetsOnScreen, UndoActsOnTheFieldThenOnTheCommittedValue) {
    ViewWindow window(FormPdf());
    Ready(window);
    GUITextWidgetAnnotation* single = Field(window, "single");
    ASSERT_NE(single, nullptr);
    Click(window, Middle(window, single));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return FocusedName(window) == "single"; }, 10s));
    TypeInto(window, "abc");
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Edited(single) == "abc"; }, 10s));
    DocumentView& view = window.View();
    view.Undo();
    EXPECT_EQ(Edited(single), "ab");
    // A character the field's font lacks inserts nothing and raises the indication. The test
    // keyboard lacks it too: typed through a key of its own, so that it reaches the field.
    const GuiTest::BoundLetters letter("\xd0\x96");
    ASSERT_TRUE(letter.IsBound());
    Send(window, {"type", "\xd0\x96"});
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return view.IsMissingFontReported(); }, 10s));
    EXPECT_EQ(Edited(single), "ab");
    view.GetWidgetAnnotations().SetFocusedWidget(nullptr);
    EXPECT_EQ(Value(single), "ab");
    view.Undo();
    EXPECT_EQ(Value(single), "");
}

TEST(TextWidgetsOnScreen, ARefusingKeystrokeKeepsTheTextForACutAndAPaste) {
    ViewWindow window(ScriptTesting::MakeForm(
        R"({"fields": ["a"], "values": {"a": "abcd"},
            "keystroke": {"a": "if (!event.willCommit) event.rc = false;"}})"));
    Ready(window);
    GUITextWidgetAnnotation* a = Field(window, "a");
    ASSERT_NE(a, nullptr);
    FocusShown(window, a);
    Send(window, {"key", "ctrl+a"});
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return a->HasSelection(); }, 10s));
    DocumentView& view = window.View();
    // The cut text reaches the clipboard before the script refuses the deletion.
    view.Cut();
    EXPECT_EQ(Edited(a), "abcd");
    const Core::Testing::ScratchFolder scratch;
    EXPECT_NE(Clipboard(scratch).find("a   b   c   d"), std::string::npos) << Clipboard(scratch);
    ASSERT_TRUE(ClipboardExchange::CopyText(u"xyz", std::string()));
    view.PasteText();
    EXPECT_EQ(Edited(a), "abcd");
}

// The clipboard and undo commands see the focused field: its typing can be undone before any
// edit of the document, its selected text cut and copied in the hand tool, and text pasted
// into it; Copy asks the permission to fill in forms, not to copy.
TEST(TextWidgetsOnScreen, TheClipboardAndUndoCommandsActOnTheFocusedField) {
    static std::vector<uint32_t> refusals;
    refusals.clear();
    DocumentPermissions::SetReporter([](uint32_t text) {
        refusals.push_back(text);
        return false;
    });
    ViewWindow window(FormPdf());
    Ready(window);
    DocumentView& view = window.View();
    window.Controller().GetPermissions().Attach(window.Document().GetFile().GetCryptSystem());
    GUITextWidgetAnnotation* single = Field(window, "single");
    ASSERT_NE(single, nullptr);
    ASSERT_FALSE(view.CanUndo());
    ASSERT_FALSE(view.CanCopy());
    FocusShown(window, single);
    TypeInto(window, "abc");
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Edited(single) == "abc"; }, 10s));
    EXPECT_TRUE(view.CanUndo());
    EXPECT_FALSE(window.Document().GetUndoHistory().CanUndo());
    EXPECT_FALSE(view.HasCopyableSelection());
    Send(window, {"key", "ctrl+a"});
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return single->HasSelection(); }, 10s));
    EXPECT_TRUE(view.HasCopyableSelection());
    EXPECT_TRUE(view.HasCuttableSelection());
    EXPECT_TRUE(view.CanCopy());
    EXPECT_TRUE(view.CanCut());
    ASSERT_TRUE(ClipboardExchange::CopyText(u"xyz", std::string()));
    ASSERT_EQ(DocumentView::QueryClipboardKind(), 3);
    EXPECT_TRUE(view.CanPasteNow());
    EXPECT_TRUE(view.CanPaste());
    EXPECT_TRUE(refusals.empty());
    // Without the focus the hand tool offers none of them.
    view.GetWidgetAnnotations().SetFocusedWidget(nullptr);
    EXPECT_FALSE(view.HasCopyableSelection());
    EXPECT_FALSE(view.CanPasteNow());
    DocumentPermissions::SetReporter(nullptr);
}

// A file that refuses filling in (qpdf --form=n --annotate=n): Copy of a field's text is
// refused with the form filling refusal (3571), a paste into the field too.
TEST(TextWidgetsOnScreen, CopyOfAFieldsTextInAFileThatRefusesFillingShowsTheFillingRefusal) {
    static std::vector<uint32_t> refusals;
    refusals.clear();
    DocumentPermissions::SetReporter([](uint32_t text) {
        refusals.push_back(text);
        return false;
    });
    const Core::Testing::ScratchFolder& folder = ViewTesting::FixtureFolder();
    const fs::path filled = folder / "text-form-filled.pdf";
    const fs::path locked = folder / "text-form-nofill.pdf";
    ASSERT_EQ(
        CodecInterop::RunTool(folder, {std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore",
                                       "fill", FormPdf().string(), filled.string(), "single=Alpha"})
            .exitCode,
        0);
    ASSERT_EQ(
        CodecInterop::RunTool(folder, {"qpdf", "--encrypt", "", "o", "256", "--form=n",
                                       "--annotate=n", "--", filled.string(), locked.string()})
            .exitCode,
        0);
    ViewWindow window(locked);
    Ready(window);
    DocumentView& view = window.View();
    window.Controller().GetPermissions().Attach(window.Document().GetFile().GetCryptSystem());
    GUITextWidgetAnnotation* single = Field(window, "single");
    ASSERT_NE(single, nullptr);
    FocusShown(window, single);
    Send(window, {"key", "ctrl+a"});
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return single->HasSelection(); }, 10s));
    EXPECT_TRUE(view.HasCopyableSelection());
    EXPECT_FALSE(view.CanCopy());
    ASSERT_TRUE(ClipboardExchange::CopyText(u"xyz", std::string()));
    ASSERT_EQ(DocumentView::QueryClipboardKind(), 3);
    EXPECT_FALSE(view.CanPaste());
    EXPECT_EQ(refusals, (std::vector<uint32_t>{3571, 3571}));
    EXPECT_EQ(Value(single), "Alpha");
    DocumentPermissions::SetReporter(nullptr);
}

// A form of pdflatex and hyperref whose fields name /Helv in their default appearance, the
// form's resources without it, and readers not asked to build appearances of their own.
fs::path TexFormPdf(const Core::Testing::ScratchFolder& folder) {
    const fs::path tex =
        folder.Write("form.tex",
                     "\\documentclass{article}\n\\usepackage{hyperref}\n\\begin{document}\n"
                     "\\begin{Form}\n\\TextField[name=name,width=10cm]{Name:}\n\\end{Form}\n"
                     "\\end{document}\n");
    CodecInterop::RunTool(folder, {"pdflatex", "-interaction=batchmode",
                                   "-output-directory=" + folder.Path().string(), tex.string()});
    const fs::path qdf = folder / "form-qdf.pdf";
    CodecInterop::RunTool(folder, {"qpdf", "--qdf", "--object-streams=disable",
                                   (folder / "form.pdf").string(), qdf.string()});
    std::ifstream in(qdf, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes =
        std::regex_replace(bytes, std::regex("/NeedAppearances true"), "/NeedAppearances false");
    bytes = std::regex_replace(bytes, std::regex("/Helv [0-9]+ 0 R"), "");
    const CodecInterop::ToolResult fixed =
        CodecInterop::RunTool(folder, {"fix-qdf", folder.Write("edited.pdf", bytes).string()});
    const fs::path pdf = folder / "tex-form.pdf";
    std::ofstream(pdf, std::ios::binary) << fixed.out;
    return pdf;
}

// Accented letters typed into a TeX form's field: the saved appearance draws every one of them,
// as pdftotext reads it.
TEST(TextWidgetsOnScreen, AccentedLettersTypedIntoATexFormAreDrawn) {
    const Core::Testing::ScratchFolder scratch;
    ViewWindow window(TexFormPdf(scratch));
    Ready(window);
    GUITextWidgetAnnotation* name = Field(window, "name");
    ASSERT_NE(name, nullptr);
    Click(window, Middle(window, name));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return FocusedName(window) == "name"; }, 10s));
    // Typed through keys of their own, as a keyboard that has the letters types them.
    const GuiTest::BoundLetters letters("Façade über crème café");
    ASSERT_TRUE(letters.IsBound());
    TypeInto(window, "Façade über crème café");
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Edited(name) == "Façade über crème café"; }, 20s))
        << Edited(name);
    window.View().GetWidgetAnnotations().SetFocusedWidget(nullptr);
    const fs::path saved = scratch / "typed.pdf";
    ASSERT_TRUE(window.Controller().Save(saved, true));
    const std::string text =
        CodecInterop::RunTool(scratch, {"pdftotext", "-raw", saved.string(), "-"}).out;
    EXPECT_NE(text.find("Façade über crème café"), std::string::npos) << text;
}

}  // namespace
