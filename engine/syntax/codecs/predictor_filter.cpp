/*
 * Undoes PNG and TIFF row prediction on top of a byte source that derived filters supply through
 * GetByte or ReadRaw. NextByte, Read and ReadRemaining hand out bytes from the current row, and
 * BuildRow fetches and decodes the next one when that row is used up. Two row buffers trade
 * places, since the PNG methods need the decoded row above. Without a row state the same calls
 * pass the source bytes straight through. A derived filter calls ResetPredictor when it starts on
 * new input.
 */
#include "engine/syntax/codecs/predictor_filter.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace Core {

namespace {

// PNG row methods: the tag byte + 10.
constexpr int32_t kPngSub = 11;
constexpr int32_t kPngUp = 12;
constexpr int32_t kPngAverage = 13;
constexpr int32_t kPngPaeth = 14;
constexpr int32_t kTiffPredictor = 2;

// Reads `bits` (at most 25) bits at bit offset `offset`, most significant bit first.
inline uint32_t GetBits(const uint8_t* row, size_t offset, int32_t bits) {
    size_t byte = offset >> 3;
    const uint32_t skip = offset & 7;
    // At most 7 skipped bits plus 25 wanted ones fill the 32 bits of value. For offset 5 and 4
    // bits, total is 9: two bytes are loaded and the result is shifted right by 7.
    const uint32_t total = skip + static_cast<uint32_t>(bits);
    uint32_t value = 0;
    for (uint32_t taken = 0; taken < total; taken += 8) {
        value = (value << 8) | row[byte++];
    }
    const uint32_t loaded = (total + 7) & ~7u;
    return (value >> (loaded - total)) & ((uint32_t{1} << bits) - 1);
}

inline void PutBits(uint8_t* row, size_t offset, int32_t bits, uint32_t value) {
    // Bit by byte: keep the neighbouring bits of the first and last byte.
    size_t byte = offset >> 3;
    uint32_t skip = offset & 7;
    int32_t left = bits;
    // Writes the value from its high bits down. Four bits at offset 6 put two into the low end of
    // the first byte and two into the high end of the next.
    while (left > 0) {
        const int32_t room = 8 - static_cast<int32_t>(skip);
        const int32_t take = std::min(room, left);
        const uint32_t part = (value >> (left - take)) & ((1u << take) - 1);
        const int32_t shift = room - take;
        const uint8_t mask = static_cast<uint8_t>(((1u << take) - 1) << shift);
        row[byte] = static_cast<uint8_t>((row[byte] & ~mask) | (part << shift));
        left -= take;
        // After the first byte, writing continues at a byte boundary.
        skip = 0;
        ++byte;
    }
}

inline bool GetBit(const uint8_t* row, size_t offset) {
    return (row[offset >> 3] >> (7 - (offset & 7))) & 1;
}

inline void SetBit(uint8_t* row, size_t offset, bool bit) {
    const uint8_t mask = static_cast<uint8_t>(0x80 >> (offset & 7));
    if (bit) {
        row[offset >> 3] |= mask;
    } else {
        row[offset >> 3] &= static_cast<uint8_t>(~mask);
    }
}

// Undoes TIFF horizontal differencing in place: every sample from the second pixel on adds
// the decoded sample of the same component one pixel to the left, modulo 2^bits.
void UndoTiffDifferencing(uint8_t* row, size_t pixelBytes, int64_t values, int32_t colors,
                          int32_t bits, size_t rowBytes) {
    // Whole-byte samples need no bit access. In all branches the order is left to right, because
    // each sum needs its left neighbour already decoded.
    if (bits == 8) {
        for (size_t i = pixelBytes + static_cast<size_t>(colors); i < rowBytes; ++i) {
            row[i] = static_cast<uint8_t>(row[i] + row[i - static_cast<size_t>(colors)]);
        }
        return;
    }
    const size_t start = pixelBytes * 8;
    const size_t pixelBits = static_cast<size_t>(colors) * static_cast<size_t>(bits);
    if (bits == 16) {
        const size_t stride = pixelBits / 8;
        for (size_t i = pixelBytes + stride; i + 1 < rowBytes; i += 2) {
            const uint32_t left = (uint32_t{row[i - stride]} << 8) | row[i - stride + 1];
            const uint32_t coded = (uint32_t{row[i]} << 8) | row[i + 1];
            // The carry out of 16 bits is lost in the casts: 0xFFFF plus 0x0002 gives 0x0001.
            const uint32_t sum = left + coded;
            row[i] = static_cast<uint8_t>(sum >> 8);
            row[i + 1] = static_cast<uint8_t>(sum);
        }
        return;
    }
    const size_t bitsPerSample = static_cast<size_t>(bits);
    // GetBits can deliver samples of this size, and the sum of two of them still fits in 32 bits.
    if (bits <= 24) {
        const uint32_t mask = (uint32_t{1} << bits) - 1;
        for (int64_t s = colors; s < values; ++s) {
            const size_t offset = start + static_cast<size_t>(s) * bitsPerSample;
            const uint32_t sum =
                GetBits(row, offset - pixelBits, bits) + GetBits(row, offset, bits);
            PutBits(row, offset, bits, sum & mask);
        }
        return;
    }
    // Wider samples than any image uses: add bit by bit from the least significant end.
    for (int64_t s = colors; s < values; ++s) {
        const size_t offset = start + static_cast<size_t>(s) * bitsPerSample;
        bool carry = false;
        for (size_t b = bitsPerSample; b-- > 0;) {
            // Both bits are read before SetBit overwrites the first of them. The carry left after
            // the top bit is dropped, which gives the modulo.
            const bool x = GetBit(row, offset + b);
            const bool y = GetBit(row, offset - pixelBits + b);
            SetBit(row, offset + b, x ^ y ^ carry);
            carry = (x && y) || (carry && (x ^ y));
        }
    }
}

}  // namespace

// Exists only while a predictor is active; a null row_ means raw bytes. Both vectors are rowBytes
// long, made up of the padding of pixelBytes and the row data.
struct CPredictor_Filter::RowState {
    int32_t predictor = 1;
    int32_t colors = 1;
    int32_t bitsPerComponent = 8;
    int64_t valuesPerRow = 0;
    size_t pixelBytes = 1;
    size_t rowBytes = 1;
    // The row being handed out and the one above it; bytes below pixelBytes stay zero in
    // both and stand for the pixel left of the first.
    std::vector<uint8_t> current;
    std::vector<uint8_t> previous;
    // Index of the next byte to hand out in current; at rowBytes the row is used up and BuildRow
    // must run.
    size_t position = 0;
    // Set once the source has no further row, so that it is not asked again.
    bool ended = false;
};

bool CPredictor_Filter::ValidParameters(int32_t columns, int32_t colors, int32_t bitsPerComponent) {
    // Also keeps zero out of the divisions below.
    if (columns <= 0 || colors <= 0 || bitsPerComponent <= 0) {
        return false;
    }
    // Divides instead of multiplying, so the check itself cannot overflow; afterwards the bits of
    // a whole row are known to fit in 32 bits.
    if (colors >= INT32_MAX / bitsPerComponent ||
        columns >= INT32_MAX / colors / bitsPerComponent) {
        return false;
    }
    // Both sizes round up to whole bytes. Three columns of one 8-bit component need 1 + 3 = 4
    // bytes.
    const int64_t pixelBytes = (int64_t{colors} * bitsPerComponent + 7) / 8;
    const int64_t dataBytes = (int64_t{columns} * colors * bitsPerComponent + 7) / 8;
    return pixelBytes + dataBytes <= kMaxRowBytes;
}

CPredictor_Filter::CPredictor_Filter(int32_t predictor, int32_t columns, int32_t colors,
                                     int32_t bitsPerComponent) {
    // Predictor 1 means no prediction. Unusable parameters are treated the same way: row_ stays
    // null and the data comes out undecoded by any predictor, without an error.
    if (predictor == 1 || !ValidParameters(columns, colors, bitsPerComponent)) {
        return;
    }
    auto state = std::unique_ptr<RowState>(new (std::nothrow) RowState);
    if (!state) {
        return;
    }
    state->predictor = predictor;
    state->colors = colors;
    state->bitsPerComponent = bitsPerComponent;
    state->valuesPerRow = int64_t{columns} * colors;
    // PNG methods look back by whole bytes, so a pixel of three 4-bit components counts as 2
    // bytes.
    state->pixelBytes =
        std::max<size_t>(1, (static_cast<size_t>(colors) * bitsPerComponent + 7) / 8);
    state->rowBytes =
        state->pixelBytes + (static_cast<size_t>(state->valuesPerRow) * bitsPerComponent + 7) / 8;
    try {
        state->current.assign(state->rowBytes, 0);
        state->previous.assign(state->rowBytes, 0);
    } catch (const std::bad_alloc&) {
        return;  // no memory for the rows: decode without the predictor
    }
    // Marks the row as used up, so the first read builds one.
    state->position = state->rowBytes;
    // Installed last: a failure above leaves row_ null instead of half set up.
    row_ = std::move(state);
}

CPredictor_Filter::CPredictor_Filter(const PredictorParams& params)
    : CPredictor_Filter(params.predictor, params.columns, params.colors, params.bitsPerComponent) {}

CPredictor_Filter::~CPredictor_Filter() = default;

void CPredictor_Filter::ResetPredictor() noexcept {
    if (!row_) {
        return;
    }
    // The first row of any input is predicted from a row of zeros.
    std::fill(row_->current.begin(), row_->current.end(), 0);
    std::fill(row_->previous.begin(), row_->previous.end(), 0);
    row_->position = row_->rowBytes;
    row_->ended = false;
}

// Fallback for sources that only provide single bytes; a derived filter can override it to copy
// blocks. A count below n means the source has ended.
size_t CPredictor_Filter::ReadRaw(uint8_t* target, size_t n) {
    size_t got = 0;
    while (got < n) {
        const int32_t c = GetByte();
        if (c < 0) {
            break;
        }
        target[got++] = static_cast<uint8_t>(c);
    }
    return got;
}

bool CPredictor_Filter::BuildRow() {
    RowState& r = *row_;
    if (r.ended) {
        return false;
    }
    int32_t method = r.predictor;
    // From 10 on, each row names its own method in a leading tag byte, and the exact predictor
    // value no longer matters: tag 2 selects Up under 12 as well as under 15.
    if (r.predictor >= 10) {
        uint8_t tag = 0;
        if (ReadRaw(&tag, 1) == 0) {
            r.ended = true;
            return false;
        }
        method = tag + 10;
    }
    // The row just handed out becomes the row above; the new one is read over the older.
    std::swap(r.current, r.previous);
    uint8_t* cur = r.current.data();
    const uint8_t* prev = r.previous.data();
    const size_t pb = r.pixelBytes;
    const size_t dataBytes = r.rowBytes - pb;
    const size_t got = ReadRaw(cur + pb, dataBytes);
    if (got == 0) {
        // No row was read, so the last one stays current, with its position still at the end.
        std::swap(r.current, r.previous);
        r.ended = true;
        return false;
    }
    if (got < dataBytes) {
        // A short last row keeps the bytes of the row above where its data is missing.
        std::memcpy(cur + pb + got, prev + pb + got, dataBytes - got);
    }
    // The PNG loops stop here, because bytes copied from the row above are already decoded.
    const size_t end = pb + got;
    switch (method) {
        case kPngSub:
            // For the first pixel, i - pb falls into the zero padding. With one byte per pixel, 5
            // 1 1 becomes 5 6 7.
            for (size_t i = pb; i < end; ++i) {
                cur[i] = static_cast<uint8_t>(cur[i] + cur[i - pb]);
            }
            break;
        case kPngUp:
            // Below a decoded row 1 2 3, the bytes 1 1 1 become 2 3 4.
            for (size_t i = pb; i < end; ++i) {
                cur[i] = static_cast<uint8_t>(cur[i] + prev[i]);
            }
            break;
        case kPngAverage:
            for (size_t i = pb; i < end; ++i) {
                // The sum is formed as int, so it is halved before anything wraps: 200 and 100
                // average to 150.
                cur[i] = static_cast<uint8_t>(cur[i] + ((cur[i - pb] + prev[i]) >> 1));
            }
            break;
        case kPngPaeth:
            for (size_t i = pb; i < end; ++i) {
                const int left = cur[i - pb];
                const int up = prev[i];
                const int upLeft = prev[i - pb];
                const int p = left + up - upLeft;
                const int pa = p > left ? p - left : left - p;
                const int pbDist = p > up ? p - up : up - p;
                const int pc = p > upLeft ? p - upLeft : upLeft - p;
                int predicted = upLeft;
                // Picks the neighbour closest to p; ties go to left, then up. With left 10, up 20
                // and upLeft 12, p is 18 and the distances are 8, 2 and 6, so up is chosen.
                if (pa <= pbDist && pa <= pc) {
                    predicted = left;
                } else if (pbDist <= pc) {
                    predicted = up;
                }
                cur[i] = static_cast<uint8_t>(cur[i] + predicted);
            }
            break;
        default:
            break;  // None (10), unknown tags and the non-PNG predictors take the bytes as read
    }
    if (r.predictor == kTiffPredictor) {
        UndoTiffDifferencing(cur, pb, r.valuesPerRow, r.colors, r.bitsPerComponent, r.rowBytes);
    }
    // Skips the padding, so only row data is handed out.
    r.position = pb;
    return true;
}

// Shares its position with Read, so the two can be mixed on one input.
int32_t CPredictor_Filter::NextByte() {
    if (!row_) {
        return GetByte();
    }
    if (row_->position >= row_->rowBytes && !BuildRow()) {
        return -1;
    }
    return row_->current[row_->position++];
}

size_t CPredictor_Filter::Read(uint8_t* target, size_t n) {
    if (!row_) {
        return ReadRaw(target, n);
    }
    RowState& r = *row_;
    size_t got = 0;
    while (got < n) {
        if (r.position >= r.rowBytes && !BuildRow()) {
            break;
        }
        const size_t take = std::min(r.rowBytes - r.position, n - got);
        // The data pointer is fetched anew on each pass, because BuildRow swaps the two vectors.
        std::memcpy(target + got, r.current.data() + r.position, take);
        r.position += take;
        got += take;
    }
    return got;
}

// Appends to what output already holds. True means the source was read to its end; false means
// data was left over, and output then keeps the part that fitted.
bool CPredictor_Filter::ReadRemaining(MallocBuffer& output) {
    constexpr size_t kStep = size_t{64} << 10;
    for (;;) {
        if (!output.Reserve(kStep)) {
            // At the size limit (or out of memory): fine only when nothing is left.
            if (output.Capacity() > output.Size()) {
                const size_t room = output.Capacity() - output.Size();
                const size_t got = Read(output.Data() + output.Size(), room);
                output.Commit(got);
                if (got < room) {
                    return true;
                }
            }
            // Tests for leftover data with one byte that is not stored. A result that exactly
            // fills the room therefore still succeeds.
            uint8_t probe = 0;
            return Read(&probe, 1) == 0;
        }
        // Fill all the room the buffer has; it grows geometrically, so reads get larger.
        const size_t room = output.Capacity() - output.Size();
        const size_t got = Read(output.Data() + output.Size(), room);
        output.Commit(got);
        // A short read is the sign of the end. If the data ends exactly with the room, the next
        // pass reads 0 bytes and stops here.
        if (got < room) {
            return true;
        }
    }
}

}  // namespace Core
