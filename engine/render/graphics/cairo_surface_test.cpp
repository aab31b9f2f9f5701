/*
 * Draws into small in-memory surfaces and checks the outcome pixel by pixel, by state read back,
 * or against stored golden images. Many tests use a Canvas, which joins an image to a surface over
 * it: they draw through the surface, then lock the image's bits and read single pixels. Probes are
 * mostly placed just inside and just outside an expected edge, so a shift of one pixel shows.
 * Others cover surfaces over a caller's context, compatible off-screen surfaces and use from
 * several threads.
 */
#include "engine/render/graphics/cairo_surface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>

#include "engine/render/graphics/blend_modes.h"
#include "engine/render/graphics/cairo_brush.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_image_attributes.h"
#include "engine/render/graphics/cairo_path.h"
#include "engine/render/graphics/cairo_pen.h"
#include "engine/render/graphics/cairo_region.h"
#include "engine/render/graphics/graphics_test_support.h"

namespace Graphics {
namespace {

using Math::Matrix;
using Math::Point;
using Math::Rectangle;

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// An image-backed surface and its pixels.
struct Canvas {
    // The surface is built over the image the member before it has just created. A background of 0
    // skips the clear and leaves the new image as it is.
    explicit Canvas(uint32_t w = 64, uint32_t h = 64, uint32_t background = 0)
        : image(std::make_shared<CairoImage>(w, h, kImageFormatArgb32)), surface(*image) {
        if (background != 0) {
            surface.Clear(background);
        }
    }
    // Locks for reading and copies the pixel out before unlocking, since the pointer belongs to
    // the lock. Colour comes back with straight alpha: a half-transparent red reads as full red
    // with an alpha near 128.
    uint32_t At(int x, int y) {
        LockedBits bits = image->LockBits(false);
        // The first member of the locked bits is the row length in bytes and the second the start
        // of the data, so the row is found in bytes before the pointer is treated as 32-bit
        // pixels.
        uint32_t p = reinterpret_cast<const uint32_t*>(bits.second + bits.first * y)[x];
        image->UnlockBits();
        return p;
    }
    // The drawn pixels as a PNG-comparable surface.
    std::string Golden(const std::string& name, int tolerance = 2, int allowed = 4) {
        // Paints the image onto a fresh cairo surface, which the comparison reads and which is
        // destroyed here afterwards. Tests take an empty result as a match.
        cairo_surface_t* copy =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(image->GetWidth()),
                                       static_cast<int>(image->GetHeight()));
        cairo_t* cr = cairo_create(copy);
        cairo_set_source_surface(cr, image->GetBitmap()->PaintSurface(), 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        std::string result = GraphicsTest::CompareWithGolden(copy, name, tolerance, allowed);
        cairo_surface_destroy(copy);
        return result;
    }
    // The order of these two members matters: the image is constructed before the surface that
    // draws on it and destroyed after it.
    std::shared_ptr<CairoImage> image;
    CairoSurface surface;
};

// Writes four bytes for each pixel, so a format passed here has to be a 32-bit one.
std::shared_ptr<CairoImage> SolidImage(uint32_t w, uint32_t h, uint32_t argb,
                                       int32_t format = kImageFormatArgb32) {
    auto image = std::make_shared<CairoImage>(w, h, format);
    LockedBits bits = image->LockBits(true);
    for (uint32_t y = 0; y < h; ++y) {
        // Rows are stepped by the stride, which may be longer than the pixels of a row.
        auto* row = reinterpret_cast<uint32_t*>(bits.second + static_cast<size_t>(bits.first) * y);
        for (uint32_t x = 0; x < w; ++x) {
            row[x] = argb;
        }
    }
    image->UnlockBits();
    return image;
}

// ---- State

TEST(CairoSurfaceStateTest, RestoreBringsBackMatrixAlphasAndBlendMode) {
    Canvas c;
    // Values that differ from a new surface's, so a restore that merely reset to defaults would
    // fail the checks.
    c.surface.Transform().Translate(3, 4, false);
    c.surface.strokeAlpha = 0.7f;
    c.surface.fillAlpha = 0.6f;
    c.surface.blendMode = kBlendScreen;
    c.surface.SaveState();
    // Each entry disturbs the state in its own way: one field at a time, then several together, so
    // a field left out of the saved state is found on its own.
    const std::function<void(Surface&)> changes[] = {
        [](Surface& s) { s.Transform().Rotate(30, false); },
        [](Surface& s) { s.strokeAlpha = 0.1f; }, [](Surface& s) { s.fillAlpha = 0.2f; },
        [](Surface& s) { s.blendMode = kBlendDifference; },
        [](Surface& s) {
            s.Transform().Reset();
            s.fillAlpha = 1.0f;
            s.blendMode = 0;
        }};
    // Each round changes, restores, checks and saves again. The save made before the loop and the
    // one closing each round keep exactly one state on the stack for the next change.
    for (const auto& change : changes) {
        change(c.surface);
        c.surface.RestoreState();
        EXPECT_EQ(c.surface.GetTransform(), Matrix::MatrixFromCoefficients(1, 0, 0, 1, 3, 4));
        EXPECT_EQ(c.surface.strokeAlpha, 0.7f);
        EXPECT_EQ(c.surface.fillAlpha, 0.6f);
        EXPECT_EQ(c.surface.blendMode, kBlendScreen);
        c.surface.SaveState();
    }
    // Takes off the state saved by the last round, which leaves the stack empty for the extra
    // restore that follows.
    c.surface.RestoreState();
    // One restore too many is recorded, not obeyed.
    c.surface.RestoreState();
    EXPECT_EQ(c.surface.GetLastStatus(), CAIRO_STATUS_INVALID_RESTORE);
}

TEST(CairoSurfaceStateTest, RestoreBringsBackTheClip) {
    Canvas c;
    c.surface.SaveState();
    CairoPath clip(false);
    clip.AddRectangle(0, 0, 10, 10);
    c.surface.SetClip(clip, CombineMode::Intersect);
    c.surface.RestoreState();
    // Fills the whole canvas with the clip gone. Pixel (40, 40) lies outside the 10 by 10 clip and
    // would stay empty had the restore kept it.
    c.surface.FillRectangle(Rectangle(0, 0, 64, 64), c.surface.CreateBrush(kRed), Matrix());
    EXPECT_EQ(c.At(40, 40), kRed);
}

TEST(CairoSurfaceStateTest, ColourLockKeepsTheCurrentColours) {
    Canvas c;
    // With the lock on, SetPen keeps the current pen object and copies width, dashes, caps, joins,
    // miter limit and transform into it, but not the colour. The given pen therefore differs from
    // a plain one in each of these.
    c.surface.colorLock = true;
    PenPtr current = c.surface.GetPen();
    auto given = std::make_shared<CairoPen>(kRed, 4.0f);
    given->SetDashPattern({2.0f, 1.0f});
    given->SetDashOffset(0.5f);
    given->SetLineCap(kLineCapRound);
    given->SetLineJoin(kLineJoinBevel);
    given->SetMiterLimit(3.0f);
    given->Transform().Translate(1, 2, false);
    c.surface.SetPen(given);
    // Compares the pointers: a pen held from before the call must still be the surface's pen and
    // must show the new width and dashes.
    EXPECT_EQ(c.surface.GetPen(), current);
    EXPECT_EQ(current->GetColor(), 0xFF000000u);
    EXPECT_EQ(current->GetWidth(), 4.0f);
    EXPECT_EQ(current->GetDashPattern(), (std::vector<float>{2.0f, 1.0f}));
    EXPECT_EQ(current->GetDashOffset(), 0.5f);
    EXPECT_EQ(current->GetLineCap(), kLineCapRound);
    EXPECT_EQ(current->GetLineJoin(), kLineJoinBevel);
    EXPECT_EQ(current->GetMiterLimit(), 3.0f);
    EXPECT_EQ(current->GetTransform(), given->GetTransform());
    // A solid pen makes the current pen solid again, not dashed.
    c.surface.SetPen(std::make_shared<CairoPen>(kBlue, 1.0f));
    EXPECT_TRUE(current->GetDashPattern().empty());

    // The same for brushes: a gradient given under the lock leaves the current solid brush and its
    // black in place and hands over its transform alone.
    BrushPtr brush = c.surface.GetBrush();
    auto gradient = std::make_shared<CairoBrush>(Point(0, 0), Point(5, 0), kRed, kBlue);
    gradient->Transform().Translate(7, 0, false);
    c.surface.SetBrush(gradient);
    EXPECT_EQ(c.surface.GetBrush(), brush);
    EXPECT_EQ(brush->GetColor(), 0xFF000000u);
    EXPECT_EQ(brush->GetTransform(), gradient->GetTransform());

    // With the lock off the same pen replaces the current one as an object, instead of being
    // copied into it.
    c.surface.colorLock = false;
    c.surface.SetPen(given);
    EXPECT_EQ(c.surface.GetPen(), given);
}

TEST(CairoSurfaceStateTest, ColourLockWithoutCurrentPenTakesTheGivenOne) {
    // An off-screen surface starts with neither pen nor brush, so there is no colour for the lock
    // to keep and the given objects are taken as they are, colour included.
    Canvas source;
    std::unique_ptr<Surface> offscreen = source.surface.CreateCompatibleSurface(Math::Size(8, 8));
    // A fatal check, because the lines after it use the pointer.
    ASSERT_NE(offscreen, nullptr);
    EXPECT_EQ(offscreen->GetPen(), nullptr);
    EXPECT_EQ(offscreen->GetBrush(), nullptr);
    offscreen->colorLock = true;
    PenPtr pen = offscreen->CreatePen(kRed, 2.0f);
    BrushPtr brush = offscreen->CreateBrush(kBlue);
    offscreen->SetPen(pen);
    offscreen->SetBrush(brush);
    EXPECT_EQ(offscreen->GetPen(), pen);
    EXPECT_EQ(offscreen->GetBrush(), brush);
}

TEST(CairoSurfaceStateTest, ModesReadBack) {
    // Both settings start switched on. Each is turned off and read back, and smoothing is turned
    // on again too.
    Canvas c;
    EXPECT_TRUE(c.surface.IsHighQualityInterpolation());
    c.surface.SetHighQualityInterpolation(false);
    EXPECT_FALSE(c.surface.IsHighQualityInterpolation());
    EXPECT_TRUE(c.surface.IsAntialiasing());
    c.surface.SetAntialiasing(false);
    EXPECT_FALSE(c.surface.IsAntialiasing());
    c.surface.SetAntialiasing(true);
    EXPECT_TRUE(c.surface.IsAntialiasing());
}

// ---- Clip

TEST(CairoSurfaceClipTest, ClipThroughAMatrixLeavesTheMatrix) {
    // The surface matrix moves by (2, 0) and the clip's own by (20, 20), so the square shows
    // whether both were applied and whether the second leaked into the surface.
    Canvas c;
    c.surface.Transform().Translate(2, 0, false);
    CairoPath square(false);
    square.AddRectangle(0, 0, 10, 10);
    c.surface.SetClip(square, CombineMode::Intersect,
                      Matrix::MatrixFromCoefficients(1, 0, 0, 1, 20, 20));
    EXPECT_EQ(c.surface.GetTransform(), Matrix::MatrixFromCoefficients(1, 0, 0, 1, 2, 0));
    // The clip is fixed on the target when it is set, so resetting the matrix now does not move it
    // and the fill can cover the whole canvas.
    c.surface.Transform().Reset();
    c.surface.FillRectangle(Rectangle(0, 0, 64, 64), c.surface.CreateBrush(kRed), Matrix());
    EXPECT_EQ(c.At(22, 20), kRed);  // the square placed at (22, 20) .. (32, 30)
    EXPECT_EQ(c.At(31, 29), kRed);
    EXPECT_EQ(c.At(21, 25), 0u);
    EXPECT_EQ(c.At(32, 25), 0u);
    EXPECT_EQ(c.At(5, 5), 0u);
}

TEST(CairoSurfaceClipTest, CombineModesOfTheClip) {
    // The four flags say what is left in the first area alone, in both, in the second alone and
    // outside them. The table separates Exclude, the first less the second, from Complement, the
    // second less the first.
    struct Case {
        CombineMode mode;
        bool inFirst, inBoth, inSecond, outside;
    };
    // first x 0..20, second x 10..30 (y 0..10); probes at x 5, 15, 25 and 40
    const Case cases[] = {{CombineMode::Replace, false, true, true, false},
                          {CombineMode::Intersect, false, true, false, false},
                          {CombineMode::Union, true, true, true, false},
                          {CombineMode::Xor, true, false, true, false},
                          {CombineMode::Exclude, true, false, false, false},
                          {CombineMode::Complement, false, false, true, false}};
    for (const Case& k : cases) {
        // A new canvas for each mode, since a clip builds on the one before it.
        Canvas c;
        c.surface.SetClip(CairoRegion(Rectangle(0, 10, 20, 0)), CombineMode::Replace);
        c.surface.SetClip(CairoRegion(Rectangle(10, 10, 30, 0)), k.mode);
        // Clear has to obey the clip too: outside it the pixels stay 0.
        c.surface.Clear(kRed);
        int mode = static_cast<int>(k.mode);
        EXPECT_EQ(c.At(5, 5) == kRed, k.inFirst) << mode;
        EXPECT_EQ(c.At(15, 5) == kRed, k.inBoth) << mode;
        EXPECT_EQ(c.At(25, 5) == kRed, k.inSecond) << mode;
        EXPECT_EQ(c.At(40, 5) == kRed, k.outside) << mode;
        // Drawing respects a mask clip as well as a path clip.
        Canvas d;
        // Repeats the clip on a second canvas and draws a rectangle instead of clearing, because
        // the two operations may reach the pixels by different routes.
        d.surface.SetClip(CairoRegion(Rectangle(0, 10, 20, 0)), CombineMode::Replace);
        d.surface.SetClip(CairoRegion(Rectangle(10, 10, 30, 0)), k.mode);
        d.surface.FillRectangle(Rectangle(0, 0, 64, 64), d.surface.CreateBrush(kBlue), Matrix());
        EXPECT_EQ(d.At(5, 5) == kBlue, k.inFirst) << mode;
        EXPECT_EQ(d.At(15, 5) == kBlue, k.inBoth) << mode;
    }
}

TEST(CairoSurfaceClipTest, GetClipIsInDeviceSpace) {
    Canvas c;
    // A clip of 0 to 5 set under a shift of 10 covers 10 to 15 on the target. Pixel (12, 12) is
    // covered in that case, and (2, 2) would be if the region came back in the caller's own
    // coordinates.
    c.surface.Transform().Translate(10, 10, false);
    c.surface.SetClip(CairoRegion(Rectangle(0, 5, 5, 0)), CombineMode::Replace);
    std::shared_ptr<Region> clip = c.surface.GetClip();
    auto* region = dynamic_cast<CairoRegion*>(clip.get());
    ASSERT_NE(region, nullptr);
    cairo_surface_t* mask = region->CreateMask(Matrix(), 32, 32);
    // cairo wants a flush before the pixels are read directly. The mask has one byte per pixel, so
    // a row's stride plus the column gives the index, with 255 for full coverage.
    cairo_surface_flush(mask);
    const uint8_t* data = cairo_image_surface_get_data(mask);
    int stride = cairo_image_surface_get_stride(mask);
    EXPECT_EQ(data[12 * stride + 12], 255);
    EXPECT_EQ(data[2 * stride + 2], 0);
    cairo_surface_destroy(mask);
    c.surface.ResetClip();
    std::shared_ptr<Region> resetClip = c.surface.GetClip();
    auto* reset = dynamic_cast<CairoRegion*>(resetClip.get());
    // A reset clip is unbounded, not a box the size of the target.
    EXPECT_EQ(reset->GetShape()->GetKind(), RegionShape::Kind::Infinite);
}

// ---- Pixels

TEST(CairoSurfacePixelTest, BlackAndWhiteThresholdsTheMean) {
    struct Case {
        uint32_t in;
        uint32_t out;
    };
    // The mean of the three channels is compared with 128. 7F, 80 and 81 add up to 384, a mean of
    // exactly 128, and turn white; 7F, 7F and 80 add up to 382, just below it, and turn black.
    // Pure red has a mean of 85 and yellow 170.
    const Case cases[] = {{0xFF7F8081u, kWhite},      {0xFF7F7F80u, 0xFF000000u},
                          {0xFFFFFFFFu, kWhite},      {0xFF000000u, 0xFF000000u},
                          {0xFFFF0000u, 0xFF000000u}, {0xFFFFFF00u, kWhite}};
    for (const Case& k : cases) {
        Canvas c(4, 4, k.in);
        c.surface.ConvertToBlackAndWhite(2);
        EXPECT_EQ(c.At(1, 1), k.out) << std::hex << k.in;
    }
    // The fourth byte stays: a half-transparent light pixel becomes half-transparent white.
    Canvas half(2, 2, 0x80C0C0C0u);
    half.surface.ConvertToBlackAndWhite(2);
    uint32_t p = half.At(0, 0);
    EXPECT_EQ(p >> 24, 0x80u);
    EXPECT_EQ(p & 0xFFFFFF, 0xFFFFFFu);
}

TEST(CairoSurfacePixelTest, InversionIsInWholePixels) {
    // Three different channel values show that each is inverted separately: 0x10, 0x20 and 0x30
    // become 0xEF, 0xDF and 0xCF.
    Canvas c(16, 16, 0xFF102030u);
    c.surface.InvertRectangle(Rectangle(2.4f, 2.6f, 5.5f, 7.2f), Matrix());  // (2, 3) .. (6, 7)
    EXPECT_EQ(c.At(2, 3), 0xFFEFDFCFu);
    EXPECT_EQ(c.At(5, 6), 0xFFEFDFCFu);
    // Column 6, row 7 and column 1 lie one pixel beyond the right, far and left edges of the
    // rounded rectangle.
    EXPECT_EQ(c.At(6, 4), 0xFF102030u);
    EXPECT_EQ(c.At(3, 7), 0xFF102030u);
    EXPECT_EQ(c.At(1, 4), 0xFF102030u);
    c.surface.InvertTetragon(Math::Tetragon(Rectangle(8, 10, 12, 14)), Matrix());
    EXPECT_EQ(c.At(9, 12), 0xFFEFDFCFu);
    // Two separate boxes: the whole of row 0, and the single pixel (0, 15). The space between them
    // must keep its colour, which the last probe checks.
    CairoRegion region(Rectangle(0, 1, 16, 0));
    region.Unite(CairoRegion(Rectangle(0, 16, 1, 15)));
    c.surface.InvertRegion(region, Matrix());
    EXPECT_EQ(c.At(7, 0), 0xFFEFDFCFu);
    EXPECT_EQ(c.At(0, 15), 0xFFEFDFCFu);
    EXPECT_EQ(c.At(7, 8), 0xFF102030u);
}

TEST(CairoSurfacePixelTest, ShapesThroughACollapsingMatrixDrawNothingAndBreakNothing) {
    Canvas c;
    // The zero matrix sends each point to the origin and has no inverse. Handed to cairo, it would
    // put the context into an error state that sticks, and later drawing would silently do
    // nothing.
    c.surface.Transform().Set(0, 0, 0, 0, 0, 0);
    c.surface.FillRectangle(Rectangle(0, 0, 64, 64), c.surface.CreateBrush(kRed), Matrix());
    c.surface.DrawLine(Point(0, 0), Point(64, 64));
    c.surface.DrawImage(SolidImage(4, 4, kRed));
    c.surface.Transform().Reset();
    EXPECT_EQ(c.At(10, 10), 0u);
    // A NaN in the operation's own matrix, while the surface matrix is sound again, must be
    // refused in the same way.
    c.surface.FillRectangle(Rectangle(0, 0, 64, 64), c.surface.CreateBrush(kRed),
                            Matrix::MatrixFromCoefficients(1, 0, 0, 1, NAN, 0));
    EXPECT_EQ(c.At(10, 10), 0u);
    // An ordinary fill has to work after all this, and the status shows that no error was left on
    // the context.
    c.surface.FillRectangle(Rectangle(0, 0, 64, 64), c.surface.CreateBrush(kBlue), Matrix());
    EXPECT_EQ(c.At(10, 10), kBlue);
    EXPECT_EQ(c.surface.GetLastStatus(), CAIRO_STATUS_SUCCESS);
}

TEST(CairoSurfacePixelTest, FillDrawOrders) {
    // Paint outlines first: the fill covers the inner half of a thick outline.
    Canvas paint(32, 32);
    paint.surface.SetPen(paint.surface.CreatePen(kBlue, 4.0f));
    paint.surface.SetBrush(paint.surface.CreateBrush(kRed));
    paint.surface.PaintRectangle(Rectangle(8, 8, 24, 24));
    // The outline is 4 wide and centred on x 8, so it covers columns 6 to 9. Column 9 is in its
    // inner half and column 7 in its outer half, so the first tells the order of drawing and the
    // second proves the outline was drawn at all.
    EXPECT_EQ(paint.At(9, 16), kRed);
    EXPECT_EQ(paint.At(7, 16), kBlue);
    Canvas fillDraw(32, 32);
    fillDraw.surface.FillDrawRectangle(Rectangle(8, 8, 24, 24),
                                       fillDraw.surface.CreatePen(kBlue, 4.0f),
                                       fillDraw.surface.CreateBrush(kRed), Matrix());
    EXPECT_EQ(fillDraw.At(9, 16), kBlue);
    EXPECT_EQ(fillDraw.At(16, 16), kRed);
}

TEST(CairoSurfacePixelTest, FillPolygonWindsAndPaintPolygonAlternates) {
    // A square traced twice round: winding fills the middle, alternate leaves it empty.
    const Point twice[] = {{4, 4}, {28, 4}, {28, 28}, {4, 28}, {4, 4}, {28, 4}, {28, 28}, {4, 28}};
    Canvas fill(32, 32);
    // The middle is encircled twice in the same direction. A count of 2 is not zero, so the
    // winding rule fills it, and it is even, so the alternating rule of PaintPolygon does not.
    fill.surface.FillPolygon(twice, fill.surface.CreateBrush(kRed), Matrix());
    EXPECT_EQ(fill.At(16, 16), kRed);
    Canvas paint(32, 32);
    // No pen, so an outline cannot add ink and the result depends on the fill alone.
    paint.surface.SetPen(nullptr);
    paint.surface.SetBrush(paint.surface.CreateBrush(kRed));
    paint.surface.PaintPolygon(twice);
    EXPECT_EQ(paint.At(16, 16), 0u);
}

// ---- Images

TEST(CairoSurfaceImageTest, FillAlphaHalvesTheImage) {
    Canvas c(8, 8);
    c.surface.fillAlpha = 0.5f;
    c.surface.DrawImage(SolidImage(4, 4, kRed));
    uint32_t p = c.At(1, 1);
    // Half of 255 falls between two whole values, hence the tolerance of one. The colour itself is
    // compared exactly, since straight alpha leaves the red at 255.
    EXPECT_NEAR(static_cast<int>(p >> 24), 128, 1);
    EXPECT_EQ(p & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(c.At(5, 5), 0u);
    Canvas full(8, 8);
    full.surface.DrawImage(SolidImage(4, 4, kRed));
    EXPECT_EQ(full.At(3, 3), kRed);
    // Passes if it returns: a null image must be ignored.
    full.surface.DrawImage(nullptr);
}

TEST(CairoSurfaceImageTest, WideImageIsDrawnInTheLimitedForm) {
    auto wide = SolidImage(40000, 100, kRed);
    Canvas c(64, 8);
    c.surface.fillAlpha = 0.5f;  // not used by the limited form
    // Scales 40000 columns onto 64 pixels, a factor of 0.0016, so the 32767 columns drawn end at
    // 52.4. Column 51 is then full and column 54 empty, with the partly covered one between them
    // left unprobed.
    c.surface.Transform().Set(64.0f / 40000.0f, 0, 0, 1, 0, 0);
    c.surface.DrawImage(wide);
    // 32767 columns cover 52.4 of the 64 pixels
    EXPECT_EQ(c.At(30, 2), kRed);
    EXPECT_EQ(c.At(51, 2), kRed);
    EXPECT_EQ(c.At(54, 2), 0u);
    EXPECT_EQ(c.At(60, 2), 0u);
}

TEST(CairoSurfaceImageTest, MaskIsStretchedWithTheImageAndSqueezedBack) {
    // A 20 x 5 mask, white on the left half: combined at 20 x 10, drawn back into 10 x 10.
    auto mask = std::make_shared<CairoImage>(20, 5, kImageFormatRgb24);
    LockedBits bits = mask->LockBits(true);
    for (int y = 0; y < 5; ++y) {
        // Three bytes per pixel in this format, and each is set to the same value, so their order
        // does not matter.
        for (int x = 0; x < 10; ++x) {
            std::memset(bits.second + bits.first * y + 3 * x, 0xFF, 3);
        }
    }
    mask->UnlockBits();
    Canvas c(16, 16);
    c.surface.DrawMaskedImage(SolidImage(10, 10, kRed), mask);
    // Image column 1 falls on mask column 2 and column 3 on 6, both white. Column 8 falls on 16,
    // in the black half.
    EXPECT_EQ(c.At(1, 1), kRed);
    EXPECT_EQ(c.At(3, 8), kRed);
    EXPECT_EQ(c.At(8, 5), 0u);
    EXPECT_EQ(c.At(12, 5), 0u);  // nothing beyond the image's own 10 x 10

    // A stencil mask (format 6) works the other way round: black lets the image through.
    auto stencil = std::make_shared<CairoImage>(10, 10, kImageFormatStencil);
    bits = stencil->LockBits(true);
    for (int y = 0; y < 10; ++y) {
        // One bit per pixel with the highest bit leftmost: 0x1F is 00011111, so columns 0 to 2 are
        // black and 3 to 7 white. Columns 8 and 9 belong to the next byte and are not probed.
        bits.second[bits.first * y] = 0x1F;  // columns 3 .. 7 white
    }
    stencil->UnlockBits();
    Canvas s(16, 16);
    s.surface.DrawMaskedImage(SolidImage(10, 10, kBlue), stencil);
    EXPECT_EQ(s.At(1, 4), kBlue);
    EXPECT_EQ(s.At(5, 4), 0u);
}

TEST(CairoSurfaceImageTest, MultiplyOverWhiteKeepsTheSourceAndOverNothingIsTheSource) {
    Canvas white(8, 8, kWhite);
    // Multiplying by white leaves the source colour unchanged, and where nothing is drawn yet
    // there is no colour to multiply with, so both canvases must show the same orange.
    white.surface.blendMode = kBlendMultiply;
    white.surface.DrawImage(SolidImage(4, 4, 0xFFFF8000u));
    EXPECT_EQ(white.At(2, 2), 0xFFFF8000u);
    EXPECT_EQ(white.At(6, 6), kWhite);
    Canvas empty(8, 8);
    empty.surface.blendMode = kBlendMultiply;
    empty.surface.DrawImage(SolidImage(4, 4, 0xFFFF8000u));
    EXPECT_EQ(empty.At(2, 2), 0xFFFF8000u);
    EXPECT_EQ(empty.At(6, 6), 0u);
    // Difference of white over a colour inverts it, under the surface matrix.
    Canvas grey(8, 8, 0xFF204060u);
    grey.surface.blendMode = kBlendDifference;
    grey.surface.Transform().Translate(4, 4, false);
    grey.surface.DrawImage(SolidImage(2, 2, kWhite));
    // Compared with the library's own single-pixel blend, and then with a value worked out by
    // hand: 0xFF less 0x60 is 0x9F.
    EXPECT_EQ(grey.At(4, 4), BlendPixel(kBlendDifference, kWhite, 0xFF204060u));
    EXPECT_NEAR(static_cast<int>(grey.At(4, 4) & 0xFF), 0x9F, 1);
    EXPECT_EQ(grey.At(2, 2), 0xFF204060u);
}

TEST(CairoSurfaceImageTest, AttributesAdjustColoursAndSnapToPixels) {
    Canvas c(16, 16);
    auto attributes = std::make_shared<CairoImageAttributes>();
    attributes->SetRemapTable({{kRed, kBlue}});
    // An offset of 0.3 puts the image at 0.3 to 4.3. Snapped outward it covers five whole pixels,
    // so pixel (4, 4) is full blue instead of a pale edge. The remap from red to blue shows the
    // attributes were applied.
    c.surface.Transform().Translate(0.3f, 0.3f, false);
    c.surface.DrawImage(SolidImage(4, 4, kRed), attributes);
    // snapped to (0, 0) .. (5, 5) device pixels
    EXPECT_EQ(c.At(0, 0), kBlue);
    EXPECT_EQ(c.At(4, 4), kBlue);
    EXPECT_EQ(c.At(6, 6), 0u);
    // The snapping must leave the caller's matrix at its fractional offset.
    EXPECT_TRUE(c.surface.GetTransform() == Matrix::MatrixFromCoefficients(1, 0, 0, 1, 0.3f, 0.3f));
}

TEST(CairoSurfaceImageTest, ImageSnappedToNoHeightDrawsNothingAndKeepsTheSurfaceSound) {
    // Under a strong shear the box snapped to pixels comes back with no height: nothing is
    // drawn, and the drawing context stays out of the error state that would leak a pattern on
    // every later paint.
    Canvas c(16, 16);
    auto attributes = std::make_shared<CairoImageAttributes>();
    c.surface.Transform().Set(2.5f, 2.5f, 0.0f, -0.01f, 2.0f, 2.02f);
    // Repeated because an error left by one call would show in the state the next one starts from.
    for (int i = 0; i < 3; ++i) {
        c.surface.DrawImage(SolidImage(2, 2, kRed), attributes);
    }
    EXPECT_EQ(c.surface.GetLastStatus(), CAIRO_STATUS_SUCCESS);
    c.surface.Transform().Reset();
    // A plain image after the matrix is reset proves that the context still draws.
    c.surface.DrawImage(SolidImage(4, 4, kBlue));
    EXPECT_EQ(c.At(1, 1), kBlue);
    EXPECT_EQ(c.surface.GetLastStatus(), CAIRO_STATUS_SUCCESS);
}

TEST(CairoSurfaceImageTest, IndexedImageCannotBeDrawnInto) {
    // A surface over an 8-bit image accepts the calls, but the bytes must stay as they were. A
    // clear, a fill and a conversion are each tried before the first byte is checked.
    CairoImage gray(8, 8, kImageFormatGray8);
    CairoSurface surface(gray);
    surface.Clear(kRed);
    surface.FillRectangle(Rectangle(0, 0, 8, 8), surface.CreateBrush(kRed), Matrix());
    surface.ConvertToBlackAndWhite(2);
    LockedBits bits = gray.LockBits(false);
    EXPECT_EQ(bits.second[0], 0);
    gray.UnlockBits();
    // Such a surface can still make a compatible one to draw on.
    EXPECT_EQ(surface.CreateCompatibleSurface(Math::Size(4, 4))->GetPixelSize(), Math::Size(4, 4));
}

// ---- Text

TEST(CairoSurfaceTextTest, WithoutFontNothingIsDrawnOrMeasured) {
    Canvas c(32, 32);
    // Both forms of DrawText are tried without a font, with and without a layout rectangle.
    c.surface.DrawText(u"Hello", Rectangle(0, 0, 32, 32));
    c.surface.DrawText(u"Hello");
    EXPECT_EQ(c.surface.MeasureText(u"Hello"), Math::Size(0, 0));
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // A fatal check stops at the first stray pixel; otherwise a filled canvas would report
            // 1024 failures.
            ASSERT_EQ(c.At(x, y), 0u);
        }
    }
}

TEST(CairoSurfaceTextTest, MeasureAndDraw) {
    Canvas c(64, 64, kWhite);
    c.surface.SetFont(u"DejaVu Sans", 12.0f);
    Math::Size one = c.surface.MeasureText(u"Hello");
    // The bounds are wide because glyph widths differ a little between font versions and rendering
    // settings.
    EXPECT_GT(one.width, 20.0f);
    EXPECT_LT(one.width, 40.0f);
    EXPECT_GT(one.height, 12.0f);
    // trailing spaces count; two lines are twice as high
    EXPECT_GT(c.surface.MeasureText(u"Hello  ").width, one.width);
    EXPECT_FLOAT_EQ(c.surface.MeasureText(u"Hello\nHello").height, 2 * one.height);
    // sizes in points at 96 dpi: 9 points are 12 pixels
    Math::Size points = c.surface.MeasureText(u"DejaVu Sans", 9.0f, u"Hello");
    EXPECT_NEAR(points.width, one.width, 0.01f);
    // Without a rectangle the text starts at the origin, so some ink must fall in the first 16 by
    // 16 pixels. The test does not depend on the exact glyph shapes.
    c.surface.DrawText(u"Hi");
    bool inked = false;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            inked = inked || c.At(x, y) != kWhite;
        }
    }
    EXPECT_TRUE(inked);
    // Centred in the layout rectangle and clipped to it.
    Canvas centred(64, 20, kWhite);
    centred.surface.SetFont(u"DejaVu Sans", 12.0f);
    centred.surface.DrawText(u"ii", Rectangle(0, 0, 64, 20));
    // Records the leftmost and rightmost column holding ink. Their midpoint should be near 32,
    // half of 64, with 3 pixels allowed for the spacing around the glyphs.
    int first = 64, last = -1;
    for (int x = 0; x < 64; ++x) {
        for (int y = 0; y < 20; ++y) {
            if (centred.At(x, y) != kWhite) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    EXPECT_NEAR((first + last) / 2.0, 32.0, 3.0);
}

TEST(CairoSurfaceTextTest, LongLineIsShortenedInTheMiddle) {
    Canvas c(64, 20, kWhite);
    c.surface.SetFont(u"DejaVu Sans", 10.0f);
    // The path is far wider than the 40 pixels between x 10 and 50. The columns probed lie on both
    // sides of that band, so text running over at either end is caught.
    c.surface.DrawText(u"/a/very/long/folder/name/file.pdf", Rectangle(10, 0, 50, 20));
    for (int y = 0; y < 20; ++y) {
        for (int x : {0, 5, 55, 63}) {
            ASSERT_EQ(c.At(x, y), kWhite) << x << "," << y;
        }
    }
}

// ---- Surfaces over contexts and between surfaces

TEST(CairoSurfaceKindsTest, OnScreenDrawsInTheCallersSpaceAndClip) {
    // Stands in for a window whose context arrives already moved by (8, 8) and clipped to 10 by
    // 10, which leaves pixels 8 to 17 drawable in each direction.
    cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
    cairo_t* cr = cairo_create(window);
    cairo_translate(cr, 8, 8);
    cairo_rectangle(cr, 0, 0, 10, 10);
    cairo_clip(cr);
    {
        // The inner block ends the surface's life before the context it draws on is destroyed.
        CairoSurface surface(cr, Math::Size(10, 10));
        surface.FillRectangle(Rectangle(0, 0, 64, 64), surface.CreateBrush(kRed), Matrix());
        surface.ResetClip();  // the caller's clip stays
        // Starts at -8, which is the window's own corner in the caller's space, so the fill would
        // reach pixel (0, 0) if resetting the clip had removed the caller's.
        surface.FillRectangle(Rectangle(-8, -8, 64, 64), surface.CreateBrush(kRed), Matrix());
        // The size reported is that of the target underneath, not the 10 by 10 passed in.
        EXPECT_EQ(surface.GetPixelSize(), Math::Size(32, 32));
        EXPECT_EQ(surface.GetResolution(), Math::Size(96, 96));
    }
    EXPECT_EQ(GraphicsTest::PixelAt(window, 8, 8), kRed);
    EXPECT_EQ(GraphicsTest::PixelAt(window, 17, 17), kRed);
    EXPECT_EQ(GraphicsTest::PixelAt(window, 7, 7), 0u);
    EXPECT_EQ(GraphicsTest::PixelAt(window, 18, 10), 0u);
    cairo_destroy(cr);
    cairo_surface_destroy(window);
}

TEST(CairoSurfaceKindsTest, CompatibleSurfacesAndCopies) {
    Canvas screen(32, 32, kWhite);
    std::unique_ptr<Surface> offscreen = screen.surface.CreateCompatibleSurface(Math::Size(16, 16));
    ASSERT_NE(offscreen, nullptr);
    // A surface made by CreateCompatibleSurface cannot make another, and says so with a null
    // pointer.
    EXPECT_EQ(offscreen->CreateCompatibleSurface(Math::Size(4, 4)), nullptr);
    EXPECT_EQ(offscreen->GetPixelSize(), Math::Size(16, 16));
    offscreen->Clear(kBlue);
    // Copies 8 by 8 pixels to (4, 4), so they cover 4 to 11 and pixel 12 keeps its white.
    EXPECT_TRUE(offscreen->CopyTo(screen.surface, Math::Size(8, 8),
                                  Matrix::MatrixFromCoefficients(1, 0, 0, 1, 4, 4), Matrix()));
    EXPECT_EQ(screen.At(4, 4), kBlue);
    EXPECT_EQ(screen.At(11, 11), kBlue);
    EXPECT_EQ(screen.At(12, 12), kWhite);
    // Stretches the 16 by 16 source over 32 by 4 pixels starting at row 28. Pixel (30, 30) is
    // beyond the source's own width, so it is blue only if the picture was widened.
    EXPECT_TRUE(offscreen->StretchCopyTo(screen.surface, Math::Size(32, 4), Math::Size(16, 16),
                                         Matrix::MatrixFromCoefficients(1, 0, 0, 1, 0, 28),
                                         Matrix()));
    EXPECT_EQ(screen.At(30, 30), kBlue);
    // A copy of no size reports failure.
    EXPECT_FALSE(offscreen->CopyTo(screen.surface, Math::Size(0, 0), Matrix(), Matrix()));

    // Resizing to nothing keeps the bitmap; to a new size makes a new one.
    offscreen->Resize(Math::Size(0, 0), &screen.surface);
    EXPECT_EQ(offscreen->GetPixelSize(), Math::Size(16, 16));
    offscreen->Resize(20u, 10u, &screen.surface);
    EXPECT_EQ(offscreen->GetPixelSize(), Math::Size(20, 10));
    // A width of 40000 is more than a bitmap can have, and this is reported by an exception,
    // unlike the empty size, which is ignored.
    EXPECT_THROW(offscreen->Resize(Math::Size(40000, 10), &screen.surface), std::runtime_error);
}

TEST(CairoSurfaceKindsTest, SurfaceIsUsableFromSeveralThreads) {
    // Each operation is atomic under the surface's lock; sequences of operations are not, so
    // the threads place their stripes through the operation's own matrix argument and only
    // push and pop states around it.
    Canvas c(64, 64);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The canvas is shared by reference, but the index is captured by value because the loop
        // changes it while earlier threads are running.
        threads.emplace_back([&c, t] {
            // Each thread owns its placing matrix. The surface's matrix is not changed by any of
            // them, so a restore that pops a state saved by another thread brings back the same
            // values.
            Matrix place;
            place.Translate(static_cast<float>(t * 16), 0, false);
            for (int i = 0; i < 200; ++i) {
                c.surface.SaveState();
                c.surface.FillRectangle(Rectangle(0, 0, 16, 64),
                                        c.surface.CreateBrush(0xFF000000u | (t * 60)), place);
                c.surface.RestoreState();
            }
        });
    }
    for (std::thread& t : threads) {
        // Reading starts after the last thread has finished. Each stripe has its own blue, 0, 60,
        // 120 or 180, so a fill that used another thread's brush or place shows at the stripe's
        // centre.
        t.join();
    }
    for (uint32_t t = 0; t < 4; ++t) {
        EXPECT_EQ(c.At(t * 16 + 8, 32), 0xFF000000u | (t * 60)) << "stripe " << t;
    }
}

// ---- Golden images

TEST(CairoSurfaceGoldenTest, RoundRectangleRadiusIsClamped) {
    Canvas c(64, 64, kWhite);
    // 40 x 20 with radius 50: drawn with radius 10
    c.surface.FillDrawRoundRectangle(Rectangle(12, 42, 52, 22), 50.0f,
                                     c.surface.CreatePen(kBlue, 2.0f),
                                     c.surface.CreateBrush(0xFFFFC000u), Matrix());
    EXPECT_EQ(c.Golden("round_rectangle_clamp"), "");
    EXPECT_EQ(c.At(13, 23), kWhite);  // the corner is cut
    EXPECT_EQ(c.At(32, 32), 0xFFFFC000u);
}

TEST(CairoSurfaceGoldenTest, RoundedPolygonArcs) {
    Canvas c(64, 64, kWhite);
    c.surface.SetAntialiasing(true);
    CairoPath path(false);
    // An L shape with five outward corners and one inward corner at (28, 36). The arc there turns
    // the opposite way to the others, which a rounding that assumes one direction would get wrong.
    const Point ell[] = {{8, 8}, {8, 56}, {56, 56}, {56, 36}, {28, 36}, {28, 8}};
    path.AddRoundedPolygon(ell, 8.0f);
    c.surface.SetBrush(c.surface.CreateBrush(0xFF40A040u));
    c.surface.FillPath(path);
    c.surface.SetPen(c.surface.CreatePen(0xFF000000u, 1.0f));
    c.surface.DrawPath(path);
    EXPECT_EQ(c.Golden("rounded_polygon"), "");
}

TEST(CairoSurfaceGoldenTest, RegionUnionExcludeAndBowTie) {
    Canvas c(64, 64, kWhite);
    // Two overlapping boxes, x 4 to 36 by y 4 to 28 and x 20 to 60 by y 16 to 40, less a small one
    // inside their overlap. The hole must go from the union, not from one of the boxes alone.
    CairoRegion region(Rectangle(4, 28, 36, 4));
    region.Unite(CairoRegion(Rectangle(20, 40, 60, 16)));
    region.Exclude(CairoRegion(Rectangle(24, 24, 32, 20)));
    c.surface.FillRegion(region, c.surface.CreateBrush(0xFF3060C0u), Matrix());
    // The corners are given out of order on purpose, so two sides cross at (32, 52) and the figure
    // falls into two triangles meeting there.
    Math::Tetragon bowTie(Point(4, 44), Point(60, 60), Point(4, 60), Point(60, 44));
    c.surface.FillRegion(CairoRegion(bowTie), c.surface.CreateBrush(0xFFC03030u), Matrix());
    EXPECT_EQ(c.Golden("region_union_exclude_bowtie"), "");
    EXPECT_EQ(c.At(28, 22), kWhite);  // the excluded hole
    EXPECT_EQ(c.At(10, 10), 0xFF3060C0u);
}

// A region's coverage is made only over the pixels it can reach: each area below, a box with a
// second one taken away or added, is filled with an opaque brush on white, and the pixels named
// are as the area's geometry gives them (pixel centres inside the area, the surface drawing
// without smoothing).
TEST(CairoSurfaceTest, FillRegionCoversWhatTheAreaCoversAndNothingElse) {
    constexpr uint32_t kInk = 0xFF204080u;
    struct Box {
        float x0, y0, x1, y1;
    };
    struct Pixel {
        int x, y;
        bool filled;
    };
    // The second box is taken away from the first or united with it, and the turned flag adds a
    // rotation to the matrix. The pixels are the probes with the answer expected for each.
    struct Case {
        const char* name;
        Box first;
        bool takenAway;
        Box second;
        bool turned;
        std::vector<Pixel> pixels;
    };
    // In the first case rows 10.5 to 31 lose 10 to 30, which leaves row 30 alone. In the case
    // partly outside, the first box is cut to x 0 to 10 and y 30 to 40 by the surface's edges, and
    // the second lies wholly beyond them.
    const Case cases[] = {
        {"a strip left below a box across the area",
         {5, 10.5f, 35, 31},
         true,
         {0, 10, 40, 30},
         false,
         {{20, 29, false},
          {20, 30, true},
          {5, 30, true},
          {34, 30, true},
          {20, 31, false},
          {4, 30, false}}},
        {"a strip left right of a box down the area",
         {0, 0, 30, 10},
         true,
         {-5, -5, 10, 15},
         false,
         {{5, 5, false}, {9, 5, false}, {10, 5, true}, {29, 9, true}, {30, 5, false}}},
        {"a box taken away whole",
         {5, 5, 20, 20},
         true,
         {0, 0, 25, 25},
         false,
         {{5, 5, false}, {12, 12, false}, {19, 19, false}}},
        {"a hole",
         {2, 2, 38, 38},
         true,
         {10, 10, 30, 30},
         false,
         {{2, 2, true}, {37, 37, true}, {20, 20, false}, {9, 20, true}, {30, 20, true}}},
        {"two boxes far apart",
         {2, 2, 6, 6},
         false,
         {30, 30, 34, 34},
         false,
         {{4, 4, true}, {32, 32, true}, {18, 18, false}, {6, 6, false}, {29, 29, false}}},
        {"partly outside the surface",
         {-10, 30, 10, 50},
         false,
         {100, 100, 120, 120},
         false,
         {{0, 39, true}, {9, 30, true}, {10, 30, false}, {5, 29, false}}},
        // Turned an eighth of the way round about the origin and moved 20 to the right: the
        // square's corners at (20, 0), (34.1, 14.1), (20, 28.3), (5.9, 14.1); the corner taken
        // away reaches (20, 7.1) from the top one.
        {"turned",
         {0, 0, 20, 20},
         true,
         {0, 0, 5, 5},
         true,
         {{20, 14, true},
          {30, 14, true},
          {36, 14, false},
          {8, 14, true},
          {20, 3, false},
          {20, 27, true},
          {20, 29, false}}},
    };
    // The rectangle takes its y values second and fourth, and the larger goes first, so the box's
    // corners are reordered here.
    const auto regionOf = [](const Box& box) {
        return CairoRegion(Rectangle(box.x0, box.y1, box.x1, box.y0));
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CairoRegion area = regionOf(test.first);
        if (test.takenAway)
            area.Exclude(regionOf(test.second));
        else
            area.Unite(regionOf(test.second));
        Matrix matrix;
        if (test.turned) {
            // Turned first and moved second. The other order would swing the shift round as well
            // and put the square elsewhere.
            matrix.Rotate(45, false);
            matrix.Translate(20, 0, false);
        }
        Canvas c(40, 40, kWhite);
        c.surface.FillRegion(area, c.surface.CreateBrush(kInk), matrix);
        for (const Pixel& pixel : test.pixels)
            EXPECT_EQ(c.At(pixel.x, pixel.y), pixel.filled ? kInk : kWhite)
                << pixel.x << ", " << pixel.y;
    }
}

// Smoothed, a box less a box covers each edge pixel by the area left of it: what is left of the
// box from (0.5, 2) to (20, 7.5) less the one from x 5.25 on reaches half of column 0, a quarter
// of column 5 and half of row 7.
TEST(CairoSurfaceTest, FillRegionSmoothsTheEdgesOfABoxLessABoxByTheAreaLeft) {
    struct Case {
        int x;
        int y;
        double coverage;
    };
    // Where two cut edges meet, the shares multiply: column 0 and row 7 are each half covered,
    // giving 0.25 at (0, 7), and a quarter of column 5 in the same row gives 0.125.
    const Case cases[] = {{0, 4, 0.5}, {1, 4, 1.0},  {4, 4, 1.0},   {5, 4, 0.25},
                          {6, 4, 0.0}, {3, 1, 0.0},  {3, 2, 1.0},   {3, 7, 0.5},
                          {3, 8, 0.0}, {0, 7, 0.25}, {5, 7, 0.125}, {12, 4, 0.0}};
    CairoRegion area(Rectangle(0.5f, 7.5f, 20, 2));
    // The box taken away reaches past the first one above, below and to the right, so its left
    // edge at 5.25 is the one edge it adds.
    area.Exclude(CairoRegion(Rectangle(5.25f, 20, 40, -5)));
    Canvas c(24, 12, kWhite);
    c.surface.SetAntialiasing(true);
    c.surface.FillRegion(area, c.surface.CreateBrush(0xFF000000u), Matrix());
    for (const Case& test : cases) {
        // Black on white leaves the same grey in each channel, so reading one is enough. A
        // coverage of 0.25 should give about 191, and the tolerance of 3 allows for rounding in
        // the coverage.
        const int grey = static_cast<int>(c.At(test.x, test.y) & 0xFFu);
        EXPECT_NEAR(grey, 255.0 * (1.0 - test.coverage), 3.0) << test.x << ", " << test.y;
    }
}

TEST(CairoSurfaceGoldenTest, TextureAndGradientBrushTransforms) {
    Canvas c(64, 64, kWhite);
    auto tile = std::make_shared<CairoImage>(4, 4, kImageFormatArgb32);
    LockedBits bits = tile->LockBits(true);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // A checkerboard of 2 by 2 blocks: a pixel is dark where it is in the first half both
            // ways or in the second half both ways. The tile is small enough for its repeats to
            // show after being turned and doubled.
            reinterpret_cast<uint32_t*>(bits.second + bits.first * y)[x] =
                (x < 2) == (y < 2) ? 0xFF202020u : 0xFFE0E0E0u;
        }
    }
    tile->UnlockBits();
    auto texture = std::make_shared<CairoBrush>(*tile);
    texture->Transform().Rotate(45, false);
    texture->Transform().ScalePercent(200, false);
    c.surface.FillRectangle(Rectangle(0, 0, 64, 30), texture, Matrix());
    auto gradient = std::make_shared<CairoBrush>(Point(0, 0), Point(32, 0), kRed, kBlue);
    gradient->Transform().Translate(8, 0, false);
    c.surface.FillRectangle(Rectangle(0, 34, 64, 64), gradient, Matrix());
    EXPECT_EQ(c.Golden("brush_transforms", 3, 8), "");
    EXPECT_GE((c.At(8, 50) >> 16) & 0xFF, 0xF0u);  // the gradient starts at x 8 after the move
    EXPECT_LE(c.At(8, 50) & 0xFF, 0x10u);
}

TEST(CairoSurfaceGoldenTest, PenCapsJoinsAndDashes) {
    Canvas c(64, 64, kWhite);
    c.surface.SetAntialiasing(true);
    // One line for each of the three cap styles, at y 8, 18 and 28. With a width of 6, caps that
    // reach past the line's ends add 3 pixels on each side.
    for (int cap = 0; cap < 3; ++cap) {
        auto pen = std::make_shared<CairoPen>(0xFF000000u, 6.0f);
        pen->SetLineCap(cap);
        float y = 8.0f + cap * 10.0f;
        c.surface.DrawLine(Point(10, y), Point(30, y), pen, Matrix());
    }
    // Two steep legs meeting in a narrow angle, where the three joins differ most.
    const Point zigzag[] = {{40, 10}, {50, 26}, {60, 10}};
    for (int join = 0; join < 3; ++join) {
        auto pen = std::make_shared<CairoPen>(0xFF2040C0u, 4.0f);
        pen->SetLineJoin(join);
        PathData data(false);
        CairoPath path(false);
        path.AddLine(zigzag[0], zigzag[1]);
        path.AddLine(zigzag[1], zigzag[2]);
        path.Transform().Translate(0, join * 12.0f - 0.0f, false);
        path.Transform().ScalePercentXY(100, 100, false);
        c.surface.SetPen(pen);
        if (join > 0) {
            // moved down by 12 per join, applied through the path matrix once
            CairoPath placed(false);
            placed.AddLine(zigzag[0], zigzag[1]);
            placed.AddLine(zigzag[1], zigzag[2]);
            placed.TransformPoints(Matrix::MatrixFromCoefficients(1, 0, 0, 1, 0, join * 12.0f));
            c.surface.DrawPath(placed);
        } else {
            c.surface.DrawPath(path);
        }
    }
    // The line starts at x 4 and the pattern counts in pen widths of 2, so the first dash covers x
    // 4 to 10 and the first gap 10 to 12. Pixels 6 and 11 below are one of each.
    auto dashed = std::make_shared<CairoPen>(0xFFC02020u, 2.0f);
    dashed->SetDashPattern({3.0f, 1.0f});  // in pen widths: 6 on, 2 off
    c.surface.DrawLine(Point(4, 44), Point(60, 44), dashed, Matrix());
    // A width of 0 must stay one pixel under any scale. The matrix stretches y eightfold and
    // shifts it back, 54 * 8 - 378 = 54, so a pen scaled with the drawing would be visibly thicker
    // while the line stays in place.
    auto hairline = std::make_shared<CairoPen>(0xFF008000u, 0.0f);
    c.surface.DrawLine(Point(4, 54), Point(60, 54), hairline,
                       Matrix::MatrixFromCoefficients(1, 0, 0, 8, 0, -378));  // still one pixel
    EXPECT_EQ(c.Golden("pen_caps_joins_dashes"), "");
    EXPECT_NE(c.At(6, 44), kWhite);   // a dash
    EXPECT_EQ(c.At(11, 44), kWhite);  // a gap of 2 pen widths... from 12 to 16
    // The hairline on the border of rows 53 and 54 is one of them in full colour, not both
    // half pale.
    EXPECT_EQ((c.At(30, 53) == 0xFF008000u) + (c.At(30, 54) == 0xFF008000u), 1);
    EXPECT_EQ((c.At(30, 53) == kWhite) + (c.At(30, 54) == kWhite), 1);
}

TEST(CairoSurfaceGoldenTest, ConcaveRectangle) {
    Canvas c(64, 64, kWhite);
    // The 100 x 40 rectangle with depth 10, at half size: grown to 105 x 43, bows 2.15 and 5.25.
    c.surface.Transform().Set(0.5f, 0, 0, 0.5f, 0, 0);
    // The growth turns x 10 to 110 into 7 to 112 and y 20 to 60 into 19 to 62. A twentieth of 105
    // and of 43 is below the depth of 10, so the limits decide the bows.
    c.surface.FillDrawConcaveRectangle(Rectangle(10, 60, 110, 20), 10.0f,
                                       c.surface.CreatePen(0xFF000000u, 1.0f),
                                       c.surface.CreateBrush(0xFFFFE080u), Matrix());
    EXPECT_EQ(c.Golden("concave_rectangle"), "");
    // The grown corner (7, 19) / 2 is the centre of pixel (3, 9); the outline, half a pixel
    // wide there, is drawn one whole pixel wide.
    EXPECT_NE(c.At(3, 9), kWhite);
    // The centre of pixel (30, 10) is (61, 21) before halving, inside the grown box but outside
    // the curved side, which reaches y 24.25 in the middle. Three rows on, y 27 is past the curve
    // and filled.
    EXPECT_EQ(c.At(30, 10), kWhite);  // the bottom side bows in by 5.25 / 2
    EXPECT_NE(c.At(30, 13), kWhite);
}

}  // namespace
}  // namespace Graphics
