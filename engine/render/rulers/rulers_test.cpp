/*
 * Renders rulers, guides and the corner box into in-memory ARGB images and checks single pixels,
 * counts of dark pixels, golden pictures and the values the rulers report. Band() builds the
 * parameters, Draw() renders one ruler, and Canvas holds the pixels to be probed. The tests of the
 * scale style work in image coordinates, where pixel 0 along the ruler stands for view coordinate
 * 23. The fixture tests work in view coordinates on a Rulers object that is given its page by
 * Update() before anything is drawn, dragged or hit-tested.
 */
#include "engine/render/rulers/rulers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/graphics/graphics_test_support.h"
#include "engine/render/rulers/horizontal_ruler.h"
#include "engine/render/rulers/vertical_ruler.h"

namespace Core {
namespace {

using Graphics::CairoImage;
using Graphics::CairoSurface;

constexpr uint32_t kColour = 0xFFA4C3F0u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;

// An image-backed surface, transparent until drawn on.
struct Canvas {
    Canvas(uint32_t w, uint32_t h)
        : image(std::make_shared<CairoImage>(w, h, Graphics::kImageFormatArgb32)),
          surface(*image) {}
    uint32_t At(int x, int y) {
        Graphics::LockedBits bits = image->LockBits(false);
        // The stride bits.first counts bytes, so the row is found on the byte pointer and the
        // column only after the cast to 32-bit pixels. Neither x nor y is checked against the
        // image, and the pixel is copied out before the lock is given back.
        const uint32_t p = reinterpret_cast<const uint32_t*>(bits.second + bits.first * y)[x];
        image->UnlockBits();
        return p;
    }
    // A pixel is dark when it is at least a quarter opaque and its red, green and blue are each
    // below 0x60. The alpha test keeps out untouched pixels, whose value 0 would otherwise pass as
    // black; kColour and white fail on their channels.
    bool Dark(int x, int y) {
        const uint32_t p = At(x, y);
        return (p >> 24) >= 0x40 && ((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 &&
               (p & 0xFF) < 0x60;
    }
    // Dark pixels in the rectangle [x0, x1) by [y0, y1).
    int DarkIn(int x0, int y0, int x1, int y1) {
        int count = 0;
        // With the upper bounds left out, DarkIn(7, 10, 11, 11) looks at columns 7 to 10 of row 10
        // alone, and a rectangle with x1 <= x0 or y1 <= y0 counts 0.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += Dark(x, y) ? 1 : 0;
        return count;
    }
    // Compares a copy of the image with the stored picture of that name. An empty string means a
    // match, which is why callers expect "".
    std::string Golden(const std::string& name) {
        cairo_surface_t* copy =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(image->GetWidth()),
                                       static_cast<int>(image->GetHeight()));
        // The new surface starts fully transparent, so painting over it reproduces the image's
        // pixels. Destroying the context before the comparison ends its hold on both source and
        // target.
        cairo_t* cr = cairo_create(copy);
        cairo_set_source_surface(cr, image->GetBitmap()->PaintSurface(), 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        // Glyph antialiasing may differ by a few levels on another machine's library.
        std::string result = GraphicsTest::CompareWithGolden(copy, name, 48, 40);
        cairo_surface_destroy(copy);
        return result;
    }
    // Must stay declared before surface: members are initialised in the order of declaration, and
    // surface is built from *image.
    std::shared_ptr<CairoImage> image;
    CairoSurface surface;
};

// A ruler over a page band that starts where the scale does, at view coordinate 23 + offset.
Ruler::Params Band(uint32_t length, float zoom, int32_t unitMode, float start = 23.0f,
                   float origin = 23.0f) {
    Ruler::Params params;
    params.length = length;
    params.origin = origin;
    params.scaleEnd = origin + 100.0f;
    params.bandStart = start;
    // The band is 20 shorter than the ruler, so a length of 600 starting at 23 ends at 603.
    params.bandEnd = start + static_cast<float>(length) - 20.0f;
    // A band starting at -120 gets the offset -143, which puts its beginning left of the image.
    params.bandOffset = Math::RoundToInt32(start - 23.0f);
    params.zoom = zoom;
    params.unitMode = unitMode;
    return params;
}

template <class Kind>
void Draw(Kind& ruler, Canvas& canvas) {
    ruler.Render(canvas.surface, canvas.surface, Math::Matrix());
}

TEST(RulerTest, TickSpacingFollowsTheZoomAndTheUnit) {
    // In each row pixels equals units * zoom / 100, for example 10 * 400 / 100 = 40 and 200 * 25 /
    // 100 = 50. In mode 1 the step stays one inch of 96 pixels at 100 %, whatever the zoom here.
    const struct {
        float zoom;
        int32_t mode;
        float pixels;
        int32_t units;
    } cases[] = {{100, 0, 50, 50}, {400, 0, 40, 10}, {3000, 0, 60, 2},
                 {25, 0, 50, 200}, {100, 1, 96, 96}, {200, 1, 192, 192}};
    for (const auto& c : cases) {
        HorizontalRuler ruler;
        ruler.SetParams(Band(600, c.zoom, c.mode));
        // No case expects -1, so outputs that were never written show up as a failure.
        float pixels = -1;
        int32_t units = -1;
        ruler.GetTickSpacing(pixels, units);
        EXPECT_FLOAT_EQ(pixels, c.pixels) << c.zoom << " mode " << c.mode;
        EXPECT_EQ(units, c.units) << c.zoom << " mode " << c.mode;
    }
    HorizontalRuler other;
    // Unit mode 2 has no scale: the conversions give 0, the label is empty, and the -1 put in
    // beforehand must survive the call.
    other.SetParams(Band(600, 100, 2));
    float pixels = -1;
    int32_t units = -1;
    other.GetTickSpacing(pixels, units);
    EXPECT_EQ(pixels, -1.0f) << "other modes leave the outputs";
    EXPECT_EQ(other.ToScreen(10), 0);
    EXPECT_EQ(other.FromScreen(100), 0.0f);
    EXPECT_EQ(other.FormatLabel(3, 50), u"");
}

TEST(RulerTest, ScreenConversionsAndLabels) {
    HorizontalRuler ruler;
    // The origin is 30 while the band still starts at 23, so the results show that conversions
    // count from the origin: at 400 %, 10 goes to 30 + 10 * 4 = 70 and -2.5 to 30 - 10 = 20.
    ruler.SetParams(Band(600, 400, 0, 23, 30));
    EXPECT_EQ(ruler.ToScreen(10), 70);
    EXPECT_EQ(ruler.ToScreen(-2.5f), 20);
    EXPECT_FLOAT_EQ(ruler.FromScreen(70), 10.0f);
    // A label is made from the tick's index and the unit step. In mode 0 it is their product, 3 *
    // 10 = 30; in mode 1 a step of 96 is one inch, so tick 3 reads "3".
    EXPECT_EQ(ruler.FormatLabel(3, 10), u"30");
    EXPECT_EQ(ruler.FormatLabel(-2, 10), u"-20");
    ruler.SetParams(Band(600, 100, 1, 23, 30));
    EXPECT_EQ(ruler.ToScreen(96), 126);
    EXPECT_FLOAT_EQ(ruler.FromScreen(126), 96.0f);
    EXPECT_EQ(ruler.FormatLabel(3, 96), u"3");
}

TEST(RulerTest, TicksStandEveryStepOnTheWhiteBand) {
    // Tick columns on a band from 0; numbers from the first step on, the zero unwritten.
    const struct {
        float zoom;
        int32_t mode;
        int step;
        const char* golden;
    } cases[] = {{100, 0, 50, "horizontal_zoom100"},
                 {400, 0, 40, "horizontal_zoom400"},
                 {3000, 0, 60, "horizontal_zoom3000"},
                 {100, 1, 96, "horizontal_inches"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        HorizontalRuler ruler;
        ruler.SetColour(kColour);
        ruler.SetFontName(u"Tahoma");
        ruler.SetParams(Band(600, c.zoom, c.mode));
        Canvas canvas(600, 23);
        Draw(ruler, canvas);
        ASSERT_NE(ruler.GetImage(), nullptr);
        // Stopping at 570 keeps the loop inside the band, which is 580 pixels long.
        for (int x = 1; x < 570; ++x) {
            const bool tick = x % c.step == 0;
            // Row 17 is still in the band but below the numbers, so each column there must be
            // either a tick or white.
            EXPECT_EQ(canvas.At(x, 17), tick ? kColour : kWhite) << "column " << x;
            // Row 5 makes a demand on the tick columns only, since a number may cover the others.
            EXPECT_EQ(canvas.At(x, 5), tick ? kColour : canvas.At(x, 5)) << "column " << x;
        }
        // The band is white from row 4 to row 18 between the ticks; the rest is the colour.
        for (int y = 0; y < 23; ++y)
            EXPECT_EQ(canvas.At(c.step / 2 - 3, y), y >= 4 && y < 19 ? kWhite : kColour) << y;
        EXPECT_EQ(canvas.DarkIn(0, 4, 8, 19), 0) << "no number at the zero";
        // The window of 24 columns is centred on the first tick, for example 38 to 61 for a step
        // of 50.
        EXPECT_GT(canvas.DarkIn(c.step - 12, 5, c.step + 12, 16), 0) << "the first number";
        EXPECT_EQ(canvas.Golden(c.golden), "");
    }
}

TEST(RulerTest, NumbersStandAtTheirValuesWhereverTheScaleStarts) {
    // The scale's zero inside the band (negative numbers to its left) and a page scrolled
    // past the view's left edge: every tick is where its value is on the screen.
    for (const auto& [start, origin] : {std::pair{23.0f, 223.0f}, std::pair{-120.0f, -120.0f}}) {
        HorizontalRuler ruler;
        ruler.SetColour(kColour);
        ruler.SetFontName(u"Tahoma");
        ruler.SetParams(Band(600, 100, 0, start, origin));
        Canvas canvas(600, 23);
        Draw(ruler, canvas);
        int ticks = 0;
        for (int value = -500; value <= 1000; value += 50) {
            const int column = ruler.ToScreen(static_cast<float>(value)) - 23;
            // Skips values left of the image or outside the band. The limit on the right uses
            // column + 26 because the pixel three columns on, at view coordinate column + 3 + 23,
            // is probed too and must also lie in the band.
            if (column < 1 || column + 23 < start || column + 26 > start + 580)
                continue;
            EXPECT_EQ(canvas.At(column, 17), kColour) << origin << " value " << value;
            EXPECT_EQ(canvas.At(column + 3, 17), kWhite) << origin << " value " << value;
            ++ticks;
        }
        // Guards against a loop that skipped everything. With the origin at 223 the values -150 to
        // 350 are probed, 11 ticks; with -120 they are 150 to 550, 9 ticks.
        EXPECT_GT(ticks, 8) << origin;
        if (origin > 0) {
            EXPECT_EQ(canvas.Golden("horizontal_negative"), "");
        }
    }
}

TEST(RulerTest, TheVerticalRulerTurnsItsNumbers) {
    VerticalRuler ruler;
    ruler.SetColour(kColour);
    ruler.SetFontName(u"Tahoma");
    ruler.SetParams(Band(400, 100, 1));
    // The canvas is turned as well: x now runs across the 23 pixel thickness and y along the
    // ruler, so one inch is row 96 and two inches row 192.
    Canvas canvas(23, 400);
    Draw(ruler, canvas);
    EXPECT_EQ(ruler.GetSize(), Math::Size(23, 400));
    EXPECT_EQ(canvas.At(17, 96), kColour);
    EXPECT_EQ(canvas.At(17, 192), kColour);
    EXPECT_EQ(canvas.At(17, 150), kWhite);
    EXPECT_EQ(canvas.At(10, 150), kWhite);
    // "1" turned reads upwards around row 96: taller than wide.
    EXPECT_GT(canvas.DarkIn(5, 86, 18, 106), 0);
    EXPECT_EQ(canvas.Golden("vertical_inches"), "");
}

TEST(RulerTest, TheImageIsKeptCleanResizedAndReleased) {
    HorizontalRuler ruler;
    ruler.SetColour(kColour);
    ruler.SetParams(Band(600, 100, 0));
    EXPECT_TRUE(ruler.IsDirty());
    Canvas canvas(600, 23);
    Draw(ruler, canvas);
    EXPECT_FALSE(ruler.IsDirty());
    // Kept only to compare addresses later: a change of length must resize this same image.
    Graphics::Surface* image = ruler.GetImage();
    ruler.SetParams(Band(600, 100, 0));
    EXPECT_FALSE(ruler.IsDirty()) << "the same parameters again";
    // Choosing the scale style on this ruler leaves the drawn image valid, so no new drawing is
    // asked for.
    ruler.SetStyle(Ruler::kScaleStyle);
    EXPECT_FALSE(ruler.IsDirty());
    ruler.SetParams(Band(300, 100, 0));
    EXPECT_TRUE(ruler.IsDirty());
    Draw(ruler, canvas);
    // A null image ends the test here, before the size is read through the pointer below.
    ASSERT_NE(ruler.GetImage(), nullptr);
    EXPECT_EQ(ruler.GetImage(), image) << "resized, not made anew";
    EXPECT_EQ(ruler.GetImage()->GetPixelSize(), Math::Size(300, 23));

    Canvas empty(600, 23);
    // A length of 0 makes the ruler give up its image and draw nothing.
    ruler.SetParams(Band(0, 100, 0));
    Draw(ruler, empty);
    EXPECT_EQ(ruler.GetImage(), nullptr);
    EXPECT_EQ(empty.DarkIn(0, 0, 600, 23), 0);
    // DarkIn does not count light pixels, so sampled columns are also compared with 0, the value
    // of a pixel never drawn on.
    for (int x = 0; x < 600; x += 7)
        EXPECT_EQ(empty.At(x, 10), 0u) << x;
}

TEST(RulerTest, FarReachingOrTinyScalesDrawOnlyWhatTheRulerShows) {
    // A page band of 2e12 pixels, and ticks a hundredth of a pixel apart.
    Ruler::Params far = Band(600, 100, 0, -1.0e12f, -1.0e12f);
    // Band() cannot supply this end itself: floats near 1e12 are 65536 apart, so adding 580 to the
    // start gives the start again and the band would be empty.
    far.bandEnd = 1.0e12f;
    Ruler::Params tiny = Band(600, 0.01f, 1);
    for (const Ruler::Params& params : {far, tiny}) {
        HorizontalRuler ruler;
        ruler.SetColour(kColour);
        ruler.SetFontName(u"Tahoma");
        ruler.SetParams(params);
        Canvas canvas(600, 23);
        Draw(ruler, canvas);
        ASSERT_NE(ruler.GetImage(), nullptr);
        // Row 2 lies above the white band, so the ruler's colour there shows that the drawing ran
        // through to the image despite the extreme scale.
        EXPECT_EQ(canvas.At(300, 2), kColour) << params.zoom;
    }
}

TEST(RulerTest, TheDimensionStyleMeasuresBetweenTwoArrows) {
    HorizontalRuler ruler;
    ruler.SetFontName(u"Tahoma");
    ruler.SetStyle(Ruler::kDimensionStyle);
    Ruler::Params params = Band(480, 100, 1);
    // Replaces the origin + 100 set by Band(), and has to be done before SetParams hands the
    // parameters over.
    params.scaleEnd = params.origin + 8.5f;
    ruler.SetParams(params);
    // The canvas is wider than the 480 of the ruler because the bar at 483 is searched in columns
    // 482 to 484.
    Canvas canvas(500, 23);
    Draw(ruler, canvas);
    EXPECT_EQ(ruler.GetImage(), nullptr) << "drawn without an image";
    // Bars across the line at both ends of the band (23 and 483), the line between.
    for (const int end : {23, 483}) {
        // The line itself takes rows 10 to 12, so dark pixels in rows 7 to 9 and 13 to 16 can come
        // only from the crossing bar.
        EXPECT_GT(canvas.DarkIn(end - 1, 7, end + 2, 10), 0) << end;
        EXPECT_GT(canvas.DarkIn(end - 1, 13, end + 2, 17), 0) << end;
    }
    EXPECT_GT(canvas.DarkIn(100, 10, 110, 13), 0) << "the line";
    EXPECT_EQ(canvas.DarkIn(100, 0, 110, 8), 0);
    // The text stands in the gap in the middle, with no line through it.
    EXPECT_GT(canvas.DarkIn(240, 4, 265, 19), 10);
    EXPECT_EQ(canvas.Golden("horizontal_dimension"), "");
}

// The rulers of a view of 600 by 400 whose page starts at (73, 73), at 100 %.
class RulersTest : public ::testing::Test {
protected:
    RulersTest() {
        rulers.SetAppearance(kColour, u"Tahoma");
        Update();
    }
    void Update() {
        const Math::Rectangle page(73, 73, 673, 873);
        rulers.Update(600, 400, page, page, 100.0f, 0);
    }
    // A guide of the kind at a view coordinate across its ruler.
    Rulers::GuidePosition Guide(int32_t kind, int32_t at) {
        // A horizontal guide has a y position, so it is read off the vertical ruler, and the other
        // way round. FromScreen relies on the parameters set by an earlier Update(). The handle is
        // returned after another Update(), so that call must not invalidate it.
        const Rulers::GuidePosition guide = rulers.AddGuide(kind);
        guide->SetPosition(kind == RulerGuide::kHorizontal
                               ? rulers.GetVerticalRuler().FromScreen(at)
                               : rulers.GetHorizontalRuler().FromScreen(at));
        Update();
        return guide;
    }

    Rulers rulers;
};

TEST_F(RulersTest, GuidesComeOutOfTheRulersAndGoBackIntoThem) {
    // Each case is a press, a release and the number of guides left. Releasing at 23 still counts
    // as on the ruler and drops the guide, while 24 keeps it. A press on the top ruler makes kind
    // 0, on the left ruler kind 1, and in the page area nothing; kind is not looked at when no
    // guide is expected.
    const struct {
        Math::Point press;
        Math::Point release;
        size_t guides;
        int32_t kind;
    } cases[] = {
        {{200, 10}, {200, 23}, 0, 0}, {{200, 10}, {200, 24}, 1, 0}, {{200, 10}, {200, 5}, 0, 0},
        {{10, 200}, {23, 200}, 0, 1}, {{10, 200}, {24, 200}, 1, 1}, {{300, 300}, {300, 320}, 0, 0},
    };
    for (const auto& c : cases) {
        // A new object for each case keeps guides of earlier cases out of the count.
        Rulers fresh;
        fresh.Update(600, 400, Math::Rectangle(73, 73, 673, 873), Math::Rectangle(73, 73, 673, 873),
                     100, 0);
        fresh.OnLButtonDown(c.press);
        fresh.OnLButtonUp(c.release);
        EXPECT_FALSE(fresh.HasCurrentGuide());
        ASSERT_EQ(fresh.GetGuides().size(), c.guides) << c.release.x << " " << c.release.y;
        if (c.guides != 0) {
            EXPECT_TRUE(fresh.GetGuides().front().IsActive());
            EXPECT_EQ(fresh.GetGuides().front().GetKind(), c.kind);
        }
    }
    // Dragging an active guide again moves it; the mouse leaving the view drops a new one.
    rulers.OnLButtonDown(Math::Point(200, 10));
    EXPECT_EQ(rulers.GetCursorKind(Math::Point(200, 150)), 0);
    rulers.OnLButtonUp(Math::Point(200, 150));
    Update();
    ASSERT_EQ(rulers.GetGuides().size(), 1u);
    // The release at y 150 gives 150 - 73 = 77, and the later drag to 250 gives 177.
    EXPECT_FLOAT_EQ(rulers.GetGuides().front().GetPosition(), 77.0f);
    // The x differs from the first drag on purpose of the check: a horizontal guide can be gripped
    // anywhere along its length.
    rulers.OnLButtonDown(Math::Point(400, 150));
    rulers.OnLButtonUp(Math::Point(400, 250));
    EXPECT_FLOAT_EQ(rulers.GetGuides().front().GetPosition(), 177.0f);
    EXPECT_TRUE(rulers.GetGuides().front().IsActive());
    rulers.OnLButtonDown(Math::Point(10, 300));
    EXPECT_TRUE(rulers.HasCurrentGuide());
    rulers.RemoveCurrentGuide();
    EXPECT_FALSE(rulers.HasCurrentGuide());
    // Only the guide being dragged was removed; the one dropped earlier is still there.
    EXPECT_EQ(rulers.GetGuides().size(), 1u);
}

TEST_F(RulersTest, CursorKindsAndHitTests) {
    Guide(RulerGuide::kHorizontal, 150);
    Guide(RulerGuide::kVertical, 250);
    EXPECT_EQ(rulers.GetCursorKind(Math::Point(300, 300)), Rulers::kNoGuide);
    // Points one pixel off a guide, 151 for 150 and 249 for 250, still hit it.
    EXPECT_EQ(rulers.GetCursorKind(Math::Point(300, 151)), 0);
    EXPECT_EQ(rulers.GetCursorKind(Math::Point(249, 300)), 1);
    int32_t kind = -1;
    EXPECT_TRUE(rulers.HitTest(Math::Point(10, 10), kind));
    // In the corner box HitTest returns true and yet reports no guide, so callers need both the
    // result and the kind.
    EXPECT_EQ(kind, Rulers::kNoGuide);
    EXPECT_TRUE(rulers.HitTest(Math::Point(300, 10), kind));
    EXPECT_TRUE(rulers.HitTest(Math::Point(10, 300), kind));
    EXPECT_FALSE(rulers.HitTest(Math::Point(300, 300), kind));
    EXPECT_TRUE(rulers.HitTest(Math::Point(300, 149), kind));
    EXPECT_EQ(kind, 0);
    rulers.ShowRulers(false);
    EXPECT_FALSE(rulers.HitTest(Math::Point(300, 10), kind)) << "a hidden ruler";
    EXPECT_TRUE(rulers.HitTest(Math::Point(10, 10), kind)) << "the corner box stays";
}

TEST_F(RulersTest, EdgesSnapToTheFirstGuideWithinFivePixels) {
    // The order of insertion matters: 100 comes before 102, so an edge at 103 moves by -3 to the
    // first guide although the second is nearer.
    Guide(RulerGuide::kVertical, 100);
    Guide(RulerGuide::kVertical, 102);
    Guide(RulerGuide::kHorizontal, 200);
    const struct {
        Math::Rectangle rectangle;
        bool snapped;
        Math::Point offset;
    } cases[] = {
        {{103, 300, 150, 350}, true, {-3, 0}},  // left edge, first guide only
        {{50, 300, 95, 350}, true, {5, 0}},     // right edge 5 to the left
        {{50, 300, 94, 350}, false, {0, 0}},    // 6 pixels: nothing
        {{300, 196, 350, 260}, true, {0, 4}},   // top edge
        {{300, 150, 350, 205}, true, {0, -5}},  // bottom edge
        {{104, 197, 150, 260}, true, {-4, 3}},  // both directions
    };
    for (const auto& c : cases) {
        // Starting from (99, 99) shows that Snap writes the offset even when nothing snaps.
        Math::Point offset(99, 99);
        EXPECT_EQ(rulers.Snap(c.rectangle, offset), c.snapped) << c.rectangle.left;
        EXPECT_EQ(offset, c.offset) << c.rectangle.left;
    }
    // With the rulers hidden the guides no longer attract: this rectangle snapped by -3 in the
    // first case.
    rulers.ShowRulers(false);
    Math::Point offset(99, 99);
    EXPECT_FALSE(rulers.Snap(Math::Rectangle(103, 300, 150, 350), offset));
    EXPECT_EQ(offset, Math::Point());
}

TEST_F(RulersTest, TheCornerBoxShowsAndHidesTheRulers) {
    Guide(RulerGuide::kHorizontal, 150)->Activate();
    const auto draw = [this](Canvas& canvas) {
        rulers.Draw(canvas.surface, canvas.surface, Math::Matrix());
    };
    Canvas shown(600, 400);
    draw(shown);
    // The cross's short dashes at x 7.7 to 9.7 on rows 4, 6, ... in black.
    EXPECT_GT(shown.DarkIn(7, 10, 11, 11), 0);
    EXPECT_EQ(shown.At(300, 150), RulerGuide::GetGuideColour());
    // The probe is 300 - 73 = 227 pixels into the page band, between the ticks at 200 and 250.
    EXPECT_EQ(shown.At(300, 17), kWhite);
    EXPECT_EQ(shown.Golden("rulers_shown"), "");

    rulers.OnLButtonDown(Math::Point(10, 10));
    // Press and release need not hit the same point; both only have to lie in the corner box for
    // the rulers to toggle.
    rulers.OnLButtonUp(Math::Point(12, 12));
    EXPECT_FALSE(rulers.AreShown());
    Canvas hidden(600, 400);
    draw(hidden);
    EXPECT_EQ(hidden.DarkIn(0, 0, 23, 23), 0) << "no cross";
    EXPECT_EQ(hidden.At(11, 11), kWhite);
    // The box keeps its coloured border when the rulers are hidden; only the cross inside it goes.
    EXPECT_EQ(hidden.At(1, 11), kColour);
    EXPECT_EQ(hidden.At(300, 150), 0u) << "no guide";
    EXPECT_EQ(hidden.At(300, 10), 0u) << "no ruler";
    EXPECT_EQ(rulers.GetGuides().size(), 1u) << "the guides stay";

    rulers.OnLButtonDown(Math::Point(10, 10));
    rulers.OnLButtonUp(Math::Point(10, 10));
    EXPECT_TRUE(rulers.AreShown());
    Canvas again(600, 400);
    draw(again);
    EXPECT_GT(again.DarkIn(7, 10, 11, 11), 0);
    // A press in the corner and a release elsewhere changes nothing.
    rulers.OnLButtonDown(Math::Point(10, 10));
    rulers.OnLButtonUp(Math::Point(300, 300));
    EXPECT_TRUE(rulers.AreShown());
}

TEST_F(RulersTest, DraggedGuidesAreDashedWhiteDroppedOnesSolid) {
    rulers.OnLButtonDown(Math::Point(200, 10));
    // Called for its effect: during a drag GetCursorKind also moves the current guide to the
    // point, here to row 120.
    rulers.GetCursorKind(Math::Point(200, 120));
    Update();
    Canvas dragging(600, 400);
    rulers.Draw(dragging.surface, dragging.surface, Math::Matrix());
    // From x = 23: three pixels on, three off.
    for (int x = 23; x < 41; ++x)
        EXPECT_EQ(dragging.At(x, 120), (x - 23) % 6 < 3 ? kWhite : 0u) << x;
    rulers.OnLButtonUp(Math::Point(200, 120));
    Canvas dropped(600, 400);
    rulers.Draw(dropped.surface, dropped.surface, Math::Matrix());
    // Steps of 5 against a dash period of 6 reach every phase of the pattern, so a line still
    // dashed would be caught.
    for (int x = 23; x < 600; x += 5)
        EXPECT_EQ(dropped.At(x, 120), RulerGuide::GetGuideColour()) << x;
}

TEST_F(RulersTest, TheDimensionStyleShowsNeitherGuidesNorCornerBox) {
    Guide(RulerGuide::kHorizontal, 150)->Activate();
    rulers.SetStyle(Ruler::kDimensionStyle);
    Canvas canvas(600, 400);
    rulers.Draw(canvas.surface, canvas.surface, Math::Matrix());
    // Both probes must find untouched pixels, although the guide is active and rulers are shown.
    EXPECT_EQ(canvas.At(11, 11), 0u);
    EXPECT_EQ(canvas.At(300, 150), 0u);
    // Both dimension lines: the top one across the page band, the left one down it.
    EXPECT_GT(canvas.DarkIn(72, 7, 75, 16), 0);
    EXPECT_GT(canvas.DarkIn(7, 72, 16, 75), 0);
}

}  // namespace
}  // namespace Core
