/*
 * Evaluates a function given as a grid of packed samples by interpolating linearly along each
 * input between the grid points around it. Load copies the sample bytes, reads the grid's
 * parameters and throws when they do not fit the input and output counts, so the domain and range
 * have to be set before it. DoEvaluate turns each input into a grid coordinate, reads the
 * surrounding corners through ReadSample, decodes them and folds them into one number per output.
 */
#include "engine/render/colour/function_sampled.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/base/runtime/core_exception.h"
#include "engine/render/colour/pdf_values.h"
#include "engine/syntax/objects/pdf_objects.h"

#define FUNCTION_LOAD_ERROR() CORE_THROW(CObjects_Exception, 21, "Error while loading function")

namespace Core {
namespace {

// No width exceeds 32, so a sample fits the uint32_t that ReadSample returns. Samples of 12 bits
// are the ones here that can begin or end in the middle of a byte they share while also spanning
// two bytes.
bool IsSampleWidth(int32_t bits) {
    switch (bits) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 12:
        case 16:
        case 24:
        case 32:
            return true;
        default:
            return false;
    }
}

}  // namespace

void FunctionSampled::Load(PDFObjectStream& stream, PDFObjectResolver& file,
                           FunctionLoadLimits& /*limits*/) {
    // When the data cannot be loaded, samples_ stays empty and the size check further down throws,
    // since even the smallest grid needs one byte.
    if (file.LoadStreamData(stream) && stream.GetData() != nullptr)
        samples_.assign(stream.GetData(), stream.GetData() + stream.GetDataSize());
    // The bytes were copied above, so the stream's own buffer is no longer needed.
    stream.FreeData();

    const PDFObject* sizeEntry = stream.GetObject("Size");
    bool sizeUsable = sizeEntry != nullptr;
    if (const PDFObjectArray* sizes = sizeEntry ? sizeEntry->AsArray(file) : nullptr) {
        for (size_t i = 0; i < sizes->GetCount(); ++i) {
            std::optional<int32_t> value = PdfValues::Integer(sizes->Get(i), file);
            // An element that is no integer enters as 0 and marks the whole entry unusable; the
            // throw follows once the other entries are read.
            sizeUsable = sizeUsable && value.has_value();
            size_.push_back(value.value_or(0));
        }
    } else {
        sizeUsable = false;
    }
    if (auto bits = PdfValues::Integer(stream.GetObject("BitsPerSample"), file))
        bitsPerSample_ = *bits;
    if (auto order = PdfValues::Integer(stream.GetObject("Order"), file))
        order_ = *order;
    if (auto encode = PdfValues::Numbers(stream.GetObject("Encode"), file))
        encode_ = std::move(*encode);
    if (auto decode = PdfValues::Numbers(stream.GetObject("Decode"), file))
        decode_ = std::move(*decode);

    // -1 is the member's initial value and so stands for a missing "BitsPerSample".
    if (sizeEntry == nullptr || bitsPerSample_ == -1)
        FUNCTION_LOAD_ERROR();

    // What the evaluation relies on, checked once here against the file's numbers.
    const int32_t m = GetInputCount();
    const int32_t n = GetOutputCount();
    if (!sizeUsable || m < 1 || m > kMaxInputs || n < 1 || n > kMaxOutputs ||
        size_.size() != static_cast<size_t>(m) || !IsSampleWidth(bitsPerSample_))
        FUNCTION_LOAD_ERROR();
    uint64_t samples = static_cast<uint64_t>(n);
    for (int32_t size : size_) {
        if (size < 1)
            FUNCTION_LOAD_ERROR();
        samples *= static_cast<uint64_t>(size);
        if (samples > (uint64_t{1} << 40))  // Far beyond any sample buffer; no overflow below.
            FUNCTION_LOAD_ERROR();
    }
    // The grid is one run of bits without padding between rows, rounded up to whole bytes: 3
    // samples of 12 bits are 36 bits and need (36 + 7) / 8 = 5 bytes.
    const uint64_t bytesNeeded = (samples * static_cast<uint64_t>(bitsPerSample_) + 7) / 8;
    if (bytesNeeded > samples_.size())
        FUNCTION_LOAD_ERROR();

    if (encode_.size() < static_cast<size_t>(2 * m)) {
        encode_.clear();
        // The default pair spans the input's whole grid: a size of 5 gives 0 and 4.
        for (int32_t size : size_) {
            encode_.push_back(0.0f);
            encode_.push_back(static_cast<float>(size - 1));
        }
    }
    // With the range as decode pairs, sample 0 means an output's minimum and the largest sample
    // its maximum.
    if (decode_.size() < static_cast<size_t>(2 * n))
        decode_ = *GetRange();
}

uint32_t FunctionSampled::ReadSample(uint64_t index) const {
    // This method is public and may run before Load, while the width is still -1.
    if (!IsSampleWidth(bitsPerSample_))
        return 0;
    const uint64_t bits = static_cast<uint64_t>(bitsPerSample_);
    const uint64_t firstBit = index * bits;
    const uint64_t firstByte = firstBit / 8;
    const uint64_t lastByte = (firstBit + bits - 1) / 8;
    if (lastByte >= samples_.size())
        return 0;  // The load made sure that grid samples never lie here.
    // The bytes that hold the sample, as one big-endian number of at most five bytes.
    uint64_t window = 0;
    for (uint64_t i = firstByte; i <= lastByte; ++i)
        window = (window << 8) | samples_[i];
    // With 12 bits, sample 0 lies in bytes 0 and 1 and is shifted right by 16 - 12 = 4. Sample 1
    // covers bits 12 to 23, bytes 1 and 2, and needs no shift; the mask removes the four bits of
    // sample 0 above it. The mask is built in 64 bits because a 32-bit 1 could not be shifted by
    // 32.
    const uint64_t unusedLowBits = (lastByte + 1) * 8 - (firstBit + bits);
    return static_cast<uint32_t>((window >> unusedLowBits) & ((uint64_t{1} << bits) - 1));
}

std::vector<float> FunctionSampled::DoEvaluate(const std::vector<float>& input) {
    const size_t m = size_.size();
    const size_t n = static_cast<size_t>(GetOutputCount());
    std::vector<uint64_t> low(m);
    std::vector<uint64_t> high(m);
    std::vector<float> fraction(m);
    for (size_t i = 0; i < m; ++i) {
        const float x = ClipToDomain(input, i);
        const float last = static_cast<float>(size_[i] - 1);
        // With domain 0 to 1, size 5 and the default encode 0 to 4, an input of 0.6 gives e = 2.4:
        // low is 2, high is 3 and the fraction 0.4.
        const float e = ClipValue(Interpolate(x, GetDomain()[2 * i], GetDomain()[2 * i + 1],
                                              encode_[2 * i], encode_[2 * i + 1]),
                                  0.0f, last);
        const auto lo = static_cast<int64_t>(e);  // e lies in [0, Size - 1].
        low[i] = static_cast<uint64_t>(lo);
        // The last grid point has no right neighbour, so both ends name the same sample and the
        // fraction has no effect.
        high[i] = lo + 1 >= size_[i] ? low[i] : low[i] + 1;
        fraction[i] = e - static_cast<float>(lo);
    }
    // Strides in samples: the first input varies fastest, the n outputs of a point together.
    std::vector<uint64_t> stride(m);
    uint64_t s = n;
    for (size_t i = 0; i < m; ++i) {
        // For 3 outputs and sizes 4 and 5 the strides are 3 and 12, so output j at grid point (1,
        // 2) is sample j + 3 + 24.
        stride[i] = s;
        s *= static_cast<uint64_t>(size_[i]);
    }
    // A double holds 2^32 - 1 exactly, which a float cannot.
    const double largest = std::ldexp(1.0, bitsPerSample_) - 1.0;
    const size_t corners = size_t{1} << m;
    std::vector<float> corner(corners);
    std::vector<float> output;
    output.reserve(n);
    for (size_t j = 0; j < n; ++j) {
        const float d0 = decode_[2 * j];
        const float d1 = decode_[2 * j + 1];
        // Bit i of c chooses the high or low neighbour along input i: with two inputs, c = 2 is
        // low on the first and high on the second.
        for (size_t c = 0; c < corners; ++c) {
            uint64_t index = j;
            for (size_t i = 0; i < m; ++i)
                index += ((c >> i) & 1 ? high[i] : low[i]) * stride[i];
            const double v = ReadSample(index);
            // Both ends of the sample scale give the decode limits themselves, free of rounding
            // from the formula below.
            if (v == 0.0)
                corner[c] = d0;
            else if (v >= largest)
                corner[c] = d1;
            else
                corner[c] = NarrowToFloat(d0 + v * (static_cast<double>(d1) - d0) / largest);
        }
        // Each pass joins neighbours that differ only along input i and halves the list, which
        // moves the next input's bit to the lowest place: 4 corners become 2, then 1. Working in
        // place is possible because slot p is written only after slots 2p and 2p + 1 are read, and
        // later steps read higher slots.
        for (size_t i = 0, live = corners; i < m; ++i, live /= 2) {
            for (size_t p = 0; p < live / 2; ++p)
                corner[p] = corner[2 * p] + (corner[2 * p + 1] - corner[2 * p]) * fraction[i];
        }
        output.push_back(ClipToRange(corner[0], j));
    }
    return output;
}

}  // namespace Core
