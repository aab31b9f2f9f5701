#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/syntax/codecs/malloc_buffer.h"

namespace Core {

// Decoder of CCITT fax coded bitonal images (Group 3 one-dimensional with K = 0, Group 3
// two-dimensional with K > 0, Group 4 with K < 0) into packed rows of one bit per pixel, the
// leftmost pixel in bit 7. One state serves one stream: Setup fills it, DecodeAll decodes the
// whole coded data once, and Release (or the destructor) frees its rows.
class CCITTFaxDecoder {
public:
    // Bounds on what a file may ask for: the row width, and the decoded size of one stream.
    // A row can be coded in a single bit, so the coded size alone does not bound the result.
    static constexpr int32_t kMaxColumns = 1 << 20;
    static constexpr size_t kMaxOutputBytes = size_t{1} << 30;
    static_assert(kMaxOutputBytes <= kMaxCodecOutputSize);

    CCITTFaxDecoder() = default;
    CCITTFaxDecoder(const CCITTFaxDecoder&) = delete;
    CCITTFaxDecoder& operator=(const CCITTFaxDecoder&) = delete;

    // Fills the state from the stream's parameters and allocates the reference and current
    // rows, zero-filled (all white). False, with the state left empty, when Columns or Rows is
    // negative, Columns exceeds kMaxColumns, or the rows cannot be allocated.
    static bool Setup(int32_t columns, bool endOfLine, CCITTFaxDecoder* state, int32_t k,
                      bool encodedByteAlign, int32_t rows, bool endOfBlock, bool blackIs1) noexcept;

    // Frees both rows.
    static void Release(CCITTFaxDecoder* state) noexcept;

    // Decodes the whole coded data. True on success with the rows packed one after another
    // (row bytes each) in a new block from the C allocator that the caller frees; the pointer
    // is null and the size 0 when no row was decoded. False on an invalid or unsupported code,
    // a run past the row's end or a result above kMaxOutputBytes, with *out null and *outSize
    // 0. The end of the data is not an error.
    static bool DecodeAll(CCITTFaxDecoder* state, const uint8_t* data, int32_t size, uint8_t** out,
                          int32_t* outSize) noexcept;
    // The same, with the result owned by `out` (emptied on failure).
    static bool DecodeAll(CCITTFaxDecoder* state, std::span<const uint8_t> data,
                          MallocBuffer& out) noexcept;

    int32_t GetColumns() const noexcept { return columns_; }
    int32_t GetRowBytes() const noexcept { return rowBytes_; }
    int32_t GetRowsDecoded() const noexcept { return rowsDecoded_; }

private:
    int32_t k_ = 0;
    bool endOfLine_ = false;
    bool encodedByteAlign_ = false;
    int32_t columns_ = 0;
    int32_t rows_ = 0;
    bool endOfBlock_ = true;
    bool blackIs1_ = false;
    int32_t rowBytes_ = 0;
    int32_t rowsDecoded_ = 0;
    int32_t emptyBits_ = 32;  // free bit positions in bitBuffer_; 32 means empty
    uint32_t bitBuffer_ = 0;  // the next coded bits, most significant first
    bool colour_ = false;     // colour of the current run: false white, true black
    int32_t state_ = 0;       // see the decoding loop
    int32_t position_ = -1;   // a0; -1 before the first pixel of a row
    int32_t mode_ = 1;        // 1 one-dimensional, 2 two-dimensional
    int32_t endOfLineCount_ = 0;
    std::vector<uint8_t> referenceRow_;  // a row bit of 1 is black
    std::vector<uint8_t> currentRow_;

    friend class CcittDecoding;
};

}  // namespace Core
