#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/syntax/codecs/malloc_buffer.h"

namespace Core {

// The decode parameters of the PNG and TIFF predictors (/DecodeParms of FlateDecode and
// LZWDecode), with the defaults a missing entry has.
struct PredictorParams {
    int32_t predictor = 1;
    int32_t colors = 1;
    int32_t bitsPerComponent = 8;
    int32_t columns = 1;
};

// Base of the decoders that may carry a predictor (Flate, LZW). A subclass supplies the raw,
// still predicted bytes through GetByte (and, for speed, in blocks through ReadRaw); this
// class undoes the PNG predictors (10 to 15, a tag byte per row) and the TIFF predictor 2 row
// by row. Predictor 1, or parameters that cannot describe a row, mean no predictor: the raw
// bytes pass through unchanged.
class CPredictor_Filter {
public:
    // Rows longer than this are refused like other impossible parameters, so a tiny stream
    // cannot make the filter reserve gigabytes for its row buffers.
    static constexpr int64_t kMaxRowBytes = int64_t{64} << 20;

    CPredictor_Filter(int32_t predictor, int32_t columns, int32_t colors, int32_t bitsPerComponent);
    explicit CPredictor_Filter(const PredictorParams& params);
    CPredictor_Filter(const CPredictor_Filter&) = delete;
    CPredictor_Filter& operator=(const CPredictor_Filter&) = delete;
    virtual ~CPredictor_Filter();

    // The raw byte source: the next byte (0 to 255) before the predictor, -1 at the end.
    virtual int32_t GetByte() = 0;

    // The next byte of the filter's output (after the predictor), -1 at the end.
    int32_t NextByte();
    // Up to n bytes of the filter's output; fewer only at the end of the data.
    size_t Read(uint8_t* target, size_t n);

    bool HasPredictor() const noexcept { return row_ != nullptr; }
    // Whether these parameters describe a predictor row (predictor 1 needs none).
    static bool ValidParameters(int32_t columns, int32_t colors, int32_t bitsPerComponent);

protected:
    // Up to n raw bytes; fewer only at the end of the data. The default pulls GetByte; the
    // decoders override it to work a block at a time.
    virtual size_t ReadRaw(uint8_t* target, size_t n);

    // Back to the state before the first row, for a new decode.
    void ResetPredictor() noexcept;
    // Reads the whole remaining output into `output` (appending). False when the result would
    // pass kMaxCodecOutputSize or memory ran out.
    bool ReadRemaining(MallocBuffer& output);

private:
    struct RowState;

    bool BuildRow();

    std::unique_ptr<RowState> row_;
};

}  // namespace Core
