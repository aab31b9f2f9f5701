// The print preview in a window of its own, drawn into an image: the sheet and its tints, the
// black-and-white copy's threshold, the page steps of its scroll bar and when it lays its pages
// out again; and the print dialog driven by keys as a user would.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/stattext.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_registry.h"
#include "app/document/controller/document_controller.h"
#include "app/print/print_dialog.h"
#include "app/print/print_manager.h"
#include "app/shell/frame/application.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/print_dialog_view.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/layout/page_manager.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/graphics/font_face_cache.h"
#include "platform/process/run_program.h"
#include "tests/support/test_scratch_folder.h"
#include "vorla_version.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A4 in the preview's pixels (96 per inch).
const Math::Point kA4Paper{210.0f / 25.4f * 96.0f, 297.0f / 25.4f * 96.0f};

struct Pixel {
    int r, g, b;
};

class PreviewImage {
public:
    explicit PreviewImage(PrintDialogView& view)
        : image_(kWidth, kHeight, Graphics::kImageFormatRgb24) {
        {
            Graphics::CairoSurface surface(image_);
            surface.Clear(0xFF010203u);
            view.Draw(surface);
        }
    }
    Pixel At(float x, float y) {
        const Graphics::LockedBits bits = image_.LockBits(false);
        const uint8_t* p =
            bits.second + static_cast<ptrdiff_t>(y) * bits.first + static_cast<ptrdiff_t>(x) * 3;
        const Pixel pixel{p[2], p[1], p[0]};
        image_.UnlockBits();
        return pixel;
    }
    static constexpr uint32_t kWidth = 400;
    static constexpr uint32_t kHeight = 500;

private:
    Graphics::CairoImage image_;
};

class PrintPreview : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Core::PDFCore::Initialize(nullptr, VORLA_VERSION_STRING, u"" VORLA_PRODUCT_NAME);
    }
    static void TearDownTestSuite() { Core::PDFCore::Shutdown(); }
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, wxS("Preview"));
        frame_->SetClientSize(PreviewImage::kWidth, PreviewImage::kHeight);
    }
    void TearDown() override {
        preview_ = nullptr;
        frame_->Destroy();
        GuiTest::Settle();
        document_.reset();
    }

    // A preview of the file at A4 with the scaling mode, every page shown.
    PrintDialogView& Preview(const fs::path& file, int32_t mode) {
        document_ = std::make_unique<ViewTesting::OpenDocument>(file);
        preview_ = new PrintDialogView(document_->controller, frame_, nullptr);
        preview_->SetSize(PreviewImage::kWidth, PreviewImage::kHeight);
        preview_->OnInitDialog();
        preview_->SetPaperSize(kA4Paper);
        preview_->SetZoomModeFromFlags(mode, kA4Paper);
        return *preview_;
    }

    wxFrame* frame_ = nullptr;
    PrintDialogView* preview_ = nullptr;
    std::unique_ptr<ViewTesting::OpenDocument> document_;
};

TEST_F(PrintPreview, BlackAndWhiteTurnsASumOf384WhiteAndBelowItBlack) {
    // The left half red, green and blue 128, the right half 127, written by hand (Ghostscript
    // rounds the greys to its own steps); qpdf writes the cross-reference table.
    const Core::Testing::ScratchFolder& folder = ViewTesting::FixtureFolder();
    const std::string content =
        "0.502 0.502 0.502 rg 0 0 100 100 re f 0.49804 0.49804 0.49804 rg 100 0 100 100 re f";
    const fs::path hand = folder.Write(
        "preview-greys-hand.pdf",
        "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
        "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
        "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R >> endobj\n"
        "4 0 obj << /Length " +
            std::to_string(content.size()) + " >> stream\n" + content +
            "\nendstream endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n");
    const fs::path grey = folder / "preview-greys.pdf";
    Platform::RunProgram({"qpdf", hand.string(), grey.string()});
    PrintDialogView& view = Preview(grey, 0x100);
    const std::shared_ptr<PageView> page = view.GetPageManager().FirstPageView();
    ASSERT_TRUE(page);
    const Math::Rectangle& at = page->PageRectangle();
    const float y = (at.top + at.bottom) / 2.0f;
    const float left = at.left + at.Width() * 0.25f;
    const float right = at.left + at.Width() * 0.75f;
    {
        PreviewImage colour(view);
        EXPECT_EQ(colour.At(left, y).g, 128);
        EXPECT_EQ(colour.At(right, y).g, 127);
    }
    view.SetBlackAndWhite(true);
    PreviewImage black(view);
    const Pixel white = black.At(left, y);
    const Pixel dark = black.At(right, y);
    EXPECT_EQ(white.r + white.g + white.b, 3 * 255);
    EXPECT_EQ(dark.r + dark.g + dark.b, 0);
}

TEST_F(PrintPreview, APageWiderThanThePaperIsTintedRedOffItAndTheBlankPaperGreen) {
    const fs::path wide = ViewTesting::MakePdf("preview-wide", {{900.0f, 300.0f}});
    PrintDialogView& view = Preview(wide, 0x100);
    PreviewImage image(view);
    const Math::Rectangle sheet = view.GetSheetRectangle();
    const Math::Rectangle page = view.GetPageManager().FirstPageView()->PageRectangle();
    ASSERT_GT(page.right, sheet.right + 4.0f);
    ASSERT_LT(page.bottom, sheet.bottom - 4.0f);
    // The page off the paper: white under red at alpha 21.
    const float shown = std::min(page.right, static_cast<float>(PreviewImage::kWidth));
    const Pixel off = image.At((sheet.right + shown) / 2.0f, (page.top + page.bottom) / 2.0f);
    EXPECT_EQ(off.r, 255);
    EXPECT_NEAR(off.g, 234, 2);
    EXPECT_NEAR(off.b, 234, 2);
    // The page on the paper is not tinted.
    const Pixel on = image.At((sheet.left + sheet.right) / 2.0f, page.top + 3.0f);
    EXPECT_EQ(on.r + on.g + on.b, 3 * 255);
    // The blank paper below the page: the light texture under green.
    const Pixel blank =
        image.At((sheet.left + sheet.right) / 2.0f, (page.bottom + sheet.bottom) / 2.0f);
    EXPECT_GT(blank.g, blank.r + 10);
    EXPECT_GT(blank.g, blank.b + 10);
    EXPECT_GT(blank.r, 200);
}

TEST_F(PrintPreview, OncePreparedTheFirstFrameFindsTheRulersFaceKept) {
    // Prepared as the main window prepares it when first idle: the frame that follows matches
    // no face of its own (a match is about a millisecond of the first frame).
    Graphics::FontFaceCache::Instance().Clear();
    PrintDialogView::Prepare();
    const size_t kept = Graphics::FontFaceCache::Instance().Count();
    EXPECT_GT(kept, 0u);
    PrintDialogView& view =
        Preview(ViewTesting::MakePdf("preview-prepared", {{612.0f, 792.0f}}), 0x100);
    PreviewImage image(view);
    ASSERT_GT(view.GetSheetRectangle().Width(), 0.0f);
    EXPECT_EQ(Graphics::FontFaceCache::Instance().Count(), kept);
}

TEST_F(PrintPreview, TheScrollBarStepsThroughTheShownPagesAndStopsAtTheLast) {
    PrintDialogView& view =
        Preview(ViewTesting::MakePdf("preview-eight", ViewTesting::Letters(8)), 0x500);
    // The toolkit's bar shows each step: a thumb of one in a range of the three pages.
    const auto expectBarAt = [&view](int position) {
        EXPECT_EQ(view.GetScrollPos(wxVERTICAL), position);
        EXPECT_EQ(view.GetScrollThumb(wxVERTICAL), 1);
        EXPECT_EQ(view.GetScrollRange(wxVERTICAL), 3);
    };
    view.SetPages({4, 1, 7});
    EXPECT_EQ(view.GetVerticalMaximum(), 2);
    expectBarAt(0);
    view.OnVerticalScroll(DialogView::kThumbTrack, 1);
    EXPECT_EQ(view.GetCurrentPage(), 2);
    EXPECT_EQ(view.GetPageManager().FirstPageView()->PageIndex(), 1);
    expectBarAt(1);
    view.OnVerticalScroll(DialogView::kBottom, 0);
    EXPECT_EQ(view.GetCurrentPage(), 3);
    EXPECT_EQ(view.GetPageManager().FirstPageView()->PageIndex(), 7);
    expectBarAt(2);
    const int32_t refreshes = view.GetRefreshCount();
    view.OnVerticalScroll(DialogView::kLineDown, 0);
    EXPECT_EQ(view.GetVerticalPosition(), 2);
    EXPECT_EQ(view.GetCurrentPage(), 3);
    EXPECT_EQ(view.GetRefreshCount(), refreshes);
    view.OnVerticalScroll(DialogView::kPageUp, 0);
    EXPECT_EQ(view.GetPageManager().FirstPageView()->PageIndex(), 1);
    expectBarAt(1);
    // The toolkit's thumb dragged elsewhere is put back where the layout stands when the bar
    // is applied again at the same position.
    view.SetScrollPos(wxVERTICAL, 0);
    view.SetScrollPosition(1, 1);
    expectBarAt(1);
}

TEST_F(PrintPreview, ReversePagesTurnedOnTwiceLaysThePagesOutOnce) {
    PrintDialogView& view =
        Preview(ViewTesting::MakePdf("preview-three", ViewTesting::Letters(3)), 0x500);
    const int32_t before = view.GetRefreshCount();
    view.SetReversed(true);
    view.SetReversed(true);
    EXPECT_EQ(view.GetRefreshCount(), before + 1);
    view.SetReversed(false);
    EXPECT_EQ(view.GetRefreshCount(), before + 2);
}

// The preview of `pages` at `size`, in a window of its own not yet shown, given to `body` with
// each of the toolkit's two places for its bar, which the toolkit chooses when it makes the
// view: over the pages (its default) and beside them. `show` shows the window and waits until
// it is on the screen.
void ForEachBarPlace(
    const fs::path& pages, const wxSize& size,
    const std::function<void(PrintDialogView& view, const std::function<void()>& show)>& body) {
    for (const char* overlay : {static_cast<const char*>(nullptr), "0"}) {
        SCOPED_TRACE(overlay != nullptr ? "bars beside the content" : "bars over the content");
        if (overlay != nullptr)
            ::setenv("GTK_OVERLAY_SCROLLING", overlay, 1);
        else
            ::unsetenv("GTK_OVERLAY_SCROLLING");
        auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("Preview"));
        frame->SetClientSize(size);
        ViewTesting::OpenDocument document(pages);
        auto* view = new PrintDialogView(document.controller, frame, nullptr);
        view->SetSize(size);
        body(*view, [&] {
            frame->Show();
            ASSERT_TRUE(GuiTest::WaitShown(*view));
        });
        frame->Destroy();
        GuiTest::Settle();
    }
    ::unsetenv("GTK_OVERLAY_SCROLLING");
}

TEST_F(PrintPreview, ThePagesAreLaidOutBeforeTheWindowIsShownAtTheSizeItIsShownAt) {
    // The size the view has once shown is the toolkit's own.
    ForEachBarPlace(ViewTesting::MakePdf("preview-before-shown", ViewTesting::Letters(10)),
                    wxSize(PreviewImage::kWidth, PreviewImage::kHeight),
                    [](PrintDialogView& view, const std::function<void()>& show) {
                        view.OnInitDialog();
                        view.SetPaperSize(kA4Paper);
                        view.SetZoomModeFromFlags(0x100, kA4Paper);
                        ASSERT_GT(view.GetVerticalMaximum(), 0);
                        SIZE before{};
                        view.GetClientSize(before);
                        const float zoom = view.GetZoom();
                        show();
                        const wxSize shown = view.wxWindow::GetClientSize();
                        EXPECT_EQ(before.cx, shown.GetWidth());
                        EXPECT_EQ(before.cy, shown.GetHeight());
                        EXPECT_EQ(view.GetZoom(), zoom);
                    });
}

TEST_F(PrintPreview, ASheetLaidOutAtOnceKeepsItsZoomWhenLaidOutAgainAtTheSameSize) {
    // As the print dialog sets its controls up: one layout for every step; the ten pages bring
    // the bar. The dialog's preview is narrow enough that the sheet fits its width.
    ForEachBarPlace(ViewTesting::MakePdf("preview-laid-out-once", ViewTesting::Letters(10)),
                    wxSize(320, 462), [](PrintDialogView& view, const std::function<void()>& show) {
                        view.HoldLayout(true);
                        view.OnInitDialog();
                        view.SetPaperSize(kA4Paper);
                        view.SetZoomModeFromFlags(0x100, kA4Paper);
                        view.HoldLayout(false);
                        ASSERT_GT(view.GetVerticalMaximum(), 0);
                        const float zoom = view.GetZoom();
                        view.Refresh();
                        EXPECT_EQ(view.GetZoom(), zoom);
                        show();
                        view.Refresh();
                        EXPECT_EQ(view.GetZoom(), zoom);
                    });
}

TEST_F(PrintPreview, WithoutADocumentNothingIsDrawn) {
    preview_ = new PrintDialogView(nullptr, frame_, nullptr);
    preview_->SetSize(PreviewImage::kWidth, PreviewImage::kHeight);
    preview_->OnInitDialog();
    PreviewImage image(*preview_);
    const Pixel corner = image.At(10, 10);
    EXPECT_EQ(corner.r, 1);
    EXPECT_EQ(corner.b, 3);
}

}  // namespace
