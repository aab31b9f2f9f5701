// The page-flip reader's spread over real documents without a window: the fit for wide and
// tall clients, the spreads of 4 and 5 pages, the spreads between pages, the reach of a dragged
// corner, turns completed, undone and over several spreads, the fold geometry and the
// highlight's colours near the end of a turn.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "app/view/document_views/view_test_support.h"
#include "app/view/layout/flipper.h"

namespace {

using ViewTesting::FakeView;
using ViewTesting::Letters;
using ViewTesting::MakePdf;
using ViewTesting::OpenDocument;

// Letter pages: 816 x 1056 page units.
constexpr float kW = 816.0f;
constexpr float kH = 1056.0f;

struct Opened {
    explicit Opened(size_t pages)
        : document(MakePdf("flipper-" + std::to_string(pages), Letters(pages))),
          view(document.controller, FakeView::kFitPage, 4),
          flipper(view) {}
    std::pair<int32_t, int32_t> Spread() const {
        return {flipper.GetLeftPage(), flipper.GetRightPage()};
    }
    OpenDocument document;
    FakeView view;
    Flipper flipper;
};

TEST(Flipper, FitsTheSpreadByItsWidthOrItsHeight) {
    Opened opened(5);
    ASSERT_NEAR(opened.flipper.GetWidth(), kW, 0.01);
    ASSERT_NEAR(opened.flipper.GetHeight(), kH, 0.01);
    const struct {
        float w, h;
        float fit, x0, y0;
    } cases[] = {
        // (1600 - 64) / 1632 x 0.95 = 0.89412 < 1200 / 1056 x 0.95: the width binds.
        {1600, 1200, 89.4118f, 72.0f, 600 - 528 * 0.894118f},
        // 800 / 1056 x 0.95 = 0.71970 < (2000 - 64) / 1632 x 0.95: the height binds.
        {2000, 800, 71.9697f, 1000 - 816 * 0.719697f, 20.0f},
    };
    for (const auto& c : cases) {
        opened.flipper.Fit(c.w, c.h);
        EXPECT_NEAR(opened.flipper.GetFit(), c.fit, 1e-3);
        EXPECT_NEAR(opened.flipper.GetX0(), c.x0, 1e-2);
        EXPECT_NEAR(opened.flipper.GetY0(), c.y0, 1e-2);
        // The spread's corners come back as spread points.
        const float s = c.fit / 100;
        const Math::Point corner =
            opened.flipper.ToSpread(Math::Point(c.x0 + 2 * kW * s, c.y0 + kH * s));
        EXPECT_NEAR(corner.x, kW, 0.05);
        EXPECT_NEAR(corner.y, kH / 2, 0.05);
    }
}

TEST(Flipper, SpreadsOfFourAndFivePagesWithPageOneAloneOnTheRight) {
    const std::vector<std::pair<int32_t, int32_t>> four = {{-1, 0}, {1, 2}, {1, 2}, {3, 4}};
    const std::vector<std::pair<int32_t, int32_t>> five = {{-1, 0}, {1, 2}, {1, 2}, {3, 4}, {3, 4}};
    for (const auto& [pages, spreads] : {std::pair{4, four}, std::pair{5, five}}) {
        Opened opened(static_cast<size_t>(pages));
        EXPECT_EQ(opened.Spread(), (std::pair<int32_t, int32_t>{-1, 0}));
        for (int32_t index = 0; index < pages; ++index) {
            ASSERT_TRUE(opened.flipper.ShowPage(index));
            EXPECT_EQ(opened.Spread(), spreads[static_cast<size_t>(index)])
                << pages << " " << index;
        }
        // Outside the document nothing changes.
        EXPECT_FALSE(opened.flipper.ShowPage(pages));
        EXPECT_FALSE(opened.flipper.ShowPage(-1));
        EXPECT_EQ(opened.Spread(), spreads.back());
    }
    // With 4 pages the last spread's right cell is empty: no forward turn from it.
    Opened opened(4);
    opened.flipper.ShowPage(3);
    EXPECT_FALSE(opened.flipper.CanTurnForward());
    EXPECT_TRUE(opened.flipper.CanTurnBack());
}

TEST(Flipper, SpreadsToAPageCountTheSpreadsBetween) {
    Opened opened(7);
    const struct {
        int32_t from, to, spreads;
    } cases[] = {{0, 0, 0},  {0, 1, 1},  {0, 2, 1}, {0, 4, 2}, {0, 6, 3},
                 {5, 0, -3}, {5, 2, -2}, {5, 6, 0}, {3, 5, 1}};
    for (const auto& c : cases) {
        opened.flipper.ShowPage(c.from);
        EXPECT_EQ(opened.flipper.SpreadsTo(c.to), c.spreads) << c.from << " -> " << c.to;
    }
}

TEST(Flipper, TheDraggedCornerStaysWithinReachOfTheSpine) {
    Opened opened(5);
    opened.flipper.BeginTurn(Math::Point(kW, kH / 2), 1);
    const Math::Point top(0, -kH / 2);
    const Math::Point bottom(0, kH / 2);
    const float toTop = std::hypot(kW, kH);
    for (const Math::Point p : {Math::Point(3 * kW, kH / 2), Math::Point(0, 3 * kH),
                                Math::Point(-2 * kW, -kH), Math::Point(kW / 2, 0)}) {
        const Math::Point q = opened.flipper.Constrain(p);
        EXPECT_LE(std::hypot(q.x - bottom.x, q.y - bottom.y), kW + 0.01) << p.x << "," << p.y;
        EXPECT_LE(std::hypot(q.x - top.x, q.y - top.y), toTop + 0.01) << p.x << "," << p.y;
    }
    // A point within reach stays.
    const Math::Point inside = opened.flipper.Constrain(Math::Point(kW / 2, 0));
    EXPECT_FLOAT_EQ(inside.x, kW / 2);
    EXPECT_FLOAT_EQ(inside.y, 0);
}

TEST(Flipper, ATurnCompletesAcrossTheSpineAndIsUndoneOnItsOwnSide) {
    Opened opened(5);
    // Forward from page 1 alone: the front is page 0, the back page 1, page 2 underneath.
    opened.flipper.BeginTurn(Math::Point(kW, kH / 2), 1);
    EXPECT_EQ(opened.flipper.GetDirection(), 1);
    EXPECT_EQ(opened.flipper.GetTurningRightPage(), 0);
    EXPECT_EQ(opened.flipper.GetTurningLeftPage(), 1);
    EXPECT_EQ(opened.flipper.GetRightPage(), 2);
    opened.flipper.MoveTo(Math::Point(kW / 2, kH / 2));
    opened.flipper.EndTurn();
    EXPECT_EQ(opened.Spread(), (std::pair<int32_t, int32_t>{-1, 0}));
    EXPECT_EQ(opened.flipper.GetDirection(), 0);
    opened.flipper.BeginTurn(Math::Point(kW, kH / 2), 1);
    opened.flipper.MoveTo(Math::Point(-kW / 2, kH / 2));
    opened.flipper.EndTurn();
    EXPECT_EQ(opened.Spread(), (std::pair<int32_t, int32_t>{1, 2}));
    // Backward from (3, 4) over two spreads turns one sheet to page 1 alone.
    opened.flipper.ShowPage(3);
    opened.flipper.BeginTurn(Math::Point(-kW, kH / 2), 2);
    EXPECT_EQ(opened.flipper.GetDirection(), -1);
    EXPECT_EQ(opened.flipper.GetTurningLeftPage(), 3);
    EXPECT_EQ(opened.flipper.GetTurningRightPage(), 0);
    EXPECT_EQ(opened.flipper.GetLeftPage(), -1);
    opened.flipper.MoveTo(Math::Point(kW / 2, kH / 2));
    opened.flipper.EndTurn();
    EXPECT_EQ(opened.Spread(), (std::pair<int32_t, int32_t>{-1, 0}));
    // No sheet to turn: the direction stays 0 and moves change nothing.
    opened.flipper.BeginTurn(Math::Point(-kW, kH / 2), 1);
    EXPECT_EQ(opened.flipper.GetDirection(), 0);
    opened.flipper.MoveTo(Math::Point(kW / 2, 0));
    EXPECT_EQ(opened.flipper.GetCurrentPoint().x, -kW);
}

TEST(Flipper, TheFoldOfAVerticalDragAndOfACornerPeel) {
    Opened opened(5);
    opened.flipper.BeginTurn(Math::Point(kW, kH / 2), 1);
    // Straight to the left: a vertical fold half way, angle 0.
    opened.flipper.MoveTo(Math::Point(0, kH / 2));
    EXPECT_EQ(opened.flipper.GetFoldAngle(), 0.0f);
    EXPECT_FLOAT_EQ(opened.flipper.GetBottomFold().x, kW / 2);
    EXPECT_FLOAT_EQ(opened.flipper.GetTopFold().x, kW / 2);
    EXPECT_FLOAT_EQ(opened.flipper.GetReflectedBottom().x, 0);
    // The corner lifted by 100 up and in: the fold x + y = W + H/2 - 100 meets the bottom at
    // W - 100 and, above the top edge's reach, the outer side at H/2 - 100.
    opened.flipper.MoveTo(Math::Point(kW - 100, kH / 2 - 100));
    EXPECT_NEAR(opened.flipper.GetBottomFold().x, kW - 100, 1e-2);
    EXPECT_NEAR(opened.flipper.GetBottomFold().y, kH / 2, 0.02);
    EXPECT_NEAR(opened.flipper.GetTopFold().x, kW, 0.02);
    EXPECT_NEAR(opened.flipper.GetTopFold().y, kH / 2 - 100, 1e-2);
    // The flap is a triangle: the mirrored bottom corner is the current point, the mirrored top
    // corner lies beyond the outer edge.
    EXPECT_NEAR(opened.flipper.GetReflectedBottom().x, kW - 100, 1e-2);
    EXPECT_NEAR(opened.flipper.GetReflectedBottom().y, kH / 2 - 100, 1e-2);
    EXPECT_GT(opened.flipper.GetReflectedTop().x, kW);
    // Turned by a right angle about the outer side's fold point (the flap stands up).
    EXPECT_NEAR(opened.flipper.GetFoldAngle(), std::numbers::pi_v<float> / 2, 1e-3);
    opened.flipper.EndTurn();
    EXPECT_FLOAT_EQ(opened.flipper.GetBottomFold().x, 0);
}

TEST(Flipper, TheHighlightGreysOutInTheLastFiftyUnits) {
    Opened opened(5);
    opened.flipper.BeginTurn(Math::Point(kW, kH / 2), 1);
    const struct {
        float fromFarCorner;
        uint32_t atFold, inside;
    } cases[] = {{200, 0x7FFFFFFFu, 0x0FFFFFFFu},
                 {25, 0x5F7F7F7Fu, 0x077F7F7Fu},
                 {0, 0x3F000000u, 0x00000000u}};
    for (const auto& c : cases) {
        opened.flipper.MoveTo(Math::Point(-kW + c.fromFarCorner, kH / 2));
        uint32_t atFold = 0;
        uint32_t inside = 0;
        opened.flipper.HighlightColours(atFold, inside);
        EXPECT_EQ(atFold, c.atFold) << c.fromFarCorner;
        EXPECT_EQ(inside, c.inside) << c.fromFarCorner;
    }
}

}  // namespace
