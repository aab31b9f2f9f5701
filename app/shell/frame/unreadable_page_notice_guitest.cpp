// A page whose content cannot be read whole (here an image whose data is damaged) shown in the
// window: the message bar under the ribbon names the page, as the developer tool names it, and
// the damaged image is left out of the page as pdftoppm leaves it out. Its close button ends the
// notice; a sound page brings none.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/infobar.h>

#include "app/ribbon/bar/message_bar_control.h"
#include "app/shell/frame/frame_document_test.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "app/view/layout/page_manager.h"
#include "app/view/layout/page_view.h"
#include "engine/document/model/page.h"
#include "tests/support/page_screenshot.h"
#include "tests/support/pdf_from_objects.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr char16_t kNotice[] = u"Page 1: part of its content cannot be read.";

// A page of text with a 2 by 2 grey image drawn over the square (150, 300) to (450, 600) from
// the Flate data `data`.
std::string ImagePage(const std::string& data) {
    const std::string content =
        "BT /F1 24 Tf 72 700 Td (Alpha page one) Tj ET q 300 0 0 300 150 300 cm /Im Do Q";
    return PdfFromObjects::Write({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources "
        "<< /Font << /F1 5 0 R >> /XObject << /Im 6 0 R >> >> >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace "
        "/DeviceGray /Filter /FlateDecode /Length " +
            std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream",
    });
}

class UnreadablePageNotice : public ShellTesting::FrameDocumentTest {
protected:
    void SetUp() override { ShowFrame(); }
    void TearDown() override { CloseFrame(); }

    void OpenPage(const std::string& name, const std::string& data) {
        Open(scratch_.Write(name, ImagePage(data)));
        // The page's raster is drawn on the renderers' thread; the view shows it once done.
        ASSERT_TRUE(GuiTest::PumpUntil(
            [&] {
                Core::Page* page = document_->GetPage(0);
                return page != nullptr && page->GetLoadState() == Core::Page::Loaded &&
                       page->GetFrontRaster().surface != nullptr;
            },
            20s));
        view_->Invalidate();
        GuiTest::Settle();
    }

    // The screen point of a point of page 1 (points from the bottom left).
    wxPoint OnScreen(float x, float y) {
        const std::shared_ptr<PageView> pageView = view_->GetPageManager().PageViewOfPage(0);
        EXPECT_NE(pageView, nullptr);
        Math::Point client(x, y);
        if (pageView != nullptr)
            view_->GetPageViewMatrix(*pageView).TransformPoint(client);
        return view_->ClientToScreen(wxPoint(static_cast<int>(std::lround(client.x)),
                                             static_cast<int>(std::lround(client.y))));
    }

    // The mean of red, green and blue over a 21 by 21 area of the screen around the point.
    double GreyAround(const wxPoint& at, const std::string& name) {
        const PageScreenshot::Picture shot =
            PageScreenshot::CaptureStillScreenArea(scratch_, at.x - 10, at.y - 10, 21, 21, name);
        EXPECT_GT(shot.width, 0);
        double sum = 0;
        for (const uint32_t pixel : shot.pixels)
            sum += (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF)) / 3.0;
        return shot.pixels.empty() ? -1 : sum / static_cast<double>(shot.pixels.size());
    }
};

TEST_F(UnreadablePageNotice, APageWithADamagedImageIsNamedInTheMessageBarUntilItIsClosed) {
    OpenPage("damaged.pdf", "these bytes were never compressed");
    wxInfoBar* bar = frame_->GetMessageBar();
    MessageBarControl* control = frame_->GetMessageBarControl();
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return bar->IsShown(); }, 10s));
    EXPECT_EQ(control->GetMessage(), kNotice);
    EXPECT_EQ(view_->GetUnreadablePageReported(), 1);

    // pdftoppm leaves the image out: the page is white where it stands (mutool paints it black).
    EXPECT_GT(GreyAround(OnScreen(300.0f, 450.0f), "image.png"), 240.0);

    // The bar's close button ends the notice; the page drawn again brings no second one.
    PressMessageBarClose();
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return !bar->IsShown(); }, 10s));
    EXPECT_FALSE(view_->IsMessageBarShown());
    view_->Invalidate();
    GuiTest::Settle();
    GuiTest::Settle();
    EXPECT_FALSE(bar->IsShown());
}

TEST_F(UnreadablePageNotice, ASoundPageBringsNoNotice) {
    // Deflate data of the samples 00 40 80 ff, as zlib writes it.
    OpenPage("sound.pdf", std::string("\x78\x9c\x63\x70\x68\xf8\x0f\x00\x02\xc3\x01\xc0", 12));
    GuiTest::Settle();
    EXPECT_FALSE(frame_->GetMessageBar()->IsShown());
    EXPECT_FALSE(view_->IsMessageBarShown());
    // The image is drawn: its top left sample is black.
    EXPECT_LT(GreyAround(OnScreen(225.0f, 525.0f), "sound.png"), 40.0);
}

}  // namespace
