// The document view's mouse on a real display, driven with xdotool over a reportlab page: the
// Edit tool selects, moves, turns and lets go of images, starts and moves text blocks, snaps
// to the rulers' guides; the rulers' corner and a guide drag cut short by leaving the window;
// the arrow keys nudge; a document without the modify right refuses the press.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/document/controller/document_permissions.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/clipboard_exchange.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/document_views/view_window_test_support.h"
#include "app/view/transform/clipping_transformer.h"
#include "app/view/transform/image_transformer.h"
#include "app/view/transform/multi_selection_transformer.h"
#include "app/view/transform/text_block_transformer.h"
#include "engine/analysis/header_capture/colontitle_capture.h"
#include "engine/document/model/colontitle_action_wrapper.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/page/elements/clip_object.h"
#include "engine/page/elements/clipping.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/vector_clip_object.h"
#include "engine/page/elements/vector_image.h"
#include "engine/syntax/parser/save_context.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/support/ppm_raster.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using ViewTesting::EditToolPage;
using ViewTesting::MessageCloser;
using ViewTesting::ScreenPixel;
using ViewTesting::ViewWindow;
using ViewTesting::WaitForFrame;

// The image transforms mutool draws the saved file with, in its top-down page space.
std::vector<std::vector<double>> ImageTransforms(const fs::path& pdf) {
    const Core::Testing::ScratchFolder scratch;
    const CodecInterop::ToolResult trace =
        CodecInterop::RunTool(scratch, {"mutool", "trace", pdf.string()});
    EXPECT_EQ(trace.exitCode, 0) << trace.err;
    std::vector<std::vector<double>> transforms;
    const std::regex image("<fill_image[^>]* transform=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(trace.out.begin(), trace.out.end(), image);
         it != std::sregex_iterator(); ++it) {
        std::istringstream numbers((*it)[1].str());
        std::vector<double> values;
        for (double value = 0.0; numbers >> value;)
            values.push_back(value);
        transforms.push_back(values);
    }
    return transforms;
}

fs::path SaveCopy(ViewWindow& window, const Core::Testing::ScratchFolder& scratch,
                  const std::string& name) {
    const fs::path saved = scratch / name;
    SaveContext context;
    EXPECT_EQ(window.Document().SaveCopy(saved, false, false, context, {}), Core::kSaved);
    return saved;
}

// A view at 100 % (or the zoom) showing the page's top, in the Edit tool, drawn once.
void ReadyForEditing(ViewWindow& window, float zoom = 100.0f) {
    DocumentView& view = window.View();
    WaitForFrame(view);
    view.SetZoom(zoom);
    view.OnVScroll(6, 0);
    view.SetEditMode(DocumentView::kEdit);
    ViewTesting::Redrawn(view);
}

// The left button pressed at one screen point, moved there in steps and released.
void DragOnScreen(ViewWindow& window, wxPoint from, wxPoint to, int steps = 5) {
    GuiTest::Drive([&] {
        GuiTest::Activate(GuiTest::WaitForWindow("^" + window.Title() + "$", 20s));
        GuiTest::MoveMouse(from.x, from.y);
        // Past the double-click time of a click just before, so that this press is one.
        if (steps == 0)
            GuiTest::PastDoubleClickTime();
        else
            GuiTest::SettleFromDriver();
        GuiTest::Xdotool({"mousedown", "1"});
        for (int step = 1; step <= steps; ++step) {
            GuiTest::SettleFromDriver();
            GuiTest::MoveMouse(from.x + (to.x - from.x) * step / steps,
                               from.y + (to.y - from.y) * step / steps);
        }
        GuiTest::SettleFromDriver();
        GuiTest::Xdotool({"mouseup", "1"});
        GuiTest::SettleFromDriver();
    });
}

void ClickOnScreen(ViewWindow& window, wxPoint at) {
    DragOnScreen(window, at, at, 0);
}

Core::GraphicsObject* SelectedImage(DocumentView& view) {
    return view.GetSelectedImage();
}

TEST(DocumentViewMouse, AnImageDraggedFiftyPixelsMovesByThirtySevenAndAHalfPointsAndUndoes) {
    ViewWindow window(EditToolPage());
    DocumentView& view = window.View();
    ReadyForEditing(window);
    // Beside the note that lies over the image: annotations take a press before the page's
    // content.
    const wxPoint centre = ScreenPixel(window, {150.0f, 450.0f});
    DragOnScreen(window, centre, centre + wxPoint(50, 0));
    Core::UndoHistory& history = window.Document().GetUndoHistory();
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return history.GetCount() == 1u; }, 10s));
    ASSERT_NE(SelectedImage(view), nullptr);
    EXPECT_TRUE(window.Document().IsModified());

    // mutool's space is top-down: the image's bottom at y 400 stands at 792 - 500 = 292.
    const Core::Testing::ScratchFolder scratch;
    const std::vector<std::vector<double>> moved =
        ImageTransforms(SaveCopy(window, scratch, "moved.pdf"));
    ASSERT_EQ(moved.size(), 2u);
    ASSERT_EQ(moved[0].size(), 6u);
    EXPECT_NEAR(moved[0][4], 137.5, 0.05);
    EXPECT_NEAR(moved[0][5], 292.0, 0.05);
    EXPECT_NEAR(moved[0][0], 200.0, 0.01);
    EXPECT_NEAR(moved[1][4], 350.0, 0.01) << "the other image moved too";

    view.Undo();
    const std::vector<std::vector<double>> undone =
        ImageTransforms(SaveCopy(window, scratch, "undone.pdf"));
    ASSERT_EQ(undone.size(), 2u);
    EXPECT_NEAR(undone[0][4], 100.0, 0.01);
    EXPECT_NEAR(undone[0][5], 292.0, 0.01);
}

TEST(DocumentViewMouse, AClickWithoutMotionLetsTheImageGoAndACornersOuterThirdTurnsIt) {
    ViewWindow window(EditToolPage());
    DocumentView& view = window.View();
    ReadyForEditing(window);
    Core::UndoHistory& history = window.Document().GetUndoHistory();
    // Beside the note that lies over the image.
    const wxPoint centre = ScreenPixel(window, {150.0f, 450.0f});

    // The first click selects; a second one on the selected image lets it go; neither edits.
    ClickOnScreen(window, centre);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return SelectedImage(view) != nullptr; }, 5s));
    EXPECT_TRUE(view.GetActiveTransformer()->IsActive());
    ClickOnScreen(window, centre);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return view.GetActiveTransformer() == nullptr; }, 5s));
    EXPECT_EQ(history.GetCount(), 0u);
    EXPECT_FALSE(window.Document().IsModified());

    // The top-right corner (300, 500): its hit square reaches 7.5 pixels around it, the outer
    // third of it turns. Dragged a quarter turn around the centre (200, 450), clockwise.
    ClickOnScreen(window, centre);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return SelectedImage(view) != nullptr; }, 5s));
    const wxPoint corner = ScreenPixel(window, {300.0f, 500.0f}) + wxPoint(5, -5);
    const wxPoint turned = ScreenPixel(window, {250.0f, 350.0f});
    DragOnScreen(window, corner, turned, 8);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return history.GetCount() == 1u; }, 10s));
    Core::GraphicsObject* image = SelectedImage(view);
    ASSERT_NE(image, nullptr);
    EXPECT_GT(std::fabs(image->params.ctm.b()), 20.0f) << "the image did not turn";

    const Core::Testing::ScratchFolder scratch;
    const std::vector<std::vector<double>> saved =
        ImageTransforms(SaveCopy(window, scratch, "turned.pdf"));
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_GT(std::fabs(saved[0][1]), 20.0) << "mutool draws the image unturned";
}

// pdftotext's words of the saved file with their boxes (top-down).
struct Word {
    std::string text;
    double xMin, yMin;
};

std::vector<Word> Words(const fs::path& pdf) {
    const Core::Testing::ScratchFolder scratch;
    const CodecInterop::ToolResult boxes =
        CodecInterop::RunTool(scratch, {"pdftotext", "-bbox", pdf.string(), "-"});
    EXPECT_EQ(boxes.exitCode, 0) << boxes.err;
    std::vector<Word> words;
    const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
    for (auto it = std::sregex_iterator(boxes.out.begin(), boxes.out.end(), word);
         it != std::sregex_iterator(); ++it) {
        words.push_back({(*it)[3].str(), std::stod((*it)[1].str()), std::stod((*it)[2].str())});
    }
    return words;
}

const Word* FindWord(const std::vector<Word>& words, const std::string& text) {
    for (const Word& word : words) {
        if (word.text == text)
            return &word;
    }
    return nullptr;
}

// Double-clicks empty space at the page point and types the keys there.
void TypeIntoANewBlock(ViewWindow& window, const Math::Point& at,
                       const std::vector<std::vector<std::string>>& keys) {
    const wxPoint empty = ScreenPixel(window, {at.x, at.y});
    GuiTest::Drive([&] {
        GuiTest::Activate(GuiTest::WaitForWindow("^" + window.Title() + "$", 20s));
        GuiTest::MoveMouse(empty.x, empty.y);
        GuiTest::SettleFromDriver();
        GuiTest::Xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
        GuiTest::WaitUntil([&] {
            return GuiTest::OnGuiThread([&] {
                       return wxPoint(window.Document().GetCaret().IsPlaced(), 0);
                   }).x != 0;
        });
        for (const std::vector<std::string>& command : keys) {
            GuiTest::Xdotool(command);
            GuiTest::SettleFromDriver();
        }
    });
}

TEST(DocumentViewMouse, ADoubleClickOnEmptySpaceStartsTextThereAndATopEdgeDragMovesABlock) {
    ViewWindow window(EditToolPage());
    DocumentView& view = window.View();
    ReadyForEditing(window);

    TypeIntoANewBlock(window, {400.0f, 350.0f}, {{"type", "--delay", "60", "abc"}});
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] { return window.Document().GetCaret().IsPlaced() && window.Document().IsModified(); },
        5s));
    GuiTest::Settle();
    const Core::Testing::ScratchFolder scratch;
    const std::vector<Word> typed = Words(SaveCopy(window, scratch, "typed.pdf"));
    const Word* abc = FindWord(typed, "abc");
    ASSERT_NE(abc, nullptr) << "no typed word in the saved file";
    EXPECT_NEAR(abc->xMin, 400.0, 3.0);
    // The new line's top is at the point (792 - 350 = 442 top-down), give or take a line.
    EXPECT_NEAR(abc->yMin, 442.0, 16.0);

    // A click on the first line frames its block; its top edge dragged 20 pixels down moves
    // the words 15 points down.
    const wxPoint word = ScreenPixel(window, {80.0f, 705.0f});
    ClickOnScreen(window, word);
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] {
            return view.GetActiveTransformer() != nullptr &&
                   view.GetActiveTransformer()->GetKind() == Transformer::kTextBlock &&
                   view.GetActiveTransformer()->IsActive();
        },
        5s));
    const Math::Rectangle box = view.GetActiveTransformer()->GetBoundingRectangle();
    const float top = std::max(box.top, box.bottom);
    const size_t before = window.Document().GetUndoHistory().GetCount();
    const wxPoint edge = ScreenPixel(window, {(box.left + box.right) / 2.0f, top});
    DragOnScreen(window, edge, edge + wxPoint(0, 20));
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] { return window.Document().GetUndoHistory().GetCount() == before + 1; }, 10s));
    const std::vector<Word> moved = Words(SaveCopy(window, scratch, "block.pdf"));
    const Word* move = FindWord(moved, "Move");
    const Word* beneath = FindWord(moved, "beneath");
    ASSERT_NE(move, nullptr);
    ASSERT_NE(beneath, nullptr);
    // reportlab's lines stand at 81.948 and 98.748 from the top; the second line is a block of
    // its own and stays.
    EXPECT_NEAR(move->yMin, 81.948 + 15.0, 1.0);
    EXPECT_NEAR(beneath->yMin, 98.748, 0.01);
    EXPECT_NEAR(move->xMin, 72.0, 0.5);
}

TEST(DocumentViewMouse, AGuideSnapsADraggedImageAndAGuideDragLeavingTheWindowIsCancelled) {
    ViewWindow window(EditToolPage());
    DocumentView& view = window.View();
    ReadyForEditing(window);
    ASSERT_TRUE(view.GetRulers().AreShown());
    const wxPoint origin = view.ClientToScreen(wxPoint(0, 0));

    // A guide pulled out of the top ruler and dropped 8 pixels above image B's top edge.
    const wxPoint imageTop = ScreenPixel(window, {400.0f, 500.0f});
    const wxPoint guideAt(imageTop.x + 120, imageTop.y - 8);
    DragOnScreen(window, origin + wxPoint(guideAt.x - origin.x, 10), guideAt);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return view.GetEditMode() == DocumentView::kEdit; }, 5s));
    ASSERT_EQ(view.GetRulers().GetGuides().size(), 1u);

    // Image B dragged 5 pixels up: its top comes within 3 pixels of the guide and snaps onto
    // it; without the guide it would stop 3 pixels short.
    const wxPoint b = ScreenPixel(window, {400.0f, 450.0f});
    DragOnScreen(window, b, b + wxPoint(0, -5));
    Core::UndoHistory& history = window.Document().GetUndoHistory();
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return history.GetCount() == 1u; }, 10s));
    Core::GraphicsObject* image = SelectedImage(view);
    ASSERT_NE(image, nullptr);
    // 8 pixels are 6 points at 100 %.
    EXPECT_NEAR(image->params.ctm.f() + image->params.ctm.d(), 506.0f, 0.8f);

    // A guide drag that leaves the window is cancelled, and the tool comes back.
    const wxSize client = view.wxWindow::GetClientSize();
    GuiTest::Drive([&] {
        GuiTest::Activate(GuiTest::WaitForWindow("^" + window.Title() + "$", 20s));
        GuiTest::MoveMouse(origin.x + 300, origin.y + 10);
        GuiTest::SettleFromDriver();
        GuiTest::Xdotool({"mousedown", "1"});
        for (int y = 40; y <= 200; y += 40) {
            GuiTest::SettleFromDriver();
            GuiTest::MoveMouse(origin.x + 300, origin.y + y);
        }
        GuiTest::SettleFromDriver();
        GuiTest::MoveMouse(origin.x + client.GetWidth() + 60, origin.y + 200);
        GuiTest::SettleFromDriver();
        GuiTest::Xdotool({"mouseup", "1"});
        GuiTest::SettleFromDriver();
    });
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return view.GetEditMode() == DocumentView::kEdit; }, 5s));
    EXPECT_EQ(view.GetRulers().GetGuides().size(), 1u) << "the cancelled guide stayed";
}

// With content wider than the window, hiding the rulers shifts the layout by their thickness
// so that the page stays where it was on the screen.
TEST(DocumentViewMouse, APressAndReleaseInTheRulersCornerHidesThemAndThePageKeepsItsPlace) {
    ViewWindow window(EditToolPage());
    DocumentView& view = window.View();
    ReadyForEditing(window, 200.0f);
    const wxPoint origin = view.ClientToScreen(wxPoint(0, 0));
    const std::shared_ptr<PageView> page = view.GetPageManager().PageViewOfPage(0);
    ASSERT_NE(page, nullptr);
    const Math::Rectangle shownAt = page->PageRectangle();
    ClickOnScreen(window, origin + wxPoint(10, 10));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return !view.GetRulers().AreShown(); }, 5s));
    EXPECT_EQ(view.GetEditMode(), DocumentView::kEdit);
    const std::shared_ptr<PageView> after = view.GetPageManager().PageViewOfPage(0);
    ASSERT_NE(after, nullptr);
    EXPECT_NEAR(after->PageRectangle().left, shownAt.left, 1.0f);
    EXPECT_NEAR(after->PageRectangle().top, shownAt.top, 1.0f);
    // And back.
    ClickOnScreen(window, origin + wxPoint(10, 10));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return view.GetRulers().AreShown(); }, 5s));
    EXPECT_NEAR(view.GetPageManager().PageViewOfPage(0)->PageRectangle().left, shownAt.left, 1.0f);
}

TEST(DocumentViewMouse, ArrowKeysNudgeTheSelectedImageAUnitEachAsTheScreenShowsThePage) {
    ViewWindow window(EditToolPage());
    DocumentView& view = window.View();
    ReadyForEditing(window);
    ClickOnScreen(window, ScreenPixel(window, {150.0f, 450.0f}));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return SelectedImage(view) != nullptr; }, 5s));
    Core::GraphicsObject* image = SelectedImage(view);
    Core::UndoHistory& history = window.Document().GetUndoHistory();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(view.OnKeyDown(DocumentView::kKeyRight));
    EXPECT_EQ(history.GetCount(), 3u);
    EXPECT_NEAR(image->params.ctm.e(), 103.0f, 0.001f);
    EXPECT_NEAR(image->params.ctm.f(), 400.0f, 0.001f);
    // Another key is not the nudge's.
    EXPECT_FALSE(view.NudgeSelection(DocumentView::kKeyHome));

    // With the view turned by 90 degrees the screen's right runs along the page's y.
    view.SetRotation(90);
    view.Refresh();
    EXPECT_TRUE(view.OnKeyDown(DocumentView::kKeyRight));
    EXPECT_NEAR(image->params.ctm.e(), 103.0f, 0.001f);
    EXPECT_NEAR(std::fabs(image->params.ctm.f() - 400.0f), 1.0f, 0.001f);
    EXPECT_EQ(history.GetCount(), 4u);

    const Core::Testing::ScratchFolder scratch;
    const std::vector<std::vector<double>> saved =
        ImageTransforms(SaveCopy(window, scratch, "nudged.pdf"));
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_NEAR(saved[0][4], 103.0, 0.01);
}

TEST(DocumentViewMouse, CursorAnglesFollowThePointAroundTheFrameAndTheViewsTurn) {
    ViewWindow window(EditToolPage());
    DocumentView& view = window.View();
    ReadyForEditing(window);
    EXPECT_EQ(view.GetCursorAngle(POINT{10, 10}, 16), 0.0f) << "no frame, no angle";
    ClickOnScreen(window, ScreenPixel(window, {150.0f, 450.0f}));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return SelectedImage(view) != nullptr; }, 5s));

    // The image's centre is (200, 450): the angle is the up vector's less the pointer's, in
    // degrees with 3.1415 as pi: right of the centre 90.0026, above it 0, left -90.0026.
    const auto client = [&](float x, float y) {
        const wxPoint screen = ScreenPixel(window, {x, y});
        const wxPoint at = view.ScreenToClient(screen);
        return POINT{at.x, at.y};
    };
    struct Case {
        float x, y;
        int32_t code;
        float angle;
    };
    const float quarter = static_cast<float>(3.14159265358979 / 2.0 / 3.1415 * 180.0);
    const Case cases[] = {
        {260.0f, 450.0f, 11, quarter}, {200.0f, 520.0f, 16, 0.0f}, {140.0f, 450.0f, 12, -quarter}};
    for (const Case& c : cases)
        EXPECT_NEAR(view.GetCursorAngle(client(c.x, c.y), c.code), c.angle, 1.2f) << c.code;

    // A text block's corner codes give fixed angles less the block's turn (none here).
    ClickOnScreen(window, ScreenPixel(window, {80.0f, 705.0f}));
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] {
            return view.GetActiveTransformer() != nullptr &&
                   view.GetActiveTransformer()->GetKind() == Transformer::kTextBlock;
        },
        5s));
    const struct {
        int32_t code;
        float angle;
    } corners[] = {{16, -45.0f}, {17, -135.0f}, {18, 45.0f}, {19, 135.0f}, {14, 0.0f}};
    for (const auto& c : corners)
        EXPECT_NEAR(view.GetCursorAngle(POINT{5, 5}, c.code), c.angle, 0.001f) << c.code;
    // The side codes: the side's middle seen from the centre, a quarter on.
    EXPECT_NEAR(view.GetCursorAngle(POINT{5, 5}, 12), quarter + 90.0f, 0.01f);
    EXPECT_NEAR(view.GetCursorAngle(POINT{5, 5}, 13), -quarter + 90.0f, 0.01f);
    // The view's turn is taken off.
    view.SetRotation(90);
    EXPECT_NEAR(view.GetCursorAngle(POINT{5, 5}, 18), 45.0f - 90.0f, 0.001f);
}

TEST(DocumentViewMouse, WithoutTheModifyRightAPressOnAnImageShowsTheRefusalAndSelectsNothing) {
    const fs::path restricted = ViewTesting::FixtureFolder() / "edit-tool-locked.pdf";
    const CodecInterop::ToolResult qpdf = CodecInterop::RunTool(
        ViewTesting::FixtureFolder(),
        {"qpdf", "--encrypt", "", "owner", "128", "--use-aes=y", "--modify=none", "--annotate=n",
         "--", EditToolPage().string(), restricted.string()});
    ASSERT_EQ(qpdf.exitCode, 0) << qpdf.err;
    ViewWindow window(restricted);
    DocumentView& view = window.View();
    ReadyForEditing(window);
    window.Controller().GetPermissions().Attach(window.Document().GetFile().GetCryptSystem());
    window.Document().GetPage(0)->Load();
    int seen = 0;
    POINT centre{};
    {
        const wxPoint at = view.ScreenToClient(ScreenPixel(window, {200.0f, 450.0f}));
        centre = POINT{at.x, at.y};
    }
    {
        MessageCloser closer;
        view.OnLButtonDown(0, centre);
        view.OnLButtonUp(0, centre);
        seen = closer.Seen();
    }
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(view.GetActiveTransformer(), nullptr);
    EXPECT_FALSE(window.Document().IsModified());
    EXPECT_EQ(window.Document().GetUndoHistory().GetCount(), 0u);
}

TEST(DocumentViewMouse, APressOnTheNoteOverTheImageSelectsTheNoteAndWithCommentsHiddenTheImage) {
    ViewWindow window(EditToolPage());
    DocumentView& view = window.View();
    ReadyForEditing(window);
    // The note lies at (180, 440)-(200, 460), over image A.
    const wxPoint onNote = ScreenPixel(window, {190.0f, 450.0f});
    ClickOnScreen(window, onNote);
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] {
            return view.GetActiveTransformer() != nullptr &&
                   view.GetActiveTransformer()->GetKind() == Transformer::kTextAnnotation;
        },
        5s));
    EXPECT_EQ(SelectedImage(view), nullptr);

    // Review > Hide Comments: the same press reaches the image under the note.
    view.SetCommentsHidden(true);
    view.Refresh();
    ClickOnScreen(window, onNote);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return SelectedImage(view) != nullptr; }, 5s));
    EXPECT_TRUE(view.GetActiveTransformer()->IsActive());
    EXPECT_EQ(window.Document().GetUndoHistory().GetCount(), 0u);
}

// The client pixel of a page point of the first page.
POINT ClientPixel(ViewWindow& window, const Math::Point& pagePoint) {
    const wxPoint at = window.View().ScreenToClient(ScreenPixel(window, pagePoint));
    return POINT{at.x, at.y};
}

// The left button pressed at one client point, moved to the other and released there, as the
// window system hands them to the view.
void DragInView(DocumentView& view, POINT from, POINT to, uint32_t flags = 0) {
    view.OnLButtonDown(flags, from);
    view.OnMouseMove(DocumentView::kLeftButtonFlag | flags,
                     POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
    view.OnMouseMove(DocumentView::kLeftButtonFlag | flags, to);
    view.OnLButtonUp(flags, to);
}

// A click with Ctrl held, on the screen.
void CtrlClickOnScreen(ViewWindow& window, wxPoint at) {
    GuiTest::Drive([&] {
        GuiTest::Activate(GuiTest::WaitForWindow("^" + window.Title() + "$", 20s));
        GuiTest::MoveMouse(at.x, at.y);
        GuiTest::PastDoubleClickTime();
        GuiTest::Xdotool({"keydown", "ctrl"});
        GuiTest::SettleFromDriver();
        GuiTest::Xdotool({"click", "1"});
        GuiTest::SettleFromDriver();
        GuiTest::Xdotool({"keyup", "ctrl"});
        GuiTest::SettleFromDriver();
    });
}

MultiSelectionTransformer* Group(DocumentView& view) {
    return dynamic_cast<MultiSelectionTransformer*>(view.GetActiveTransformer());
}

std::vector<Core::GraphicsObject*> PageImages(ViewWindow& window) {
    Core::Page* page = window.Document().GetPage(0);
    page->Load();
    return page->CollectImages();
}

TEST(DocumentViewMouse, CtrlClicksGroupASecondImageAndTextAndTakeAnItemOutAgain) {
    ViewWindow window(EditToolPage());
    DocumentView& view = window.View();
    ReadyForEditing(window);
    const std::vector<Core::GraphicsObject*> images = PageImages(window);
    ASSERT_EQ(images.size(), 2u);
    const wxPoint a = ScreenPixel(window, {150.0f, 450.0f});
    const wxPoint b = ScreenPixel(window, {400.0f, 450.0f});

    ClickOnScreen(window, a);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return SelectedImage(view) == images[0]; }, 5s));
    // Ctrl+click on the second image: one frame around both.
    CtrlClickOnScreen(window, b);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Group(view) != nullptr; }, 5s));
    EXPECT_TRUE(view.GetActiveTransformer()->IsActive());
    EXPECT_EQ(Group(view)->Count(), 2u);
    EXPECT_TRUE(Group(view)->Contains(images[0]));
    EXPECT_TRUE(Group(view)->Contains(images[1]));
    const Math::Rectangle both = Group(view)->GetBoundingRectangle();
    EXPECT_NEAR(std::min(both.left, both.right), 100.0f, 0.5f);
    EXPECT_NEAR(std::max(both.left, both.right), 450.0f, 0.5f);

    // Ctrl+click on one of the two again: the other is selected alone, no group.
    CtrlClickOnScreen(window, b);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Group(view) == nullptr; }, 5s));
    EXPECT_EQ(SelectedImage(view), images[0]);
    EXPECT_TRUE(view.GetActiveTransformer()->IsActive());

    // Ctrl+click on the paragraph: the image and the text block.
    CtrlClickOnScreen(window, ScreenPixel(window, {100.0f, 704.0f}));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Group(view) != nullptr; }, 5s));
    EXPECT_EQ(Group(view)->Count(), 2u);
    EXPECT_FALSE(Group(view)->GetTextBlocks().empty());
    EXPECT_EQ(window.Document().GetUndoHistory().GetCount(), 0u) << "grouping edits nothing";

    // The second image joins the group; the right arrow moves every item a unit in one step.
    CtrlClickOnScreen(window, b);
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] { return Group(view) != nullptr && Group(view)->Count() == 3u; }, 5s));
    const float a0 = images[0]->params.ctm.e();
    const float b0 = images[1]->params.ctm.e();
    EXPECT_TRUE(view.OnKeyDown(DocumentView::kKeyRight));
    EXPECT_EQ(window.Document().GetUndoHistory().GetCount(), 1u);
    EXPECT_NEAR(images[0]->params.ctm.e(), a0 + 1.0f, 0.01f);
    EXPECT_NEAR(images[1]->params.ctm.e(), b0 + 1.0f, 0.01f);

    // The group is grabbed on the band just outside its frame (left of the paragraph, its
    // leftmost item): 40 pixels right move every item 30 points, one step.
    const Math::Rectangle box = Group(view)->GetBoundingRectangle();
    const POINT edge = ClientPixel(window, {std::min(box.left, box.right), 450.0f});
    const POINT grab{edge.x - 6, edge.y};
    DragInView(view, grab, POINT{grab.x + 40, grab.y});
    EXPECT_EQ(window.Document().GetUndoHistory().GetCount(), 2u);
    EXPECT_NEAR(images[0]->params.ctm.e(), a0 + 31.0f, 0.5f);
    EXPECT_NEAR(images[1]->params.ctm.e(), b0 + 31.0f, 0.5f);
    ASSERT_NE(Group(view), nullptr) << "the group stays selected";
}

TEST(DocumentViewMouse, AHeadersImageCannotJoinAGroupOfThePagesOwnImages) {
    ViewWindow window(EditToolPage());
    DocumentView& view = window.View();
    ReadyForEditing(window);
    PDFDocument& document = window.Document();
    std::vector<Core::GraphicsObject*> images = PageImages(window);
    ASSERT_EQ(images.size(), 2u);
    if (document.GetColontitleManager() == nullptr)
        document.SetColontitleManager(std::make_unique<Core::CoreColontitleMng>(document));
    Core::ColontitleCapture capture(document);
    ASSERT_NE(
        Core::CaptureColontitle(capture, *document.GetColontitleManager(), 0, {images[1]}, {}), 0);
    ASSERT_EQ(document.GetColontitleManager()->GetColontitles().size(), 1u);
    view.Refresh();
    const POINT a = ClientPixel(window, {150.0f, 450.0f});
    const POINT b = ClientPixel(window, {400.0f, 450.0f});

    view.OnLButtonDown(0, a);
    view.OnLButtonUp(0, a);
    ASSERT_NE(SelectedImage(view), nullptr);
    Core::GraphicsObject* body = SelectedImage(view);
    EXPECT_FALSE(document.IsHeaderContent(body));
    // With Ctrl the header's logo is not added: it is selected on its own as a plain click would.
    view.OnLButtonDown(DocumentView::kControlFlag, b);
    view.OnLButtonUp(DocumentView::kControlFlag, b);
    EXPECT_EQ(Group(view), nullptr);
    ASSERT_NE(SelectedImage(view), nullptr);
    EXPECT_TRUE(document.IsHeaderContent(SelectedImage(view)));
    EXPECT_NE(SelectedImage(view), body);

    // A clip made on the header's image is recorded by the header manager.
    Core::GraphicsObject* logo = SelectedImage(view);
    view.SetEditMode(DocumentView::kClip);
    ASSERT_EQ(view.GetClipping().GetElement(), logo);
    const size_t steps = document.GetUndoHistory().GetCount();
    DragInView(view, ClientPixel(window, {370.0f, 480.0f}), ClientPixel(window, {430.0f, 420.0f}));
    ASSERT_EQ(document.GetUndoHistory().GetCount(), steps + 1);
    EXPECT_NE(dynamic_cast<const Core::ColontitleActionWrapper*>(
                  document.GetUndoHistory().GetLastApplied()),
              nullptr);
    ASSERT_NE(logo->params.clipping, nullptr);
    EXPECT_EQ(logo->params.clipping->GetObjects().size(), 1u);
}

// The RGB of a page point in pdftoppm's drawing of the saved file at 72 pixels per inch.
uint32_t DrawnPixel(const fs::path& pdf, int x, int y) {
    const Core::Testing::ScratchFolder scratch;
    const CodecInterop::ToolResult drawn =
        CodecInterop::RunTool(scratch, {"pdftoppm", "-r", "72", "-singlefile", "-x",
                                        std::to_string(x), "-y", std::to_string(792 - y), "-W", "1",
                                        "-H", "1", pdf.string(), (scratch / "pixel").string()});
    EXPECT_EQ(drawn.exitCode, 0) << drawn.err;
    const DocumentInterop::Raster raster = DocumentInterop::ReadPpm(scratch / "pixel.ppm");
    if (raster.rgb.size() < 3)
        return 0xFFFFFFFFu;
    return (uint32_t{raster.rgb[0]} << 16) | (uint32_t{raster.rgb[1]} << 8) | raster.rgb[2];
}

TEST(DocumentViewMouse, TheClipToolsBandClipsTheImageAndItsClipsAreGrabbedMovedAndDeleted) {
    ViewWindow window(EditToolPage());
    DocumentView& view = window.View();
    ReadyForEditing(window);
    PDFDocument& document = window.Document();
    Core::UndoHistory& history = document.GetUndoHistory();
    const std::vector<Core::GraphicsObject*> images = PageImages(window);
    ASSERT_EQ(images.size(), 2u);
    Core::GraphicsObject& red = *images[1];

    // The red image selected, then Edit & Insert > Images > Clip.
    ClickOnScreen(window, ScreenPixel(window, {400.0f, 450.0f}));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return SelectedImage(view) == &red; }, 5s));
    view.SetEditMode(DocumentView::kClip);
    ASSERT_EQ(view.GetClipping().GetElement(), &red);
    // Without a grabbed clip Delete removes nothing.
    EXPECT_FALSE(view.GetClipping().DeleteGrabbed(document));

    // A band 1 pixel wide, and one beside the page, make no clip.
    DragInView(view, ClientPixel(window, {380.0f, 430.0f}),
               POINT{ClientPixel(window, {380.0f, 430.0f}).x + 1,
                     ClientPixel(window, {380.0f, 470.0f}).y});
    view.SetZoom(50.0f);
    view.Refresh();
    DragInView(view, ClientPixel(window, {-40.0f, 430.0f}), ClientPixel(window, {-10.0f, 470.0f}));
    EXPECT_EQ(history.GetCount(), 0u);
    EXPECT_EQ(red.params.clipping, nullptr);
    view.SetZoom(100.0f);
    view.OnVScroll(6, 0);
    view.Refresh();

    // A band dragged on the screen over the image's middle: one clip, grabbed at once.
    DragOnScreen(window, ScreenPixel(window, {370.0f, 480.0f}),
                 ScreenPixel(window, {430.0f, 420.0f}));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return history.GetCount() == 1u; }, 10s));
    ASSERT_NE(red.params.clipping, nullptr);
    ASSERT_EQ(red.params.clipping->GetObjects().size(), 1u);
    ASSERT_NE(view.GetClipping().GetTransformer(), nullptr);
    EXPECT_EQ(view.GetClipping().GetTransformer()->GetClipObject(),
              red.params.clipping->GetObjects()[0]);
    const Math::Rectangle box = red.params.clipping->GetObjects()[0]->GetBoundingBox();
    EXPECT_NEAR(std::min(box.left, box.right), 370.0f, 1.0f);
    EXPECT_NEAR(std::max(box.left, box.right), 430.0f, 1.0f);
    EXPECT_NEAR(std::min(box.top, box.bottom), 420.0f, 1.0f);
    EXPECT_NEAR(std::max(box.top, box.bottom), 480.0f, 1.0f);
    EXPECT_TRUE(document.IsModified());
    {
        const Core::Testing::ScratchFolder scratch;
        const fs::path saved = SaveCopy(window, scratch, "clipped.pdf");
        EXPECT_EQ(DrawnPixel(saved, 400, 450), 0xFF0000u) << "inside the clip";
        EXPECT_EQ(DrawnPixel(saved, 360, 410), 0xFFFFFFu) << "the image outside the clip";
        EXPECT_EQ(DrawnPixel(saved, 440, 490), 0xFFFFFFu) << "the image outside the clip";
        EXPECT_EQ(DrawnPixel(saved, 120, 420), 0x808080u) << "the other image";
    }

    // A second clip overlapping the first, from outside it: a press in the overlap grabs the
    // first of the list.
    DragInView(view, ClientPixel(window, {440.0f, 490.0f}), ClientPixel(window, {410.0f, 440.0f}));
    ASSERT_EQ(history.GetCount(), 2u);
    ASSERT_EQ(red.params.clipping->GetObjects().size(), 2u);
    const std::shared_ptr<Core::CClip_Object> first = red.params.clipping->GetObjects()[0];
    const std::shared_ptr<Core::CClip_Object> second = red.params.clipping->GetObjects()[1];
    // Away from both the grabbed clip goes; then a click in the overlap.
    const POINT overlap = ClientPixel(window, {420.0f, 450.0f});
    const POINT away = ClientPixel(window, {355.0f, 495.0f});
    view.OnLButtonDown(0, away);
    view.OnLButtonUp(0, away);
    EXPECT_EQ(view.GetClipping().GetTransformer(), nullptr);
    EXPECT_EQ(history.GetCount(), 2u);
    view.OnLButtonDown(0, overlap);
    view.OnLButtonUp(0, overlap);
    ASSERT_NE(view.GetClipping().GetTransformer(), nullptr);
    EXPECT_EQ(view.GetClipping().GetTransformer()->GetClipObject(), first);
    EXPECT_EQ(history.GetCount(), 2u) << "a click without motion edits nothing";

    // Moving the grabbed clip: one step.
    DragInView(view, overlap, POINT{overlap.x - 20, overlap.y});
    EXPECT_EQ(history.GetCount(), 3u);
    // Delete takes the grabbed clip out: one step, the other clip stays.
    EXPECT_TRUE(view.OnKeyDown(DocumentView::kKeyDelete));
    EXPECT_EQ(history.GetCount(), 4u);
    EXPECT_EQ(view.GetClipping().GetTransformer(), nullptr);
    ASSERT_EQ(red.params.clipping->GetObjects().size(), 1u);
    EXPECT_EQ(red.params.clipping->GetObjects()[0], second);
    EXPECT_FALSE(view.GetClipping().DeleteGrabbed(document));

    // The cursor kinds: the cross where no clip lies, the move cursor over a clip (none is
    // grabbed now).
    const Math::Rectangle kept = second->GetBoundingBox();
    EXPECT_EQ(view.GetClipping().CursorKind({355.0f, 405.0f}), 3);
    EXPECT_EQ(view.GetClipping().CursorKind(kept.Center()), 1);

    // A clip of no width is never grabbed: a press on it starts a band instead.
    {
        auto flat = std::make_shared<Core::VectorImage>(Core::GraphicsParameters());
        flat->AddRect(360.0f, 410.0f, 0.0f, 30.0f);
        flat->SetClip(true);
        auto line = std::make_shared<Core::CVector_Clip_Object>(std::move(flat));
        red.params.clipping->AddClipObject(line);
        const POINT onLine = ClientPixel(window, {360.0f, 425.0f});
        view.OnLButtonDown(0, onLine);
        EXPECT_EQ(view.GetClipping().GetTransformer(), nullptr);
        EXPECT_TRUE(view.GetClipping().IsActive()) << "no band began";
        view.OnLButtonUp(0, onLine);
        red.params.clipping->RemoveClipObject(line.get());
    }

    // Back to the Edit tool: the image framed again.
    view.SetEditMode(DocumentView::kEdit);
    EXPECT_EQ(view.GetClipping().GetElement(), nullptr);
    EXPECT_EQ(SelectedImage(view), &red);
    EXPECT_TRUE(view.GetActiveTransformer()->IsActive());
    view.Undo();
    EXPECT_EQ(red.params.clipping->GetObjects().size(), 2u);
}

TEST(DocumentViewMouse, ACropFramesHandleDraggedInwardCropsTheImageInOneStep) {
    ViewWindow window(EditToolPage());
    DocumentView& view = window.View();
    ReadyForEditing(window);
    Core::UndoHistory& history = window.Document().GetUndoHistory();
    const std::vector<Core::GraphicsObject*> images = PageImages(window);
    ClickOnScreen(window, ScreenPixel(window, {400.0f, 450.0f}));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return SelectedImage(view) == images[1]; }, 5s));
    // Edit & Insert > Images > Crop, then the right side's handle halfway in.
    view.StartCrop();
    ASSERT_NE(view.GetActiveTransformer(), nullptr);
    ASSERT_EQ(view.GetActiveTransformer()->GetKind(), Transformer::kCrop);
    DragOnScreen(window, ScreenPixel(window, {450.0f, 450.0f}),
                 ScreenPixel(window, {400.0f, 450.0f}));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return !view.GetActiveTransformer()->IsDragging(); }, 5s));
    EXPECT_EQ(history.GetCount(), 0u) << "the crop is recorded when the tool is left";
    view.SetEditMode(DocumentView::kEdit);
    EXPECT_EQ(history.GetCount(), 1u);

    const Core::Testing::ScratchFolder scratch;
    const std::vector<std::vector<double>> cropped =
        ImageTransforms(SaveCopy(window, scratch, "cropped.pdf"));
    ASSERT_EQ(cropped.size(), 2u);
    // mutool draws the kept half: 50 points wide from x 350.
    EXPECT_NEAR(cropped[1][0], 50.0, 1.0);
    EXPECT_NEAR(cropped[1][4], 350.0, 0.05);
    EXPECT_NEAR(cropped[1][3], 100.0, 0.05);
}

// The command queries by what is selected, on the reportlab page and on a copy that refuses
// changes (each refusal shown once).
TEST(DocumentViewMouse, TheDeleteAndPasteChecksAskThePermissionOfWhatIsSelected) {
    {
        ViewWindow window(EditToolPage());
        DocumentView& view = window.View();
        ReadyForEditing(window);
        EXPECT_FALSE(view.CheckDeleteAllowed()) << "nothing selected";
        EXPECT_FALSE(view.IsTransformerActive());
        EXPECT_EQ(view.GetTransformerPage(), -1);
        const POINT a = ClientPixel(window, {150.0f, 450.0f});
        const POINT b = ClientPixel(window, {400.0f, 450.0f});
        view.OnLButtonDown(0, a);
        view.OnLButtonUp(0, a);
        ASSERT_TRUE(view.IsTransformerActive());
        EXPECT_EQ(view.GetTransformerPage(), 0);
        EXPECT_TRUE(view.CheckDeleteAllowed());
        EXPECT_FALSE(view.HasMultiSelection());
        EXPECT_FALSE(view.NeedsBackgroundRedraw()) << "an unclipped picture";
        view.OnLButtonDown(DocumentView::kControlFlag, b);
        view.OnLButtonUp(DocumentView::kControlFlag, b);
        EXPECT_TRUE(view.HasMultiSelection());
        EXPECT_TRUE(view.NeedsBackgroundRedraw()) << "a group";
        EXPECT_TRUE(view.CheckDeleteAllowed());

        // A picture on the clipboard pastes in the Edit tool only.
        ASSERT_TRUE(ClipboardExchange::CopyBitmap(wxImage(8, 6)));
        DocumentView::QueryClipboardKind();
        ASSERT_TRUE(DocumentView::IsClipboardKind(1));
        EXPECT_TRUE(view.CheckPasteAllowed());
        view.SetEditMode(DocumentView::kHand);
        EXPECT_FALSE(view.CheckPasteAllowed());
    }

    const fs::path restricted = ViewTesting::FixtureFolder() / "edit-tool-no-changes.pdf";
    const CodecInterop::ToolResult qpdf = CodecInterop::RunTool(
        ViewTesting::FixtureFolder(),
        {"qpdf", "--encrypt", "", "owner", "128", "--use-aes=y", "--modify=none", "--",
         EditToolPage().string(), restricted.string()});
    ASSERT_EQ(qpdf.exitCode, 0) << qpdf.err;
    ViewWindow window(restricted);
    DocumentView& view = window.View();
    ReadyForEditing(window);
    window.Controller().GetPermissions().Attach(window.Document().GetFile().GetCryptSystem());
    Core::Page* page = window.Document().GetPage(0);
    page->Load();
    auto frame = std::make_unique<ImageTransformer>(window.Document(), 0,
                                                    *page->CollectImages().front(), true);
    frame->SetActive(true);
    view.SetActiveTransformer(std::move(frame));
    ASSERT_TRUE(ClipboardExchange::CopyBitmap(wxImage(8, 6)));
    DocumentView::QueryClipboardKind();
    int seen = 0;
    bool deletable = true;
    bool pastable = true;
    {
        MessageCloser closer;
        deletable = view.CheckDeleteAllowed();
        pastable = view.CheckPasteAllowed();
        seen = closer.Seen();
    }
    EXPECT_FALSE(deletable);
    EXPECT_FALSE(pastable);
    EXPECT_EQ(seen, 2) << "each refusal is shown";
}

// A page that cannot be loaded (its /Resources a number) shows empty: a press or a double click
// on it, in the Edit tool or the Hand, finds nothing to take and the window goes on.
TEST(DocumentViewMouse, APressOnAPageThatCannotBeLoadedTakesNothing) {
    const Core::Testing::ScratchFolder scratch;
    Core::Testing::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
    pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources 42 >>");
    pdf.Object(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    const fs::path file =
        scratch.Write("unreadable.pdf", pdf.Finish(pdf.Xref(pdf.Objects(), "/Size 5 /Root 1 0 R")));
    ViewWindow window(file);
    DocumentView& view = window.View();
    ReadyForEditing(window);
    ASSERT_EQ(window.Document().GetPageCount(), 2);
    const wxPoint at = view.ScreenToClient(ScreenPixel(window, {200.0f, 450.0f}));
    const POINT point{at.x, at.y};
    for (const DocumentView::EditMode mode : {DocumentView::kEdit, DocumentView::kHand}) {
        SCOPED_TRACE(mode);
        view.SetEditMode(mode);
        EXPECT_NO_THROW({
            view.OnLButtonDown(0, point);
            view.OnLButtonUp(0, point);
            view.OnLButtonDblClk(0, point);
            view.OnLButtonUp(0, point);
        });
        EXPECT_EQ(view.GetActiveTransformer(), nullptr);
    }
    EXPECT_FALSE(window.Document().GetPage(0)->IsLoaded());
    EXPECT_FALSE(window.Document().IsModified());
}

}  // namespace
