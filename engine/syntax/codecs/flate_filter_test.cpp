#include "engine/syntax/codecs/flate_filter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "engine/base/runtime/file.h"
#include "engine/base/runtime/input_buffer.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/syntax/codecs/codec_test_util.h"
#include "engine/syntax/codecs/flate_compress.h"
#include "tests/support/test_scratch_folder.h"

namespace {

using CodecTest::Bytes;
using CodecTest::ToBytes;

// zlib data of `first` and `second`, with a full flush between them so that the first part
// can be inflated without anything that follows it. `split` receives the offset of the
// second part in the compressed data.
Bytes DeflateInTwoParts(const Bytes& first, const Bytes& second, size_t* split) {
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, 6), Z_OK);
    Bytes out(compressBound(first.size() + second.size()) + 64);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    z.next_in = const_cast<Bytef*>(first.data());
    z.avail_in = static_cast<uInt>(first.size());
    EXPECT_EQ(deflate(&z, Z_FULL_FLUSH), Z_OK);
    *split = out.size() - z.avail_out;
    z.next_in = const_cast<Bytef*>(second.data());
    z.avail_in = static_cast<uInt>(second.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

Bytes Compress(const Bytes& data) {
    Core::MallocBuffer out;
    EXPECT_TRUE(Core::FlateCompress(data, out));
    return ToBytes(out);
}

struct Inflated {
    bool ok;
    Bytes bytes;
    bool hadError;
};

Inflated Inflate(const Bytes& data, Core::PredictorParams params = {}) {
    Core::CFlate_Filter filter(params);
    Core::MallocBuffer out;
    const bool ok = filter.DecodeMemory(data, out);
    return {ok, ToBytes(out), filter.HadError()};
}

TEST(FlateDecode, RoundTripsCompressedData) {
    for (size_t size : {size_t{1}, size_t{1500}, size_t{4096}, size_t{4097}, size_t{300000}}) {
        const Bytes input = CodecTest::MixedRandomBytes(size, static_cast<uint32_t>(size));
        const Inflated d = Inflate(Compress(input));
        EXPECT_TRUE(d.ok) << size;
        EXPECT_FALSE(d.hadError) << size;
        EXPECT_EQ(d.bytes, input) << size;
    }
}

TEST(FlateDecode, ByteReadsMatchTheWholeDecode) {
    const Bytes input = CodecTest::MixedRandomBytes(20000, 5);
    const Bytes compressed = Compress(input);
    Core::CFlate_Filter filter;
    filter.SetInput(compressed);
    Bytes bytes;
    for (int32_t c; (c = filter.NextByte()) >= 0;) {
        bytes.push_back(static_cast<uint8_t>(c));
    }
    EXPECT_EQ(bytes, input);
    EXPECT_TRUE(filter.StreamEnded());
}

TEST(FlateDecode, OutputPendingAfterTheLastInputByteIsDelivered) {
    // Long runs compress so well that zlib has taken all the input while output is still due;
    // both the byte path (4096-byte refills) and block reads of odd sizes must get all of it.
    for (size_t size : {size_t{5000}, size_t{100000}, size_t{1} << 20}) {
        Bytes input(size, 'A');
        input[size / 2] = 'B';
        const Bytes compressed = Compress(input);
        Core::CFlate_Filter bytewise;
        bytewise.SetInput(compressed);
        size_t count = 0;
        while (bytewise.NextByte() >= 0) {
            ++count;
        }
        EXPECT_EQ(count, size);
        EXPECT_TRUE(bytewise.StreamEnded()) << size;

        Core::CFlate_Filter blocks;
        blocks.SetInput(compressed);
        Bytes out;
        uint8_t chunk[1000];
        for (size_t got; (got = blocks.Read(chunk, sizeof chunk)) > 0;) {
            out.insert(out.end(), chunk, chunk + got);
        }
        EXPECT_EQ(out, input) << size;
        EXPECT_TRUE(blocks.StreamEnded()) << size;
    }
}

// Everything zlib can inflate from `data`, in one call with room for all of it.
Bytes InflateAtOnce(const Bytes& data, size_t room) {
    z_stream z{};
    inflateInit(&z);
    Bytes out(room);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    inflate(&z, Z_SYNC_FLUSH);
    out.resize(out.size() - z.avail_out);
    inflateEnd(&z);
    return out;
}

TEST(FlateDecode, EveryCutOfTheDataGivesWhatZlibCanInflate) {
    Bytes input(30000, 'A');
    for (size_t i = 0; i < input.size(); i += 997) {
        input[i] = static_cast<uint8_t>('a' + i % 26);
    }
    const Bytes compressed = Compress(input);
    for (size_t cut = 1; cut <= compressed.size(); ++cut) {
        const Bytes part(compressed.begin(), compressed.begin() + static_cast<long>(cut));
        const Bytes expected = InflateAtOnce(part, input.size() + 1);
        Core::CFlate_Filter bytewise;
        bytewise.SetInput(part);
        Bytes got;
        for (int32_t c; (c = bytewise.NextByte()) >= 0;) {
            got.push_back(static_cast<uint8_t>(c));
        }
        ASSERT_EQ(got.size(), expected.size()) << "cut " << cut;
        EXPECT_EQ(got, expected) << "cut " << cut;
    }
}

// What zlib itself inflates from the data; empty when it refuses it.
Bytes ZlibInflate(const Bytes& data, size_t size) {
    Bytes out(size);
    uLongf length = size;
    if (uncompress(out.data(), &length, data.data(), static_cast<uLong>(data.size())) != Z_OK)
        return {};
    out.resize(length);
    return out;
}

// From 8 MiB on the data is compressed in pieces on several threads: one zlib stream still,
// which zlib inflates to the same bytes, about as small as one pass makes it, at the sizes
// around the threshold and the pieces' edges.
TEST(FlateCompress, LargeDataCompressedInPiecesIsOneStreamThatZlibInflates) {
    std::mt19937 random(7);
    const size_t mib = size_t{1} << 20;
    for (const size_t size : {8 * mib - 1, 8 * mib, 8 * mib + 1, 10 * mib + 12345}) {
        SCOPED_TRACE(size);
        // Text-like runs with noise, so that matches reach across the pieces' edges.
        Bytes data(size);
        for (size_t i = 0; i < size; ++i)
            data[i] =
                static_cast<uint8_t>((i % 251) < 200 ? "abcdefgh"[(i / 97) % 8] : random() & 0xFF);
        const Bytes compressed = Compress(data);
        ASSERT_FALSE(compressed.empty());
        EXPECT_EQ(ZlibInflate(compressed, size), data);
        EXPECT_EQ(Inflate(compressed).bytes, data);
        uLongf single = compressBound(static_cast<uLong>(size));
        Bytes reference(single);
        ASSERT_EQ(compress2(reference.data(), &single, data.data(), static_cast<uLong>(size), 6),
                  Z_OK);
        EXPECT_LT(static_cast<double>(compressed.size()), static_cast<double>(single) * 1.01);
    }
}

TEST(FlateDecode, EmptyAndInvalidInput) {
    // A complete zlib stream with no data: legal (an empty content stream), so a success.
    const Inflated empty = Inflate({0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.bytes.empty());

    const Inflated garbage = Inflate(ToBytes("this is not zlib data"));
    EXPECT_FALSE(garbage.ok);
    EXPECT_TRUE(garbage.bytes.empty());
    EXPECT_TRUE(garbage.hadError);

    // Only a header: nothing inflated and no end of stream.
    EXPECT_FALSE(Inflate({0x78, 0x9C}).ok);

    // Zero bytes in: true, and the caller's outputs stay as they were.
    Core::CFlate_Filter filter;
    uint8_t marker = 0;
    uint8_t* result = &marker;
    int32_t resultSize = 77;
    EXPECT_TRUE(filter.DecodeMemory(nullptr, 0, &result, &resultSize));
    EXPECT_EQ(result, &marker);
    EXPECT_EQ(resultSize, 77);

    // Failure through the C-style form: null and 0.
    const Bytes bad = ToBytes("garbage");
    EXPECT_FALSE(
        filter.DecodeMemory(bad.data(), static_cast<int32_t>(bad.size()), &result, &resultSize));
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(resultSize, 0);
    EXPECT_FALSE(filter.DecodeMemory(bad.data(), -3, &result, &resultSize));
}

TEST(FlateDecode, DataWithoutEndMarkerGivesEveryByteInflated) {
    const Bytes first = CodecTest::MixedRandomBytes(10000, 1);
    const Bytes second = CodecTest::MixedRandomBytes(10000, 2);
    size_t split = 0;
    const Bytes whole = DeflateInTwoParts(first, second, &split);
    const Inflated cut = Inflate(Bytes(whole.begin(), whole.begin() + static_cast<long>(split)));
    EXPECT_TRUE(cut.ok);
    EXPECT_FALSE(cut.hadError);
    EXPECT_EQ(cut.bytes, first);
}

TEST(FlateDecode, DamagedDataKeepsTheBytesBeforeTheDamage) {
    const Bytes first = CodecTest::MixedRandomBytes(10000, 3);
    const Bytes second = CodecTest::MixedRandomBytes(10000, 4);
    size_t split = 0;
    Bytes whole = DeflateInTwoParts(first, second, &split);
    // 0xFF as a block header is a reserved block type: zlib reports damage right there.
    whole[split] = 0xFF;
    const Inflated d = Inflate(whole);
    EXPECT_TRUE(d.ok);
    EXPECT_TRUE(d.hadError);
    EXPECT_EQ(d.bytes, first);

    // A wrong checksum is only found after all the data.
    const Bytes input = CodecTest::MixedRandomBytes(5000, 9);
    Bytes checksum = Compress(input);
    checksum.back() ^= 0x55;
    const Inflated c = Inflate(checksum);
    EXPECT_TRUE(c.ok);
    EXPECT_TRUE(c.hadError);
    EXPECT_EQ(c.bytes, input);
}

TEST(FlateDecode, ASkippedChecksumGivesTheSameBytesWithoutAnError) {
    const Bytes input = CodecTest::MixedRandomBytes(70000, 12);
    const Bytes good = Compress(input);
    Bytes wrong = good;
    wrong.back() ^= 0x55;
    for (const Bytes* data : {&good, static_cast<const Bytes*>(&wrong)}) {
        Core::CFlate_Filter filter;
        filter.SkipChecksum();
        Core::MallocBuffer out;
        EXPECT_TRUE(filter.DecodeMemory(*data, out));
        EXPECT_EQ(ToBytes(out), input);
        EXPECT_FALSE(filter.HadError());
        EXPECT_TRUE(filter.StreamEnded());
    }
    // Nothing behind a wrong checksum fails as it does with the check.
    Bytes none(64);
    uLongf size = static_cast<uLongf>(none.size());
    ASSERT_EQ(compress(none.data(), &size, nullptr, 0), Z_OK);
    none.resize(size);
    Bytes empty = none;
    empty.back() ^= 0x55;
    EXPECT_FALSE(Inflate(empty).ok);
    Core::CFlate_Filter filter;
    filter.SkipChecksum();
    Core::MallocBuffer out;
    EXPECT_FALSE(filter.DecodeMemory(empty, out));
    EXPECT_TRUE(filter.DecodeMemory(none, out));
    EXPECT_TRUE(out.Empty());
}

TEST(FlateDecode, BytesAfterTheEndOfStreamAreIgnored) {
    const Bytes input = ToBytes("BT /F1 12 Tf (Hello) Tj ET");
    Bytes data = Compress(input);
    data.insert(data.end(), {'\r', '\n', 'j', 'u', 'n', 'k'});
    const Inflated d = Inflate(data);
    EXPECT_TRUE(d.ok);
    EXPECT_FALSE(d.hadError);
    EXPECT_EQ(d.bytes, input);
}

TEST(FlateDecode, WithPngPredictor) {
    // Three rows of four bytes: Up, Sub, None.
    const Bytes predicted{2, 1, 2, 3, 4, 1, 1, 1, 1, 1, 0, 9, 8, 7, 6};
    const Inflated d = Inflate(Compress(predicted), {12, 1, 8, 4});
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.bytes, (Bytes{1, 2, 3, 4, 1, 2, 3, 4, 9, 8, 7, 6}));

    // A valid stream holding only a tag byte decodes to nothing, successfully.
    const Inflated tagOnly = Inflate(Compress({2}), {12, 1, 8, 4});
    EXPECT_TRUE(tagOnly.ok);
    EXPECT_TRUE(tagOnly.bytes.empty());
}

// Rows of a cross-reference stream (a type byte, a 3-byte offset, a generation), each with the
// PNG Up tag and its bytes less those of the row above.
struct PredictedRows {
    Bytes rows;
    Bytes predicted;
};

PredictedRows UpRows(size_t count, uint32_t firstOffset) {
    PredictedRows made;
    uint8_t above[5] = {0, 0, 0, 0, 0};
    for (size_t i = 0; i < count; ++i) {
        const uint32_t offset = firstOffset + static_cast<uint32_t>(i) * 143;
        const uint8_t row[5] = {static_cast<uint8_t>(i % 7 == 0 ? 2 : 1),
                                static_cast<uint8_t>(offset >> 16),
                                static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset),
                                static_cast<uint8_t>(i % 11 == 0 ? 3 : 0)};
        made.predicted.push_back(2);
        for (int b = 0; b < 5; ++b) {
            made.rows.push_back(row[b]);
            made.predicted.push_back(static_cast<uint8_t>(row[b] - above[b]));
            above[b] = row[b];
        }
    }
    return made;
}

TEST(FlateDecode, ManyShortPredictorRowsAcrossBlocks) {
    // Thousands of five-byte rows, as a cross-reference stream has them, over several blocks
    // of inflated data.
    const PredictedRows made = UpRows(5000, 1000);
    const Inflated d = Inflate(Compress(made.predicted), {12, 1, 8, 5});
    EXPECT_TRUE(d.ok);
    EXPECT_FALSE(d.hadError);
    EXPECT_EQ(d.bytes, made.rows);

    // Damage after 1,000 rows (past the first block): those rows are kept, exactly.
    const PredictedRows first = UpRows(1000, 1000);
    size_t split = 0;
    Bytes whole = DeflateInTwoParts(first.predicted, Bytes(600, 0), &split);
    whole[split] = 0xFF;
    const Inflated damaged = Inflate(whole, {12, 1, 8, 5});
    EXPECT_TRUE(damaged.ok);
    EXPECT_TRUE(damaged.hadError);
    EXPECT_EQ(damaged.bytes, first.rows);
}

TEST(FlateDecode, FiltersDecodeInParallel) {
    // Each filter owns its zlib stream: threads need not wait for each other, and a thread may
    // hold two filters at once.
    const Bytes input = CodecTest::MixedRandomBytes(200000, 21);
    const Bytes compressed = Compress(input);
    std::vector<std::thread> threads;
    std::vector<int> good(8, 0);
    for (size_t t = 0; t < good.size(); ++t) {
        threads.emplace_back([&, t] {
            Core::CFlate_Filter outer;
            Core::CFlate_Filter inner;
            for (int round = 0; round < 5; ++round) {
                Core::MallocBuffer a;
                Core::MallocBuffer b;
                if (outer.DecodeMemory(compressed, a) && inner.DecodeMemory(compressed, b) &&
                    ToBytes(a) == input && ToBytes(b) == input) {
                    ++good[t];
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (int g : good) {
        EXPECT_EQ(g, 5);
    }
}

TEST(FlateCompress, Failures) {
    Core::MallocBuffer out;
    EXPECT_FALSE(Core::FlateCompress(Bytes{}, out));
    uint8_t* result = reinterpret_cast<uint8_t*>(&out);
    int32_t size = 5;
    EXPECT_FALSE(Core::FlateCompress(reinterpret_cast<const uint8_t*>("x"), 0, &result, &size));
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_FALSE(Core::FlateCompress(reinterpret_cast<const uint8_t*>("x"), -1, &result, &size));
}

TEST(FlateCompress, IncompressibleDataFitsTheReserve) {
    std::mt19937 random(1);
    for (size_t size : {size_t{1}, size_t{13}, size_t{1500}, size_t{70000}}) {
        Bytes input(size);
        for (auto& b : input) {
            b = static_cast<uint8_t>(random());
        }
        uint8_t* result = nullptr;
        int32_t resultSize = 0;
        ASSERT_TRUE(
            Core::FlateCompress(input.data(), static_cast<int32_t>(size), &result, &resultSize));
        EXPECT_LE(static_cast<size_t>(resultSize), size + size / 1000 + 13);
        uLongf length = static_cast<uLongf>(size);
        Bytes back(size);
        EXPECT_EQ(uncompress(back.data(), &length, result, static_cast<uLong>(resultSize)), Z_OK);
        EXPECT_EQ(back, input);
        std::free(result);
    }
}

TEST(FlateDecodeToBuffer, InflatesASourceIntoAnOutputBuffer) {
    const Bytes input = CodecTest::MixedRandomBytes(50000, 31);
    const Bytes compressed = Compress(input);
    Core::MemoryInputBuffer source(compressed.data(), compressed.size());
    Core::CMemory_Output_Buffer output(1024);
    Core::CFlate_Filter filter;
    ASSERT_TRUE(filter.DecodeToBuffer(&source, &output));
    EXPECT_EQ(ToBytes(output.GetString()), input);
    EXPECT_EQ(output.GetCount(), 0);  // the last block was handed on
    EXPECT_TRUE(filter.StreamEnded());

    Core::CMemory_Output_Buffer untouched;
    EXPECT_FALSE(filter.DecodeToBuffer(nullptr, &untouched));
    EXPECT_FALSE(filter.DecodeToBuffer(&source, nullptr));
    EXPECT_EQ(untouched.GetPosition(), 0);
}

TEST(FlateDecodeToBuffer, PredictorAndFileOutput) {
    // From a file window to a file, as large embedded files are saved, with a predictor.
    Core::Testing::ScratchFolder scratch;
    const Bytes predicted{2, 1, 2, 3, 4, 1, 1, 1, 1, 1};
    const Bytes compressed = Compress(predicted);
    const std::string prefix = "garbage before the stream";
    const auto inPath =
        scratch.Write("in.bin", prefix + std::string(compressed.begin(), compressed.end()));
    Core::File in;
    ASSERT_TRUE(in.Open(inPath, true));
    Core::File out;
    ASSERT_TRUE(out.Create(scratch / "out.bin"));
    {
        Core::FileInputBuffer source(&in, static_cast<int64_t>(prefix.size()));
        Core::CFile_Output_Buffer target(&out);
        Core::CFlate_Filter filter(Core::PredictorParams{12, 1, 8, 4});
        EXPECT_TRUE(filter.DecodeToBuffer(&source, &target));
    }
    out.Close();
    EXPECT_EQ(ToBytes(Core::Testing::ScratchFolder::Read(scratch / "out.bin")),
              (Bytes{1, 2, 3, 4, 1, 2, 3, 4}));
}

TEST(FlateDecodeToBuffer, AFileThatCannotBeWrittenIsAFailure) {
    Core::Testing::ScratchFolder scratch;
    const Bytes compressed = Compress(CodecTest::MixedRandomBytes(20000, 8));
    const auto path = scratch.Write("read-only.bin", "x");
    Core::File readOnly;
    ASSERT_TRUE(readOnly.Open(path, true));
    Core::MemoryInputBuffer source(compressed.data(), compressed.size());
    Core::CFile_Output_Buffer target(&readOnly);
    Core::CFlate_Filter filter;
    EXPECT_FALSE(filter.DecodeToBuffer(&source, &target));
    target.Clear();
}

TEST(FlateCompressBuffer, CompressesWhatTheInputHolds) {
    for (size_t size : {size_t{0}, size_t{1}, size_t{4096}, size_t{100000}}) {
        const Bytes input = CodecTest::MixedRandomBytes(size, static_cast<uint32_t>(size) + 1);
        Core::MemoryInputBuffer source(input.data(), input.size());
        Core::CMemory_Output_Buffer output;
        ASSERT_TRUE(Core::FlateCompressBuffer(source, output));
        const Bytes compressed = ToBytes(output.GetString());
        // Even an empty input gives a complete zlib stream.
        const Inflated d = Inflate(compressed);
        EXPECT_TRUE(d.ok) << size;
        EXPECT_EQ(d.bytes, input) << size;
        uLongf length = static_cast<uLongf>(size);
        Bytes back(size + 1);
        EXPECT_EQ(uncompress(back.data(), &length, compressed.data(), compressed.size()), Z_OK);
        EXPECT_EQ(length, size);
    }
}

}  // namespace
