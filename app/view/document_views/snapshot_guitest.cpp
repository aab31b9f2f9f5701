// The clipboard exchange read back by xclip, and the snapshot tool on a real display: a band
// dragged over the pages puts their pixels on the clipboard as a PNG that matches pdftoppm,
// the band flashes and the user is told; a click copies nothing.

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/clipboard_exchange.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/document_views/view_window_test_support.h"
#include "tests/support/ppm_raster.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using ViewTesting::MessageCloser;
using ViewTesting::ViewWindow;
using ViewTesting::WaitForFrame;

// xclip's answer for the clipboard, asked from beside the GUI thread, which serves it.
std::string Xclip(const std::vector<std::string>& arguments) {
    std::string out;
    GuiTest::Drive([&] {
        const Core::Testing::ScratchFolder scratch;
        std::vector<std::string> argv = {"xclip", "-selection", "clipboard"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        out = CodecInterop::RunTool(scratch, argv).out;
    });
    return out;
}

// PNG files are written and read by the toolkit's own handler.
void NeedPng() {
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
}

TEST(ClipboardExchange, TextGoesWithItsRtfInOneCopyAndAnEmptyRtfLeavesTextAlone) {
    ASSERT_TRUE(ClipboardExchange::CopyText(u"Grüße", "{\\rtf1 Gr\\'fc\\'dfe}"));
    const std::string both = Xclip({"-t", "TARGETS", "-o"});
    EXPECT_NE(both.find("UTF8_STRING"), std::string::npos) << both;
    EXPECT_NE(both.find("text/rtf"), std::string::npos) << both;
    EXPECT_EQ(Xclip({"-t", "text/rtf", "-o"}), "{\\rtf1 Gr\\'fc\\'dfe}");
    EXPECT_EQ(Xclip({"-o"}), "Grüße");
    EXPECT_EQ(ClipboardExchange::ContentKind(), 3);
    EXPECT_EQ(ClipboardExchange::GetText(), u"Grüße");

    ASSERT_TRUE(ClipboardExchange::CopyText(u"plain", ""));
    const std::string alone = Xclip({"-t", "TARGETS", "-o"});
    EXPECT_NE(alone.find("UTF8_STRING"), std::string::npos) << alone;
    EXPECT_EQ(alone.find("text/rtf"), std::string::npos) << alone;
}

TEST(ClipboardExchange, APictureWithRowsOfOddLengthComesBackIdenticalAndOffersNoText) {
    // 3 pixels of 3 bytes: rows of 9 bytes, not a multiple of 4.
    wxImage picture(3, 2);
    const unsigned char pixels[18] = {255, 0, 0, 0,   255, 0,   0,   0,  255,
                                      1,   2, 3, 250, 251, 252, 128, 64, 32};
    std::copy(std::begin(pixels), std::end(pixels), picture.GetData());
    ASSERT_TRUE(ClipboardExchange::CopyBitmap(picture));
    const wxImage back = ClipboardExchange::GetBitmap();
    ASSERT_TRUE(back.IsOk());
    ASSERT_EQ(back.GetWidth(), 3);
    ASSERT_EQ(back.GetHeight(), 2);
    EXPECT_TRUE(std::equal(std::begin(pixels), std::end(pixels), back.GetData()));
    EXPECT_EQ(ClipboardExchange::GetText(), u"");
    EXPECT_EQ(ClipboardExchange::ContentKind(), 1);
}

TEST(ClipboardExchange, AClipboardOfAnotherProgramHoldingOnlyAPngGivesNoTextAndKindOne) {
    NeedPng();
    const Core::Testing::ScratchFolder scratch;
    wxImage picture(4, 4);
    picture.SetRGB(wxRect(0, 0, 4, 4), 10, 200, 30);
    const fs::path png = scratch / "only.png";
    ASSERT_TRUE(picture.SaveFile(wxString(png.string()), wxBITMAP_TYPE_PNG));
    // The clipboard emptied first: it offers a picture only once xclip has taken it (a picture
    // an earlier copy of ours left there would be read in its place). Taken from no owner, it
    // sends this program no notice of its loss, which the toolkit would take for an answer to
    // a request of its own that it is not waiting for, and fail its check.
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->Clear();
    wxTheClipboard->Close();
    ASSERT_EQ(ClipboardExchange::ContentKind(), 0);
    // xclip stays behind to serve the clipboard until another owner takes it: taking the
    // clipboard back at the end, however the test ends, lets it go.
    struct TakeBack {
        ~TakeBack() { ClipboardExchange::CopyText(u"done", ""); }
    } takeBack;
    const std::string command = "xclip -selection clipboard -t image/png -i '" + png.string() +
                                "' >/dev/null 2>&1 </dev/null &";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_TRUE(GuiTest::PumpUntil([] { return ClipboardExchange::ContentKind() == 1; }, 5s));
    EXPECT_EQ(ClipboardExchange::GetText(), u"");
    const wxImage back = ClipboardExchange::GetBitmap();
    ASSERT_TRUE(back.IsOk());
    ASSERT_EQ(back.GetWidth(), 4);
    ASSERT_EQ(back.GetHeight(), 4);
    EXPECT_EQ(back.GetRed(2, 2), 10);
    EXPECT_EQ(back.GetGreen(2, 2), 200);
}

// The clipboard's PNG, read by xclip and decoded.
wxImage ClipboardPng() {
    NeedPng();
    const std::string bytes = Xclip({"-t", "image/png", "-o"});
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage image;
    if (!bytes.empty())
        image.LoadFile(stream, wxBITMAP_TYPE_PNG);
    return image;
}

// The left button pressed at a client point of the view, dragged to another and released.
void DragInView(ViewWindow& window, wxPoint from, wxPoint to) {
    const wxPoint a = window.View().ClientToScreen(from);
    const wxPoint b = window.View().ClientToScreen(to);
    GuiTest::Drive([&] {
        GuiTest::Activate(GuiTest::WaitForWindow("^" + window.Title() + "$", 20s));
        GuiTest::MoveMouse(a.x, a.y);
        GuiTest::SettleFromDriver();
        GuiTest::Xdotool({"mousedown", "1"});
        for (int step = 1; step <= 4; ++step) {
            GuiTest::SettleFromDriver();
            GuiTest::MoveMouse(a.x + (b.x - a.x) * step / 4, a.y + (b.y - a.y) * step / 4);
        }
        GuiTest::SettleFromDriver();
        GuiTest::Xdotool({"mouseup", "1"});
    });
}

fs::path ThreePages() {
    return ViewTesting::MakePdf("three", ViewTesting::Letters(3));
}

TEST(Snapshot, ADraggedBandCopiesThePagesPixelsFlashesAndTellsTheUser) {
    ViewWindow window(ViewTesting::EditToolPage());
    DocumentView& view = window.View();
    WaitForFrame(view);
    view.SetZoom(100.0f);
    view.OnVScroll(6, 0);
    ViewTesting::Redrawn(view);
    view.SetEditMode(DocumentView::kSnapshot);
    ClipboardExchange::CopyText(u"before", "");

    const std::shared_ptr<PageView> page = view.GetPageManager().PageViewOfPage(0);
    ASSERT_NE(page, nullptr);
    ASSERT_NEAR(page->PageRectangle().Width(), 816.0f, 1.0f) << "not 96 pixels an inch";
    const int pageLeft = static_cast<int>(std::lround(page->PageRectangle().left));
    const int pageTop = static_cast<int>(std::lround(page->PageRectangle().top));
    // Over the top half of image A (page x 100 to 300, y 400 to 500 points: 133 to 400 and 389
    // to 523 pixels from the page's top left) and the white page above it.
    const wxPoint from(pageLeft + 100, pageTop + 380);
    int seen = 0;
    {
        MessageCloser closer;
        DragInView(window, from, from + wxPoint(200, 100));
        ASSERT_TRUE(GuiTest::PumpUntil([&] { return closer.Seen() == 1; }, 5s))
            << "no message after the snapshot";
        seen = closer.Seen();
    }
    EXPECT_EQ(seen, 1);
    auto* snapshot = dynamic_cast<Snapshot*>(view.GetSelection());
    ASSERT_NE(snapshot, nullptr);
    EXPECT_TRUE(snapshot->IsShown());
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return !snapshot->IsFlashing(); }, 5s));
    EXPECT_FALSE(snapshot->GetTimer().IsActive());

    const wxImage png = ClipboardPng();
    ASSERT_TRUE(png.IsOk());
    EXPECT_EQ(png.GetWidth(), 200);
    EXPECT_EQ(png.GetHeight(), 100);

    // pdftoppm's pixels of the same area at 96 pixels an inch.
    const Core::Testing::ScratchFolder scratch;
    const CodecInterop::ToolResult drawn = CodecInterop::RunTool(
        scratch,
        {"pdftoppm", "-r", "96", "-f", "1", "-l", "1", "-x", "100", "-y", "380", "-W", "200", "-H",
         "100", "-singlefile", ViewTesting::EditToolPage().string(), (scratch / "area").string()});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    const DocumentInterop::Raster raster = DocumentInterop::ReadPpm(scratch / "area.ppm");
    ASSERT_EQ(raster.width, 200);
    ASSERT_EQ(raster.height, 100);
    int differing = 0;
    int dark = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            const size_t at = (static_cast<size_t>(y) * 200 + static_cast<size_t>(x)) * 3;
            const int expected = raster.rgb[at];
            if (std::abs(png.GetRed(x, y) - expected) > 40)
                ++differing;
            if (png.GetRed(x, y) < 64)
                ++dark;
        }
    }
    EXPECT_GT(dark, 2000) << "the band missed the image";
    // The two draw the 4 x 2 picture's steps smoothed differently, and edges may fall a pixel
    // apart; away from them the pixels agree.
    EXPECT_LT(differing, 200 * 100 / 16);
    for (const wxPoint p : {wxPoint(5, 3), wxPoint(100, 3), wxPoint(80, 40), wxPoint(250 - 100, 40),
                            wxPoint(190, 60)}) {
        const size_t at = (static_cast<size_t>(p.y) * 200 + static_cast<size_t>(p.x)) * 3;
        EXPECT_NEAR(png.GetRed(p.x, p.y), raster.rgb[at], 8) << p.x << "," << p.y;
    }
}

TEST(Snapshot, AClickCopiesNothingABandAcrossTheGapHoldsBothPagesAndTheEdgesClamp) {
    ViewWindow window(ThreePages());
    DocumentView& view = window.View();
    WaitForFrame(view);
    view.SetZoom(100.0f);
    ViewTesting::Redrawn(view);
    view.SetEditMode(DocumentView::kSnapshot);
    ClipboardExchange::CopyText(u"kept", "");
    {
        MessageCloser closer;
        DragInView(window, wxPoint(300, 300), wxPoint(300, 300));
        // A band would start the timer that copies it and tells so (checked below).
        GuiTest::Settle();
        EXPECT_EQ(closer.Seen(), 0);
    }
    auto* snapshot = dynamic_cast<Snapshot*>(view.GetSelection());
    ASSERT_NE(snapshot, nullptr);
    EXPECT_FALSE(snapshot->GetTimer().IsActive());
    EXPECT_EQ(ClipboardExchange::GetText(), u"kept");

    // The gap under page 1 brought into the middle of the window.
    const std::shared_ptr<PageView> first = view.GetPageManager().PageViewOfPage(0);
    ASSERT_NE(first, nullptr);
    const wxSize client = view.wxWindow::GetClientSize();
    view.GetPageManager().ScrollBy(
        0, static_cast<int32_t>(first->PageRectangle().bottom) - client.GetHeight() / 2);
    ViewTesting::Redrawn(view);
    const std::shared_ptr<PageView> upper = view.GetPageManager().PageViewOfPage(0);
    const std::shared_ptr<PageView> lower = view.GetPageManager().PageViewOfPage(1);
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    const int gapTop = static_cast<int>(std::ceil(upper->PageRectangle().bottom));
    const int gapBottom = static_cast<int>(std::floor(lower->PageRectangle().top));
    ASSERT_GT(gapBottom - gapTop, 2);
    const int left = static_cast<int>(upper->PageRectangle().left) + 100;
    {
        MessageCloser closer;
        DragInView(window, wxPoint(left, gapTop - 30), wxPoint(left + 60, gapBottom + 30));
        ASSERT_TRUE(GuiTest::PumpUntil([&] { return closer.Seen() == 1; }, 5s));
    }
    const wxImage across = ClipboardPng();
    ASSERT_TRUE(across.IsOk());
    ASSERT_EQ(across.GetHeight(), gapBottom - gapTop + 60);
    EXPECT_EQ(across.GetRed(30, 10), 255) << "page 1's white";
    EXPECT_EQ(across.GetRed(30, across.GetHeight() - 10), 255) << "page 2's white";
    const int middle = 30 + (gapBottom - gapTop) / 2;
    EXPECT_EQ(across.GetRed(30, middle), 0) << "the gap is not the bitmap's own black";

    // Dragged out beyond the window's right and bottom edges: the band stops at the client.
    {
        MessageCloser closer;
        DragInView(window, wxPoint(client.GetWidth() - 50, client.GetHeight() - 40),
                   wxPoint(client.GetWidth() + 80, client.GetHeight() + 80));
        ASSERT_TRUE(GuiTest::PumpUntil([&] { return closer.Seen() == 1; }, 5s));
    }
    const wxImage clamped = ClipboardPng();
    ASSERT_TRUE(clamped.IsOk());
    EXPECT_EQ(clamped.GetWidth(), 50);
    EXPECT_EQ(clamped.GetHeight(), 40);
}

}  // namespace
