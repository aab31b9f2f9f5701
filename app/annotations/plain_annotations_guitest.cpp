// Annotations the window has no on-screen object of its own for, on a real display: a file
// attachment whose appearance writes words into a sentence, a free-text box and a square with
// appearances, on a page upright and on one turned a quarter, look in the window as pdftoppm
// draws them; file attachments without an appearance show an icon where pdftoppm shows one.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/document_views/view_window_test_support.h"
#include "engine/document/model/page.h"
#include "tests/support/page_screenshot.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using PageScreenshot::Picture;
using ViewTesting::ViewWindow;

constexpr double kPixelsPerPoint = 96.0 / 72.0;

// The file a fixture script of tests/view writes, made once per name.
fs::path Fixture(const std::string& script, const std::string& name) {
    const fs::path pdf = ViewTesting::FixtureFolder() / name;
    if (!fs::exists(pdf)) {
        const CodecInterop::ToolResult made = CodecInterop::RunTool(
            ViewTesting::FixtureFolder(),
            {"/usr/bin/python3", std::string(VORLA_SOURCE_DIR) + "/tests/view/" + script,
             pdf.string()});
        EXPECT_EQ(made.exitCode, 0) << made.err;
    }
    return pdf;
}

fs::path KindsPdf() {
    return Fixture("annotation_kinds.py", "annotation-kinds.pdf");
}

// A box of whole pixels.
struct Box {
    int left;
    int top;
    int width;
    int height;
};

// Where a rectangle of page points (left, bottom, right, top) lies in pdftoppm's picture of a
// Letter page at 96 dpi: upright, or turned a quarter clockwise (/Rotate 90), which puts the
// page's bottom edge at the picture's left and its left edge at the top.
Box InPoppler(const Math::Rectangle& r, int rotation) {
    const auto px = [](float points) {
        return static_cast<int>(std::lround(points * kPixelsPerPoint));
    };
    const float bottom = std::min(r.top, r.bottom);
    const float top = std::max(r.top, r.bottom);
    if (rotation == 90)
        return {px(bottom), px(r.left), px(top) - px(bottom), px(r.right) - px(r.left)};
    return {px(r.left), px(792 - top), px(r.right) - px(r.left), px(top) - px(bottom)};
}

// The same rectangle on the screen, through the view's own placing of the page.
Box OnScreen(ViewWindow& window, int32_t pageIndex, const Math::Rectangle& r) {
    DocumentView& view = window.View();
    Math::Point a;
    Math::Point b;
    view.PageToClient(a, Math::Point(r.left, r.top), pageIndex);
    view.PageToClient(b, Math::Point(r.right, r.bottom), pageIndex);
    const wxPoint corner =
        view.ClientToScreen(wxPoint(static_cast<int>(std::lround(std::min(a.x, b.x))),
                                    static_cast<int>(std::lround(std::min(a.y, b.y)))));
    return {corner.x, corner.y, static_cast<int>(std::lround(std::abs(b.x - a.x))),
            static_cast<int>(std::lround(std::abs(b.y - a.y)))};
}

bool Differs(uint32_t a, uint32_t b) {
    for (const int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) -
                     static_cast<int>((b >> shift) & 0xFF)) > 48)
            return true;
    }
    return false;
}

// The share of the box's pixels that differ between the two pictures, the best of the screen
// box moved by up to a pixel each way (the view rounds the page's place on its own).
double BoxDifference(const Picture& screen, const Box& shown, const Picture& poppler,
                     const Box& drawn) {
    const int width = std::min(shown.width, drawn.width) - 2;
    const int height = std::min(shown.height, drawn.height) - 2;
    if (width <= 0 || height <= 0)
        return 1.0;
    double best = 1.0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            size_t differing = 0;
            for (int y = 1; y <= height; ++y) {
                for (int x = 1; x <= width; ++x) {
                    const int sx = shown.left + x + dx;
                    const int sy = shown.top + y + dy;
                    if (sx < 0 || sy < 0 || sx >= screen.width || sy >= screen.height)
                        return 1.0;
                    differing +=
                        Differs(screen.At(sx, sy), poppler.At(drawn.left + x, drawn.top + y)) ? 1
                                                                                              : 0;
                }
            }
            best = std::min(best, static_cast<double>(differing) / (width * height));
        }
    }
    return best;
}

// The share of the box's pixels that are not white.
double InkShare(const Picture& picture, const Box& box) {
    size_t ink = 0;
    for (int y = box.top; y < box.top + box.height; ++y) {
        for (int x = box.left; x < box.left + box.width; ++x)
            ink += Differs(picture.At(x, y), 0xFFFFFFu) ? 1 : 0;
    }
    return static_cast<double>(ink) / std::max(1, box.width * box.height);
}

// The share of the box's pixels that are blue, as the attachment's words are.
double BlueShare(const Picture& picture, const Box& box) {
    size_t blue = 0;
    for (int y = box.top; y < box.top + box.height; ++y) {
        for (int x = box.left; x < box.left + box.width; ++x) {
            const uint32_t p = picture.At(x, y);
            const int r = static_cast<int>((p >> 16) & 0xFF);
            const int b = static_cast<int>(p & 0xFF);
            blue += b - r > 60 ? 1 : 0;
        }
    }
    return static_cast<double>(blue) / std::max(1, box.width * box.height);
}

Picture Screenshot(const std::string& name) {
    const Core::Testing::ScratchFolder& folder = ViewTesting::FixtureFolder();
    const fs::path shot = folder / (name + ".png");
    CodecInterop::RunTool(folder, {"import", "-window", "root", "png:" + shot.string()});
    return PageScreenshot::ReadPng(shot);
}

Picture PopplerPage(int32_t pageIndex, const fs::path& pdf = KindsPdf()) {
    const Core::Testing::ScratchFolder& folder = ViewTesting::FixtureFolder();
    const std::string n = std::to_string(pageIndex + 1);
    const fs::path stem = folder / (pdf.stem().string() + "-poppler-" + n);
    EXPECT_EQ(CodecInterop::RunTool(folder, {"pdftoppm", "-r", "96", "-f", n, "-l", n,
                                             "-singlefile", "-png", pdf.string(), stem.string()})
                  .exitCode,
              0);
    return PageScreenshot::ReadPng(stem.string() + ".png");
}

// The window on the screen at 100 %, where a point is 96 / 72 pixels as in pdftoppm's
// picture at 96 dpi.
void Opened(ViewWindow& window) {
    std::string shown;
    GuiTest::Drive([&] { shown = GuiTest::WaitForWindow("^" + window.Title() + "$", 20s); });
    ASSERT_FALSE(shown.empty());
    DocumentView& view = window.View();
    ViewTesting::WaitForFrame(view);
    view.SetZoom(100.0f);
    view.SetEditMode(DocumentView::kHand);
}

// The page's raster made and a frame showing it presented.
void PageShown(ViewWindow& window, int32_t pageIndex) {
    DocumentView& view = window.View();
    view.GoToPage(static_cast<uint32_t>(pageIndex + 1));
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] {
            Core::Page* page = window.Document().GetPage(pageIndex);
            return page != nullptr && page->GetRenderState() == Core::Page::RenderDone;
        },
        20s));
    ViewTesting::ShownPagesDrawn(view, window.Document());
}

TEST(PlainAnnotations, FreeTextAttachmentsAndSquaresShowAsPdftoppmDrawsThemOnBothTurns) {
    ViewWindow window(KindsPdf(), wxSize(1200, 1000));
    Opened(window);
    // Boxes of shapes compare pixel by pixel; the words of the sentence, whose glyphs each
    // renderer shapes its own way, by their ink and its blue.
    const struct {
        const char* what;
        Math::Rectangle rect;
        bool shapes;
    } drawn[] = {
        {"the attachment's words", Math::Rectangle(139.2f, 712.0f, 223.2f, 696.0f), false},
        {"the free text", Math::Rectangle(72.0f, 640.0f, 300.0f, 600.0f), true},
        {"the square", Math::Rectangle(350.0f, 560.0f, 550.0f, 380.0f), true},
    };
    for (const int32_t pageIndex : {0, 1}) {
        const int rotation = pageIndex == 0 ? 0 : 90;
        SCOPED_TRACE(rotation);
        PageShown(window, pageIndex);
        const Picture screen = Screenshot("kinds-window-" + std::to_string(pageIndex + 1));
        const Picture poppler = PopplerPage(pageIndex);
        ASSERT_GT(screen.width, 0);
        ASSERT_GT(poppler.width, 0);
        for (const auto& [what, rect, shapes] : drawn) {
            const Box shown = OnScreen(window, pageIndex, rect);
            const Box expected = InPoppler(rect, rotation);
            if (shapes) {
                // Edges part between renderers; a missing appearance is half the box or more.
                EXPECT_LT(BoxDifference(screen, shown, poppler, expected), 0.06) << what;
            }
            const double ink = InkShare(poppler, expected);
            const double blue = BlueShare(poppler, expected);
            ASSERT_GT(ink, 0.05) << what;
            EXPECT_GT(InkShare(screen, shown), ink * 0.4) << what;
            EXPECT_LT(InkShare(screen, shown), ink * 2.5) << what;
            if (!shapes) {
                ASSERT_GT(blue, 0.02) << what;
                EXPECT_GT(BlueShare(screen, shown), blue * 0.4) << what;
            }
        }
        // Each attachment without an appearance: pdftoppm draws an icon there, and so does the
        // window (each reader its own picture).
        for (int i = 0; i < 4; ++i) {
            const float left = 100.0f + 60.0f * static_cast<float>(i);
            const Math::Rectangle icon(left, 500.0f, left + 20.0f, 480.0f);
            EXPECT_GT(InkShare(poppler, InPoppler(icon, rotation)), 0.3) << i;
            EXPECT_GT(InkShare(screen, OnScreen(window, pageIndex, icon)), 0.3) << i;
        }
    }
}

TEST(PlainAnnotations, HiddenCommentsLeaveThemOutWithTheOtherComments) {
    ViewWindow window(KindsPdf(), wxSize(1200, 1000));
    Opened(window);
    window.View().SetCommentsHidden(true);
    PageShown(window, 0);
    const Picture screen = Screenshot("kinds-hidden-comments");
    const Math::Rectangle words(139.2f, 712.0f, 223.2f, 696.0f);
    EXPECT_LT(InkShare(screen, OnScreen(window, 0, words)), 0.01);
    EXPECT_LT(
        InkShare(screen, OnScreen(window, 0, Math::Rectangle(160.0f, 500.0f, 180.0f, 480.0f))),
        0.01);
}

// Content and annotations in layers the file turns off are not drawn, those in layers it shows
// are: the window's page 1 of tests/view/optional_content_pages.py as pdftoppm draws it.
TEST(PlainAnnotations, LayersTheFileTurnsOffAreLeftUndrawnAsPdftoppmLeavesThem) {
    const fs::path pdf = Fixture("optional_content_pages.py", "layers.pdf");
    ViewWindow window(pdf, wxSize(1200, 1000));
    Opened(window);
    PageShown(window, 0);
    const Picture screen = Screenshot("layers-window");
    const Picture poppler = PopplerPage(0, pdf);
    const struct {
        const char* what;
        Math::Rectangle rect;
        bool inked;
    } boxes[] = {
        {"the hidden margin note", Math::Rectangle(430.0f, 702.0f, 540.0f, 686.0f), false},
        {"the hidden \"All on\" line", Math::Rectangle(300.0f, 635.0f, 420.0f, 615.0f), false},
        {"the hidden red square", Math::Rectangle(72.0f, 400.0f, 172.0f, 300.0f), false},
        {"the shown blue square", Math::Rectangle(200.0f, 400.0f, 300.0f, 300.0f), true},
        {"the hidden image", Math::Rectangle(330.0f, 400.0f, 430.0f, 300.0f), false},
        {"the hidden square annotation", Math::Rectangle(450.0f, 160.0f, 550.0f, 100.0f), false},
        {"the shown free text", Math::Rectangle(300.0f, 130.0f, 420.0f, 100.0f), true},
    };
    for (const auto& [what, rect, inked] : boxes) {
        const Box shown = OnScreen(window, 0, rect);
        const Box expected = InPoppler(rect, 0);
        EXPECT_EQ(InkShare(poppler, expected) > 0.02, inked) << what << " in pdftoppm's page";
        EXPECT_LT(BoxDifference(screen, shown, poppler, expected), 0.06) << what;
    }
}

}  // namespace
