// Two pages per row over real documents in an 800 x 600 view without a window: the pairing of
// the pages with and without a lone first page, one row at a time and all rows in a column, a
// row of two heights, fitting a row, navigation by rows, and the changes among the four layouts
// keeping the reader's place.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "app/view/document_views/view_test_support.h"
#include "app/view/layout/page_pairing.h"
#include "app/view/layout/state_facing.h"
#include "app/view/layout/state_facing_continuous.h"
#include "app/view/layout/state_simple.h"

namespace {

using ViewTesting::FakeView;
using ViewTesting::Letters;
using ViewTesting::MakePdf;
using ViewTesting::OpenDocument;
using ViewTesting::PageSpec;

// Letter pages at 100 %: 816 x 1056 pixels; at 25 %: 204 x 264.
constexpr float kWidth = 816.0f;
constexpr float kHeight = 1056.0f;

std::string Catalog(const std::string& layout) {
    return "[ {Catalog} << /PageLayout /" + layout + " >> /PUT pdfmark";
}

// Letter pages, with the page layout named in the catalog (none when empty).
std::filesystem::path LettersLaidOut(size_t count, const std::string& layout) {
    return MakePdf("facing-" + std::to_string(count) + "-" + (layout.empty() ? "none" : layout),
                   Letters(count), layout.empty() ? "" : Catalog(layout));
}

struct Opened {
    Opened(const std::filesystem::path& path, int32_t viewType)
        : document(path), view(document.controller, FakeView::kCustomZoom, viewType) {
        view.Refresh();
    }
    std::shared_ptr<PageView> Page(int32_t index) {
        return view.GetPageManager().PageViewOfPage(index);
    }
    std::vector<int32_t> Shown() { return view.GetPageManager().LaidOutPages(); }
    bool Stepping() { return dynamic_cast<StateSimple&>(view.State()).IsPageStepping(); }
    OpenDocument document;
    FakeView view;
};

// The rows written out, e.g. "0|1 2|3": the pairing's answers follow from them alone.
std::vector<std::vector<int32_t>> RowsOf(int32_t count, bool firstAlone) {
    std::vector<std::vector<int32_t>> rows;
    int32_t index = 0;
    if (firstAlone && count > 0) {
        rows.push_back({0});
        index = 1;
    }
    for (; index < count; index += 2) {
        rows.push_back(index + 1 < count ? std::vector<int32_t>{index, index + 1}
                                         : std::vector<int32_t>{index});
    }
    return rows;
}

TEST(PagePairing, RowsWithAndWithoutALoneFirstPageForOneToSixPages) {
    // The rows each pairing must give, as a reader sees them.
    const std::vector<std::pair<bool, std::vector<std::string>>> expected = {
        {false, {"0", "0 1", "0 1|2", "0 1|2 3", "0 1|2 3|4", "0 1|2 3|4 5"}},
        {true, {"0", "0|1", "0|1 2", "0|1 2|3", "0|1 2|3 4", "0|1 2|3 4|5"}},
    };
    for (const auto& [alone, shapes] : expected) {
        for (int32_t count = 1; count <= 6; ++count) {
            SCOPED_TRACE("count " + std::to_string(count) + (alone ? ", first alone" : ""));
            const std::vector<std::vector<int32_t>> rows = RowsOf(count, alone);
            std::string shape;
            for (const auto& row : rows) {
                shape += (shape.empty() ? "" : "|") + std::to_string(row[0]) +
                         (row.size() > 1 ? " " + std::to_string(row[1]) : "");
            }
            ASSERT_EQ(shape, shapes[static_cast<size_t>(count - 1)]);

            const PagePairing pairing{count, alone};
            int32_t single = 0;
            for (size_t r = 0; r < rows.size(); ++r) {
                single += rows[r].size() == 1 ? 1 : 0;
                for (size_t k = 0; k < rows[r].size(); ++k) {
                    const int32_t index = rows[r][k];
                    EXPECT_EQ(pairing.RowStart(index), rows[r][0]) << index;
                    EXPECT_EQ(pairing.RowOfPage(index), static_cast<int32_t>(r)) << index;
                    // The first page of a two-page row is a left page; a lone first page is not.
                    const bool left = k == 0 && !(alone && index == 0);
                    EXPECT_EQ(pairing.IsLeftPage(index), left) << index;
                    EXPECT_EQ(pairing.IsInLastRow(index), r + 1 == rows.size()) << index;
                }
                const int32_t previous = r == 0 ? 0 : rows[r - 1][0];
                EXPECT_EQ(pairing.PreviousRowStart(rows[r][0]), previous) << r;
                EXPECT_EQ(pairing.StartOfRow(static_cast<int32_t>(r)), rows[r][0]);
            }
            EXPECT_EQ(pairing.LastRowStart(), rows.back()[0]);
            EXPECT_EQ(pairing.RowCount(), static_cast<int32_t>(rows.size()));
            // A lone first page of a one-page document is its only row, not two.
            EXPECT_EQ(pairing.SinglePageRows(), count == 1 ? 1 : single);
        }
    }
}

TEST(Facing, ShortRowsStepSideBySideEightPixelsApartAndCentred) {
    Opened opened(LettersLaidOut(6, ""), 2);
    FakeView& view = opened.view;
    view.SetZoom(25);
    EXPECT_TRUE(opened.Stepping());
    // Three rows, one client height each.
    EXPECT_EQ(view.scrollSizes.cy, 3 * 600);
    ASSERT_EQ(opened.Shown(), (std::vector<int32_t>{0, 1}));
    const Math::Rectangle left = opened.Page(0)->PageRectangle();
    const Math::Rectangle right = opened.Page(1)->PageRectangle();
    EXPECT_FLOAT_EQ(right.left - left.right, 8.0f);
    EXPECT_FLOAT_EQ(left.top, right.top);
    EXPECT_FLOAT_EQ(left.top, (600 - 6 - 264) / 2);
    // The pair in the middle of the client beside the rulers.
    EXPECT_NEAR((left.left + right.right) / 2, (800 + 23 - 6) / 2.0, 1.0);

    PageManager& manager = view.GetPageManager();
    manager.ScrollVertically(0, 200, LayoutState::kLineDown);
    view.Refresh();
    EXPECT_EQ(view.GetCurrentPage(), 3);
    EXPECT_EQ(view.verticalPosition, 600);
    EXPECT_EQ(opened.Shown(), (std::vector<int32_t>{2, 3}));
    manager.ScrollVertically(600, 1300, LayoutState::kThumbTrack);
    view.Refresh();
    EXPECT_EQ(view.GetCurrentPage(), 5);
    EXPECT_TRUE(manager.IsAtLastPage());
    // Scrolling past the last row is refused; a line down stays there.
    int32_t position = 1300;
    EXPECT_FALSE(manager.ClampVerticalPosition(position));
    position = 1200;
    EXPECT_TRUE(manager.ClampVerticalPosition(position));
    manager.ScrollVertically(1200, 1400, LayoutState::kLineDown);
    view.Refresh();
    EXPECT_EQ(view.GetCurrentPage(), 5);

    // Navigation goes by rows.
    EXPECT_FALSE(manager.NextPage());
    EXPECT_TRUE(manager.PreviousPage());
    EXPECT_EQ(view.GetCurrentPage(), 3);
    view.GoToPage(2);
    EXPECT_EQ(view.GetCurrentPage(), 1);
}

TEST(Facing, ATallRowScrollsToItsBottomEdgeAndOneMoreLineShowsTheNextRowsTop) {
    Opened opened(LettersLaidOut(6, ""), 2);
    FakeView& view = opened.view;
    view.SetZoom(100);
    EXPECT_FALSE(opened.Stepping());
    // The bar covers the whole column of rows.
    EXPECT_EQ(view.scrollSizes.cy, std::lround(23 + 3 * (kHeight + 6) + 23));
    PageManager& manager = view.GetPageManager();
    const int32_t bottom = std::lround(23 + kHeight + 6) - 600;
    manager.ScrollVertically(0, bottom, LayoutState::kLineDown);
    view.Refresh();
    EXPECT_EQ(view.GetCurrentPage(), 1);
    EXPECT_EQ(view.verticalPosition, bottom);
    manager.ScrollVertically(bottom, bottom + 100, LayoutState::kLineDown);
    view.Refresh();
    EXPECT_EQ(view.GetCurrentPage(), 3);
    EXPECT_EQ(view.verticalPosition, std::lround(23 + kHeight + 6));
    // The row's second page starts right of the client: it is not laid out.
    ASSERT_EQ(opened.Shown(), (std::vector<int32_t>{2}));
    EXPECT_FLOAT_EQ(opened.Page(2)->PageRectangle().top, 1.0f);
    // A line up from the row's top goes back into the first row.
    const int32_t top = view.verticalPosition;
    manager.ScrollVertically(top, top - 40, LayoutState::kLineUp);
    view.Refresh();
    EXPECT_EQ(view.GetCurrentPage(), 1);
}

TEST(Facing, ALoneFirstPageStandsCentredAndNavigationKeepsItsRow) {
    Opened opened(LettersLaidOut(5, "TwoPageRight"), 2);
    FakeView& view = opened.view;
    view.SetZoom(25);
    ASSERT_EQ(opened.Shown(), (std::vector<int32_t>{0}));
    const Math::Rectangle alone = opened.Page(0)->PageRectangle();
    EXPECT_NEAR((alone.left + alone.right) / 2, (800 + 23 - 6) / 2.0, 1.0);
    EXPECT_FLOAT_EQ(alone.top, (600 - 6 - 264) / 2);

    PageManager& manager = view.GetPageManager();
    EXPECT_TRUE(manager.NextPage());
    EXPECT_EQ(view.GetCurrentPage(), 2);
    EXPECT_EQ(opened.Shown(), (std::vector<int32_t>{1, 2}));
    // Page 2 goes back to the lone page 1.
    EXPECT_TRUE(manager.PreviousPage());
    EXPECT_EQ(view.GetCurrentPage(), 1);
    EXPECT_FALSE(manager.PreviousPage());
    // Page 5 is in the row (4, 5); from there two pages back.
    view.GoToPage(5);
    EXPECT_EQ(view.GetCurrentPage(), 4);
    EXPECT_EQ(opened.Shown(), (std::vector<int32_t>{3, 4}));
    EXPECT_FALSE(manager.NextPage());
    EXPECT_TRUE(manager.PreviousPage());
    EXPECT_EQ(view.GetCurrentPage(), 2);
}

// A row of one page fits as if its partner were there: the zoom of a lone first page and of a
// lone last page equals that of a full row.
TEST(Facing, FittingARowOfOnePageLeavesRoomForTheMissingPartner) {
    for (const std::string layout : {"TwoPageRight", ""}) {
        SCOPED_TRACE(layout);
        Opened opened(LettersLaidOut(5, layout), 2);
        FakeView& view = opened.view;
        view.SetZoomMode(BaseDocumentView::kFitWidth, true);
        const int32_t lonePage = layout.empty() ? 5 : 1;
        view.GoToPage(lonePage);
        ASSERT_EQ(opened.Shown().size(), 1u);
        const float lone = view.GetZoom();
        view.GoToPage(3);
        ASSERT_EQ(opened.Shown().size(), 2u);
        EXPECT_FLOAT_EQ(view.GetZoom(), lone);
        // Both pages of the row take the width of the client, less the margins.
        const int32_t first = layout.empty() ? 2 : 1;
        const float pair = opened.Page(first + 1)->PageRectangle().right -
                           opened.Page(first)->PageRectangle().left;
        EXPECT_NEAR(view.GetZoom() / 100 * 2 * kWidth + 8, pair, 1.0);
        EXPECT_LT(pair, 800 - 23);
    }
}

std::filesystem::path TwoHeights(const std::string& layout) {
    // A4 beside Letter landscape, then one more A4.
    return MakePdf("two-heights-" + layout, {{595, 842}, {792, 612}, {595, 842}}, Catalog(layout));
}

TEST(Facing, TheShorterPageOfARowIsCentredAgainstTheTaller) {
    for (const int32_t viewType : {2, 3}) {
        SCOPED_TRACE(viewType);
        Opened opened(TwoHeights("TwoColumnLeft"), viewType);
        FakeView& view = opened.view;
        view.SetZoom(50);
        const Math::Rectangle a4 = opened.Page(0)->PageRectangle();
        const Math::Rectangle landscape = opened.Page(1)->PageRectangle();
        EXPECT_NEAR(a4.bottom - a4.top, 842 * 96.0 / 72 / 2, 1.0);
        EXPECT_NEAR(landscape.bottom - landscape.top, 612 * 96.0 / 72 / 2, 1.0);
        EXPECT_NEAR(landscape.top - a4.top,
                    (a4.bottom - a4.top - landscape.bottom + landscape.top) / 2, 0.51);
        EXPECT_NEAR(landscape.left - a4.right, 8.0, 0.51);
    }
}

TEST(FacingContinuous, ALoneFirstPageSitsInTheRightColumn) {
    Opened opened(LettersLaidOut(5, "TwoColumnRight"), 3);
    FakeView& view = opened.view;
    view.SetZoom(25);
    // Rows (0), (1, 2), (3, 4) of 264 pixels from the top margin.
    ASSERT_EQ(opened.Shown(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(opened.Page(0)->PageRectangle().left, opened.Page(2)->PageRectangle().left);
    EXPECT_FLOAT_EQ(opened.Page(1)->PageRectangle().left, opened.Page(3)->PageRectangle().left);
    EXPECT_FLOAT_EQ(opened.Page(2)->PageRectangle().left - opened.Page(1)->PageRectangle().right,
                    8.0f);
    EXPECT_FLOAT_EQ(opened.Page(1)->PageRectangle().top - opened.Page(0)->PageRectangle().bottom,
                    6.0f);
    EXPECT_EQ(view.scrollSizes.cy, 23 + 3 * (264 + 6) + 23);

    // Scrolling goes no further than the last row's bottom margin at the client's bottom.
    PageManager& manager = view.GetPageManager();
    int32_t position = 5000;
    manager.ClampVerticalPosition(position);
    EXPECT_EQ(position, 23 + 3 * 270 + 23 - 600);
    manager.ScrollVertically(0, position, LayoutState::kThumbTrack);
    view.Refresh();
    EXPECT_TRUE(manager.IsAtLastPage());
    // The frame's pixel above the page shows at the client's top edge.
    EXPECT_NEAR(opened.Page(4)->PageRectangle().bottom, 600 - 6 - 23 + 1, 0.5);
    position += 40;
    EXPECT_FALSE(manager.ClampVerticalPosition(position));
}

TEST(FacingContinuous, ZoomingKeepsThePointUnderTheMouse) {
    Opened opened(TwoHeights("TwoColumnLeft"), 3);
    FakeView& view = opened.view;
    view.SetZoom(50);
    // Over the shorter, right page of the first row.
    const Math::Rectangle before = opened.Page(1)->PageRectangle();
    view.mouse =
        POINT{static_cast<int32_t>(before.left + 40), static_cast<int32_t>(before.top + 100)};
    view.SetZoom(100);
    const Math::Rectangle after = opened.Page(1)->PageRectangle();
    // 100 pixels into the page at 50 % are 200 at 100 %.
    EXPECT_NEAR(after.top + 200, before.top + 100, 1.0);
}

// Letter pages at 100 %: a row of two is 23 + 816 + 8 + 816 + 6 wide, more than the client.
class LayoutRoundTrip : public ::testing::TestWithParam<int32_t> {};

// Continuous -> facing -> single -> continuous, with the view 100 pixels into page 3 (the first
// of its row) or page 4 (the second): the page stays current, at the same place on screen.
TEST_P(LayoutRoundTrip, KeepsThePageAndTheOffsetIntoIt) {
    const int32_t page = GetParam();
    Opened opened(LettersLaidOut(6, ""), 1);
    FakeView& view = opened.view;
    view.SetZoom(100);
    view.GoToPage(static_cast<uint32_t>(page));
    PageManager& manager = view.GetPageManager();
    // The jump leaves the page's top edge below the 23-pixel ruler.
    const int32_t top = manager.GetState().GetVerticalPosition() + 23;
    manager.ScrollVertically(top - 23, top + 100, LayoutState::kByPixels);
    manager.ScrollHorizontally(20);
    view.Refresh();
    const Math::Rectangle shown = opened.Page(page - 1)->PageRectangle();
    EXPECT_FLOAT_EQ(shown.top, 1.0f - 100.0f);

    struct Step {
        int32_t viewType;
        int32_t current;
    };
    for (const Step step : {Step{2, 3}, Step{0, page}, Step{1, page}}) {
        SCOPED_TRACE(step.viewType);
        view.SetViewType(step.viewType);
        EXPECT_EQ(view.GetCurrentPage(), step.current);
        ASSERT_TRUE(opened.Page(page - 1));
        const Math::Rectangle now = opened.Page(page - 1)->PageRectangle();
        EXPECT_FLOAT_EQ(now.top, shown.top);
        EXPECT_NEAR(now.left, shown.left, 1.0);
    }
    EXPECT_EQ(manager.GetState().GetHorizontalPosition(), 20);
}

INSTANTIATE_TEST_SUITE_P(Pages, LayoutRoundTrip, ::testing::Values(3, 4),
                         [](const auto& info) { return "page" + std::to_string(info.param); });

// A page and a point given to the change come to the client's vertical centre, into any
// layout from any other.
TEST(LayoutChanges, AnAnchorComesToTheClientsVerticalCentreInEveryLayout) {
    Opened opened(LettersLaidOut(6, "TwoColumnRight"), 1);
    FakeView& view = opened.view;
    view.SetZoom(100);
    int32_t from = 1;
    for (const int32_t to : {2, 3, 0, 3, 2, 0, 1}) {
        SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
        from = to;
        // The point 700 pixels into page 4.
        view.GetPageManager().SetLayout(to, 3, Math::Point(100, 700));
        view.SetViewType(to);
        view.Refresh();
        ASSERT_TRUE(opened.Page(3));
        EXPECT_NEAR(opened.Page(3)->PageRectangle().top + 700, 300, 1.0);
        // Page 4 begins its row after the lone page 1.
        EXPECT_EQ(view.GetCurrentPage(), 4);
    }
}

// A one-page document is one row in every layout and either pairing: the page in the middle of
// the client both ways, at the first and the last page at once.
TEST(OnePageDocument, ShowsItsPageCentredInEveryLayout) {
    for (const std::string layout : {"", "TwoColumnRight"}) {
        for (const int32_t viewType : {0, 1, 2, 3}) {
            SCOPED_TRACE(layout + " in " + std::to_string(viewType));
            Opened opened(LettersLaidOut(1, layout), viewType);
            FakeView& view = opened.view;
            view.SetZoom(25);
            ASSERT_EQ(opened.Shown(), (std::vector<int32_t>{0}));
            const Math::Rectangle page = opened.Page(0)->PageRectangle();
            EXPECT_NEAR((page.left + page.right) / 2, (800 + 23 - 6) / 2.0, 1.0);
            EXPECT_NEAR((page.top + page.bottom) / 2, (600 - 6) / 2.0, 1.0);
            PageManager& manager = view.GetPageManager();
            EXPECT_TRUE(manager.IsAtFirstPage());
            EXPECT_TRUE(manager.IsAtLastPage());
            EXPECT_FALSE(manager.NextPage());
            EXPECT_FALSE(manager.PreviousPage());
        }
    }
}

}  // namespace
