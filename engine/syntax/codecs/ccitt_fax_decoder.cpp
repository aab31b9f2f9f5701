#include "engine/syntax/codecs/ccitt_fax_decoder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "engine/syntax/codecs/ccitt_fax_tables.h"

namespace Core {

namespace {

namespace T = CcittTables;

enum : int32_t {
    kReading = 0,  // reading codes
    kInRun = 1,    // inside a run after a make-up code
    kRowComplete = 2,
    kFirstOfPair = 3,  // first run of a horizontal-mode pair
    kSecondOfPair = 4,
};

constexpr int32_t kOneDimensional = 1;
constexpr int32_t kTwoDimensional = 2;

// Sets the pixels [from, to) of a row to black, whole bytes at once between the ends.
inline void FillBlack(uint8_t* row, int32_t from, int32_t to) {
    if (from >= to) {
        return;
    }
    const int32_t first = from >> 3;
    const int32_t last = (to - 1) >> 3;
    const auto lead = static_cast<uint8_t>(0xFFu >> (from & 7));
    const auto trail = static_cast<uint8_t>(0xFFu << (7 - ((to - 1) & 7)));
    if (first == last) {
        row[first] |= lead & trail;
        return;
    }
    row[first] |= lead;
    const int32_t middle = last - first - 1;
    if (middle < 16) {
        for (int32_t i = first + 1; i < last; ++i) {
            row[i] = 0xFF;
        }
    } else {
        std::memset(row + first + 1, 0xFF, static_cast<size_t>(middle));
    }
    row[last] |= trail;
}

// Big-endian 64-bit load of up to 8 bytes (the missing ones read as 0): bit 63 is the leftmost
// pixel.
inline uint64_t LoadPixels(const uint8_t* row, int32_t at, int32_t rowBytes) {
    uint64_t word = 0;
    if (at + 8 <= rowBytes) {
        std::memcpy(&word, row + at, sizeof word);
        return __builtin_bswap64(word);
    }
    for (int32_t i = 0; at + i < rowBytes; ++i) {
        word |= static_cast<uint64_t>(row[at + i]) << (56 - 8 * i);
    }
    return word;
}

}  // namespace

// The decoding loop over one call's data. The state's fields are copied into locals while it
// runs and stored back when it ends: the loop keeps them in registers, which it could not if
// they lived in memory that the row writes (byte stores may alias anything) might change. The
// work done once per row sits in members that never see those locals.
class CcittDecoding {
public:
    CcittDecoding(CCITTFaxDecoder& s, MallocBuffer& output)
        : s_(s), output_(output), changes_(static_cast<size_t>(s.columns_) + 4) {}

    // Appends every decoded row to the output; false on a coding error or an oversized result.
    bool Run(const uint8_t* data, size_t size);

private:
    bool EmitRow(const uint8_t* row);
    size_t FindChanges(const uint8_t* row);

    CCITTFaxDecoder& s_;
    MallocBuffer& output_;
    // The changing elements of the reference row (pixels whose colour differs from the one
    // before them, pixel -1 being white) in order, then three entries of the column count.
    // They alternate from white-to-black (even indexes) to black-to-white (odd indexes).
    std::vector<int32_t> changes_;
};

bool CcittDecoding::EmitRow(const uint8_t* row) {
    const auto bytes = static_cast<size_t>(s_.rowBytes_);
    uint8_t* target = output_.Grow(bytes, CCITTFaxDecoder::kMaxOutputBytes);
    if (target == nullptr) {
        return false;
    }
    if (s_.blackIs1_) {
        std::memcpy(target, row, bytes);
    } else {
        // By default 0 is black in the output.
        for (size_t i = 0; i < bytes; ++i) {
            target[i] = static_cast<uint8_t>(~row[i]);
        }
    }
    output_.Commit(bytes);
    return true;
}

// Fills the change list from a row; answers the number of changes.
size_t CcittDecoding::FindChanges(const uint8_t* row) {
    const int32_t columns = s_.columns_;
    const int32_t rowBytes = s_.rowBytes_;
    int32_t* const changes = changes_.data();
    size_t count = 0;
    uint64_t carry = 0;  // the pixel before the word
    for (int32_t at = 0; at < rowBytes; at += 8) {
        const uint64_t pixels = LoadPixels(row, at, rowBytes);
        uint64_t edges = pixels ^ ((pixels >> 1) | (carry << 63));
        carry = pixels & 1;
        while (edges != 0) {
            const int lead = std::countl_zero(edges);
            const int32_t x = (at << 3) + lead;
            if (x >= columns) {
                break;
            }
            changes[count++] = x;
            edges ^= uint64_t{1} << (63 - lead);
        }
    }
    changes[count] = changes[count + 1] = changes[count + 2] = columns;
    return count;
}

bool CcittDecoding::Run(const uint8_t* data, size_t size) {
    CCITTFaxDecoder& s = s_;
    const uint8_t* in = data;
    const uint8_t* const end = data + size;
    const int32_t columns = s.columns_;
    const int32_t k = s.k_;
    const int32_t endCount = k >= 0 ? 6 : 2;
    // The loop reads through a 64-bit window over the 32-bit bit buffer, refilled a whole
    // byte at a time, so that it refills once every few codes. The top 32 bits are the buffer.
    uint64_t bitBuffer = uint64_t{s.bitBuffer_} << 32;
    int32_t emptyBits = s.emptyBits_ + 32;
    bool colour = s.colour_;
    int32_t state = s.state_;
    int32_t position = s.position_;
    int32_t mode = s.mode_;
    int32_t endOfLineCount = s.endOfLineCount_;
    int32_t rowsDecoded = s.rowsDecoded_;
    uint8_t* reference = s.referenceRow_.data();
    uint8_t* current = s.currentRow_.data();
    const int32_t* const changes = changes_.data();
    size_t changeCount = FindChanges(reference);
    size_t changeIndex = 0;  // where the search for b1 resumes

    // Places whole input bytes into the free positions of the bit window.
    auto refill = [&] {
        const int32_t whole = emptyBits >> 3;
        if (whole != 0 && end - in >= 8) {
            uint64_t next;
            std::memcpy(&next, in, sizeof next);
            next = __builtin_bswap64(next);
            bitBuffer |= (next >> (64 - 8 * whole)) << (emptyBits - 8 * whole);
            in += whole;
            emptyBits -= 8 * whole;
            return;
        }
        while (emptyBits >= 8 && in != end) {
            bitBuffer |= static_cast<uint64_t>(*in++) << (emptyBits - 8);
            emptyBits -= 8;
        }
    };
    // The longest step reads 13 bits (an end of line and its tag bit).
    constexpr int32_t kRefillBelow = 64 - 25;
    auto top32 = [&] { return static_cast<uint32_t>(bitBuffer >> 32); };
    // Past the end of the data the buffer reads as zeros and stays empty.
    auto consume = [&](int32_t n) {
        bitBuffer <<= n;
        emptyBits = std::min(emptyBits + n, 64);
    };

    // Skips to the next byte boundary, or with end-of-line codes to 4 bits after one, so that
    // a following 12-bit end of line ends on a byte boundary.
    auto alignAfterRow = [&] {
        refill();
        const int32_t held = 64 - emptyBits;  // bits consumed = 8 * bytes read - held
        const int32_t skip = s.endOfLine_ ? (held + 4) & 7 : held & 7;
        if (skip != 0) {
            consume(skip);
        }
    };

    // One run of a one-dimensional row or of a horizontal-mode pair.
    auto decodeRun = [&] {
        const T::TableEntry entry =
            colour ? T::Lookup(T::kBlackTable.data(), T::kBlackFirstBits, top32())
                   : T::Lookup(T::kWhiteTable.data(), T::kWhiteFirstBits, top32());
        if (entry.value < 0) {
            return false;
        }
        const int32_t run = entry.value;
        const int32_t from = std::max(position, 0);
        if (run > columns - from) {
            return false;
        }
        consume(entry.length);
        if (colour) {
            FillBlack(current, from, from + run);
        }
        position = from + run;
        if (run >= 64) {
            if (state == kReading) {
                state = kInRun;
            }
        } else {
            colour = !colour;
            state = state == kFirstOfPair ? kSecondOfPair : kReading;
        }
        return true;
    };

    auto decodeTwoDimensional = [&] {
        const T::TableEntry entry = T::Lookup(T::kModeTable.data(), T::kModeFirstBits, top32());
        if (entry.value < 0) {
            return false;
        }
        consume(entry.length);
        if (entry.value == T::kHorizontal) {
            state = kFirstOfPair;
            return true;
        }
        // b1: the first changing element right of a0 whose colour is the opposite of the
        // current one; b2: the next changing element after it. From a0 = -1 the search starts
        // at pixel 0 with an imaginary white pixel before it.
        const int32_t start = position + 1;
        size_t j = changeIndex;
        while (j > 0 && changes[j - 1] >= start) {
            --j;  // a0 moved left
        }
        while (j < changeCount && changes[j] < start) {
            ++j;
        }
        changeIndex = j;
        // White-to-black changes sit at even indexes; b1 has the colour the run does not.
        if ((j & 1) != (colour ? 1u : 0u)) {
            ++j;
        }
        const int32_t b1 = changes[j];
        const int32_t from = std::max(position, 0);
        if (entry.value == T::kPass) {
            const int32_t b2 = changes[j + 1];
            if (colour) {
                FillBlack(current, from, b2);
            }
            position = b2;
            return true;
        }
        // A vertical mode; a new position outside the row is clamped to it.
        const int32_t target = std::clamp(b1 + (entry.value - T::kVertical0), 0, columns);
        if (colour) {
            FillBlack(current, from, target);
        }
        position = target;
        colour = !colour;
        return true;
    };

    auto loop = [&] {
        for (;;) {
            if (state == kRowComplete) {
                if (!EmitRow(current)) {
                    return false;
                }
                // The current row becomes the reference; the old reference, cleared, the next
                // row.
                std::swap(reference, current);
                std::memset(current, 0, static_cast<size_t>(s.rowBytes_));
                changeCount = FindChanges(reference);
                changeIndex = 0;
                ++rowsDecoded;
                state = kReading;
                colour = false;
                position = -1;
                if (!s.endOfBlock_ && s.rows_ != 0 && rowsDecoded >= s.rows_) {
                    return true;
                }
                if (k > 0 && endOfLineCount == 0) {
                    mode = rowsDecoded % k == 0 ? kOneDimensional : kTwoDimensional;
                }
                if (s.encodedByteAlign_) {
                    alignAfterRow();
                }
            }

            if (emptyBits > kRefillBelow) {
                refill();
            }
            if (emptyBits >= 64 && in == end) {
                if (position > 0) {
                    state = kRowComplete;
                    continue;
                }
                return true;
            }

            const auto top12 = static_cast<uint32_t>(bitBuffer >> 52);
            if (top12 == 0) [[unlikely]] {
                consume(1);  // fill bit
                continue;
            }
            if (top12 == 1) [[unlikely]] {
                consume(12);
                ++endOfLineCount;
                if (k > 0) {
                    mode = (bitBuffer >> 63) ? kOneDimensional : kTwoDimensional;
                    consume(1);
                }
            } else {
                const bool ok = (mode == kTwoDimensional && state == kReading)
                                    ? decodeTwoDimensional()
                                    : decodeRun();
                if (!ok) {
                    return false;
                }
                endOfLineCount = 0;
            }

            if (state != kInRun && state != kFirstOfPair && state != kSecondOfPair &&
                (endOfLineCount != 0 || position >= columns)) {
                if (position > 0) {
                    state = kRowComplete;
                } else if (endOfLineCount == endCount) {
                    return true;
                }
            }
        }
    };

    const bool ok = loop();

    s.bitBuffer_ = static_cast<uint32_t>(bitBuffer >> 32);
    s.emptyBits_ = std::max(emptyBits - 32, 0);
    s.colour_ = colour;
    s.state_ = state;
    s.position_ = position;
    s.mode_ = mode;
    s.endOfLineCount_ = endOfLineCount;
    s.rowsDecoded_ = rowsDecoded;
    // The rows swap roles after each row; keep the fields naming them right.
    if (reference != s.referenceRow_.data()) {
        s.referenceRow_.swap(s.currentRow_);
    }
    return ok;
}

bool CCITTFaxDecoder::Setup(int32_t columns, bool endOfLine, CCITTFaxDecoder* state, int32_t k,
                            bool encodedByteAlign, int32_t rows, bool endOfBlock,
                            bool blackIs1) noexcept {
    if (state == nullptr) {
        return false;
    }
    Release(state);
    if (columns < 0 || columns > kMaxColumns || rows < 0) {
        return false;
    }
    state->k_ = k;
    state->endOfLine_ = endOfLine;
    state->encodedByteAlign_ = encodedByteAlign;
    state->columns_ = columns;
    state->rows_ = rows;
    state->endOfBlock_ = endOfBlock;
    state->blackIs1_ = blackIs1;
    state->rowBytes_ = ((columns - 1) >> 3) + 1;  // 0 columns give 0 bytes
    state->rowsDecoded_ = 0;
    state->emptyBits_ = 32;
    state->bitBuffer_ = 0;
    state->colour_ = false;
    state->state_ = kReading;
    state->position_ = -1;
    state->mode_ = k < 0 ? kTwoDimensional : kOneDimensional;
    state->endOfLineCount_ = 0;
    try {
        state->referenceRow_.assign(static_cast<size_t>(state->rowBytes_), 0);
        state->currentRow_.assign(static_cast<size_t>(state->rowBytes_), 0);
    } catch (const std::bad_alloc&) {
        Release(state);
        return false;
    }
    return true;
}

void CCITTFaxDecoder::Release(CCITTFaxDecoder* state) noexcept {
    if (state == nullptr) {
        return;
    }
    std::vector<uint8_t>().swap(state->referenceRow_);
    std::vector<uint8_t>().swap(state->currentRow_);
    state->columns_ = 0;
    state->rowBytes_ = 0;
}

bool CCITTFaxDecoder::DecodeAll(CCITTFaxDecoder* state, std::span<const uint8_t> data,
                                MallocBuffer& out) noexcept {
    out.Reset();
    if (state == nullptr || (data.data() == nullptr && !data.empty()) ||
        state->currentRow_.size() != static_cast<size_t>(state->rowBytes_) ||
        state->referenceRow_.size() != static_cast<size_t>(state->rowBytes_)) {
        return false;
    }
    try {
        MallocBuffer result;
        if (!CcittDecoding(*state, result).Run(data.data(), data.size())) {
            return false;
        }
        result.ShrinkToFit();
        out = std::move(result);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CCITTFaxDecoder::DecodeAll(CCITTFaxDecoder* state, const uint8_t* data, int32_t size,
                                uint8_t** out, int32_t* outSize) noexcept {
    return CallCodec(data, size, out, outSize,
                     [state](std::span<const uint8_t> in, MallocBuffer& result) {
                         return DecodeAll(state, in, result);
                     });
}

}  // namespace Core
