#include "engine/syntax/codecs/lzw_filter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <utility>

#include "engine/syntax/codecs/codec_test_util.h"

namespace {

using CodecTest::Bytes;
using CodecTest::ToBytes;

// Packs codes most significant bit first.
class BitWriter {
public:
    void Put(uint32_t code, int width) {
        for (int b = width - 1; b >= 0; --b) {
            current_ = static_cast<uint8_t>((current_ << 1) | ((code >> b) & 1));
            if (++bits_ == 8) {
                out_.push_back(current_);
                current_ = 0;
                bits_ = 0;
            }
        }
    }
    Bytes Finish() {
        if (bits_ > 0) {
            out_.push_back(static_cast<uint8_t>(current_ << (8 - bits_)));
            bits_ = 0;
        }
        return out_;
    }

private:
    Bytes out_;
    uint8_t current_ = 0;
    int bits_ = 0;
};

// A plain LZW encoder for the fixtures; it widens its codes as a reader with the given
// EarlyChange expects and clears the table before it is full.
Bytes LzwEncode(const Bytes& input, int earlyChange) {
    BitWriter writer;
    int width = 9;
    int readerNext = 258;
    bool first = true;
    auto emit = [&](int code) {
        writer.Put(static_cast<uint32_t>(code), width);
        if (code == 256) {
            width = 9;
            readerNext = 258;
            first = true;
            return;
        }
        if (!first) {
            ++readerNext;
            const int reach = readerNext + earlyChange;
            width = reach >= 2048 ? 12 : reach >= 1024 ? 11 : reach >= 512 ? 10 : 9;
        }
        first = false;
    };
    std::map<std::pair<int, uint8_t>, int> table;
    int next = 258;
    emit(256);
    if (!input.empty()) {
        int w = input[0];
        for (size_t i = 1; i < input.size(); ++i) {
            const uint8_t c = input[i];
            if (auto it = table.find({w, c}); it != table.end()) {
                w = it->second;
                continue;
            }
            emit(w);
            if (next < 4094) {
                table[{w, c}] = next++;
            } else {
                emit(256);
                table.clear();
                next = 258;
            }
            w = c;
        }
        emit(w);
    }
    emit(257);
    return writer.Finish();
}

Bytes CodesToBytes(std::initializer_list<int> codes, int width = 9) {
    BitWriter writer;
    for (int code : codes) {
        writer.Put(static_cast<uint32_t>(code), width);
    }
    return writer.Finish();
}

struct Decoded {
    bool ok;
    Bytes bytes;
};

Decoded Decode(const Bytes& input, int earlyChange = 1, Core::PredictorParams params = {}) {
    Core::CLZW_Filter filter(params, earlyChange);
    Core::MallocBuffer out;
    const bool ok = filter.DecodeAll(input, out);
    return {ok, ToBytes(out)};
}

TEST(LzwDecode, ReferenceExample) {
    // "-----A---B": codes 256 45 258 258 65 259 66 257, all nine bits wide.
    const Bytes encoded{0x80, 0x0B, 0x60, 0x50, 0x22, 0x0C, 0x0C, 0x85, 0x01};
    const Decoded d = Decode(encoded);
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.bytes, ToBytes("-----A---B"));
    EXPECT_EQ(CodesToBytes({256, 45, 258, 258, 65, 259, 66, 257}), encoded);
}

TEST(LzwDecode, BadCodeStopsWithTheBytesBeforeIt) {
    // After three codes the next code is 260; 300 is beyond it.
    const Decoded d = Decode(CodesToBytes({256, 'A', 'B', 'C', 300, 'D', 257}));
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(d.bytes, ToBytes("ABC"));

    // The C-style form hands out the same bytes with the failure.
    const Bytes input = CodesToBytes({256, 'A', 'B', 'C', 300, 257});
    Core::CLZW_Filter filter;
    uint8_t* raw = nullptr;
    int32_t size = 0;
    EXPECT_FALSE(filter.DecodeAll(input.data(), static_cast<int32_t>(input.size()), &raw, &size));
    EXPECT_EQ(Bytes(raw, raw + size), ToBytes("ABC"));
    std::free(raw);
}

TEST(LzwDecode, CodeStreams) {
    struct Case {
        const char* name;
        Bytes input;
        bool ok;
        Bytes expected;
    };
    const Case cases[] = {
        {"NoClearCodeFirst", CodesToBytes({'H', 'i', 257}), true, ToBytes("Hi")},
        {"MissingEndCode", CodesToBytes({256, 'H', 'i'}), true, ToBytes("Hi")},
        {"DataAfterEndCodeIgnored", CodesToBytes({'A', 257, 'B', 'C'}), true, ToBytes("A")},
        // The entry being defined (258 right after 'A' 'B' would be 259 here).
        {"CodeEqualToNextCode", CodesToBytes({'A', 'B', 259, 257}), true, ToBytes("ABBB")},
        // Right after a clear there is no previous sequence to extend.
        {"NextCodeRightAfterClear", CodesToBytes({256, 258, 257}), false, {}},
        // A clear forgets the entries: 258 is again the entry being defined, 259 is unknown.
        {"ClearInTheMiddle", CodesToBytes({'A', 'B', 256, 'C', 258, 257}), true, ToBytes("ABCCC")},
        {"ClearForgetsEntries", CodesToBytes({'A', 'B', 'C', 256, 'C', 259, 257}), false,
         ToBytes("ABCC")},
        {"RepeatedClears", CodesToBytes({256, 256, 'X', 257}), true, ToBytes("X")},
        {"Empty", {}, true, {}},
    };
    for (const Case& c : cases) {
        const Decoded d = Decode(c.input);
        EXPECT_EQ(d.ok, c.ok) << c.name;
        EXPECT_EQ(d.bytes, c.expected) << c.name;
    }
}

TEST(LzwDecode, RoundTripsWithBothEarlyChangeValues) {
    for (int early : {0, 1}) {
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            // Large enough to pass every code width and several table clears.
            const Bytes input = CodecTest::MixedRandomBytes(seed * 20000, seed);
            const Decoded d = Decode(LzwEncode(input, early), early);
            EXPECT_TRUE(d.ok) << "early " << early << " seed " << seed;
            EXPECT_EQ(d.bytes, input) << "early " << early << " seed " << seed;
        }
    }
}

TEST(LzwDecode, EarlyChangeMovesTheWidthSwitchByOneCode) {
    const Bytes input = CodecTest::MixedRandomBytes(5000, 3);
    const Bytes early1 = LzwEncode(input, 1);
    const Bytes early0 = LzwEncode(input, 0);
    ASSERT_NE(early0, early1);
    EXPECT_EQ(Decode(early1, 1).bytes, input);
    EXPECT_EQ(Decode(early0, 0).bytes, input);
    // Read with the other setting the codes are misaligned from the switch on.
    EXPECT_NE(Decode(early1, 0).bytes, input);
    EXPECT_NE(Decode(early0, 1).bytes, input);

    // 253 distinct two-byte codes take the next code from 258 to 511 with nine bits:
    // with EarlyChange 1 the code after them is read with ten bits, with 0 still with nine.
    Bytes distinct;
    for (int i = 0; i < 254; ++i) {
        distinct.push_back(static_cast<uint8_t>(i));
    }
    const Bytes e1 = LzwEncode(distinct, 1);
    const Bytes e0 = LzwEncode(distinct, 0);
    EXPECT_EQ(Decode(e1, 1).bytes, distinct);
    EXPECT_EQ(Decode(e0, 0).bytes, distinct);
    EXPECT_EQ(e1.size(), e0.size() + 1);  // the final 253 and the end code are one bit wider
}

TEST(LzwDecode, BytewiseAndBlockReadsAgree) {
    const Bytes input = CodecTest::MixedRandomBytes(30000, 11);
    const Bytes encoded = LzwEncode(input, 1);
    Core::CLZW_Filter filter;
    filter.SetInput(encoded.data(), encoded.size());
    Bytes bytewise;
    for (int32_t c; (c = filter.NextByte()) >= 0;) {
        bytewise.push_back(static_cast<uint8_t>(c));
    }
    EXPECT_EQ(bytewise, input);
}

TEST(LzwDecode, WithPngPredictor) {
    // Rows of three bytes, each "Up" from the row above.
    const Bytes predicted{2, 1, 2, 3, 2, 1, 1, 1, 2, 1, 1, 1};
    const Decoded d = Decode(LzwEncode(predicted, 1), 1, {12, 1, 8, 3});
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.bytes, (Bytes{1, 2, 3, 2, 3, 4, 3, 4, 5}));
}

}  // namespace
