// The page-flip reader's navigation over real documents without a window: going to a page,
// turning back and forward and to a page over several spreads, each leaving the book's spread
// (page 1 alone on the right, then pairs) as the reader's pages, the view's current page and
// the spread that the layout lays out.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/layout/flipper_view.h"
#include "app/view/view_test_support.h"

namespace {

using ViewTesting::FakeView;
using ViewTesting::Letters;
using ViewTesting::MakePdf;
using ViewTesting::OpenDocument;

struct Reader {
    explicit Reader(size_t pages)
        : document(MakePdf("flipper-view-" + std::to_string(pages), Letters(pages))),
          view(document.controller, FakeView::kFitPage, 4),
          flipper(view, FlipperView::Listener{[this] { ++pagesChanged; }, [this] { ++turns; }}) {
        view.Relayout();
    }
    std::pair<int32_t, int32_t> Spread() const {
        return {flipper.GetLeftPage(), flipper.GetRightPage()};
    }
    // The pages the layout lays out, by index.
    std::vector<int32_t> LaidOut() {
        std::vector<int32_t> pages;
        for (const auto& pageView : view.PageViews())
            pages.push_back(pageView->PageIndex());
        return pages;
    }
    OpenDocument document;
    FakeView view;
    int pagesChanged = 0;
    int turns = 0;
    FlipperView flipper;
};

using Spread = std::pair<int32_t, int32_t>;

TEST(FlipperView, EveryWayToAPageShowsTheBooksSpreadAndMakesItsPageCurrent) {
    Reader reader(5);
    EXPECT_EQ(reader.Spread(), (Spread{-1, 0}));
    EXPECT_EQ(reader.flipper.GetCurrentPage(), 0);
    enum Step { kGo, kBack, kForward, kTurnTo };
    const struct {
        Step step;
        int32_t page;  // from 1, for kGo and kTurnTo
        bool done;
        Spread spread;
        int32_t current;  // the view's current page, from 1
        std::vector<int32_t> laidOut;
    } cases[] = {
        {kForward, 0, true, {1, 2}, 2, {1, 2}},
        {kForward, 0, true, {3, 4}, 4, {3, 4}},
        // Five pages: the last spread is full, there is nothing after it.
        {kForward, 0, false, {3, 4}, 4, {3, 4}},
        {kBack, 0, true, {1, 2}, 2, {1, 2}},
        {kBack, 0, true, {-1, 0}, 1, {0}},
        {kBack, 0, false, {-1, 0}, 1, {0}},
        // Two spreads in one turn, and back to page 1 alone.
        {kTurnTo, 5, true, {3, 4}, 4, {3, 4}},
        {kTurnTo, 4, false, {3, 4}, 4, {3, 4}},
        {kTurnTo, 1, true, {-1, 0}, 1, {0}},
        {kTurnTo, 6, false, {-1, 0}, 1, {0}},
        // At once, to the page's spread, its left page current.
        {kGo, 3, true, {1, 2}, 2, {1, 2}},
        {kGo, 5, true, {3, 4}, 4, {3, 4}},
        {kGo, 0, false, {3, 4}, 4, {3, 4}},
        {kGo, 1, true, {-1, 0}, 1, {0}},
    };
    int i = 0;
    for (const auto& c : cases) {
        bool done = false;
        switch (c.step) {
            case kGo:
                done = reader.flipper.GoToPage(c.page);
                break;
            case kBack:
                done = reader.flipper.TurnBack();
                break;
            case kForward:
                done = reader.flipper.TurnForward();
                break;
            case kTurnTo:
                done = reader.flipper.TurnToPage(c.page);
                break;
        }
        EXPECT_EQ(done, c.done) << "step " << i;
        EXPECT_EQ(reader.Spread(), c.spread) << "step " << i;
        EXPECT_EQ(reader.flipper.GetCurrentPage() + 1, c.current) << "step " << i;
        EXPECT_EQ(reader.view.GetCurrentPage(), c.current) << "step " << i;
        EXPECT_EQ(reader.LaidOut(), c.laidOut) << "step " << i;
        EXPECT_FALSE(reader.flipper.IsTurning());
        ++i;
    }
}

TEST(FlipperView, AnEvenPageCountEndsWithAPageAloneOnTheLeftAndTurnsTellTheView) {
    Reader reader(4);
    ASSERT_TRUE(reader.flipper.GoToPage(4));
    EXPECT_EQ(reader.Spread(), (Spread{3, 4}));
    EXPECT_EQ(reader.LaidOut(), (std::vector<int32_t>{3}));
    EXPECT_FALSE(reader.flipper.TurnForward());
    const int turns = reader.turns;
    const int changes = reader.pagesChanged;
    ASSERT_TRUE(reader.flipper.TurnBack());
    EXPECT_EQ(reader.turns, turns + 1);
    EXPECT_GT(reader.pagesChanged, changes);
    // A refused turn tells nothing.
    reader.flipper.GoToPage(1);
    const int before = reader.turns;
    EXPECT_FALSE(reader.flipper.TurnBack());
    EXPECT_EQ(reader.turns, before);
}

TEST(FlipperView, TheSpreadFitsTheClientGivenToResize) {
    Reader reader(2);
    // Letter cells of 816 x 1056: (1600 - 64) / 1632 x 0.95 binds before 1200 / 1056 x 0.95.
    reader.flipper.Resize(1600, 1200);
    EXPECT_NEAR(reader.flipper.GetZoom(), 89.4118f, 1e-3);
    reader.flipper.Resize(2000, 800);
    EXPECT_NEAR(reader.flipper.GetZoom(), 71.9697f, 1e-3);
}

}  // namespace
