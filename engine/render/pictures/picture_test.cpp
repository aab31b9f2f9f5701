#include "engine/render/pictures/picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/render/graphics/cairo_image.h"
#include "engine/render/pictures/picture_readers.h"
#include "tests/support/test_scratch_folder.h"

namespace Core {
namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A bitmap file with a 40-byte header (or a larger one padded with zeros after the masks),
// optional masks after it, a colour table and the pixel bytes.
struct BmpSpec {
    uint32_t headerSize = 40;
    int32_t width = 2;
    int32_t height = 2;
    uint16_t bits = 24;
    uint32_t compression = 0;
    std::vector<uint32_t> masks;  // after a 40-byte header, or inside a larger one
    std::vector<uint32_t> palette;
    int32_t ppm = 0;
    std::vector<uint8_t> pixels;
};

std::vector<uint8_t> MakeBmp(const BmpSpec& spec) {
    std::vector<uint8_t> info;
    Put32(info, spec.headerSize);
    Put32(info, static_cast<uint32_t>(spec.width));
    Put32(info, static_cast<uint32_t>(spec.height));
    Put16(info, 1);
    Put16(info, spec.bits);
    Put32(info, spec.compression);
    Put32(info, static_cast<uint32_t>(spec.pixels.size()));
    Put32(info, static_cast<uint32_t>(spec.ppm));
    Put32(info, static_cast<uint32_t>(spec.ppm));
    Put32(info, static_cast<uint32_t>(spec.palette.size()));
    Put32(info, 0);
    for (uint32_t m : spec.masks) {
        Put32(info, m);
    }
    if (spec.headerSize > 40) {
        info.resize(spec.headerSize, 0);
    }
    for (uint32_t e : spec.palette) {
        Put32(info, e);
    }
    std::vector<uint8_t> file = {'B', 'M'};
    const auto offset = static_cast<uint32_t>(14 + info.size());
    Put32(file, static_cast<uint32_t>(offset + spec.pixels.size()));
    Put32(file, 0);
    Put32(file, offset);
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), spec.pixels.begin(), spec.pixels.end());
    return file;
}

// A TIFF of two RGB pixels in one uncompressed strip: red, then blue.
std::vector<uint8_t> TwoPixelTiff() {
    std::vector<uint8_t> out = {'I', 'I', 42, 0};
    Put32(out, 8);
    const struct {
        uint16_t tag;
        uint16_t type;  // 3 SHORT, 4 LONG
        uint32_t count;
        uint32_t value;
    } entries[] = {{256, 3, 1, 2}, {257, 3, 1, 1},   {258, 3, 3, 134}, {259, 3, 1, 1},
                   {262, 3, 1, 2}, {273, 4, 1, 140}, {277, 3, 1, 3},   {278, 3, 1, 1},
                   {279, 4, 1, 6}, {284, 3, 1, 1}};
    Put16(out, 10);
    for (const auto& e : entries) {
        Put16(out, e.tag);
        Put16(out, e.type);
        Put32(out, e.count);
        Put32(out, e.value);
    }
    Put32(out, 0);
    for (int k = 0; k < 3; ++k) {
        Put16(out, 8);
    }
    for (uint8_t b : {0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF}) {
        out.push_back(b);
    }
    return out;
}

std::string MappedFiles() {
    std::ifstream maps("/proc/self/maps");
    return std::string(std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>());
}

// libtiff and the codecs it pulls in come from a module of their own, opened with the first
// TIFF; that programs start without them is checked on pdfcore by the security interop tests.
// Densities per metre as files keep them, rounded or cut from a resolution per inch.
TEST(PictureDensity, WholeDotsPerMetreStandForTheWholeResolutionTheyWereMadeFrom) {
    const struct {
        double perMetre;
        float perInch;
    } cases[] = {{5906, 150}, {5905, 150},      {11811, 300}, {3780, 96}, {3779, 96},
                 {2835, 72},  {2854, 72.4916f}, {0, 96},      {-10, 96},  {1e12, 96}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(PictureReaders::DpiFromDotsPerMetre(c.perMetre), c.perInch) << c.perMetre;
}

TEST(PictureTest, TiffComesFromItsModule) {
    const std::vector<uint8_t> tiff = TwoPixelTiff();
    const std::optional<Picture> picture = DecodePicture(tiff);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, 2);
    EXPECT_EQ(picture->height, 1);
    EXPECT_FALSE(picture->hasAlpha);
    EXPECT_EQ(picture->pixels, (std::vector<uint32_t>{0xFFFF0000u, 0xFF0000FFu}));
    EXPECT_EQ(picture->dpiX, 96.0f);
    const std::string mapped = MappedFiles();
    EXPECT_NE(mapped.find("libvorla_tiff.so"), std::string::npos);
    EXPECT_NE(mapped.find("libtiff"), std::string::npos);
    // Cut short, or beyond the limits: refused.
    EXPECT_FALSE(DecodePicture(std::span(tiff.data(), 100)).has_value());
    PictureLimits small;
    small.maxPixels = 1;
    EXPECT_FALSE(DecodePicture(tiff, small).has_value());
}

TEST(PictureTest, FormatsAreToldByTheirSignature) {
    struct Case {
        std::string bytes;
        PictureFormat format;
    };
    const Case cases[] = {
        {"\x89PNG\r\n\x1A\n....", PictureFormat::Png},
        {"\xFF\xD8\xFF\xE0", PictureFormat::Jpeg},
        {std::string("II*\0", 4), PictureFormat::Tiff},
        {std::string("MM\0*", 4), PictureFormat::Tiff},
        {"GIF89a", PictureFormat::Gif},
        {"GIF87a", PictureFormat::Gif},
        {"BM", PictureFormat::Bmp},
        {"%PDF-1.4", PictureFormat::Unknown},
        {"GIF88a", PictureFormat::Unknown},
        {"", PictureFormat::Unknown},
    };
    for (const Case& c : cases) {
        const auto* data = reinterpret_cast<const uint8_t*>(c.bytes.data());
        EXPECT_EQ(DetectPictureFormat({data, c.bytes.size()}), c.format) << c.bytes;
    }
}

TEST(PictureTest, BmpDepthsAndLayouts) {
    const uint32_t red = 0xFFFF0000u;
    const uint32_t green = 0xFF00FF00u;
    const uint32_t blue = 0xFF0000FFu;
    const uint32_t white = 0xFFFFFFFFu;
    struct Case {
        const char* name;
        BmpSpec spec;
        std::vector<uint32_t> expected;  // rows from the top
    };
    const Case cases[] = {
        // Rows from the bottom up, each padded to four bytes.
        {"24 bit",
         {40, 2, 2, 24, 0, {}, {}, 0, {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0}},
         {blue, white, red, green}},
        // A negative height: rows from the top down.
        {"24 bit top-down",
         {40,
          2,
          -2,
          24,
          0,
          {},
          {},
          0,
          {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0}},
         {red, green, blue, white}},
        {"1 bit with a colour table",
         {40, 3, 1, 1, 0, {}, {0x00FF0000, 0x000000FF}, 0, {0xA0, 0, 0, 0}},
         {blue, red, blue}},
        {"4 bit",
         {40, 3, 1, 4, 0, {}, {0, 0x00FF0000, 0x0000FF00}, 0, {0x12, 0x10, 0, 0}},
         {red, green, red}},
        // Index 5 is beyond the table: black.
        {"8 bit past the table",
         {40, 2, 1, 8, 0, {}, {0x00FFFFFF}, 0, {0, 5, 0, 0}},
         {white, 0xFF000000u}},
        // 16 bits without fields: 5-5-5.
        {"16 bit 555", {40, 1, 1, 16, 0, {}, {}, 0, {0x00, 0x7C, 0, 0}}, {red}},
        {"16 bit 565 fields",
         {40, 2, 1, 16, 3, {0xF800, 0x07E0, 0x001F}, {}, 0, {0xE0, 0x07, 0x1F, 0x00}},
         {green, blue}},
        // 32 bits without fields: the fourth byte is not alpha.
        {"32 bit", {40, 1, 1, 32, 0, {}, {}, 0, {0, 0, 255, 7}}, {red}},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> file = MakeBmp(c.spec);
        const std::optional<Picture> picture = DecodePicture(file);
        ASSERT_TRUE(picture) << c.name;
        EXPECT_EQ(picture->pixels, c.expected) << c.name;
        EXPECT_FALSE(picture->hasAlpha) << c.name;
    }
}

TEST(PictureTest, BmpAlphaFieldsGiveAlphaUnlessAllZero) {
    BmpSpec spec{56, 2, 1, 32, 3, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, {}, 3780, {}};
    spec.pixels = {0, 0, 255, 128, 255, 0, 0, 0};
    std::optional<Picture> picture = DecodePicture(MakeBmp(spec));
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->hasAlpha);
    EXPECT_EQ(picture->pixels, (std::vector<uint32_t>{0x80FF0000u, 0x000000FFu}));
    EXPECT_NEAR(picture->dpiX, 96.0f, 0.1f);  // 3780 dots per metre

    spec.pixels = {0, 0, 255, 0, 255, 0, 0, 0};
    picture = DecodePicture(MakeBmp(spec));
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->hasAlpha);
    EXPECT_EQ(picture->pixels, (std::vector<uint32_t>{0xFFFF0000u, 0xFF0000FFu}));
}

TEST(PictureTest, BmpRunLengths) {
    const uint32_t black = 0xFF000000u;
    const uint32_t red = 0xFFFF0000u;
    const uint32_t green = 0xFF00FF00u;
    // 8 bits, 4 x 2, rows from the bottom: a run of three reds, an absolute run of three
    // greens cut at the row's end (and padded), end of line, a delta of two to the right, one
    // green, end of bitmap. Pixels nothing wrote keep entry 0.
    BmpSpec rle8{40, 4, 2, 8, 1, {}, {0, 0x00FF0000, 0x0000FF00}, 0, {}};
    rle8.pixels = {3, 1, 0, 3, 2, 2, 2, 0, 0, 0, 0, 2, 2, 0, 1, 2, 0, 1};
    std::optional<Picture> picture = DecodePicture(MakeBmp(rle8));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixels,
              (std::vector<uint32_t>{black, black, green, black, red, red, red, green}));

    // 4 bits: a run alternates the two nibbles.
    BmpSpec rle4{40, 3, 1, 4, 2, {}, {0, 0x00FF0000, 0x0000FF00}, 0, {3, 0x12, 0, 1}};
    picture = DecodePicture(MakeBmp(rle4));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixels, (std::vector<uint32_t>{red, green, red}));

    // Run lengths need rows from the bottom up.
    rle4.height = -1;
    EXPECT_FALSE(DecodePicture(MakeBmp(rle4)));
}

TEST(PictureTest, DamagedBmpIsRefused) {
    BmpSpec good{40, 2, 2, 24, 0, {}, {}, 0, std::vector<uint8_t>(16, 0)};
    ASSERT_TRUE(DecodePicture(MakeBmp(good)));

    std::vector<BmpSpec> bad;
    BmpSpec shortRows = good;
    shortRows.pixels.resize(15);
    bad.push_back(shortRows);
    BmpSpec depth = good;
    depth.bits = 7;
    bad.push_back(depth);
    BmpSpec compression = good;
    compression.compression = 4;  // embedded JPEG
    bad.push_back(compression);
    BmpSpec zeroWidth = good;
    zeroWidth.width = 0;
    bad.push_back(zeroWidth);
    BmpSpec fieldsAt24 = good;
    fieldsAt24.compression = 3;
    fieldsAt24.masks = {0xFF, 0xFF00, 0xFF0000};
    bad.push_back(fieldsAt24);
    for (const BmpSpec& spec : bad) {
        EXPECT_FALSE(DecodePicture(MakeBmp(spec)));
    }

    // A header or data offset past the end.
    std::vector<uint8_t> file = MakeBmp(good);
    file[14] = 0xFF;
    file[15] = 0xFF;
    EXPECT_FALSE(DecodePicture(file));
    file = MakeBmp(good);
    file[10] = 0xFF;
    file[11] = 0xFF;
    EXPECT_FALSE(DecodePicture(file));
}

TEST(PictureTest, SizesBeyondTheLimitsAreRefusedBeforeAllocating) {
    // Claims 2^31 - 1 square pixels with a few bytes of data.
    BmpSpec huge{40, 0x7FFFFFFF, 0x7FFFFFFF, 8, 1, {}, {0}, 0, {0, 1}};
    EXPECT_FALSE(DecodePicture(MakeBmp(huge)));

    BmpSpec small{40, 4, 4, 24, 0, {}, {}, 0, std::vector<uint8_t>(48, 0)};
    PictureLimits limits;
    limits.maxPixels = 15;
    EXPECT_FALSE(DecodePicture(MakeBmp(small), limits));
    limits.maxPixels = 16;
    EXPECT_TRUE(DecodePicture(MakeBmp(small), limits));
}

TEST(PictureTest, PngKeepsAlphaPaletteTransparencyAndResolution) {
    Testing::ScratchFolder scratch;
    // 32-bit ARGB through the drawing layer's writer.
    Graphics::CairoImage argb(2, 1, Graphics::kImageFormatArgb32);
    Graphics::LockedBits bits = argb.LockBits(true);
    ASSERT_NE(bits.second, nullptr);
    const uint32_t pixels[] = {0x80102030u, 0xFFFFFFFFu};
    std::memcpy(bits.second, pixels, sizeof pixels);
    argb.UnlockBits();
    argb.SetResolution(300, 150);
    argb.Save(scratch / "argb.png");
    std::optional<Picture> picture = ReadPictureFile(scratch / "argb.png");
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->hasAlpha);
    EXPECT_EQ(picture->pixels, (std::vector<uint32_t>{0x80102030u, 0xFFFFFFFFu}));
    EXPECT_NEAR(picture->dpiX, 300.0f, 0.1f);
    EXPECT_NEAR(picture->dpiY, 150.0f, 0.1f);

    // A palette with one translucent entry is written with a transparency chunk.
    Graphics::CairoImage indexed(2, 1, Graphics::kImageFormatIndexed8);
    indexed.SetPalette(
        std::make_shared<Graphics::Palette>(std::vector<uint32_t>{0x00FF0000u, 0xFF00FF00u}));
    bits = indexed.LockBits(true);
    bits.second[0] = 0;
    bits.second[1] = 1;
    indexed.UnlockBits();
    indexed.Save(scratch / "indexed.png");
    picture = ReadPictureFile(scratch / "indexed.png");
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->hasAlpha);
    EXPECT_EQ(picture->pixels, (std::vector<uint32_t>{0x00FF0000u, 0xFF00FF00u}));

    // Opaque RGB has no alpha.
    Graphics::CairoImage rgb(1, 1, Graphics::kImageFormatRgb24);
    rgb.Save(scratch / "rgb.png");
    picture = ReadPictureFile(scratch / "rgb.png");
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->hasAlpha);
    EXPECT_EQ(picture->pixels, (std::vector<uint32_t>{0xFF000000u}));
    EXPECT_NEAR(picture->dpiX, 96.0f, 0.1f);

    // A truncated file does not decode.
    std::string bytes = Testing::ScratchFolder::Read(scratch / "argb.png");
    bytes.resize(bytes.size() - 20);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_FALSE(DecodePicture({data, bytes.size()}));
}

TEST(PictureTest, UnreadableFilesGiveNothing) {
    Testing::ScratchFolder scratch;
    EXPECT_FALSE(ReadPictureFile(scratch / "missing.png"));
    EXPECT_FALSE(ReadPictureFile(scratch.Write("empty.png", "")));
    EXPECT_FALSE(ReadPictureFile(scratch.Write("text.png", "not a picture at all")));
    EXPECT_FALSE(ReadPictureFile(scratch.Path()));  // a folder
    PictureLimits limits;
    limits.maxFileBytes = 3;
    const std::vector<uint8_t> bmp = MakeBmp({40, 1, 1, 24, 0, {}, {}, 0, {0, 0, 0, 0}});
    const std::filesystem::path file =
        scratch.Write("one.bmp", {reinterpret_cast<const char*>(bmp.data()), bmp.size()});
    EXPECT_TRUE(ReadPictureFile(file));
    EXPECT_FALSE(ReadPictureFile(file, limits));
}

}  // namespace
}  // namespace Core
