// The raster budget of a view: accounting a page raster that would pass the budget first drops
// the rasters of every page that is not laid out, freeing them.
#include <gtest/gtest.h>

#include <vector>

#include "app/view/document_views/view_test_support.h"
#include "engine/document/model/page.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"

namespace {

using ViewTesting::FakeView;
using ViewTesting::Letters;
using ViewTesting::MakePdf;
using ViewTesting::OpenDocument;

// Draws the page's raster at 100 %, as painting would have it drawn.
void Render(Core::Document& document, int32_t index) {
    Graphics::CairoImage image(8, 8, Graphics::kImageFormatArgb32);
    Graphics::CairoSurface reference(image);
    Core::Page* page = document.GetPageRepository().Find(index);
    page->Load();
    page->RenderNow(reference, 100, 0, Math::Rectangle(0, 0, 816, 1056));
}

TEST(RasterAccounting, CrossingTheBudgetDropsTheRastersOfPagesNotLaidOut) {
    OpenDocument opened(MakePdf("three-letters", Letters(3)));
    Core::Document& document = *opened.document;
    FakeView view(opened.controller);
    PageManager& manager = view.GetPageManager();
    EXPECT_EQ(manager.GetRasterBudget(), 33554432u);
    constexpr uint32_t kPage = 816 * 1056;
    // Two pages' rasters fit, a third passes the budget.
    manager.SetRasterBudgetForTesting(2 * kPage + 1000);

    for (int32_t page = 1; page <= 3; ++page) {
        if (!manager.GoToPage(page)) {
            view.Refresh();
        }
        ASSERT_EQ(manager.LaidOutPages(), std::vector<int32_t>{page - 1});
        Render(document, page - 1);
        ASSERT_NE(manager.PendingPageView(), nullptr);
        manager.RequestRasterAccounting();
        manager.AccountPendingRaster();
        // One account per request: the cursor moved past the only page view.
        EXPECT_EQ(manager.PendingPageView(), nullptr);
    }
    EXPECT_EQ(manager.GetRasterTotal(), kPage);
    EXPECT_EQ(manager.GetRasterSizes().size(), 1u);
    EXPECT_EQ(manager.GetRasterSizes().count(2), 1u);
    for (int32_t index : {0, 1}) {
        Core::Page* page = document.GetPageRepository().Find(index);
        EXPECT_EQ(page->GetRasterPixelCount(), 0) << index;
        EXPECT_EQ(page->GetFrontRaster().surface, nullptr) << index;
    }
    EXPECT_NE(document.GetPageRepository().Find(2)->GetFrontRaster().surface, nullptr);

    // Accounting a page again replaces its size instead of adding it.
    manager.AccountRaster(*manager.PageViewOfPage(2));
    EXPECT_EQ(manager.GetRasterTotal(), kPage);
}

TEST(RasterAccounting, AnAccountWithoutARequestDoesNothing) {
    OpenDocument opened(MakePdf("three-letters", Letters(3)));
    FakeView view(opened.controller);
    view.Refresh();
    Render(*opened.document, 0);
    PageManager& manager = view.GetPageManager();
    manager.AccountPendingRaster();
    EXPECT_EQ(manager.GetRasterTotal(), 0u);
    EXPECT_NE(manager.PendingPageView(), nullptr);
}

}  // namespace
