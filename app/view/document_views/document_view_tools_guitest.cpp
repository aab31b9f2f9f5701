// The document view's tools in a window on a real display: edit modes with their cursors and
// teardowns, the crop tool's undoable commit over a real image, keys and the wheel, the
// permission refusal, the blinking caret on the screen and the turned cursors.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "app/document/controller/document_permissions.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/shell/ui_images/cursor.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/document_views/view_window_test_support.h"
#include "app/view/transform/image_transformer.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"
#include "engine/syntax/parser/save_context.h"
#include "tests/support/page_screenshot.h"
#include "tests/support/ppm_raster.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using ViewTesting::MessageCloser;
using ViewTesting::ScreenPixel;
using ViewTesting::ViewWindow;
using ViewTesting::WaitForFrame;
using ViewTesting::WindowPixel;

fs::path ThreePages() {
    return ViewTesting::MakePdf("three", ViewTesting::Letters(3));
}

bool ShowsCursor(DocumentView& view, int32_t index) {
    return view.GetCursor().IsSameAs(Cursor::Instance().GetCursor(index));
}

TEST(DocumentViewTools, EditModesAnswerTheirCursorsAndFinishTheModeTheyLeave) {
    ViewWindow window(ThreePages());
    DocumentView& view = window.View();
    WaitForFrame(view);
    Cursor& cursors = Cursor::Instance();

    struct Case {
        int32_t mode;
        int32_t answer;
        bool cursorSet;
    };
    const Case cases[] = {
        {DocumentView::kHand, 5, true},    {DocumentView::kSnapshot, 3, true},
        {DocumentView::kEdit, 0, true},    {DocumentView::kPickDestination, 8, true},
        {DocumentView::kSquare, 3, false}, {DocumentView::kStickyNote, -1, false},
    };
    for (const Case& c : cases) {
        view.SetEditMode(DocumentView::kSnapshot);
        const int32_t before = cursors.GetCurrentIndex();
        EXPECT_EQ(view.SetEditMode(c.mode), c.answer) << c.mode;
        EXPECT_EQ(view.GetEditMode(), c.mode);
        EXPECT_EQ(view.GetPreviousEditMode(), DocumentView::kSnapshot);
        if (c.cursorSet) {
            EXPECT_EQ(cursors.GetCurrentIndex(), c.answer) << c.mode;
            EXPECT_TRUE(ShowsCursor(view, c.answer)) << c.mode;
        } else {
            EXPECT_EQ(cursors.GetCurrentIndex(), before) << c.mode;
        }
    }

    // Text selection entered from itself clears the selection once.
    view.SetEditMode(DocumentView::kSelectText);
    const uint64_t clearings = view.GetSelectionClearings();
    EXPECT_EQ(view.SetEditMode(DocumentView::kSelectText), -1);
    EXPECT_EQ(view.GetSelectionClearings(), clearings + 1);

    // The missing-font report survives only the edit mode entered again.
    view.SetEditMode(DocumentView::kEdit);
    view.SetMissingFontReported(true);
    view.SetEditMode(DocumentView::kEdit);
    EXPECT_TRUE(view.IsMissingFontReported());
    view.SetEditMode(DocumentView::kSnapshot);
    EXPECT_FALSE(view.IsMissingFontReported());

    // The ruler drag returns to the mode before it.
    view.SetEditMode(DocumentView::kPencil);
    EXPECT_EQ(view.SetEditMode(DocumentView::kRulerDrag), 0);
    view.RestorePreviousEditMode();
    EXPECT_EQ(view.GetEditMode(), DocumentView::kPencil);

    // Leaving the tab order leaves its tool idle, on no page.
    view.SetEditMode(DocumentView::kTabOrder);
    view.SetEditMode(DocumentView::kEdit);
    EXPECT_EQ(view.GetTabOrder().GetPage(), -1);

    // The pencil tool sets its cursor and keeps the mode it came from.
    view.SetToolMode(true, DocumentView::kPencil);
    EXPECT_EQ(cursors.GetCurrentIndex(), 9);
    EXPECT_TRUE(ShowsCursor(view, 9));
}

// A page with one image element, 200 x 100 points at (100, 400).
fs::path ImagePage() {
    return ViewTesting::MakePdf(
        "image", {},
        "<< /PageSize [612 792] >> setpagedevice gsave 100 400 translate 200 100 scale "
        "2 2 8 [2 0 0 -2 0 2] {<00ff80c0>} image grestore showpage");
}

Core::GraphicsObject* FindImage(Core::PageElementSequence& sequence) {
    for (size_t i = 0; i < sequence.size(); ++i) {
        Core::PageElement* element = sequence.GetChild(i);
        if (element->GetType() == Core::PageElement::kInlineImage ||
            element->GetType() == Core::PageElement::kRasterImage) {
            return dynamic_cast<Core::GraphicsObject*>(element);
        }
        if (auto* inner = dynamic_cast<Core::PageElementSequence*>(element)) {
            if (Core::GraphicsObject* found = FindImage(*inner)) {
                return found;
            }
        }
    }
    return nullptr;
}

// Drags a frame by the protocol the view follows: press, one move, release on a US Letter page.
void DragFrame(Transformer& frame, const Math::Point& from, const Math::Point& to) {
    frame.OnMouseDown(from, true);
    frame.OnMouseMove(to);
    frame.OnMouseUp(to, Math::Rectangle(0.0f, 792.0f, 612.0f, 0.0f));
}

TEST(DocumentViewTools, LeavingTheCropToolRecordsTheCropOnlyWhenTheFrameMoved) {
    ViewWindow window(ImagePage());
    DocumentView& view = window.View();
    WaitForFrame(view);
    Core::Page* page = window.Document().GetPage(0);
    ASSERT_NE(page, nullptr);
    page->Load();
    Core::GraphicsObject* image = FindImage(page->GetContent());
    ASSERT_NE(image, nullptr);
    const Math::Matrix original = image->params.ctm;
    EXPECT_NEAR(original.a(), 200.0f, 0.01f);
    Core::UndoHistory& history = window.Document().GetUndoHistory();
    const size_t actions = history.GetCount();

    // A click on the crop frame: nothing is recorded, and the edit tool keeps the image framed.
    view.SetEditMode(DocumentView::kCrop);
    {
        auto crop = std::make_unique<CropTransformer>(window.Document(), 0, *image);
        crop->SetActive(true);
        DragFrame(*crop, {200.0f, 450.0f}, {200.0f, 450.0f});
        view.SetActiveTransformer(std::move(crop));
    }
    view.SetEditMode(DocumentView::kEdit);
    EXPECT_EQ(history.GetCount(), actions);
    ASSERT_NE(view.GetActiveTransformer(), nullptr);
    EXPECT_EQ(view.GetActiveTransformer()->GetKind(), ImageTransformer::kKind);
    EXPECT_EQ(view.GetSelectedImage(), image);
    EXPECT_EQ(image->GetCropClip(), nullptr);

    // The right edge dragged to the middle keeps the left half: one action, undone exactly.
    view.SetEditMode(DocumentView::kCrop);
    {
        auto crop = std::make_unique<CropTransformer>(window.Document(), 0, *image);
        crop->SetActive(true);
        DragFrame(*crop, {300.0f, 450.0f}, {200.0f, 450.0f});
        EXPECT_EQ(history.GetCount(), actions);
        view.SetActiveTransformer(std::move(crop));
    }
    view.SetEditMode(DocumentView::kHand);
    EXPECT_EQ(history.GetCount(), actions + 1);
    EXPECT_EQ(view.GetActiveTransformer(), nullptr);
    EXPECT_EQ(image->GetCropClip(), nullptr);
    EXPECT_NEAR(image->params.ctm.a(), 100.0f, 0.01f);
    EXPECT_NEAR(image->params.ctm.e(), 100.0f, 0.01f);
    EXPECT_TRUE(history.CanUndo());
    history.Undo(window.Document());
    EXPECT_EQ(image->params.ctm.a(), original.a());
    EXPECT_EQ(image->params.ctm.e(), original.e());
    EXPECT_EQ(image->params.ctm.f(), original.f());
}

// An image page before twelve numbered ones: page numbers out of range go nowhere; the page
// of a framed image keeps its content while the view shows page 10 and lets the pages out of
// sight go.
TEST(DocumentViewTools, PagesOutOfSightAreReleasedButThePageOfTheFramedObject) {
    ViewWindow window(ViewTesting::MakePdf(
        "image-then-twelve", ViewTesting::Letters(12),
        "<< /PageSize [612 792] >> setpagedevice gsave 100 400 translate 200 100 scale "
        "2 2 8 [2 0 0 -2 0 2] {<00ff80c0>} image grestore showpage"));
    DocumentView& view = window.View();
    WaitForFrame(view);
    view.SetZoom(100.0f);
    Core::Document& document = window.Document();
    ASSERT_EQ(document.GetPageCount(), 13);
    Core::Page* first = document.GetPage(0);
    Core::Page* second = document.GetPage(1);
    first->Load();
    second->Load();
    Core::GraphicsObject* image = FindImage(first->GetContent());
    ASSERT_NE(image, nullptr);
    auto frame = std::make_unique<ImageTransformer>(document, 0, *image, true);
    frame->SetActive(true);
    view.SetActiveTransformer(std::move(frame));
    // Page numbers count from 1 to 13: 0 and 14 go nowhere.
    EXPECT_FALSE(view.GoToPage(0));
    EXPECT_FALSE(view.GoToPage(14));
    EXPECT_EQ(view.GetCurrentPage(), 1);
    EXPECT_TRUE(view.GoToPage(10));
    view.Refresh();
    EXPECT_EQ(view.GetCurrentPage(), 10);
    view.ReleaseHiddenPages();
    EXPECT_TRUE(first->IsLoaded()) << "the framed image's page";
    EXPECT_FALSE(second->IsLoaded());
    // Without the frame the first page goes too.
    view.SetActiveTransformer(nullptr);
    view.ReleaseHiddenPages();
    EXPECT_FALSE(first->IsLoaded());
}

// Captures the window from beside the GUI thread until the test holds for a shot.
bool ShotUntil(ViewWindow& window,
               const std::function<bool(const PageScreenshot::Picture&)>& test) {
    const Core::Testing::ScratchFolder scratch;
    std::atomic<bool> done{false};
    bool held = false;
    std::thread capture([&] {
        const std::string id = GuiTest::WaitForWindow("^" + window.Title() + "$", 20s);
        held = GuiTest::WaitUntil(
            [&] {
                const PageScreenshot::Picture shot = PageScreenshot::CaptureWindow(scratch, id);
                return shot.width > 0 && test(shot);
            },
            30s);
        done = true;
    });
    GuiTest::PumpUntil([&] { return done.load(); }, 40s);
    capture.join();
    return held;
}

bool IsRed(uint32_t rgb) {
    return (rgb >> 16) >= 0xC0u && ((rgb >> 8) & 0xFFu) < 0xA0u && (rgb & 0xFFu) < 0xA0u;
}

// The image frame on the screen: its red outline around the image with white handles, and after
// a drag the image drawn at its new place with the frame around it.
TEST(DocumentViewTools, TheImageFrameIsPaintedAroundTheImageAndFollowsItsMove) {
    ViewWindow window(ImagePage());
    DocumentView& view = window.View();
    WaitForFrame(view);
    Core::Page* page = window.Document().GetPage(0);
    ASSERT_NE(page, nullptr);
    page->Load();
    Core::GraphicsObject* image = FindImage(page->GetContent());
    ASSERT_NE(image, nullptr);
    auto owned = std::make_unique<ImageTransformer>(window.Document(), 0, *image, true);
    ImageTransformer& frame = *owned;
    frame.SetActive(true);
    view.SetActiveTransformer(std::move(owned));
    view.UpdateTools();
    view.Refresh();

    // The image spans page x 100 to 300 and y 400 to 500; its top-left quarter is black, the
    // top-right one white.
    const auto near = [&](const PageScreenshot::Picture& shot, wxPoint p, auto&& test) {
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                const int x = p.x + dx;
                const int y = p.y + dy;
                if (x >= 0 && y >= 0 && x < shot.width && y < shot.height && test(shot.At(x, y))) {
                    return true;
                }
            }
        }
        return false;
    };
    const wxPoint leftEdge = WindowPixel(window, {100.0f, 425.0f});
    const wxPoint handle = WindowPixel(window, {300.0f, 450.0f});
    EXPECT_TRUE(ShotUntil(window, [&](const PageScreenshot::Picture& shot) {
        return near(shot, leftEdge, IsRed) && shot.At(handle.x, handle.y) == 0xFFFFFFu;
    })) << "no frame around the image";

    // 50 points to the right by the drag protocol: the white quarter's left part turns black.
    const Math::Rectangle box(0.0f, 792.0f, 612.0f, 0.0f);
    frame.OnMouseDown({200.0f, 450.0f}, true);
    frame.OnMouseMove({250.0f, 450.0f});
    frame.OnMouseUp({250.0f, 450.0f}, box);
    EXPECT_EQ(window.Document().GetUndoHistory().GetCount(), 1u);
    view.UpdateTools();
    view.Refresh();
    const wxPoint uncovered = WindowPixel(window, {225.0f, 475.0f});
    const wxPoint movedEdge = WindowPixel(window, {150.0f, 425.0f});
    EXPECT_TRUE(ShotUntil(window, [&](const PageScreenshot::Picture& shot) {
        return shot.At(uncovered.x, uncovered.y) < 0x202020u && near(shot, movedEdge, IsRed);
    })) << "the moved image or its frame is not where the drag left it";
}

// The gray level (the red of a gray pixel) pdftoppm draws at a page point of a page drawn at
// 72 pixels per inch.
int DrawnGray(const DocumentInterop::Raster& raster, int x, int y) {
    const size_t at = (static_cast<size_t>(792 - y) * static_cast<size_t>(raster.width) +
                       static_cast<size_t>(x)) *
                      3;
    return raster.rgb[at];
}

// The image's right-edge handle dragged with the mouse 100 points further right: the image is
// half as wide again, its left edge kept, in one undoable edit; the saved file passes qpdf's
// check and pdftoppm draws the image's right column over the stretch that was empty page.
TEST(DocumentViewTools, DraggingAnImageHandleWithTheMouseScalesTheImageInTheSavedFile) {
    ViewWindow window(ImagePage());
    DocumentView& view = window.View();
    WaitForFrame(view);
    view.SetEditMode(DocumentView::kEdit);
    Core::Page* page = window.Document().GetPage(0);
    ASSERT_NE(page, nullptr);
    page->Load();
    Core::GraphicsObject* image = FindImage(page->GetContent());
    ASSERT_NE(image, nullptr);
    auto frame = std::make_unique<ImageTransformer>(window.Document(), 0, *image, true);
    frame->SetActive(true);
    view.SetActiveTransformer(std::move(frame));
    view.UpdateTools();
    ViewTesting::Redrawn(view);

    // The image spans page x 100 to 300, y 400 to 500: handle 3 stands at (300, 450). The
    // press lands a pixel inside its edge, clear of the rotation strip at its outer side.
    const wxPoint handle = ScreenPixel(window, {299.0f, 450.0f});
    const wxPoint target = ScreenPixel(window, {399.0f, 450.0f});
    GuiTest::Drive([&] {
        GuiTest::Activate(GuiTest::WaitForWindow("^" + window.Title() + "$", 20s));
        GuiTest::MoveMouse(handle.x, handle.y);
        GuiTest::Xdotool({"mousedown", "1"});
        for (int step = 1; step <= 4; ++step) {
            GuiTest::SettleFromDriver();
            GuiTest::MoveMouse(handle.x + (target.x - handle.x) * step / 4, handle.y);
        }
        GuiTest::SettleFromDriver();
        GuiTest::Xdotool({"mouseup", "1"});
    });
    Core::UndoHistory& history = window.Document().GetUndoHistory();
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return history.GetCount() == 1u; }, 10s));
    // A pixel of the screen is at most a point here.
    EXPECT_NEAR(image->params.ctm.a(), 300.0f, 1.5f);
    EXPECT_NEAR(image->params.ctm.d(), 100.0f, 0.01f);
    EXPECT_NEAR(image->params.ctm.e(), 100.0f, 0.01f);
    EXPECT_NEAR(image->params.ctm.f(), 400.0f, 0.01f);
    EXPECT_FALSE(view.GetActiveTransformer()->IsDragging());

    const Core::Testing::ScratchFolder scratch;
    const fs::path saved = scratch / "scaled.pdf";
    SaveContext context;
    ASSERT_EQ(window.Document().SaveCopy(saved, false, false, context, {}), Core::kSaved);
    const CodecInterop::ToolResult check =
        CodecInterop::RunTool(scratch, {"qpdf", "--check", saved.string()});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    const CodecInterop::ToolResult drawn = CodecInterop::RunTool(
        scratch,
        {"pdftoppm", "-r", "72", "-singlefile", saved.string(), (scratch / "scaled").string()});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    const DocumentInterop::Raster raster = DocumentInterop::ReadPpm(scratch / "scaled.ppm");
    ASSERT_EQ(raster.width, 612);
    // Samples 00 ff over 80 c0: the left column black over mid-grey from x 100 to 250, the
    // right one white over light grey from 250 to 400; white page beyond.
    EXPECT_LT(DrawnGray(raster, 175, 475), 0x20);
    EXPECT_NEAR(DrawnGray(raster, 175, 425), 0x80, 0x10);
    EXPECT_NEAR(DrawnGray(raster, 325, 425), 0xC0, 0x10);
    EXPECT_EQ(DrawnGray(raster, 420, 425), 0xFF);
}

// The top of the first page on the screen.
float FirstPageTop(DocumentView& view) {
    const std::shared_ptr<PageView> first = view.GetPageManager().FirstPageView();
    return first ? first->PageRectangle().top : 0.0f;
}

TEST(DocumentViewTools, KeysAndTheWheelScrollByLinesAndNothingWhileInputIsOff) {
    ViewWindow window(ThreePages());
    DocumentView& view = window.View();
    WaitForFrame(view);
    view.SetZoom(100.0f);
    GuiTest::PumpUntil([&] { return !view.GetPageManager().IsEmpty(); });
    // From the top of the document.
    view.OnVScroll(6, 0);
    const float top = FirstPageTop(view);

    // Down is one line; the wheel is one line whatever its delta.
    view.OnKeyDown(DocumentView::kKeyDown);
    const float line = top - FirstPageTop(view);
    EXPECT_NEAR(line, DocumentView::VerticalLineStep(100.0f), 1.0f);
    EXPECT_TRUE(view.OnMouseWheel(-360, POINT{200, 200}));
    EXPECT_NEAR(top - FirstPageTop(view), 2 * line, 1.0f);
    EXPECT_TRUE(view.OnMouseWheel(120, POINT{200, 200}));
    view.OnKeyDown(DocumentView::kKeyUp);
    EXPECT_NEAR(FirstPageTop(view), top, 0.5f);
    // Up at the top goes nowhere and lays nothing out again.
    const uint64_t refreshes = view.GetRefreshCount();
    view.OnKeyDown(DocumentView::kKeyUp);
    EXPECT_NEAR(FirstPageTop(view), top, 0.5f);
    EXPECT_EQ(view.GetRefreshCount(), refreshes);

    // The thumb's position and the end of a scroll do not move; tracking the thumb does. A
    // line up from less than a line down stops at the top.
    view.OnVScroll(4, 500);
    view.OnVScroll(8, 500);
    EXPECT_NEAR(FirstPageTop(view), top, 0.5f);
    view.OnVScroll(5, 30);
    EXPECT_NEAR(FirstPageTop(view), top - 30.0f, 1.0f);
    view.OnVScroll(0, 0);
    EXPECT_NEAR(FirstPageTop(view), top, 0.5f);

    // Right moves by zoom x 0.1 where the page is wider than the window.
    view.SetZoom(400.0f);
    const float left = view.GetPageManager().FirstPageView()->PageRectangle().left;
    view.OnKeyDown(DocumentView::kKeyRight);
    EXPECT_NEAR(left - view.GetPageManager().FirstPageView()->PageRectangle().left,
                static_cast<float>(DocumentView::HorizontalLineStep(400.0f)), 1.0f);

    // A real key press from the X server moves by one line too, and only one.
    view.SetZoom(100.0f);
    view.OnVScroll(6, 0);
    const float home = FirstPageTop(view);
    std::atomic<bool> pressed{false};
    std::thread press([&] {
        const std::string id = GuiTest::WaitForWindow("^" + window.Title() + "$", 20s);
        if (!id.empty()) {
            GuiTest::Key(id, "Down");
        }
        pressed = true;
    });
    GuiTest::PumpUntil([&] { return pressed.load() && FirstPageTop(view) != home; }, 30s);
    press.join();
    GuiTest::Settle();
    EXPECT_NEAR(home - FirstPageTop(view), DocumentView::VerticalLineStep(100.0f), 1.0f);
    // And Right, zoomed in by presets beyond the window, by zoom x 0.1.
    view.SetZoomMode(BaseDocumentView::kFitPage, true);
    view.OnKeyDown(DocumentView::kKeyDown);
    while (view.GetZoom() < 400.0f) {
        view.ZoomIn();
    }
    const float leftEdge = view.GetPageManager().FirstPageView()->PageRectangle().left;
    pressed = false;
    std::thread pressRight([&] {
        GuiTest::Key(GuiTest::WaitForWindow("^" + window.Title() + "$", 20s), "Right");
        pressed = true;
    });
    GuiTest::PumpUntil(
        [&] {
            return pressed.load() &&
                   view.GetPageManager().FirstPageView()->PageRectangle().left != leftEdge;
        },
        30s);
    pressRight.join();
    GuiTest::Settle();
    EXPECT_NEAR(leftEdge - view.GetPageManager().FirstPageView()->PageRectangle().left, 40.0f,
                1.0f);

    view.SetInputEnabled(false);
    const float before = FirstPageTop(view);
    view.OnKeyDown(DocumentView::kKeyDown);
    EXPECT_FALSE(view.OnMouseWheel(-120, POINT{200, 200}));
    EXPECT_EQ(FirstPageTop(view), before);
    view.SetInputEnabled(true);
}

TEST(DocumentViewTools, DeletingWithoutThePermissionToModifyShowsTheRefusalAndChangesNothing) {
    const fs::path restricted = ViewTesting::FixtureFolder() / "no-modify-view.pdf";
    const CodecInterop::ToolResult qpdf =
        CodecInterop::RunTool(ViewTesting::FixtureFolder(),
                              {"qpdf", "--encrypt", "", "owner", "128", "--use-aes=y",
                               "--modify=none", "--", ThreePages().string(), restricted.string()});
    ASSERT_EQ(qpdf.exitCode, 0) << qpdf.err;
    ViewWindow window(restricted);
    DocumentView& view = window.View();
    WaitForFrame(view);
    window.Controller().GetPermissions().Attach(window.Document().GetFile().GetCryptSystem());
    const size_t actions = window.Document().GetUndoHistory().GetCount();
    int seen = 0;
    {
        MessageCloser closer;
        // Each key waits in the refusal's modal loop until the closer answers it.
        view.OnKeyDown(DocumentView::kKeyBack);
        view.OnKeyDown(DocumentView::kKeyDelete);
        seen = closer.Seen();
    }
    EXPECT_EQ(seen, 2);
    EXPECT_FALSE(window.Document().IsModified());
    EXPECT_EQ(window.Document().GetUndoHistory().GetCount(), actions);
    // Typing asks the same permission only with a caret to type at: none is placed.
    view.OnChar(u'x');
    EXPECT_FALSE(window.Document().IsModified());
}

// The caret's band on the screen: whether its middle pixel differs from the page under it.
TEST(DocumentViewTools, TheCaretBlinksInItsBandWithoutPaintingThePages) {
    const Core::Testing::ScratchFolder scratch;
    ViewWindow window(ThreePages());
    DocumentView& view = window.View();
    WaitForFrame(view);
    CCaret_View& caret = view.GetCaret();
    int passes = 0;
    view.SetPaintHook([&] { ++passes; });

    // Moving a hidden caret or hiding an undrawn one repaints nothing.
    const uint64_t bandPaints = view.GetCaretPaints();
    caret.MoveTo(Math::Point(300.0f, 200.0f), Math::Point(300.0f, 240.0f));
    caret.Hide();
    GuiTest::Settle();
    EXPECT_EQ(view.GetCaretPaints(), bandPaints);
    EXPECT_FALSE(caret.IsDrawn());

    caret.Show();
    EXPECT_TRUE(caret.IsDrawn());
    // The same points again leave the blink alone.
    const uint32_t timer = caret.GetTimer().GetId();
    caret.MoveTo(Math::Point(300.0f, 200.0f), Math::Point(300.0f, 240.0f));
    EXPECT_TRUE(caret.IsDrawn());
    EXPECT_EQ(caret.GetTimer().GetId(), timer);

    // Screenshots of the band beside the GUI thread, which blinks on meanwhile. The frame's
    // window shows its client, where the view lies.
    const wxPoint inView = view.ClientToScreen(wxPoint(300, 220));
    const wxPoint origin = window.Frame().ClientToScreen(wxPoint(0, 0));
    const int x = inView.x - origin.x;
    const int y = inView.y - origin.y;
    const int passesBefore = passes;
    const uint64_t fullBefore = view.GetFullPaints();
    std::set<uint32_t> colours;
    std::atomic<bool> done{false};
    std::thread capture([&] {
        const std::string id = GuiTest::WaitForWindow("^" + window.Title() + "$", 20s);
        GuiTest::WaitUntil(
            [&] {
                const PageScreenshot::Picture shot = PageScreenshot::CaptureWindow(scratch, id);
                if (shot.width <= x || shot.height <= y) {
                    return false;
                }
                colours.insert(shot.At(x, y));
                return colours.size() >= 2;
            },
            30s);
        done = true;
    });
    GuiTest::PumpUntil([&] { return done.load(); }, 40s);
    capture.join();
    EXPECT_GE(colours.size(), 2u) << "the band did not change on the screen";
    EXPECT_GT(view.GetCaretPaints(), bandPaints);
    EXPECT_EQ(passes, passesBefore) << "a blink ran the page passes";
    EXPECT_EQ(view.GetFullPaints(), fullBefore);

    caret.Hide();
    EXPECT_FALSE(caret.IsDrawn());
    EXPECT_FALSE(caret.IsActive());
}

// A page of text: one line of words at (72, 700).
fs::path TextPage() {
    return ViewTesting::MakePdf("words", {},
                                "<< /PageSize [612 792] >> setpagedevice /Helvetica findfont 24 "
                                "scalefont setfont 72 700 moveto (Hello brave world) show "
                                "showpage");
}

// The first text run of the page's content.
const Core::CPhrase* FirstRun(Core::PageElementSequence& sequence) {
    for (size_t i = 0; i < sequence.size(); ++i) {
        Core::PageElement* element = sequence.GetChild(i);
        if (auto* text = dynamic_cast<Core::TextObject*>(element)) {
            if (!text->GetRuns().empty()) {
                return text->GetRuns().front().get();
            }
        }
        if (auto* inner = dynamic_cast<Core::PageElementSequence*>(element)) {
            if (const Core::CPhrase* run = FirstRun(*inner)) {
                return run;
            }
        }
    }
    return nullptr;
}

TEST(DocumentViewTools, WithACaretPlacedTheKeysMoveItTypeAndDeleteInsteadOfScrolling) {
    ViewWindow window(TextPage());
    DocumentView& view = window.View();
    WaitForFrame(view);
    PDFDocument& document = window.Document();
    Core::Page* page = document.GetPage(0);
    ASSERT_NE(page, nullptr);
    page->Load();
    page->BuildTextBlocks();
    const Core::CPhrase* run = FirstRun(page->GetContent());
    ASSERT_NE(run, nullptr);
    Core::CCaret& caret = document.GetCaret();
    const Math::Rectangle box = run->GetBoundingBox();
    caret.PlaceAt(&document.GetPageRepository(), 0, run,
                  Math::Point(box.left + 1.0f, (box.top + box.bottom) / 2.0f));
    ASSERT_TRUE(caret.IsPlaced());
    view.SetEditMode(DocumentView::kEdit);
    view.UpdateCaretPosition();
    EXPECT_TRUE(view.GetCaret().IsActive());
    EXPECT_TRUE(view.GetCaret().IsDrawn());

    // Right moves the caret and the caret view, not the pages.
    const float top = FirstPageTop(view);
    const Core::TextLocation start = caret.GetCaret();
    const Math::Point from = view.GetCaret().GetFrom();
    view.OnKeyDown(DocumentView::kKeyRight);
    EXPECT_TRUE(caret.GetCaret().NotEqual(start));
    EXPECT_GT(view.GetCaret().GetFrom().x, from.x);
    view.OnKeyDown(DocumentView::kKeyDown);
    EXPECT_EQ(FirstPageTop(view), top);

    // Characters with Ctrl, Backspace and Escape as characters are not typed.
    Core::UndoHistory& history = document.GetUndoHistory();
    const size_t edits = history.GetCount();
    view.SetKeyModifiers(true, false, false);
    view.OnChar(u'x');
    view.SetKeyModifiers(false, true, false);
    view.OnChar(u'x');
    view.SetKeyModifiers(false, false, false);
    view.OnChar(8);
    view.OnChar(27);
    EXPECT_EQ(history.GetCount(), edits);
    EXPECT_FALSE(document.IsModified());

    // In text selection nothing is typed or deleted.
    view.SetEditMode(DocumentView::kSelectText);
    caret.PlaceAt(&document.GetPageRepository(), 0, run,
                  Math::Point(box.left + 1.0f, (box.top + box.bottom) / 2.0f));
    view.OnChar(u'x');
    view.OnKeyDown(DocumentView::kKeyBack);
    EXPECT_EQ(history.GetCount(), edits);

    // A plain character is typed at the caret, Backspace takes it away again: one edit each,
    // and the document is changed.
    view.SetEditMode(DocumentView::kEdit);
    caret.PlaceAt(&document.GetPageRepository(), 0, run,
                  Math::Point(box.left + 1.0f, (box.top + box.bottom) / 2.0f));
    view.UpdateCaretPosition();
    ASSERT_TRUE(view.GetCaret().IsActive());
    view.OnChar(u'x');
    EXPECT_EQ(history.GetCount(), edits + 1);
    EXPECT_TRUE(document.IsModified());
    view.OnKeyDown(DocumentView::kKeyBack);
    EXPECT_EQ(history.GetCount(), edits + 2);

    // The same from the X server: a letter key becomes one typed character, and Delete one
    // deletion, not a character as well.
    view.SetFocus();
    std::atomic<bool> typed{false};
    std::thread keys([&] {
        const std::string id = GuiTest::WaitForWindow("^" + window.Title() + "$", 20s);
        if (!id.empty()) {
            GuiTest::Key(id, "y");
            GuiTest::Key(id, "Left");
            GuiTest::Key(id, "Delete");
        }
        typed = true;
    });
    GuiTest::PumpUntil([&] { return typed.load() && history.GetCount() >= edits + 4; }, 30s);
    keys.join();
    GuiTest::Settle();
    EXPECT_EQ(history.GetCount(), edits + 4);

    // A hidden caret goes with the caret's detaching.
    view.ClearSelection();
    EXPECT_FALSE(view.GetCaret().IsActive());
    view.UpdateCaretPosition();
    EXPECT_FALSE(view.GetCaret().IsActive());
}

TEST(DocumentViewTools, TurnedCursorsAreMadeOncePerAngleAndScaledByTheScreensResolution) {
    ViewWindow window(ThreePages());
    DocumentView& view = window.View();
    WaitForFrame(view);
    Cursor& cursors = Cursor::Instance();
    cursors.Attach(&view);
    cursors.SetDotsPerInch(wxSize(96, 96));

    const uint64_t made = cursors.GetGeneratedCount();
    cursors.SetRotated(14, 90.0f);
    cursors.SetRotated(14, 90.0f);
    EXPECT_EQ(cursors.GetGeneratedCount(), made + 1);
    EXPECT_EQ(cursors.GetGeneratedSize(), wxSize(16, 16));
    EXPECT_TRUE(ShowsCursor(view, 14));

    // Set keeps the turned arrow and only remembers the index; the window's next request
    // shows the arrow again.
    cursors.SetRotated(12, 45.0f);
    const wxCursor turned = cursors.GetCursor(12);
    cursors.Set(12);
    EXPECT_EQ(cursors.GetCurrentIndex(), 12);
    EXPECT_EQ(cursors.GetAngle(), 45.0f);
    EXPECT_TRUE(cursors.GetCursor(12).IsSameAs(turned));
    cursors.Reapply();
    EXPECT_TRUE(cursors.GetCursor(12).IsOk());

    cursors.SetDotsPerInch(wxSize(144, 144));
    cursors.SetRotated(11, 30.0f);
    EXPECT_EQ(cursors.GetGeneratedSize(), wxSize(24, 24));
    const wxImage picture(Cursor::kPictureSize, Cursor::kPictureSize);
    EXPECT_EQ(Cursor::TurnPicture(picture, 10.0f, wxSize(144, 192)).GetSize(), wxSize(24, 32));
    cursors.SetDotsPerInch(wxSize(0, 0));

    // A turned picture keeps its opaque middle in the middle.
    wxImage square(16, 16);
    square.InitAlpha();
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            square.SetAlpha(x, y, x >= 6 && x < 10 && y >= 2 && y < 14 ? 255 : 0);
        }
    }
    const wxImage quarter = Cursor::TurnPicture(square, 90.0f, wxSize(96, 96));
    EXPECT_GT(quarter.GetAlpha(2, 8), 200);
    EXPECT_LT(quarter.GetAlpha(8, 2), 50);
}

}  // namespace
