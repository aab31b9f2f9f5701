// The page-flip layout over a real document of mixed page sizes without a window: the spreads
// with page 1 alone on the right, every page centred in a cell of the largest page width and
// height, the spread fitted to wide and tall clients, paging by spreads, nothing laid out while
// the reader animates, and the changes to and from the other layouts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/view/document_views/view_test_support.h"
#include "app/view/layout/state_facing.h"
#include "app/view/layout/state_flipper.h"
#include "app/view/layout/state_single.h"

namespace {

using ViewTesting::FakeView;
using ViewTesting::MakePdf;
using ViewTesting::OpenDocument;
using ViewTesting::PageSpec;

// Letter, A4, landscape A4, Letter, A4: the cell is 842 x 842 points, 1122.67 pixels square.
std::filesystem::path Mixed() {
    return MakePdf("flipper-mixed", {PageSpec{612, 792}, PageSpec{595, 842}, PageSpec{842, 595},
                                     PageSpec{612, 792}, PageSpec{595, 842}});
}
constexpr float kCell = 842.0f * 4 / 3;
// Page sizes in pixels at 100 %.
const std::vector<std::pair<float, float>> kSizes = {
    {816, 1056}, {793.333f, 1122.667f}, {1122.667f, 793.333f}, {816, 1056}, {793.333f, 1122.667f}};

// A view whose reader may be turning a page.
class BookView : public FakeView {
public:
    using FakeView::FakeView;
    bool IsFlipperBusy() override { return busy; }
    bool busy = false;
};

struct Opened {
    explicit Opened(SIZE client)
        : document(Mixed()), view(document.controller, FakeView::kFitPage, 4) {
        view.client = client;
        view.Refresh();
    }
    std::vector<int32_t> Shown() { return view.GetPageManager().LaidOutPages(); }
    OpenDocument document;
    BookView view;
};

TEST(PageFlipLayout, FitSpreadFillsNinetyFivePercentOfTheLimitingSide) {
    // Wide: 600 / 842 x 0.95 limits; the spread centred across.
    const StateFlipper::Fit wide = StateFlipper::FitSpread(1600, 600, 842, 842);
    const float d = 600.0f / 842 * 0.95f;
    EXPECT_NEAR(wide.zoom, d * 100, 1e-3);
    EXPECT_NEAR(wide.origin.x, 800 - 842 * d, 1e-3);
    EXPECT_NEAR(wide.origin.y, 15, 1e-3);
    EXPECT_NEAR(842 * d, 570, 1e-3);
    // Tall: the width less 64 pixels limits; the spread centred down.
    const StateFlipper::Fit tall = StateFlipper::FitSpread(600, 1600, 842, 842);
    const float e = (600.0f - 64) / (2 * 842) * 0.95f;
    EXPECT_NEAR(tall.zoom, e * 100, 1e-3);
    EXPECT_NEAR(tall.origin.x, 600 * 0.025 + 32, 1e-3);
    EXPECT_NEAR(tall.origin.y + 842 * e / 2, 800, 1e-3);
    EXPECT_NEAR(2 * 842 * e, 509.2, 1e-3);
}

TEST(PageFlipLayout, PageOneAloneOnTheRightThenPairsEachCentredInTheLargestCell) {
    for (const SIZE client : {SIZE{1600, 600}, SIZE{600, 1600}}) {
        SCOPED_TRACE(std::to_string(client.cx) + " x " + std::to_string(client.cy));
        Opened opened(client);
        ASSERT_TRUE(dynamic_cast<StateFlipper*>(&opened.view.State()) != nullptr);
        const StateFlipper::Fit fit = StateFlipper::FitSpread(
            static_cast<float>(client.cx), static_cast<float>(client.cy), kCell, kCell);
        const float s = fit.zoom / 100;
        EXPECT_NEAR(opened.view.GetZoom(), fit.zoom, 1e-3);
        // Each page's rectangle: its size at the zoom, centred in its cell (left or right).
        auto expectCentred = [&](const PageView& view, bool right) {
            const auto [w, h] = kSizes[static_cast<size_t>(view.PageIndex())];
            const Math::Rectangle& r = view.PageRectangle();
            EXPECT_NEAR(r.right - r.left, w * s, 0.01) << view.PageIndex();
            EXPECT_NEAR(r.bottom - r.top, h * s, 0.01) << view.PageIndex();
            const float cellLeft = fit.origin.x + (right ? kCell * s : 0);
            EXPECT_NEAR((r.left + r.right) / 2, cellLeft + kCell * s / 2, 0.01) << view.PageIndex();
            EXPECT_NEAR((r.top + r.bottom) / 2, fit.origin.y + kCell * s / 2, 0.01)
                << view.PageIndex();
        };
        EXPECT_EQ(opened.Shown(), (std::vector<int32_t>{0}));
        expectCentred(*opened.view.PageViews()[0], true);
        EXPECT_TRUE(opened.view.IsAtFirstPage());

        opened.view.GoToNextPage();
        EXPECT_EQ(opened.view.GetCurrentPage(), 2);
        ASSERT_EQ(opened.Shown(), (std::vector<int32_t>{1, 2}));
        expectCentred(*opened.view.PageViews()[0], false);
        expectCentred(*opened.view.PageViews()[1], true);
        opened.view.GoToNextPage();
        EXPECT_EQ(opened.Shown(), (std::vector<int32_t>{3, 4}));
        EXPECT_TRUE(opened.view.IsAtLastPage());
        // Going to a page shows its spread.
        opened.view.GoToPage(3);
        EXPECT_EQ(opened.Shown(), (std::vector<int32_t>{1, 2}));
        EXPECT_EQ(opened.view.GetCurrentPage(), 2);
        // From page 2, one spread back is page 1 alone.
        opened.view.GoToPreviousPage();
        EXPECT_EQ(opened.view.GetCurrentPage(), 1);
        EXPECT_EQ(opened.Shown(), (std::vector<int32_t>{0}));
        EXPECT_FALSE(opened.view.GetPageManager().PreviousPage());
    }
}

TEST(PageFlipLayout, NothingIsLaidOutWhileTheReaderTurnsAPage) {
    Opened opened(SIZE{1600, 600});
    opened.view.GoToNextPage();
    ASSERT_EQ(opened.Shown().size(), 2u);
    opened.view.busy = true;
    opened.view.Refresh();
    EXPECT_TRUE(opened.view.GetPageManager().IsEmpty());
    opened.view.busy = false;
    opened.view.Refresh();
    EXPECT_EQ(opened.Shown(), (std::vector<int32_t>{1, 2}));
}

TEST(PageFlipLayout, TheOtherLayoutsChangeToItAndItChangesBack) {
    OpenDocument document(Mixed());
    FakeView view(document.controller, FakeView::kFitPage, 1);
    view.client = SIZE{1600, 600};
    view.Refresh();
    view.GoToPage(3);
    view.SetViewType(4);
    ASSERT_TRUE(dynamic_cast<StateFlipper*>(&view.State()) != nullptr);
    EXPECT_EQ(view.GetPageManager().LaidOutPages(), (std::vector<int32_t>{1, 2}));
    view.SetViewType(2);
    EXPECT_TRUE(dynamic_cast<StateFacing*>(&view.State()) != nullptr);
    view.SetViewType(4);
    view.SetViewType(0);
    EXPECT_TRUE(dynamic_cast<StateSingle*>(&view.State()) != nullptr);
    EXPECT_FALSE(view.GetPageManager().IsEmpty());
}

}  // namespace
