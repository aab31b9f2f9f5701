#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/syntax/codecs/malloc_buffer.h"
#include "engine/syntax/codecs/predictor_filter.h"

namespace Core {

// The LZWDecode filter: variable-width codes of 9 to 12 bits, most significant bit first,
// clear code 256, end code 257, and /EarlyChange (1, the default, widens the codes one code
// earlier than 0). A filter decodes one buffer, optionally followed by a predictor.
class CLZW_Filter : public CPredictor_Filter {
public:
    explicit CLZW_Filter(const PredictorParams& params = {}, int32_t earlyChange = 1);
    CLZW_Filter(int32_t predictor, int32_t colors, int32_t bitsPerComponent, int32_t columns,
                int32_t earlyChange);
    ~CLZW_Filter() override;

    // The next LZW byte before the predictor, -1 at the end.
    int32_t GetByte() override;

    // Decodes `size` bytes at `data` into a new block from the C allocator (the caller frees
    // it; null and 0 when nothing was decoded). False when a bad code was met; the bytes
    // decoded before it are handed out all the same. Also false for a result larger than
    // kMaxCodecOutputSize (nothing is handed out then).
    bool DecodeAll(const uint8_t* data, int32_t size, uint8_t** result, int32_t* resultSize);
    // The same, into an owning buffer (replaced).
    bool DecodeAll(std::span<const uint8_t> data, MallocBuffer& result);

    // Starts over on new input (borrowed: it must outlive the decode).
    void SetInput(const uint8_t* data, size_t size) noexcept;
    bool BadCodeSeen() const noexcept { return badCode_; }

protected:
    size_t ReadRaw(uint8_t* target, size_t n) override;

private:
    static constexpr int32_t kTableSize = 4097;

    void ClearTable() noexcept;
    int32_t ReadCode() noexcept;
    // Writes the bytes of a code below the next code to target; returns their count.
    size_t Expand(int32_t code, uint8_t* target) const noexcept;
    // Decodes the next code into the sequence buffer; false at the end of the data.
    bool DecodeNextCode() noexcept;

    int32_t earlyChange_;
    bool ended_ = false;
    bool badCode_ = false;
    uint64_t bitBuffer_ = 0;
    int32_t bitCount_ = 0;
    // Code table: each entry is the sequence of its head code followed by its tail byte.
    std::array<uint16_t, kTableSize> length_{};
    std::array<uint16_t, kTableSize> head_{};
    std::array<uint8_t, kTableSize> tail_{};
    int32_t nextCode_ = 258;
    int32_t codeWidth_ = 9;
    std::array<uint8_t, kTableSize + 1> sequence_{};
    size_t sequenceRead_ = 0;
    size_t sequenceLength_ = 0;
    int32_t previousCode_ = 0;
    bool firstCode_ = true;
    const uint8_t* input_ = nullptr;
    size_t inputSize_ = 0;
    size_t inputPosition_ = 0;
};

}  // namespace Core
