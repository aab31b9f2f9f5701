/*
 * Tests the codec from both sides. Files that OpenJPEG writes losslessly from chosen Component
 * values let decoded samples be compared exactly, while the codec's own lossy encoder is held to a
 * size and a mean error. EncodeLossless passes through a file in a scratch folder and returns its
 * bytes, which some tests then alter or cut to reach other colour spaces and the failure paths.
 */
#include "engine/render/images/jpx_codec.h"

#include <gtest/gtest.h>
#include <openjpeg.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/test_scratch_folder.h"

namespace Core {
namespace {

// One plane of a test picture. `samples` must match the grid that width, height, dx and dy give,
// because EncodeLossless copies them all into a plane of that size.
struct Component {
    uint32_t prec = 8;
    bool sgnd = false;
    bool alpha = false;
    uint32_t dx = 1;
    uint32_t dy = 1;
    std::vector<int32_t> samples;  // (width / dx) x (height / dy), rounded up
};

// Encodes components losslessly with the library itself, as other producers would.
std::string EncodeLossless(uint32_t width, uint32_t height, const std::vector<Component>& comps,
                           OPJ_CODEC_FORMAT format, OPJ_COLOR_SPACE space) {
    std::vector<opj_image_cmptparm_t> params(comps.size());
    for (size_t i = 0; i < comps.size(); ++i) {
        params[i] = {};
        params[i].dx = comps[i].dx;
        params[i].dy = comps[i].dy;
        // Rounds up, so a partly covered last column still gets a sample: width 5 with dx 2 gives
        // 3.
        params[i].w = (width + comps[i].dx - 1) / comps[i].dx;
        params[i].h = (height + comps[i].dy - 1) / comps[i].dy;
        params[i].prec = comps[i].prec;
        params[i].sgnd = comps[i].sgnd;
    }
    opj_image_t* image =
        opj_image_create(static_cast<OPJ_UINT32>(comps.size()), params.data(), space);
    image->x1 = width;
    image->y1 = height;
    for (size_t i = 0; i < comps.size(); ++i) {
        std::copy(comps[i].samples.begin(), comps[i].samples.end(), image->comps[i].data);
        // A JP2 file records this mark in its header boxes. A raw codestream has no place for it,
        // so opacity can be tested with JP2 only.
        image->comps[i].alpha = comps[i].alpha ? 1 : 0;
    }
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    // A single resolution does no halving, which lets pictures as small as 4 x 1 be encoded.
    parameters.numresolution = 1;
    parameters.tcp_numlayers = 1;
    // Rate 0 discards nothing. Together with the reversible wavelet, the library's default, this
    // makes the samples come back exactly.
    parameters.tcp_rates[0] = 0;
    parameters.cp_disto_alloc = 1;
    opj_codec_t* codec = opj_create_compress(format);
    opj_setup_encoder(codec, &parameters, image);
    Testing::ScratchFolder scratch;
    const std::string path = (scratch / "image.j2k").string();
    opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE);
    const bool ok = opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
                    opj_end_compress(codec, stream);
    // The stream must be closed before the file is read back, or bytes still buffered would be
    // missing.
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    // Tested after the cleanup, so a failed encode releases everything too.
    EXPECT_TRUE(ok);
    return Testing::ScratchFolder::Read(path);
}

// A view without a copy: the string must live as long as the span is used.
std::span<const uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Sample i is f(i), counted row by row. `f` is a plain function pointer, so the lambdas passed in
// can't capture anything.
Component Filled(uint32_t count, uint32_t prec, bool sgnd, int32_t (*f)(uint32_t)) {
    Component c;
    c.prec = prec;
    c.sgnd = sgnd;
    for (uint32_t i = 0; i < count; ++i) {
        c.samples.push_back(f(i));
    }
    return c;
}

TEST(JpxCodec, EightBitCodestreamAndJp2DecodeExactly) {
    // The three components follow different patterns (rising by 10, falling by 1, cycling through
    // 0, 100 and 200), so swapped or shifted channels would show.
    const Component r = Filled(6 * 4, 8, false, [](uint32_t i) { return int32_t(i * 10); });
    const Component g = Filled(6 * 4, 8, false, [](uint32_t i) { return int32_t(255 - i); });
    const Component b = Filled(6 * 4, 8, false, [](uint32_t i) { return int32_t(i % 3 * 100); });
    // The same picture goes through both containers, which covers both ways of finding the family:
    // the colour box for JP2, the component count for the raw codestream.
    for (OPJ_CODEC_FORMAT format : {OPJ_CODEC_J2K, OPJ_CODEC_JP2}) {
        const std::string data = EncodeLossless(6, 4, {r, g, b}, format, OPJ_CLRSPC_SRGB);
        ASSERT_TRUE(IsJPEG2000Data(Bytes(data)));
        MallocBuffer out;
        ImageCodecInfo info;
        ASSERT_TRUE(DecodeJPX(Bytes(data), out, &info)) << format;
        ASSERT_EQ(out.Size(), 6u * 4 * 3);
        for (uint32_t i = 0; i < 24; ++i) {
            EXPECT_EQ(out.Data()[i * 3], r.samples[i]);
            EXPECT_EQ(out.Data()[i * 3 + 1], g.samples[i]);
            EXPECT_EQ(out.Data()[i * 3 + 2], b.samples[i]);
        }
        EXPECT_EQ(info.width, 6);
        EXPECT_EQ(info.height, 4);
        EXPECT_EQ(info.componentCount, 3);
        EXPECT_EQ(info.family, ImageColorFamily::Rgb);
    }
}

TEST(JpxCodec, WideAndSignedComponentsAreScaledNotCut) {
    // 16-bit unsigned: 0 -> 0, 65535 -> 255, 0x8080 -> 128 (the low byte would give 0x80 too,
    // so also 0x01FF, whose low byte 0xFF would read white).
    const std::vector<int32_t> wide = {0, 65535, 0x8080, 0x01FF};
    // 12-bit signed: -2048 -> 0, 2047 -> 255, 0 -> 128, -1 -> 127.
    const std::vector<int32_t> signedValues = {-2048, 2047, 0, -1};
    Component a;
    a.prec = 16;
    a.samples = wide;
    Component s;
    s.prec = 12;
    s.sgnd = true;
    s.samples = signedValues;
    // The expected values are rounded to nearest: 0x01FF is 511, and 511 * 255 / 65535 = 1.99
    // gives 2. For the signed samples, -1 becomes 2047 of 4095, or 127.47, and gives 127.
    for (const auto& [comp, expected] : {std::pair{a, std::vector<int>{0, 255, 128, 2}},
                                         std::pair{s, std::vector<int>{0, 255, 128, 127}}}) {
        const std::string data = EncodeLossless(4, 1, {comp}, OPJ_CODEC_J2K, OPJ_CLRSPC_GRAY);
        MallocBuffer out;
        ImageCodecInfo info;
        ASSERT_TRUE(DecodeJPX(Bytes(data), out, &info));
        ASSERT_EQ(out.Size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(out.Data()[i], expected[i]) << comp.prec << " " << i;
        }
        EXPECT_EQ(info.family, ImageColorFamily::Gray);
    }
}

TEST(JpxCodec, SubsampledComponentsAreStretchedWithoutOverRead) {
    // 5 x 3 luma with chroma at half resolution both ways (3 x 2 samples).
    Component y = Filled(15, 8, false, [](uint32_t i) { return int32_t(i * 16); });
    // Six different values, 10 to 15, so a wrong row or column gives a wrong number.
    Component cb = Filled(6, 8, false, [](uint32_t i) { return int32_t(10 + i); });
    cb.dx = 2;
    cb.dy = 2;
    Component cr = cb;
    // Using the full picture's index on the small planes would reach sample 14 of 6.
    const std::string data = EncodeLossless(5, 3, {y, cb, cr}, OPJ_CODEC_J2K, OPJ_CLRSPC_SYCC);
    MallocBuffer out;
    ASSERT_TRUE(DecodeJPX(Bytes(data), out));
    ASSERT_EQ(out.Size(), 5u * 3 * 3);
    for (uint32_t py = 0; py < 3; ++py) {
        for (uint32_t px = 0; px < 5; ++px) {
            const size_t at = (py * 5 + px) * 3;
            EXPECT_EQ(out.Data()[at], y.samples[py * 5 + px]);
            // Integer division picks rows 0, 0, 1 and columns 0, 0, 1, 1, 2. The last pixel (4, 2)
            // takes sample 1 * 3 + 2 = 5, the plane's last, with value 15.
            const int32_t chroma = cb.samples[(py * 2 / 3) * 3 + px * 3 / 5];
            EXPECT_EQ(out.Data()[at + 1], chroma) << px << "," << py;
        }
    }
}

// Rewrites the enumerated colour space of a JP2 file's colour box.
std::string WithEnumeratedSpace(std::string jp2, uint32_t space) {
    const size_t colr = jp2.find("colr");
    EXPECT_NE(colr, std::string::npos);
    EXPECT_EQ(jp2[colr + 4], 1);  // enumerated method
    for (int i = 0; i < 4; ++i) {
        // The number starts 7 bytes after the box type's first letter: four letters, then method,
        // precedence and approximation. It is big-endian, so 18 is written as 0, 0, 0, 18.
        jp2[colr + 7 + i] = static_cast<char>(space >> (24 - 8 * i));
    }
    return jp2;
}

TEST(JpxCodec, ColourFamilies) {
    const Component c = Filled(4, 8, false, [](uint32_t i) { return int32_t(i * 50); });
    const std::string rgb = EncodeLossless(2, 2, {c, c, c}, OPJ_CODEC_JP2, OPJ_CLRSPC_SRGB);
    const std::string grey = EncodeLossless(2, 2, {c}, OPJ_CODEC_JP2, OPJ_CLRSPC_GRAY);
    // The box says sRGB although there are four colour components; the count has to win.
    const std::string four = EncodeLossless(2, 2, {c, c, c, c}, OPJ_CODEC_JP2, OPJ_CLRSPC_SRGB);
    const std::string fourRaw =
        EncodeLossless(2, 2, {c, c, c, c}, OPJ_CODEC_J2K, OPJ_CLRSPC_UNSPECIFIED);
    struct Case {
        const char* name;
        std::string data;
        ImageColorFamily family;
    };
    // Changing only the number in the colour box keeps the samples the same, so a different family
    // can come from the box alone. The last case shows that for three components the box is
    // believed even when it names CMYK.
    const Case cases[] = {
        {"sRGB", rgb, ImageColorFamily::Rgb},
        {"grey", grey, ImageColorFamily::Gray},
        {"4 components in an RGB box", four, ImageColorFamily::Cmyk},
        {"4 components raw", fourRaw, ImageColorFamily::Cmyk},
        {"sYCC", WithEnumeratedSpace(rgb, 18), ImageColorFamily::None},
        {"Lab", WithEnumeratedSpace(rgb, 14), ImageColorFamily::Lab},
        {"CMYK named for 3", WithEnumeratedSpace(rgb, 12), ImageColorFamily::Cmyk},
    };
    for (const Case& k : cases) {
        MallocBuffer out;
        ImageCodecInfo info;
        // Starts from a family that none of the cases expects, so a decoder that left the field
        // unset would be caught.
        info.family = ImageColorFamily::Xyz;
        ASSERT_TRUE(DecodeJPX(Bytes(k.data), out, &info)) << k.name;
        EXPECT_EQ(info.family, k.family) << k.name;
    }
}

// Four components of which one is opacity must count as three. Counted as four, the picture would
// be reported as CMYK and fill 16 bytes instead of 12.
TEST(JpxCodec, OpacityChannelsAreLeftOut) {
    const Component c = Filled(4, 8, false, [](uint32_t i) { return int32_t(i * 50); });
    Component a = Filled(4, 8, false, [](uint32_t) { return int32_t(7); });
    a.alpha = true;
    const std::string rgba = EncodeLossless(2, 2, {c, c, c, a}, OPJ_CODEC_JP2, OPJ_CLRSPC_SRGB);
    MallocBuffer out;
    ImageCodecInfo info;
    ASSERT_TRUE(DecodeJPX(Bytes(rgba), out, &info));
    EXPECT_EQ(info.componentCount, 3);
    EXPECT_EQ(info.family, ImageColorFamily::Rgb);
    ASSERT_EQ(out.Size(), 12u);
    EXPECT_EQ(out.Data()[3], 50);  // the second pixel's red, not the first pixel's opacity
}

// Tries both sides of the limits: index 5 is one past the last rate, 128 and 2048 are the smallest
// and largest tile sizes accepted, and 100 and 4096 fall outside and give one tile.
TEST(JpxCodec, EncodeOptionsFromIndexes) {
    EXPECT_DOUBLE_EQ(Jpeg2000OptionsFor(0, 0).rate, 0.024);
    EXPECT_DOUBLE_EQ(Jpeg2000OptionsFor(1, 0).rate, 0.04);
    EXPECT_DOUBLE_EQ(Jpeg2000OptionsFor(2, 0).rate, 0.06);
    EXPECT_DOUBLE_EQ(Jpeg2000OptionsFor(3, 0).rate, 0.09);
    EXPECT_DOUBLE_EQ(Jpeg2000OptionsFor(4, 0).rate, 0.107);
    EXPECT_DOUBLE_EQ(Jpeg2000OptionsFor(5, 0).rate, 0.0);
    EXPECT_EQ(Jpeg2000OptionsFor(0, 100).tileSize, 0);
    EXPECT_EQ(Jpeg2000OptionsFor(0, 4096).tileSize, 0);
    EXPECT_EQ(Jpeg2000OptionsFor(0, 128).tileSize, 128);
    EXPECT_EQ(Jpeg2000OptionsFor(0, 512).tileSize, 512);
    EXPECT_EQ(Jpeg2000OptionsFor(0, 2048).tileSize, 2048);
}

// A smooth picture; with `noise` also grain, which keeps the rates from being reached early.
std::vector<uint8_t> Photo(int32_t width, int32_t height, int32_t components, int noise = 0) {
    std::vector<uint8_t> p(static_cast<size_t>(width * height * components));
    // A fixed seed gives the same grain in each run, so the sizes compared below are repeatable.
    uint32_t seed = 12345;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            for (int32_t c = 0; c < components; ++c) {
                seed = seed * 1103515245 + 12345;
                const double grain = noise > 0 ? static_cast<int>(seed >> 16) % noise : 0;
                // The waves stay between 0 and 200 and the grain below `noise`, so with 50, the
                // largest value used here, the sum stays under 250 and fits a byte.
                const double v = 100 + 100 * std::sin(x * 0.05 + c) * std::cos(y * 0.07) + grain;
                p[static_cast<size_t>((y * width + x) * components + c)] = static_cast<uint8_t>(v);
            }
        }
    }
    return p;
}

TEST(JpxCodec, EncodesJp2ThatDecodesBack) {
    // For three components there are 180000 samples, so the size limit below comes to 19860 bytes;
    // for grey it is 7020.
    for (int32_t components : {1, 3}) {
        const std::vector<uint8_t> pixels = Photo(300, 200, components);
        MallocBuffer jp2;
        ASSERT_TRUE(EncodeJPEG2000Pixels(pixels, 300, 200, components, Jpeg2000OptionsFor(4, 0),
                                         pixels.size() + 448, jp2));
        ASSERT_GT(jp2.Size(), 12u);
        // A box starts with its four-byte length, so the type of the first box is at byte 4.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(jp2.Data()) + 4, 4), "jP  ");
        // The rate bounds the size: about 0.107 of the samples.
        EXPECT_LT(jp2.Size(), pixels.size() * 0.107 + 600);
        MallocBuffer out;
        ImageCodecInfo info;
        ASSERT_TRUE(DecodeJPX(jp2.Span(), out, &info));
        ASSERT_EQ(out.Size(), pixels.size());
        EXPECT_EQ(info.family, components == 3 ? ImageColorFamily::Rgb : ImageColorFamily::Gray);
        double error = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            error += std::abs(int{pixels[i]} - int{out.Data()[i]});
        }
        // The encoding is lossy, so samples are compared by their mean difference, at most 3 steps
        // of 255, not one by one.
        EXPECT_LT(error / static_cast<double>(pixels.size()), 3.0);
    }
}

TEST(JpxCodec, LowerRatesGiveSmallerFilesAndTilesWork) {
    // The grain matters: a smooth picture could end up below several targets at once, and the
    // sizes would no longer follow the rates.
    const std::vector<uint8_t> pixels = Photo(400, 300, 3, 50);
    // Decodes each result as well, so the tiled file is proved readable and not merely non-empty.
    auto size = [&](int32_t rate, int32_t tile) {
        MallocBuffer jp2;
        EXPECT_TRUE(EncodeJPEG2000Pixels(pixels, 400, 300, 3, Jpeg2000OptionsFor(rate, tile),
                                         pixels.size() + 448, jp2));
        MallocBuffer out;
        EXPECT_TRUE(DecodeJPX(jp2.Span(), out));
        EXPECT_EQ(out.Size(), pixels.size());
        return jp2.Size();
    };
    // The targets for 360000 samples are about 8640, 21600 and 38520 bytes, far enough apart to
    // compare sizes directly.
    EXPECT_LT(size(0, 0), size(2, 0));
    EXPECT_LT(size(2, 0), size(4, 0));
    // Tiles of 128 cut 400 x 300 into 4 x 3, with narrower ones at the right and bottom edges.
    EXPECT_GT(size(4, 128), 0u);
}

TEST(JpxCodec, OutputThatDoesNotFitFails) {
    const std::vector<uint8_t> pixels = Photo(64, 64, 1);
    MallocBuffer jp2;
    // Index -1 sets no rate, so nothing shrinks the file to fit 100 bytes; the encode has to fail,
    // not return a cut file.
    EXPECT_FALSE(EncodeJPEG2000Pixels(pixels, 64, 64, 1, Jpeg2000OptionsFor(-1, 0), 100, jp2));
    EXPECT_TRUE(jp2.Empty());
    // Tiny images still encode (fewer resolution levels).
    EXPECT_TRUE(EncodeJPEG2000Pixels(pixels, 1, 1, 1, Jpeg2000OptionsFor(-1, 0), 1 + 448, jp2));
}

TEST(JpxCodec, CorruptDataFails) {
    const Component c = Filled(64, 8, false, [](uint32_t i) { return int32_t(i * 3); });
    const std::string good = EncodeLossless(8, 8, {c}, OPJ_CODEC_JP2, OPJ_CLRSPC_GRAY);
    std::string noCodestream = good;
    // Keeps the header boxes and the box type 'jp2c' with six bytes after it, so the file is
    // intact up to the start of its codestream.
    noCodestream.resize(good.find("jp2c") + 10);
    const std::string cases[] = {
        "",
        std::string("\xFF\x4F\xFF\x51", 4),
        "not a jpeg 2000 file at all",
        good.substr(0, 20),
        noCodestream,
    };
    // The cases fail at different depths: the empty string and the text at the first-bytes test,
    // the others in the library, after their start was recognised.
    for (const std::string& data : cases) {
        MallocBuffer out;
        EXPECT_FALSE(DecodeJPX(Bytes(data), out)) << data.size();
        EXPECT_TRUE(out.Empty());
    }
}

TEST(JpxCodec, RefusesImagesBeyondTheLimit) {
    const Component c = Filled(64, 8, false, [](uint32_t i) { return int32_t(i); });
    const std::string data = EncodeLossless(8, 8, {c}, OPJ_CODEC_J2K, OPJ_CLRSPC_GRAY);
    MallocBuffer out;
    // The picture needs 8 * 8 = 64 bytes, so a limit of 63 is one byte short.
    EXPECT_FALSE(DecodeJPX(Bytes(data), out, nullptr, ImageDecodeLimits{63}));
    EXPECT_TRUE(DecodeJPX(Bytes(data), out, nullptr, ImageDecodeLimits{64 * 4}));
}

}  // namespace
}  // namespace Core
