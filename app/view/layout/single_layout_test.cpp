// One page at a time over real documents in an 800 x 600 view without a window: page stepping
// for a page shorter than the client, scrolling inside a taller one and on to the next, the
// centred page, and the changes to and from the continuous column keeping the reader's place.
#include <gtest/gtest.h>

#include <cmath>

#include "app/view/document_views/view_test_support.h"
#include "app/view/layout/state_simple.h"
#include "engine/document/structure/pdf_destination.h"

namespace {

using ViewTesting::FakeView;
using ViewTesting::Letters;
using ViewTesting::MakePdf;
using ViewTesting::OpenDocument;

// Letter pages at 100 %: 816 x 1056 pixels.
constexpr int32_t kHeight = 1056;

struct Opened {
    explicit Opened(int32_t viewType = 0)
        : document(MakePdf("single-letters", Letters(3))),
          view(document.controller, FakeView::kCustomZoom, viewType) {
        view.Refresh();
    }
    bool Stepping() { return dynamic_cast<StateSimple&>(view.State()).IsPageStepping(); }
    const PageView& OnlyPage() {
        const auto pages = view.PageViews();
        EXPECT_EQ(pages.size(), 1u);
        static const PageInfo none(-1, Math::Rectangle());
        if (pages.empty()) {
            return none;
        }
        return *pages.front();
    }
    OpenDocument document;
    FakeView view;
};

TEST(SinglePage, AShortPageStepsIsCentredAndALineDownShowsTheNextPage) {
    Opened opened;
    FakeView& view = opened.view;
    view.SetZoom(25);  // 204 x 264 pixels
    EXPECT_TRUE(opened.Stepping());
    // The bar counts client heights, one a page.
    EXPECT_EQ(view.scrollSizes.cy, 3 * 600);
    EXPECT_EQ(view.verticalPosition, 0);
    const Math::Rectangle first = opened.OnlyPage().PageRectangle();
    EXPECT_EQ(opened.OnlyPage().PageIndex(), 0);
    EXPECT_FLOAT_EQ(first.top, (600 - 6 - 264) / 2);
    EXPECT_FLOAT_EQ(first.left, (800 - 6 - 204) / 2 + 23 / 2);

    PageManager& manager = view.GetPageManager();
    manager.ScrollVertically(0, 200, LayoutState::kLineDown);
    view.Refresh();
    EXPECT_EQ(view.GetCurrentPage(), 2);
    EXPECT_EQ(view.verticalPosition, 600);
    EXPECT_EQ(opened.OnlyPage().PageIndex(), 1);
    EXPECT_FLOAT_EQ(opened.OnlyPage().PageRectangle().top, first.top);
    // A line up from there goes back; the thumb dragged into the third client height shows 3.
    manager.ScrollVertically(600, 400, LayoutState::kLineUp);
    view.Refresh();
    EXPECT_EQ(view.GetCurrentPage(), 1);
    manager.ScrollVertically(0, 1250, LayoutState::kThumbTrack);
    view.Refresh();
    EXPECT_EQ(view.GetCurrentPage(), 3);
    EXPECT_TRUE(manager.IsAtLastPage());

    // On the last page the bar goes no further than its own client height.
    int32_t position = 1300;
    EXPECT_FALSE(manager.ClampVerticalPosition(position));
    position = 1200;
    EXPECT_TRUE(manager.ClampVerticalPosition(position));
    // A line down past the last page stays on it.
    manager.ScrollVertically(1200, 1400, LayoutState::kLineDown);
    view.Refresh();
    EXPECT_EQ(view.GetCurrentPage(), 3);
}

TEST(SinglePage, ATallPageScrollsToItsBottomEdgeAndOneMoreLineShowsTheNextPagesTop) {
    Opened opened;
    FakeView& view = opened.view;
    view.SetZoom(100);
    EXPECT_FALSE(opened.Stepping());
    // The whole column, as in the continuous layout.
    EXPECT_EQ(view.scrollSizes.cy, 23 + 3 * (kHeight + 6) + 23);
    EXPECT_EQ(view.State().GetRangeTop(), 0);
    EXPECT_EQ(view.State().GetRangeBottom(), 23 + kHeight + 6);

    PageManager& manager = view.GetPageManager();
    const int32_t bottom = 23 + kHeight + 6 - 600;
    manager.ScrollVertically(0, bottom, LayoutState::kLineDown);
    view.Refresh();
    EXPECT_EQ(view.GetCurrentPage(), 1);
    EXPECT_EQ(view.verticalPosition, bottom);
    // The page's bottom edge and its gap end at the client's bottom.
    EXPECT_FLOAT_EQ(opened.OnlyPage().PageRectangle().bottom, 24 + kHeight - bottom);

    manager.ScrollVertically(bottom, bottom + 100, LayoutState::kLineDown);
    view.Refresh();
    EXPECT_EQ(view.GetCurrentPage(), 2);
    EXPECT_EQ(view.State().GetRangeTop(), 23 + kHeight + 6);
    // The next page's top stands below the 23-pixel ruler, as page 1's does.
    EXPECT_EQ(view.verticalPosition, 23 + kHeight + 6 - 23);
    EXPECT_EQ(opened.OnlyPage().PageIndex(), 1);
    EXPECT_FLOAT_EQ(opened.OnlyPage().PageRectangle().top, 24.0f);
    // Only the current page is laid out.
    EXPECT_EQ(view.PageViews().size(), 1u);
}

TEST(SinglePage, WithRulersHiddenAPageThatReachesTheClientWithItsMarginsIsNotCentred) {
    Opened opened;
    FakeView& view = opened.view;
    view.GetRulers().ShowRulers(false);
    // 581 pixels high: with the gap and the top margin 610, more than the client.
    view.SetZoom(55);
    EXPECT_FLOAT_EQ(opened.OnlyPage().PageRectangle().top, 24.0f);
    // 530 pixels: centred.
    view.SetZoom(50);
    EXPECT_FLOAT_EQ(opened.OnlyPage().PageRectangle().top, (600 - 6 - 528) / 2);
}

TEST(SinglePage, ACentredPagePointMayGoNegativeUntilTheNextLayout) {
    Opened opened;
    FakeView& view = opened.view;
    view.SetZoom(100);
    view.GetPageManager().ShowPagePoint(1, Math::Point(10, 10), true);
    EXPECT_EQ(view.State().GetVerticalPosition(), 10 - 300);
    EXPECT_EQ(view.State().GetHorizontalPosition(), 10 - 400);
    view.Refresh();
    EXPECT_EQ(view.State().GetVerticalPosition(), 0);
    EXPECT_GE(view.State().GetHorizontalPosition(), 0);
}

TEST(SinglePage, FitsTheCurrentPageWithTheMarginsOfItsPlace) {
    Opened opened;
    FakeView& view = opened.view;
    view.SetZoomMode(BaseDocumentView::kFitPage, true);
    // Page 1 has the top margin above it, a middle page the ruler's band: both fit below the
    // ruler; the last page has the bottom margin too.
    const float first = view.GetZoom();
    view.GoToPage(2);
    const float middle = view.GetZoom();
    EXPECT_NEAR(middle / first, 1.0, 0.002);
    EXPECT_GE(opened.OnlyPage().PageRectangle().top, 23.0f);
    EXPECT_LE(opened.OnlyPage().PageRectangle().bottom, 600.0f);
    view.GoToPage(3);
    EXPECT_NEAR(view.GetZoom() / first, (600.0 - 6 - 23 - 23) / (600.0 - 6 - 23), 0.002);
    EXPECT_GE(opened.OnlyPage().PageRectangle().top, 23.0f);
    EXPECT_LE(opened.OnlyPage().PageRectangle().bottom, 600.0f);
    // With the rulers hidden a middle page fills the client again.
    view.GetRulers().ShowRulers(false);
    view.GoToPage(2);
    view.Refresh();
    EXPECT_NEAR(view.GetZoom() / first, (600.0 - 6) / (600.0 - 6 - 23), 0.002);
}

// A page number, a link or a destination shows the target's top (or its point) on the first
// row below the 23-pixel ruler, on every page of a taller-than-client document; without the
// rulers, on the client's first row.
TEST(SinglePage, AJumpShowsItsTargetBelowTheRuler) {
    Opened opened;
    FakeView& view = opened.view;
    view.SetZoom(100);
    ASSERT_FALSE(opened.Stepping());
    for (const uint32_t page : {2u, 3u, 1u, 2u}) {
        view.GoToPage(page);
        EXPECT_EQ(view.GetCurrentPage(), static_cast<int32_t>(page));
        EXPECT_FLOAT_EQ(opened.OnlyPage().PageRectangle().top, 24.0f) << page;
    }
    // A heading at 600 points of page 2: 256 pixels below its top edge.
    view.GoToPage(3);
    view.GoToDestination(Core::CPDF_Destination(1, 0.0f, 600.0f, 0.0f));
    EXPECT_EQ(view.GetCurrentPage(), 2);
    EXPECT_NEAR(opened.OnlyPage().PageRectangle().top + 256.0f, 24.0f, 1.0f);
    // The page's top reached by a jump can be scrolled back to after a line down.
    PageManager& manager = view.GetPageManager();
    view.GoToPage(1);
    view.GoToPage(2);
    const int32_t top = view.State().GetVerticalPosition();
    manager.ScrollVertically(top, top + 40, LayoutState::kLineDown);
    view.Refresh();
    manager.ScrollVertically(top + 40, top, LayoutState::kLineUp);
    view.Refresh();
    EXPECT_EQ(view.GetCurrentPage(), 2);
    EXPECT_FLOAT_EQ(opened.OnlyPage().PageRectangle().top, 24.0f);

    // Back from the page-flip layout on page 3.
    view.SetViewType(4);
    view.GoToPage(3);
    view.SetViewType(0);
    view.GoToPage(3);
    EXPECT_EQ(view.GetCurrentPage(), 3);
    EXPECT_FLOAT_EQ(opened.OnlyPage().PageRectangle().top, 24.0f);

    view.GetRulers().ShowRulers(false);
    view.GoToPage(2);
    EXPECT_FLOAT_EQ(opened.OnlyPage().PageRectangle().top, 1.0f);
}

// The hand tool and the automatic scroll stay inside the current page: no vertical panning
// while the bar steps, and in a taller page no further than its range.
TEST(SinglePage, PanningAndAutoScrollingStayInsideTheCurrentPage) {
    Opened opened;
    FakeView& view = opened.view;
    PageManager& manager = view.GetPageManager();
    view.SetZoom(25);
    ASSERT_TRUE(opened.Stepping());
    manager.BeginPan(POINT{300, 300});
    manager.PanTo(POINT{300, 100});
    EXPECT_EQ(view.State().GetVerticalPosition(), 0);
    EXPECT_FALSE(view.State().AutoScrollStep(0, 1));
    manager.EndPan();
    // A scroll by pixels (the caret kept in view) leaves the page where it is, on page 2 too.
    view.GoToPage(2);
    manager.ScrollBy(0, 40);
    view.Refresh();
    EXPECT_EQ(view.GetCurrentPage(), 2);
    EXPECT_EQ(view.verticalPosition, 600);
    view.GoToPage(1);

    view.SetZoom(100);
    ASSERT_FALSE(opened.Stepping());
    const int32_t lowest = 23 + kHeight + 6 - 600;
    manager.BeginPan(POINT{300, 300});
    manager.PanTo(POINT{300, 200});
    EXPECT_EQ(view.State().GetVerticalPosition(), 100);
    // Dragged far up, the page's bottom edge stops at the client's bottom.
    manager.PanTo(POINT{300, -5000});
    EXPECT_EQ(view.State().GetVerticalPosition(), lowest);
    EXPECT_EQ(view.GetCurrentPage(), 1);
    manager.EndPan();
    // Each step moves 10 pixels until the range ends; the page stays current.
    int steps = 0;
    view.GetPageManager().ShowPagePoint(1, Math::Point(0, 0), false);
    while (view.State().AutoScrollStep(0, 1)) {
        ++steps;
    }
    EXPECT_EQ(steps, (lowest + 9) / 10);
    EXPECT_EQ(view.State().GetVerticalPosition(), lowest);
    EXPECT_EQ(view.GetCurrentPage(), 1);
    EXPECT_TRUE(view.State().AutoScrollStep(0, -1));
    EXPECT_EQ(view.State().GetVerticalPosition(), lowest - 10);
}

// Continuous -> single -> continuous keeps the current page and the offset into it.
TEST(LayoutChanges, SingleAndContinuousKeepThePageAndTheOffsetIntoIt) {
    Opened opened(1);
    FakeView& view = opened.view;
    view.SetZoom(100);
    view.GoToPage(2);
    PageManager& manager = view.GetPageManager();
    const int32_t top2 = 23 + kHeight + 6;
    manager.ScrollVertically(top2, top2 + 100, LayoutState::kByPixels);
    view.Refresh();
    const float shown = view.PageViews().front()->PageRectangle().top;
    EXPECT_FLOAT_EQ(shown, 1.0f - 100.0f);

    view.SetViewType(0);
    EXPECT_EQ(view.GetCurrentPage(), 2);
    EXPECT_FLOAT_EQ(opened.OnlyPage().PageRectangle().top, shown);
    EXPECT_FALSE(opened.Stepping());

    view.SetViewType(1);
    EXPECT_EQ(view.GetCurrentPage(), 2);
    EXPECT_FLOAT_EQ(view.PageViews().front()->PageRectangle().top, shown);
}

TEST(LayoutChanges, AnAnchorComesToTheClientsVerticalCentre) {
    Opened opened(1);
    FakeView& view = opened.view;
    view.SetZoom(100);
    // The point 700 pixels into page 2.
    view.GetPageManager().SetLayout(0, 1, Math::Point(100, 700));
    view.Refresh();
    EXPECT_EQ(view.GetCurrentPage(), 2);
    const float top = opened.OnlyPage().PageRectangle().top;
    EXPECT_NEAR(top + 700, 300, 1.0);
}

}  // namespace
