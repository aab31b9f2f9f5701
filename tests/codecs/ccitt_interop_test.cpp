// Fax data written by real encoders (libtiff's tiffcp, Ghostscript's TIFF fax devices) decodes to
// the bitmap it was made from.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/syntax/codecs/ccitt_fax_decoder.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A packed one-bit image, 1 = black, rows padded to whole bytes.
struct Bitmap {
    int32_t width = 0;
    int32_t height = 0;
    Bytes bits;

    // Rounds up to whole bytes: a width of 2611 gives 327, whose last byte holds just three pixels
    // (columns 2608 to 2610) and five pad bits.
    int32_t RowBytes() const { return (width + 7) / 8; }
    // The leftmost pixel of a byte is its highest bit: x 10 lands in byte 1 with mask 0x20. There
    // is no bounds check, so bits must already be sized to RowBytes() * height. Pixels can only be
    // turned on, which is why images start out all zero.
    void Set(int32_t x, int32_t y) {
        bits[static_cast<size_t>(y) * RowBytes() + (x >> 3)] |=
            static_cast<uint8_t>(0x80 >> (x & 7));
    }
};

// A file that cannot be opened comes back as an empty vector; ReadFaxTiff and ReadPbm then turn it
// down through their own size and field checks.
Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// An uncompressed, single-strip, white-is-zero TIFF of the bitmap.
void WriteTiff(const Bitmap& image, const fs::path& path) {
    // The "II" mark declares little-endian order, so put16 and put32 below must write the low byte
    // first.
    Bytes out = {'I', 'I', 42, 0};
    auto put16 = [&](uint32_t v) {
        out.push_back(v & 0xFF);
        out.push_back((v >> 8) & 0xFF);
    };
    // Low half first, so 2611 (0x0A33) is stored as 33 0A 00 00.
    auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    const uint32_t dataOffset = 8;
    // Completes the 8-byte header. For the 2611 x 320 test bitmap the directory lands at 8 + 327 *
    // 320 = 104648, straight after the pixels.
    put32(static_cast<uint32_t>(dataOffset + image.bits.size()));  // first IFD after the data
    out.insert(out.end(), image.bits.begin(), image.bits.end());
    // TIFF wants directory entries in ascending tag order, so a new tag has to go in at its sorted
    // place.
    const std::vector<std::pair<uint16_t, uint32_t>> tags = {
        {256, static_cast<uint32_t>(image.width)},
        {257, static_cast<uint32_t>(image.height)},
        {258, 1},  // BitsPerSample
        {259, 1},  // Compression: none
        {262, 0},  // PhotometricInterpretation: white is zero
        {273, dataOffset},
        {277, 1},  // SamplesPerPixel
        {278, static_cast<uint32_t>(image.height)},
        {279, static_cast<uint32_t>(image.bits.size())},
    };
    put16(static_cast<uint32_t>(tags.size()));
    for (const auto& [tag, value] : tags) {
        put16(tag);
        // One LONG fills the four-byte value field exactly, so each value sits inside its entry
        // and nothing has to be stored elsewhere. That includes the single strip offset and its
        // byte count.
        put16(4);  // LONG
        put32(1);
        put32(value);
    }
    // A next-directory offset of zero ends the chain after one image.
    put32(0);
    // The temporary stream is destroyed at the end of this statement, so the data is flushed and
    // closed before a tool opens the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

// What a fax-coded TIFF says about its first image.
struct FaxTiff {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t compression = 0;
    uint32_t photometric = 0;
    // 1 means that the first pixel is in the highest bit, which is the TIFF default when the tag
    // is absent.
    uint32_t fillOrder = 1;
    // Bit 0 marks two-dimensional Group 3 coding and bit 2 marks fill bits before the end-of-line
    // codes. Group 4 data does not use this tag.
    uint32_t t4Options = 0;
    uint32_t rowsPerStrip = 0;
    // One entry per strip, top to bottom, with the bits already turned to highest-bit-first order
    // whatever fillOrder says.
    std::vector<Bytes> strips;
};

// Handles both byte orders and reads just the first directory. It gives nullopt for a file too
// short for a header, a wrong first byte, strip offsets and counts that do not pair up, or a strip
// reaching past the end. A missing tag is no error here: its field keeps its default.
std::optional<FaxTiff> ReadFaxTiff(const fs::path& path) {
    const Bytes f = ReadFile(path);
    if (f.size() < 8 || (f[0] != 'I' && f[0] != 'M')) {
        return std::nullopt;
    }
    const bool little = f[0] == 'I';
    auto u16 = [&](size_t at) -> uint32_t {
        // Reads past the end yield zero, so a truncated file leads to empty or zero fields instead
        // of an access outside the buffer. u32 inherits this, being built from two such reads.
        if (at + 2 > f.size()) {
            return 0;
        }
        return little ? f[at] | (f[at + 1] << 8) : (f[at] << 8) | f[at + 1];
    };
    auto u32 = [&](size_t at) -> uint32_t {
        return little ? u16(at) | (u16(at + 2) << 16) : (u16(at) << 16) | u16(at + 2);
    };
    FaxTiff t;
    // A missing RowsPerStrip means one strip for the whole image; with the largest value, the
    // std::min in DecodeFaxTiff then picks all remaining rows.
    t.rowsPerStrip = UINT32_MAX;
    std::vector<uint32_t> offsets;
    std::vector<uint32_t> counts;
    const size_t ifd = u32(4);
    const uint32_t entries = u16(ifd);
    for (uint32_t i = 0; i < entries; ++i) {
        // The entries follow a two-byte count and take 12 bytes each, so entry 3 starts at ifd +
        // 38.
        const size_t e = ifd + 2 + 12 * i;
        const uint32_t tag = u16(e);
        const uint32_t type = u16(e + 2);
        const uint32_t count = u32(e + 4);
        const size_t size = type == 3 ? 2 : 4;
        // Values of four bytes or less in total are stored in the entry itself; otherwise the
        // field holds their file offset. Seven LONG strip offsets need 28 bytes and lie elsewhere,
        // while two SHORTs still fit.
        const size_t at = count * size <= 4 ? e + 8 : u32(e + 8);
        std::vector<uint32_t> values;
        // Only SHORT and LONG values are read. Another type leaves the list empty, and first then
        // becomes 0.
        for (uint32_t j = 0; j < count && (type == 3 || type == 4); ++j) {
            values.push_back(type == 3 ? u16(at + j * 2) : u32(at + j * 4));
        }
        const uint32_t first = values.empty() ? 0 : values[0];
        switch (tag) {
            case 256:
                t.width = first;
                break;
            case 257:
                t.height = first;
                break;
            case 259:
                t.compression = first;
                break;
            case 262:
                t.photometric = first;
                break;
            case 266:
                t.fillOrder = first;
                break;
            case 273:
                offsets = values;
                break;
            case 278:
                t.rowsPerStrip = first;
                break;
            case 279:
                counts = values;
                break;
            case 292:
                t.t4Options = first;
                break;
            default:
                break;
        }
    }
    if (offsets.size() != counts.size()) {
        return std::nullopt;
    }
    for (size_t i = 0; i < offsets.size(); ++i) {
        // The sum is taken in 64 bits, because two large 32-bit values could wrap round and pass
        // the check.
        if (offsets[i] + uint64_t{counts[i]} > f.size()) {
            return std::nullopt;
        }
        t.strips.emplace_back(f.begin() + offsets[i], f.begin() + offsets[i] + counts[i]);
        // Fill order 2 puts the first pixel in the lowest bit. Mirroring each byte, such as 0x13
        // to 0xC8, lets the decoder be fed in one bit order only.
        if (t.fillOrder == 2) {
            for (uint8_t& b : t.strips.back()) {
                uint8_t r = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    r = static_cast<uint8_t>(r | (((b >> bit) & 1) << (7 - bit)));
                }
                b = r;
            }
        }
    }
    return t;
}

// Decodes every strip of a fax TIFF as a CCITTFaxDecode stream with the parameters the TIFF
// implies, and joins the rows as a bitmap with 1 = black.
std::optional<Bitmap> DecodeFaxTiff(const FaxTiff& t, bool endOfBlock) {
    Bitmap out;
    out.width = static_cast<int32_t>(t.width);
    out.height = static_cast<int32_t>(t.height);
    const bool g4 = t.compression == 4;
    // K as in CCITTFaxDecode: negative is pure two-dimensional Group 4, zero is one-dimensional
    // Group 3, and positive is mixed Group 3. The sign is what picks the scheme; 4 merely serves
    // as a positive value.
    const int32_t k = g4 ? -1 : (t.t4Options & 1) ? 4 : 0;
    // With this option, padding makes the end-of-line codes finish on a byte boundary. Group 4
    // rows have no such codes, so the flag is dropped for them.
    const bool fill = !g4 && (t.t4Options & 4) != 0;
    uint32_t rowsLeft = t.height;
    for (const Bytes& strip : t.strips) {
        // The last strip may be shorter: 320 rows in strips of 48 make six full strips and one of
        // 32.
        const uint32_t rows = std::min(rowsLeft, t.rowsPerStrip);
        rowsLeft -= rows;
        // Strips are coded independently of each other, so each needs a fresh state; a reference
        // row carried over from the strip before would spoil two-dimensional decoding.
        Core::CCITTFaxDecoder state;
        // BlackIs1 for white-is-zero images gives 1 = black directly.
        if (!Core::CCITTFaxDecoder::Setup(out.width, !g4, &state, k, fill,
                                          static_cast<int32_t>(rows), endOfBlock,
                                          t.photometric == 0)) {
            return std::nullopt;
        }
        Core::MallocBuffer rowsOut;
        if (!Core::CCITTFaxDecoder::DecodeAll(&state, strip, rowsOut)) {
            // Recording the failure here keeps the row count, which the nullopt handed to the
            // caller cannot carry.
            ADD_FAILURE() << "decoding failed after " << state.GetRowsDecoded() << " rows";
            return std::nullopt;
        }
        out.bits.insert(out.bits.end(), rowsOut.Span().begin(), rowsOut.Span().end());
    }
    if (t.photometric != 0) {
        for (uint8_t& b : out.bits) {
            b = static_cast<uint8_t>(~b);
        }
    }
    // Pad bits past the last column are not part of the image.
    if (out.width % 8 != 0) {
        // For a width of 2611 three bits of the last byte are used and the mask is 0xE0. This has
        // to follow the inversion above, which would turn zero pad bits into ones.
        const auto mask = static_cast<uint8_t>(0xFF << (8 - out.width % 8));
        // Starts at the last byte of the first row and steps one row at a time, so only the bytes
        // that contain padding are touched.
        for (size_t i = out.RowBytes() - 1; i < out.bits.size(); i += out.RowBytes()) {
            out.bits[i] &= mask;
        }
    }
    return out;
}

// Reports the first differing pixel, which says more than a byte dump.
::testing::AssertionResult SameImage(const Bitmap& expected, const Bitmap& got) {
    if (got.width != expected.width || got.height != expected.height) {
        return ::testing::AssertionFailure() << "size " << got.width << "x" << got.height;
    }
    // Besides reporting missing or surplus rows, this check makes the indexing in the loops below
    // valid for both images.
    if (got.bits.size() != expected.bits.size()) {
        return ::testing::AssertionFailure()
               << got.bits.size() / expected.RowBytes() << " rows decoded";
    }
    for (int32_t y = 0; y < expected.height; ++y) {
        for (int32_t x = 0; x < expected.width; ++x) {
            const size_t i = static_cast<size_t>(y) * expected.RowBytes() + (x >> 3);
            const int bit = 7 - (x & 7);
            // Compares single pixels within the width, so pad bits can never cause a mismatch.
            if (((got.bits[i] >> bit) & 1) != ((expected.bits[i] >> bit) & 1)) {
                return ::testing::AssertionFailure() << "first difference at x " << x << " y " << y;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Rows that reach every kind of code: runs of every terminating and make-up length in both
// colours, then random runs up to past the longest make-up code, rows that move the previous row's
// edges by up to three pixels (vertical modes) or drop pairs of them (pass mode), and flat and
// alternating rows.
Bitmap MakeTestBitmap() {
    Bitmap image;
    image.width = 2611;  // past 2560, and not a multiple of 8
    image.height = 320;
    image.bits.assign(static_cast<size_t>(image.RowBytes()) * image.height, 0);
    // The fixed seed and plain remainders, without library distributions, give the same bitmap on
    // each run, so a reported pixel position can be looked up again.
    std::mt19937 rng(20240611);
    // Every terminating length and every make-up length (with some terminating part), in each
    // colour, laid out in order over the first rows of kinds 0 and 4.
    std::vector<int32_t> wanted[2];
    for (int colour = 0; colour < 2; ++colour) {
        for (int32_t t = 1; t < 64; ++t) {
            wanted[colour].push_back(t);
        }
        for (int32_t m = 1; m <= 40; ++m) {
            // The terminating part varies with the multiple and the colour: m 1 gives 77 for white
            // and 84 for black, m 40 gives 2568 and 2575. The longest has to stay below the image
            // width, or it could never be placed.
            wanted[colour].push_back(64 * m + (m * 13 + colour * 7) % 64);
        }
    }
    // Index of the next unplaced length for each colour; it moves on only when a run got its full
    // length.
    size_t taken[2] = {0, 0};
    // Even entries start a black run and odd entries end one, so {3, 10} paints columns 3 to 9.
    std::vector<int32_t> edges;  // changing elements of the previous row, white run first
    for (int32_t y = 0; y < image.height; ++y) {
        std::vector<int32_t> next;
        switch (y % 8) {
            case 0:
            case 4: {
                // Rows of kind 0 take their white runs from the wanted lengths, rows of kind 4
                // their black runs; the other colour gets short random runs.
                const int queued = y % 8 == 0 ? 0 : 1;
                int32_t x = 0;
                while (x < image.width) {
                    // An even number of edges so far means that the next run is white.
                    const int colour = static_cast<int>(next.size() % 2);
                    int32_t len;
                    if (colour == queued && taken[colour] < wanted[colour].size()) {
                        len = wanted[colour][taken[colour]];
                        // A length that does not fit stays queued: the rest of the row is filled,
                        // and the next row of this kind tries it again. The black length 2575 fits
                        // only when the white run before it is at most 36 pixels.
                        if (len <= image.width - x) {
                            ++taken[colour];
                        } else {
                            len = image.width - x;
                        }
                    } else if (colour != queued && taken[queued] < wanted[queued].size()) {
                        // Runs of the other colour stay between 1 and 63 while lengths are queued,
                        // to leave room for the long ones.
                        len = 1 + static_cast<int32_t>(rng() % 63);
                    } else {
                        // Once the queue is empty, half the runs are 1 to 63 long, three in ten
                        // are 64 to 1863, and two in ten are 1700 to 2610.
                        const int kind = static_cast<int>(rng() % 10);
                        len = kind < 5   ? 1 + static_cast<int32_t>(rng() % 63)
                              : kind < 8 ? 64 + static_cast<int32_t>(rng() % 1800)
                                         : 1700 + static_cast<int32_t>(rng() % 911);
                    }
                    x = std::min(image.width, x + len);
                    next.push_back(x);
                }
                break;
            }
            case 1:
            case 2:
            case 5: {
                int32_t last = 0;
                for (size_t i = 0; i < edges.size(); ++i) {
                    // Together with the loop's own increment this skips two neighbouring edges, so
                    // a whole run vanishes and the edges after it keep their colours.
                    if (rng() % 9 == 0 && i + 1 < edges.size()) {
                        ++i;  // drop a pair of edges
                        continue;
                    }
                    // The shift is -3 to 3, the reach of the vertical modes. The cast comes before
                    // the subtraction so that the result can be negative.
                    const int32_t moved = edges[i] + static_cast<int32_t>(rng() % 7) - 3;
                    // Edges must keep rising and stay inside the row. One that fails is dropped
                    // alone, which swaps the colours of the edges after it.
                    if (moved > last && moved < image.width) {
                        next.push_back(moved);
                        last = moved;
                    }
                }
                // An odd count leaves a black run open; closing it at the right border keeps the
                // edges in pairs for the next row to work from.
                if (next.size() % 2 == 1) {
                    next.push_back(image.width);
                }
                break;
            }
            case 3:
                break;  // all white
            case 6:
                // The edge at 0 makes a white run of length zero, since a row always starts with
                // white.
                next = {0, image.width};  // all black
                break;
            case 7:
                // Row 7 starts at column 1 and changes colour at each pixel, row 23 changes every
                // two pixels and row 39 every three. The start alternates between columns 1 and 2.
                for (int32_t x = 1 + (y / 8) % 2; x < image.width; x += 1 + (y / 16) % 3) {
                    next.push_back(x);
                }
                break;
        }
        bool black = false;
        int32_t from = 0;
        for (int32_t edge : next) {
            if (black) {
                for (int32_t x = from; x < edge; ++x) {
                    image.Set(x, y);
                }
            }
            from = edge;
            black = !black;
        }
        // Paints a black run with no closing edge, as kind 7 rows can have. When the last edge is
        // the width itself, nothing is painted.
        if (black) {
            for (int32_t x = from; x < image.width; ++x) {
                image.Set(x, y);
            }
        }
        // The next row moves or drops these edges, just as two-dimensional coding describes a row
        // by the one above it.
        edges = next;
    }
    // All 206 queued lengths (63 terminating and 40 make-up for each colour) must have been
    // placed; a smaller image or another seed could leave some untested.
    EXPECT_EQ(taken[0] + taken[1], wanted[0].size() + wanted[1].size()) << "image too small";
    return image;
}

std::optional<Bitmap> ReadPbm(const fs::path& path) {
    const Bytes f = ReadFile(path);
    size_t at = 0;
    int fields = 0;
    int values[3] = {0, 0, 0};
    // "P4", width, height, separated by white space, with # comments.
    std::string token;
    while (at < f.size() && fields < 3) {
        const char c = static_cast<char>(f[at++]);
        if (c == '#') {
            // Stops on the newline without consuming it, so the newline still ends a token that
            // stood right before the comment.
            while (at < f.size() && f[at] != '\n') {
                ++at;
            }
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            if (!token.empty()) {
                if (fields == 0 && token != "P4") {
                    return std::nullopt;
                }
                values[fields] = fields == 0 ? 0 : std::stoi(token);
                // The loop ends on the single white-space character after the height, so the
                // pixels start exactly at this position, even if their first byte looks like white
                // space.
                ++fields;
                token.clear();
            }
        } else {
            token += c;
        }
    }
    Bitmap image;
    image.width = values[1];
    image.height = values[2];
    const size_t size = static_cast<size_t>(image.RowBytes()) * image.height;
    if (fields != 3 || f.size() - at < size) {
        return std::nullopt;
    }
    // Raw PBM already has 1 = black, the highest bit leftmost and byte-padded rows, so the data is
    // taken over unchanged.
    image.bits.assign(f.begin() + at, f.begin() + at + size);
    return image;
}

class CcittInterop : public ::testing::Test {
protected:
    // Runs a tool and fails the test, showing its messages, when it does not succeed.
    void Tool(const std::vector<std::string>& args) {
        const CodecInterop::ToolResult result = CodecInterop::RunTool(scratch_, args);
        // A fatal assertion returns from this method only, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_EQ(result.exitCode, 0) << args[0] << ": " << result.err << result.out;
    }

    Core::Testing::ScratchFolder scratch_;
    // Must stay below scratch_, because members are initialised in the order of their declaration.
    const fs::path& dir_ = scratch_.Path();
};

struct TiffcpCase {
    // Becomes part of the test name, where googletest takes only letters, digits and underscores;
    // hence "g3_1d" beside the codec "g3:1d".
    const char* name;
    const char* codec;
};

// googletest finds this by argument-dependent lookup; without it, a parameter would be printed as
// raw bytes.
void PrintTo(const TiffcpCase& c, std::ostream* os) {
    *os << c.name;
}

class TiffcpInterop : public CcittInterop, public ::testing::WithParamInterface<TiffcpCase> {};

TEST_P(TiffcpInterop, DecodesToTheSourceBitmap) {
    const Bitmap image = MakeTestBitmap();
    WriteTiff(image, dir_ / "plain.tif");
    // 320 puts the image in one strip; 48 gives seven and checks the restart at each strip.
    for (const char* rowsPerStrip : {"320", "48"}) {
        SCOPED_TRACE(std::string("rows per strip ") + rowsPerStrip);
        const fs::path coded = dir_ / (std::string("coded-") + rowsPerStrip + ".tif");
        ASSERT_NO_FATAL_FAILURE(Tool({"tiffcp", "-c", GetParam().codec, "-r", rowsPerStrip,
                                      (dir_ / "plain.tif").string(), coded.string()}));
        const std::optional<FaxTiff> tiff = ReadFaxTiff(coded);
        ASSERT_TRUE(tiff);
        // The second character tells "g4" from the "g3" variants; this proves that tiffcp wrote
        // the scheme under test.
        ASSERT_EQ(tiff->compression, GetParam().codec[1] == '4' ? 4u : 3u);
        // The row count is passed in both cases, so the image must not depend on whether the
        // decoder expects an end-of-block code.
        for (bool endOfBlock : {true, false}) {
            const std::optional<Bitmap> got = DecodeFaxTiff(*tiff, endOfBlock);
            ASSERT_TRUE(got);
            EXPECT_TRUE(SameImage(image, *got)) << "EndOfBlock " << endOfBlock;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, TiffcpInterop,
                         ::testing::Values(TiffcpCase{"g4", "g4"}, TiffcpCase{"g3_1d", "g3:1d"},
                                           TiffcpCase{"g3_2d", "g3:2d"},
                                           TiffcpCase{"g3_1d_fill", "g3:1d:fill"},
                                           TiffcpCase{"g3_2d_fill", "g3:2d:fill"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A page with text, lines and curves drawn by Ghostscript: its fax TIFF devices and its PBM
// device render the same pixels.
constexpr const char* kPage = R"(%!PS
/Helvetica findfont 28 scalefont setfont
40 620 moveto (Fax codes: 0123456789 ABCDEFGHIJ abcdefghij) show
/Times-Roman findfont 11 scalefont setfont
40 590 moveto (The quick brown fox jumps over the lazy dog, again and again.) show
/Courier-Bold findfont 60 scalefont setfont
40 480 moveto (WXYZ) show
3 setlinewidth
40 40 moveto 900 420 lineto stroke
0.5 setlinewidth
40 420 moveto 900 60 lineto stroke
newpath 700 250 150 0 360 arc closepath stroke
newpath 300 250 80 0 360 arc fill
0 10 900 { 40 add 20 moveto 0 8 rlineto stroke } for
showpage
)";

struct GsCase {
    const char* name;
    const char* device;
};

void PrintTo(const GsCase& c, std::ostream* os) {
    *os << c.name;
}

class GhostscriptInterop : public CcittInterop, public ::testing::WithParamInterface<GsCase> {};

TEST_P(GhostscriptInterop, DecodesToTheRenderedPage) {
    const fs::path page = dir_ / "page.ps";
    std::ofstream(page) << kPage;
    // At 72 dpi one PostScript unit is one pixel, so the drawing, which reaches x 940, fits the
    // 1003 columns. Both renderings share these arguments, as they must to be comparable. The
    // width is no multiple of 8, so rows have pad bits.
    const std::vector<std::string> common = {"gs",        "-q",   "-dSAFER",   "-dBATCH",
                                             "-dNOPAUSE", "-r72", "-g1003x661"};
    auto render = [&](const std::string& device, const fs::path& out) {
        std::vector<std::string> args = common;
        args.push_back("-sDEVICE=" + device);
        args.push_back("-sOutputFile=" + out.string());
        args.push_back(page.string());
        Tool(args);
    };
    // The PBM rendering is the reference, and it takes no part in fax coding.
    ASSERT_NO_FATAL_FAILURE(render("pbmraw", dir_ / "page.pbm"));
    ASSERT_NO_FATAL_FAILURE(render(GetParam().device, dir_ / "page.tif"));
    const std::optional<Bitmap> expected = ReadPbm(dir_ / "page.pbm");
    ASSERT_TRUE(expected);
    const std::optional<FaxTiff> tiff = ReadFaxTiff(dir_ / "page.tif");
    ASSERT_TRUE(tiff);
    const std::optional<Bitmap> got = DecodeFaxTiff(*tiff, true);
    ASSERT_TRUE(got);
    EXPECT_TRUE(SameImage(*expected, *got));
}

INSTANTIATE_TEST_SUITE_P(Devices, GhostscriptInterop,
                         ::testing::Values(GsCase{"tiffg4", "tiffg4"}, GsCase{"tiffg3", "tiffg3"},
                                           GsCase{"tiffg32d", "tiffg32d"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
