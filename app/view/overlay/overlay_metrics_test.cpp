// The overlays' numbers by hand: the pointer's distance to a window's diagonal, the alpha it
// gives, the centring and the fade steps.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/view/overlay/overlay_metrics.h"

namespace {

TEST(OverlayMetrics, DistanceToTheDiagonalIsToTheSegmentOrItsNearerEnd) {
    // A 300 x 400 window at (100, 50): its diagonal runs from (100, 50) to (400, 450), 500 long.
    const wxRect window(100, 50, 300, 400);
    struct Case {
        float x, y, distance;
    };
    const Case cases[] = {
        {100, 50, 0},           // the top-left corner
        {250, 250, 0},          // the middle of the diagonal
        {400, 50, 240},         // the top-right corner: 300 x 400 / 500
        {100, 450, 240},        // the bottom-left corner
        {500, 550, 141.4214f},  // past the bottom-right end: to that corner
        {40, -30, 100},         // before the top-left end: 60-80-100
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(OverlayMetrics::DistanceToDiagonal(c.x, c.y, window), c.distance, 1e-3)
            << c.x << "," << c.y;
    }
    // A window of no size is its one corner.
    EXPECT_NEAR(OverlayMetrics::DistanceToDiagonal(3, 4, wxRect(0, 0, 0, 0)), 5.0f, 1e-5);
}

TEST(OverlayMetrics, AlphaByDistanceIsOpaqueUnder146AndHalfFrom273OnWithin127To255) {
    struct Case {
        int32_t maximum;
        float distance;
        int expected;
    };
    const Case cases[] = {
        {400, 0, 255},      {400, 145, 255},      {400, 145.9f, 254}, {400, 146, 254},
        {400, 200.5f, 199}, {400, 272.5f, 127},   {400, 273, 127},    {400, 5000, 127},
        {-100000, 0, 127},  {100000, 90000, 255}, {0, 0, 127},        {255, 0, 255},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OverlayMetrics::AlphaByDistance(c.maximum, c.distance), c.expected)
            << c.maximum << " at " << c.distance;
    }
    for (int32_t maximum = -600; maximum <= 1200; maximum += 37) {
        for (float distance = 0; distance < 1500; distance += 11.5f) {
            const int alpha = OverlayMetrics::AlphaByDistance(maximum, distance);
            ASSERT_GE(alpha, 127);
            ASSERT_LE(alpha, 255);
        }
    }
}

TEST(OverlayMetrics, CentringTruncatesTowardZero) {
    EXPECT_EQ(OverlayMetrics::CentredOrigin(wxRect(10, 20, 101, 51), wxSize(50, 20)),
              wxPoint(35, 35));
    // A window wider than its reference: (10 - 15) / 2 is -2, not -3.
    EXPECT_EQ(OverlayMetrics::CentredOrigin(wxRect(0, 0, 10, 10), wxSize(15, 15)), wxPoint(-2, -2));
}

TEST(OverlayMetrics, AFadeFrom255TakesSixteenStepsAndEndsAtZero) {
    std::vector<int> steps;
    uint8_t alpha = 255;
    while (alpha != 0) {
        alpha = OverlayMetrics::FadedAlpha(alpha);
        steps.push_back(alpha);
    }
    const std::vector<int> expected = {239, 223, 207, 191, 175, 159, 143, 127,
                                       111, 95,  79,  63,  47,  31,  15,  0};
    EXPECT_EQ(steps, expected);
    for (int low : {16, 15, 1, 0})
        EXPECT_EQ(OverlayMetrics::FadedAlpha(static_cast<uint8_t>(low)), 0) << low;
    EXPECT_EQ(OverlayMetrics::FadedAlpha(17), 1);
}

}  // namespace
