// The rubber band's rectangle: clamped to the client, spanned from either corner, and a click
// without a drag ending without an area.

#include <gtest/gtest.h>

#include "app/view/view_selection.h"

namespace {

// One drag from start to end; ended is the result expected of End, not whether the drag stopped.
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
        // The base class ignores the page index, so -1 serves here.
        band.Begin(c.start, -1);
        EXPECT_TRUE(band.IsActive()) << c.name;
        EXPECT_EQ(band.End(c.end, 400, 300), c.ended) << c.name;
        EXPECT_FALSE(band.IsActive()) << c.name;
        // Checked for failed drags as well: End updates the rectangle before it judges it, so the
        // click leaves 60, 60, 60, 60 rather than zeros.
        const Math::Rectangle& r = band.GetRectangle();
        EXPECT_EQ(r.left, c.rectangle.left) << c.name;
        EXPECT_EQ(r.top, c.rectangle.top) << c.name;
        EXPECT_EQ(r.right, c.rectangle.right) << c.name;
        EXPECT_EQ(r.bottom, c.rectangle.bottom) << c.name;
    }
}

TEST(BaseSelection, MovesAndEndsAreIgnoredOutsideADragAndResetClearsTheBand) {
    BaseSelection band;
    // Without a Begin the band is inactive, and both calls return before they touch the rectangle.
    EXPECT_FALSE(band.Update({10, 10}, 100, 100));
    EXPECT_FALSE(band.End({10, 10}, 100, 100));
    band.Begin({5, 5}, -1);
    EXPECT_TRUE(band.Update({50, 40}, 100, 100));
    EXPECT_EQ(band.GetCurrent().x, 50);
    // From x = 5 to x = 50, both within the limit of 100.
    EXPECT_EQ(band.GetRectangle().Width(), 45.0f);
    // False is Reset's fixed result and does not signal a failure.
    EXPECT_FALSE(band.Reset());
    EXPECT_FALSE(band.IsActive());
    EXPECT_TRUE(band.GetRectangle().IsEmpty());
    // A second end of a finished band is not another area.
    band.Begin({5, 5}, -1);
    EXPECT_TRUE(band.End({50, 40}, 100, 100));
    // The point differs from the start and would span an area, so only the cleared active flag can
    // make this false.
    EXPECT_FALSE(band.End({60, 40}, 100, 100));
}

}  // namespace
