/*
 * Compresses bytes into a raw DEFLATE stream (RFC 1951) and hands it to a sink in chunks. Write
 * copies input into a sliding window, where Compress finds repeated strings through hash chains
 * and records literals and matches with their frequencies. FlushBlock then writes them as a
 * stored, fixed or dynamic block, whichever takes the fewest bits. Bits collect in a small buffer,
 * then in pending bytes, which EmitPending passes on. Finish comes once, after the last Write;
 * after it, or after a failure, both answer false.
 */
#include "common/zip/deflate_encoder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace Common::ZIP {

namespace {

// What each level trades: a match this long already quarters the chain searched for a better
// one; a match this long is not improved lazily (at levels 1 to 3: the strings of a longer
// match are not entered into the chains); a match this long ends the search; the chain is
// searched this far.
struct LevelParameters {
    uint32_t goodLength;
    uint32_t maxLazy;
    uint32_t niceLength;
    uint32_t maxChain;
    // Whether a match is held back one position in case a longer one starts there; true from level
    // 4 on.
    bool lazy;
};

// Entry 0 is level 1. That level looks at no more than 4 candidates for a string, while level 8
// looks at up to 1024 and ends early only at a match of 258, the longest the format has.
constexpr LevelParameters kLevels[] = {
    {4, 4, 8, 4, false},     {4, 5, 16, 8, false},       {4, 6, 32, 32, false},
    {4, 4, 16, 16, true},    {8, 16, 32, 32, true},      {8, 16, 128, 128, true},
    {8, 32, 128, 256, true}, {32, 128, 258, 1024, true},
};

constexpr uint32_t kEndOfBlock = 256;
// 256 literals, the end of block and 29 length codes.
constexpr uint32_t kLiteralCodes = 286;
constexpr uint32_t kDistanceCodes = 30;
constexpr uint32_t kBitLengthCodes = 19;
constexpr uint32_t kMaxCodeBits = 15;
// The lengths of this alphabet are sent in 3 bits each, so 7 is the largest that fits.
constexpr uint32_t kMaxBitLengthBits = 7;
// The length field of a stored block has 16 bits.
constexpr uint32_t kStoredLimit = 65535;

// The order in which the code lengths of the code-length alphabet are sent (RFC 1951, 3.2.7).
constexpr uint8_t kBitLengthOrder[kBitLengthCodes] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                      11, 4,  12, 3, 13, 2, 14, 1, 15};

// Length code (0 to 28, added to 257), its extra bits and the length its extra value counts
// from, for each match length minus 3.
struct LengthCodeTable {
    uint8_t code[256];
    uint8_t extraBits[29];
    uint16_t base[29];
};

// Fills the table code by code. Codes 0 to 7 stand for one value each. Code 8 has 8 / 4 - 1 = 1
// extra bit and base 8, so it covers the values 8 and 9, which are the lengths 11 and 12.
constexpr LengthCodeTable MakeLengthCodes() {
    LengthCodeTable table{};
    uint32_t length = 0;
    for (uint32_t code = 0; code < 28; ++code) {
        const uint32_t extra = code < 8 ? 0 : code / 4 - 1;
        table.extraBits[code] = static_cast<uint8_t>(extra);
        table.base[code] = static_cast<uint16_t>(length);
        // The 28 codes fill exactly the 256 entries: 8 + 4 * (2 + 4 + 8 + 16 + 32).
        for (uint32_t n = 0; n < (1u << extra); ++n)
            table.code[length++] = static_cast<uint8_t>(code);
    }
    // 258 has a code of its own; the 5 extra bits of code 27 would also reach it.
    table.code[255] = 28;
    table.extraBits[28] = 0;
    table.base[28] = 255;
    return table;
}

constexpr LengthCodeTable kLengthCodes = MakeLengthCodes();

// The code is made of the position of the highest set bit of distance - 1 and the bit below it.
// For distance 100, d is 99, its highest bit is bit 6 and the next one is set, so the code is 2 *
// 6 + 1 = 13. The distance must be at least 1.
constexpr uint32_t DistanceCode(uint32_t distance) {
    const uint32_t d = distance - 1;
    if (d < 4)
        return d;
    const uint32_t bits = 31u - static_cast<uint32_t>(std::countl_zero(d));
    return 2 * bits + ((d >> (bits - 1)) & 1u);
}

constexpr uint32_t DistanceExtraBits(uint32_t code) {
    return code < 4 ? 0 : code / 2 - 1;
}

// The smallest distance of the code, from which the extra bits count. Code 13 has 5 extra bits and
// starts at (3 << 5) + 1 = 97, so distance 100 is sent as code 13 with the extra value 3.
constexpr uint32_t DistanceBase(uint32_t code) {
    return code < 4 ? code + 1 : ((2u + (code & 1u)) << (code / 2 - 1)) + 1;
}

// Mirrors the lowest length bits: the 3-bit code 110 becomes 011.
uint16_t Reverse(uint32_t code, uint32_t length) {
    uint32_t reversed = 0;
    for (uint32_t i = 0; i < length; ++i) {
        reversed = (reversed << 1) | (code & 1u);
        code >>= 1;
    }
    return static_cast<uint16_t>(reversed);
}

// The canonical codes of the lengths (RFC 1951, 3.2.2), bit-reversed, since codes are sent
// from their first bit on and the bit writer fills bytes from the lowest bit.
void CanonicalCodes(const uint8_t* lengths, uint32_t count, uint16_t* codes) {
    uint32_t lengthCount[kMaxCodeBits + 1] = {};
    for (uint32_t i = 0; i < count; ++i)
        ++lengthCount[lengths[i]];
    // Unused symbols have length 0 and must not push up the first code of length 1.
    lengthCount[0] = 0;
    uint32_t next[kMaxCodeBits + 2] = {};
    uint32_t code = 0;
    // Finds the first code of each length. The lengths 2, 1, 3, 3 give the first codes 0, 10 and
    // 110 for one, two and three bits, so the four symbols get 10, 0, 110 and 111 before the
    // reversal.
    for (uint32_t bits = 1; bits <= kMaxCodeBits; ++bits) {
        code = (code + lengthCount[bits - 1]) << 1;
        next[bits] = code;
    }
    for (uint32_t i = 0; i < count; ++i)
        codes[i] = lengths[i] != 0 ? Reverse(next[lengths[i]]++, lengths[i]) : 0;
}

// The codes both sides know without a header. Symbols 286 and 287 are never sent but still take
// part: without them the 9-bit codes of the literals 144 to 255 would start too low.
struct FixedCodes {
    uint8_t literalLengths[288];
    uint16_t literalCodes[288];
    uint8_t distanceLengths[kDistanceCodes];
    uint16_t distanceCodes[kDistanceCodes];
};

const FixedCodes& Fixed() {
    // Built at the first call and shared by all encoders afterwards.
    static const FixedCodes codes = [] {
        FixedCodes fixed{};
        for (uint32_t i = 0; i < 288; ++i)
            fixed.literalLengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
        CanonicalCodes(fixed.literalLengths, 288, fixed.literalCodes);
        std::fill(std::begin(fixed.distanceLengths), std::end(fixed.distanceLengths), 5);
        CanonicalCodes(fixed.distanceLengths, kDistanceCodes, fixed.distanceCodes);
        return fixed;
    }();
    return codes;
}

// Optimal code lengths of at most maxBits bits for the frequencies, by package-merge. Fewer than
// two used symbols get companions, so that every code sent is complete and at least one bit
// long, as inflaters expect.
bool LimitedLengths(const uint32_t* frequencies, uint32_t count, uint32_t maxBits,
                    uint8_t* lengths) {
    std::fill(lengths, lengths + count, 0);
    // A copy, because companions may be added to it while the caller still computes block sizes
    // from the true frequencies.
    std::vector<uint64_t> weights(frequencies, frequencies + count);
    uint32_t used = 0;
    for (uint32_t i = 0; i < count; ++i)
        used += weights[i] != 0 ? 1 : 0;
    for (uint32_t i = 0; i < count && used < 2; ++i) {
        if (weights[i] == 0) {
            weights[i] = 1;
            ++used;
        }
    }

    // A leaf stands for one symbol; a package joins two items of the round before. Children are
    // indices, since the vector may move its nodes as it grows.
    struct Node {
        uint64_t weight;
        int32_t left;
        int32_t right;
        int32_t symbol;  // -1 for a package
    };
    std::vector<Node> nodes;
    std::vector<int32_t> leaves;
    for (uint32_t i = 0; i < count; ++i) {
        if (weights[i] != 0) {
            nodes.push_back({weights[i], -1, -1, static_cast<int32_t>(i)});
            leaves.push_back(static_cast<int32_t>(nodes.size() - 1));
        }
    }
    std::stable_sort(leaves.begin(), leaves.end(), [&nodes](int32_t a, int32_t b) {
        return nodes[static_cast<size_t>(a)].weight < nodes[static_cast<size_t>(b)].weight;
    });
    // Package-merge takes the 2n - 2 cheapest items of the final list for n symbols, so longer
    // lists are never needed.
    const size_t wanted = 2 * leaves.size() - 2;
    std::vector<int32_t> list = leaves;
    std::vector<int32_t> packages;
    std::vector<int32_t> merged;
    // Each round pairs neighbours of the list into packages and merges these with the leaves by
    // weight. With maxBits - 1 rounds no leaf can be nested deeper than maxBits. For the weights
    // 1, 1, 4 and 2 bits, the one round gives 1, 1, the package 2, and 4.
    for (uint32_t level = 1; level < maxBits; ++level) {
        packages.clear();
        // An odd item left at the end of the list has no partner and is dropped.
        for (size_t i = 0; i + 1 < list.size() && packages.size() < wanted; i += 2) {
            const uint64_t weight = nodes[static_cast<size_t>(list[i])].weight +
                                    nodes[static_cast<size_t>(list[i + 1])].weight;
            nodes.push_back({weight, list[i], list[i + 1], -1});
            packages.push_back(static_cast<int32_t>(nodes.size() - 1));
        }
        merged.clear();
        size_t a = 0;
        size_t b = 0;
        while (merged.size() < wanted && (a < leaves.size() || b < packages.size())) {
            const bool takeLeaf =
                b == packages.size() ||
                (a < leaves.size() && nodes[static_cast<size_t>(leaves[a])].weight <=
                                          nodes[static_cast<size_t>(packages[b])].weight);
            merged.push_back(takeLeaf ? leaves[a++] : packages[b++]);
        }
        list.swap(merged);
    }
    if (list.size() < wanted)
        return false;  // more symbols than maxBits bits can tell apart
    std::vector<int32_t> stack(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(wanted));
    while (!stack.empty()) {
        const Node& node = nodes[static_cast<size_t>(stack.back())];
        stack.pop_back();
        if (node.symbol >= 0) {
            // Each time a leaf turns up, its code grows by one bit. In the example with the
            // weights 1, 1, 4, the first two symbols occur alone and in the package, the third
            // once, so the lengths are 2, 2 and 1.
            ++lengths[node.symbol];
        } else {
            stack.push_back(node.left);
            stack.push_back(node.right);
        }
    }
    // The lengths must describe one complete prefix code.
    uint64_t kraft = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (lengths[i] > maxBits)
            return false;
        if (lengths[i] != 0)
            kraft += uint64_t{1} << (maxBits - lengths[i]);
    }
    // The sum is exact for a complete code: the lengths 2, 2, 1 with 2 bits give 1 + 1 + 2 = 4.
    return kraft == (uint64_t{1} << maxBits);
}

// One code-length symbol of the dynamic header: 0 to 15, or 16, 17, 18 with their repeat count.
struct LengthSymbol {
    uint8_t symbol;
    uint8_t extra;
};

// Splits the list into runs of equal lengths and shortens them with the repeat symbols. 140 zeros
// become symbol 18 for 138 of them and two plain zeros. Eight lengths of 8 become one plain 8,
// symbol 16 for six more and another plain 8.
void RunLengths(const uint8_t* lengths, uint32_t count, std::vector<LengthSymbol>& out) {
    uint32_t i = 0;
    while (i < count) {
        const uint8_t value = lengths[i];
        uint32_t run = 1;
        while (i + run < count && lengths[i + run] == value)
            ++run;
        i += run;
        if (value == 0) {
            while (run >= 11) {
                const uint32_t take = std::min(run, 138u);
                out.push_back({18, static_cast<uint8_t>(take - 11)});
                run -= take;
            }
            if (run >= 3) {
                out.push_back({17, static_cast<uint8_t>(run - 3)});
                run = 0;
            }
        } else {
            // Symbol 16 repeats the length before it, so a value has to be sent once in plain form
            // first.
            out.push_back({value, 0});
            --run;
            while (run >= 3) {
                const uint32_t take = std::min(run, 6u);
                out.push_back({16, static_cast<uint8_t>(take - 3)});
                run -= take;
            }
        }
        for (; run > 0; --run)
            out.push_back({value, 0});
    }
}

// For the symbols 16, 17 and 18, which thereby cover repeats of 3 to 6, 3 to 10 and 11 to 138.
constexpr uint32_t kRepeatExtraBits[3] = {2, 3, 7};

// Copies the bytes because the address may be unaligned. The results are only compared for
// equality, so byte order does not matter.
uint16_t Load16(const uint8_t* bytes) {
    uint16_t value = 0;
    std::memcpy(&value, bytes, 2);
    return value;
}

}  // namespace

DeflateEncoder::DeflateEncoder(int level, Sink sink) : sink_(std::move(sink)) {
    // Levels outside the table use its nearest end: 0 acts as 1, and 9 as 8.
    const LevelParameters& parameters = kLevels[std::clamp(level, 1, 8) - 1];
    goodLength_ = parameters.goodLength;
    maxLazy_ = parameters.maxLazy;
    niceLength_ = parameters.niceLength;
    maxChain_ = parameters.maxChain;
    lazy_ = parameters.lazy;
    window_.assign(2 * kWindowSize + 16, 0);
    head_.assign(kHashSize, 0);
    prev_.assign(kWindowSize, 0);
    symbols_.reserve(kMaxSymbols);
    pending_.reserve(1 << 15);
}

bool DeflateEncoder::Write(const uint8_t* data, size_t size) {
    if (finished_ || status_ != Status::kOk)
        return false;
    while (size > 0 && status_ == Status::kOk) {
        // Moves data and size on by what fitted into the window, so large input takes several
        // rounds.
        FillWindow(data, size);
        Compress(false);
    }
    return status_ == Status::kOk;
}

bool DeflateEncoder::Finish() {
    if (finished_ || status_ != Status::kOk)
        return false;
    Compress(true);
    // Written even when no input came, since a stream needs a block marked last. Empty input takes
    // 10 bits in fixed form, 3 for the header and 7 for the end of block, and so comes out as two
    // bytes.
    if (status_ == Status::kOk)
        FlushBlock(true);
    finished_ = true;
    if (status_ == Status::kOk)
        EmitPending(true);
    return status_ == Status::kOk;
}

void DeflateEncoder::FillWindow(const uint8_t*& data, size_t& size) {
    if (position_ >= kWindowSize + kMaxDistance)
        SlideWindow();
    const size_t room = 2 * kWindowSize - position_ - lookahead_;
    const size_t take = std::min(room, size);
    std::memcpy(&window_[position_ + lookahead_], data, take);
    lookahead_ += static_cast<uint32_t>(take);
    data += take;
    size -= take;
}

void DeflateEncoder::SlideWindow() {
    std::memcpy(window_.data(), window_.data() + kWindowSize, kWindowSize);
    matchStart_ -= kWindowSize;
    position_ -= kWindowSize;
    // Goes below zero when the block began in the half that is dropped; FlushBlock then rules out
    // the stored form.
    blockStart_ -= kWindowSize;
    // Positions in the dropped half become 0, the end of a chain. The slots of prev_ stay where
    // they are, because moving by a whole window does not change a masked position.
    for (uint16_t& entry : head_)
        entry = entry >= kWindowSize ? static_cast<uint16_t>(entry - kWindowSize) : 0;
    for (uint16_t& entry : prev_)
        entry = entry >= kWindowSize ? static_cast<uint16_t>(entry - kWindowSize) : 0;
}

// Puts the string at the position at the head of its hash chain and returns the former head, 0 if
// there was none. Different strings can share a hash, so the returned position is only a
// candidate.
uint32_t DeflateEncoder::InsertString(uint32_t position) {
    uint32_t bytes = 0;
    std::memcpy(&bytes, &window_[position], 4);
    // The mask keeps three of the four loaded bytes, the shortest match length.
    const uint32_t hash = ((bytes & 0xFFFFFFu) * 0x9E3779B1u) >> (32 - kHashBits);
    const uint32_t previous = head_[hash];
    prev_[position & kWindowMask] = static_cast<uint16_t>(previous);
    head_[hash] = static_cast<uint16_t>(position);
    return previous;
}

uint32_t DeflateEncoder::LongestMatch(uint32_t chainHead) {
    uint32_t chain = maxChain_;
    // Starting from the length already in hand means that only a longer match replaces it. If none
    // is found, that length comes back and matchStart_ keeps its value.
    uint32_t bestLength = prevLength_;
    if (prevLength_ >= goodLength_)
        chain >>= 2;
    const uint32_t nice = std::min(niceLength_, lookahead_);
    // Position 0 doubles as the end of a chain; its string is never matched.
    const uint32_t limit = position_ > kMaxDistance ? position_ - kMaxDistance : 0;
    const uint8_t* scan = &window_[position_];
    // A candidate must agree in its first two bytes and in the two that would end a longer
    // match before it is compared in full.
    const uint16_t scanStart = Load16(scan);
    uint16_t scanEnd = Load16(scan + bestLength - 1);
    uint32_t candidate = chainHead;
    do {
        const uint8_t* match = &window_[candidate];
        // The continue goes to the loop condition, so a rejected candidate still moves on along
        // the chain and counts against the limit.
        if (Load16(match + bestLength - 1) != scanEnd || Load16(match) != scanStart)
            continue;
        uint32_t length = 2;
        while (length < kMaxMatch) {
            uint64_t a = 0;
            uint64_t b = 0;
            std::memcpy(&a, scan + length, 8);
            std::memcpy(&b, match + length, 8);
            if (a != b) {
                // The lowest differing bit lies in the first differing byte, given little-endian
                // loads. A difference of 0x120000 has 17 zero bits below it, so 17 / 8 = 2 more
                // bytes agree.
                length += static_cast<uint32_t>(std::countr_zero(a ^ b)) / 8;
                break;
            }
            length += 8;
        }
        length = std::min(length, kMaxMatch);
        if (length > bestLength) {
            matchStart_ = candidate;
            bestLength = length;
            if (length >= nice)
                break;
            scanEnd = Load16(scan + bestLength - 1);
        }
    } while ((candidate = prev_[candidate & kWindowMask]) > limit && --chain != 0);
    // Bytes past the lookahead are stale; a match is only as long as the data that is there.
    return std::min(bestLength, lookahead_);
}

void DeflateEncoder::TallyLiteral(uint8_t literal) {
    // Distance 0 marks a literal; a match has at least distance 1.
    symbols_.push_back({0, literal});
    ++literalFrequencies_[literal];
}

void DeflateEncoder::TallyMatch(uint32_t distance, uint32_t length) {
    // A match of length 10 is kept as value 7 and counted under symbol 257 + 7 = 264.
    const uint32_t value = length - kMinMatch;
    symbols_.push_back({static_cast<uint16_t>(distance), static_cast<uint16_t>(value)});
    ++literalFrequencies_[257 + kLengthCodes.code[value]];
    ++distanceFrequencies_[DistanceCode(distance)];
}

void DeflateEncoder::Compress(bool finishing) {
    while (status_ == Status::kOk) {
        // Until the end of the input is known, work stops while a reserve of lookahead remains, so
        // that a match is not cut short merely because its next bytes have not arrived. When
        // finishing, it runs down to the last byte.
        if (lookahead_ < kMinLookahead && (!finishing || lookahead_ == 0))
            break;
        uint32_t head = 0;
        // With fewer bytes left there is no string to enter; head stays 0 and no match is
        // searched.
        if (lookahead_ >= kMinMatch)
            head = InsertString(position_);
        if (!lazy_) {
            matchLength_ = kMinMatch - 1;
            if (head != 0 && position_ - head <= kMaxDistance)
                matchLength_ = LongestMatch(head);
            if (matchLength_ >= kMinMatch) {
                TallyMatch(position_ - matchStart_, matchLength_);
                lookahead_ -= matchLength_;
                if (matchLength_ <= maxLazy_ && lookahead_ >= kMinMatch) {
                    // The string at the match's start is already entered, so a match of length 5
                    // enters four more, and the last increment steps past it.
                    for (uint32_t n = matchLength_ - 1; n > 0; --n)
                        InsertString(++position_);
                    ++position_;
                } else {
                    position_ += matchLength_;
                }
            } else {
                TallyLiteral(window_[position_]);
                --lookahead_;
                ++position_;
            }
            if (SymbolsFull())
                FlushBlock(false);
            continue;
        }

        // Lazy matching: a match found at one position is kept back one step, and given up
        // for a literal when the next position starts a longer one.
        prevLength_ = matchLength_;
        prevMatch_ = matchStart_;
        matchLength_ = kMinMatch - 1;
        if (head != 0 && prevLength_ < maxLazy_ && position_ - head <= kMaxDistance) {
            matchLength_ = LongestMatch(head);
            // A shortest match from far back can cost more bits than its three literals, so it is
            // not used.
            if (matchLength_ == kMinMatch && position_ - matchStart_ > kTooFar)
                matchLength_ = kMinMatch - 1;
        }
        if (prevLength_ >= kMinMatch && matchLength_ <= prevLength_) {
            // The last position where a string of real bytes can start. It is taken before
            // lookahead_ changes below.
            const uint32_t lastInsert = position_ + lookahead_ - kMinMatch;
            TallyMatch(position_ - 1 - prevMatch_, prevLength_);
            // The match began one position back; its first two strings are in the chains.
            lookahead_ -= prevLength_ - 1;
            // With a match of length 5, three more positions are entered here; the increment after
            // the loop makes it four steps, as the first byte was passed in the round before.
            for (uint32_t n = prevLength_ - 2; n > 0; --n) {
                if (++position_ <= lastInsert)
                    InsertString(position_);
            }
            ++position_;
            matchAvailable_ = false;
            matchLength_ = kMinMatch - 1;
            if (SymbolsFull())
                FlushBlock(false);
        } else if (matchAvailable_) {
            TallyLiteral(window_[position_ - 1]);
            // Flushed before position_ moves on: the recorded symbols cover the bytes up to, but
            // not including, position_, and FlushBlock takes position_ as the end of the block.
            if (SymbolsFull())
                FlushBlock(false);
            ++position_;
            --lookahead_;
        } else {
            // Nothing is waiting, so the byte at this position is held back until the next round
            // decides between a literal and a match.
            matchAvailable_ = true;
            ++position_;
            --lookahead_;
        }
    }
    // What is still held back can only be a literal: a waiting match of three or more bytes leaves
    // lookahead, and the loop would have gone on.
    if (finishing && matchAvailable_ && status_ == Status::kOk) {
        TallyLiteral(window_[position_ - 1]);
        matchAvailable_ = false;
    }
}

// Adds the value from its lowest bit on. It must have no bits set above count. Fewer than 32 bits
// stay behind after each call, so there is room in the 64-bit buffer for the next value.
void DeflateEncoder::PutBits(uint64_t value, uint32_t count) {
    bitBuffer_ |= value << bitCount_;
    bitCount_ += count;
    if (bitCount_ >= 32) {
        const uint32_t word = static_cast<uint32_t>(bitBuffer_);
        const uint8_t bytes[4] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                                  static_cast<uint8_t>(word >> 16),
                                  static_cast<uint8_t>(word >> 24)};
        pending_.insert(pending_.end(), bytes, bytes + 4);
        bitBuffer_ >>= 32;
        bitCount_ -= 32;
    }
}

// Pads with zero bits to a whole byte: 10 waiting bits become two bytes.
void DeflateEncoder::AlignToByte() {
    while (bitCount_ > 0) {
        pending_.push_back(static_cast<uint8_t>(bitBuffer_));
        bitBuffer_ >>= 8;
        bitCount_ = bitCount_ > 8 ? bitCount_ - 8 : 0;
    }
    bitBuffer_ = 0;
}

void DeflateEncoder::EmitPending(bool all) {
    // Unless all is asked for, bytes are held until 16384 have gathered, to spare the sink many
    // small calls.
    if (pending_.empty() || (!all && pending_.size() < (1u << 14)))
        return;
    if (!sink_(pending_.data(), pending_.size()))
        status_ = Status::kSinkFailed;
    pending_.clear();
}

void DeflateEncoder::WriteStoredBlocks(const uint8_t* data, size_t size, bool last) {
    // Runs once even for size 0, which gives an empty block. 70000 bytes make two blocks of 65535
    // and 4465, and only the second can carry the last-block bit.
    do {
        const size_t take = std::min<size_t>(size, kStoredLimit);
        PutBits(last && take == size ? 1 : 0, 1);
        PutBits(0, 2);
        AlignToByte();
        // The length and its complement, low byte first: 5 is sent as 05 00 FA FF.
        const uint8_t header[4] = {static_cast<uint8_t>(take), static_cast<uint8_t>(take >> 8),
                                   static_cast<uint8_t>(~take), static_cast<uint8_t>(~take >> 8)};
        pending_.insert(pending_.end(), header, header + 4);
        pending_.insert(pending_.end(), data, data + take);
        data += take;
        size -= take;
    } while (size > 0);
}

void DeflateEncoder::WriteSymbols(const uint8_t* literalLengths, const uint16_t* literalCodes,
                                  const uint8_t* distanceLengths, const uint16_t* distanceCodes) {
    for (const Symbol& symbol : symbols_) {
        if (symbol.distance == 0) {
            PutBits(literalCodes[symbol.value], literalLengths[symbol.value]);
            continue;
        }
        const uint32_t code = kLengthCodes.code[symbol.value];
        PutBits(literalCodes[257 + code], literalLengths[257 + code]);
        // Extra bits are plain numbers and are not reversed like the codes. Length 12 has value 9,
        // so it is sent as code 8 with the extra value 9 - 8 = 1.
        if (kLengthCodes.extraBits[code] != 0)
            PutBits(symbol.value - kLengthCodes.base[code], kLengthCodes.extraBits[code]);
        const uint32_t distanceCode = DistanceCode(symbol.distance);
        PutBits(distanceCodes[distanceCode], distanceLengths[distanceCode]);
        if (DistanceExtraBits(distanceCode) != 0)
            PutBits(symbol.distance - DistanceBase(distanceCode), DistanceExtraBits(distanceCode));
        // Passes output on within a block, so that a long block does not pile up in memory.
        if (pending_.size() >= (1u << 14))
            EmitPending(false);
    }
    PutBits(literalCodes[kEndOfBlock], literalLengths[kEndOfBlock]);
}

void DeflateEncoder::FlushBlock(bool last) {
    // Each block ends with this symbol once, so it needs a code before the lengths are computed.
    literalFrequencies_[kEndOfBlock] = 1;

    uint8_t literalLengths[kLiteralCodes];
    uint8_t distanceLengths[kDistanceCodes];
    if (!LimitedLengths(literalFrequencies_.data(), kLiteralCodes, kMaxCodeBits, literalLengths) ||
        !LimitedLengths(distanceFrequencies_.data(), kDistanceCodes, kMaxCodeBits,
                        distanceLengths)) {
        status_ = Status::kInternalError;
        return;
    }

    // Extra bits of lengths and distances cost the same under every code.
    uint64_t extraBits = 0;
    for (uint32_t code = 0; code < 29; ++code)
        extraBits += uint64_t{literalFrequencies_[257 + code]} * kLengthCodes.extraBits[code];
    for (uint32_t code = 0; code < kDistanceCodes; ++code)
        extraBits += uint64_t{distanceFrequencies_[code]} * DistanceExtraBits(code);

    const FixedCodes& fixed = Fixed();
    uint64_t dynamicBits = 3 + extraBits;
    uint64_t fixedBits = 3 + extraBits;
    for (uint32_t i = 0; i < kLiteralCodes; ++i) {
        dynamicBits += uint64_t{literalFrequencies_[i]} * literalLengths[i];
        fixedBits += uint64_t{literalFrequencies_[i]} * fixed.literalLengths[i];
    }
    for (uint32_t i = 0; i < kDistanceCodes; ++i) {
        dynamicBits += uint64_t{distanceFrequencies_[i]} * distanceLengths[i];
        fixedBits += uint64_t{distanceFrequencies_[i]} * fixed.distanceLengths[i];
    }

    // The dynamic header: both length lists as one run-length coded sequence.
    uint32_t literalCount = kLiteralCodes;
    // The header can state no fewer than 257 literal lengths. The last of those belongs to the end
    // of block, which is always used.
    while (literalCount > 257 && literalLengths[literalCount - 1] == 0)
        --literalCount;
    uint32_t distanceCount = kDistanceCodes;
    while (distanceCount > 1 && distanceLengths[distanceCount - 1] == 0)
        --distanceCount;
    uint8_t allLengths[kLiteralCodes + kDistanceCodes];
    std::copy(literalLengths, literalLengths + literalCount, allLengths);
    std::copy(distanceLengths, distanceLengths + distanceCount, allLengths + literalCount);
    std::vector<LengthSymbol> lengthSymbols;
    RunLengths(allLengths, literalCount + distanceCount, lengthSymbols);
    uint32_t bitLengthFrequencies[kBitLengthCodes] = {};
    for (const LengthSymbol& symbol : lengthSymbols)
        ++bitLengthFrequencies[symbol.symbol];
    uint8_t bitLengthLengths[kBitLengthCodes];
    if (!LimitedLengths(bitLengthFrequencies, kBitLengthCodes, kMaxBitLengthBits,
                        bitLengthLengths)) {
        status_ = Status::kInternalError;
        return;
    }
    uint32_t bitLengthCount = kBitLengthCodes;
    // Trailing zero lengths are dropped in sending order, not symbol order; the header's count
    // starts at 4.
    while (bitLengthCount > 4 && bitLengthLengths[kBitLengthOrder[bitLengthCount - 1]] == 0)
        --bitLengthCount;
    // The three count fields and 3 bits for each code-length length.
    dynamicBits += 5 + 5 + 4 + 3 * bitLengthCount;
    for (const LengthSymbol& symbol : lengthSymbols) {
        dynamicBits += bitLengthLengths[symbol.symbol];
        if (symbol.symbol >= 16)
            dynamicBits += kRepeatExtraBits[symbol.symbol - 16];
    }

    // Stored blocks need the block's bytes, which are in the window unless it slid past them;
    // a block that long has at most one symbol for every two bytes and is never shortest stored.
    uint64_t storedBits = UINT64_MAX;
    const uint64_t storedLength = static_cast<uint64_t>(position_ - blockStart_);
    if (blockStart_ >= 0) {
        const uint64_t blocks =
            std::max<uint64_t>(1, (storedLength + kStoredLimit - 1) / kStoredLimit);
        // Padding after the 3 header bits: with 7 bits waiting, 10 are in use and 6 more reach the
        // byte boundary. Later stored blocks start on a boundary and always pad 5.
        const uint64_t firstPad = (8 - (bitCount_ + 3) % 8) % 8;
        storedBits = 3 + firstPad + 32 + (blocks - 1) * (3 + 5 + 32) + 8 * storedLength;
    }

    // On a tie the simpler form wins, stored before fixed and fixed before dynamic.
    if (storedBits <= fixedBits && storedBits <= dynamicBits) {
        WriteStoredBlocks(window_.data() + blockStart_, static_cast<size_t>(storedLength), last);
    } else if (fixedBits <= dynamicBits) {
        PutBits(last ? 1 : 0, 1);
        PutBits(1, 2);
        WriteSymbols(fixed.literalLengths, fixed.literalCodes, fixed.distanceLengths,
                     fixed.distanceCodes);
    } else {
        uint16_t literalCodes[kLiteralCodes];
        uint16_t distanceCodes[kDistanceCodes];
        uint16_t bitLengthCodes[kBitLengthCodes];
        CanonicalCodes(literalLengths, kLiteralCodes, literalCodes);
        CanonicalCodes(distanceLengths, kDistanceCodes, distanceCodes);
        CanonicalCodes(bitLengthLengths, kBitLengthCodes, bitLengthCodes);
        PutBits(last ? 1 : 0, 1);
        PutBits(2, 2);
        // The counts are sent less their minimum, so 257 literal lengths go out as 0.
        PutBits(literalCount - 257, 5);
        PutBits(distanceCount - 1, 5);
        PutBits(bitLengthCount - 4, 4);
        for (uint32_t i = 0; i < bitLengthCount; ++i)
            PutBits(bitLengthLengths[kBitLengthOrder[i]], 3);
        for (const LengthSymbol& symbol : lengthSymbols) {
            PutBits(bitLengthCodes[symbol.symbol], bitLengthLengths[symbol.symbol]);
            if (symbol.symbol >= 16)
                PutBits(symbol.extra, kRepeatExtraBits[symbol.symbol - 16]);
        }
        WriteSymbols(literalLengths, literalCodes, distanceLengths, distanceCodes);
    }

    symbols_.clear();
    literalFrequencies_.fill(0);
    distanceFrequencies_.fill(0);
    // Moved only now, since the stored form reads its bytes from the old start.
    blockStart_ = position_;
    // Only the last block is padded. After another one the leftover bits stay in the buffer, and
    // the next block continues within the same byte.
    if (last)
        AlignToByte();
    EmitPending(last);
}

}  // namespace Common::ZIP
