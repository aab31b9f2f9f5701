// The page-flip reader's navigation over real documents without a window, its timer ticked by
// hand: going to a page, turning back and forward and to a page over several spreads, each
// leaving the book's spread (page 1 alone on the right, then pairs) as the reader's pages, the
// view's current page and the spread that the layout lays out; the hint that curls the first
// page's corner and falls back, a corner dragged across the spine or let go on its own side, the
// buttons beside the spread, and a narrow page that settles at the first tick.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/view/document_views/view_test_support.h"
#include "app/view/layout/flipper.h"
#include "app/view/layout/flipper_view.h"
#include "app/view/layout/navigator.h"
#include "app/view/layout/zoomer.h"
#include "common/timers/timer.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/render/graphics/cairo_bitmap.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "tests/support/polling.h"

namespace {

using ViewTesting::FakeView;
using ViewTesting::Letters;
using ViewTesting::MakePdf;
using ViewTesting::OpenDocument;

struct Reader {
    explicit Reader(size_t pages)
        : Reader(Letters(pages), "flipper-view-" + std::to_string(pages)) {}
    Reader(const std::vector<ViewTesting::PageSpec>& pages, const std::string& name)
        : document(MakePdf(name, pages)),
          view(document.controller, FakeView::kFitPage, 4),
          flipper(view, FlipperView::Listener{[this] { ++pagesChanged; }, [this] { ++turns; }}) {
        view.Relayout();
    }
    void Tick() {
        Timer timer(flipper, nullptr);
        flipper.OnTimer(timer);
    }
    // Ticks until the turn has ended (the hint may curl the first page again); the ticks.
    int Settle() {
        int ticks = 0;
        while (ticks < 200 && flipper.GetMode() != FlipperView::kIdle &&
               flipper.GetMode() != FlipperView::kHint) {
            Tick();
            ++ticks;
        }
        return ticks;
    }
    // The client point of a spread point.
    Math::Point ViewPoint(float sx, float sy) {
        Flipper& f = flipper.GetFlipper();
        const float s = f.GetFit() / 100;
        return Math::Point(f.GetX0() + (sx + f.GetWidth()) * s,
                           f.GetY0() + (sy + f.GetHeight() / 2) * s);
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
        // A turn animates: its pages are the book's once the sheet has settled.
        reader.Settle();
        EXPECT_EQ(reader.Spread(), c.spread) << "step " << i;
        EXPECT_EQ(reader.flipper.GetCurrentPage() + 1, c.current) << "step " << i;
        EXPECT_EQ(reader.view.GetCurrentPage(), c.current) << "step " << i;
        EXPECT_EQ(reader.LaidOut(), c.laidOut) << "step " << i;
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
    reader.Settle();
    EXPECT_EQ(reader.turns, turns + 1);
    EXPECT_GT(reader.pagesChanged, changes);
    EXPECT_EQ(reader.Spread(), (Spread{1, 2}));
}

TEST(FlipperView, TheSpreadFitsTheClientGivenToResize) {
    Reader reader(2);
    // Letter cells of 816 x 1056: (1600 - 64) / 1632 x 0.95 binds before 1200 / 1056 x 0.95.
    reader.flipper.Resize(1600, 1200);
    EXPECT_NEAR(reader.flipper.GetZoom(), 89.4118f, 1e-3);
    reader.flipper.Resize(2000, 800);
    EXPECT_NEAR(reader.flipper.GetZoom(), 71.9697f, 1e-3);
}

constexpr float kW = 816.0f;
constexpr float kH = 1056.0f;

TEST(FlipperView, TheFirstPagesCornerCurlsAfterAPauseAndFallsBack) {
    Reader a(5);
    ASSERT_EQ(a.flipper.GetMode(), FlipperView::kHint);
    EXPECT_TRUE(a.flipper.IsAnimating());
    // The target: a tenth of the width up and in from the bottom right corner.
    EXPECT_NEAR(a.flipper.GetTarget().x, kW - 81.6f, 0.01);
    EXPECT_NEAR(a.flipper.GetTarget().y, kH / 2 - 81.6f, 0.01);
    for (int tick = 0; tick < 5; ++tick)
        a.Tick();
    // Still at the corner through the pause.
    EXPECT_FLOAT_EQ(a.flipper.GetFlipper().GetCurrentPoint().x, a.flipper.GetFlipper().GetWidth());
    // The sixth tick moves a third of the way.
    a.Tick();
    EXPECT_NEAR(a.flipper.GetFlipper().GetCurrentPoint().x, kW - 0.33f * 81.6f, 0.01);
    // While it curls, the pages reported are those lying open.
    EXPECT_EQ(a.flipper.GetCurrentPage(), 0);
    int ticks = 0;
    while (a.flipper.GetMode() != FlipperView::kSettle && ticks++ < 100)
        a.Tick();
    ASSERT_EQ(a.flipper.GetMode(), FlipperView::kSettle);
    while (a.flipper.GetMode() == FlipperView::kSettle && ticks++ < 200)
        a.Tick();
    // Settled on its own side: nothing turned, and the hint starts again.
    EXPECT_EQ(a.Spread(), (Spread{-1, 0}));
    EXPECT_EQ(a.flipper.GetMode(), FlipperView::kHint);
    EXPECT_EQ(a.view.GetCurrentPage(), 1);
}

TEST(FlipperView, OnlyASheetCarriedOverTheSpineTurnsAPageNotACurlOrAPeel) {
    Reader a(7);
    // The first page's curl and its fall back turn nothing.
    ASSERT_EQ(a.flipper.GetMode(), FlipperView::kHint);
    EXPECT_FALSE(a.flipper.IsTurningPage());
    int ticks = 0;
    while (a.flipper.GetMode() != FlipperView::kSettle && ticks++ < 100)
        a.Tick();
    ASSERT_EQ(a.flipper.GetMode(), FlipperView::kSettle);
    EXPECT_FALSE(a.flipper.IsTurningPage());
    // A page command carries the sheet until it lies flat.
    ASSERT_TRUE(a.flipper.TurnForward());
    EXPECT_TRUE(a.flipper.IsTurningPage());
    while (a.flipper.GetMode() != FlipperView::kSettle && ticks++ < 200)
        a.Tick();
    EXPECT_TRUE(a.flipper.IsTurningPage());
    a.Settle();
    EXPECT_FALSE(a.flipper.IsTurningPage());
    // A corner peeled under the pointer turns nothing until it is grabbed.
    const Math::Point corner = a.ViewPoint(kW - 10, kH / 2 - 10);
    a.flipper.OnMouseMove(corner.x, corner.y);
    ASSERT_EQ(a.flipper.GetMode(), FlipperView::kPeel);
    EXPECT_FALSE(a.flipper.IsTurningPage());
    a.flipper.OnMouseDown(corner.x, corner.y);
    EXPECT_EQ(a.flipper.GetMode(), FlipperView::kDrag);
    EXPECT_TRUE(a.flipper.IsTurningPage());
    a.flipper.OnMouseUp(corner.x, corner.y);
    EXPECT_TRUE(a.flipper.IsTurningPage());
    a.Settle();
    EXPECT_FALSE(a.flipper.IsTurningPage());
}

TEST(FlipperView, ThePageCommandsTurnOneSheetAndEndOnTheSpread) {
    Reader a(7);
    ASSERT_TRUE(a.flipper.TurnForward());
    EXPECT_EQ(a.flipper.GetMode(), FlipperView::kAutomatic);
    // The corner goes 300 units a tick: 816 -> 516 -> 216, then it settles on the far side.
    a.Tick();
    EXPECT_NEAR(a.flipper.GetFlipper().GetCurrentPoint().x,
                kW - 300 * 817 / std::hypot(817.0f, 100.0f), 0.5);
    a.Tick();
    a.Tick();
    EXPECT_EQ(a.flipper.GetMode(), FlipperView::kSettle);
    EXPECT_NEAR(a.flipper.GetTarget().x, -kW, 0.01);
    EXPECT_LT(a.Settle(), 40);
    EXPECT_EQ(a.Spread(), (Spread{1, 2}));
    EXPECT_EQ(a.view.GetCurrentPage(), 2);
    EXPECT_FALSE(a.flipper.IsAnimating());
    // Two spreads ahead in one sheet: the spread between is never shown.
    ASSERT_TRUE(a.flipper.TurnToPage(7));
    EXPECT_EQ(a.flipper.GetFlipper().GetTurningLeftPage(), 5);
    EXPECT_EQ(a.flipper.GetFlipper().GetRightPage(), 6);
    a.Settle();
    EXPECT_EQ(a.Spread(), (Spread{5, 6}));
    EXPECT_FALSE(a.flipper.TurnForward());
    ASSERT_TRUE(a.flipper.TurnToPage(1));
    a.Settle();
    EXPECT_EQ(a.Spread(), (Spread{-1, 0}));
    EXPECT_EQ(a.view.GetCurrentPage(), 1);
    EXPECT_FALSE(a.flipper.TurnBack());
}

TEST(FlipperView, ADraggedCornerTurnsAcrossTheSpineAndFallsBackOnItsOwnSide) {
    Reader a(5);
    const struct {
        float toX;
        Spread ends;
    } cases[] = {{kW / 2, {-1, 0}}, {-kW / 2, {1, 2}}};
    for (const auto& c : cases) {
        a.flipper.GoToPage(1);
        const Math::Point corner = a.ViewPoint(kW - 10, kH / 2 - 10);
        EXPECT_EQ(a.flipper.OnMouseDown(corner.x, corner.y), 6);
        EXPECT_EQ(a.flipper.GetMode(), FlipperView::kDrag);
        const Math::Point to = a.ViewPoint(c.toX, kH / 2 - 10);
        EXPECT_EQ(a.flipper.OnMouseMove(to.x, to.y), 6);
        for (int tick = 0; tick < 20; ++tick)
            a.Tick();
        a.flipper.OnMouseUp(to.x, to.y);
        EXPECT_EQ(a.flipper.GetMode(), FlipperView::kSettle);
        a.Settle();
        EXPECT_EQ(a.Spread(), c.ends) << c.toX;
    }
    // Outside the spread a press takes nothing.
    a.flipper.GoToPage(3);
    EXPECT_EQ(a.flipper.OnMouseDown(2, 2), 5);
    EXPECT_EQ(a.flipper.GetMode(), FlipperView::kIdle);
}

TEST(FlipperView, TheButtonsStandBesideTheSpreadAndTurnOnRelease) {
    Reader a(5);
    a.view.client = SIZE{1600, 1200};
    a.flipper.Resize(1600, 1200);
    // fit 89.4118, x0 72, y0 600 - 528 x 0.894118 = 127.906: the bottoms level with the
    // spread's at 127.906 + 944.1 - 30, the back button left of it, the forward one right.
    const FlipButton& back = a.flipper.GetBackButton();
    const FlipButton& forward = a.flipper.GetForwardButton();
    EXPECT_EQ(back.y, 1042);
    EXPECT_EQ(forward.y, 1042);
    EXPECT_EQ(back.x, 40);
    EXPECT_EQ(forward.x, 1531);
    // Page 1 alone: nothing to turn back to.
    EXPECT_FALSE(back.visible);
    EXPECT_TRUE(forward.visible);
    // Pressed over the forward button and released far from it: the turn starts.
    a.flipper.OnMouseMove(forward.x + 16.0f, forward.y + 30.0f);
    EXPECT_EQ(forward.state, 1);
    EXPECT_EQ(a.flipper.OnMouseDown(forward.x + 16.0f, forward.y + 30.0f), 7);
    EXPECT_EQ(forward.state, 2);
    a.flipper.OnMouseMove(5, 5);
    EXPECT_EQ(forward.state, 2);
    a.flipper.OnMouseUp(5, 5);
    EXPECT_EQ(a.flipper.GetMode(), FlipperView::kAutomatic);
    EXPECT_FALSE(forward.visible);
    a.Settle();
    EXPECT_EQ(a.Spread(), (Spread{1, 2}));
    EXPECT_TRUE(back.visible);
    EXPECT_TRUE(forward.visible);
}

TEST(FlipperView, ANarrowPageSettlesAtTheFirstTick) {
    // 200 pt wide: 266.7 units, within the 300-unit step.
    const ViewTesting::PageSpec narrow{200, 300};
    Reader a({narrow, narrow, narrow}, "flipper-view-narrow");
    ASSERT_TRUE(a.flipper.TurnForward());
    a.Tick();
    EXPECT_EQ(a.flipper.GetMode(), FlipperView::kSettle);
    a.Settle();
    EXPECT_EQ(a.Spread(), (Spread{1, 2}));
}

// The spread painted into a picture of 3000 x 1112 pixels: the fit is then 100.04 % (height
// bound), so that a unit of the spread is about a pixel. The pages have no rasters yet: each
// shows as its white cell, on which the shadows and the highlight are measured.
class Painted {
public:
    explicit Painted(Reader& reader) : reader_(reader) {
        reader.view.client = SIZE{3000, 1112};
        reader.flipper.Resize(3000, 1112);
    }
    void Paint() {
        image_ = std::make_shared<Graphics::CairoImage>(3000, 1112, Graphics::kImageFormatArgb32);
        Graphics::CairoSurface surface(*image_);
        surface.Clear(0xFF000000u);
        reader_.flipper.Draw(surface, surface);
    }
    // The pixel over a spread point, straight ARGB.
    uint32_t At(float sx, float sy) {
        const Math::Point p = reader_.ViewPoint(sx, sy);
        std::vector<uint32_t> row(3000);
        image_->GetBitmap()->ReadStraightRow(static_cast<uint32_t>(p.y), row.data());
        return row[static_cast<size_t>(p.x)];
    }
    int Grey(float sx, float sy) { return static_cast<int>(At(sx, sy) & 0xFF); }

private:
    Reader& reader_;
    std::shared_ptr<Graphics::CairoImage> image_;
};

// Black at alpha a (of 255) over white, and grey g at alpha a over white.
constexpr int OverWhite(float alpha, float grey = 0.0f) {
    return static_cast<int>(255.0f - alpha / 255.0f * (255.0f - grey) + 0.5f);
}

TEST(FlipperDrawing, FlatPagesDarkenTowardsTheSpineAndAnEmptyCellShowsTheBackground) {
    Reader a(5);
    Painted picture(a);
    a.flipper.GoToPage(3);
    picture.Paint();
    // The shadow's alpha runs from 0 at 51 units from the spine to 63 at it: 5 units off it,
    // 63 x 46 / 51.
    EXPECT_NEAR(picture.Grey(-5, 0), OverWhite(63.0f * 46 / 51), 3);
    EXPECT_NEAR(picture.Grey(5, 0), OverWhite(63.0f * 46 / 51), 3);
    EXPECT_NEAR(picture.Grey(-30, 0), OverWhite(63.0f * 21 / 51), 3);
    EXPECT_EQ(picture.At(-100, 0), 0xFFFFFFFFu);
    EXPECT_EQ(picture.At(kW / 2, kH / 4), 0xFFFFFFFFu);
    // Page 1 alone: the left cell is not painted.
    a.flipper.GoToPage(1);
    picture.Paint();
    EXPECT_EQ(picture.At(-kW / 2, 0), 0xFF000000u);
    EXPECT_NEAR(picture.Grey(5, 0), OverWhite(63.0f * 46 / 51), 3);
}

TEST(FlipperDrawing, TheFoldCarriesTheHighlightOnTheFlapAndShadesTheUncoveredPage) {
    Reader a(5);
    Painted picture(a);
    a.flipper.GoToPage(3);
    Flipper& f = a.flipper.GetFlipper();
    const float w = f.GetWidth();
    const float half = f.GetHeight() / 2;
    // The bottom right corner pulled straight left to 25 units from the far corner: a
    // vertical fold at x = 12.5, the highlight grey 127 from alpha 95 at the fold to 7.
    f.BeginTurn(Math::Point(w, half), 1);
    f.MoveTo(Math::Point(-w + 25, half));
    ASSERT_FLOAT_EQ(f.GetFoldAngle(), 0.0f);
    picture.Paint();
    // 3 units into the flap: alpha 7 + 88 x 48 / 51.
    EXPECT_NEAR(picture.Grey(12.5f - 3, 0), OverWhite(7 + 88.0f * 48 / 51, 127), 4);
    // Deep in the flap the highlight has faded to alpha 7 only at its far end, 51 units on;
    // past that the gradient repeats.
    EXPECT_NEAR(picture.Grey(12.5f - 50, 0), OverWhite(7 + 88.0f * 1 / 51, 127), 4);
    // 3 units beyond the fold, on the page underneath: the shadow at alpha 63 x 48 / 51.
    EXPECT_NEAR(picture.Grey(12.5f + 3, 0), OverWhite(63.0f * 48 / 51), 4);
    // The page underneath has no spine shadow of its own far from the fold.
    EXPECT_EQ(picture.At(12.5f + 80, 0), 0xFFFFFFFFu);
}

TEST(FlipperDrawing, TheButtonsShowTheirStatesPictureAtTheirCorner) {
    Reader a(5);
    Painted picture(a);
    const FlipButton& forward = a.flipper.GetForwardButton();
    ASSERT_TRUE(forward.visible);
    auto image = std::make_shared<Graphics::CairoImage>(3000, 1112, Graphics::kImageFormatArgb32);
    auto pixel = [&](int x, int y) {
        std::vector<uint32_t> row(3000);
        image->GetBitmap()->ReadStraightRow(static_cast<uint32_t>(y), row.data());
        return row[static_cast<size_t>(x)];
    };
    auto paint = [&] {
        Graphics::CairoSurface surface(*image);
        surface.Clear(0xFF000000u);
        a.flipper.DrawButtons(surface);
    };
    paint();
    // The arrow's head in the middle of the right part: grey, orange with the pointer over it.
    EXPECT_EQ(pixel(forward.x + 23, forward.y + 9), 0xFF808080u);
    EXPECT_EQ(pixel(forward.x + 2, forward.y + 2), 0xFF000000u);
    a.flipper.OnMouseMove(forward.x + 16.0f, forward.y + 15.0f);
    paint();
    EXPECT_EQ(pixel(forward.x + 23, forward.y + 9), 0xFFFF9A1Eu);
    // Hidden, the back button draws nothing.
    const FlipButton& back = a.flipper.GetBackButton();
    ASSERT_FALSE(back.visible);
    EXPECT_EQ(pixel(back.x + 9, back.y + 9), 0xFF000000u);
}

// Letter pages of 816 x 1056 units in a client of 800 x 600: the page covers the client from
// max(600 / 1056, 800 / 816) = 98.04 %.
TEST(Zoomer, ThePageCoversTheClientAndZoomsAboutThePointer) {
    Reader a(5);
    Core::Document& document = *a.document.document;
    document.GetPageRepository().Find(0)->Load();
    Zoomer zoomer(a.view);
    ASSERT_TRUE(zoomer.GoToPage(1));
    zoomer.SetZoom(50);
    EXPECT_NEAR(zoomer.GetZoom(), 98.039f, 1e-2);
    EXPECT_NEAR(zoomer.GetMinimumZoom(), 98.039f, 1e-2);
    // The pointer at (100, 50), 200 -> 400 %: pan (-300, -200) -> (-700, -450).
    zoomer.SetZoom(200);
    a.view.mouse = POINT{100, 50};
    zoomer.SetPan(Math::Point(-300, -200));
    zoomer.SetZoom(400);
    EXPECT_FLOAT_EQ(zoomer.GetPan().x, -700);
    EXPECT_FLOAT_EQ(zoomer.GetPan().y, -450);
    // No gap at any edge: 3264 x 4224 pixels at 400 %.
    const struct {
        Math::Point pan, clamped;
    } cases[] = {{{50, 20}, {0, 0}},
                 {{-5000, -9000}, {800 - 3264, 600 - 4224}},
                 {{-100, -8000}, {-100, 600 - 4224}}};
    for (const auto& c : cases) {
        zoomer.SetPan(c.pan);
        zoomer.ClampPan();
        // The letter pages measure 816.0065 x 1056.0084 units.
        EXPECT_NEAR(zoomer.GetPan().x, c.clamped.x, 0.05) << c.pan.x;
        EXPECT_NEAR(zoomer.GetPan().y, c.clamped.y, 0.05) << c.pan.y;
    }
    // Pages outside the document are refused.
    EXPECT_FALSE(zoomer.GoToPage(6));
    EXPECT_FALSE(zoomer.GoToPage(0));
    EXPECT_EQ(zoomer.GetPage(), 0);
    EXPECT_FALSE(zoomer.PreviousPage());
    EXPECT_TRUE(zoomer.NextPage());
    EXPECT_EQ(zoomer.GetPage(), 1);
}

TEST(Zoomer, TheOverviewSitsAtTheBottomRightAndItsFrameDragsThePage) {
    Reader a(5);
    Core::Document& document = *a.document.document;
    document.GetPageRepository().Find(0)->Load();
    Zoomer zoomer(a.view);
    zoomer.GoToPage(1);
    zoomer.SetZoom(400);
    Navigator* navigator = zoomer.GetNavigator();
    ASSERT_NE(navigator, nullptr);
    EXPECT_FLOAT_EQ(navigator->GetPosition().x, 540);
    EXPECT_FLOAT_EQ(navigator->GetPosition().y, 340);
    // s = min(250 / 1056, 250 / 816); the thumbnail 193.18 wide, centred 28.41 in.
    const float s = 250.0f / 1056;
    EXPECT_NEAR(navigator->GetScale(), s, 1e-5);
    const float left = 540 + (250 - 816 * s) / 2;
    navigator->SetFrame(Math::Rectangle(100, 100, 300, 250));
    const Math::Point inFrame(left + 200 * s, 340 + 175 * s);
    EXPECT_TRUE(navigator->HitFrame(inFrame));
    EXPECT_TRUE(navigator->HitThumbnail(Math::Point(left + 1, 341)));
    EXPECT_FALSE(navigator->HitThumbnail(Math::Point(left - 1, 341)));
    // A press on the thumbnail outside the frame does nothing.
    zoomer.OnMouseDown(Math::Point(left + 1, 341));
    EXPECT_FALSE(zoomer.IsDragging());
    EXPECT_FALSE(navigator->IsDragging());
    // The frame dragged by (10, 5) pixels: (10 / s, 5 / s) units, the page after it at 400 %.
    zoomer.OnMouseDown(inFrame);
    ASSERT_TRUE(navigator->IsDragging());
    zoomer.OnMouseMove(Math::Point(inFrame.x + 10, inFrame.y + 5));
    EXPECT_NEAR(navigator->GetFrame().left, 100 + 10 / s, 1e-3);
    EXPECT_NEAR(navigator->GetFrame().top, 100 + 5 / s, 1e-3);
    EXPECT_NEAR(zoomer.GetPan().x, -(100 + 10 / s) * 4, 1e-2);
    EXPECT_NEAR(zoomer.GetPan().y, -(100 + 5 / s) * 4, 1e-2);
    zoomer.OnMouseUp(Math::Point(inFrame.x + 10, inFrame.y + 5));
    EXPECT_FALSE(navigator->IsDragging());
    // Elsewhere a drag pans the page, and the pan stops at the page's edge.
    zoomer.OnMouseDown(Math::Point(300, 300));
    EXPECT_TRUE(zoomer.IsDragging());
    zoomer.OnMouseMove(Math::Point(300 + 5000, 300));
    EXPECT_FLOAT_EQ(zoomer.GetPan().x, 0);
    zoomer.OnMouseUp(Math::Point(300 + 5000, 300));
    EXPECT_FALSE(zoomer.IsDragging());
}

TEST(Zoomer, AReleaseAwayFromTheLastMoveEndsTheDragThere) {
    // The toolkit folds the moves of a quick drag: the release may be the first news of them.
    Reader a(5);
    Core::Document& document = *a.document.document;
    document.GetPageRepository().Find(0)->Load();
    Zoomer zoomer(a.view);
    zoomer.GoToPage(1);
    zoomer.SetZoom(400);
    Navigator* navigator = zoomer.GetNavigator();
    ASSERT_NE(navigator, nullptr);
    const float s = 250.0f / 1056;
    const float left = 540 + (250 - 816 * s) / 2;
    navigator->SetFrame(Math::Rectangle(100, 100, 300, 250));
    const Math::Point inFrame(left + 200 * s, 340 + 175 * s);
    zoomer.OnMouseDown(inFrame);
    zoomer.OnMouseUp(Math::Point(inFrame.x, inFrame.y - 10));
    EXPECT_FALSE(navigator->IsDragging());
    EXPECT_NEAR(navigator->GetFrame().top, 100 - 10 / s, 1e-3);
    EXPECT_NEAR(zoomer.GetPan().y, -(100 - 10 / s) * 4, 1e-2);
    // The page itself, dragged 20 pixels left and 30 up between a press and a release.
    const Math::Point pan = zoomer.GetPan();
    zoomer.OnMouseDown(Math::Point(300, 300));
    zoomer.OnMouseUp(Math::Point(280, 270));
    EXPECT_FALSE(zoomer.IsDragging());
    EXPECT_NEAR(zoomer.GetPan().x, pan.x - 20, 1e-3);
    EXPECT_NEAR(zoomer.GetPan().y, pan.y - 30, 1e-3);
}

TEST(FlipperView, ZoomingPastTheFitShowsThePageUnderThePointerUntilBelowItsMinimum) {
    Reader a(5);
    Core::Document& document = *a.document.document;
    a.flipper.GoToPage(3);
    // At the fit or below the spread stays.
    a.flipper.SetZoom(a.flipper.GetZoom());
    EXPECT_FALSE(a.flipper.IsZoomed());
    // The pointer over the right page (index 2).
    const Math::Point over = a.ViewPoint(kW / 2, 0);
    a.view.mouse = POINT{static_cast<int>(over.x), static_cast<int>(over.y)};
    document.GetPageRepository().Find(2)->Load();
    a.flipper.SetZoom(200);
    ASSERT_TRUE(a.flipper.IsZoomed());
    EXPECT_EQ(a.flipper.GetCurrentPage(), 2);
    EXPECT_FLOAT_EQ(a.flipper.GetZoom(), 200);
    // The page commands step through single pages.
    EXPECT_TRUE(a.flipper.TurnForward());
    EXPECT_EQ(a.flipper.GetCurrentPage(), 3);
    // A client too large for the zoom leaves the zoomed page: back to the spread of page 4.
    a.view.client = SIZE{3000, 2500};
    a.flipper.Resize(3000, 2500);
    EXPECT_FALSE(a.flipper.IsZoomed());
    EXPECT_EQ(a.Spread(), (Spread{3, 4}));
    // Zooming out below the minimum does the same.
    a.view.client = SIZE{800, 600};
    a.flipper.Resize(800, 600);
    a.flipper.SetZoom(300);
    ASSERT_TRUE(a.flipper.IsZoomed());
    a.flipper.SetZoom(90);
    EXPECT_FALSE(a.flipper.IsZoomed());
}

TEST(Navigator, AFinishedThumbnailDropsTheOverviewOnlyOnTheGuiThread) {
    Reader a(5);
    Core::Document& document = *a.document.document;
    document.GetPageRepository().Find(0)->Load();
    Zoomer zoomer(a.view);
    zoomer.GoToPage(1);
    zoomer.SetZoom(300);
    auto image = std::make_shared<Graphics::CairoImage>(800, 600, Graphics::kImageFormatArgb32);
    Graphics::CairoSurface surface(*image);
    // Thumbnails of the other pages finish on the renderer's thread while the page is painted.
    for (int32_t i = 1; i < 5; ++i) {
        Core::Page* page = document.GetPageRepository().Find(i);
        page->Load();
        page->RequestThumbnail(surface, 20, 0, Math::Rectangle(0, 0, 160, 210));
    }
    // A loaded machine (or ThreadSanitizer) may take seconds over the thumbnails.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    size_t drops = 0;
    while (drops < 4 && std::chrono::steady_clock::now() < until) {
        zoomer.Draw(surface, surface);
        ASSERT_TRUE(zoomer.GetNavigator()->HasThumbnail());
        drops += a.view.RunPosted();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GE(drops, 1u);
    // Run on the GUI thread, a notice drops the cached picture; the next paint builds it again.
    document.GetPageRepository().Find(1)->RequestThumbnail(surface, 25, 0,
                                                           Math::Rectangle(0, 0, 200, 260));
    ASSERT_TRUE(Polling::Holds([&] { return a.view.PostedCount() != 0; }, "a notice posted",
                               std::chrono::seconds(20)));
    a.view.RunPosted();
    EXPECT_FALSE(zoomer.GetNavigator()->HasThumbnail());
    // A notice posted while the overview lived and run after it is gone finds nothing to drop.
    // (Resizing first would let the thumbnail finish between the old overview's disconnect and
    // the new one's connect, and then nobody posts.)
    document.GetPageRepository().Find(2)->RequestThumbnail(surface, 25, 0,
                                                           Math::Rectangle(0, 0, 200, 260));
    ASSERT_TRUE(Polling::Holds([&] { return a.view.PostedCount() != 0; }, "a notice posted",
                               std::chrono::seconds(20)));
    zoomer.Resize();
    a.view.RunPosted();
    EXPECT_TRUE(zoomer.GetNavigator() != nullptr);
}

}  // namespace
