// The frames of comments on a real display, driven with xdotool: the Edit tool's press on a
// square puts its frame on it and a handle resizes it, a sticky note is dragged to another
// place, each a single undo step, and the file saved then holds the new rectangles as qpdf
// reads them; hovering a shape shows its faint frame.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app/annotations/gui_annotation.h"
#include "app/annotations/gui_markup_annotations_manager.h"
#include "app/document/controller/pane_views.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/document_views/view_window_test_support.h"
#include "app/view/layout/page_view.h"
#include "app/view/transform/annotation_transformer.h"
#include "engine/document/model/document.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/forms/annotation.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using ViewTesting::ScreenPixel;
using ViewTesting::ViewWindow;

// A note at (72, 700)-(92, 720), a red square at (72, 400)-(272, 550) and a second note at
// (400, 700)-(420, 720).
const char kComments[] =
    "[ /Rect [72 700 92 720] /Contents (A note) /Subtype /Text /ANN pdfmark\n"
    "[ /Rect [72 400 272 550] /C [1 0 0] /BS << /W 3 >> /Subtype /Square /ANN pdfmark\n"
    "[ /Rect [400 700 420 720] /Contents (Another) /Subtype /Text /ANN pdfmark\n";

void Ready(ViewWindow& window) {
    DocumentView& view = window.View();
    ViewTesting::WaitForFrame(view);
    view.SetZoom(100.0f);
    view.OnVScroll(6, 0);
    view.SetEditMode(DocumentView::kEdit);
    ViewTesting::Redrawn(view);
}

// Press at one page point, move in steps to the other and, once the view shows the annotation
// `reached` there, release: as a hand drags. Waits for the release to be handled.
void DragOnPage(ViewWindow& window, const Math::Point& from, const Math::Point& to,
                const std::function<bool()>& reached) {
    const wxPoint a = ScreenPixel(window, from);
    const wxPoint b = ScreenPixel(window, to);
    GuiTest::Drive([&] {
        GuiTest::Activate(GuiTest::WaitForWindow("^" + window.Title() + "$", 20s));
        GuiTest::MoveMouse(a.x, a.y);
        GuiTest::Xdotool({"mousedown", "1"});
        for (int step = 1; step <= 4; ++step)
            GuiTest::MoveMouse(a.x + (b.x - a.x) * step / 4, a.y + (b.y - a.y) * step / 4);
        // A motion the view has not taken yet is given again, one pixel aside and back.
        for (int tries = 0; tries < 50; ++tries) {
            bool there = false;
            GuiTest::RunOnGuiThread([&] { there = reached(); });
            if (there)
                break;
            GuiTest::MoveMouse(b.x + 1, b.y);
            GuiTest::MoveMouse(b.x, b.y);
        }
        GuiTest::Xdotool({"mouseup", "1"});
    });
    DocumentView& view = window.View();
    GuiTest::PumpUntil(
        [&] {
            return view.GetActiveTransformer() != nullptr &&
                   !view.GetActiveTransformer()->IsDragging();
        },
        5s);
}

// A pixel at 100 % is three quarters of a point.
bool Near(const Math::Rectangle& r, float left, float bottom, float right, float top) {
    return std::fabs(r.left - left) < 1.5f && std::fabs(r.bottom - bottom) < 1.5f &&
           std::fabs(r.right - right) < 1.5f && std::fabs(r.top - top) < 1.5f;
}

std::string Describe(const Math::Rectangle& r) {
    return std::to_string(r.left) + " " + std::to_string(r.bottom) + " " + std::to_string(r.right) +
           " " + std::to_string(r.top);
}

// The /Rect of the square and the note of a saved file, as qpdf reads them, whole points.
std::string SavedRects(const fs::path& file) {
    const Core::Testing::ScratchFolder& folder = ViewTesting::FixtureFolder();
    const CodecInterop::ToolResult json =
        CodecInterop::RunTool(folder, {"qpdf", "--json=2", file.string()});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    const fs::path dump = folder / (file.stem().string() + ".json");
    std::ofstream(dump) << json.out;
    return CodecInterop::RunTool(
               folder,
               {"python3", "-c",
                "import json, sys\n"
                "for k, o in json.load(open(sys.argv[1]))['qpdf'][1].items():\n"
                "    v = o.get('value')\n"
                "    if isinstance(v, dict) and v.get('/Subtype') in ('/Square', '/Text'):\n"
                "        print(v['/Subtype'], [round(x) for x in v['/Rect']])\n",
                dump.string()})
        .out;
}

TEST(AnnotationFrames, AHandleResizesTheSquareForTheSavedFileAndUndoPutsItBack) {
    ViewWindow window(
        ViewTesting::MakePdf("annotation-frames", ViewTesting::Letters(1), kComments));
    DocumentView& view = window.View();
    window.Controller().SetSaveWindowShown(false);
    Ready(window);
    ASSERT_FALSE(view.GetShapeAnnotations().GetObjects().empty());
    GUIAnnotation& square = *view.GetShapeAnnotations().GetObjects().begin()->get();
    const std::shared_ptr<Core::Annotation> engine = square.GetAnnotation();
    // The press on the right edge's middle selects the square and takes that handle at once.
    const auto resized = [&] { return Near(engine->GetRect(), 72.0f, 400.0f, 322.0f, 550.0f); };
    DragOnPage(window, {272.0f, 475.0f}, {322.0f, 475.0f}, resized);
    ASSERT_TRUE(resized()) << Describe(engine->GetRect());
    ASSERT_NE(view.GetActiveTransformer(), nullptr);
    EXPECT_EQ(view.GetActiveTransformer()->GetKind(), ShapeAnnotationsTransformer::kKind);
    EXPECT_TRUE(view.GetActiveTransformer()->IsActive());
    EXPECT_TRUE(square.IsSelected());
    EXPECT_EQ(window.Controller().GetPropertiesView()->GetShownAnnotation(), &square);
    Core::Document& document = *view.GetEngineDocument();
    EXPECT_EQ(document.GetUndoHistory().GetCount(), 1u);
    EXPECT_TRUE(window.Document().IsModified());

    const Core::Testing::ScratchFolder scratch;
    const fs::path saved = scratch / "resized.pdf";
    ASSERT_TRUE(window.Controller().Save(saved, true));
    const Math::Rectangle r = engine->GetRect();
    const std::string expected = "/Square [" + std::to_string(std::lround(r.left)) + ", " +
                                 std::to_string(std::lround(r.bottom)) + ", " +
                                 std::to_string(std::lround(r.right)) + ", " +
                                 std::to_string(std::lround(r.top)) + "]";
    EXPECT_NE(SavedRects(saved).find(expected), std::string::npos) << SavedRects(saved);

    view.Undo();
    EXPECT_TRUE(Near(engine->GetRect(), 72.0f, 400.0f, 272.0f, 550.0f))
        << Describe(engine->GetRect());
    // A frame still there follows the square back.
    if (Transformer* frame = view.GetActiveTransformer())
        EXPECT_EQ(frame->HitTest({300.0f, 475.0f}), TransformCursor::kNone);
    const fs::path undone = scratch / "undone.pdf";
    ASSERT_TRUE(window.Controller().Save(undone, true));
    EXPECT_NE(SavedRects(undone).find("/Square [72, 400, 272, 550]"), std::string::npos)
        << SavedRects(undone);
}

TEST(AnnotationFrames, ANoteIsDraggedKeepingItsSizeAsOneUndoStep) {
    ViewWindow window(
        ViewTesting::MakePdf("annotation-frames", ViewTesting::Letters(1), kComments));
    DocumentView& view = window.View();
    window.Controller().SetSaveWindowShown(false);
    Ready(window);
    ASSERT_FALSE(view.GetTextAnnotations().GetObjects().empty());
    GUIAnnotation& note = *view.GetTextAnnotations().GetObjects().begin()->get();
    const std::shared_ptr<Core::Annotation> engine = note.GetAnnotation();
    const auto moved = [&] { return Near(engine->GetRect(), 172.0f, 600.0f, 192.0f, 620.0f); };
    DragOnPage(window, {82.0f, 710.0f}, {182.0f, 610.0f}, moved);
    ASSERT_TRUE(moved()) << Describe(engine->GetRect());
    // A second drag of the note in its frame deselects every other note.
    GUIAnnotation& other = *std::next(view.GetTextAnnotations().GetObjects().begin())->get();
    other.SetSelected(true);
    const auto movedAgain = [&] { return Near(engine->GetRect(), 172.0f, 500.0f, 192.0f, 520.0f); };
    DragOnPage(window, {182.0f, 610.0f}, {182.0f, 510.0f}, movedAgain);
    ASSERT_TRUE(movedAgain()) << Describe(engine->GetRect());
    EXPECT_FALSE(other.IsSelected());
    EXPECT_TRUE(note.IsSelected());
    EXPECT_NEAR(engine->GetRect().Width(), 20.0f, 0.001f);
    EXPECT_NEAR(engine->GetRect().Height(), 20.0f, 0.001f);
    ASSERT_NE(view.GetActiveTransformer(), nullptr);
    EXPECT_EQ(view.GetActiveTransformer()->GetKind(), TextAnnotationTransformer::kKind);
    EXPECT_EQ(view.GetEngineDocument()->GetUndoHistory().GetCount(), 2u);
    view.Undo();
    ASSERT_TRUE(moved()) << Describe(engine->GetRect());
    view.Undo();
    EXPECT_TRUE(Near(engine->GetRect(), 72.0f, 700.0f, 92.0f, 720.0f))
        << Describe(engine->GetRect());
}

TEST(AnnotationFrames, HoveringAShapeShowsItsFaintFrameThatGoesWhenThePointerLeavesIt) {
    ViewWindow window(
        ViewTesting::MakePdf("annotation-frames", ViewTesting::Letters(1), kComments));
    DocumentView& view = window.View();
    Ready(window);
    ASSERT_FALSE(view.GetShapeAnnotations().GetObjects().empty());
    GUIAnnotation& square = *view.GetShapeAnnotations().GetObjects().begin()->get();
    const auto hoverFrame = [&] {
        const Transformer* frame = view.GetActiveTransformer();
        return frame != nullptr && frame->GetKind() == ShapeAnnotationsTransformer::kKind &&
               !frame->IsActive();
    };
    const auto moveTo = [&](const Math::Point& pagePoint) {
        const wxPoint at = ScreenPixel(window, pagePoint);
        GuiTest::Drive([&] {
            GuiTest::Activate(GuiTest::WaitForWindow("^" + window.Title() + "$", 20s));
            GuiTest::MoveMouse(at.x, at.y);
            GuiTest::MoveMouse(at.x + 1, at.y);
        });
    };
    // Inside the square's border: the frame without handles, the square not selected.
    moveTo({172.0f, 430.0f});
    ASSERT_TRUE(GuiTest::PumpUntil(hoverFrame, 5s));
    EXPECT_FALSE(square.IsSelected());
    EXPECT_EQ(view.GetActiveTransformer()->HitTest({172.0f, 430.0f}), TransformCursor::kMove);
    // Beside it the frame goes.
    moveTo({450.0f, 480.0f});
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return !hoverFrame(); }, 5s));
    EXPECT_FALSE(square.IsSelected());
}

// A reportlab form with the text field "a" at (72, 700)-(272, 724), made once.
fs::path TextFieldForm() {
    const fs::path pdf = ViewTesting::FixtureFolder() / "one-text-field.pdf";
    if (!fs::exists(pdf)) {
        const CodecInterop::ToolResult made = CodecInterop::RunTool(
            ViewTesting::FixtureFolder(),
            {"/usr/bin/python3", std::string(VORLA_FIXTURES_DIR) + "/../scripting/script_form.py",
             pdf.string(), R"({"fields": ["a"]})"});
        EXPECT_EQ(made.exitCode, 0) << made.err;
    }
    return pdf;
}

TEST(AnnotationFrames, AFormFieldIsFramedByAPressAlsoWithCommentsHidden) {
    ViewWindow window(TextFieldForm());
    DocumentView& view = window.View();
    Ready(window);
    view.SetCommentsHidden(true);
    ViewTesting::Redrawn(view);
    const wxPoint field = view.ScreenToClient(ScreenPixel(window, {150.0f, 712.0f}));
    view.OnLButtonDown(0, POINT{field.x, field.y});
    view.OnLButtonUp(0, POINT{field.x, field.y});
    ASSERT_NE(view.GetActiveTransformer(), nullptr);
    EXPECT_EQ(view.GetActiveTransformer()->GetKind(), Transformer::kWidget);
    EXPECT_TRUE(view.GetActiveTransformer()->IsActive());
    EXPECT_EQ(window.Document().GetUndoHistory().GetCount(), 0u);
}

}  // namespace
