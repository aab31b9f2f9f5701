// Where an inserted picture goes and how large it is, on Ghostscript pages laid out by a view
// without a window.
#include "app/view/document_views/image_insertion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/document/model/retain_test_support.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/layout/page_view.h"
#include "engine/document/model/colontitle.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/page.h"
#include "engine/page/elements/raster_image.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/images/image1.h"

namespace {

using ViewTesting::FakeView;
using ViewTesting::Letters;
using ViewTesting::MakePdf;
using ViewTesting::OpenDocument;

std::shared_ptr<Core::Image1> Picture(int32_t width, int32_t height, float dpi) {
    auto picture =
        std::make_shared<Core::Image1>(width, height, 8, Core::ColorSpaceDeviceRgb::GetShared());
    picture->FillSamples(std::vector<uint8_t>(static_cast<size_t>(width * height * 3), 0x80));
    picture->SetResolution(dpi, dpi);
    return picture;
}

Math::Point Through(const Math::Matrix& matrix, Math::Point point) {
    matrix.TransformPoint(point);
    return point;
}

// The image's top-left corner is the unit square's (0, 1): the picture's first row is at the
// top of the square.
constexpr Math::Point kTopLeft{0.0f, 1.0f};

TEST(ImagePlacement, APictureHasItsNaturalSizeAtThePointInEveryZoomAndTurn) {
    OpenDocument document(MakePdf("placement", Letters(1)));
    FakeView view(document.controller);
    view.Refresh();
    std::shared_ptr<PageView> pageView = view.GetPageManager().FirstPageView();
    ASSERT_NE(pageView, nullptr);
    Core::Page& page = *document.document->GetPage(0);
    struct Case {
        float dpi;
        float width;  // Page units: 72 an inch.
        float height;
    } pictures[] = {
        {150.0f, 144.0f, 72.0f},  // 2 x 1 inches.
        {0.0f, 225.0f, 112.5f},   // No resolution: as at 96 dpi.
        {-5.0f, 225.0f, 112.5f},
    };
    const Math::Point point{40.0f, 30.0f};
    for (const Case& picture : pictures) {
        for (const float zoom : {50.0f, 100.0f, 200.0f}) {
            for (const float rotation : {0.0f, 90.0f, 180.0f, 270.0f}) {
                SCOPED_TRACE("dpi " + std::to_string(picture.dpi) + " zoom " +
                             std::to_string(zoom) + " turn " + std::to_string(rotation));
                std::unique_ptr<Core::RasterImage> element =
                    page.CreateRasterImage(Picture(300, 150, picture.dpi), nullptr);
                PlaceImage(page, *element, point, *pageView, zoom, rotation);
                const Math::Matrix& m = element->params.ctm;
                // The picture's width and height in page units, whichever way it is turned.
                EXPECT_NEAR(std::hypot(m.a(), m.b()), picture.width, 1e-2);
                EXPECT_NEAR(std::hypot(m.c(), m.d()), picture.height, 1e-2);
                // Upright on the screen: its top-left corner is at the point of the view.
                const Math::Point shown =
                    Through(page.GetDisplayMatrix(zoom, rotation, true), Through(m, kTopLeft));
                EXPECT_NEAR(shown.x, point.x, 1e-2);
                EXPECT_NEAR(shown.y, point.y, 1e-2);
                if (rotation == 0.0f) {
                    // By hand: 96 pixels show 72 units at zoom 100, from the page's top.
                    const float scale = 96.0f / 72.0f * zoom / 100.0f;
                    const Math::Point corner = Through(m, kTopLeft);
                    EXPECT_NEAR(corner.x, point.x / scale, 1e-2);
                    EXPECT_NEAR(corner.y, 792.0f - point.y / scale, 1e-2);
                    EXPECT_GT(m.d(), 0.0f);
                }
            }
        }
    }
}

TEST(ImagePlacement, ThePointerPageOrTheFirstPageShownReceivesThePicture) {
    OpenDocument document(MakePdf("placement-three", Letters(3)));
    FakeView view(document.controller);
    view.SetZoom(50.0f);
    view.Refresh();
    const std::vector<std::shared_ptr<PageView>> pages = view.PageViews();
    ASSERT_GE(pages.size(), 2u);
    const Math::Rectangle second = pages[1]->PageRectangle();

    // The pointer over page 2: that page, the point relative to its top-left corner.
    view.mouse = {static_cast<int32_t>(second.left) + 25, static_cast<int32_t>(second.top) + 35};
    std::shared_ptr<PageView> chosen;
    Math::Point point{-1.0f, -1.0f};
    Core::Colontitle* colontitle = nullptr;
    ChoosePastePosition(view, chosen, point, colontitle, false, true);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->PageIndex(), 1);
    EXPECT_NEAR(point.x, 25.0f, 1.0f);
    EXPECT_NEAR(point.y, 35.0f, 1.0f);
    EXPECT_EQ(colontitle, nullptr);

    // Outside every page, and for a file insertion: the first page shown, at the top-left
    // corner of its visible part.
    for (const bool pointer : {true, false}) {
        view.mouse = {2, 2};
        chosen = nullptr;
        ChoosePastePosition(view, chosen, point, colontitle, false, pointer);
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->PageIndex(), 0);
        EXPECT_FLOAT_EQ(point.x, 0.0f);
        EXPECT_FLOAT_EQ(point.y, 0.0f);
    }

    // Scrolled so that page 1 shows only its last 8 rows: page 2 is the first to qualify, at
    // the top of its visible part.
    const Math::Rectangle first = pages[0]->PageRectangle();
    for (const std::shared_ptr<PageView>& shown : view.PageViews())
        shown->MoveVertically(-(first.bottom - 8.0f));
    for (const std::shared_ptr<PageView>& shown : view.PageViews()) {
        Math::Rectangle visible = shown->PageRectangle();
        visible.top = std::max(visible.top, 0.0f);
        visible.bottom = std::min(visible.bottom, 600.0f);
        shown->SetVisibleRectangle(visible);
    }
    std::shared_ptr<PageView> fallback = FindDefaultPageView(view);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->PageIndex(), 1);
}

// Reportlab's three pages with a logo at (450, 720) to (514, 752), retained as a header of
// every page and open for editing: a picture pasted with the pointer inside the header's frame
// joins the header on every page, and one undo takes it from page and header; with the pointer
// outside the frame it goes into that page's content alone; a header left empty is let go.
TEST(ImagePlacement, APictureInsideTheHeaderBeingEditedJoinsItOnEveryPage) {
    OpenDocument opened(RetainTesting::MakeDocument("paste-header", 3, "all", ""));
    PDFDocument& document = *opened.document;
    const std::vector<Core::PageElement*> logo = RetainTesting::ImagesOf(document, 0);
    ASSERT_EQ(logo.size(), 1u);
    ASSERT_TRUE(document.RetainAsHeader(0, logo, {}));
    Core::CoreColontitleMng& headers = *document.GetColontitleManager();
    ASSERT_EQ(headers.GetColontitles().size(), 1u);
    Core::Colontitle& header = *headers.GetColontitles().front();
    ASSERT_EQ(header.GetElementCount(), 1u);
    FakeView view(opened.controller);
    view.Refresh();
    Core::Page& page = *document.GetPage(0);
    const auto paste = [&](const Math::Point& at) {
        headers.ActivateOwner(header.GetElements().front());
        Math::Point client;
        view.PageToClient(client, at, 0);
        view.mouse = {static_cast<int32_t>(std::lround(client.x)),
                      static_cast<int32_t>(std::lround(client.y))};
        std::shared_ptr<PageView> chosen;
        Math::Point point{-1.0f, -1.0f};
        Core::Colontitle* colontitle = nullptr;
        ChoosePastePosition(view, chosen, point, colontitle, false, true);
        EXPECT_NE(chosen, nullptr);
        if (chosen == nullptr)
            return static_cast<Core::Colontitle*>(nullptr);
        EXPECT_EQ(chosen->PageIndex(), 0);
        std::unique_ptr<Core::RasterImage> element =
            page.CreateRasterImage(Picture(30, 20, 96.0f), nullptr);
        PlaceImage(page, *element, point, *chosen, view.GetZoom(), view.GetRotation());
        RecordImageInsertion(document, page, 0, std::move(element), colontitle);
        return colontitle;
    };
    const size_t steps = document.GetUndoHistory().GetCount();

    EXPECT_EQ(paste({470.0f, 740.0f}), &header);
    EXPECT_EQ(header.GetElementCount(), 2u);
    EXPECT_EQ(document.GetUndoHistory().GetCount(), steps + 1);
    std::string listed = RetainTesting::HeadersOf(RetainTesting::SaveCopy(document, "joined.pdf"));
    EXPECT_NE(listed.find("pages 1-3"), std::string::npos) << listed;
    EXPECT_NE(listed.find("images 2"), std::string::npos) << listed;
    const size_t pageImages = RetainTesting::ImagesOf(document, 0).size();
    document.Undo();
    EXPECT_EQ(header.GetElementCount(), 1u);
    EXPECT_LE(RetainTesting::ImagesOf(document, 0).size(), pageImages);
    listed = RetainTesting::HeadersOf(RetainTesting::SaveCopy(document, "undone.pdf"));
    EXPECT_NE(listed.find("images 1"), std::string::npos) << listed;

    // The middle of the page lies outside the header: the page alone takes the picture.
    const size_t before = RetainTesting::ImagesOf(document, 0).size();
    EXPECT_EQ(paste({306.0f, 396.0f}), nullptr);
    EXPECT_EQ(header.GetElementCount(), 1u);
    EXPECT_EQ(RetainTesting::ImagesOf(document, 0).size(), before + 1);
    listed = RetainTesting::HeadersOf(RetainTesting::SaveCopy(document, "outside.pdf"));
    EXPECT_NE(listed.find("images 1"), std::string::npos) << listed;

    // A header left empty while it is open: the picture goes into the page, and the header
    // is no longer the one being edited.
    headers.ActivateOwner(header.GetElements().front());
    const std::unique_ptr<Core::PageElement> taken =
        header.RemoveElement(header.GetElements().front());
    ASSERT_EQ(headers.GetActiveColontitle(), &header);
    const size_t shown = RetainTesting::ImagesOf(document, 0).size();
    RecordImageInsertion(document, page, 0, page.CreateRasterImage(Picture(30, 20, 96.0f), nullptr),
                         &header);
    EXPECT_EQ(headers.GetActiveColontitle(), nullptr);
    EXPECT_EQ(header.GetElementCount(), 0u);
    EXPECT_EQ(RetainTesting::ImagesOf(document, 0).size(), shown + 1);
}

}  // namespace
