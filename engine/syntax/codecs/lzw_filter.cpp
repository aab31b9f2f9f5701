/*
 * Turns variable-width LZW codes into bytes, which the base class can pass through a row
 * predictor. SetInput comes first; GetByte and ReadRaw then drain one decoded sequence at a time
 * and call DecodeNextCode when it is used up. That step reads a code, expands it and adds a table
 * entry built from the previous code. DecodeAll runs the whole chain through ReadRemaining, which
 * calls back into ReadRaw for its raw bytes. Once ended_ is set, nothing more is decoded until the
 * next SetInput.
 */
#include "engine/syntax/codecs/lzw_filter.h"

#include <algorithm>
#include <cstring>

namespace Core {

namespace {
constexpr int32_t kClearCode = 256;
constexpr int32_t kEndCode = 257;
constexpr int32_t kFirstFreeCode = 258;
// Highest index the table arrays can hold, as they have 4097 places.
constexpr int32_t kLastTableCode = 4096;
}  // namespace

CLZW_Filter::CLZW_Filter(const PredictorParams& params, int32_t earlyChange)
    : CPredictor_Filter(params), earlyChange_(earlyChange) {
    ClearTable();
}

CLZW_Filter::CLZW_Filter(int32_t predictor, int32_t colors, int32_t bitsPerComponent,
                         int32_t columns, int32_t earlyChange)
    : CLZW_Filter(PredictorParams{predictor, colors, bitsPerComponent, columns}, earlyChange) {}

CLZW_Filter::~CLZW_Filter() = default;

// The arrays keep their old contents: codes from nextCode_ on are not looked up, so stale entries
// are not read before they are redefined.
void CLZW_Filter::ClearTable() noexcept {
    nextCode_ = kFirstFreeCode;
    codeWidth_ = 9;
    sequenceLength_ = 0;
    sequenceRead_ = 0;
    firstCode_ = true;
}

void CLZW_Filter::SetInput(const uint8_t* data, size_t size) noexcept {
    input_ = data;
    inputSize_ = data != nullptr ? size : 0;
    inputPosition_ = 0;
    bitBuffer_ = 0;
    bitCount_ = 0;
    ended_ = false;
    badCode_ = false;
    previousCode_ = 0;
    ClearTable();
    // Without this the first row of the new input would be predicted from the last row of the old
    // one.
    ResetPredictor();
}

int32_t CLZW_Filter::ReadCode() noexcept {
    while (bitCount_ < codeWidth_) {
        // Leftover bits too few for a whole code count as the end, so data without an end code
        // finishes without an error.
        if (inputPosition_ >= inputSize_) {
            return kEndCode;
        }
        bitBuffer_ = (bitBuffer_ << 8) | input_[inputPosition_++];
        bitCount_ += 8;
    }
    bitCount_ -= codeWidth_;
    // Bits already consumed remain above bitCount_ in the buffer; the mask removes them.
    return static_cast<int32_t>((bitBuffer_ >> bitCount_) & ((1u << codeWidth_) - 1));
}

size_t CLZW_Filter::Expand(int32_t code, uint8_t* target) const noexcept {
    if (code < 256) {
        target[0] = static_cast<uint8_t>(code);
        return 1;
    }
    // Rebuild the entry's bytes backwards from its tail along the head codes.
    const size_t length = length_[code];
    size_t i = length;
    int32_t c = code;
    while (c >= kFirstFreeCode && i > 1) {
        target[--i] = tail_[c];
        c = head_[c];
    }
    target[0] = static_cast<uint8_t>(c);
    return length;
}

bool CLZW_Filter::DecodeNextCode() noexcept {
    if (ended_) {
        return false;
    }
    int32_t code = ReadCode();
    while (code == kClearCode) {
        ClearTable();
        code = ReadCode();
    }
    if (code == kEndCode) {
        ended_ = true;
        return false;
    }
    // Entry 4096 has been filled, and another one would be written past the arrays.
    if (nextCode_ > kLastTableCode) {
        ClearTable();
    }

    uint8_t* seq = sequence_.data();
    size_t length = 0;
    if (code < nextCode_ && (code < 256 || code >= kFirstFreeCode)) {
        length = Expand(code, seq);
    } else if (code == nextCode_ && !firstCode_) {
        // The entry being defined: the previous sequence and its own first byte.
        length = Expand(previousCode_, seq);
        // For the codes 65, 66, 259: 66 defined 258, so 259 is next; it expands to 66 and repeats
        // its first byte, giving 66 66.
        seq[length++] = seq[0];
    } else {
        badCode_ = true;
        ended_ = true;
        return false;
    }

    // Each code after the first completes an entry: the previous sequence plus the first byte of
    // this one.
    if (!firstCode_) {
        const int32_t prev = previousCode_;
        length_[nextCode_] = static_cast<uint16_t>((prev < 256 ? 1 : length_[prev]) + 1);
        head_[nextCode_] = static_cast<uint16_t>(prev);
        tail_[nextCode_] = seq[0];
        ++nextCode_;
        const int32_t reach = nextCode_ + earlyChange_;
        // With earlyChange_ 1 ten-bit codes start once nextCode_ is 511, with 0 once it is 512.
        if (reach == 512) {
            codeWidth_ = 10;
        } else if (reach == 1024) {
            codeWidth_ = 11;
        } else if (reach == 2048) {
            codeWidth_ = 12;
        }
    }
    firstCode_ = false;
    previousCode_ = code;
    sequenceLength_ = length;
    sequenceRead_ = 0;
    return true;
}

int32_t CLZW_Filter::GetByte() {
    if (sequenceRead_ >= sequenceLength_ && !DecodeNextCode()) {
        return -1;
    }
    return sequence_[sequenceRead_++];
}

size_t CLZW_Filter::ReadRaw(uint8_t* target, size_t n) {
    size_t got = 0;
    while (got < n) {
        if (sequenceRead_ >= sequenceLength_ && !DecodeNextCode()) {
            break;
        }
        const size_t take = std::min(sequenceLength_ - sequenceRead_, n - got);
        std::memcpy(target + got, sequence_.data() + sequenceRead_, take);
        sequenceRead_ += take;
        got += take;
    }
    return got;
}

bool CLZW_Filter::DecodeAll(std::span<const uint8_t> data, MallocBuffer& result) {
    result.Reset();
    SetInput(data.data(), data.size());
    const bool complete = ReadRemaining(result);
    // The input is only borrowed for this call.
    input_ = nullptr;
    inputSize_ = 0;
    inputPosition_ = 0;
    // Later reads then return the end and never reach the dropped input pointer.
    ended_ = true;
    if (!complete) {
        result.Reset();
        return false;
    }
    result.ShrinkToFit();
    return !badCode_;
}

bool CLZW_Filter::DecodeAll(const uint8_t* data, int32_t size, uint8_t** result,
                            int32_t* resultSize) {
    return CallCodec(
        data, size, result, resultSize,
        [this](std::span<const uint8_t> in, MallocBuffer& out) { return DecodeAll(in, out); });
}

}  // namespace Core
