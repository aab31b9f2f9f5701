// The continuous column over real documents in an 800 x 600 view without a window: content
// size, page places and ranges, scrolling across pages, navigation, zoom about the mouse and
// the page-view walk.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/view/document_views/view_test_support.h"
#include "app/view/layout/state_continuous.h"

namespace {

using ViewTesting::FakeView;
using ViewTesting::Letters;
using ViewTesting::MakePdf;
using ViewTesting::OpenDocument;
using ViewTesting::PageSpec;

constexpr double kPixelsPerPoint = 96.0 / 72.0;

struct Opened {
    explicit Opened(const std::filesystem::path& path) : document(path), view(document.controller) {
        view.Refresh();
    }
    OpenDocument document;
    FakeView view;
};

std::filesystem::path ThreeLetters() {
    return MakePdf("three-letters", Letters(3));
}

// Page sizes in pixels at 100 %, as the file gives them in points.
struct Case {
    const char* name;
    std::vector<PageSpec> pages;
    std::vector<std::string> qpdf;
    // The page sizes as shown (a quarter turn swaps).
    std::vector<std::pair<double, double>> shown;
};

std::vector<Case> Documents() {
    const double letterW = 612 * kPixelsPerPoint, letterH = 792 * kPixelsPerPoint;
    const double a4W = 595 * kPixelsPerPoint, a4H = 842 * kPixelsPerPoint;
    return {
        {"letters", Letters(3), {}, {{letterW, letterH}, {letterW, letterH}, {letterW, letterH}}},
        {"mixed",
         {{612, 792}, {595, 842}, {792, 612}},
         {},
         {{letterW, letterH}, {a4W, a4H}, {letterH, letterW}}},
        {"turned",
         {{612, 792}, {595, 842}, {612, 792}},
         {"--rotate=+90:2"},
         {{letterW, letterH}, {a4H, a4W}, {letterW, letterH}}},
    };
}

class ContinuousGeometry : public ::testing::TestWithParam<size_t> {};

TEST_P(ContinuousGeometry, ContentPagesAndRangesFollowTheColumn) {
    const Case c = Documents()[GetParam()];
    Opened opened(MakePdf(std::string("geometry-") + c.name, c.pages, "", c.qpdf));
    FakeView& view = opened.view;

    double height = 23;
    double widest = 0;
    for (const auto& [w, h] : c.shown) {
        height += h + 6;
        widest = std::max(widest, w);
    }
    height += 23;
    EXPECT_EQ(view.scrollSizes.cy, std::lround(height));
    EXPECT_EQ(view.scrollSizes.cx, std::lround(23 + widest + 6));
    EXPECT_EQ(view.verticalPosition, 0);

    // At the top the first page stands one pixel below the top margin; it fills the client.
    auto pages = view.PageViews();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_FLOAT_EQ(pages[0]->PageRectangle().top, 24.0f);
    EXPECT_NEAR(pages[0]->PageRectangle().bottom, 24 + c.shown[0].second, 0.01);
    EXPECT_EQ(view.State().GetRangeTop(), 0);
    EXPECT_EQ(view.State().GetRangeBottom(), std::lround(23 + c.shown[0].second + 6) + 600 - 6);

    // Page 2 at the top: its top edge is the range top and stands one pixel below the 23-pixel
    // ruler, as page 1's does at the start; the next page follows after the gap.
    view.GoToPage(2);
    EXPECT_EQ(view.GetCurrentPage(), 2);
    const long top2 = std::lround(23 + c.shown[0].second + 6);
    EXPECT_EQ(view.State().GetVerticalPosition(), top2 - 23);
    EXPECT_EQ(view.State().GetRangeTop(), top2);
    pages = view.PageViews();
    ASSERT_GE(pages.size(), 1u);
    EXPECT_EQ(pages[0]->PageIndex(), 1);
    EXPECT_NEAR(pages[0]->PageRectangle().top, 24.0, 0.5);
    if (pages.size() > 1) {
        EXPECT_NEAR(pages[1]->PageRectangle().top, pages[0]->PageRectangle().bottom + 6, 0.01);
    }

    // The last page's range takes the bottom margin.
    view.GoToPage(3);
    const double top3 = 23 + c.shown[0].second + 6 + c.shown[1].second + 6;
    EXPECT_EQ(view.State().GetRangeBottom(),
              std::lround(top3 + c.shown[2].second + 6 + 23) + 600 - 6);

    // Each page is centred in the wider of the client and the content.
    for (const auto& page : view.PageViews()) {
        const double w = c.shown[static_cast<size_t>(page->PageIndex())].first;
        const double across = std::max(800.0, 23 + widest + 6);
        double left = (across - w - 6) / 2 + 11;
        if (800 < 23 + widest + 6) {
            left -= view.State().GetHorizontalPosition() - 1;
        }
        EXPECT_NEAR(page->PageRectangle().left, left, 0.01);
        EXPECT_NEAR(page->PageRectangle().right - page->PageRectangle().left, w, 0.01);
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, ContinuousGeometry, ::testing::Values(0u, 1u, 2u),
                         [](const auto& info) { return Documents()[info.param].name; });

TEST(ContinuousLayout, HiddenRulersTakeTheLeftMarginButNotTheTopMargin) {
    Opened opened(ThreeLetters());
    opened.view.GetRulers().ShowRulers(false);
    opened.view.Refresh();
    EXPECT_EQ(opened.view.scrollSizes.cx, 816 + 6);
    EXPECT_EQ(opened.view.State().LeftMargin(), 0);
    EXPECT_EQ(opened.view.State().TopMargin(), 23);
    // The client is narrower than the content: page left = 0 + 0 / 2 - (0 - 1).
    EXPECT_FLOAT_EQ(opened.view.PageViews()[0]->PageRectangle().left, 1.0f);
    EXPECT_FLOAT_EQ(opened.view.PageViews()[0]->PageRectangle().top, 24.0f);
}

TEST(ContinuousLayout, AOnePageDocumentAtASmallZoomIsCentredBothWays) {
    Opened opened(MakePdf("one-letter", Letters(1)));
    FakeView& view = opened.view;
    view.SetZoom(25);
    EXPECT_EQ(view.State().GetVerticalPosition(), 0);
    EXPECT_EQ(view.State().GetHorizontalPosition(), 0);
    const auto pages = view.PageViews();
    ASSERT_EQ(pages.size(), 1u);
    const Math::Rectangle& page = pages[0]->PageRectangle();
    const double contentHeight = 23 + 264 + 6 + 23;
    EXPECT_NEAR(page.top, 23 + (600 - contentHeight) / 2, 0.01);
    EXPECT_NEAR(page.left, (800 - 204 - 6) / 2 + 11, 0.01);
    // The space above the page and below it (to the content's end) are equal.
    EXPECT_NEAR(page.top - 23, 600 - (page.bottom + 6 + 23), 0.01);
}

TEST(ContinuousScrolling, InsideThePageOnlyTheOffsetMovesAndPastItTheNextPageIsCurrent) {
    Opened opened(ThreeLetters());
    FakeView& view = opened.view;
    PageManager& manager = view.GetPageManager();

    manager.ScrollVertically(0, 40, PageManager::ScrollKindOfRequest(1));
    view.Refresh();
    EXPECT_EQ(view.GetCurrentPage(), 1);
    EXPECT_EQ(view.State().GetVerticalPosition(), 40);
    EXPECT_EQ(view.verticalPosition, 40);
    EXPECT_FLOAT_EQ(view.PageViews()[0]->PageRectangle().top, 24.0f - 40);

    // The range of page 1 ends where its bottom edge reaches the client's top (1079).
    manager.ScrollVertically(1079, 1099, LayoutState::kLineDown);
    view.Refresh();
    EXPECT_EQ(view.GetCurrentPage(), 2);
    EXPECT_EQ(view.State().GetRangeTop(), 1085);
    EXPECT_EQ(view.State().GetVerticalPosition(), 1093);  // 1099 less the row gap
    EXPECT_EQ(view.PageViews()[0]->PageIndex(), 1);
    EXPECT_FLOAT_EQ(view.PageViews()[0]->PageRectangle().top, 1085.0f - 1093 + 1);
}

TEST(ContinuousScrolling, ClampedPositionsStayInsideTheContent) {
    Opened opened(ThreeLetters());
    PageManager& manager = opened.view.GetPageManager();
    int32_t position = -50;
    EXPECT_FALSE(manager.ClampVerticalPosition(position));
    EXPECT_EQ(position, 0);
    position = 100000;
    EXPECT_TRUE(manager.ClampVerticalPosition(position));
    EXPECT_EQ(position, 3232 - 600);
    manager.ScrollVertically(0, position, LayoutState::kBottom);
    opened.view.Refresh();
    EXPECT_EQ(opened.view.GetCurrentPage(), 3);
    EXPECT_TRUE(manager.IsAtLastPage());
    EXPECT_FALSE(manager.IsAtFirstPage());
}

TEST(ContinuousNavigation, PreviousPageReturnsToTheTopBeforeItGoesBack) {
    Opened opened(ThreeLetters());
    FakeView& view = opened.view;
    PageManager& manager = view.GetPageManager();
    view.GoToPage(2);
    manager.ScrollVertically(1085, 1185, LayoutState::kByPixels);
    view.Refresh();
    ASSERT_EQ(view.GetCurrentPage(), 2);
    EXPECT_FALSE(manager.FirstPageTopVisible());

    EXPECT_TRUE(manager.PreviousPage());
    EXPECT_EQ(view.GetCurrentPage(), 2);
    // The page's top edge (1085) below the 23-pixel ruler.
    EXPECT_EQ(view.State().GetVerticalPosition(), 1085 - 23);
    EXPECT_TRUE(manager.FirstPageTopVisible());

    EXPECT_TRUE(manager.PreviousPage());
    EXPECT_EQ(view.GetCurrentPage(), 1);
    EXPECT_EQ(view.State().GetVerticalPosition(), 0);
    // On page 1 with its top visible there is nowhere to go.
    EXPECT_FALSE(manager.PreviousPage());
}

TEST(ContinuousNavigation, PagesOutsideTheDocumentMoveNothing) {
    Opened opened(ThreeLetters());
    FakeView& view = opened.view;
    PageManager& manager = view.GetPageManager();
    view.GoToPage(2);
    const int32_t position = view.State().GetVerticalPosition();
    for (int32_t page : {0, 4, -1}) {
        EXPECT_FALSE(manager.GoToPage(page)) << page;
        EXPECT_EQ(view.GetCurrentPage(), 2);
        EXPECT_EQ(view.State().GetVerticalPosition(), position);
    }
    // The page already shown with its top visible: nothing to do.
    EXPECT_FALSE(manager.GoToPage(2));
    EXPECT_TRUE(manager.NextPage());
    EXPECT_EQ(view.GetCurrentPage(), 3);
    EXPECT_FALSE(manager.NextPage());
}

TEST(ContinuousNavigation, TheCentralPageOutsideEveryPageIsTheNearestAndTheFirstOfEqualOnes) {
    Opened opened(ThreeLetters());
    FakeView& view = opened.view;
    PageManager& manager = view.GetPageManager();
    // Page 1's bottom edge on screen is 1080 - position; the gap to page 2 is 6 pixels.
    const struct {
        int32_t position;
        int32_t central;
    } cases[] = {{783, 1}, {782, 1}, {785, 2}, {100, 1}};
    for (const auto& c : cases) {
        manager.ScrollVertically(0, c.position, LayoutState::kThumbPosition);
        view.Refresh();
        ASSERT_EQ(view.GetCurrentPage(), 1);
        EXPECT_EQ(view.GetCentralPage(), c.central) << c.position;
    }
}

// The page-space point under the mouse, in pixels of the page at the zoom.
Math::Point UnderMouse(FakeView& view, int32_t pageIndex) {
    const auto page = view.GetPageManager().PageViewOfPage(pageIndex);
    EXPECT_TRUE(page);
    return {static_cast<float>(view.mouse.x) - page->PageRectangle().left,
            static_cast<float>(view.mouse.y) - page->PageRectangle().top};
}

TEST(ContinuousZoom, TheMouseKeepsItsPagePointWhenOverAPage) {
    const struct {
        int32_t position;
        int32_t pageIndex;
        float to;
    } cases[] = {{0, 0, 200}, {500, 0, 200}, {1400, 1, 300}, {1400, 1, 50}, {500, 0, 130}};
    for (const auto& c : cases) {
        Opened opened(ThreeLetters());
        FakeView& view = opened.view;
        view.GetPageManager().ScrollVertically(0, c.position, LayoutState::kThumbPosition);
        view.Refresh();
        view.mouse = {400, 300};
        const Math::Point before = UnderMouse(view, c.pageIndex);
        view.SetZoom(c.to);
        const Math::Point after = UnderMouse(view, c.pageIndex);
        const float ratio = c.to / 100.0f;
        EXPECT_NEAR(after.y, before.y * ratio, 1.0) << c.position << " " << c.to;
        if (c.to > 100) {
            // Narrower content is centred instead.
            EXPECT_NEAR(after.x, before.x * ratio, 1.0) << c.position << " " << c.to;
        }
    }
}

TEST(ContinuousZoom, OutsideThePagesTheOffsetIntoTheCurrentPageScales) {
    Opened opened(ThreeLetters());
    FakeView& view = opened.view;
    view.GetPageManager().ScrollVertically(0, 1185, LayoutState::kThumbPosition);
    view.Refresh();
    ASSERT_EQ(view.GetCurrentPage(), 2);
    const int32_t offset = view.State().GetVerticalPosition() - view.State().GetRangeTop();
    ASSERT_GT(offset, 50);
    view.mouse = {-5, 300};
    view.SetZoom(200);
    EXPECT_EQ(view.GetCurrentPage(), 2);
    EXPECT_NEAR(view.State().GetVerticalPosition() - view.State().GetRangeTop(), 2 * offset, 2);
}

TEST(ContinuousRotation, ThePositionInsideTheCurrentPageTurnsWithIt) {
    Opened opened(ThreeLetters());
    FakeView& view = opened.view;
    view.GoToPage(2);
    view.GetPageManager().ScrollVertically(1085, 1085 + 528, LayoutState::kByPixels);
    view.Refresh();
    view.SetRotation(90);
    EXPECT_EQ(view.GetRotation(), 90);
    EXPECT_EQ(view.GetCurrentPage(), 2);
    // Half-way down a 1056-pixel page is half-way down the 816-pixel turned one.
    EXPECT_EQ(view.State().GetVerticalPosition() - view.State().GetRangeTop(), 408);
    EXPECT_EQ(view.scrollSizes.cy, 23 + 3 * (816 + 6) + 23);
}

TEST(ContinuousWalk, FirstPageViewInsidePageViewAtRestartsTheWalk) {
    Opened opened(ThreeLetters());
    FakeView& view = opened.view;
    view.SetZoom(25);
    PageManager& manager = view.GetPageManager();
    ASSERT_EQ(manager.PageViewCount(), 3u);
    // After a layout the cursor is on the first page view.
    EXPECT_EQ(manager.NextPageView()->PageIndex(), 0);
    EXPECT_EQ(manager.NextPageView()->PageIndex(), 1);
    const Math::Rectangle first = manager.PageViewOfPage(0)->VisibleRectangle();
    EXPECT_EQ(manager.PageViewAt(first.Center())->PageIndex(), 0);
    EXPECT_EQ(manager.NextPageView()->PageIndex(), 1);
    EXPECT_EQ(manager.LastPageView()->PageIndex(), 2);
    EXPECT_EQ(manager.NextPageView(), nullptr);
    EXPECT_EQ(manager.PageViewAt(Math::Point(1, 1)), nullptr);
    EXPECT_EQ(manager.LaidOutPages(), (std::vector<int32_t>{0, 1, 2}));
}

TEST(ContinuousWalk, AnEmptyListAnswersEmptyPointersAndATopThatIsVisible) {
    OpenDocument document(ThreeLetters());
    FakeView view(document.controller);  // never laid out
    PageManager& manager = view.GetPageManager();
    EXPECT_TRUE(manager.IsEmpty());
    EXPECT_EQ(manager.FirstPageView(), nullptr);
    EXPECT_EQ(manager.LastPageView(), nullptr);
    EXPECT_EQ(manager.NextPageView(), nullptr);
    EXPECT_EQ(manager.PageViewAt(Math::Point(400, 300)), nullptr);
    EXPECT_TRUE(manager.FirstPageTopVisible());
    EXPECT_TRUE(manager.IsLayoutInProgress());
    view.Refresh();
    EXPECT_FALSE(manager.IsLayoutInProgress());
}

TEST(ContinuousAutoScroll, DraggingOutsideTheClientStartsAndInsideStopsIt) {
    Opened opened(ThreeLetters());
    FakeView& view = opened.view;
    PageManager& manager = view.GetPageManager();
    EXPECT_TRUE(manager.AutoScrollToward({-1, 300}));
    EXPECT_TRUE(manager.GetAutoScrollTimer().IsActive());
    EXPECT_EQ(manager.GetAutoScrollDirection().x, -1);
    EXPECT_EQ(manager.GetAutoScrollDirection().y, 0);
    EXPECT_FALSE(manager.AutoScrollToward({400, 300}));
    EXPECT_FALSE(manager.GetAutoScrollTimer().IsActive());
    EXPECT_FALSE(manager.IsAutoScrolling());

    // Each tick scrolls 10 pixels toward the mouse, then lays out.
    EXPECT_TRUE(manager.AutoScrollToward({400, 601}));
    const int before = view.navigationUpdates;
    Timer& timer = const_cast<Timer&>(manager.GetAutoScrollTimer());
    manager.OnTimer(timer);
    manager.OnTimer(timer);
    EXPECT_EQ(view.State().GetVerticalPosition(), 20);
    EXPECT_EQ(view.navigationUpdates, before + 2);
    // Toward the left at the left edge nothing moves (the content is only 45 pixels wider).
    EXPECT_TRUE(manager.AutoScrollToward({-1, 300}));
    for (int i = 0; i < 10; ++i) {
        manager.OnTimer(timer);
    }
    EXPECT_EQ(view.State().GetHorizontalPosition(), 0);
    manager.StopAutoScroll();
}

TEST(ContinuousPan, TheHandToolMovesTheContentWithTheMouse) {
    Opened opened(ThreeLetters());
    FakeView& view = opened.view;
    PageManager& manager = view.GetPageManager();
    manager.BeginPan({400, 400});
    manager.PanTo({390, 250});
    EXPECT_EQ(view.State().GetVerticalPosition(), 150);
    EXPECT_EQ(view.State().GetHorizontalPosition(), 10);
    manager.EndPan();
    manager.PanTo({0, 0});
    EXPECT_EQ(view.State().GetVerticalPosition(), 150);
}

TEST(TwoColumnPreparation, ThePositionMovesIntoThePairRows) {
    Opened opened(MakePdf("mixed-four", {{612, 792}, {595, 842}, {792, 612}, {612, 792}}));
    FakeView& view = opened.view;
    auto* state = dynamic_cast<StateContinuous*>(&view.State());
    ASSERT_NE(state, nullptr);
    // Page 2 (the right page of the first pair), 100 pixels into it: the jump leaves its top
    // edge below the 23-pixel ruler.
    view.GoToPage(2);
    view.GetPageManager().ScrollVertically(view.State().GetVerticalPosition(),
                                           view.State().GetVerticalPosition() + 23 + 100,
                                           LayoutState::kByPixels);
    view.Refresh();
    ASSERT_EQ(view.State().GetVerticalPosition(), 1185);
    state->PrepareTwoColumns(-1, 0, 0);
    EXPECT_EQ(view.GetCurrentPage(), 1);
    // The offset into page 2 from the pair row's top, both tops rounded as the layouts place
    // them, so that the page stays on its pixel row (Ghostscript's pages are 792.006 points).
    const Math::Size first = opened.document.document->GetPageSize(0);
    EXPECT_EQ(view.State().GetVerticalPosition(),
              static_cast<int32_t>(1185 - std::lround(23 + first.height + 6) + 23));
    EXPECT_EQ(view.State().GetHorizontalPosition(), static_cast<int32_t>(8 + first.width));

    // An anchor on page index 3 (right of the second pair) centres the point.
    state->PrepareTwoColumns(3, 50, 60);
    const double pairTop = 23 + std::max(1056.0, 842 * kPixelsPerPoint) + 6;
    EXPECT_EQ(view.State().GetVerticalPosition(), static_cast<int32_t>(60 + pairTop - 300));
    EXPECT_EQ(view.State().GetHorizontalPosition(), static_cast<int32_t>(50 + 23 + 8 + 1056 - 400));
    EXPECT_EQ(view.GetCurrentPage(), 3);
    EXPECT_FALSE(view.State().FirstPageAlone());
}

TEST(TwoColumnPreparation, TheRightHandPageLayoutsPutTheFirstPageAlone) {
    for (const std::string layout : {"TwoColumnRight", "TwoPageRight", "TwoColumnLeft", ""}) {
        const std::string prologue =
            layout.empty() ? "" : "[{Catalog} << /PageLayout /" + layout + " >> /PUT pdfmark";
        Opened opened(
            MakePdf("layout-" + (layout.empty() ? "none" : layout), Letters(2), prologue));
        EXPECT_EQ(opened.view.State().FirstPageAlone(), layout.find("Right") != std::string::npos)
            << layout;
    }
}

}  // namespace
