/*
 * Pushes sample inputs through DeflateEncoder and checks the stream it hands to its sink. Deflate
 * collects the sink's bytes, Inflate decodes them with zlib, and ZlibSize gives zlib's own size as
 * a yardstick. Inputs supplies the shared samples, which some tests pick by index, so their order
 * matters. The last test compares Crc32 with a known check value and with zlib's crc32 over the
 * same samples.
 */
#include "common/zip/deflate_encoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "common/zip/crc32.h"

namespace {

using Common::ZIP::Crc32;
using Common::ZIP::DeflateEncoder;

// Feeds the input in steps of the piece size, which must not be zero for non-empty input, or the
// loop would not advance. Empty input makes no Write call, so Finish alone produces the stream.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& input, int level, size_t piece) {
    std::vector<uint8_t> out;
    DeflateEncoder encoder(level, [&out](const uint8_t* data, size_t size) {
        out.insert(out.end(), data, data + size);
        return true;
    });
    for (size_t at = 0; at < input.size(); at += piece)
        EXPECT_TRUE(encoder.Write(input.data() + at, std::min(piece, input.size() - at)));
    EXPECT_TRUE(encoder.Finish());
    return out;
}

// zlib as the independent reader: the stream must be one complete raw deflate stream.
bool Inflate(const std::vector<uint8_t>& compressed, std::vector<uint8_t>& out, size_t expected) {
    // The spare byte lets a stream that decodes to one byte too many show up as a wrong size, and
    // gives zlib a real buffer when nothing is expected.
    out.assign(expected + 1, 0);
    z_stream stream{};
    // Negative window bits select raw deflate, without zlib's header and checksum, with a 32 KB
    // window.
    if (inflateInit2(&stream, -15) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    // Reaching the end marker is not enough: input left over after the final block also fails.
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return whole;
}

size_t ZlibSize(const std::vector<uint8_t>& input, int level) {
    z_stream stream{};
    deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // A buffer of deflateBound's size lets a single deflate call with Z_FINISH complete the
    // stream.
    std::vector<uint8_t> out(deflateBound(&stream, input.size()));
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    const size_t size = stream.total_out;
    deflateEnd(&stream);
    return size;
}

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Inputs that reach each kind of block and the window's edges.
std::vector<std::pair<std::string, std::vector<uint8_t>>> Inputs() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> inputs;
    inputs.emplace_back("one byte", Bytes("a"));
    inputs.emplace_back("short text", Bytes("abracadabra abracadabra abracadabra"));
    std::string xml;
    // The row number repeats after 1013 rows of nearly 100 bytes each, well beyond the 32 KB
    // window, so matches come from the shared markup and nearby numbers.
    for (int i = 0; xml.size() < 400000; ++i)
        xml += "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">Row " +
               std::to_string(i % 1013) + " of the table</w:t></w:r></w:p>\n";
    inputs.emplace_back("document part", Bytes(xml));
    // The fixed seed yields the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<uint8_t> noise(200000);
    for (uint8_t& byte : noise)
        byte = static_cast<uint8_t>(random());
    inputs.emplace_back("noise", noise);
    inputs.emplace_back("zeros", std::vector<uint8_t>(300000, 0));
    // Runs of a few letters broken by noise: matches of every length and distance.
    std::vector<uint8_t> mixed;
    // About four bytes in five are a, b or c; the others take any value.
    for (int i = 0; i < 150000; ++i)
        mixed.push_back(random() % 5 != 0 ? static_cast<uint8_t>('a' + random() % 3)
                                          : static_cast<uint8_t>(random()));
    inputs.emplace_back("mixed", mixed);
    // A repeat near the farthest distance the window keeps.
    std::vector<uint8_t> far(64000);
    // Both halves copy the same noise, so long matches exist only at distance 32000, just inside
    // the encoder's limit of 32768 - 262 = 32506.
    std::copy_n(noise.begin(), 32000, far.begin());
    std::copy_n(noise.begin(), 32000, far.begin() + 32000);
    inputs.emplace_back("window apart", far);
    return inputs;
}

TEST(DeflateEncoder, EveryLevelAndPieceSizeInflatesBack) {
    for (const auto& [name, input] : Inputs()) {
        for (int level = 1; level <= 8; ++level) {
            // The first size exceeds every sample, so it means one single Write; the others split
            // the input at points unrelated to the window size.
            for (const size_t piece : {size_t{1} << 30, size_t{4093}, size_t{7}}) {
                // Seven-byte pieces are kept for the two short samples, to limit the running time.
                if (piece == 7 && input.size() > 50000)
                    continue;
                const std::vector<uint8_t> compressed = Deflate(input, level, piece);
                std::vector<uint8_t> back;
                EXPECT_TRUE(Inflate(compressed, back, input.size()))
                    << name << " level " << level << " piece " << piece;
                EXPECT_EQ(back, input) << name << " level " << level << " piece " << piece;
            }
        }
    }
}

// The piece size plays no part here, as there is no input to split. Bits fill each byte from the
// lowest: 1 for BFINAL and 2 for BTYPE make 0x03, and the remaining zero bits pad the second byte.
TEST(DeflateEncoder, NothingIsOneFixedBlockWithItsEnd) {
    // BFINAL 1, BTYPE 01, then the seven zero bits of the end-of-block code: 10 bits.
    EXPECT_EQ(Deflate({}, 8, 1), (std::vector<uint8_t>{0x03, 0x00}));
}

TEST(DeflateEncoder, BlocksAreNoLongerThanZlibsAtTheSameLevel) {
    for (const auto& [name, input] : Inputs()) {
        for (const int level : {1, 4, 6, 8}) {
            const size_t ours = Deflate(input, level, size_t{1} << 30).size();
            const size_t zlib = ZlibSize(input, level);
            // The bound leaves room for 2 percent plus 8 bytes: where zlib needs 1000 bytes, up to
            // 1028 pass.
            EXPECT_LE(ours, zlib + zlib / 50 + 8) << name << " level " << level;
        }
    }
}

TEST(DeflateEncoder, NoiseIsStoredAndRepeatsAreCoded) {
    const auto inputs = Inputs();
    // Index 3 is "noise" in Inputs. Its 200000 bytes allow 200000 / 16383 + 1 = 13 blocks, so the
    // limit below is 200065 bytes.
    const std::vector<uint8_t>& noise = inputs[3].second;
    const std::vector<uint8_t> compressed = Deflate(noise, 8, size_t{1} << 30);
    // A block ends after 16383 symbols; stored, each costs five bytes more than its data.
    EXPECT_LE(compressed.size(), noise.size() + 5 * (noise.size() / 16383 + 1));
    // Bit 0 is BFINAL; the mask picks bits 1 and 2, the block type, which is zero for stored.
    EXPECT_EQ(compressed[0] & 0x06, 0x00);  // the first block is stored
    // The second half of "window apart" repeats the first from 32000 bytes back.
    EXPECT_LT(Deflate(inputs[6].second, 8, size_t{1} << 30).size(), 32000u + 32000u / 8);
}

TEST(DeflateEncoder, AFailingSinkStopsTheEncoder) {
    int calls = 0;
    DeflateEncoder encoder(8, [&calls](const uint8_t*, size_t) {
        ++calls;
        return false;
    });
    const std::vector<uint8_t> noise = Inputs()[3].second;
    bool accepted = true;
    // The encoder may hold output back, so the failure can surface in any Write or only in Finish;
    // the test accepts either.
    for (size_t at = 0; at < noise.size() && accepted; at += 1000)
        accepted = encoder.Write(noise.data() + at, 1000);
    if (accepted)
        accepted = encoder.Finish();
    EXPECT_FALSE(accepted);
    EXPECT_EQ(encoder.GetStatus(), DeflateEncoder::Status::kSinkFailed);
    // After its first false the sink must not be called again.
    EXPECT_EQ(calls, 1);
    // The failure is lasting: later input is refused too.
    EXPECT_FALSE(encoder.Write(noise.data(), 10));
}

TEST(Crc32, MatchesTheCheckValueAndZlib) {
    Crc32 check;
    const std::string nine = "123456789";
    check.Update(reinterpret_cast<const uint8_t*>(nine.data()), nine.size());
    // This is the published CRC-32 result for the nine digits; an object that was given no data
    // must report zero.
    EXPECT_EQ(check.Value(), 0xCBF43926u);
    EXPECT_EQ(Crc32().Value(), 0u);
    const auto inputs = Inputs();
    for (const auto& [name, input] : inputs) {
        Crc32 pieces;
        // Updating 13 bytes at a time checks that the state carries over between calls; zlib gets
        // the same data in one call.
        for (size_t at = 0; at < input.size(); at += 13)
            pieces.Update(input.data() + at, std::min<size_t>(13, input.size() - at));
        EXPECT_EQ(pieces.Value(), crc32(0, input.data(), static_cast<uInt>(input.size()))) << name;
    }
}

}  // namespace
