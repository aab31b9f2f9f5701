// The comments of a Ghostscript file on a real display, driven with xdotool: both pages look as
// pdftoppm draws them, the Edit tool selects a square and shows it in the properties pane,
// whose rows restyle it for the saved file, a selected note shows its down appearance, and an
// ink annotation's width becomes the pencil's for the next stroke.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/annotations/gui_ink_annotation.h"
#include "app/annotations/gui_markup_annotations_manager.h"
#include "app/annotations/gui_square_annotation.h"
#include "app/annotations/gui_text_annotation.h"
#include "app/document/controller/pane_views.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/pencil.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/document_views/view_window_test_support.h"
#include "app/view/layout/page_view.h"
#include "engine/document/model/page.h"
#include "engine/forms/ink_annotation.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using ViewTesting::ScreenPixel;
using ViewTesting::ViewWindow;
using ViewTesting::WaitForFrame;

// Page 1: a note by "Тест" (UTF-16BE), a highlight, an underline, an Approved stamp, a red square
// and a green circle filled red; page 2: a blue ink stroke.
const char kComments[] =
    "[ /Rect [72 700 92 720] /Contents (A note) /T <FEFF0422043504410442> /Subtype /Text "
    "/ANN pdfmark\n"
    "[ /Rect [72 640 300 660] /QuadPoints [72 660 300 660 72 640 300 640] /C [1 1 0] "
    "/Subtype /Highlight /ANN pdfmark\n"
    "[ /Rect [72 600 300 620] /QuadPoints [72 620 300 620 72 600 300 600] /C [0 0 1] "
    "/Subtype /Underline /ANN pdfmark\n"
    "[ /Rect [320 600 520 660] /Name /Approved /Subtype /Stamp /ANN pdfmark\n"
    "[ /Rect [72 400 272 550] /C [1 0 0] /BS << /W 3 /S /S >> /Subtype /Square /ANN pdfmark\n"
    "[ /Rect [320 400 520 550] /C [0 0.5 0] /IC [1 0 0] /BS << /W 2 >> /Subtype /Circle "
    "/ANN pdfmark\n"
    "[ /SrcPg 2 /Rect [100 500 300 700] /InkList [[110 510 200 690 290 510]] /C [0 0 1] "
    "/BS << /W 3 >> /Subtype /Ink /ANN pdfmark\n";

// Tests name page points from these rectangles: the click at (82, 710) is the middle of the note's
// /Rect [72 700 92 720], so moving an annotation in kComments means changing the tests that aim at
// it.
fs::path CommentsPdf() {
    return ViewTesting::MakePdf("gui-comments-window", ViewTesting::Letters(2), kComments);
}

// Every test calls this before it measures or clicks. The zoom must stay at 100, since
// PageDifference lays the window over a 96 dpi picture without scaling either.
void Ready(ViewWindow& window, int32_t mode) {
    DocumentView& view = window.View();
    WaitForFrame(view);
    view.SetZoom(100.0f);
    view.OnVScroll(6, 0);
    view.SetEditMode(mode);
    ViewTesting::Redrawn(view);
}

void Repainted(DocumentView& view) {
    view.Invalidate();
    // The count is read after Invalidate, so only a frame presented while pumping ends the wait.
    const uint64_t frames = view.GetPresentedFrames();
    GuiTest::PumpUntil([&] { return view.GetPresentedFrames() > frames; }, 5s);
    GuiTest::Settle();
}

// The shot is of the whole display, so callers crop it in screen pixels, not in the view's. The
// name becomes the file's name, and a second shot under the same name replaces the first.
fs::path Screenshot(const std::string& name) {
    const fs::path shot = ViewTesting::FixtureFolder() / (name + ".png");
    CodecInterop::RunTool(ViewTesting::FixtureFolder(),
                          {"import", "-window", "root", "png:" + shot.string()});
    return shot;
}

// The page's raster is made and a frame showing it presented.
void PageDrawn(ViewWindow& window, int32_t pageIndex) {
    DocumentView& view = window.View();
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] {
            // The page is fetched again on each turn and may still be null, which counts as not
            // drawn yet.
            Core::Page* page = window.Document().GetPage(pageIndex);
            return page != nullptr && page->GetRenderState() == Core::Page::RenderDone;
        },
        20s));
    // A finished raster is not yet on the screen: without one more frame a screenshot could show
    // the page as it was before.
    Repainted(view);
}

// RMSE (0 to 1) between the part of the page in the window and pdftoppm's page at 96 dpi,
// with the page rectangles (points) that readers draw with pictures of their own blanked in
// both.
double PageDifference(ViewWindow& window, const fs::path& pdf, int32_t pageIndex,
                      const std::string& name, const std::vector<Math::Rectangle>& own = {}) {
    PageDrawn(window, pageIndex);
    DocumentView& view = window.View();
    const std::shared_ptr<PageView> page = view.GetPageManager().PageViewOfPage(pageIndex);
    EXPECT_NE(page, nullptr);
    // ASSERT macros return without a value and can't be used in a function that gives a double.
    // The failure is recorded above, and 1.0, the greatest difference, also fails the caller's
    // limit of 0.08.
    if (page == nullptr)
        return 1.0;
    RECT client;
    view.GetClientRect(client);
    const Math::Rectangle whole = page->PageRectangle();
    const int left = static_cast<int>(std::lround(whole.left));
    const int top = static_cast<int>(std::lround(whole.top));
    // The compared part starts 2 pixels inside the visible page and stops 4 short of its far edge,
    // which keeps the page's border out. A page from 10 to 826 in a wider client area gives x0 =
    // 12 and a width of 810, so pixels 12 to 821 are compared.
    const int x0 = std::max(left, 0) + 2;
    const int y0 = std::max(top, 0) + 2;
    const int width =
        std::min<int>(static_cast<int>(std::lround(whole.right)), client.right) - x0 - 4;
    const int height =
        std::min<int>(static_cast<int>(std::lround(whole.bottom)), client.bottom) - y0 - 4;
    EXPECT_GT(width, 200);
    EXPECT_GT(height, 200);
    // The page rectangle is in the view's client pixels but the screenshot in the screen's, so the
    // crop's corner has to be converted.
    const wxPoint screen = view.ClientToScreen(wxPoint(x0, y0));
    const Core::Testing::ScratchFolder& folder = ViewTesting::FixtureFolder();
    const fs::path shot = Screenshot(name);
    const std::string geometry = std::to_string(width) + "x" + std::to_string(height);
    const fs::path seen = folder / (name + "-seen.png");
    CodecInterop::RunTool(
        folder, {"convert", shot.string(), "-crop",
                 geometry + "+" + std::to_string(screen.x) + "+" + std::to_string(screen.y),
                 "+repage", seen.string()});
    // pdftoppm counts pages from 1, pageIndex from 0. With -singlefile it adds no page number to
    // the output name, so the crop below finds "-expected.png".
    const std::string n = std::to_string(pageIndex + 1);
    EXPECT_EQ(CodecInterop::RunTool(
                  folder, {"pdftoppm", "-r", "96", "-f", n, "-l", n, "-singlefile", "-png",
                           pdf.string(), (folder / (name + "-expected")).string()})
                  .exitCode,
              0);
    const fs::path expected = folder / (name + "-expected-crop.png");
    // The expected picture starts at the page's own corner, so its crop is offset by the distance
    // from there. For a page scrolled to left = -50, x0 is 2 and the crop starts at 52.
    CodecInterop::RunTool(
        folder, {"convert", (folder / (name + "-expected.png")).string(), "-crop",
                 geometry + "+" + std::to_string(x0 - left) + "+" + std::to_string(y0 - top),
                 "+repage", expected.string()});
    for (const Math::Rectangle& r : own) {
        const auto px = [](float points) {
            return static_cast<int>(std::lround(points * 96 / 72));
        };
        // From points with y upwards to pixels of the crop with y downwards, on a page 792 points
        // high. The note's box (68, 724, 96, 696) becomes 91,91 to 128,128 on the page, and 89,89
        // to 126,126 in a crop that starts 2 pixels in. Both images get the same white box, so
        // nothing under it counts.
        const std::string box = std::to_string(px(r.left) - (x0 - left)) + "," +
                                std::to_string(px(792 - r.top) - (y0 - top)) + " " +
                                std::to_string(px(r.right) - (x0 - left)) + "," +
                                std::to_string(px(792 - r.bottom) - (y0 - top));
        for (const fs::path& image : {seen, expected})
            CodecInterop::RunTool(folder, {"convert", image.string(), "-fill", "white", "-draw",
                                           "rectangle " + box, image.string()});
    }
    // compare exits with 1 when the images merely differ, so its exit code says nothing about a
    // failure here; the metric on its error output is read instead.
    const CodecInterop::ToolResult compared = CodecInterop::RunTool(
        folder, {"compare", "-metric", "RMSE", seen.string(), expected.string(), "null:"});
    // The output looks like "1234.5 (0.0188)", and the number in brackets is the one scaled to 0
    // to 1. stod stops at the closing bracket. Output without a bracket means that the tool
    // failed, and counts as 1.0.
    const size_t open = compared.err.find('(');
    EXPECT_NE(open, std::string::npos) << compared.err;
    return open == std::string::npos ? 1.0 : std::stod(compared.err.substr(open + 1));
}

// The mean of a screen area in each channel, "r g b" from 0 to 1.
std::string MeanColour(const fs::path& shot, const wxRect& area) {
    // The text is returned as printed: one test parses it into three numbers, another compares two
    // such strings for equality. If the tool fails it is empty or incomplete.
    return CodecInterop::RunTool(
               ViewTesting::FixtureFolder(),
               {"convert", shot.string(), "-crop",
                std::to_string(area.width) + "x" + std::to_string(area.height) + "+" +
                    std::to_string(area.x) + "+" + std::to_string(area.y),
                "+repage", "-format", "%[fx:mean.r] %[fx:mean.g] %[fx:mean.b]", "info:"})
        .out;
}

// Takes page points, with y upwards, and gives a screen rectangle, with y downwards. The minimum
// and the absolute difference keep the size positive whichever corner comes first.
wxRect ScreenBox(ViewWindow& window, float left, float bottom, float right, float top) {
    const wxPoint a = ScreenPixel(window, {left, top});
    const wxPoint b = ScreenPixel(window, {right, bottom});
    return wxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

void ClickOnPage(ViewWindow& window, const Math::Point& pagePoint) {
    const wxPoint at = ScreenPixel(window, pagePoint);
    GuiTest::Drive([&] {
        // The title is used as a pattern, anchored at both ends so that a window whose title only
        // contains this one doesn't match.
        GuiTest::Activate(GuiTest::WaitForWindow("^" + window.Title() + "$", 20s));
        GuiTest::ClickAt(at.x, at.y);
    });
}

// Looks through the groups of the first property list for a row by its name. Null means that there
// is no list, no such row, or that the row holds another type than T, so T must be the row's exact
// value type: int32_t for "Border Width", not float.
template <class T>
std::shared_ptr<Property<T>> Row(const Properties& properties, const std::u16string& name) {
    const std::shared_ptr<PropertyList> list = properties.FindList(0);
    for (size_t g = 0; list != nullptr && g < list->GetGroupCount(); ++g) {
        const std::shared_ptr<PropertyGroup> group = list->GetGroup(g);
        for (size_t p = 0; p < group->GetPropertyCount(); ++p) {
            if (group->GetProperty(p)->GetName() == name)
                return std::dynamic_pointer_cast<Property<T>>(group->GetProperty(p));
        }
    }
    return nullptr;
}

// qpdf's JSON of the file's annotations (pop-ups left out): one line each with the keys.
std::string Annotations(const fs::path& file, const std::string& keys) {
    const Core::Testing::ScratchFolder& folder = ViewTesting::FixtureFolder();
    const CodecInterop::ToolResult json =
        CodecInterop::RunTool(folder, {"qpdf", "--json=2", file.string()});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    const fs::path dump = folder / (file.stem().string() + ".json");
    // The unnamed stream is closed at the end of this statement, so the dump is completely written
    // before python opens it.
    std::ofstream(dump) << json.out;
    // References ("7 0 R") are followed until a real value is reached, and a stream stands for its
    // dictionary. /Parent, /P, /Popup and /IRT stay unresolved because they can point back to an
    // object being expanded, and the recursion would not end. Only direct kids of the page tree's
    // root are read. A key that an annotation lacks is printed as null.
    static const char kList[] = R"(import json, sys
objects = json.load(open(sys.argv[1]))["qpdf"][1]
def value(v):
    while isinstance(v, str) and v.endswith(" R"):
        o = objects["obj:" + v]
        v = o["value"] if "value" in o else o["stream"]["dict"]
    if isinstance(v, dict):
        return {k: x if k in ("/Parent", "/P", "/Popup", "/IRT") else value(x)
                for k, x in v.items()}
    if isinstance(v, list):
        return [value(x) for x in v]
    return v
root = value(objects["trailer"]["value"]["/Root"])
for page in root["/Pages"]["/Kids"]:
    for a in page.get("/Annots", []):
        if a["/Subtype"] != "/Popup":
            print(a["/Subtype"], " ".join(k + "=" + json.dumps(a.get(k)) for k in sys.argv[2].split()))
)";
    return CodecInterop::RunTool(folder, {"python3", "-c", kList, dump.string(), keys}).out;
}

TEST(MarkupAnnotations, BothPagesShowTheirCommentsAsPdftoppmDrawsThem) {
    ViewWindow window(CommentsPdf());
    DocumentView& view = window.View();
    Ready(window, DocumentView::kHand);
    // One note, the square and the circle, the highlight and the underline, and one stamp make
    // six. The ink stroke is counted separately below.
    EXPECT_EQ(view.GetShapeAnnotations().GetCount() + view.GetTextAnnotations().GetCount() +
                  view.GetTextMarkupAnnotations().GetCount() +
                  view.GetStampAnnotations().GetCount(),
              6u);
    // The note's icon and the standard stamp's picture are each reader's own.
    EXPECT_LT(
        PageDifference(window, CommentsPdf(), 0, "comments-page1",
                       {Math::Rectangle(68, 724, 96, 696), Math::Rectangle(316, 664, 524, 596)}),
        0.08);
    // GoToPage counts from 1, while PageDifference takes an index from 0: 2 here and 1 below are
    // the same page.
    view.GoToPage(2);
    view.Refresh();
    ASSERT_EQ(view.GetInkAnnotations().GetCount(), 1u);
    EXPECT_LT(PageDifference(window, CommentsPdf(), 1, "comments-page2"), 0.08);
}

TEST(MarkupAnnotations, TheEditToolSelectsTheSquareWhoseRowsRestyleItForTheSavedFile) {
    ViewWindow window(CommentsPdf());
    DocumentView& view = window.View();
    window.Controller().SetSaveWindowShown(false);
    Ready(window, DocumentView::kEdit);
    // This point is well inside the square (72 to 272 by 400 to 550) and away from its 3 point
    // border, so the unfilled interior has to take the click too.
    ClickOnPage(window, {100.0f, 450.0f});
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] { return view.GetShapeAnnotations().GetSelected() != nullptr; }, 5s));
    GUIAnnotation* shown = window.Controller().GetPropertiesView()->GetShownAnnotation();
    ASSERT_EQ(shown, view.GetShapeAnnotations().GetSelected());
    const std::shared_ptr<Properties> rows = shown->GetProperties();
    EXPECT_EQ(Row<std::u16string>(*rows, u"Type")->GetValue(), u"Square");
    ASSERT_NE(Row<bool>(*rows, u"Fill Interior"), nullptr);
    ASSERT_NE(Row<std::shared_ptr<Core::BorderStyle>>(*rows, u"Border Style"), nullptr);
    ASSERT_NE(Row<int32_t>(*rows, u"Border Width"), nullptr);
    EXPECT_EQ(Row<int32_t>(*rows, u"Border Width")->GetValue(), 3);

    // The square has no /IC, so switching the fill on has to supply a colour by itself; the checks
    // below expect blue.
    Row<bool>(*rows, u"Fill Interior")->SetValue(true);
    // A width of 25 goes in and 10 is expected in the saved /BS: the row limits the value instead
    // of refusing it.
    Row<int32_t>(*rows, u"Border Width")->SetValue(25);
    Row<int32_t>(*rows, u"Opacity")->SetValue(50);
    Repainted(view);
    // Half-transparent blue inside the square on the screen.
    const std::string inside =
        MeanColour(Screenshot("square-blue"), ScreenBox(window, 120.0f, 430.0f, 220.0f, 520.0f));
    // Blue at half opacity over white gives 0.5 in red and green (half of the paper's 1) and stays
    // 1 in blue. The measured area keeps clear of the widened border, which would shift the means.
    float r = 0, g = 0, b = 0;
    ASSERT_EQ(std::sscanf(inside.c_str(), "%f %f %f", &r, &g, &b), 3) << inside;
    EXPECT_NEAR(r, 0.5f, 0.05f) << inside;
    EXPECT_NEAR(g, 0.5f, 0.05f) << inside;
    EXPECT_GT(b, 0.95f) << inside;

    const Core::Testing::ScratchFolder scratch;
    const fs::path saved = scratch / "restyled.pdf";
    ASSERT_TRUE(window.Controller().Save(saved, true));
    const std::string listed = Annotations(saved, "/IC /BS /CA");
    // The text must match what json.dumps prints, including the key order and the ".0". The /D
    // entry has no effect on the drawing, as /S /S is a solid line.
    EXPECT_NE(listed.find(
                  "/Square /IC=[0.0, 0.0, 1.0] /BS={\"/D\": [3.0], \"/S\": \"/S\", \"/W\": 10.0}"),
              std::string::npos)
        << listed;
    EXPECT_NE(listed.find("/CA=0.5"), std::string::npos) << listed;
    // pdftoppm draws the saved square blue too.
    const CodecInterop::ToolResult pixel =
        CodecInterop::RunTool(scratch, {"pdftoppm", "-r", "72", "-f", "1", "-l", "1", "-x", "150",
                                        "-y", "300", "-W", "1", "-H", "1", saved.string()});
    // At 72 dpi a pixel is a point, so x 150 and y 300 from the top is the page point (150, 492),
    // inside the square. The PPM output ends with that one pixel's red, green and blue bytes;
    // half-opaque blue over white is about 128, 128, 255.
    ASSERT_GE(pixel.out.size(), 3u);
    EXPECT_GE(static_cast<uint8_t>(pixel.out[pixel.out.size() - 1]), 250);
    EXPECT_LE(static_cast<uint8_t>(pixel.out[pixel.out.size() - 3]), 135);
}

TEST(MarkupAnnotations, ASelectedNoteShowsItsDownAppearanceAndNoProperties) {
    ViewWindow window(CommentsPdf());
    DocumentView& view = window.View();
    Ready(window, DocumentView::kEdit);
    Repainted(view);
    // The box is 2 points wider than the note's rectangle on each side, so a change at the icon's
    // edge counts as well.
    const wxRect note = ScreenBox(window, 70.0f, 698.0f, 94.0f, 722.0f);
    const std::string before = MeanColour(Screenshot("note-unselected"), note);
    ClickOnPage(window, {82.0f, 710.0f});
    ASSERT_TRUE(
        GuiTest::PumpUntil([&] { return view.GetTextAnnotations().GetSelected() != nullptr; }, 5s));
    // The selection is known before it is drawn, so the shot has to wait for another frame.
    Repainted(view);
    const std::string after = MeanColour(Screenshot("note-selected"), note);
    EXPECT_NE(before, after);
    GUIAnnotation* shown = window.Controller().GetPropertiesView()->GetShownAnnotation();
    ASSERT_NE(shown, nullptr);
    // The pane does hold the note, but its properties have no list, so there are no rows to
    // change.
    EXPECT_EQ(shown->GetProperties()->GetListCount(), 0u);
    // A click beside it deselects it: the normal appearance again.
    ClickOnPage(window, {450.0f, 575.0f});
    // The point clicked, (450, 575), lies in the gap between the circle's top at 550 and the
    // stamp's bottom at 600, so it hits no annotation.
    ASSERT_TRUE(
        GuiTest::PumpUntil([&] { return view.GetTextAnnotations().GetSelected() == nullptr; }, 5s));
    Repainted(view);
    EXPECT_EQ(MeanColour(Screenshot("note-deselected"), note), before);
}

TEST(MarkupAnnotations, RestingOnTheNoteShowsItsAuthorAndText) {
    ViewWindow window(CommentsPdf());
    DocumentView& view = window.View();
    Ready(window, DocumentView::kEdit);
    const wxPoint note = ScreenPixel(window, {82.0f, 710.0f});
    GuiTest::Drive([&] {
        GuiTest::Activate(GuiTest::WaitForWindow("^" + window.Title() + "$", 20s));
        // Two moves make sure that the view sees motion over the note even if the pointer already
        // rested on its middle. Six pixels to the left is still within the icon's rectangle, which
        // is about 27 pixels wide.
        GuiTest::MoveMouse(note.x - 6, note.y);
        GuiTest::MoveMouse(note.x, note.y);
    });
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return view.GetToolTip().IsShown(); }, 5s));
    EXPECT_EQ(view.GetToolTip().GetTitle(), u"Тест");
    EXPECT_EQ(view.GetToolTip().GetText(), u"A note");
}

TEST(MarkupAnnotations, AnInkWidthOfTwentyFiveIsTenAndTheNextPencilStrokeTakesIt) {
    ViewWindow window(CommentsPdf());
    DocumentView& view = window.View();
    window.Controller().SetSaveWindowShown(false);
    Ready(window, DocumentView::kEdit);
    view.GoToPage(2);
    view.Refresh();
    Repainted(view);
    ASSERT_EQ(view.GetInkAnnotations().GetCount(), 1u);
    // The count checked above makes front() valid, and the cast to a reference throws if the
    // object has another type.
    auto& ink = dynamic_cast<GUIInkAnnotation&>(*view.GetInkAnnotations().GetObjects().front());
    Row<int32_t>(*ink.GetProperties(), u"Line Width")->SetValue(25);
    EXPECT_EQ(ink.GetInkAnnotation()->GetLineWidth(), 10.0f);
    // Nothing has touched the pencil yet: changing the annotation's row alone carries the limited
    // width over to it.
    EXPECT_EQ(view.GetPencil().GetParams().Width, 10.0f);

    // A stroke across the top of page 1 with the pencil.
    view.GoToPage(1);
    view.OnVScroll(6, 0);
    view.SetEditMode(DocumentView::kPencil);
    // The page has to be laid out at its new place before ScreenPixel is asked, or the stroke
    // would be drawn at stale positions.
    Repainted(view);
    const wxPoint from = ScreenPixel(window, {150.0f, 760.0f});
    const wxPoint to = ScreenPixel(window, {400.0f, 740.0f});
    GuiTest::Drive([&] {
        GuiTest::Activate(GuiTest::WaitForWindow("^" + window.Title() + "$", 20s));
        GuiTest::MoveMouse(from.x, from.y);
        GuiTest::Xdotool({"mousedown", "1"});
        // The press is followed by eight small moves, so that the pencil gets a path and not just
        // two ends. Multiplying before dividing makes step 8 land exactly on the end point.
        for (int step = 1; step <= 8; ++step) {
            GuiTest::SettleFromDriver();
            GuiTest::MoveMouse(from.x + (to.x - from.x) * step / 8,
                               from.y + (to.y - from.y) * step / 8);
        }
        GuiTest::Xdotool({"mouseup", "1"});
    });
    // The count covers the whole document: the stroke of page 2 is still in it while page 1 is
    // shown.
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return view.GetInkAnnotations().GetCount() == 2u; }, 15s));
    const Core::Testing::ScratchFolder scratch;
    const fs::path saved = scratch / "pencil.pdf";
    ASSERT_TRUE(window.Controller().Save(saved, true));
    const std::string listed = Annotations(saved, "/BS");
    // The old stroke on page 2 and the new one on page 1, both 10 wide.
    size_t tens = 0;
    // The square's width of 3 and the circle's of 2 don't match this text, so only the two ink
    // strokes can make up the count.
    for (size_t at = listed.find("\"/W\": 10"); at != std::string::npos;
         at = listed.find("\"/W\": 10", at + 1))
        ++tens;
    EXPECT_EQ(tens, 2u) << listed;
}

}  // namespace
