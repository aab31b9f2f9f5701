#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/colour/function.h"

namespace Core {

class PDFObjectStream;

// A sampled function (type 0): a grid of samples over the inputs, read multilinearly.
class FunctionSampled final : public Function {
public:
    // The most inputs and outputs: each evaluation visits 2^m grid corners per output.
    static constexpr int32_t kMaxInputs = 16;
    static constexpr int32_t kMaxOutputs = 32;

    FunctionSampled() : Function(kSampled) {}

    // After "Domain" and "Range": the decoded samples, "Size", "BitsPerSample", "Order",
    // "Encode" and "Decode". Throws CObjects_Exception code 21 "Error while loading function"
    // without "Size" or "BitsPerSample", and for a function it cannot evaluate safely: no
    // inputs or outputs or more than the limits, "Size" of another length than the inputs or
    // with an element below 1, a sample width other than 1, 2, 4, 8, 12, 16, 24 and 32, or
    // fewer sample bytes than the grid needs. "Encode" and "Decode" that are too short are
    // replaced by their defaults.
    void Load(PDFObjectStream& stream, PDFObjectResolver& file, FunctionLoadLimits& limits);

    // Sample i of the grid, as an unsigned number, most significant bits first.
    uint32_t ReadSample(uint64_t index) const;

    const std::vector<int32_t>& GetSize() const noexcept { return size_; }
    int32_t GetBitsPerSample() const noexcept { return bitsPerSample_; }
    int32_t GetOrder() const noexcept { return order_; }
    const std::vector<float>& GetEncode() const noexcept { return encode_; }
    const std::vector<float>& GetDecode() const noexcept { return decode_; }

protected:
    std::vector<float> DoEvaluate(const std::vector<float>& input) override;

private:
    std::vector<int32_t> size_;
    int32_t bitsPerSample_ = -1;
    int32_t order_ = 1;
    std::vector<float> encode_;
    std::vector<float> decode_;
    std::vector<uint8_t> samples_;
};

}  // namespace Core
