// Where an inserted picture goes and how large it is, on Ghostscript pages laid out by a view
// without a window.
#include "app/view/image_insertion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/layout/page_view.h"
#include "app/view/view_test_support.h"
#include "colour/color_space_device.h"
#include "elements/raster_image.h"
#include "images/image1.h"
#include "pdf_document/page.h"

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

}  // namespace
