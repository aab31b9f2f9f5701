#include "codecs/ccitt_fax_decoder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

#include "codecs/ccitt_fax_tables.h"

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
    std::memset(row + first + 1, 0xFF, static_cast<size_t>(last - first - 1));
    row[last] |= trail;
}

inline bool PixelAt(const uint8_t* row, int32_t x) {
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

// The first pixel at or after `from` that has the given colour; `columns` when there is none.
// Bits past the last column are always 0, hence the clamp when looking for white.
inline int32_t FindPixel(const uint8_t* row, int32_t rowBytes, int32_t columns, int32_t from,
                         bool black) {
    if (from >= columns) {
        return columns;
    }
    const uint8_t flip = black ? 0x00 : 0xFF;
    int32_t i = from >> 3;
    uint32_t bits = static_cast<uint8_t>(row[i] ^ flip) & (0xFFu >> (from & 7));
    if (bits == 0) {
        ++i;
        const uint64_t flip64 = black ? 0 : ~uint64_t{0};
        while (i + 8 <= rowBytes) {
            uint64_t word;
            std::memcpy(&word, row + i, sizeof word);
            if ((word ^ flip64) != 0) {
                break;
            }
            i += 8;
        }
        for (;; ++i) {
            if (i >= rowBytes) {
                return columns;
            }
            bits = static_cast<uint8_t>(row[i] ^ flip);
            if (bits != 0) {
                break;
            }
        }
    }
    const int32_t x = (i << 3) + std::countl_zero(static_cast<uint8_t>(bits));
    return std::min(x, columns);
}

}  // namespace

// The decoding loop over one call's data. The state's fields live in locals while it runs so
// that row writes (byte stores may alias anything) do not force them back to memory.
class CcittDecoding {
public:
    CcittDecoding(CCITTFaxDecoder& s, const uint8_t* data, size_t size)
        : s_(s),
          in_(data),
          end_(data + size),
          columns_(s.columns_),
          rowBytes_(s.rowBytes_),
          k_(s.k_),
          bitBuffer_(s.bitBuffer_),
          emptyBits_(s.emptyBits_),
          colour_(s.colour_),
          state_(s.state_),
          position_(s.position_),
          mode_(s.mode_),
          endOfLineCount_(s.endOfLineCount_),
          rowsDecoded_(s.rowsDecoded_),
          reference_(s.referenceRow_.data()),
          current_(s.currentRow_.data()) {}

    ~CcittDecoding() {
        s_.bitBuffer_ = bitBuffer_;
        s_.emptyBits_ = emptyBits_;
        s_.colour_ = colour_;
        s_.state_ = state_;
        s_.position_ = position_;
        s_.mode_ = mode_;
        s_.endOfLineCount_ = endOfLineCount_;
        s_.rowsDecoded_ = rowsDecoded_;
        // Rows swap roles after each row; keep the fields naming them right.
        if (reference_ != s_.referenceRow_.data()) {
            s_.referenceRow_.swap(s_.currentRow_);
        }
    }

    // Appends every decoded row to `output`; false on a coding error or an oversized result.
    bool Run(std::vector<uint8_t>& output);

private:
    // Places whole input bytes into the free positions of the bit buffer; true when the input
    // is exhausted.
    bool Refill() {
        while (emptyBits_ >= 8 && in_ != end_) {
            bitBuffer_ |= static_cast<uint32_t>(*in_++) << (emptyBits_ - 8);
            emptyBits_ -= 8;
        }
        return in_ == end_;
    }

    // Past the end of the data the buffer reads as zeros and stays empty.
    void Consume(int32_t n) {
        bitBuffer_ <<= n;
        emptyBits_ = std::min(emptyBits_ + n, 32);
    }

    void AlignAfterRow();
    bool DecodeRun();
    bool DecodeTwoDimensional();
    bool EmitRow(std::vector<uint8_t>& output);

    CCITTFaxDecoder& s_;
    const uint8_t* in_;
    const uint8_t* const end_;
    const int32_t columns_;
    const int32_t rowBytes_;
    const int32_t k_;
    uint32_t bitBuffer_;
    int32_t emptyBits_;
    bool colour_;
    int32_t state_;
    int32_t position_;
    int32_t mode_;
    int32_t endOfLineCount_;
    int32_t rowsDecoded_;
    uint8_t* reference_;
    uint8_t* current_;
};

bool CcittDecoding::Run(std::vector<uint8_t>& output) {
    const int32_t endCount = k_ >= 0 ? 6 : 2;
    for (;;) {
        if (state_ == kRowComplete) {
            if (!EmitRow(output)) {
                return false;
            }
            if (!s_.endOfBlock_ && s_.rows_ != 0 && rowsDecoded_ >= s_.rows_) {
                return true;
            }
            if (k_ > 0 && endOfLineCount_ == 0) {
                mode_ = rowsDecoded_ % k_ == 0 ? kOneDimensional : kTwoDimensional;
            }
            if (s_.encodedByteAlign_) {
                AlignAfterRow();
            }
        }

        if (Refill() && emptyBits_ >= 32) {
            if (position_ > 0) {
                state_ = kRowComplete;
                continue;
            }
            return true;
        }

        const uint32_t top12 = bitBuffer_ >> 20;
        if (top12 == 0) {
            Consume(1);  // fill bit
            continue;
        }
        if (top12 == 1) {
            Consume(12);
            ++endOfLineCount_;
            if (k_ > 0) {
                mode_ = (bitBuffer_ >> 31) ? kOneDimensional : kTwoDimensional;
                Consume(1);
            }
        } else {
            const bool ok = (mode_ == kTwoDimensional && state_ == kReading)
                                ? DecodeTwoDimensional()
                                : DecodeRun();
            if (!ok) {
                return false;
            }
            endOfLineCount_ = 0;
        }

        if (state_ != kInRun && state_ != kFirstOfPair && state_ != kSecondOfPair &&
            (endOfLineCount_ != 0 || position_ >= columns_)) {
            if (position_ > 0) {
                state_ = kRowComplete;
            } else if (endOfLineCount_ == endCount) {
                return true;
            }
        }
    }
}

bool CcittDecoding::EmitRow(std::vector<uint8_t>& output) {
    const auto rowBytes = static_cast<size_t>(rowBytes_);
    if (output.size() + rowBytes > CCITTFaxDecoder::kMaxOutputBytes) {
        return false;
    }
    const size_t at = output.size();
    output.insert(output.end(), current_, current_ + rowBytes);
    if (!s_.blackIs1_) {
        for (size_t i = at; i < at + rowBytes; ++i) {
            output[i] = static_cast<uint8_t>(~output[i]);
        }
    }
    // The current row becomes the reference; the old reference, cleared, the next current row.
    std::swap(reference_, current_);
    std::memset(current_, 0, rowBytes);
    ++rowsDecoded_;
    state_ = kReading;
    colour_ = false;
    position_ = -1;
    return true;
}

// Skips to the next byte boundary, or with end-of-line codes to 4 bits after one, so that a
// following 12-bit end of line ends on a byte boundary.
void CcittDecoding::AlignAfterRow() {
    Refill();
    const int32_t held = 32 - emptyBits_;  // bits consumed so far = 8 * bytes read - held
    const int32_t skip = s_.endOfLine_ ? (held + 4) & 7 : held & 7;
    if (skip != 0) {
        Consume(skip);
    }
}

// One run of a one-dimensional row or of a horizontal-mode pair.
bool CcittDecoding::DecodeRun() {
    const T::TableEntry entry =
        colour_ ? T::Lookup(T::kBlackTable.data(), T::kBlackFirstBits, bitBuffer_)
                : T::Lookup(T::kWhiteTable.data(), T::kWhiteFirstBits, bitBuffer_);
    if (entry.value < 0) {
        return false;
    }
    const int32_t run = entry.value;
    const int32_t from = std::max(position_, 0);
    if (run > columns_ - from) {
        return false;
    }
    Consume(entry.length);
    if (colour_) {
        FillBlack(current_, from, from + run);
    }
    position_ = from + run;
    if (run >= 64) {
        if (state_ == kReading) {
            state_ = kInRun;
        }
    } else {
        colour_ = !colour_;
        state_ = state_ == kFirstOfPair ? kSecondOfPair : kReading;
    }
    return true;
}

bool CcittDecoding::DecodeTwoDimensional() {
    const T::TableEntry entry = T::Lookup(T::kModeTable.data(), T::kModeFirstBits, bitBuffer_);
    if (entry.value < 0) {
        return false;
    }
    Consume(entry.length);
    if (entry.value == T::kHorizontal) {
        state_ = kFirstOfPair;
        return true;
    }

    // b1: the first changing element right of a0 whose colour is the opposite of the current
    // one; b2: the next changing element after it. From a0 = -1 the search starts at pixel 0
    // with an imaginary white pixel before it.
    const int32_t start = position_ + 1;
    const bool before = start > 0 && PixelAt(reference_, start - 1);
    int32_t b1 = start;
    if (before != colour_) {
        b1 = FindPixel(reference_, rowBytes_, columns_, start, colour_);
    }
    b1 = FindPixel(reference_, rowBytes_, columns_, b1, !colour_);

    const int32_t from = std::max(position_, 0);
    if (entry.value == T::kPass) {
        const int32_t b2 = FindPixel(reference_, rowBytes_, columns_, b1, colour_);
        if (colour_) {
            FillBlack(current_, from, b2);
        }
        position_ = b2;
        return true;
    }
    // A vertical mode; a new position outside the row is clamped to it.
    const int32_t target = std::clamp(b1 + (entry.value - T::kVertical0), 0, columns_);
    if (colour_) {
        FillBlack(current_, from, target);
    }
    position_ = target;
    colour_ = !colour_;
    return true;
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

bool CCITTFaxDecoder::DecodeAll(CCITTFaxDecoder* state, const uint8_t* data, size_t size,
                                uint8_t** out, size_t* outSize) noexcept {
    if (out != nullptr) {
        *out = nullptr;
    }
    if (outSize != nullptr) {
        *outSize = 0;
    }
    if (state == nullptr || out == nullptr || outSize == nullptr ||
        (data == nullptr && size != 0) ||
        state->currentRow_.size() != static_cast<size_t>(state->rowBytes_) ||
        state->referenceRow_.size() != static_cast<size_t>(state->rowBytes_)) {
        return false;
    }
    try {
        std::vector<uint8_t> output;
        bool ok;
        {
            CcittDecoding decoding(*state, data, size);
            ok = decoding.Run(output);
        }
        if (ok && !output.empty()) {
            auto* result = static_cast<uint8_t*>(std::malloc(output.size()));
            if (result == nullptr) {
                return false;
            }
            std::memcpy(result, output.data(), output.size());
            *out = result;
            *outSize = output.size();
        }
        return ok;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CCITTFaxDecoder::DecodeAll(CCITTFaxDecoder* state, const uint8_t* data, size_t size,
                                CodecBuffer& out) noexcept {
    uint8_t* bytes = nullptr;
    size_t count = 0;
    const bool ok = DecodeAll(state, data, size, &bytes, &count);
    out.Reset(bytes, count);
    return ok;
}

}  // namespace Core
