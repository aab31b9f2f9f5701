#pragma once

#include <zlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/syntax/codecs/malloc_buffer.h"
#include "engine/syntax/codecs/predictor_filter.h"

namespace Core {

class InputBuffer;
class OutputBuffer;

// The FlateDecode filter: inflates zlib data, optionally followed by a PNG or TIFF
// predictor. A filter decodes one stream at a time; each owns its own zlib stream, so
// filters on different threads run in parallel without a shared lock.
//
// Damaged data ends the output where zlib detects the damage: the bytes inflated up to there
// are kept. Data that simply stops (no end marker) gives every byte inflated from it.
class CFlate_Filter : public CPredictor_Filter {
public:
    explicit CFlate_Filter(const PredictorParams& params = {});
    CFlate_Filter(int32_t predictor, int32_t colors, int32_t bitsPerComponent, int32_t columns);
    ~CFlate_Filter() override;

    // The next inflated byte before the predictor, -1 at the end of the data or on an error.
    int32_t GetByte() override;

    // Inflates everything `source` still holds into `output`, then hands the output's
    // pending block on (FlushBlock). False, writing nothing, without a source or output; also
    // false when the output cannot take the bytes (a file write failed).
    bool DecodeToBuffer(InputBuffer* source, OutputBuffer* output);

    // Inflates `size` bytes at `data` into a new block from the C allocator that the caller
    // frees. Size 0: true, the outputs untouched. False when nothing could be inflated from
    // data that is not a complete zlib stream (result null, size 0); a complete stream that
    // holds no bytes is a success with an empty result. Damaged data after some output is a
    // success with the bytes inflated before the damage (see HadError). Also false for a
    // result larger than kMaxCodecOutputSize (nothing is handed out then).
    bool DecodeMemory(const uint8_t* data, int32_t size, uint8_t** result, int32_t* resultSize);
    // The same, into an owning buffer; for empty input the buffer is emptied.
    bool DecodeMemory(std::span<const uint8_t> data, MallocBuffer& result);

    // Starts over on compressed bytes in memory (borrowed: they must outlive the reads), for
    // reading through NextByte or Read.
    void SetInput(std::span<const uint8_t> data) noexcept;

    // Decodes from here on inflate without checking the data's checksum (from the next
    // SetInput or decode on). A damaged checksum is then no error: the bytes are the same
    // either way, and computing it costs about a third of inflating. An empty result is still
    // checked, so that data of no bytes behind a wrong checksum remains a failure.
    void SkipChecksum() noexcept { checksum_ = false; }

    // After a decode: whether zlib met the end of the compressed stream, and whether it
    // reported damaged data.
    bool StreamEnded() const noexcept { return lastResult_ == Z_STREAM_END; }
    bool HadError() const noexcept { return failed_; }

protected:
    size_t ReadRaw(uint8_t* target, size_t n) override;

private:
    static constexpr size_t kBlockSize = 4096;

    void Restart() noexcept;
    // Gives zlib more compressed input; false when the source has nothing more.
    bool FillInput();
    // Inflates straight into target; returns the bytes produced, 0 at the end.
    size_t InflateInto(uint8_t* target, size_t n);

    z_stream stream_{};
    bool initialised_ = false;
    bool checksum_ = true;
    int32_t lastResult_ = Z_OK;
    bool failed_ = false;
    InputBuffer* source_ = nullptr;
    // Compressed bytes taken straight from memory, when decoding a memory block.
    const uint8_t* memory_ = nullptr;
    size_t memoryLeft_ = 0;
    std::array<uint8_t, kBlockSize> inputBlock_{};
    std::array<uint8_t, kBlockSize> outputBlock_{};
    size_t readPosition_ = 0;
    size_t outputCount_ = 0;
};

}  // namespace Core
