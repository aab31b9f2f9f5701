// The layouts of the views that do not edit, over a real document without a window: the
// thumbnail grid of the page thumbnails (columns, rows and content for zooms and client widths,
// the cells and page areas of a scrolled position, zooming at a scrolled position) and the page
// subset of the print preview (one scroll position per subset page, the page placed by the
// preview's paper modes).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/view/document_views/view_test_support.h"
#include "app/view/layout/state_multiply.h"
#include "app/view/layout/state_simplest_single.h"

namespace {

using ViewTesting::FakeView;
using ViewTesting::MakePdf;
using ViewTesting::OpenDocument;
using ViewTesting::PageSpec;

constexpr PageSpec kLetter{612.0f, 792.0f};
constexpr PageSpec kA4{595.0f, 842.0f};
constexpr PageSpec kLandscape{842.0f, 595.0f};

// Twelve pages of three shapes, labelled i, ii, then A/1 ...
std::filesystem::path Mixed() {
    return MakePdf("grid-mixed",
                   {kLetter, kA4, kLandscape, kLetter, kA4, kLetter, kLandscape, kA4, kLetter,
                    kLetter, kA4, kLandscape},
                   "[{Catalog} <</PageLabels <</Nums [0 <</S /r>> 2 <</S /D /P (A/)>>]>> >> /PUT "
                   "pdfmark");
}

struct Opened {
    // The layout state comes with the view's type.
    Opened(int32_t viewType, SIZE client)
        : document(Mixed()), view(document.controller, FakeView::kCustomZoom, viewType) {
        view.client = client;
        view.Refresh();
    }
    OpenDocument document;
    FakeView view;
};

TEST(ThumbnailGrid, ColumnsRowsAndContentForZoomsAndClientWidths) {
    // Cells of 80, 160 and 640 pixels; (width - 10) / cell columns, between 1 and 12.
    const struct {
        float zoom;
        int32_t width;
        int32_t columns, rows, contentWidth, contentHeight;
    } cases[] = {
        {50, 100, 1, 12, 90, 966},    {50, 500, 6, 2, 490, 166},    {50, 1280, 12, 1, 970, 86},
        {100, 100, 1, 12, 170, 1926}, {100, 500, 3, 4, 490, 646},   {100, 1280, 7, 2, 1130, 326},
        {400, 100, 1, 12, 650, 7686}, {400, 500, 1, 12, 650, 7686}, {400, 1280, 1, 12, 650, 7686},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("zoom " + std::to_string(c.zoom) + ", width " + std::to_string(c.width));
        const MultiplyState::Grid grid = MultiplyState::GridFor(c.zoom, c.width, 12);
        EXPECT_EQ(grid.columns, c.columns);
        EXPECT_EQ(grid.rows, c.rows);
        Opened opened(6, SIZE{c.width, 300});
        opened.view.SetZoom(c.zoom);
        EXPECT_EQ(opened.view.State().GetContentWidth(), c.contentWidth);
        EXPECT_EQ(opened.view.State().GetContentHeight(), c.contentHeight);
        EXPECT_EQ(opened.view.scrollSizes.cx, c.contentWidth);
        EXPECT_EQ(opened.view.scrollSizes.cy, c.contentHeight);
    }
    // Fewer pages than columns fit: one column a page; nothing gives no column at all.
    EXPECT_EQ(MultiplyState::GridFor(100, 5000, 3).columns, 3);
    EXPECT_EQ(MultiplyState::GridFor(100, 0, 3).columns, 1);
}

TEST(ThumbnailGrid, AScrolledPositionLaysOutTheRowsInViewWithPagesInTheirAreas) {
    // Three columns of 160-pixel cells in a 500 x 300 client, scrolled down by 200 pixels.
    Opened opened(6, SIZE{500, 300});
    ASSERT_TRUE(dynamic_cast<MultiplyState*>(&opened.view.State()) != nullptr);
    opened.view.GetPageManager().ScrollVertically(0, 200, 6);
    opened.view.Refresh();
    ASSERT_EQ(opened.view.State().GetVerticalPosition(), 200);
    const std::vector<std::shared_ptr<PageView>> views = opened.view.PageViews();
    // Rows (200 - 3) / 160 = 1 up to (200 + 300) / 160 + 1 = 4 (exclusive): pages 3 to 11.
    ASSERT_EQ(views.size(), 9u);
    for (size_t i = 0; i < views.size(); ++i) {
        EXPECT_EQ(views[i]->PageIndex(), static_cast<int32_t>(i) + 3);
    }
    // Row 1's cells start at y = 160 - 200 + 3 = -37; the page area is the cell less 12
    // pixels at the sides, 4 at the top and 20 at the bottom: 136 x 136 from (17, -33).
    // A Letter page (816 x 1056 at 100 %) fills the height, 105.09 wide, centred.
    const Math::Rectangle& letter = views[0]->PageRectangle();
    EXPECT_NEAR(letter.left, 17 + (136 - 136.0 * 816 / 1056) / 2, 1e-3);
    EXPECT_NEAR(letter.top, -33, 1e-3);
    EXPECT_NEAR(letter.right, 17 + (136 + 136.0 * 816 / 1056) / 2, 1e-3);
    EXPECT_NEAR(letter.bottom, 103, 1e-3);
    // Page 6 (landscape) in row 2, column 0: the width filled, centred vertically.
    const Math::Rectangle& wide = views[3]->PageRectangle();
    const double height = 136.0 * 595 / 842;
    EXPECT_NEAR(wide.left, 17, 1e-3);
    EXPECT_NEAR(wide.right, 153, 1e-3);
    EXPECT_NEAR(wide.top, 127 + (136 - height) / 2, 1e-2);
    EXPECT_NEAR(wide.bottom, 127 + (136 + height) / 2, 1e-2);
    // Page 5 (Letter) in column 2: its cell starts at 5 + 320.
    EXPECT_NEAR(views[2]->PageRectangle().left, 325 + 12 + (136 - 136.0 * 816 / 1056) / 2, 1e-3);
    // Page navigation moves nothing in the grid.
    EXPECT_FALSE(opened.view.GetPageManager().GoToPage(5));
    EXPECT_EQ(opened.view.State().GetVerticalPosition(), 200);
}

TEST(ThumbnailGrid, ZoomingKeepsTheFirstVisibleRowOnTopAndNeverPassesTheLastRow) {
    Opened opened(6, SIZE{500, 300});
    opened.view.GetPageManager().ScrollVertically(0, 200, 6);
    opened.view.Refresh();
    // 200 = one row of 160 and 40 into the next; at 102 % the cell is 163: 163 + 40.8.
    opened.view.SetZoom(102.0f);
    EXPECT_EQ(opened.view.State().GetVerticalPosition(), 204);
    ASSERT_FALSE(opened.view.PageViews().empty());
    EXPECT_EQ(opened.view.PageViews().front()->PageIndex(), 3);
    // At the bottom (646 - 300 = 346), zooming out would leave room below the last row: the
    // position is pulled back so the last row ends at the client's bottom.
    opened.view.SetZoom(100.0f);
    opened.view.GetPageManager().ScrollVertically(opened.view.State().GetVerticalPosition(), 346,
                                                  6);
    opened.view.Refresh();
    ASSERT_EQ(opened.view.State().GetVerticalPosition(), 346);
    opened.view.SetZoom(60.0f);
    // Cells of 96 pixels, 5 columns, 3 rows: content 294, shorter than the client: position 0.
    EXPECT_EQ(opened.view.State().GetVerticalPosition(), 0);
    EXPECT_EQ(opened.view.PageViews().size(), 12u);
    // Neither state turns into another layout.
    for (int32_t type : {0, 1, 2, 3, 4}) {
        LayoutState* before = &opened.view.State();
        opened.view.GetPageManager().SetLayout(type, -1, Math::Point(0, 0));
        EXPECT_EQ(&opened.view.State(), before) << type;
    }
}

TEST(SubsetLayout, OneScrollPositionPerSubsetPageAndTheSubsetPageShown) {
    Opened opened(5, SIZE{800, 600});
    opened.view.SetPageSubset({4, 1, 7});
    opened.view.SetZoomModeFromFlags(0x100, Math::Point(816, 1056));
    opened.view.Refresh();
    EXPECT_EQ(opened.view.scrollSizes.cy, 2);
    EXPECT_EQ(opened.view.State().GetRangeBottom(), 2);
    const struct {
        int32_t position;
        int32_t pageIndex;
    } cases[] = {{2, 7}, {0, 4}, {1, 1}};
    for (const auto& c : cases) {
        opened.view.GetPageManager().ScrollVertically(opened.view.State().GetVerticalPosition(),
                                                      c.position, 5);
        opened.view.Refresh();
        EXPECT_EQ(opened.view.GetCurrentPage(), c.position + 1);
        ASSERT_EQ(opened.view.PageViews().size(), 1u);
        EXPECT_EQ(opened.view.PageViews()[0]->PageIndex(), c.pageIndex);
    }
    for (int32_t type : {0, 1, 2, 3, 4}) {
        LayoutState* before = &opened.view.State();
        opened.view.GetPageManager().SetLayout(type, -1, Math::Point(0, 0));
        EXPECT_EQ(&opened.view.State(), before) << type;
    }
}

TEST(SubsetLayout, ThePaperModesPlaceThePageAtTheMarginsOrCentredOnThePaper) {
    // Subset page 1 is page 2, a landscape A4 (1122.67 x 793.33 at 100 %), on Letter paper.
    const Math::Point paper(816, 1056);
    for (int32_t mode : {0x100, 0x300, 0x500, 0x700}) {
        SCOPED_TRACE(mode);
        Opened opened(5, SIZE{800, 600});
        opened.view.SetPageSubset({2});
        opened.view.SetZoomModeFromFlags(mode, paper);
        opened.view.Refresh();
        ASSERT_EQ(opened.view.PageViews().size(), 1u);
        const Math::Rectangle& r = opened.view.PageViews()[0]->PageRectangle();
        const float z = opened.view.GetZoom() / 100.0f;
        // The page's size at the view's zoom and rotation.
        const bool turned = opened.view.GetRotation() % 180 != 0;
        const float w = (turned ? 2380.0f / 3 : 3368.0f / 3) * z;
        const float h = (turned ? 3368.0f / 3 : 2380.0f / 3) * z;
        EXPECT_NEAR(r.right - r.left, w, 0.05);
        EXPECT_NEAR(r.bottom - r.top, h, 0.05);
        const float margin = opened.view.GetRulers().AreShown() ? 23.0f : 0.0f;
        if (mode == 0x100 || mode == 0x500) {
            EXPECT_NEAR(r.left, margin, 1e-3);
            EXPECT_NEAR(r.top, margin, 1e-3);
            continue;
        }
        // Centred on the paper, scaled by the zoom (0x300) or to hold the page (0x700).
        const float scale = mode == 0x300 ? z : std::max(w / paper.x, h / paper.y);
        EXPECT_NEAR(r.left, (paper.x * scale - w + 1) / 2 + margin, 0.05);
        EXPECT_NEAR(r.top, (paper.y * scale - h + 1) / 2 + margin, 0.05);
    }
}

}  // namespace
