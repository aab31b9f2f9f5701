// The frames of comments over a Ghostscript file as a view without a window shows them: a
// square resized by its handles and a sticky note moved, live, each release one undo step,
// written back to the file that qpdf reads.

#include "app/view/transform/annotation_transformer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/annotations/form_widget_test_session.h"
#include "app/annotations/gui_markup_annotations_manager.h"
#include "app/annotations/gui_square_annotation.h"
#include "app/annotations/gui_text_annotation.h"
#include "app/annotations/gui_widget_annotation.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/layout/page_view.h"
#include "app/view/transform/matrix_anchor.h"
#include "app/view/transform/transform_test_support.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/forms/annotation.h"
#include "engine/forms/form_field.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using TransformTesting::ViewMatrix;
using ViewTesting::FakeView;

// A note at (72, 700)-(92, 720) and a red square at (72, 400)-(272, 550).
const char kComments[] =
    "[ /Rect [72 700 92 720] /Contents (A note) /Subtype /Text /ANN pdfmark\n"
    "[ /Rect [72 400 272 550] /C [1 0 0] /BS << /W 3 >> /Subtype /Square /ANN pdfmark\n";

// Opens a one-page file holding the two comments above and loads it into two separate managers.
// Each manager ends up with a single object, which is why Square() and Note() can simply take the
// first one. Every test builds its own Session, so rectangles and undo counts start afresh.
struct Session {
    Session() {
        // The XDG variables must point into the scratch folder before the controller is created,
        // so that settings looked up through them come from there and not from the home directory
        // of whoever runs the tests.
        environment.Set("XDG_CONFIG_HOME", scratch.Path().string());
        environment.Set("XDG_DATA_HOME", (scratch.Path() / "data").string());
        controller = std::make_shared<DocumentController>();
        view = std::make_unique<FakeView>(controller);
        document->AddView(view.get());
        controller->SetDocument(document.get());
        controller->SetSaveWindowShown(false);
        const fs::path path = ViewTesting::MakePdf(
            "transform-comments", std::vector<ViewTesting::PageSpec>(1), kComments);
        // A constructor cannot use the ASSERT macros, because they return from the function; a
        // failed open is therefore only reported and the setup goes on.
        EXPECT_TRUE(controller->Open(path, Core::FileInfoDefaults{}, false)) << path;
        view->SetZoom(30.0f);
        view->Refresh();
        // The casts are needed because a braced list in a range-for must have one element type,
        // and the two managers are of different classes.
        for (GUIMarkupAnnotationsManager* manager :
             {static_cast<GUIMarkupAnnotationsManager*>(&notes),
              static_cast<GUIMarkupAnnotationsManager*>(&shapes)}) {
            manager->LoadAnnotations(view->GetPageManager(), *view);
            manager->UpdatePageViews(view->GetPageManager());
        }
    }
    ~Session() {
        // Refreshing with true makes the managers let their on-screen objects go while the view
        // and document still exist. The controller reference goes next, and the page workers stop
        // before any member is destroyed.
        notes.Refresh(true);
        shapes.Refresh(true);
        controller.reset();
        document->StopPageWorkers();
    }
    Core::Document& Engine() { return *view->GetEngineDocument(); }
    // Tests compare this count with absolute numbers, which works because opening the file and
    // loading the comments adds no step.
    size_t Steps() { return Engine().GetUndoHistory().GetCount(); }
    // The reference is valid only while the manager keeps the object. After shapes.Refresh(true)
    // neither an earlier reference nor a new call may be used.
    GUIAnnotation& Square() { return *shapes.GetObjects().begin()->get(); }
    GUIAnnotation& Note() { return *notes.GetObjects().begin()->get(); }
    Math::Rectangle SquareRect() { return Square().GetAnnotation()->GetRect(); }
    // The frame over the square as a view at 100 % shows it.
    std::unique_ptr<ShapeAnnotationsTransformer> SquareFrame() {
        // A page unit is 1/72 inch, so at 96 pixels per inch the scale is 96 / 72 = 4/3. The
        // view's own zoom does not enter here: the tests hand page points straight to the frame.
        auto frame = std::make_unique<ShapeAnnotationsTransformer>(0, Square());
        frame->SetViewMatrix(ViewMatrix(4.0f / 3.0f, 0));
        return frame;
    }
    // The /Rect of each annotation of the saved file, as qpdf reads it.
    std::string SavedRects(const std::string& name) {
        // The rectangles pass through an independent reader: the controller saves, qpdf turns the
        // file into JSON and Python prints one line per square or note. Rounding to two places
        // makes 298.6667 read 298.67. Python prints a whole JSON number without a decimal point,
        // so an expected 72.0 also relies on the file storing a real number.
        const fs::path saved = scratch / (name + ".pdf");
        EXPECT_TRUE(controller->Save(saved, true));
        const CodecInterop::ToolResult json =
            CodecInterop::RunTool(scratch, {"qpdf", "--json=2", saved.string()});
        EXPECT_EQ(json.exitCode, 0) << json.err;
        const fs::path dump = scratch.Write(name + ".json", json.out);
        return CodecInterop::RunTool(
                   scratch, {"python3", "-c",
                             "import json, sys\n"
                             "for k, o in json.load(open(sys.argv[1]))['qpdf'][1].items():\n"
                             "    v = o.get('value')\n"
                             "    if isinstance(v, dict) and v.get('/Subtype') in "
                             "('/Square', '/Text'):\n"
                             "        print(v['/Subtype'], [round(x, 2) for x in v['/Rect']])\n",
                             dump.string()})
            .out;
    }

    // Members are destroyed from the bottom up, so their order matters: the managers go before the
    // view, the view before the document that was given its raw pointer, and the scratch folder
    // last, after everything that may still use files in it.
    Core::Testing::ScratchFolder scratch;
    Platform::Testing::ScopedEnvironment environment;
    std::unique_ptr<PDFDocument> document = std::make_unique<PDFDocument>();
    std::shared_ptr<DocumentController> controller;
    std::unique_ptr<FakeView> view;
    GUITextAnnotationsManager notes;
    GUIShapeAnnotationsManager shapes;
};

// A wrong id fails loudly: at() throws for one past the end, and a negative id becomes a huge
// size_t and throws as well. The reference cast throws std::bad_cast if the anchor is not a
// scaling one.
Math::Point HandleAt(const Transformer& frame, int32_t id) {
    return dynamic_cast<const ScaleMatrixAnchor&>(*frame.GetAnchors().at(static_cast<size_t>(id)))
        .GetPosition();
}

void ExpectRect(const Math::Rectangle& actual, float left, float bottom, float right, float top) {
    EXPECT_NEAR(actual.left, left, 0.01f);
    EXPECT_NEAR(actual.bottom, bottom, 0.01f);
    EXPECT_NEAR(actual.right, right, 0.01f);
    EXPECT_NEAR(actual.top, top, 0.01f);
}

// The kinds are compared with literal numbers and not with kKind, so renumbering a constant fails
// here. Each is a single bit, from 32 for the note to 2048 for the general frame.
TEST(AnnotationTransformers, KindsAreTheirBitsAndTheFrameIsRedWithEightHandles) {
    Session session;
    GUIAnnotation& square = session.Square();
    // The kind comes from the transformer's class and not from the annotation's subtype, so one
    // square serves for all of these. Each temporary is gone by the end of its line and deselects
    // the square again.
    EXPECT_EQ(AnnotationTransformer(0, square).GetKind(), 2048);
    EXPECT_EQ(LinkAnnotationsTransformer(0, square).GetKind(), 64);
    EXPECT_EQ(StampAnnotationsTransformer(0, square).GetKind(), 128);
    EXPECT_EQ(InkAnnotationsTransformer(0, square).GetKind(), 256);
    const std::unique_ptr<ShapeAnnotationsTransformer> frame = session.SquareFrame();
    EXPECT_EQ(frame->GetKind(), 512);
    // The mask drops the top byte, so only red, green and blue are compared.
    EXPECT_EQ(frame->GetFrameColor() & 0xFFFFFFu, 0xFF0000u);
    ASSERT_EQ(frame->GetAnchors().size(), 8u);
    // The centre of the square: (72 + 272) / 2 = 172 and (400 + 550) / 2 = 475.
    EXPECT_EQ(frame->GetCenter(), Math::Point(172.0f, 475.0f));
    TextAnnotationTransformer note(0, session.Note());
    EXPECT_EQ(note.GetKind(), 32);
    EXPECT_TRUE(note.GetAnchors().empty());
}

TEST(AnnotationTransformers, InsideMovesOnAHandleResizesAndBesideNothing) {
    Session session;
    const std::unique_ptr<ShapeAnnotationsTransformer> frame = session.SquareFrame();
    EXPECT_EQ(frame->HitTest({172.0f, 475.0f}), TransformCursor::kMove);
    // The handle squares overlap the rectangle's corner: the handle wins.
    const int32_t corner = frame->HitTest({272.0f, 400.0f});
    EXPECT_NE(corner, TransformCursor::kNone);
    EXPECT_NE(corner, TransformCursor::kMove);
    // The point is level with the centre but 128 units right of the edge at 272, well beyond the
    // reach of the side handle.
    EXPECT_EQ(frame->HitTest({400.0f, 475.0f}), TransformCursor::kNone);
}

TEST(AnnotationTransformers,
     ACornerHandleResizesLiveFromTheOppositeCornerInProportionAndUndoesInOneStep) {
    Session session;
    const std::unique_ptr<ShapeAnnotationsTransformer> frame = session.SquareFrame();
    // Hand-placed: the corner at the square's right bottom, (272, 400).
    Math::Point corner;
    // The handle is found by its position, so the test does not depend on how corners are
    // numbered. If none stands there, the assertion after the loop stops the test.
    for (int32_t id = 0; id < 8; ++id)
        if (HandleAt(*frame, id) == Math::Point(272.0f, 400.0f))
            corner = HandleAt(*frame, id);
    ASSERT_EQ(corner, Math::Point(272.0f, 400.0f));
    frame->OnMouseDown(corner, false);
    // The pointer asks for 250 by 170, factors of 1.25 and 1.133. The height's factor is the one
    // applied to both sides, so the right edge lands at 72 + 226.67 = 298.67 and not under the
    // pointer, while the corner at (72, 550) stays put.
    frame->OnMouseMove({322.0f, 380.0f});
    // A corner keeps the proportions: 170 high of 150 makes 200 wide 226.67. The engine
    // annotation follows the pointer before the release.
    ExpectRect(session.SquareRect(), 72.0f, 380.0f, 298.67f, 550.0f);
    frame->OnMouseUp({322.0f, 380.0f}, TransformTesting::kLetterBox);
    ExpectRect(session.SquareRect(), 72.0f, 380.0f, 298.67f, 550.0f);
    EXPECT_EQ(session.Steps(), 1u);
    EXPECT_TRUE(session.document->IsModified());
    // The streamed message is evaluated only when the expectation fails, so a passing run saves
    // the file once.
    EXPECT_NE(session.SavedRects("saved1").find("/Square [72.0, 380.0, 298.67, 550.0]"),
              std::string::npos)
        << session.SavedRects("saved1");
    session.Engine().GetUndoHistory().Undo(session.Engine());
    ExpectRect(session.SquareRect(), 72.0f, 400.0f, 272.0f, 550.0f);
}

TEST(AnnotationTransformers, AResizeBelowATenthOfAUnitKeepsTheLastLargerRectangle) {
    Session session;
    const std::unique_ptr<ShapeAnnotationsTransformer> frame = session.SquareFrame();
    // Handle 3 is the middle of the right side, at height (400 + 550) / 2 = 475; the assertion
    // pins that numbering.
    const Math::Point right = HandleAt(*frame, 3);
    ASSERT_EQ(right, Math::Point(272.0f, 475.0f));
    frame->OnMouseDown(right, false);
    // The first move leaves the square 100 wide. The second would leave 72.05 - 72 = 0.05, under
    // the minimum of 0.1, so it is not written and the 100 remains.
    frame->OnMouseMove({172.0f, 475.0f});
    frame->OnMouseMove({72.05f, 475.0f});
    ExpectRect(session.SquareRect(), 72.0f, 400.0f, 172.0f, 550.0f);
    frame->OnMouseUp({72.05f, 475.0f}, TransformTesting::kLetterBox);
    ExpectRect(session.SquareRect(), 72.0f, 400.0f, 172.0f, 550.0f);
    // The frame shows the annotation where it stayed.
    ExpectRect(frame->GetBoundingRectangle(), 72.0f, 400.0f, 172.0f, 550.0f);
    // The refused move does not cancel the drag: the square is still narrower than at the press,
    // so a step is recorded, and undoing it returns to the pressed width of 200, not to the 100
    // reached on the way.
    ASSERT_EQ(session.Steps(), 1u);
    session.Engine().GetUndoHistory().Undo(session.Engine());
    ExpectRect(session.SquareRect(), 72.0f, 400.0f, 272.0f, 550.0f);
}

TEST(AnnotationTransformers, AClickOrADragThatEndsWhereItBeganAddsNoUndoStep) {
    Session session;
    const std::unique_ptr<ShapeAnnotationsTransformer> frame = session.SquareFrame();
    TransformTesting::Drag(*frame, {172.0f, 475.0f}, {172.0f, 475.0f});
    // The move to (200, 500) changes the annotation live, yet coming back leaves no step: what
    // counts is the rectangle at the release against the one at the press, not whether anything
    // moved between.
    frame->OnMouseDown({172.0f, 475.0f}, true);
    frame->OnMouseMove({200.0f, 500.0f});
    frame->OnMouseMove({172.0f, 475.0f});
    frame->OnMouseUp({172.0f, 475.0f}, TransformTesting::kLetterBox);
    EXPECT_EQ(session.Steps(), 0u);
    ExpectRect(session.SquareRect(), 72.0f, 400.0f, 272.0f, 550.0f);
}

TEST(AnnotationTransformers, ASquareDraggedOffThePageComesBackTouchingIt) {
    Session session;
    const std::unique_ptr<ShapeAnnotationsTransformer> frame = session.SquareFrame();
    // The drag goes 1172 units left, which unchecked would leave the square between -1100 and
    // -900. The test asks only that its right edge is back at 0 or beyond and that its width is
    // intact, not for an exact place.
    TransformTesting::Drag(*frame, {172.0f, 475.0f}, {-1000.0f, 475.0f});
    const Math::Rectangle rect = session.SquareRect();
    EXPECT_GE(rect.right, 0.0f);
    EXPECT_NEAR(rect.Width(), 200.0f, 0.01f);
    EXPECT_EQ(session.Steps(), 1u);
}

TEST(AnnotationTransformers, ANoteIsOnlyMovedKeepingItsSizeAndSavedWhereItWent) {
    Session session;
    // Held by pointer so that the test can destroy it before the session ends and see the note
    // deselected.
    auto note = std::make_unique<TextAnnotationTransformer>(0, session.Note());
    EXPECT_TRUE(session.Note().IsSelected());
    EXPECT_EQ(note->HitTest({82.0f, 710.0f}), TransformCursor::kMove);
    EXPECT_EQ(note->HitTest({120.0f, 710.0f}), TransformCursor::kNone);
    note->OnMouseDown({82.0f, 710.0f}, true);
    // The pointer moves by (100, -100), so the corner at (72, 700) goes to (172, 600) and the 20
    // by 20 size stays.
    note->OnMouseMove({182.0f, 610.0f});
    ExpectRect(session.Note().GetAnnotation()->GetRect(), 172.0f, 600.0f, 192.0f, 620.0f);
    note->OnMouseUp({182.0f, 610.0f}, TransformTesting::kLetterBox);
    EXPECT_EQ(session.Steps(), 1u);
    EXPECT_NE(session.SavedRects("saved3").find("/Text [172.0, 600.0, 192.0, 620.0]"),
              std::string::npos)
        << session.SavedRects("saved3");
    note.reset();
    EXPECT_FALSE(session.Note().IsSelected());
    // The undo step works without the transformer that recorded it, which is already destroyed
    // here.
    session.Engine().GetUndoHistory().Undo(session.Engine());
    ExpectRect(session.Note().GetAnnotation()->GetRect(), 72.0f, 700.0f, 92.0f, 720.0f);
}

TEST(AnnotationTransformers, AFrameWhoseObjectItsManagerLetGoChangesNothing) {
    Session session;
    const std::unique_ptr<ShapeAnnotationsTransformer> frame = session.SquareFrame();
    // The engine annotation must be fetched before the refresh, since Square() has nothing to
    // return afterwards. Holding it keeps its rectangle readable once the on-screen object is
    // gone.
    const std::shared_ptr<Core::Annotation> engine = session.Square().GetAnnotation();
    TextAnnotationTransformer note(0, session.Note());
    session.shapes.Refresh(true);
    session.notes.Refresh(true);
    EXPECT_EQ(frame->GetAnnotation(), nullptr);
    TransformTesting::Drag(*frame, {172.0f, 475.0f}, {300.0f, 300.0f});
    TransformTesting::Drag(note, {82.0f, 710.0f}, {300.0f, 300.0f});
    ExpectRect(engine->GetRect(), 72.0f, 400.0f, 272.0f, 550.0f);
    EXPECT_EQ(session.Steps(), 0u);
}

// A form field's widget: reportlab's text field "a" stands at (72, 700)-(272, 724). Its right
// handle dragged 50 units right makes it 250 wide, saved so; one undo gives the 200 back.
TEST(AnnotationTransformers, AFieldsWidgetStretchedByItsSideHandleIsSavedAtItsNewWidth) {
    FormWidgetTesting::Session form(R"({"fields": ["a"]})");
    ASSERT_TRUE(form.loaded);
    GUIWidgetAnnotation* widget = form.Widget("a");
    ASSERT_NE(widget, nullptr);
    // The width before the drag, 272 - 72 = 200, is read from a saved file too, so the 250 found
    // later can only come from the drag.
    EXPECT_EQ(form.SavedFields(), "a p1 200x24\n");
    WidgetAnnotationsTransformer frame(0, *widget);
    frame.SetViewMatrix(ViewMatrix(4.0f / 3.0f, 0));
    EXPECT_EQ(frame.GetKind(), WidgetAnnotationsTransformer::kKind);
    ASSERT_EQ(HandleAt(frame, 3), Math::Point(272.0f, 712.0f));
    frame.OnMouseDown({272.0f, 712.0f}, false);
    frame.OnMouseMove({322.0f, 712.0f});
    frame.OnMouseUp({322.0f, 712.0f}, TransformTesting::kLetterBox);
    // A side handle changes one axis only: the width becomes 322 - 72 = 250 and the height stays
    // 24, where a corner would have scaled both.
    ExpectRect(widget->GetWidget()->GetRect(), 72.0f, 700.0f, 322.0f, 724.0f);
    Core::Document& engine = *form.view->GetEngineDocument();
    EXPECT_EQ(engine.GetUndoHistory().GetCount(), 1u);
    EXPECT_EQ(form.SavedFields(), "a p1 250x24\n");
    engine.GetUndoHistory().Undo(engine);
    ExpectRect(widget->GetWidget()->GetRect(), 72.0f, 700.0f, 272.0f, 724.0f);
    EXPECT_EQ(form.SavedFields(), "a p1 200x24\n");
}

// Green with red and blue taken away by at least `depth`, as a translucent green line over white.
bool Greenish(uint32_t rgb, uint32_t depth) {
    // Red is taken without a mask, so the pixel's top byte must be zero; otherwise red would
    // exceed 0xFF and the test below would fail.
    const uint32_t red = rgb >> 16;
    const uint32_t green = (rgb >> 8) & 0xFFu;
    const uint32_t blue = rgb & 0xFFu;
    // With a depth of 32, red and blue may be at most 223. White fails, as 255 + 32 is over 255,
    // and so does the red frame.
    return green >= 0xF0u && red + depth <= 0xFFu && blue + depth <= 0xFFu;
}

// A radio group of three buttons, reportlab's 20 x 20 at x 420, 450 and 480 from y 700, beside
// the text field "a" at (72, 700)-(272, 724): the frame on the first button outlines the other
// two in translucent green, and neither the text field nor the buttons' insides.
TEST(AnnotationTransformers, AWidgetsFrameOutlinesTheOtherWidgetsOfItsFieldInGreen) {
    FormWidgetTesting::Session form(R"({"fields": ["a"], "radios": {"g": ["x", "y", "z"]}})");
    ASSERT_TRUE(form.loaded);
    const std::shared_ptr<Core::FormField> group = form.Field("g");
    ASSERT_NE(group, nullptr);
    // With three widgets there are two siblings to outline, which the loop below visits by their
    // left edges.
    ASSERT_EQ(group->GetWidgets().size(), 3u);
    GUIWidgetAnnotation* first = form.Widget("g");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->GetPageView(), nullptr);
    WidgetAnnotationsTransformer frame(0, *first);
    // The frame takes the view's real matrix, because the sampled pixels are found with the same
    // view's PageToClient; a fixed scale would put the lines elsewhere.
    frame.SetViewMatrix(form.view->GetPageViewMatrix(*first->GetPageView()));
    TransformTesting::Canvas canvas(2000, 2000);
    frame.Paint(canvas.Surface());
    // The pixel of a page point, and the one left of it: a line on a pixel's edge covers both.
    const auto onLine = [&](const Math::Point& pagePoint) {
        Math::Point client;
        form.view->PageToClient(client, pagePoint, 0);
        const int x = static_cast<int>(std::floor(client.x));
        const int y = static_cast<int>(std::floor(client.y));
        return Greenish(canvas.At(x, y), 0x20) || Greenish(canvas.At(x - 1, y), 0x20) ||
               Greenish(canvas.At(x, y - 1), 0x20) || Greenish(canvas.At(x - 1, y - 1), 0x20);
    };
    for (const float left : {450.0f, 480.0f}) {
        SCOPED_TRACE(left);
        // The left, right and bottom edges of a sibling are sampled at their middles, then its
        // centre, 10 units from every side, which would turn green only if the outline were
        // filled.
        EXPECT_TRUE(onLine({left, 710.0f}));
        EXPECT_TRUE(onLine({left + 20.0f, 710.0f}));
        EXPECT_TRUE(onLine({left + 10.0f, 700.0f}));
        EXPECT_FALSE(onLine({left + 10.0f, 710.0f}));
    }
    // The framed button itself has the red frame, the text field nothing.
    EXPECT_FALSE(onLine({420.0f, 710.0f}));
    // The text field lies on the same page but belongs to another field, so this shows that
    // outlines are chosen by field and not by page.
    EXPECT_FALSE(onLine({72.0f, 712.0f}));
}

}  // namespace
