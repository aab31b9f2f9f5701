/*
 * Feeds the reader byte strings through fmemopen, so most cases need no files, and compares
 * pixels, answers and messages. ReadAll drives a reader the way a caller does: ReadStream for the
 * first image, then Read without a name while the answer is 1. Other tests keep a reader of their
 * own to look at its messages, its truncation flag and whether it still holds a stream. The
 * readers are quiet so that expected errors do not fill the output.
 */
#include "ocr/pnm.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace Ocr {
namespace {

using namespace std::string_literals;

// Reads every image of a byte string through a reader of its own.
struct Images {
    // `results` has one entry per read; `pixels` and `sizes` only get one for an image that was
    // read, so after a failure they are one shorter.
    std::vector<std::vector<uint8_t>> pixels;
    std::vector<int> results;
    std::vector<std::pair<int32_t, int32_t>> sizes;
};

Images ReadAll(const std::string& bytes) {
    Images images;
    PnmReader reader;
    reader.SetQuiet(true);
    // `bytes` must outlive the reader's use of the stream, which reads straight from its memory.
    // The reader owns the stream and closes it after the last image or an error.
    std::FILE* stream = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    pixmap map;
    int result = reader.ReadStream(stream, true, &map);
    while (true) {
        images.results.push_back(result);
        // The pixmap holds nothing to copy or free after a failure, so the loop must stop before
        // touching it.
        if (result < 0) {
            break;
        }
        images.pixels.emplace_back(map.p, map.p + static_cast<size_t>(map.x) * map.y);
        images.sizes.emplace_back(map.x, map.y);
        std::free(map.p);
        if (result == 0) {
            break;
        }
        // The null name is fine while the stream is open. After an answer of 0 it is closed and
        // the same call would give -1, hence the break above.
        result = reader.Read(nullptr, &map);
    }
    return images;
}

TEST(Pnm, PlainAndRawFormats) {
    struct Case {
        std::string bytes;
        std::vector<uint8_t> expected;
    };
    // Strings with zero bytes need the s suffix or an explicit length, as a plain literal would
    // end at the first zero. In the P4 case each row of 10 takes two bytes: 0xC0 0x40 sets pixels
    // 0, 1 and 9, and 0x80 0x00 only pixel 0. Pure red, green and blue give the three grey weights
    // 127, 99 and 29.
    const Case cases[] = {
        {"P1\n2 1\n1 0\n", {0, 255}},
        {"P1 3 1 101", {0, 255, 0}},
        {"P2\n2 2\n255\n0 10\n200 255\n", {0, 10, 200, 255}},
        {"P2 2 1 65535 65535 256", {255, 1}},  // the high byte of wider samples
        {"P5\n2 1\n255\n\x05\xFA", {5, 250}},
        {std::string("P5\n2 1\n65535\n\x12\x34\xAB\xCD", 17), {0x12, 0xAB}},
        {"P4\n10 2\n\xC0\x40\x80\x00"s, {0, 0,   255, 255, 255, 255, 255, 255, 255, 0,
                                         0, 255, 255, 255, 255, 255, 255, 255, 255, 255}},
        {"P6\n1 1\n255\n\xFF\x00\x00"s, {127}},
        {"P6\n1 1\n255\n\x00\xFF\x00"s, {99}},
        {"P6\n1 1\n255\n\x00\x00\xFF"s, {29}},
        {"P3\n1 1\n255\n255 255 255\n", {255}},
        {"P2\n2\n# a comment between width and height\n1\n255\n7 8\n", {7, 8}},
    };
    for (const Case& c : cases) {
        const Images images = ReadAll(c.bytes);
        ASSERT_EQ(images.results, std::vector<int>{0}) << c.bytes;
        EXPECT_EQ(images.pixels[0], c.expected) << c.bytes;
    }
}

TEST(Pnm, AnImageWithoutPixelsIsReadAtOnceHoweverLongItsOtherSide) {
    // A billion empty rows of a packed bitmap (a fuzzer's input) took the reader a billion
    // reads of nothing.
    for (const std::string bytes : {"P4\n0 1111100000\n"s, "P4\n1111100000 0\n"s,
                                    "P1\n0 1111100000\n"s, "P5\n0 1111100000\n255\n"s}) {
        // 1111100000 is below INT32_MAX, so the size check lets these headers pass and the product
        // of the sides is 0.
        const Images images = ReadAll(bytes);
        ASSERT_EQ(images.results, std::vector<int>{0}) << bytes;
        EXPECT_TRUE(images.pixels[0].empty()) << bytes;
    }
    // The long side is kept in the pixmap although there are no pixels.
    const Images tall = ReadAll("P4\n0 1111100000\n"s);
    EXPECT_EQ(tall.sizes[0], std::make_pair(0, 1111100000));
}

TEST(Pnm, SeveralImagesInOneStream) {
    // The second 'P' follows the raster directly, as raw formats require. The length 25 is 12
    // bytes for the first image and 13 for the second.
    const Images images = ReadAll(std::string("P5\n1 1\n255\n\x01P5\n2 1\n255\n\x02\x03", 25));
    EXPECT_EQ(images.results, (std::vector<int>{1, 0}));
    ASSERT_EQ(images.pixels.size(), 2u);
    EXPECT_EQ(images.pixels[1], (std::vector<uint8_t>{2, 3}));
}

// One reader takes all the bad streams in turn, so a flag or stream left over from one would show
// in the next.
TEST(Pnm, BadStreamsAreRefusedAndTheReaderGoesOn) {
    PnmReader reader;
    reader.SetQuiet(true);
    // Each refused with its reason, in words and without the reader's inner places.
    const std::pair<std::string, const char*> bad[] = {
        {"P7\n1 1\n255\n\x01", "not a PNM image: it begins with 0x50 0x37, not P1 to P6"},
        {"X5\n1 1\n255\n\x01", "not a PNM image: it begins with 0x58 0x35, not P1 to P6"},
        {"P5\n4 4\n", "not a PNM image: the file ends inside its header"},
        {"P5\n4 x4\n255\n", "not a PNM image: an unexpected character in its header"},
        {"P4\n16 4\n\xFF\xFF", "the image ends before its last row"},
        {"P2\n2 1\n255\n7 x\n", "not a PNM image: a sample holds a character that is no digit"},
        {"P1\n2 1\n1 2\n", "not a PNM image: a pixel holds a character that is neither 0 nor 1"},
        {"P5\n99999 99999\n255\n", "the image is too large: 99999 by 99999 pixels"},
        {"P1\n80000000000 0\n", "the image is too large: 80000000000 by 0 pixels"},
        {"P5\n0 4294967297\n255\n", "the image is too large: 0 by 4294967297 pixels"},
        {"P", "not a PNM image: the file ends after its first byte"},
        // fmemopen wants a byte: one zero byte.
        {"", "not a PNM image: it begins with 0x00 0x00, not P1 to P6"},
    };
    for (const auto& [bytes, message] : bad) {
        std::string copy = bytes;
        // For the empty string the one byte is the terminating zero that data() provides. The
        // second magic byte is then missing and is reported as 0x00.
        std::FILE* stream = fmemopen(copy.data(), copy.size() + (copy.empty() ? 1 : 0), "rb");
        pixmap map;
        EXPECT_EQ(reader.ReadStream(stream, true, &map), -1) << bytes;
        EXPECT_FALSE(reader.Open());
        EXPECT_EQ(reader.LastError(), message) << bytes;
    }
    // A short raster leaves the rest white; it is no error, but the reader tells of it.
    const Images short_raster = ReadAll(std::string("P5\n3 1\n255\n\x01", 12));
    EXPECT_EQ(short_raster.results, std::vector<int>{0});
    EXPECT_EQ(short_raster.pixels[0], (std::vector<uint8_t>{1, 255, 255}));
    // A good stream reads after all that.
    std::string good = "P5\n1 1\n255\n\x09";
    std::FILE* stream = fmemopen(good.data(), good.size(), "rb");
    pixmap map;
    EXPECT_EQ(reader.ReadStream(stream, true, &map), 0);
    EXPECT_EQ(map.p[0], 9);
    std::free(map.p);
}

// Of every format an image that ends before its last pixel is read with the rest white and told
// as cut short; a whole image is not, nor one followed by another.
TEST(Pnm, ImagesCutShortAreTold) {
    struct Case {
        std::string bytes;
        bool cut;
        std::vector<uint8_t> pixels;
    };
    const Case cases[] = {
        {"P5\n3 1\n255\n\x01"s, true, {1, 255, 255}},
        {"P5\n3 1\n255\n\x01\x02\x03"s, false, {1, 2, 3}},
        {"P6\n2 1\n255\n\x00\x00\x00\x00"s, true, {0, 255}},
        {"P2\n3 1\n255\n7 8"s, true, {7, 8, 255}},
        {"P2\n3 1\n255\n7 8 9"s, false, {7, 8, 9}},
        {"P1\n3 1\n1 0"s, true, {0, 255, 255}},
        {"P1\n3 1\n1 0 1\nP1\n1 1\n0\n"s, false, {0, 255, 0}},
    };
    for (const Case& c : cases) {
        PnmReader reader;
        reader.SetQuiet(true);
        std::string copy = c.bytes;
        std::FILE* stream = fmemopen(copy.data(), copy.size(), "rb");
        pixmap map;
        // Not compared with 0 alone, because the last case has a second image and answers 1.
        EXPECT_GE(reader.ReadStream(stream, true, &map), 0) << c.bytes;
        EXPECT_EQ(reader.Truncated(), c.cut) << c.bytes;
        EXPECT_EQ(std::vector<uint8_t>(map.p, map.p + static_cast<size_t>(map.x) * map.y), c.pixels)
            << c.bytes;
        if (c.cut) {
            EXPECT_NE(reader.LastError().find("the image ends after"), std::string::npos);
        }
        std::free(map.p);
        // That last case leaves the stream open over `copy`, which is destroyed before the reader;
        // closing here ends the use of its memory in time.
        reader.Close();
    }
}

TEST(Pnm, ConverterEndingsAreRefused) {
    EXPECT_STREQ(pnm_filter_command("page.png"), "pngtopnm");
    EXPECT_STREQ(pnm_filter_command("page.pgm.gz"), "gzip -cd");
    EXPECT_STREQ(pnm_filter_command("scan.jpeg"), "djpeg -gray -pnm");
    EXPECT_EQ(pnm_filter_command("page.pgm"), nullptr);
    EXPECT_EQ(pnm_filter_command("page.png.pgm"), nullptr);
    PnmReader reader;
    reader.SetQuiet(true);
    pixmap map;
    // The file need not exist: the ending is refused before anything is opened.
    EXPECT_EQ(reader.Read("page.png", &map), -1);
    EXPECT_EQ(reader.LastError(), "not a PNM image: only PNM images are read (P1 to P6)");
    // A file that is not there, or a folder, in the words of the system's other tools.
    EXPECT_EQ(reader.Read("/nonexistent/page.pgm", &map), -1);
    EXPECT_EQ(reader.LastError(), "No such file or directory");
    // A folder can be opened for reading on Linux, so this error comes from the first read in
    // ReadImage and not from fopen.
    EXPECT_EQ(reader.Read("/", &map), -1);
    EXPECT_EQ(reader.LastError(), "Is a directory");
}

TEST(Pnm, WritersRefuseBadNames) {
    std::vector<uint8_t> bytes = {0, 255};
    pixmap map{bytes.data(), 2, 1, 1};
    // The writers report through the process-wide reader, so that one is silenced, and set back at
    // the end for whatever runs later.
    pnm_reader().SetQuiet(true);
    EXPECT_EQ(pnm_write_colour("a|b", &map), -1);
    EXPECT_EQ(pnm_write_colour("/nonexistent/folder/out", &map), -1);
    // Comes last because it packs `bytes` in place before it finds that the file cannot be opened.
    EXPECT_EQ(pnm_write_bitmap("/nonexistent/folder/out.pbm", &map), -1);
    pnm_reader().SetQuiet(false);
}

}  // namespace
}  // namespace Ocr
