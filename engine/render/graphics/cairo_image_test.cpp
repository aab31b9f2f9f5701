/*
 * Checks CairoImage from its pixel layouts and palettes, through locking and drawing, to the files
 * that Save writes. Pixels go in through a write lock or by drawing on the bitmap's surface; they
 * are read back through a lock, a surface or, once saved, by cairo, zlib and decoder programs that
 * must be installed. A lock gives the row stride in first and the pixels in second, and it has to
 * be returned before another lock or a save can succeed. FillPattern supplies the interop tests
 * with both the pixels and the colours to expect.
 */
#include "engine/render/graphics/cairo_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <zlib.h>

#include "engine/render/graphics/cairo_bitmap.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/graphics/graphics_test_support.h"
#include "engine/render/graphics/pixel_formats.h"
#include "tests/support/pdf_from_objects.h"

namespace Graphics {
namespace {

using GraphicsTest::Pnm;
using GraphicsTest::ScratchFolder;

// The strides are whole multiples of 4 bytes. Ten pixels take 40 bytes at 32 bits, 30 rounded up
// to 32 at 24 bits, 10 rounded up to 12 at 8 bits, and 2 rounded up to 4 at 1 bit.
struct FormatCase {
    int32_t format;
    int32_t stride;  // for a width of 10
    // Zero means that the image must have no palette at all, not an empty one.
    uint32_t paletteCount;
};

class ImageFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ImageFormatTest, NewImageHasStrideAndDefaultPalette) {
    const FormatCase& c = GetParam();
    CairoImage image(10, 3, c.format);
    // Codes 0 and 9 come back unchanged as well, although their stride of 40 shows that they got
    // 32-bit pixels.
    EXPECT_EQ(image.GetFormat(), c.format);
    EXPECT_EQ(image.GetWidth(), 10u);
    EXPECT_EQ(image.GetHeight(), 3u);
    LockedBits bits = image.LockBits(false);
    EXPECT_EQ(bits.first, c.stride);
    ASSERT_NE(bits.second, nullptr);
    image.UnlockBits();
    if (c.paletteCount == 0) {
        EXPECT_EQ(image.GetPalette(), nullptr);
        return;
    }
    ASSERT_NE(image.GetPalette(), nullptr);
    const std::vector<uint32_t>& entries = image.GetPalette()->Entries();
    ASSERT_EQ(entries.size(), c.paletteCount);
    for (uint32_t i = 0; i < c.paletteCount; ++i) {
        // Multiplying by 0x010101 puts the same value in red, green and blue: entry 128 is
        // 0xFF808080. Two entries are just black and white.
        uint32_t expected = c.paletteCount == 2 ? (i == 0 ? 0xFF000000u : 0xFFFFFFFFu)
                                                : 0xFF000000u + i * 0x010101u;
        EXPECT_EQ(entries[i], expected) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageFormatTest,
                         ::testing::Values(FormatCase{1, 40, 0}, FormatCase{2, 32, 0},
                                           FormatCase{3, 4, 2}, FormatCase{4, 12, 256},
                                           FormatCase{5, 12, 256}, FormatCase{6, 4, 2},
                                           FormatCase{0, 40, 0}, FormatCase{9, 40, 0}),
                         [](const auto& info) {
                             // The format code appears once in the table, which keeps the
                             // generated test names distinct.
                             return "Format" + std::to_string(info.param.format);
                         });

TEST(CairoImageTest, WrappedBitmapTakesFormatFromLayout) {
    using L = CairoBitmap::Layout;
    // A wrapped bitmap brings no code of its own, so each layout has one fixed answer: 6 for 1 bit
    // and 5 for 8 bits, even though codes 3 and 4 have the same strides.
    const std::pair<L, int32_t> cases[] = {
        {L::Argb32, 1}, {L::Rgb24, 2}, {L::Indexed1, 6}, {L::Indexed8, 5}};
    for (const auto& [layout, format] : cases) {
        CairoImage image(CairoBitmap::Create(4, 4, layout));
        EXPECT_EQ(image.GetFormat(), format);
    }
    // The braces make this an object around a null pointer; with parentheses the line would
    // declare a function. Such an image still answers its getters and refuses locks.
    CairoImage none(std::shared_ptr<CairoBitmap>{});
    EXPECT_EQ(none.GetFormat(), 0);
    EXPECT_EQ(none.GetWidth(), 0u);
    EXPECT_EQ(none.LockBits(true).second, nullptr);
}

TEST(CairoImageTest, FailedBitmapReportsNoSizeAndDefaultResolution) {
    // Either side being zero is enough to fail. The last size would need 100000 * 4 * 100000 =
    // 40,000,000,000 bytes, far more than a 32-bit count can hold.
    const std::pair<uint32_t, uint32_t> sizes[] = {{0, 10}, {10, 0}, {100000, 100000}};
    for (const auto& [w, h] : sizes) {
        CairoImage image(w, h, kImageFormatArgb32);
        EXPECT_EQ(image.GetWidth(), 0u);
        EXPECT_EQ(image.GetHeight(), 0u);
        EXPECT_NE(image.GetLastStatus(), CAIRO_STATUS_SUCCESS);
        // Setting a resolution without pixels is accepted quietly and has no effect, so the
        // getters stay at the default of 96.
        image.SetResolution(300, 300);
        EXPECT_EQ(image.GetHorizontalResolution(), 96.0f);
        EXPECT_EQ(image.GetVerticalResolution(), 96.0f);
        EXPECT_EQ(image.LockBits(false).second, nullptr);
    }
}

TEST(CairoImageTest, ResolutionIsKept) {
    CairoImage image(2, 2, kImageFormatRgb24);
    EXPECT_EQ(image.GetHorizontalResolution(), 96.0f);
    image.SetResolution(300, 150);
    EXPECT_EQ(image.GetHorizontalResolution(), 300.0f);
    EXPECT_EQ(image.GetVerticalResolution(), 150.0f);
}

TEST(CairoImageTest, OnlyOneLockAtATime) {
    CairoImage image(4, 4, kImageFormatArgb32);
    ASSERT_NE(image.LockBits(true).second, nullptr);
    // The refusal is a null pointer, not an exception, and it leaves the first lock in force. That
    // one UnlockBits is then enough for the next lock to succeed.
    EXPECT_EQ(image.LockBits(false).second, nullptr);
    image.UnlockBits();
    EXPECT_NE(image.LockBits(false).second, nullptr);
    image.UnlockBits();
}

// Locked pixels are straight while cairo's are premultiplied. Red 0xFF at alpha 0x80 becomes 255 *
// 128 / 255 = 0x80, opaque green stays as it is, and alpha 0 wipes out whatever colour was there.
TEST(CairoImageTest, WrittenPixelsReachThePaintSurfacePremultiplied) {
    CairoImage image(3, 1, kImageFormatArgb32);
    LockedBits bits = image.LockBits(true);
    auto* row = reinterpret_cast<uint32_t*>(bits.second);
    row[0] = 0x80FF0000u;
    row[1] = 0xFF00FF00u;
    row[2] = 0x00123456u;
    image.UnlockBits();
    cairo_surface_t* surface = image.GetBitmap()->PaintSurface();
    ASSERT_NE(surface, nullptr);
    // Cairo asks for a flush before a surface's data is read directly, since drawing may still be
    // pending.
    cairo_surface_flush(surface);
    auto* painted = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
    EXPECT_EQ(painted[0], 0x80800000u);
    EXPECT_EQ(painted[1], 0xFF00FF00u);
    EXPECT_EQ(painted[2], 0u);
}

TEST(CairoImageTest, IndexedPixelsPaintThroughThePalette) {
    CairoImage image(10, 1, kImageFormatIndexed8);
    // Only indices 0 and 1 have a colour now; the second is half-transparent blue, to show that
    // palette colours are premultiplied on their way to the surface.
    image.SetPalette(std::make_shared<Palette>(std::vector<uint32_t>{0xFFFF0000u, 0x800000FFu}));
    LockedBits bits = image.LockBits(true);
    bits.second[0] = 0;
    bits.second[1] = 1;
    bits.second[2] = 200;  // beyond the palette: opaque black, never a read past it
    image.UnlockBits();
    cairo_surface_t* surface = image.GetBitmap()->PaintSurface();
    cairo_surface_flush(surface);
    auto* painted = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
    EXPECT_EQ(painted[0], 0xFFFF0000u);
    EXPECT_EQ(painted[1], 0x80000080u);
    EXPECT_EQ(painted[2], 0xFF000000u);

    // Nine pixels need a second byte. The highest bit is the leftmost pixel, so 0xA5 gives the
    // first eight and the top bit of 0x80 gives the ninth.
    CairoImage mask(9, 1, kImageFormatStencil);
    bits = mask.LockBits(true);
    bits.second[0] = 0xA5;  // 1010 0101
    bits.second[1] = 0x80;
    mask.UnlockBits();
    surface = mask.GetBitmap()->PaintSurface();
    cairo_surface_flush(surface);
    painted = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
    const uint32_t expected[] = {1, 0, 1, 0, 0, 1, 0, 1, 1};
    for (int x = 0; x < 9; ++x) {
        EXPECT_EQ(painted[x], expected[x] ? 0xFFFFFFFFu : 0xFF000000u) << x;
    }
}

// An image with 8-bit pixels has to keep some palette to be painted, so an empty or null one
// leaves the 256-entry grey ramp in place.
TEST(CairoImageTest, EmptyPaletteChangesNothing) {
    CairoImage image(2, 2, kImageFormatGray8);
    image.SetPalette(std::make_shared<Palette>());
    EXPECT_EQ(image.GetBitmap()->GetPalette().size(), 256u);
    image.SetPalette(nullptr);
    EXPECT_EQ(image.GetBitmap()->GetPalette().size(), 256u);
}

// The way back from cairo: blue at alpha 0.5 is stored premultiplied as about 0x80000080, and the
// lock must undo that, giving blue 128 * 255 / 128 = 255 again. The undrawn second pixel stays
// zero.
TEST(CairoImageTest, DrawnPixelsComeBackStraightThroughALock) {
    CairoImage image(2, 1, kImageFormatArgb32);
    cairo_surface_t* target = image.GetBitmap()->DrawingTarget();
    ASSERT_NE(target, nullptr);
    cairo_t* cr = cairo_create(target);
    cairo_set_source_rgba(cr, 0, 0, 1, 0.5);
    cairo_rectangle(cr, 0, 0, 1, 1);
    cairo_fill(cr);
    // Destroying the context ends the drawing before the lock asks for the pixels.
    cairo_destroy(cr);
    LockedBits bits = image.LockBits(false);
    auto* row = reinterpret_cast<const uint32_t*>(bits.second);
    EXPECT_EQ(row[0] >> 24, 128u);
    EXPECT_NEAR(static_cast<int>(row[0] & 0xFF), 255, 1);
    EXPECT_EQ(row[1], 0u);
    image.UnlockBits();

    CairoImage rgb(2, 1, kImageFormatRgb24);
    cr = cairo_create(rgb.GetBitmap()->DrawingTarget());
    cairo_set_source_rgb(cr, 1, 0.5, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    bits = rgb.LockBits(false);
    EXPECT_EQ(bits.second[0], 0);  // blue, green, red
    EXPECT_EQ(bits.second[1], 128);
    EXPECT_EQ(bits.second[2], 255);
    rgb.UnlockBits();
    // There is no surface to draw on for 8-bit pixels, so code that takes a drawing target has to
    // expect null.
    EXPECT_EQ(CairoImage(2, 2, kImageFormatGray8).GetBitmap()->DrawingTarget(), nullptr);
}

TEST(CairoImageTest, OpaqueSurfaceShowsTransparencyAsWhite) {
    CairoImage image(2, 1, kImageFormatArgb32);
    LockedBits bits = image.LockBits(true);
    // Only the second pixel is written. The first keeps the zero it was created with, which is
    // fully transparent and so must turn white.
    reinterpret_cast<uint32_t*>(bits.second)[1] = 0xFF102030u;
    image.UnlockBits();
    cairo_surface_t* opaque = image.CreateOpaqueSurface();
    ASSERT_NE(opaque, nullptr);
    EXPECT_EQ(GraphicsTest::PixelAt(opaque, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(GraphicsTest::PixelAt(opaque, 1, 0), 0xFF102030u);
    // The surface is a new one owned by the caller, so it is released here and not by the image.
    cairo_surface_destroy(opaque);
    EXPECT_EQ(CairoImage(0, 0, 1).CreateOpaqueSurface(), nullptr);
}

// ---- Saving

struct ExtensionCase {
    const char* name;
    // When false, Save must throw and must not create a file.
    bool accepted;
    const char* magic;  // first bytes of the written file
};

class ImageSaveExtensionTest : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(ImageSaveExtensionTest, EncoderFollowsTheExactExtension) {
    const ExtensionCase& c = GetParam();
    ScratchFolder folder("save-ext");
    // A relative path, so that only the file name can hold a dot.
    std::filesystem::current_path(folder.Path());
    std::filesystem::path path = c.name;
    CairoImage image(3, 2, kImageFormatArgb32);
    if (!c.accepted) {
        // An unsupported extension is the failure that Save reports by an exception; the tests
        // further down show that a failed write or a locked image is reported through
        // GetLastStatus instead.
        try {
            image.Save(path);
            FAIL() << "no error for " << c.name;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "image file format not supported");
        }
        // The name has to be judged before the file is opened, or an empty file would be left
        // here.
        EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
        return;
    }
    image.Save(path);
    EXPECT_EQ(image.GetLastStatus(), CAIRO_STATUS_SUCCESS);
    std::ifstream in(path, std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    // The marks differ in length, so only as many bytes are compared as the case gives: two for
    // \"BM\", four for \"GIF8\".
    EXPECT_EQ(head.substr(0, std::strlen(c.magic)), c.magic) << c.name;
    // Nothing but the file itself is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

INSTANTIATE_TEST_SUITE_P(
    Extensions, ImageSaveExtensionTest,
    ::testing::Values(ExtensionCase{"a.bmp", true, "BM"}, ExtensionCase{"a.jpg", true, "\xFF\xD8"},
                      ExtensionCase{"a.jpeg", true, "\xFF\xD8"},
                      ExtensionCase{"a.gif", true, "GIF8"}, ExtensionCase{"a.tiff", true, "II*"},
                      ExtensionCase{"a.png", true, "\x89PNG"},
                      ExtensionCase{"png", true, "\x89PNG"}, ExtensionCase{"a.JPG", false, ""},
                      ExtensionCase{"a.Png", false, ""}, ExtensionCase{"a.tif", false, ""},
                      ExtensionCase{"noextension", false, ""},
                      ExtensionCase{"a.png.txt", false, ""}, ExtensionCase{"a.", false, ""}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so \"a.png\" becomes
        // \"a_png_5\". The index keeps names apart that would look alike after the replacement.
        std::string name;
        for (char ch : std::string(info.param.name)) {
            // The cast is needed because isalnum is undefined for negative values, which a plain
            // char can have.
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name + "_" + std::to_string(info.index);
    });

TEST(CairoImageSaveTest, WriteFailureIsRecordedNotThrown) {
    CairoImage image(3, 2, kImageFormatRgb24);
    // The extension is a supported one, so it is the missing folder that makes this save fail.
    EXPECT_NO_THROW(image.Save("/nonexistent-folder-of-vorla/a.png"));
    EXPECT_EQ(image.GetLastStatus(), CAIRO_STATUS_WRITE_ERROR);
    // With no pixels and no folder there are two reasons to fail, and still nothing may be thrown.
    CairoImage failed(0, 0, kImageFormatRgb24);
    EXPECT_NO_THROW(failed.Save("/nonexistent-folder-of-vorla/a.png"));
}

TEST(CairoImageSaveTest, LockedImageIsNotSaved) {
    ScratchFolder folder("save-locked");
    CairoImage image(3, 2, kImageFormatRgb24);
    // The returned bits are not needed. Even a read lock blocks saving, and the failure shows only
    // in the status and in the absence of the file.
    image.LockBits(false);
    image.Save(folder.Path() / "a.png");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "a.png"));
    EXPECT_NE(image.GetLastStatus(), CAIRO_STATUS_SUCCESS);
    image.UnlockBits();
}

// Fills an image of any format with a recognisable pattern; returns the expected colours
// (0xRRGGBB) row by row.
std::vector<uint32_t> FillPattern(CairoImage& image) {
    uint32_t w = image.GetWidth();
    uint32_t h = image.GetHeight();
    std::vector<uint32_t> expected(size_t{w} * h);
    if (image.GetFormat() == kImageFormatIndexed8) {
        std::vector<uint32_t> palette(256);
        for (uint32_t i = 0; i < 256; ++i) {
            // Each entry is a different colour, so a wrong index shows up as a wrong pixel. Entry
            // 10, for example, is red 70, green 245, blue 30. The green channel alone already
            // tells all 256 apart.
            palette[i] = 0xFF000000u | (i * 7 % 256) << 16 | (255 - i) << 8 | (i * 3 % 256);
        }
        image.SetPalette(std::make_shared<Palette>(palette));
    }
    LockedBits bits = image.LockBits(true);
    for (uint32_t y = 0; y < h; ++y) {
        // The stride is widened before it is multiplied, so the row offset is worked out in size_t
        // and not in 32 bits.
        uint8_t* row = bits.second + static_cast<size_t>(bits.first) * y;
        for (uint32_t x = 0; x < w; ++x) {
            // The masks let the ramps wrap, which gives hard edges: red is 240 at x = 6 and 280 &
            // 0xFF = 24 at x = 7.
            uint32_t r = (x * 40) & 0xFF, g = (y * 60) & 0xFF, b = ((x + y) * 25) & 0xFF;
            uint32_t& e = expected[size_t{w} * y + x];
            switch (image.GetFormat()) {
                case kImageFormatArgb32:
                    reinterpret_cast<uint32_t*>(row)[x] = 0xFF000000u | r << 16 | g << 8 | b;
                    e = r << 16 | g << 8 | b;
                    break;
                case kImageFormatRgb24:
                    // In 24-bit rows the bytes run blue, green, red; the expected colour is built
                    // the other way round, as 0xRRGGBB.
                    row[3 * x] = static_cast<uint8_t>(b);
                    row[3 * x + 1] = static_cast<uint8_t>(g);
                    row[3 * x + 2] = static_cast<uint8_t>(r);
                    e = r << 16 | g << 8 | b;
                    break;
                case kImageFormatIndexed8: {
                    uint32_t i = (x * 13 + y * 31) & 0xFF;
                    row[x] = static_cast<uint8_t>(i);
                    // The expected value is the palette's colour and not the index, because the
                    // decoders report colours. Alpha is dropped to match the 0xRRGGBB form.
                    e = image.GetPalette()->Entries()[i] & 0xFFFFFF;
                    break;
                }
                default: {  // 1 bit per pixel
                    uint32_t bit = (x + y) % 3 == 0;
                    // Pixel 9 goes to byte 1, shifted by 7 - 1 = 6, so it is the 0x40 bit. Bits
                    // are only ever added, which relies on the raster being zeroed when it was
                    // created.
                    row[x >> 3] |= static_cast<uint8_t>(bit << (7 - (x & 7)));
                    e = bit ? 0xFFFFFF : 0;
                    break;
                }
            }
        }
    }
    image.UnlockBits();
    return expected;
}

struct InteropCase {
    int32_t format;
    const char* extension;
    const char* decoder;
    // Zero asks for every sample to match exactly, as all the listed cases do; a positive value
    // limits the mean error instead.
    int tolerance;  // per channel
};

class ImageSaveInteropTest : public ::testing::TestWithParam<InteropCase> {};

// Another program's decoder reads back what we wrote.
TEST_P(ImageSaveInteropTest, IndependentDecoderReadsThePixels) {
    const InteropCase& c = GetParam();
    ScratchFolder folder("save-interop");
    // An awkward width on purpose of coverage: 13 pixels leave three unused bits in the second
    // byte at 1 bit, and 39 bytes at 24 bits need one byte of padding. A mistake in row padding
    // shifts the rows that follow.
    CairoImage image(13, 7, c.format);
    image.SetResolution(150, 150);
    std::vector<uint32_t> expected = FillPattern(image);
    std::filesystem::path file = folder.Path() / (std::string("image.") + c.extension);
    image.Save(file);
    ASSERT_EQ(image.GetLastStatus(), CAIRO_STATUS_SUCCESS);
    std::filesystem::path decoded = folder.Path() / "decoded.pnm";
    // The decoder runs as a program of its own, and its output is kept as a file for ReadPnm, so
    // no code of the encoder takes part in the check.
    ASSERT_EQ(GraphicsTest::RunToFile({c.decoder, file.string()}, decoded), 0) << c.decoder;
    Pnm pnm;
    ASSERT_TRUE(GraphicsTest::ReadPnm(decoded, pnm));
    ASSERT_EQ(pnm.width, 13);
    ASSERT_EQ(pnm.height, 7);
    bool lossy = c.tolerance > 0;
    int64_t totalError = 0;
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 13; ++x) {
            uint32_t got = pnm.Rgb(x, y);
            uint32_t want = expected[static_cast<size_t>(y) * 13 + x];
            // The cube's levels are multiples of 51 and the nearest one is expected: 120 gives
            // (120 + 25) / 51 = 2, hence 102. Images with a palette are left out because they must
            // keep their exact colours.
            if (std::string(c.extension) == "gif" && c.format <= kImageFormatRgb24) {
                // colour images go through a 6 x 6 x 6 cube
                want = (((want >> 16 & 0xFF) + 25) / 51 * 51) << 16 |
                       (((want >> 8 & 0xFF) + 25) / 51 * 51) << 8 | ((want & 0xFF) + 25) / 51 * 51;
            }
            for (int shift = 0; shift <= 16; shift += 8) {
                int d = static_cast<int>((got >> shift) & 0xFF) -
                        static_cast<int>((want >> shift) & 0xFF);
                // Errors are summed without their sign, otherwise a sample that is too bright
                // would cancel one that is too dark.
                totalError += std::abs(d);
                ASSERT_TRUE(lossy || d == 0)
                    << c.extension << " format " << c.format << " at " << x << "," << y << std::hex
                    << " got " << got << " want " << want;
            }
        }
    }
    // Lossy files: the mean error per sample stays small on this busy pattern.
    EXPECT_LE(totalError / (13 * 7 * 3), c.tolerance) << c.extension;
}

INSTANTIATE_TEST_SUITE_P(
    Decoders, ImageSaveInteropTest,
    ::testing::Values(InteropCase{1, "png", "pngtopnm", 0}, InteropCase{2, "png", "pngtopnm", 0},
                      InteropCase{5, "png", "pngtopnm", 0}, InteropCase{3, "png", "pngtopnm", 0},
                      InteropCase{1, "bmp", "bmptopnm", 0}, InteropCase{2, "bmp", "bmptopnm", 0},
                      InteropCase{5, "bmp", "bmptopnm", 0}, InteropCase{6, "bmp", "bmptopnm", 0},
                      InteropCase{1, "tiff", "tifftopnm", 0},
                      InteropCase{2, "tiff", "tifftopnm", 0},
                      InteropCase{5, "tiff", "tifftopnm", 0},
                      InteropCase{3, "tiff", "tifftopnm", 0}, InteropCase{5, "gif", "giftopnm", 0},
                      InteropCase{6, "gif", "giftopnm", 0}, InteropCase{2, "gif", "giftopnm", 0}),
    [](const auto& info) {
        // Extension and format together occur once in the table, so names such as \"pngFormat1\"
        // do not collide.
        return std::string(info.param.extension) + "Format" + std::to_string(info.param.format);
    });

// JPEG is lossy: a smooth picture comes back close, with red, green and blue in place.
TEST(CairoImageSaveTest, JpegReadsBackCloseToTheOriginal) {
    for (int32_t format : {kImageFormatArgb32, kImageFormatRgb24, kImageFormatGray8}) {
        ScratchFolder folder("save-jpeg");
        CairoImage image(32, 16, format);
        LockedBits bits = image.LockBits(true);
        // The ramps fit in a byte without wrapping, as 31 * 8 = 248 and 15 * 16 = 240, so the
        // picture stays smooth. Red, green and blue follow different rules, so channels in the
        // wrong order raise the error well above the limit.
        auto expected = [format](int x, int y) -> uint32_t {
            if (format == kImageFormatGray8) {
                return static_cast<uint32_t>(x * 8) * 0x010101u;
            }
            return static_cast<uint32_t>(x * 8) << 16 | static_cast<uint32_t>(y * 16) << 8 | 0x40;
        };
        for (int y = 0; y < 16; ++y) {
            uint8_t* row = bits.second + static_cast<size_t>(bits.first) * y;
            for (int x = 0; x < 32; ++x) {
                uint32_t p = expected(x, y);
                if (format == kImageFormatArgb32) {
                    reinterpret_cast<uint32_t*>(row)[x] = 0xFF000000u | p;
                } else if (format == kImageFormatRgb24) {
                    row[3 * x] = static_cast<uint8_t>(p);
                    row[3 * x + 1] = static_cast<uint8_t>(p >> 8);
                    row[3 * x + 2] = static_cast<uint8_t>(p >> 16);
                } else {
                    // The default palette is the grey ramp, so index and brightness are the same
                    // number: index 80 is shown as 0x505050.
                    row[x] = static_cast<uint8_t>(p);
                }
            }
        }
        image.UnlockBits();
        image.Save(folder.Path() / "a.jpg");
        ASSERT_EQ(image.GetLastStatus(), CAIRO_STATUS_SUCCESS);
        std::filesystem::path decoded = folder.Path() / "a.pnm";
        ASSERT_EQ(
            GraphicsTest::RunToFile({"jpegtopnm", (folder.Path() / "a.jpg").string()}, decoded), 0);
        Pnm pnm;
        ASSERT_TRUE(GraphicsTest::ReadPnm(decoded, pnm));
        ASSERT_EQ(pnm.width, 32);
        int64_t total = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 32; ++x) {
                for (int shift = 0; shift <= 16; shift += 8) {
                    total += std::abs(static_cast<int>((pnm.Rgb(x, y) >> shift) & 0xFF) -
                                      static_cast<int>((expected(x, y) >> shift) & 0xFF));
                }
            }
        }
        // The sum covers 32 * 16 * 3 = 1536 samples. The division drops the remainder, so the mean
        // error may be anything below 4.
        EXPECT_LE(total / (32 * 16 * 3), 3) << "format " << format;
    }
}

TEST(CairoImageSaveTest, PngKeepsAlpha) {
    ScratchFolder folder("save-alpha");
    CairoImage image(2, 1, kImageFormatArgb32);
    LockedBits bits = image.LockBits(true);
    // A straight value: red stays at full strength next to an alpha of only 0x40. The second pixel
    // is left at zero.
    reinterpret_cast<uint32_t*>(bits.second)[0] = 0x40FF8000u;
    image.UnlockBits();
    image.Save(folder.Path() / "a.png");
    cairo_surface_t* back = cairo_image_surface_create_from_png((folder.Path() / "a.png").c_str());
    ASSERT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS);
    uint32_t p = GraphicsTest::PixelAt(back, 0, 0);
    EXPECT_EQ(p >> 24, 0x40u);
    // Cairo holds the loaded pixel premultiplied, with red squeezed into 0 to 64 at this alpha.
    // One step there is 255 / 64, or about 4, in the straight colour, hence the tolerance.
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 255, 4);
    EXPECT_EQ(GraphicsTest::PixelAt(back, 1, 0), 0u);
    cairo_surface_destroy(back);
}

// Drawn pixels are saved from the surface they were drawn on, without a lock in between; a
// bitmap wider than a surface can be keeps the pixels beyond the surface's side, and pixels
// written before the surface was made reach it.
TEST(CairoImageSaveTest, DrawnImageIsSavedAsDrawn) {
    ScratchFolder folder("save-drawn");
    // Three columns lie beyond the widest surface, so the last one can be reached through a lock
    // but not by drawing.
    const uint32_t width = CairoBitmap::kMaxSurfaceSide + 3;
    CairoImage image(width, 2, kImageFormatRgb24);
    LockedBits bits = image.LockBits(true);
    // Writes blue first. It uses the pointer of the current lock, so it may only be called before
    // the UnlockBits below.
    auto put = [&](uint32_t x, uint32_t y, uint32_t rgb) {
        uint8_t* p = bits.second + static_cast<size_t>(bits.first) * y + size_t{x} * 3;
        p[0] = static_cast<uint8_t>(rgb);
        p[1] = static_cast<uint8_t>(rgb >> 8);
        p[2] = static_cast<uint8_t>(rgb >> 16);
    };
    put(0, 0, 0x102030);
    // This pixel is drawn over later; the saved file must show the blue of the drawing and not
    // this value.
    put(1, 0, 0x405060);
    put(width - 1, 1, 0x708090);
    image.UnlockBits();
    // The target is asked for after the unlock, so the surface has to take over the pixels written
    // so far.
    cairo_t* cr = cairo_create(image.GetBitmap()->DrawingTarget());
    cairo_set_source_rgb(cr, 0, 0, 1);
    // One pixel wide and two high: it covers (1, 0) and (1, 1) and leaves both neighbours alone.
    cairo_rectangle(cr, 1, 0, 1, 2);
    cairo_fill(cr);
    cairo_destroy(cr);

    // This image is never written through a lock before it is saved, so its drawn surface is the
    // only source of its colours.
    CairoImage translucent(2, 1, kImageFormatArgb32);
    cr = cairo_create(translucent.GetBitmap()->DrawingTarget());
    cairo_set_source_rgba(cr, 1, 0.5, 0, 0.5);
    cairo_rectangle(cr, 0, 0, 1, 1);
    cairo_fill(cr);
    cairo_destroy(cr);

    image.Save(folder.Path() / "wide.png");
    ASSERT_EQ(image.GetLastStatus(), CAIRO_STATUS_SUCCESS);
    Pnm pnm;
    const std::filesystem::path decoded = folder.Path() / "wide.pnm";
    ASSERT_EQ(GraphicsTest::RunToFile({"pngtopnm", (folder.Path() / "wide.png").string()}, decoded),
              0);
    ASSERT_TRUE(GraphicsTest::ReadPnm(decoded, pnm));
    ASSERT_EQ(pnm.width, static_cast<int>(width));
    EXPECT_EQ(pnm.Rgb(0, 0), 0x102030u);
    EXPECT_EQ(pnm.Rgb(1, 0), 0x0000FFu);
    EXPECT_EQ(pnm.Rgb(1, 1), 0x0000FFu);
    // Neither written nor drawn, so it shows the zero of a new raster, which is black at 24 bits.
    EXPECT_EQ(pnm.Rgb(2, 0), 0u);
    // This pixel lies outside the surface and can only come from the locked pixels, so the encoder
    // has to join both sources within one row.
    EXPECT_EQ(pnm.Rgb(static_cast<int>(width) - 1, 1), 0x708090u);

    translucent.Save(folder.Path() / "translucent.png");
    cairo_surface_t* back =
        cairo_image_surface_create_from_png((folder.Path() / "translucent.png").c_str());
    ASSERT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS);
    const uint32_t p = GraphicsTest::PixelAt(back, 0, 0);
    EXPECT_NEAR(static_cast<int>(p >> 24), 128, 1);
    // The drawn colour was premultiplied at alpha 128 and is divided out again for the file, which
    // may move a channel by a step or two.
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 255, 2);
    EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 128, 2);
    EXPECT_EQ(GraphicsTest::PixelAt(back, 1, 0), 0u);
    cairo_surface_destroy(back);
    // The pixels were not brought up to date by the save: a lock still finds them drawn.
    bits = translucent.LockBits(false);
    EXPECT_NEAR(static_cast<int>(reinterpret_cast<const uint32_t*>(bits.second)[0] >> 24), 128, 1);
    translucent.UnlockBits();
}

// An opaque image without colour is written as grey, with the same pixels; one coloured pixel,
// or an image with alpha, keeps the colour channels.
TEST(CairoImageSaveTest, ColourlessImageIsSavedGrey) {
    struct Case {
        int32_t format;
        bool oneColouredPixel;
        // In PNG, 0 stands for grey, 2 for red, green and blue, and 6 for those three with alpha.
        int colourType;  // of the PNG header
    };
    const Case cases[] = {{kImageFormatRgb24, false, 0},
                          {kImageFormatRgb24, true, 2},
                          {kImageFormatArgb32, false, 6}};
    for (const Case& c : cases) {
        ScratchFolder folder("save-grey");
        CairoImage image(5, 3, c.format);
        CairoSurface surface(image);
        surface.Clear(0xFFFFFFFFu);
        // The corners are left, top, right, bottom, with right and bottom excluded: columns 1 and
        // 2 in rows 0 and 1 turn grey.
        surface.FillRectangle(Math::Rectangle(1, 0, 3, 2), surface.CreateBrush(0xFF404040u),
                              Math::Matrix());
        if (c.oneColouredPixel) {
            // A single pixel in the last corner, with blue just one step off grey. A check that
            // samples only some pixels, or that tolerates small differences, would lose this
            // colour.
            surface.FillRectangle(Math::Rectangle(4, 2, 5, 3), surface.CreateBrush(0xFF404041u),
                                  Math::Matrix());
        }
        const std::filesystem::path file = folder.Path() / "grey.png";
        image.Save(file);
        ASSERT_EQ(image.GetLastStatus(), CAIRO_STATUS_SUCCESS);
        std::ifstream in(file, std::ios::binary);
        // The header fields sit at fixed places: 8 bytes of signature, 8 of chunk length and type,
        // 4 of width and 4 of height put the bit depth at byte 24 and the colour type at byte 25.
        std::string header(26, '\0');
        in.read(header.data(), 26);
        EXPECT_EQ(static_cast<int>(header[25]), c.colourType) << c.format;
        const std::filesystem::path decoded = folder.Path() / "grey.pnm";
        ASSERT_EQ(GraphicsTest::RunToFile({"pngtopnm", file.string()}, decoded), 0);
        Pnm pnm;
        ASSERT_TRUE(GraphicsTest::ReadPnm(decoded, pnm));
        EXPECT_EQ(pnm.Rgb(0, 0), 0xFFFFFFu);
        EXPECT_EQ(pnm.Rgb(1, 0), 0x404040u);
        EXPECT_EQ(pnm.Rgb(2, 1), 0x404040u);
        EXPECT_EQ(pnm.Rgb(4, 2), c.oneColouredPixel ? 0x404041u : 0xFFFFFFu);
    }
}

// The filter of every row is chosen for it: a row like the one above is written as its
// difference (Up), a row far from the one above as it stands (None); zlib's inflate reads the
// filter bytes back and pngtopnm the pixels.
TEST(CairoImageSaveTest, PngRowsChooseTheirFilter) {
    ScratchFolder folder("save-filters");
    constexpr uint32_t kWidth = 64;
    CairoImage image(kWidth, 5, kImageFormatRgb24);
    LockedBits bits = image.LockBits(true);
    // A fixed seed gives the same noise on each run, so the choice of filters is repeatable.
    uint32_t seed = 12345;
    std::vector<uint32_t> noise(kWidth);
    for (uint32_t& pixel : noise) {
        // The unsigned product wraps by definition. The low bits of such a generator repeat
        // quickly, so the colour is taken from bit 8 upwards.
        seed = seed * 1103515245u + 12345u;
        pixel = (seed >> 8) & 0xFFFFFFu;
    }
    // Noise, the same noise, white, white, dark grey.
    const auto rowColour = [&noise](uint32_t x, uint32_t y) {
        // Rows 0 and 1 share the noise, rows 2 and 3 are white and row 4 is dark grey, so a row
        // either equals the one above or is far from it.
        return y < 2 ? noise[x] : y < 4 ? 0xFFFFFFu : 0x101010u;
    };
    for (uint32_t y = 0; y < 5; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            uint8_t* p = bits.second + static_cast<size_t>(bits.first) * y + size_t{x} * 3;
            const uint32_t rgb = rowColour(x, y);
            p[0] = static_cast<uint8_t>(rgb);
            p[1] = static_cast<uint8_t>(rgb >> 8);
            p[2] = static_cast<uint8_t>(rgb >> 16);
        }
    }
    image.UnlockBits();
    const std::filesystem::path file = folder.Path() / "rows.png";
    image.Save(file);
    ASSERT_EQ(image.GetLastStatus(), CAIRO_STATUS_SUCCESS);

    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::string data;
    // The walk starts behind the 8-byte signature. A chunk is 4 bytes of length, 4 of type, the
    // data and 4 of checksum, so the next one begins 12 + length further on.
    for (size_t at = 8; at + 8 <= bytes.size();) {
        // Lengths are stored with the highest byte first. Without the cast to an unsigned byte, a
        // char of 0x80 or more would be sign-extended and spoil the sum.
        const uint32_t length = (uint32_t{static_cast<uint8_t>(bytes[at])} << 24) |
                                (uint32_t{static_cast<uint8_t>(bytes[at + 1])} << 16) |
                                (uint32_t{static_cast<uint8_t>(bytes[at + 2])} << 8) |
                                uint32_t{static_cast<uint8_t>(bytes[at + 3])};
        if (bytes.compare(at + 4, 4, "IDAT") == 0) {
            // The compressed stream may be spread over several of these chunks and can only be
            // inflated once they are joined in order.
            data += bytes.substr(at + 8, length);
        }
        at += 12 + size_t{length};
    }
    // Each row starts with its filter byte: 1 + 64 * 3 = 193 bytes.
    const size_t stride = 1 + size_t{kWidth} * 3;
    std::vector<unsigned char> raw(stride * 5);
    // Goes in as the room available and comes back as the number of bytes inflated, which must
    // fill the five rows exactly.
    uLongf rawSize = raw.size();
    ASSERT_EQ(
        uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(data.data()), data.size()),
        Z_OK);
    ASSERT_EQ(rawSize, raw.size());
    // Row 0 has nothing above it; 1 repeats it, 2 is far from it, 3 repeats 2, and 4 (16 a
    // byte) is nearer zero than its difference from white (17 a byte).
    const int expected[] = {2, 0, 2, 0};
    // The filter of row 0 is left open. For row 4, None adds up to 192 * 16 = 3072 while Up gives
    // 192 * 17 = 3264, since 0x10 - 0xFF is 17 modulo 256; the smaller sum wins.
    for (int y = 1; y < 5; ++y) {
        EXPECT_EQ(raw[stride * y], expected[y - 1]) << "row " << y;
    }

    const std::filesystem::path decoded = folder.Path() / "rows.pnm";
    ASSERT_EQ(GraphicsTest::RunToFile({"pngtopnm", file.string()}, decoded), 0);
    Pnm pnm;
    ASSERT_TRUE(GraphicsTest::ReadPnm(decoded, pnm));
    // The right filter byte alone does not prove that the row was filtered correctly, so the
    // decoded pixels are compared as well, row 0 included.
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < static_cast<int>(kWidth); ++x) {
            ASSERT_EQ(pnm.Rgb(x, y), rowColour(x, y)) << x << "," << y;
        }
    }
}

// A page of text drawn in grey by mutool, its samples read back by pngtopnm, is saved again by
// us: an independent decoder reads the file as 8-bit grey (colour type 0, bit depth 8) with the
// same samples, and the file is no larger than mutool's own of those pixels.
TEST(CairoImageSaveTest, GreyTextPageIsWrittenAsSmallAsThePeers) {
    ScratchFolder folder("save-grey-page");
    // Lines of common words in a made-up order, as running text is.
    const std::vector<std::string> words = {
        "the", "of",   "and",   "to",    "in",  "is",   "that", "for",  "it",  "as",
        "was", "with", "be",    "by",    "on",  "not",  "he",   "this", "are", "or",
        "his", "from", "at",    "which", "but", "have", "an",   "they", "you", "were",
        "her", "she",  "there", "one",   "all", "we",   "their"};
    // Starts at (54, 740) with 10-point text and 12 points between lines. The 55 lines go down to
    // 740 - 55 * 12 = 80, so all of them stay on the 792-point page.
    std::string content = "BT /F1 10 Tf 12 TL 54 740 Td\n";
    uint32_t seed = 12345;
    for (int line = 0; line < 55; ++line) {
        content += "(";
        for (int word = 0; word < 13; ++word) {
            seed = (seed * 1103515245u + 12345u) & 0x7FFFFFFFu;
            // The words hold no brackets or backslashes, so they can go into a PDF string without
            // escaping.
            content += (word > 0 ? " " : "") + words[(seed >> 8) % words.size()];
        }
        // The ' operator moves to the next line and then shows the string, so no separate line
        // feed is needed.
        content += ") '\n";
    }
    content += "ET\n";
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    const std::filesystem::path source = folder.Path() / "text.pdf";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the next program opens it.
    std::ofstream(source, std::ios::binary) << PdfFromObjects::Write(objects);

    const std::filesystem::path peer = folder.Path() / "peer.png";
    ASSERT_EQ(GraphicsTest::RunToFile({"mutool", "draw", "-q", "-r", "150", "-c", "gray", "-o",
                                       peer.string(), source.string()},
                                      folder.Path() / "mutool.txt"),
              0);
    const std::filesystem::path peerPixels = folder.Path() / "peer.pgm";
    ASSERT_EQ(GraphicsTest::RunToFile({"pngtopnm", peer.string()}, peerPixels), 0);
    Pnm page;
    ASSERT_TRUE(GraphicsTest::ReadPnm(peerPixels, page));
    // One channel means one sample per pixel, which the copy loop below relies on when it indexes
    // the samples.
    ASSERT_EQ(page.channels, 1);

    CairoImage image(static_cast<uint32_t>(page.width), static_cast<uint32_t>(page.height),
                     kImageFormatRgb24);
    LockedBits bits = image.LockBits(true);
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            uint8_t* p = bits.second + static_cast<size_t>(bits.first) * y + size_t(x) * 3;
            // The page goes into a colour image with three equal bytes per pixel, so Save has to
            // find out by itself that it is grey.
            p[0] = p[1] = p[2] = page.samples[static_cast<size_t>(y) * page.width + x];
        }
    }
    image.UnlockBits();
    const std::filesystem::path ours = folder.Path() / "ours.png";
    image.Save(ours);
    ASSERT_EQ(image.GetLastStatus(), CAIRO_STATUS_SUCCESS);

    const std::filesystem::path samples = folder.Path() / "ours.raw";
    const std::filesystem::path described = folder.Path() / "ours.txt";
    // Pillow decodes the file here: the script writes the raw samples to one file and prints
    // format, mode and size, which are captured in the other. Mode \"L\" is 8-bit grey, one byte
    // per pixel.
    ASSERT_EQ(
        GraphicsTest::RunToFile({"/usr/bin/python3", "-c",
                                 "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
                                 "open(sys.argv[2], 'wb').write(im.tobytes())\n"
                                 "print(im.format, im.mode, im.size[0], im.size[1])",
                                 ours.string(), samples.string()},
                                described),
        0);
    std::ifstream describedIn(described);
    const std::string description((std::istreambuf_iterator<char>(describedIn)), {});
    EXPECT_EQ(description,
              "PNG L " + std::to_string(page.width) + " " + std::to_string(page.height) + "\n");
    std::ifstream oursIn(ours, std::ios::binary);
    std::string header(26, '\0');
    oursIn.read(header.data(), 26);
    EXPECT_EQ(static_cast<int>(header[24]), 8);  // bit depth
    EXPECT_EQ(static_cast<int>(header[25]), 0);  // colour type: grey
    std::ifstream samplesIn(samples, std::ios::binary);
    const std::string decoded((std::istreambuf_iterator<char>(samplesIn)), {});
    // Checked first because std::equal below takes its length from the decoded bytes alone and
    // would run past a shorter page.
    ASSERT_EQ(decoded.size(), page.samples.size());
    // A plain char can be signed, so white would compare as -1 against 255 without the cast.
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), page.samples.begin(),
                           [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }));

    const auto peerBytes = static_cast<double>(std::filesystem::file_size(peer));
    // Both files hold the same pixels, so only the filters and the compression make the
    // difference. The limit is whatever the installed peer program produces.
    EXPECT_LE(static_cast<double>(std::filesystem::file_size(ours)), peerBytes)
        << "mutool wrote " << peerBytes << " bytes";
}

// ---- Pixel conversions

TEST(PixelFormatsTest, MultiplyByteRoundsExactly) {
    for (uint32_t c = 0; c < 256; ++c) {
        for (uint32_t a = 0; a < 256; ++a) {
            // Adding half the divisor before dividing rounds to the nearest: 200 and 128 give
            // (51200 + 255) / 510 = 100, for an exact 100.39. Since 255 is odd, no product falls
            // exactly halfway.
            uint32_t exact = (c * a * 2 + 255) / 510;  // round(c * a / 255)
            ASSERT_EQ(Pixels::MultiplyByte(c, a), exact) << c << " " << a;
        }
    }
}

TEST(PixelFormatsTest, PremultiplyRoundTripsOpaqueAndTransparent) {
    const uint32_t opaque[] = {0xFF000000u, 0xFFFFFFFFu, 0xFF123456u};
    for (uint32_t p : opaque) {
        EXPECT_EQ(Pixels::Unpremultiply(Pixels::Premultiply(p)), p);
    }
    // With alpha 0 the colour is lost for good, so such pixels return as plain zero and cannot
    // make the round trip.
    EXPECT_EQ(Pixels::Premultiply(0x00FFFFFFu), 0u);
    EXPECT_EQ(Pixels::Unpremultiply(0u), 0u);
    // A colour byte above alpha (not a valid premultiplied value) is clamped, not wrapped.
    EXPECT_EQ(Pixels::Unpremultiply(0x10FF0000u), 0x10FF0000u);
    // Partial alpha costs precision: red 200 is stored as 200 * 128 / 255 = 100 and comes back as
    // 100 * 255 / 128 = 199, hence the tolerance of one. Alpha itself must survive unchanged.
    uint32_t half = Pixels::Unpremultiply(Pixels::Premultiply(0x80C86432u));
    EXPECT_EQ(half >> 24, 0x80u);
    EXPECT_NEAR(static_cast<int>((half >> 16) & 0xFF), 0xC8, 1);
    EXPECT_NEAR(static_cast<int>((half >> 8) & 0xFF), 0x64, 1);
    EXPECT_NEAR(static_cast<int>(half & 0xFF), 0x32, 1);
}

}  // namespace
}  // namespace Graphics
