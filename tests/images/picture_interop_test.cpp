// Image files written by ImageMagick in many variants decode to the pixels ImageMagick itself
// reads from them; the resolution and the presence of alpha come through.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/images/image1.h"
#include "engine/render/pictures/image_import.h"
#include "engine/render/pictures/picture.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

using CodecInterop::RunTool;
using Core::Testing::ScratchFolder;

// Every ramp in SourcePam has to stay within one byte for this size: x * 40 reaches 240 at x = 6
// and y * 60 reaches 240 at y = 4. A larger picture would wrap those channels.
constexpr int kWidth = 7;
constexpr int kHeight = 5;

// A 7 x 5 RGBA picture with colour ramps and a few translucent pixels, as a PAM file.
std::string SourcePam(bool withAlpha) {
    // The header has to agree with the bytes appended below: DEPTH 4 with RGB_ALPHA when an alpha
    // byte follows each colour, DEPTH 3 with RGB when none does. The samples after ENDHDR are raw
    // bytes, row by row from the top.
    std::string pam = "P7\nWIDTH " + std::to_string(kWidth) + "\nHEIGHT " +
                      std::to_string(kHeight) + "\nDEPTH " + (withAlpha ? "4" : "3") +
                      "\nMAXVAL 255\nTUPLTYPE " + (withAlpha ? "RGB_ALPHA" : "RGB") + "\nENDHDR\n";
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            pam += static_cast<char>(x * 40);
            pam += static_cast<char>(y * 60);
            // The modulo folds the product back into a byte, so blue jumps between neighbours
            // instead of ramping: x = 6, y = 4 gives 569, stored as 57.
            pam += static_cast<char>((x * y * 23 + 17) % 256);
            if (withAlpha) {
                // Every third diagonal is translucent, with alpha from 90 at x = 0 to 150 at x =
                // 6; the other pixels are opaque. No pixel is fully transparent, so each one keeps
                // a colour worth comparing.
                pam += static_cast<char>((x + y) % 3 == 0 ? 90 + x * 10 : 255);
            }
        }
    }
    return pam;
}

// One file variant. The alpha of the source and the alpha expected from the file are separate
// because many rows start from the RGBA source and drop its alpha with "-alpha off".
struct Case {
    const char* name;
    std::vector<std::string> options;  // between the source and the output
    std::string output;                // with ImageMagick's format prefix where needed
    bool alphaSource;
    bool expectAlpha;
    int tolerance;  // per channel; 0 for lossless files
};

class PictureInteropTest : public ::testing::TestWithParam<Case> {};

TEST_P(PictureInteropTest, DecodesWhatImageMagickReads) {
    const Case& c = GetParam();
    ScratchFolder scratch;
    const auto source = scratch.Write("source.pam", SourcePam(c.alphaSource));
    std::string output = c.output;
    // The format prefix must stay in front of the full path. "PNG32:a.png" splits at the colon
    // into the file <scratch>/a.png, which the readers get, and the output argument
    // PNG32:<scratch>/a.png, which the tool gets.
    const size_t colon = output.find(':');
    const std::string file =
        (scratch / (colon == std::string::npos ? output : output.substr(colon + 1))).string();
    if (colon != std::string::npos) {
        output = output.substr(0, colon + 1) + file;
    } else {
        output = file;
    }
    std::vector<std::string> args = {"convert", source.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(output);
    const auto made = RunTool(scratch, args);
    ASSERT_EQ(made.exitCode, 0) << made.err;

    // ImageMagick's own reading of its file, as straight 8-bit RGBA.
    const std::string rgba = (scratch / "reference.rgba").string();
    // The reference is taken from the written file and not from the source, so whatever the format
    // itself loses, such as palette reduction or JPEG compression, does not count against the
    // decoder.
    const auto reference = RunTool(scratch, {"convert", file, "-depth", "8", "RGBA:" + rgba});
    ASSERT_EQ(reference.exitCode, 0) << reference.err;
    const std::string expected = ScratchFolder::Read(rgba);
    // Raw RGBA has no header, so 7 x 5 pixels of 4 bytes make exactly 140 bytes. The pixel loop
    // indexes this buffer by position and relies on that size.
    ASSERT_EQ(expected.size(), static_cast<size_t>(kWidth * kHeight * 4));

    const std::optional<Core::Picture> picture = Core::ReadPictureFile(file);
    ASSERT_TRUE(picture) << c.name;
    // A different size ends the test here, since index i would no longer mean the same pixel in
    // both buffers.
    ASSERT_EQ(picture->width, kWidth);
    ASSERT_EQ(picture->height, kHeight);
    EXPECT_EQ(picture->hasAlpha, c.expectAlpha);
    int worst = 0;
    for (size_t i = 0; i < picture->pixels.size(); ++i) {
        // A decoded pixel is one 32-bit value with alpha in the top byte, then red, green and
        // blue, while the reference holds the bytes in the order R, G, B, A. The shifts below
        // bring both to the same order.
        const uint32_t p = picture->pixels[i];
        const auto* e = reinterpret_cast<const uint8_t*>(expected.data()) + i * 4;
        const int alpha = c.expectAlpha ? static_cast<int>(p >> 24) : 255;
        const int got[4] = {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                            static_cast<int>(p & 0xFF), alpha};
        // For files without alpha the fourth channel is left out of the comparison; hasAlpha has
        // already been checked above.
        const int channels = c.expectAlpha ? 4 : 3;
        for (int k = 0; k < channels; ++k) {
            // Colours under low alpha lose precision where a file stores them premultiplied.
            const int slack =
                c.tolerance + (c.expectAlpha && k < 3 ? 255 / std::max(e[3], uint8_t{1}) : 0);
            const int difference = std::abs(got[k] - static_cast<int>(e[k]));
            // Holds the largest excess over the allowance, not the largest difference. With a
            // reference alpha of 90 and tolerance 0 the slack is 255 / 90 = 2, so a colour off by
            // 2 adds nothing and one off by 5 gives 3. An opaque pixel still gets 1.
            worst = std::max(worst, difference - slack);
        }
    }
    EXPECT_LE(worst, 0) << c.name;

    // The same file through the sampled-image import.
    std::shared_ptr<Core::Image1> image = Core::ImageFromFile(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), kWidth);
    EXPECT_EQ(static_cast<bool>(Core::AlphaImageFromFile(file)), c.expectAlpha);
}

// Rows follow the field order of Case: name, options, output, alphaSource, expectAlpha, tolerance.
// The JPEG rows carry the wide tolerances because decoders may legitimately differ in their
// arithmetic.
const Case kCases[] = {
    {"png rgba", {}, "PNG32:a.png", true, true, 0},
    {"png rgb", {"-alpha", "off"}, "PNG24:a.png", true, false, 0},
    {"png palette with transparency", {}, "PNG8:a.png", true, true, 0},
    // Sixteen-bit samples scale to eight bits with rounding that may differ by one.
    {"png grey 16 bit", {"-colorspace", "gray", "-depth", "16"}, "PNG:a.png", false, false, 1},
    {"png interlaced", {"-interlace", "PNG"}, "PNG32:a.png", true, true, 0},
    {"bmp 24 bit", {"-alpha", "off"}, "BMP3:a.bmp", true, false, 0},
    {"bmp palette", {"-alpha", "off", "-type", "palette"}, "BMP3:a.bmp", true, false, 0},
    {"bmp rle8",
     {"-alpha", "off", "-type", "palette", "-compress", "RLE"},
     "BMP3:a.bmp",
     true,
     false,
     0},
    {"bmp 32 bit alpha", {}, "BMP:a.bmp", true, true, 0},
    {"bmp 1 bit", {"-alpha", "off", "-monochrome"}, "BMP3:a.bmp", false, false, 0},
    {"tiff lzw", {"-alpha", "off", "-compress", "lzw"}, "TIFF:a.tiff", true, false, 0},
    {"tiff alpha zip", {"-compress", "zip"}, "TIFF:a.tiff", true, true, 0},
    {"tiff palette", {"-alpha", "off", "-type", "palette"}, "TIFF:a.tiff", true, false, 0},
    {"tiff grey 16", {"-colorspace", "gray", "-depth", "16"}, "TIFF:a.tiff", false, false, 1},
    // Partial tiles at the right and bottom edges.
    {"tiff tiled",
     {"-alpha", "off", "-define", "tiff:tile-geometry=16x16"},
     "TIFF:a.tiff",
     true,
     false,
     0},
    {"tiff big endian", {"-alpha", "off", "-endian", "MSB"}, "TIFF:a.tiff", true, false, 0},
    {"gif", {"-alpha", "off"}, "GIF:a.gif", true, false, 0},
    {"gif interlaced", {"-alpha", "off", "-interlace", "GIF"}, "GIF:a.gif", true, false, 0},
    {"jpeg", {"-alpha", "off", "-quality", "95"}, "JPEG:a.jpg", true, false, 12},
    {"jpeg progressive", {"-alpha", "off", "-interlace", "JPEG"}, "JPEG:a.jpg", true, false, 40},
    {"jpeg grey", {"-colorspace", "gray"}, "JPEG:a.jpg", false, false, 6},
    {"jpeg cmyk",
     {"-alpha", "off", "-colorspace", "CMYK", "-quality", "98"},
     "JPEG:a.jpg",
     true,
     false,
     12},
};

INSTANTIATE_TEST_SUITE_P(Files, PictureInteropTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs each name to be unique, so "png grey 16 bit" becomes
                             // png_grey_16_bit. Two rows that differ only in punctuation would
                             // collide.
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 // The cast matters because std::isalnum is undefined for negative
                                 // values, which a plain char can hold.
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

TEST(PictureInteropResolutionTest, StatedResolutionsComeThrough) {
    ScratchFolder scratch;
    const auto source = scratch.Write("source.pam", SourcePam(false));
    struct Resolution {
        const char* output;
        std::vector<std::string> density;
        float dpiX;
        float dpiY;
    };
    // Expected values are per inch, so densities per centimetre are multiplied by 2.54: 40 becomes
    // 101.6 and 100 becomes 254. The GIF row states no density and expects 96.
    const Resolution cases[] = {
        {"a.png", {"-units", "PixelsPerInch", "-density", "300x150"}, 300, 150},
        {"a.jpg", {"-units", "PixelsPerInch", "-density", "200x100"}, 200, 100},
        {"a.jpg", {"-units", "PixelsPerCentimeter", "-density", "40"}, 101.6f, 101.6f},
        {"a.tiff", {"-units", "PixelsPerInch", "-density", "72x144"}, 72, 144},
        {"a.tiff", {"-units", "PixelsPerCentimeter", "-density", "100"}, 254, 254},
        {"a.bmp", {"-units", "PixelsPerInch", "-density", "120"}, 120, 120},
        {"a.gif", {}, 96, 96},
    };
    for (const Resolution& r : cases) {
        // Rows that share an output name reuse the path, so the second a.jpg or a.tiff replaces
        // the first, which has been read by then.
        const std::string file = (scratch / r.output).string();
        std::vector<std::string> args = {"convert", source.string()};
        args.insert(args.end(), r.density.begin(), r.density.end());
        args.push_back(file);
        ASSERT_EQ(RunTool(scratch, args).exitCode, 0) << r.output;
        const std::optional<Core::Picture> picture = Core::ReadPictureFile(file);
        ASSERT_TRUE(picture) << r.output;
        // Files store dots per metre or centimetre in whole numbers.
        EXPECT_NEAR(picture->dpiX, r.dpiX, 0.5f) << r.output;
        EXPECT_NEAR(picture->dpiY, r.dpiY, 0.5f) << r.output;
    }
}

}  // namespace
