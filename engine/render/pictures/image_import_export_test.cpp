/*
 * Images are pushed through export and import and compared byte by byte. The helpers at the top
 * build a sampled image from literal bytes and read bytes back, so a case can state its input and
 * its expected output side by side. Export is covered first, then import, largely with files that
 * the tests themselves write into a scratch folder. The expected bytes depend on channel order:
 * sampled images hold red, green, blue, while 24-bit drawing images and pixel buffers hold blue,
 * green, red.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/colour/color_space_device.h"
#include "engine/render/colour/color_space_indexed.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/images/image1.h"
#include "engine/render/pictures/image_export.h"
#include "engine/render/pictures/image_import.h"
#include "engine/render/pictures/picture.h"
#include "engine/render/pictures/pixel_buffer.h"
#include "tests/support/test_scratch_folder.h"

namespace Core {
namespace {

// The samples are packed rows, so their count follows from width, bits and components: 4 grey
// pixels of 4 bits take two bytes, 2 RGB pixels of 8 bits take six. An image mask is made with a
// null space and mask set to true.
std::shared_ptr<Image1> MakeImage(int32_t width, int32_t height, int32_t bits,
                                  std::shared_ptr<ColorSpace> space, std::vector<uint8_t> samples,
                                  std::vector<Math::Point> decode = {}, bool mask = false) {
    // The 1 after the decode ranges is the rendering intent, the value the import test expects
    // from GetRenderingIntent too.
    auto image = std::make_shared<Image1>(width, height, bits, std::move(space), std::move(decode),
                                          1, false, mask);
    image->FillSamples(samples);
    return image;
}

// The bytes of the first row of a drawing-layer image.
std::vector<uint8_t> FirstRow(Graphics::Image& image, size_t count) {
    Graphics::LockedBits bits = image.LockBits(false);
    // bits.second points at the first row. The bytes are copied out while the lock is held, since
    // the pointer is only good until UnlockBits.
    std::vector<uint8_t> row(bits.second, bits.second + count);
    image.UnlockBits();
    return row;
}

// Copies the whole sample block, all rows together, so a comparison with it also checks the number
// of bytes.
std::vector<uint8_t> Samples(Image1& image) {
    const uint8_t* data = image.GetData(Image1::kRead);
    return {data, data + image.GetDataSize()};
}

TEST(ImageExportTest, FormatAndPixelsFollowTheColourSpace) {
    // Highest index 3 with three bytes an entry: black, red, green, blue.
    auto palette = std::make_shared<ColorSpaceIndexed>(
        ColorSpaceDeviceRgb::GetShared(), 3,
        std::vector<uint8_t>{0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255});
    // The length of row decides how many bytes are compared, so any padding after the pixels plays
    // no part in the result.
    struct Case {
        const char* name;
        std::shared_ptr<Image1> image;
        int32_t format;
        std::vector<uint8_t> row;
    };
    // Worked bytes: 0xA0 is 101 followed by five unused bits, and flipping the whole byte gives
    // 0x5F, so the unused bits are expected to flip too. In 4-bit grey, 0x01 and 0x9F hold 0, 1, 9
    // and 15, which times 17 are 0, 17, 153 and 255. The 2-bit samples in 0x1B are 00, 01, 10, 11,
    // the indices 0 to 3.
    const Case cases[] = {
        {"image mask", MakeImage(3, 1, 1, nullptr, {0xA0}, {}, true), 6, {0xA0}},
        {"1-bit grey", MakeImage(3, 1, 1, ColorSpaceDeviceGray::GetShared(), {0xA0}), 3, {0xA0}},
        // Decode [1 0]: every bit flipped, so white stays white.
        {"1-bit grey inverted",
         MakeImage(3, 1, 1, ColorSpaceDeviceGray::GetShared(), {0xA0}, {Math::Point(1, 0)}),
         3,
         {0x5F}},
        {"8-bit grey",
         MakeImage(3, 1, 8, ColorSpaceDeviceGray::GetShared(), {0, 7, 255}),
         4,
         {0, 7, 255}},
        // Four bits go through values: 17 grey steps per sample step.
        {"4-bit grey",
         MakeImage(4, 1, 4, ColorSpaceDeviceGray::GetShared(), {0x01, 0x9F}),
         4,
         {0, 17, 153, 255}},
        // hival 3: the sample 9 takes entry 3.
        {"indexed", MakeImage(3, 1, 8, palette, {0, 9, 2}), 5, {0, 3, 2}},
        {"2-bit indexed", MakeImage(4, 1, 2, palette, {0x1B}), 5, {0, 1, 2, 3}},
        // 24-bit pixels are blue, green, red in memory.
        {"rgb",
         MakeImage(2, 1, 8, ColorSpaceDeviceRgb::GetShared(), {1, 2, 3, 4, 5, 6}),
         2,
         {3, 2, 1, 6, 5, 4}},
    };
    for (const Case& c : cases) {
        // The format predicted for an image and the format of the image really made are held to
        // the same number, so the two cannot drift apart.
        EXPECT_EQ(ExportFormatOf(*c.image), c.format) << c.name;
        // The two resolutions differ so that swapped axes would show.
        c.image->SetResolution(150, 300);
        std::shared_ptr<Graphics::Image> exported = ImageToGraphicsImage(c.image);
        ASSERT_TRUE(exported) << c.name;
        EXPECT_EQ(exported->GetFormat(), c.format) << c.name;
        EXPECT_EQ(exported->GetWidth(), static_cast<uint32_t>(c.image->GetWidth())) << c.name;
        EXPECT_EQ(FirstRow(*exported, c.row.size()), c.row) << c.name;
        EXPECT_EQ(exported->GetHorizontalResolution(), 150.0f) << c.name;
        EXPECT_EQ(exported->GetVerticalResolution(), 300.0f) << c.name;
    }
    EXPECT_FALSE(ImageToGraphicsImage(nullptr));
}

TEST(ImageExportTest, PalettesOfTheExportedFormats) {
    auto mask = ImageToGraphicsImage(MakeImage(1, 1, 1, nullptr, {0}, {}, true));
    // Bit 0 is opaque black and bit 1 opaque white.
    EXPECT_EQ(mask->GetPalette()->Entries(), (std::vector<uint32_t>{0xFF000000u, 0xFFFFFFFFu}));
    auto grey = ImageToGraphicsImage(MakeImage(1, 1, 8, ColorSpaceDeviceGray::GetShared(), {0}));
    ASSERT_EQ(grey->GetPalette()->GetCount(), 256u);
    // The palette is a grey ramp: the index itself is the red, green and blue value, under full
    // alpha.
    EXPECT_EQ(grey->GetPalette()->Entries()[0x80], 0xFF808080u);

    // The palette has hival + 1 opaque entries from the lookup table; a table shorter than
    // that gives black entries.
    auto indexed = std::make_shared<ColorSpaceIndexed>(
        ColorSpaceDeviceRgb::GetShared(), 2, std::vector<uint8_t>{10, 20, 30, 40, 50, 60});
    auto exported = ImageToGraphicsImage(MakeImage(1, 1, 8, indexed, {0}));
    // The bytes 10, 20, 30 are 0A, 14, 1E in hexadecimal. Highest index 2 asks for three entries
    // but six bytes fill only two, hence the black third one.
    EXPECT_EQ(exported->GetPalette()->Entries(),
              (std::vector<uint32_t>{0xFF0A141Eu, 0xFF28323Cu, 0xFF000000u}));
}

TEST(ImageExportTest, SavingChoosesTheFileTypeByTheExactExtension) {
    Testing::ScratchFolder scratch;
    auto image = MakeImage(2, 2, 8, ColorSpaceDeviceRgb::GetShared(), std::vector<uint8_t>(12, 9));
    struct Case {
        const char* name;
        std::string signature;  // empty: refused
    };
    // Matching is by case and by the whole last extension: .tif and .JPG are refused although
    // .tiff and .jpg are known, "png" has no extension at all, and a.png.txt counts as .txt.
    const Case cases[] = {
        {"a.png", "\x89PNG"},  {"a.bmp", "BM"},        {"a.gif", "GIF8"},
        {"a.jpg", "\xFF\xD8"}, {"a.jpeg", "\xFF\xD8"}, {"a.tiff", "II*"},
        {"a.tif", ""},         {"a.JPG", ""},          {"png", ""},
        {"a.png.txt", ""},
    };
    for (const Case& c : cases) {
        const std::filesystem::path path = scratch / c.name;
        if (c.signature.empty()) {
            try {
                SaveImageToFile(image, path);
                // Reached only when the save did not throw.
                ADD_FAILURE() << c.name << " was saved";
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "image file format not supported") << c.name;
            }
            // A refusal must come before the file is created, so that no empty file stays behind.
            EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
        } else {
            SaveImageToFile(image, path);
            EXPECT_EQ(Testing::ScratchFolder::Read(path).substr(0, c.signature.size()), c.signature)
                << c.name;
        }
    }
    // The extension is checked for an empty image too; nothing is written for it.
    EXPECT_THROW(SaveImageToFile(nullptr, scratch / "b.tif"), std::runtime_error);
    // With a known extension a null image is a quiet no-op, unlike the refused extension just
    // above.
    EXPECT_NO_THROW(SaveImageToFile(nullptr, scratch / "b.png"));
    EXPECT_FALSE(std::filesystem::exists(scratch / "b.png"));

    // The extension is a known one but the folder was never made, so it is the writing that fails.
    // Its message differs from that of an unsupported type, which lets a caller tell the two
    // apart.
    try {
        SaveImageToFile(image, scratch / "missing" / "a.png");
        ADD_FAILURE() << "a file in a missing folder was saved";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "image file could not be written");
    }
}

// The pixels go from a surface to a PNG, from there into a colour image and a separate alpha
// image, and through two more PNG files back to pixels. The alphas include 0x00 and 0x01 because
// premultiplying anywhere on the way would destroy the colours under them: 0x112233 at alpha 0
// would come back black.
TEST(ImageImportTest, PngWithAlphaRoundTripsPixelExact) {
    Testing::ScratchFolder scratch;
    // 3 x 2 pixels of distinct colours and alphas, written as RGBA.
    const uint32_t original[] = {0x00112233u, 0x40445566u, 0x80778899u,
                                 0xC0AABBCCu, 0xFFDDEEFFu, 0x01FEDCBAu};
    Graphics::CairoImage source(3, 2, Graphics::kImageFormatArgb32);
    Graphics::LockedBits bits = source.LockBits(true);
    for (int y = 0; y < 2; ++y) {
        // Three pixels take 12 bytes, but bits.first, the distance between rows, may be larger, so
        // the rows are placed one at a time.
        std::memcpy(bits.second + y * bits.first, original + 3 * y, 12);
    }
    source.UnlockBits();
    source.SetResolution(200, 100);
    source.Save(scratch / "source.png");

    std::shared_ptr<Image1> color = ImageFromFile(scratch / "source.png");
    std::shared_ptr<Image1> alpha = AlphaImageFromFile(scratch / "source.png");
    ASSERT_TRUE(color);
    ASSERT_TRUE(alpha);
    // The colour under alpha 0x00 and 0x01 must arrive unscaled, as the first and the last three
    // bytes show.
    EXPECT_EQ(Samples(*color),
              (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA,
                                    0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0xFE, 0xDC, 0xBA}));
    // These are the top bytes of the original pixels, in the same row order as the colour, so the
    // two images line up as picture and soft mask.
    EXPECT_EQ(Samples(*alpha), (std::vector<uint8_t>{0x00, 0x40, 0x80, 0xC0, 0xFF, 0x01}));

    // What import makes.
    EXPECT_EQ(color->GetColorSpace(), ColorSpaceDeviceRgb::GetShared());
    // This compares pointers: the shared space object itself is expected, not merely an equal one.
    EXPECT_EQ(alpha->GetColorSpace(), ColorSpaceDeviceGray::GetShared());
    for (const auto& image : {color, alpha}) {
        EXPECT_EQ(image->GetBitsPerComponent(), 8);
        EXPECT_TRUE(image->GetDecodeRanges().empty());
        EXPECT_EQ(image->GetRenderingIntent(), 1);
        EXPECT_FALSE(image->IsImageMask());
        // PNG stores whole dots per metre, and 200 per inch is about 7874.02 of them, so a small
        // tolerance is allowed.
        EXPECT_NEAR(image->GetXResolution(), 200.0f, 0.1f);
        EXPECT_NEAR(image->GetYResolution(), 100.0f, 0.1f);
    }
    EXPECT_TRUE(color->GetInterpolate());
    EXPECT_FALSE(alpha->GetInterpolate());

    // Export both and read them back: the colour as RGB, the alpha as 8-bit grey.
    SaveImageToFile(color, scratch / "color.png");
    SaveImageToFile(alpha, scratch / "alpha.png");
    const std::optional<Picture> colorBack = ReadPictureFile(scratch / "color.png");
    const std::optional<Picture> alphaBack = ReadPictureFile(scratch / "alpha.png");
    ASSERT_TRUE(colorBack);
    ASSERT_TRUE(alphaBack);
    EXPECT_FALSE(colorBack->hasAlpha);
    for (size_t i = 0; i < std::size(original); ++i) {
        // A grey file reads back with equal red, green and blue, so its low byte is the alpha. For
        // i = 1 the alpha 0x40 and the colour 0x445566 rebuild 0x40445566.
        const uint32_t rebuilt =
            (alphaBack->pixels[i] & 0xFF) << 24 | (colorBack->pixels[i] & 0x00FFFFFFu);
        EXPECT_EQ(rebuilt, original[i]) << i;
        // The alpha was saved as plain grey, so that file has no transparency of its own and reads
        // back opaque.
        EXPECT_EQ(alphaBack->pixels[i] >> 24, 0xFFu) << i;
    }
    EXPECT_NEAR(colorBack->dpiX, 200.0f, 0.1f);
}

TEST(ImageImportTest, JpegHasNoAlphaAndUnreadableFilesGiveNothing) {
    Testing::ScratchFolder scratch;
    // 8 x 8 pixels of three components make the 192 bytes.
    SaveImageToFile(
        MakeImage(8, 8, 8, ColorSpaceDeviceRgb::GetShared(), std::vector<uint8_t>(192, 200)),
        scratch / "photo.jpg");
    std::shared_ptr<Image1> color = ImageFromFile(scratch / "photo.jpg");
    ASSERT_TRUE(color);
    EXPECT_EQ(color->GetWidth(), 8);
    // JPEG is lossy, so even a flat colour is compared with a margin.
    EXPECT_NEAR(color->GetData(Image1::kRead)[0], 200, 3);
    EXPECT_FALSE(AlphaImageFromFile(scratch / "photo.jpg"));

    EXPECT_FALSE(ImageFromFile(scratch / "missing.png"));
    EXPECT_FALSE(AlphaImageFromFile(scratch / "missing.png"));
    // The eight leading bytes are a valid PNG signature, so the format is recognised and it is the
    // decoding that has to fail.
    const auto junk = scratch.Write("junk.png", "\x89PNG\r\n\x1A\n garbage");
    EXPECT_FALSE(ImageFromFile(junk));
    EXPECT_FALSE(AlphaImageFromFile(junk));
}

TEST(ImageImportTest, PixelBuffersBothWays) {
    // An indexed image goes out through its palette, over white.
    auto indexed = std::make_shared<ColorSpaceIndexed>(ColorSpaceDeviceRgb::GetShared(), 1,
                                                       std::vector<uint8_t>{255, 0, 0, 0, 0, 255});
    auto image = MakeImage(2, 2, 8, indexed, {0, 1, 1, 0});
    image->SetResolution(72, 144);
    std::shared_ptr<PixelBuffer> buffer = ImageToPixelBuffer(image);
    ASSERT_TRUE(buffer);
    ASSERT_TRUE(buffer->IsValid());
    EXPECT_EQ(buffer->stride, 8);
    // Four bytes a pixel, blue, green, red, alpha: index 0 (red) becomes 0, 0, 255, 255 and index
    // 1 (blue) becomes 255, 0, 0, 255.
    EXPECT_EQ(buffer->pixels, (std::vector<uint8_t>{0, 0, 255, 255, 255, 0, 0, 255,  //
                                                    255, 0, 0, 255, 0, 0, 255, 255}));
    EXPECT_EQ(buffer->dpiX, 72.0f);

    std::shared_ptr<Image1> back = ImageFromPixelBuffer(*buffer);
    ASSERT_TRUE(back);
    // The way back yields plain RGB samples; neither the palette nor the alpha byte survives.
    EXPECT_EQ(Samples(*back), (std::vector<uint8_t>{255, 0, 0, 0, 0, 255, 0, 0, 255, 255, 0, 0}));
    EXPECT_EQ(back->GetYResolution(), 144.0f);

    // A stride with padding is honoured; a geometry the bytes do not hold is refused.
    PixelBuffer padded;
    padded.width = 1;
    padded.height = 2;
    padded.stride = 8;
    // Each row has one pixel of four bytes and four bytes of padding. The nines are padding and
    // must not turn up in the samples.
    padded.pixels = {1, 2, 3, 0, 9, 9, 9, 9, 4, 5, 6, 0};
    // The list above stops after the second pixel; 2 rows of stride 8 need 16 bytes.
    padded.pixels.resize(16);
    back = ImageFromPixelBuffer(padded);
    ASSERT_TRUE(back);
    EXPECT_EQ(Samples(*back), (std::vector<uint8_t>{3, 2, 1, 6, 5, 4}));
    // Fifteen bytes still cover both pixels, which end at byte 12, yet the buffer is refused: the
    // last row needs its full stride.
    padded.pixels.resize(15);
    EXPECT_FALSE(ImageFromPixelBuffer(padded));
    padded.pixels.resize(16);
    // One pixel takes four bytes, so a stride of 3 cannot hold a row.
    padded.stride = 3;
    EXPECT_FALSE(ImageFromPixelBuffer(padded));
    EXPECT_FALSE(ImageFromPixelBuffer(PixelBuffer{}));
    EXPECT_FALSE(ImageToPixelBuffer(nullptr));
}

TEST(ImageImportTest, GraphicsImagesOfTheTwoColourFormats) {
    auto argb = std::make_shared<Graphics::CairoImage>(2, 1, Graphics::kImageFormatArgb32);
    Graphics::LockedBits bits = argb->LockBits(true);
    // The first pixel is half transparent, which shows that its colour is taken as stored and not
    // scaled by the alpha 0x80.
    const uint32_t pixels[] = {0x80102030u, 0xFF405060u};
    std::memcpy(bits.second, pixels, sizeof pixels);
    argb->UnlockBits();
    argb->SetResolution(50, 60);
    std::shared_ptr<Image1> image = ImageFromGraphicsImage(argb);
    ASSERT_TRUE(image);
    EXPECT_EQ(Samples(*image), (std::vector<uint8_t>{0x10, 0x20, 0x30, 0x40, 0x50, 0x60}));
    EXPECT_EQ(image->GetXResolution(), 50.0f);
    EXPECT_EQ(image->GetYResolution(), 60.0f);

    auto rgb = std::make_shared<Graphics::CairoImage>(2, 1, Graphics::kImageFormatRgb24);
    bits = rgb->LockBits(true);
    // The 24-bit format is filled bytewise as blue, green, red, so the import has to reverse each
    // triple.
    const uint8_t bgr[] = {3, 2, 1, 6, 5, 4};
    std::memcpy(bits.second, bgr, sizeof bgr);
    rgb->UnlockBits();
    image = ImageFromGraphicsImage(rgb);
    ASSERT_TRUE(image);
    EXPECT_EQ(Samples(*image), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));

    EXPECT_FALSE(ImageFromGraphicsImage(
        std::make_shared<Graphics::CairoImage>(2, 1, Graphics::kImageFormatGray8)));
    EXPECT_FALSE(ImageFromGraphicsImage(nullptr));
}

TEST(ImageImportTest, MetafilesCannotBePlayedHere) {
    const uint8_t header[] = {1, 0, 0, 0, 0x6C, 0, 0, 0};
    try {
        BitmapFromEnhMetaFile(header);
        ADD_FAILURE() << "a metafile was played";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Get enhmetafile header error");
    }
}

}  // namespace
}  // namespace Core
