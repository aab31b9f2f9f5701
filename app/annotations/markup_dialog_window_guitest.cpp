// The pop-up note windows on a real display, driven with xdotool: a double click opens a red
// note over its pop-up rectangle with cyan title text, typing sets the note's text, author and
// date (qpdf reads them back), a drag of the strip is one undoable move that goes as far as
// the pointer even when the program handles it late, the close button closes the pop-up, a
// pop-up saved open shows at once, a note dragged out of the view snaps back inside, and a
// file that forbids comments keeps its notes read-only and in place.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtk/gtk.h>
#include <wx/textctrl.h>

#include "app/annotations/gui_markup_annotations_manager.h"
#include "app/annotations/gui_text_annotation.h"
#include "app/annotations/markup_dialog_window.h"
#include "app/commands/buttons/unborder_button.h"
#include "app/document/controller/document_permissions.h"
#include "app/document/controller/pane_views.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/document_views/view_window_test_support.h"
#include "app/view/layout/page_view.h"
#include "common/system/system_helpers.h"
#include "engine/document/model/document.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/forms/markup_annotation.h"
#include "engine/forms/popup_annotation.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

// Last: the X headers' macros would name the program's own identifiers.
#include <gdk/gdkx.h>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using ViewTesting::ScreenPixel;
using ViewTesting::ViewWindow;
using ViewTesting::WaitForFrame;

// A red note by "Anna" whose closed pop-up lies to its lower right.
std::string NotePdfmarks(bool open) {
    return std::string(
               "[ /_objdef {pop1} /type /dict /OBJ pdfmark\n"
               "[ /Rect [72 700 92 720] /Contents (Red note) /T (Anna) /C [1 0 0] "
               "/M (D:20200102030405+00'00') /Subtype /Text /Popup {pop1} "
               "/_objdef {note1} /ANN pdfmark\n"
               "[ {pop1} << /Type /Annot /Subtype /Popup /Rect [100 560 300 700] /Open ") +
           (open ? "true" : "false") + " /Parent {note1} >> /PUT pdfmark\n";
}

fs::path NotePdf() {
    return ViewTesting::MakePdf("note-window", ViewTesting::Letters(1), NotePdfmarks(false));
}

void Ready(ViewWindow& window, int32_t mode) {
    DocumentView& view = window.View();
    WaitForFrame(view);
    // The file's rights, as opening it in the program attaches them.
    window.Controller().GetPermissions().Attach(window.Document().GetFile().GetCryptSystem());
    view.SetZoom(100.0f);
    view.OnVScroll(6, 0);
    view.SetEditMode(mode);
    ViewTesting::Redrawn(view);
}

GUIMarkupAnnotation& Note(DocumentView& view) {
    EXPECT_EQ(view.GetTextAnnotations().GetCount(), 1u);
    return dynamic_cast<GUIMarkupAnnotation&>(*view.GetTextAnnotations().GetObjects().front());
}

MarkupDialogWindow* NoteWindow(DocumentView& view) {
    return dynamic_cast<MarkupDialogWindow*>(Note(view).GetDialog());
}

bool WindowShown(DocumentView& view) {
    MarkupDialogWindow* window = NoteWindow(view);
    return window != nullptr && window->IsShown();
}

void DoubleClickNote(ViewWindow& window) {
    const wxPoint at = ScreenPixel(window, {82.0f, 710.0f});
    GuiTest::Drive([&] {
        GuiTest::Activate(GuiTest::WaitForWindow("^" + window.Title() + "$", 20s));
        GuiTest::MoveMouse(at.x, at.y);
        GuiTest::Xdotool({"click", "--repeat", "2", "--delay", "60", "1"});
    });
}

// The screen rectangle of a page rectangle (points) at the view's layout.
wxRect ScreenBox(ViewWindow& window, float left, float bottom, float right, float top) {
    const wxPoint a = ScreenPixel(window, {left, top});
    const wxPoint b = ScreenPixel(window, {right, bottom});
    return wxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// Where the display shows the window: the X server's account. The toolkit's own can lag behind
// it, or keep the screen's corner that a busy window manager first reported.
wxRect OnDisplay(wxWindow& window) {
    GdkWindow* gdk = gtk_widget_get_window(window.GetHandle());
    if (gdk == nullptr)
        return wxRect();
    const GuiTest::WindowGeometry g =
        GuiTest::Geometry(std::to_string(gdk_x11_window_get_xid(gdk)));
    return wxRect(g.x, g.y, g.width, g.height);
}

// The window stands where the display put it (its position comes after it was shown, later on
// a busy machine).
testing::AssertionResult Placed(ViewWindow& window, MarkupDialogWindow& note) {
    wxRect expected;
    wxRect shown;
    if (GuiTest::PumpUntil(
            [&] {
                // Both looked at each time: the window manager may still be placing the frame.
                expected = ScreenBox(window, 100.0f, 560.0f, 300.0f, 700.0f);
                shown = OnDisplay(note);
                return std::abs(shown.x - expected.x) <= 2 && std::abs(shown.y - expected.y) <= 2;
            },
            30s))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the window at " << shown.x << "," << shown.y << ", its pop-up at " << expected.x
           << "," << expected.y << " (the toolkit: " << note.GetScreenRect().x << ","
           << note.GetScreenRect().y << ")";
}

fs::path Screenshot(const std::string& name) {
    const fs::path shot = ViewTesting::FixtureFolder() / (name + ".png");
    CodecInterop::RunTool(ViewTesting::FixtureFolder(),
                          {"import", "-window", "root", "png:" + shot.string()});
    return shot;
}

// The pixels of a screen area that are cyan (red low, green and blue high).
int CyanPixels(const fs::path& shot, const wxRect& area) {
    const std::string text =
        CodecInterop::RunTool(ViewTesting::FixtureFolder(),
                              {"convert", shot.string(), "-crop",
                               std::to_string(area.width) + "x" + std::to_string(area.height) +
                                   "+" + std::to_string(area.x) + "+" + std::to_string(area.y),
                               "+repage", "-depth", "8", "txt:-"})
            .out;
    std::istringstream lines(text);
    std::string line;
    int cyan = 0;
    while (std::getline(lines, line)) {
        const size_t open = line.find(": (");
        if (open == std::string::npos)
            continue;
        int r = 0, g = 0, b = 0;
        if (std::sscanf(line.c_str() + open + 3, "%d,%d,%d", &r, &g, &b) == 3 && r < 90 &&
            g > 170 && b > 170)
            ++cyan;
    }
    return cyan;
}

// qpdf's view of the file's text note and its pop-up: "key=value" lines.
std::string NoteKeys(const fs::path& file) {
    const Core::Testing::ScratchFolder& folder = ViewTesting::FixtureFolder();
    const CodecInterop::ToolResult json =
        CodecInterop::RunTool(folder, {"qpdf", "--json=2", file.string()});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    const fs::path dump = folder / (file.stem().string() + ".json");
    std::ofstream(dump) << json.out;
    static const char kList[] = R"(import json, sys
objects = json.load(open(sys.argv[1]))["qpdf"][1]
def get(v):
    while isinstance(v, str) and v.endswith(" R"):
        o = objects["obj:" + v]
        v = o["value"] if "value" in o else o["stream"]["dict"]
    return v
root = get(objects["trailer"]["value"]["/Root"])
page = get(get(get(root["/Pages"])["/Kids"])[0])
for ref in get(page.get("/Annots", [])):
    a = get(ref)
    if a["/Subtype"] != "/Text":
        continue
    print("Contents=" + str(get(a.get("/Contents"))))
    print("T=" + str(get(a.get("/T"))))
    print("M=" + str(get(a.get("/M"))))
    popup = get(a["/Popup"])
    print("Rect=" + json.dumps([round(float(get(v)), 1) for v in get(popup["/Rect"])]))
    print("Open=" + json.dumps(popup.get("/Open")))
)";
    return CodecInterop::RunTool(folder, {"python3", "-c", kList, dump.string()}).out;
}

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &local);
    return text;
}

std::string Utf8(const std::u16string& text) {
    std::string out;
    for (char16_t c : text)
        out += static_cast<char>(c);
    return out;
}

TEST(NoteWindows, ADoubleClickOpensTheRedNoteOverItsPopupAndTypingIsSavedWithTheUserAndToday) {
    ViewWindow window(NotePdf());
    DocumentView& view = window.View();
    window.Controller().SetSaveWindowShown(false);
    Ready(window, DocumentView::kHand);
    ASSERT_FALSE(Note(view).HasWindow());
    DoubleClickNote(window);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return WindowShown(view); }, 30s));
    MarkupDialogWindow& note = *NoteWindow(view);
    // Over the pop-up's rectangle, to the pixel but for truncation.
    EXPECT_TRUE(Placed(window, note));
    GuiTest::WaitShown(note);
    const wxRect expected = ScreenBox(window, 100.0f, 560.0f, 300.0f, 700.0f);
    const wxRect shown = OnDisplay(note);
    EXPECT_NEAR(shown.x, expected.x, 2);
    EXPECT_NEAR(shown.y, expected.y, 2);
    EXPECT_NEAR(shown.width, expected.width, 2);
    EXPECT_NEAR(shown.height, expected.height, 2);
    EXPECT_EQ(note.GetEdit()->GetValue(), wxS("Red note"));
    // Red note, cyan title text.
    EXPECT_EQ(note.GetNoteColor(), 0xFF0000u);
    EXPECT_EQ(note.GetTitleColor(), 0x00FFFFu);
    const fs::path shot = Screenshot("note-window-open");
    EXPECT_GT(CyanPixels(shot, wxRect(shown.x, shown.y, shown.width - 20,
                                      MarkupDialogWindow::kTitleHeight)),
              5);
    EXPECT_EQ(CyanPixels(shot, wxRect(shown.x - 40, shown.y + 40, 30, 30)), 0);

    // Everything selected, then "hello" typed over it.
    const wxPoint text = note.GetEdit()->GetScreenPosition() + wxPoint(20, 10);
    GuiTest::Drive([&] {
        GuiTest::ClickAt(text.x, text.y);
        GuiTest::Xdotool({"key", "ctrl+a"});
        GuiTest::Xdotool({"type", "--delay", "30", "hello"});
    });
    const std::shared_ptr<Core::MarkupAnnotation> markup = Note(view).GetMarkupAnnotation();
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return markup->GetContents() == u"hello"; }, 5s))
        << Utf8(markup->GetContents());
    const Core::Testing::ScratchFolder scratch;
    const fs::path saved = scratch / "typed.pdf";
    ASSERT_TRUE(window.Controller().Save(saved, true));
    const std::string keys = NoteKeys(saved);
    EXPECT_NE(keys.find("Contents=u:hello\n"), std::string::npos) << keys;
    EXPECT_NE(keys.find("T=u:" + Utf8(SystemHelpers::GetCurrentUserName()) + "\n"),
              std::string::npos)
        << keys;
    EXPECT_NE(keys.find("M=u:D:" + Today()), std::string::npos) << keys;
    // pdftotext and pdfinfo read the file still.
    EXPECT_EQ(CodecInterop::RunTool(scratch, {"pdfinfo", saved.string()}).exitCode, 0);
}

// The note's window opened by a double click in the edit tool, standing over its pop-up.
MarkupDialogWindow* OpenedNoteWindow(ViewWindow& window) {
    DocumentView& view = window.View();
    Ready(window, DocumentView::kEdit);
    DoubleClickNote(window);
    if (!GuiTest::PumpUntil([&] { return WindowShown(view); }, 30s)) {
        ADD_FAILURE() << "no note window";
        return nullptr;
    }
    MarkupDialogWindow& note = *NoteWindow(view);
    if (const testing::AssertionResult placed = Placed(window, note); !placed) {
        ADD_FAILURE() << placed.message() << " shown " << note.IsShown();
        return nullptr;
    }
    GuiTest::WaitShown(note);
    return &note;
}

// The strip pressed 40 pixels in, then the pointer 50 pixels right and down in five moves and
// let go. A program that handles the press late, busy with something else, finds the pointer
// already at the end when it does: the window's handler of the press then runs after the test's
// own, which moves the pointer there first.
void DragStrip(MarkupDialogWindow& window, const wxRect& note, bool handledLate) {
    const int x = note.x + 40, y = note.y + 8;
    std::atomic<bool> pressHandled{!handledLate};
    const auto late = [&](wxMouseEvent& event) {
        GuiTest::MoveMouse(x + 50, y + 50);
        pressHandled = true;
        event.Skip();
    };
    if (handledLate)
        window.Bind(wxEVT_LEFT_DOWN, late);
    GuiTest::Drive([&] {
        GuiTest::MoveMouse(x, y);
        GuiTest::Xdotool({"mousedown", "1"});
        GuiTest::WaitUntil([&] { return pressHandled.load(); });
        for (int step = 10; step <= 50; step += 10)
            GuiTest::MoveMouse(x + step, y + step);
        GuiTest::Xdotool({"mouseup", "1"});
    });
    if (handledLate)
        window.Unbind(wxEVT_LEFT_DOWN, late);
}

// The drag moved the pop-up and its window as far as the pointer went, as one undoable step.
void ExpectMovedAsThePointer(ViewWindow& window, MarkupDialogWindow& note, const wxRect& before,
                             size_t steps) {
    Core::Document& engine = window.Document();
    ASSERT_TRUE(
        GuiTest::PumpUntil([&] { return engine.GetUndoHistory().GetCount() == steps + 1; }, 30s));
    const std::shared_ptr<Core::PopupAnnotation> popup = Note(window.View()).GetPopup();
    // 50 pixels at 96 dpi are 37.5 points, down the page.
    EXPECT_NEAR(popup->GetRect().left, 137.5f, 1.5f);
    EXPECT_NEAR(popup->GetRect().top, 662.5f, 1.5f);
    EXPECT_TRUE(
        GuiTest::PumpUntil([&] { return std::abs(OnDisplay(note).x - (before.x + 50)) <= 2; }, 30s))
        << OnDisplay(note).x << " for " << before.x + 50;
}

TEST(NoteWindows, ADragOfTheStripIsOneUndoableMoveAndTheCloseButtonClosesThePopup) {
    ViewWindow window(NotePdf());
    DocumentView& view = window.View();
    window.Controller().SetSaveWindowShown(false);
    MarkupDialogWindow* opened = OpenedNoteWindow(window);
    ASSERT_NE(opened, nullptr);
    MarkupDialogWindow& note = *opened;
    Core::Document& engine = window.Document();
    const size_t steps = engine.GetUndoHistory().GetCount();
    const wxRect before = OnDisplay(note);
    DragStrip(note, before, false);
    ExpectMovedAsThePointer(window, note, before, steps);
    const std::shared_ptr<Core::PopupAnnotation> popup = Note(view).GetPopup();
    engine.GetUndoHistory().Undo(engine);
    view.Refresh();
    EXPECT_NEAR(popup->GetRect().left, 100.0f, 0.01f);
    EXPECT_NEAR(popup->GetRect().top, 700.0f, 0.01f);

    const Core::Testing::ScratchFolder scratch;
    const fs::path moved = scratch / "moved-back.pdf";
    ASSERT_TRUE(window.Controller().Save(moved, true));
    std::string keys = NoteKeys(moved);
    EXPECT_NE(keys.find("Rect=[100.0, 560.0, 300.0, 700.0]"), std::string::npos) << keys;
    EXPECT_NE(keys.find("Open=true"), std::string::npos) << keys;

    // The window back over the pop-up the undo put back, on the display too.
    ASSERT_TRUE(Placed(window, note));
    const wxPoint close = note.GetCloseButton()->GetScreenPosition() + wxPoint(8, 8);
    GuiTest::Drive([&] { GuiTest::ClickAt(close.x, close.y); });
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return !popup->IsOpen(); }, 30s));
    EXPECT_FALSE(Note(view).HasWindow());
    EXPECT_FALSE(note.IsShown());
    const fs::path closed = scratch / "closed.pdf";
    ASSERT_TRUE(window.Controller().Save(closed, true));
    keys = NoteKeys(closed);
    EXPECT_NE(keys.find("Open=false"), std::string::npos) << keys;
}

// A program busy (drawing, say) while the user drags the strip: the press is handled once the
// pointer has moved on, and the note still follows the pointer from where the strip was taken.
TEST(NoteWindows, AStripDraggedWhileTheProgramIsBusyMovesTheNoteAsFarAsThePointer) {
    ViewWindow window(NotePdf());
    MarkupDialogWindow* note = OpenedNoteWindow(window);
    ASSERT_NE(note, nullptr);
    const size_t steps = window.Document().GetUndoHistory().GetCount();
    const wxRect before = OnDisplay(*note);
    DragStrip(*note, before, true);
    ExpectMovedAsThePointer(window, *note, before, steps);
}

TEST(NoteWindows, ThePopupCommandOpensTheSelectedNotesWindowAndUndoClosesIt) {
    ViewWindow window(NotePdf());
    DocumentView& view = window.View();
    Ready(window, DocumentView::kEdit);
    const wxPoint at = ScreenPixel(window, {82.0f, 710.0f});
    GuiTest::Drive([&] {
        GuiTest::Activate(GuiTest::WaitForWindow("^" + window.Title() + "$", 20s));
        GuiTest::ClickAt(at.x, at.y);
    });
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] { return view.GetTextAnnotations().GetSelected() != nullptr; }, 30s));
    view.ToggleNotePopup();
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return WindowShown(view); }, 30s));
    MarkupDialogWindow* note = NoteWindow(view);
    Core::Document& engine = window.Document();
    ASSERT_EQ(engine.GetUndoHistory().GetCount(), 1u);
    // The program's Undo.
    view.Undo();
    EXPECT_FALSE(Note(view).GetPopup()->IsOpen());
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return !note->IsShown(); }, 30s));
    EXPECT_FALSE(Note(view).HasWindow());
}

TEST(NoteWindows, APopupSavedOpenShowsAtOnceWithAnEmptyUndoHistory) {
    const fs::path pdf =
        ViewTesting::MakePdf("note-window-open", ViewTesting::Letters(1), NotePdfmarks(true));
    ViewWindow window(pdf);
    DocumentView& view = window.View();
    Ready(window, DocumentView::kHand);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return WindowShown(view); }, 30s));
    EXPECT_EQ(window.Document().GetUndoHistory().GetCount(), 0u);
    EXPECT_FALSE(window.Document().IsModified());
}

// The program lays out a document before its window is shown, where the view has no place on
// the screen yet: a pop-up saved open waits for the window and then stands over its rectangle,
// and it follows the window when the window moves.
TEST(NoteWindows, APopupSavedOpenInAWindowNotYetShownStandsOverItsRectangleOnceShown) {
    const fs::path pdf =
        ViewTesting::MakePdf("note-window-open", ViewTesting::Letters(1), NotePdfmarks(true));
    ViewWindow window(pdf, wxSize(900, 700), false);
    DocumentView& view = window.View();
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Note(view).HasWindow(); }, 30s));
    MarkupDialogWindow& note = *NoteWindow(view);
    EXPECT_FALSE(note.IsShown());
    window.Show();
    WaitForFrame(view);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return WindowShown(view); }, 30s));
    EXPECT_TRUE(Placed(window, note));
    GuiTest::WaitShown(note);

    const wxPoint before = window.Frame().GetPosition();
    window.Frame().Move(before + wxPoint(60, 40));
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return window.Frame().GetPosition() != before; }, 30s));
    EXPECT_TRUE(Placed(window, note));
    // Placing is no change of the document.
    EXPECT_EQ(window.Document().GetUndoHistory().GetCount(), 0u);
    EXPECT_FALSE(window.Document().IsModified());
}

TEST(NoteWindows, ANoteDraggedPartlyOutOfTheViewSnapsBackInsideAndItsPopupFollows) {
    ViewWindow window(NotePdf());
    DocumentView& view = window.View();
    Ready(window, DocumentView::kHand);
    DoubleClickNote(window);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return WindowShown(view); }, 30s));
    MarkupDialogWindow& note = *NoteWindow(view);
    const std::shared_ptr<Core::PopupAnnotation> popup = Note(view).GetPopup();
    // Far to the left of the page, beyond the view's left edge.
    popup->SetRect(Math::Rectangle(-400.0f, 700.0f, -200.0f, 560.0f));
    note.RequestClamp();
    note.Place();
    const wxPoint viewOrigin = view.ClientToScreen(wxPoint(0, 0));
    EXPECT_EQ(note.GetScreenRect().x, viewOrigin.x);
    EXPECT_TRUE(note.IsShown());
    EXPECT_FALSE(note.IsOutside());
    // The pop-up follows the window: its left edge is the view's, in page space.
    Math::Point left(static_cast<float>(0), 0.0f);
    const Math::Matrix toPage = Note(view).GetDeviceMatrix().GetInverted();
    toPage.TransformPoint(left);
    EXPECT_NEAR(popup->GetRect().left, left.x, 1.0f);
    EXPECT_NEAR(popup->GetRect().right - popup->GetRect().left, 200.0f, 1.5f);
    EXPECT_TRUE(window.Document().IsModified());
}

// A refusal told: counted instead of shown.
int refusals = 0;
bool CountRefusal(uint32_t) {
    ++refusals;
    return false;
}

TEST(NoteWindows, WithoutTheRightToCommentTheNoteIsReadOnlyStaysInPlaceAndDoesNotClose) {
    const fs::path pdf =
        ViewTesting::MakePdf("note-window-locked", ViewTesting::Letters(1), NotePdfmarks(true),
                             {"--encrypt", "", "owner-secret", "256", "--annotate=n", "--"});
    DocumentPermissions::SetReporter(&CountRefusal);
    refusals = 0;
    {
        ViewWindow window(pdf);
        DocumentView& view = window.View();
        Ready(window, DocumentView::kHand);
        ASSERT_TRUE(GuiTest::PumpUntil([&] { return WindowShown(view); }, 30s));
        MarkupDialogWindow& note = *NoteWindow(view);
        GuiTest::WaitShown(note);
        EXPECT_FALSE(note.GetEdit()->IsEditable());
        const std::shared_ptr<Core::PopupAnnotation> popup = Note(view).GetPopup();
        const Math::Rectangle rect = popup->GetRect();
        const wxRect before = OnDisplay(note);
        const wxPoint close = note.GetCloseButton()->GetScreenPosition() + wxPoint(8, 8);
        GuiTest::Drive([&] {
            const int x = before.x + 40, y = before.y + 8;
            GuiTest::MoveMouse(x, y);
            GuiTest::Xdotool({"mousedown", "1"});
            GuiTest::MoveMouse(x + 30, y + 30);
            GuiTest::Xdotool({"mouseup", "1"});
            GuiTest::ClickAt(close.x, close.y);
        });
        ASSERT_TRUE(GuiTest::PumpUntil([&] { return refusals >= 2; }, 30s));
        EXPECT_EQ(popup->GetRect().left, rect.left);
        EXPECT_EQ(popup->GetRect().top, rect.top);
        EXPECT_TRUE(popup->IsOpen());
        EXPECT_TRUE(note.IsShown());
        EXPECT_EQ(window.Document().GetUndoHistory().GetCount(), 0u);
    }
    DocumentPermissions::SetReporter(nullptr);
}

}  // namespace
