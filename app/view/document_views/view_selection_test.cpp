// The rubber band's rectangle: clamped to the client, spanned from either corner, and a click
// without a drag ending without an area.

#include <gtest/gtest.h>

#include "app/view/document_views/view_selection.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/layout/page_manager.h"
#include "app/view/layout/page_view.h"

namespace {

struct BandCase {
    const char* name;
    POINT start;
    POINT end;
    Math::Rectangle rectangle;
    bool ended;
};

TEST(BaseSelection, TheBandIsClampedToTheClientAndAnAreaEndsIt) {
    // A client of 400 x 300 pixels.
    const BandCase cases[] = {
        {"down right", {10, 20}, {110, 70}, {10.0f, 20.0f, 110.0f, 70.0f}, true},
        {"up left", {110, 70}, {10, 20}, {10.0f, 20.0f, 110.0f, 70.0f}, true},
        {"beyond left and top", {50, 50}, {-30, -40}, {0.0f, 0.0f, 50.0f, 50.0f}, true},
        {"beyond right and bottom", {350, 250}, {900, 700}, {350.0f, 250.0f, 400.0f, 300.0f}, true},
        {"a click", {60, 60}, {60, 60}, {60.0f, 60.0f, 60.0f, 60.0f}, false},
        {"a line", {60, 60}, {160, 60}, {60.0f, 60.0f, 160.0f, 60.0f}, false},
    };
    for (const BandCase& c : cases) {
        BaseSelection band;
        band.Begin(c.start, -1);
        EXPECT_TRUE(band.IsActive()) << c.name;
        EXPECT_EQ(band.End(c.end, 400, 300), c.ended) << c.name;
        EXPECT_FALSE(band.IsActive()) << c.name;
        const Math::Rectangle& r = band.GetRectangle();
        EXPECT_EQ(r.left, c.rectangle.left) << c.name;
        EXPECT_EQ(r.top, c.rectangle.top) << c.name;
        EXPECT_EQ(r.right, c.rectangle.right) << c.name;
        EXPECT_EQ(r.bottom, c.rectangle.bottom) << c.name;
    }
}

TEST(BaseSelection, MovesAndEndsAreIgnoredOutsideADragAndResetClearsTheBand) {
    BaseSelection band;
    EXPECT_FALSE(band.Update({10, 10}, 100, 100));
    EXPECT_FALSE(band.End({10, 10}, 100, 100));
    band.Begin({5, 5}, -1);
    EXPECT_TRUE(band.Update({50, 40}, 100, 100));
    EXPECT_EQ(band.GetCurrent().x, 50);
    EXPECT_EQ(band.GetRectangle().Width(), 45.0f);
    EXPECT_FALSE(band.Reset());
    EXPECT_FALSE(band.IsActive());
    EXPECT_TRUE(band.GetRectangle().IsEmpty());
    // A second end of a finished band is not another area.
    band.Begin({5, 5}, -1);
    EXPECT_TRUE(band.End({50, 40}, 100, 100));
    EXPECT_FALSE(band.End({60, 40}, 100, 100));
}

// A band over a letter page at 100 % (4 pixels for 3 points) in the page's own space: a
// point is 4/3 of a pixel and y runs up from the page's bottom.
TEST(ViewSelection, TheBandsPartOverAPageIsGivenInWindowPixelsAndInThePagesSpace) {
    ViewTesting::OpenDocument document(ViewTesting::MakePdf("one-letter", ViewTesting::Letters(1)));
    ViewTesting::FakeView view(document.controller);
    view.SetZoom(100.0f);
    view.Refresh();
    const std::vector<std::shared_ptr<PageView>> pages = view.PageViews();
    ASSERT_FALSE(pages.empty());
    const PageView& page = *pages.front();
    const Math::Rectangle& placed = page.PageRectangle();
    const auto at = [&](float x, float y) {
        return POINT{static_cast<int32_t>(placed.left + x), static_cast<int32_t>(placed.top + y)};
    };
    // Points of the page for a window pixel (the page's left edge need not be a whole pixel).
    const auto pageX = [&](const POINT& point) { return (point.x - placed.left) * 0.75f; };
    const int32_t maxX = view.client.cx;
    const int32_t maxY = view.client.cy;

    ViewSelection band(view);
    band.Begin(at(96.0f, 96.0f), page.PageIndex());
    EXPECT_EQ(band.GetPageIndex(), page.PageIndex());
    ASSERT_TRUE(band.End(at(192.0f, 144.0f), maxX, maxY));
    Math::Rectangle area;
    ASSERT_TRUE(band.GetPageRect(page, area));
    area.Normalize();
    EXPECT_NEAR(area.left, pageX(at(96.0f, 0.0f)), 0.01f);
    EXPECT_NEAR(area.right, pageX(at(192.0f, 0.0f)), 0.01f);
    EXPECT_NEAR(area.right - area.left, 72.0f, 0.01f);
    EXPECT_NEAR(area.bottom, 792.0f - 108.0f, 0.01f);
    EXPECT_NEAR(area.top, 792.0f - 72.0f, 0.01f);
    RECT window{};
    ASSERT_TRUE(band.GetWindowRect(page, window));
    EXPECT_EQ(window.left, at(96.0f, 96.0f).x);
    EXPECT_EQ(window.bottom, at(192.0f, 144.0f).y);

    // A band from beside the page's left edge keeps the part on the page.
    band.Begin(POINT{static_cast<int32_t>(placed.left) - 10, at(0.0f, 96.0f).y}, 0);
    ASSERT_TRUE(band.End(at(48.0f, 144.0f), maxX, maxY));
    ASSERT_TRUE(band.GetPageRect(page, area));
    area.Normalize();
    EXPECT_NEAR(area.left, 0.0f, 0.01f);
    EXPECT_NEAR(area.right, pageX(at(48.0f, 0.0f)), 0.01f);

    // A band beside the page has no part on it; Reset forgets the page.
    band.Begin(POINT{static_cast<int32_t>(placed.left) - 20, at(0.0f, 96.0f).y}, 0);
    ASSERT_TRUE(
        band.End(POINT{static_cast<int32_t>(placed.left) - 5, at(0.0f, 144.0f).y}, maxX, maxY));
    EXPECT_FALSE(band.GetPageRect(page, area));
    EXPECT_FALSE(band.GetWindowRect(page, window));
    band.Reset();
    EXPECT_EQ(band.GetPageIndex(), -1);
}

}  // namespace
