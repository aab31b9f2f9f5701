// The PNM reader on files netpbm writes, and the files our writers make read by netpbm.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ocr/ocr_job.h"
#include "ocr/pnm.h"
#include "tests/ocr/page_maker.h"

namespace Ocr {
namespace {

using CodecInterop::RunTool;
using Testing::GreyImage;
using Testing::ReadImage;

// Runs a netpbm program that writes its image to standard output, into `out`.
bool Netpbm(const Core::Testing::ScratchFolder& scratch, const std::vector<std::string>& args,
            const std::filesystem::path& out, const std::filesystem::path& input = "/dev/null") {
    const CodecInterop::ToolResult result = RunTool(scratch, args, input);
    if (result.exitCode != 0) {
        return false;
    }
    // Only the file name of `out` is used and the file lands in the scratch folder, so `out` must
    // lie directly in that folder for later reads to find it.
    scratch.Write(out.filename().string(), result.out);
    return true;
}

// The same ramp is read as 8-bit raw, 16-bit raw and plain text, and all three must give the same
// bytes. Going to maxval 65535 multiplies each sample by 257, so 200 is stored as 51400 and the
// reader has to scale it back to 200.
TEST(OcrPnmInterop, GreyRampInEveryDepthAndForm) {
    Core::Testing::ScratchFolder scratch;
    const auto ramp = scratch / "ramp.pgm";
    const auto deep = scratch / "deep.pgm";
    const auto plain = scratch / "plain.pgm";
    ASSERT_TRUE(Netpbm(scratch, {"pgmramp", "-lr", "256", "2"}, ramp));
    ASSERT_TRUE(Netpbm(scratch, {"pamdepth", "65535", ramp.string()}, deep));
    ASSERT_TRUE(Netpbm(scratch, {"pnmtoplainpnm", ramp.string()}, plain));
    GreyImage a, b, c;
    ASSERT_TRUE(ReadImage(ramp, a));
    ASSERT_TRUE(ReadImage(deep, b));
    ASSERT_TRUE(ReadImage(plain, c));
    EXPECT_EQ(a.width, 256);
    EXPECT_EQ(a.height, 2);
    for (int32_t x = 0; x < 256; ++x) {
        // 256 columns over the range 0 to 255 make each grey value equal its column.
        EXPECT_EQ(a.At(x, 0), x);
    }
    EXPECT_EQ(a.pixels, b.pixels);
    EXPECT_EQ(a.pixels, c.pixels);
    EXPECT_NE(Core::Testing::ScratchFolder::Read(plain).substr(0, 2), "P5");
}

TEST(OcrPnmInterop, BitmapsSetBitsAreBlack) {
    Core::Testing::ScratchFolder scratch;
    const auto raw = scratch / "ab.pbm";
    const auto plain = scratch / "ab-plain.pbm";
    ASSERT_TRUE(Netpbm(scratch, {"pbmtext", "AB"}, raw));
    ASSERT_TRUE(Netpbm(scratch, {"pnmtoplainpnm", raw.string()}, plain));
    GreyImage a, b;
    ASSERT_TRUE(ReadImage(raw, a));
    ASSERT_TRUE(ReadImage(plain, b));
    EXPECT_EQ(a.pixels, b.pixels);
    // Every pixel is black or white, and the text holds both.
    int black = 0;
    for (uint8_t v : a.pixels) {
        ASSERT_TRUE(v == 0 || v == 255);
        black += v == 0;
    }
    EXPECT_GT(black, 20);
    // Text covers little of the page, so a reader that took set bits as white would count the
    // background as black and go past half.
    EXPECT_LT(black, static_cast<int>(a.pixels.size()) / 2);
    // The plain form holds "1" where the raw form has black.
    const std::string text = Core::Testing::ScratchFolder::Read(plain);
    EXPECT_EQ(text.substr(0, 2), "P1");
}

TEST(OcrPnmInterop, TwoImagesInOneFile) {
    Core::Testing::ScratchFolder scratch;
    const auto first = scratch / "first.pgm";
    ASSERT_TRUE(Netpbm(scratch, {"pgmramp", "-tb", "3", "4"}, first));
    const std::string one = Core::Testing::ScratchFolder::Read(first);
    const auto both = scratch.Write("both.pgm", one + one);
    PnmReader reader;
    reader.SetQuiet(true);
    pixmap map;
    // 1 says another image follows, 0 below that this was the last. The same reader must make both
    // calls, since it keeps the place in the file between them.
    EXPECT_EQ(reader.Read(both.c_str(), &map), 1);
    // The caller owns the pixels, and the next Read gets the same map, so the first buffer is
    // freed while its pointer is still at hand.
    std::free(map.p);
    EXPECT_EQ(reader.Read(both.c_str(), &map), 0);
    EXPECT_EQ(map.x, 3);
    EXPECT_EQ(map.y, 4);
    std::free(map.p);
}

TEST(OcrPnmInterop, OurBitmapsAndDebugPicturesAreReadByNetpbm) {
    Core::Testing::ScratchFolder scratch;
    // A grey pattern with marks on some light and some dark pixels.
    const int32_t w = 13;
    const int32_t h = 5;
    std::vector<uint8_t> grey(w * h);
    for (int32_t i = 0; i < w * h; ++i) {
        // 37 is odd, so the 65 values are all different before the marks go in, for example 111 at
        // i = 3 and 148 at i = 4.
        grey[i] = static_cast<uint8_t>((i * 37) % 256);
        if (i % 5 == 0) {
            // The marks fill only the low three bits, so no pixel crosses the threshold of 128: at
            // i = 5, 185 becomes 189.
            grey[i] |= static_cast<uint8_t>(i % 8);
        }
    }
    // The bitmap: dark where the grey is below 128.
    std::vector<uint8_t> packed = grey;
    // The writer gets the copy, so `grey` keeps the input values for the comparison below.
    pixmap map{packed.data(), w, h, 1};
    const auto pbm = scratch / "out.pbm";
    // A width of 13 is no multiple of 8, so each row takes two bytes, the last three bits being
    // padding that must not come back as pixels.
    ASSERT_EQ(pnm_write_bitmap(pbm.c_str(), &map), 0);
    const CodecInterop::ToolResult info = RunTool(scratch, {"pamfile", pbm.string()});
    EXPECT_EQ(info.exitCode, 0);
    EXPECT_NE(info.out.find("PBM raw, 13 by 5"), std::string::npos) << info.out;
    EXPECT_EQ(RunTool(scratch, {"pnmtopng", pbm.string()}).exitCode, 0);
    GreyImage back;
    ASSERT_TRUE(ReadImage(pbm, back));
    for (int32_t i = 0; i < w * h; ++i) {
        EXPECT_EQ(back.pixels[i], grey[i] < 128 ? 0 : 255) << i;
    }

    // The debug picture: a P6 that netpbm reads, grey where no mark is set.
    pixmap colour{grey.data(), w, h, 1};
    const auto ppm = scratch / "debug";
    ASSERT_EQ(pnm_write_colour(ppm.c_str(), &colour), 0);
    // The writer was given "debug" and adds the ".ppm" itself.
    const auto written = scratch / "debug.ppm";
    const CodecInterop::ToolResult ppm_info = RunTool(scratch, {"pamfile", written.string()});
    EXPECT_NE(ppm_info.out.find("PPM raw, 13 by 5  maxval 255"), std::string::npos) << ppm_info.out;
    EXPECT_EQ(RunTool(scratch, {"pnmtopng", written.string()}).exitCode, 0);
    const std::string bytes = Core::Testing::ScratchFolder::Read(written);
    const size_t header = std::string("P6\n13 5\n255\n").size();
    // 12 header bytes and 3 * 65 colour bytes make 207; a comment in the header would shift every
    // offset below.
    ASSERT_EQ(bytes.size(), header + 3 * w * h);
    for (int32_t i = 0; i < w * h; ++i) {
        const auto r = static_cast<uint8_t>(bytes[header + 3 * i]);
        const auto g = static_cast<uint8_t>(bytes[header + 3 * i + 1]);
        const auto b = static_cast<uint8_t>(bytes[header + 3 * i + 2]);
        if ((grey[i] & 15) == 0) {  // no mark bit and no grey bit 8: plain grey
            EXPECT_TRUE(r == g && g == b) << i;
        }
        if ((grey[i] & 7) == 4) {  // mark 4 alone tints blue
            // At i = 4 the grey is 148, so blue must exceed red or green; at i = 12 it is 188,
            // which passes whatever the colours.
            EXPECT_TRUE(b > r || b > g || grey[i] >= 160) << i;
        }
    }
    GreyImage colour_back;
    ASSERT_TRUE(ReadImage(written, colour_back));
    EXPECT_EQ(colour_back.width, w);
}

}  // namespace
}  // namespace Ocr
