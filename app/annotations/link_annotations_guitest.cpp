// The links of a LibreOffice page on a real display, driven with xdotool: a click on the
// in-document link shows its target page as pdftoppm draws it, a held press shows the link
// inverted, a press on one link and a release on the other follows neither, resting on the web
// link shows its address, and the Edit tool's Delete removes a link until undo brings it back.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/annotations/gui_annotation.h"
#include "app/annotations/gui_link_annotation_manager.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/document_views/view_window_test_support.h"
#include "app/view/layout/page_view.h"
#include "platform/utf8/utf8.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using ViewTesting::ScreenPixel;
using ViewTesting::ViewWindow;
using ViewTesting::WaitForFrame;

// The two links of the A4 page that LibreOffice writes (in points): the anchor, to page 2, and
// the web address.
const Math::Point kAnchor{130.0f, 800.0f};
const Math::Point kWeb{140.0f, 758.0f};
const char kWebAddress[] = "http://example.org/vorla";

fs::path LinksPdf() {
    const Core::Testing::ScratchFolder& folder = ViewTesting::FixtureFolder();
    const fs::path pdf = folder / "office-links.pdf";
    if (fs::exists(pdf))
        return pdf;
    std::ofstream(folder / "office-links.html")
        << "<html><body>\n"
           "<p style=\"font-size:24pt\"><a href=\"#target\">Go to the target</a></p>\n"
           "<p style=\"font-size:24pt\"><a href=\"http://example.org/vorla\">Visit "
           "example.org</a></p>\n"
           "<p style=\"page-break-before: always; font-size:24pt\"><a name=\"target\"></a>Target "
           "page</p>\n"
           "</body></html>\n";
    const CodecInterop::ToolResult made = CodecInterop::RunTool(
        folder, {"soffice", "-env:UserInstallation=file://" + (folder / "lo").string(),
                 "--headless", "--convert-to", "pdf:writer_web_pdf_Export", "--outdir",
                 folder.Path().string(), (folder / "office-links.html").string()});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return pdf;
}

void Ready(ViewWindow& window, int32_t mode) {
    DocumentView& view = window.View();
    WaitForFrame(view);
    view.SetZoom(100.0f);
    // The top of the first page.
    view.OnVScroll(6, 0);
    view.SetEditMode(mode);
    ViewTesting::Redrawn(view);
}

// Presses at one screen point and lets go at another without moving in between; `held` runs
// while the button is down.
void PressAndRelease(ViewWindow& window, wxPoint from, wxPoint to,
                     const std::function<void()>& held = {}) {
    GuiTest::Drive([&] {
        GuiTest::Activate(GuiTest::WaitForWindow("^" + window.Title() + "$", 20s));
        GuiTest::MoveMouse(from.x, from.y);
        // Past the double-click time of a click just before, so that this press is one.
        GuiTest::PastDoubleClickTime();
        GuiTest::Xdotool({"mousedown", "1"});
        if (held)
            held();
        if (to != from) {
            // Straight there, so that no motion with the button held reaches the view first.
            GuiTest::Xdotool({"mousemove", "--sync", std::to_string(to.x), std::to_string(to.y)});
        }
        GuiTest::Xdotool({"mouseup", "1"});
        GuiTest::SettleFromDriver();
    });
}

// The mean grey (0 black, 1 white) of a screen area.
double MeanGrey(const fs::path& shot, const wxRect& area) {
    const std::string mean =
        CodecInterop::RunTool(ViewTesting::FixtureFolder(),
                              {"convert", shot.string(), "-crop",
                               std::to_string(area.width) + "x" + std::to_string(area.height) +
                                   "+" + std::to_string(area.x) + "+" + std::to_string(area.y),
                               "+repage", "-colorspace", "gray", "-format", "%[fx:mean]", "info:"})
            .out;
    return std::stod(mean.empty() ? std::string("-1") : mean);
}

fs::path Screenshot(const std::string& name) {
    const fs::path shot = ViewTesting::FixtureFolder() / (name + ".png");
    CodecInterop::RunTool(ViewTesting::FixtureFolder(),
                          {"import", "-window", "root", "png:" + shot.string()});
    return shot;
}

// A page rectangle (points) on the screen.
wxRect ScreenBox(ViewWindow& window, float left, float bottom, float right, float top) {
    const wxPoint a = ScreenPixel(window, {left, top});
    const wxPoint b = ScreenPixel(window, {right, bottom});
    return wxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// The annotations of the file's first page as qpdf reads them: a line each with its subtype and
// its rectangle.
std::string Annotations(const fs::path& file) {
    const Core::Testing::ScratchFolder& folder = ViewTesting::FixtureFolder();
    const CodecInterop::ToolResult json =
        CodecInterop::RunTool(folder, {"qpdf", "--json=2", file.string()});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    const fs::path dump = folder / (file.stem().string() + ".json");
    std::ofstream(dump) << json.out;
    static const char kList[] = R"(import json, sys
objects = json.load(open(sys.argv[1]))["qpdf"][1]
def value(v):
    return objects["obj:" + v]["value"] if isinstance(v, str) and v.endswith(" R") else v
root = value(objects["trailer"]["value"]["/Root"])
page = value(value(value(root["/Pages"])["/Kids"])[0])
for a in value(page.get("/Annots", [])):
    a = value(a)
    print(a["/Subtype"], " ".join("%.0f" % float(value(n)) for n in value(a["/Rect"])))
)";
    return CodecInterop::RunTool(folder, {"python3", "-c", kList, dump.string()}).out;
}

TEST(LinkAnnotations, AClickOnTheAnchorShowsItsTargetPageAsPdftoppmDrawsIt) {
    ViewTesting::XdgOpenStub xdg;
    ViewWindow window(LinksPdf());
    DocumentView& view = window.View();
    Ready(window, DocumentView::kHand);
    const wxPoint anchor = ScreenPixel(window, kAnchor);
    PressAndRelease(window, anchor, anchor);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return view.GetCurrentPage() == 2; }, 5s));
    const uint64_t frames = view.GetPresentedFrames();
    GuiTest::PumpUntil([&] { return view.GetPresentedFrames() > frames; }, 5s);
    GuiTest::Settle();
    EXPECT_TRUE(xdg.SettledCalls().empty());

    // The part of page 2 in the window against pdftoppm's page at the same 96 dots per inch.
    const std::shared_ptr<PageView> page = view.GetPageManager().PageViewOfPage(1);
    ASSERT_NE(page, nullptr);
    RECT client;
    view.GetClientRect(client);
    const Math::Rectangle whole = page->PageRectangle();
    const int left = static_cast<int>(std::lround(whole.left));
    const int top = static_cast<int>(std::lround(whole.top));
    const int x0 = std::max(left, 0) + 2;
    const int y0 = std::max(top, 0) + 2;
    const int width =
        std::min<int>(static_cast<int>(std::lround(whole.right)), client.right) - x0 - 4;
    const int height =
        std::min<int>(static_cast<int>(std::lround(whole.bottom)), client.bottom) - y0 - 4;
    ASSERT_GT(width, 200);
    ASSERT_GT(height, 100);
    const wxPoint screen = view.ClientToScreen(wxPoint(x0, y0));
    const Core::Testing::ScratchFolder& folder = ViewTesting::FixtureFolder();
    const fs::path shot = Screenshot("anchor-target");
    const std::string geometry = std::to_string(width) + "x" + std::to_string(height);
    const fs::path seen = folder / "anchor-seen.png";
    CodecInterop::RunTool(
        folder, {"convert", shot.string(), "-crop",
                 geometry + "+" + std::to_string(screen.x) + "+" + std::to_string(screen.y),
                 "+repage", seen.string()});
    ASSERT_EQ(CodecInterop::RunTool(
                  folder, {"pdftoppm", "-r", "96", "-f", "2", "-l", "2", "-singlefile", "-png",
                           LinksPdf().string(), (folder / "anchor-expected").string()})
                  .exitCode,
              0);
    const fs::path expected = folder / "anchor-expected-crop.png";
    CodecInterop::RunTool(
        folder, {"convert", (folder / "anchor-expected.png").string(), "-crop",
                 geometry + "+" + std::to_string(x0 - left) + "+" + std::to_string(y0 - top),
                 "+repage", expected.string()});
    // Text edges differ between the two rasterisers by a pixel here and there.
    const CodecInterop::ToolResult compared = CodecInterop::RunTool(
        folder, {"compare", "-metric", "RMSE", seen.string(), expected.string(), "null:"});
    const size_t open = compared.err.find('(');
    ASSERT_NE(open, std::string::npos) << compared.err;
    EXPECT_LT(std::stod(compared.err.substr(open + 1)), 0.08) << compared.err;
    // The target's text is there: the crop is not blank.
    EXPECT_LT(MeanGrey(seen, wxRect(0, 0, width, std::min(height, 120))), 0.995);
}

TEST(LinkAnnotations, AHeldPressShowsTheLinkInvertedAndTwoLinksFollowNeither) {
    ViewTesting::XdgOpenStub xdg;
    ViewWindow window(LinksPdf());
    DocumentView& view = window.View();
    Ready(window, DocumentView::kHand);
    // The anchor's box: white with a little text before, mostly black while pressed.
    const wxRect box = ScreenBox(window, 60.0f, 789.0f, 203.0f, 810.0f);
    const double before = MeanGrey(Screenshot("link-before"), box);
    EXPECT_GT(before, 0.7);
    double held = -1;
    const wxPoint anchor = ScreenPixel(window, kAnchor);
    const wxPoint web = ScreenPixel(window, kWeb);
    bool pressed = false;
    bool painted = false;
    PressAndRelease(window, anchor, web, [&] {
        pressed = GuiTest::WaitUntil(
            [&] { return view.GetLinkAnnotations().GetPressed() != nullptr; }, 5s);
        const uint64_t frames = view.GetPresentedFrames();
        painted = GuiTest::WaitUntil([&] { return view.GetPresentedFrames() > frames; }, 5s);
        held = MeanGrey(Screenshot("link-held"), box);
    });
    EXPECT_TRUE(pressed);
    EXPECT_LT(held, 0.3) << "before " << before << " painted " << painted;
    GuiTest::Settle();
    // Released on the web link: neither the anchor nor the web link was followed.
    EXPECT_EQ(view.GetCurrentPage(), 1);
    EXPECT_TRUE(xdg.SettledCalls().empty()) << xdg.Calls();
    EXPECT_EQ(view.GetLinkAnnotations().GetPressed(), nullptr);
    // The other way round too.
    PressAndRelease(window, web, anchor);
    GuiTest::Settle();
    EXPECT_EQ(view.GetCurrentPage(), 1);
    EXPECT_TRUE(xdg.SettledCalls().empty()) << xdg.Calls();
    // A click on the web link hands its address on.
    PressAndRelease(window, web, web);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return !xdg.Calls().empty(); }, 5s));
    EXPECT_EQ(xdg.Calls(), std::string(kWebAddress) + "\n");
}

TEST(LinkAnnotations, RestingOnTheWebLinkShowsItsAddress) {
    ViewWindow window(LinksPdf());
    DocumentView& view = window.View();
    Ready(window, DocumentView::kHand);
    const wxPoint web = ScreenPixel(window, kWeb);
    GuiTest::Drive([&] {
        GuiTest::Activate(GuiTest::WaitForWindow("^" + window.Title() + "$", 20s));
        GuiTest::MoveMouse(web.x - 6, web.y);
        GuiTest::MoveMouse(web.x, web.y);
    });
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return view.GetToolTip().IsShown(); }, 5s));
    std::string text;
    Platform::Utf8::Encode(view.GetToolTip().GetText(), text);
    EXPECT_EQ(text, kWebAddress);
    EXPECT_TRUE(view.GetToolTip().GetTitle().empty());
}

// Pixels of the selection frame's blue (or the handles' red frame over it) in a strip of the
// screenshot: the one-pixel line is drawn smoothed, a light blue, where the link's text is navy.
int FramePixels(const fs::path& shot, const wxRect& strip) {
    const std::string count =
        CodecInterop::RunTool(
            ViewTesting::FixtureFolder(),
            {"convert", shot.string(), "-crop",
             std::to_string(strip.width) + "x" + std::to_string(strip.height) + "+" +
                 std::to_string(strip.x) + "+" + std::to_string(strip.y),
             "+repage", "-fx", "(b - r > 0.23 && r > 0.3) || (r - b > 0.3 && r > 0.6) ? 1 : 0",
             "-format", "%[fx:round(mean*w*h)]", "info:"})
            .out;
    return count.empty() ? -1 : std::stoi(count);
}

TEST(LinkAnnotations, TheSelectedLinksFrameStandsOnItsRectangle) {
    ViewWindow window(LinksPdf());
    DocumentView& view = window.View();
    Ready(window, DocumentView::kEdit);
    const wxPoint web = ScreenPixel(window, kWeb);
    GuiTest::Drive([&] {
        GuiTest::Activate(GuiTest::WaitForWindow("^" + window.Title() + "$", 20s));
        GuiTest::ClickAt(web.x, web.y);
        GuiTest::WaitUntil([&] { return view.GetLinkAnnotations().GetSelected() != nullptr; }, 5s);
    });
    ASSERT_NE(view.GetLinkAnnotations().GetSelected(), nullptr);
    // The web link's rectangle as qpdf reads it: 57 744 229 772.
    const wxRect box = ScreenBox(window, 57.0f, 744.0f, 229.0f, 772.0f);
    auto strip = [&](int y) { return wxRect(box.x + 4, y - 2, box.width - 8, 5); };
    int top = 0;
    int bottom = 0;
    int below = 0;
    GuiTest::PumpUntil(
        [&] {
            const fs::path shot = Screenshot("link-frame");
            top = FramePixels(shot, strip(box.y));
            bottom = FramePixels(shot, strip(box.GetBottom()));
            below = FramePixels(shot, strip(box.GetBottom() + box.height));
            return top > 20 && bottom > 20;
        },
        10s);
    // Dashed two on, two off (or the red frame of the selected link's handles over it), along
    // both edges; nothing a height lower.
    EXPECT_GT(top, 20);
    EXPECT_GT(bottom, 20);
    EXPECT_EQ(below, 0);
}

TEST(LinkAnnotations, TheEditToolDeletesALinkUntilUndoPutsItBackInItsPlace) {
    ViewWindow window(LinksPdf());
    DocumentView& view = window.View();
    window.Controller().SetSaveWindowShown(false);
    const Core::Testing::ScratchFolder& folder = ViewTesting::FixtureFolder();
    const std::string original = Annotations(LinksPdf());
    ASSERT_NE(original.find("/Link 57 744 229 772"), std::string::npos) << original;
    Ready(window, DocumentView::kEdit);
    const wxPoint web = ScreenPixel(window, kWeb);
    GuiTest::Drive([&] {
        GuiTest::Activate(GuiTest::WaitForWindow("^" + window.Title() + "$", 20s));
        GuiTest::ClickAt(web.x, web.y);
        GuiTest::WaitUntil([&] { return view.GetLinkAnnotations().GetSelected() != nullptr; }, 5s);
        GuiTest::Xdotool({"key", "Delete"});
    });
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] { return view.GetEngineDocument()->GetUndoHistory().GetCount() == 1; }, 5s));
    // The link was selected, and in the Edit tool its properties could be edited.
    ASSERT_EQ(view.GetLinkAnnotations().GetCount(), 2u);
    const std::shared_ptr<GUIAnnotation> link = view.GetLinkAnnotations().GetObjects().back();
    EXPECT_TRUE(link->IsDeleted());
    const std::shared_ptr<Properties> set = link->GetProperties();
    EXPECT_FALSE(set->FindList(0)->GetGroup(1)->GetProperty(0)->IsReadOnly());
    EXPECT_TRUE(set->FindList(0)->GetGroup(0)->GetProperty(0)->IsReadOnly());
    view.SetEditMode(DocumentView::kHand);
    EXPECT_TRUE(set->FindList(0)->GetGroup(1)->GetProperty(0)->IsReadOnly());
    view.SetEditMode(DocumentView::kEdit);
    const fs::path without = folder / "office-links-deleted.pdf";
    ASSERT_TRUE(window.Controller().Save(without, true));
    const std::string deleted = Annotations(without);
    EXPECT_EQ(deleted.find("/Link 57 744 229 772"), std::string::npos) << deleted;
    EXPECT_NE(deleted.find("/Link 57 786 207 814"), std::string::npos) << deleted;

    view.Undo();
    const fs::path back = folder / "office-links-back.pdf";
    ASSERT_TRUE(window.Controller().Save(back, true));
    EXPECT_EQ(Annotations(back), original);
}

}  // namespace

namespace {

constexpr int kLongCount = 9840;

// 9,840 Letter pages; the last one links back to page 2 from a box around (300, 350).
fs::path LongLinkedPdf() {
    const std::string mark =
        "[/Rect [200 300 400 400] /Border [0 0 1] /Page 2 "
        "/View [/XYZ 0 792 null] /Subtype /Link /SrcPg " +
        std::to_string(kLongCount) + " /ANN pdfmark\n";
    return ViewTesting::MakePdf("links-9840", ViewTesting::Letters(kLongCount), mark);
}

}  // namespace

TEST(LinkAnnotations, ALinkOnTheLastOfNineThousandPagesIsFollowed) {
    const fs::path pdf = LongLinkedPdf();
    // What pdfinfo and qpdf read of the file: its page count, and where the last page's link
    // goes (the object of page 2).
    const Core::Testing::ScratchFolder& folder = ViewTesting::FixtureFolder();
    EXPECT_EQ(ViewTesting::PdfInfoOfPages(pdf, "size").size(), static_cast<size_t>(kLongCount));
    static const char kTarget[] =
        "import json,subprocess,sys\n"
        "d=json.loads(subprocess.run(['qpdf','--json',sys.argv[1]],capture_output=True).stdout)\n"
        "o=d['qpdf'][1]\n"
        "p=d['pages']\n"
        "a=[o['obj:'+x]['value'] for x in o['obj:'+p[-1]['object']]['value']['/Annots']]\n"
        "print(a[0]['/Dest'][0]==p[1]['object'])\n";
    EXPECT_EQ(CodecInterop::RunTool(folder, {"python3", "-c", kTarget, pdf.string()}).out,
              "True\n");

    ViewWindow window(pdf);
    DocumentView& view = window.View();
    Ready(window, DocumentView::kHand);
    ASSERT_TRUE(view.GoToPage(kLongCount));
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] {
            return view.GetCurrentPage() == kLongCount &&
                   view.GetPageManager().PageViewOfPage(kLongCount - 1) != nullptr;
        },
        10s));
    GuiTest::Settle();
    const std::shared_ptr<PageView> last = view.GetPageManager().PageViewOfPage(kLongCount - 1);
    ASSERT_NE(last, nullptr);
    Math::Point centre{300.0f, 350.0f};
    view.GetPageViewMatrix(*last).TransformPoint(centre);
    const wxPoint screen = view.ClientToScreen(
        wxPoint(static_cast<int>(std::lround(centre.x)), static_cast<int>(std::lround(centre.y))));
    PressAndRelease(window, screen, screen);
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return view.GetCurrentPage() == 2; }, 10s))
        << view.GetCurrentPage();
}

namespace {

constexpr int kLinkedCount = 40;

// Letter pages, each with a link back to page 1.
fs::path EveryPageLinkedPdf() {
    std::string marks;
    for (int page = 1; page <= kLinkedCount; ++page) {
        marks +=
            "[/Rect [200 300 400 400] /Border [0 0 1] /Page 1 /View [/XYZ 0 792 null] "
            "/Subtype /Link /SrcPg " +
            std::to_string(page) + " /ANN pdfmark\n";
    }
    return ViewTesting::MakePdf("links-every-page", ViewTesting::Letters(kLinkedCount), marks);
}

}  // namespace

// The on-screen links of the pages left behind stay with the view, but their pages give up their
// content: placing those links again at each layout must not load the pages again.
TEST(LinkAnnotations, PagesLeftBehindStayUnloadedThoughTheirLinksAreKept) {
    const fs::path pdf = EveryPageLinkedPdf();
    // Every page carries its link, as qpdf reads the file.
    static const char kLinked[] =
        "import json,subprocess,sys\n"
        "d=json.loads(subprocess.run(['qpdf','--json',sys.argv[1]],capture_output=True).stdout)\n"
        "o=d['qpdf'][1]\n"
        "print(sum(1 for p in d['pages'] if o['obj:'+p['object']]['value'].get('/Annots')))\n";
    EXPECT_EQ(CodecInterop::RunTool(ViewTesting::FixtureFolder(),
                                    {"python3", "-c", kLinked, pdf.string()})
                  .out,
              std::to_string(kLinkedCount) + "\n");

    ViewWindow window(pdf);
    DocumentView& view = window.View();
    Ready(window, DocumentView::kHand);
    Core::Document& document = *view.GetEngineDocument();
    for (int page = 2; page <= kLinkedCount; ++page) {
        ASSERT_TRUE(view.GoToPage(page));
        ASSERT_TRUE(GuiTest::PumpUntil(
            [&] {
                return view.GetCurrentPage() == page &&
                       view.GetPageManager().PageViewOfPage(page - 1) != nullptr;
            },
            10s))
            << page;
        // Right after the layout: the pages two and more before the one shown are neither
        // loaded nor waiting to be.
        std::vector<int32_t> held;
        for (int32_t index = 0; index <= page - 3; ++index) {
            if (document.GetPageRepository().Find(index)->GetLoadState() != Core::Page::NotLoaded)
                held.push_back(index);
        }
        EXPECT_TRUE(held.empty()) << "at page " << page << " page " << held.front() + 1 << " and "
                                  << held.size() - 1 << " more are held";
    }
    GuiTest::Settle();
    // The links of the pages walked past are still the view's, one a page.
    EXPECT_GE(view.GetLinkAnnotations().GetObjects().size(), static_cast<size_t>(kLinkedCount - 1));
}
