#include "engine/syntax/codecs/flate_filter.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/input_buffer.h"
#include "engine/base/runtime/output_buffer.h"

namespace Core {

namespace {
// zlib counts in uInt; feed and drain it in pieces it can count.
constexpr size_t kMaxZlibChunk = UINT_MAX / 2;
}  // namespace

CFlate_Filter::CFlate_Filter(const PredictorParams& params) : CPredictor_Filter(params) {
    Restart();
}

CFlate_Filter::CFlate_Filter(int32_t predictor, int32_t colors, int32_t bitsPerComponent,
                             int32_t columns)
    : CFlate_Filter(PredictorParams{predictor, colors, bitsPerComponent, columns}) {}

CFlate_Filter::~CFlate_Filter() {
    if (initialised_) {
        inflateEnd(&stream_);
    }
}

void CFlate_Filter::Restart() noexcept {
    if (initialised_) {
        inflateEnd(&stream_);
    }
    stream_ = z_stream{};
    initialised_ = inflateInit(&stream_) == Z_OK;
    if (initialised_ && !checksum_) {
        inflateValidate(&stream_, 0);
    }
    lastResult_ = Z_OK;
    failed_ = !initialised_;
    source_ = nullptr;
    memory_ = nullptr;
    memoryLeft_ = 0;
    readPosition_ = 0;
    outputCount_ = 0;
    ResetPredictor();
}

void CFlate_Filter::SetInput(std::span<const uint8_t> data) noexcept {
    Restart();
    memory_ = data.data();
    memoryLeft_ = data.data() != nullptr ? data.size() : 0;
}

bool CFlate_Filter::FillInput() {
    if (memory_ != nullptr) {
        if (memoryLeft_ == 0) {
            return false;
        }
        const size_t chunk = std::min(memoryLeft_, kMaxZlibChunk);
        stream_.next_in = const_cast<Bytef*>(memory_);
        stream_.avail_in = static_cast<uInt>(chunk);
        memory_ += chunk;
        memoryLeft_ -= chunk;
        return true;
    }
    if (source_ != nullptr) {
        const size_t got = source_->ReadBytes(inputBlock_.data(), inputBlock_.size());
        stream_.next_in = inputBlock_.data();
        stream_.avail_in = static_cast<uInt>(got);
        return got > 0;
    }
    return false;
}

size_t CFlate_Filter::InflateInto(uint8_t* target, size_t n) {
    if (failed_ || lastResult_ == Z_STREAM_END) {
        return 0;
    }
    size_t produced = 0;
    while (produced < n) {
        // Even without new input zlib may still owe output (a long match cut by a full output
        // area), so it is asked again until it makes no progress.
        const bool newInput = stream_.avail_in > 0 || FillInput();
        const auto room = static_cast<uInt>(std::min(n - produced, kMaxZlibChunk));
        const uInt inputBefore = stream_.avail_in;
        stream_.next_out = target + produced;
        stream_.avail_out = room;
        const int result = inflate(&stream_, Z_SYNC_FLUSH);
        const size_t made = room - stream_.avail_out;
        produced += made;
        if (result == Z_STREAM_END) {
            lastResult_ = result;
            break;
        }
        if (result == Z_OK || result == Z_BUF_ERROR) {
            // Z_BUF_ERROR only says that this call could not progress; it is not kept as
            // the last result so that the end of the data is not mistaken for damage.
            if (made == 0 && (!newInput || stream_.avail_in == inputBefore)) {
                break;  // the data stops here, with or without its end marker
            }
            continue;
        }
        // Damaged data (or a preset dictionary we cannot have): keep what came before.
        lastResult_ = result;
        failed_ = true;
        break;
    }
    return produced;
}

int32_t CFlate_Filter::GetByte() {
    if (readPosition_ >= outputCount_) {
        readPosition_ = 0;
        outputCount_ = InflateInto(outputBlock_.data(), outputBlock_.size());
        if (outputCount_ == 0) {
            return -1;
        }
    }
    return outputBlock_[readPosition_++];
}

size_t CFlate_Filter::ReadRaw(uint8_t* target, size_t n) {
    size_t got = 0;
    if (readPosition_ < outputCount_) {
        got = std::min(outputCount_ - readPosition_, n);
        std::memcpy(target, outputBlock_.data() + readPosition_, got);
        readPosition_ += got;
    }
    if (got < n && n - got < kBlockSize / 4) {
        // A predictor asks for a row at a time, often a few bytes (a cross-reference stream's
        // rows are 5 or 6): one inflate call for each would cost far more than the bytes. The
        // block holds what comes next, and a short block only at the end of the data.
        outputCount_ = InflateInto(outputBlock_.data(), outputBlock_.size());
        readPosition_ = std::min(outputCount_, n - got);
        std::memcpy(target + got, outputBlock_.data(), readPosition_);
        got += readPosition_;
    } else if (got < n) {
        got += InflateInto(target + got, n - got);
    }
    return got;
}

bool CFlate_Filter::DecodeToBuffer(InputBuffer* source, OutputBuffer* output) {
    if (source == nullptr || output == nullptr) {
        return false;
    }
    Restart();
    source_ = source;
    std::array<uint8_t, 4 * kBlockSize> chunk;
    bool written = true;
    try {
        for (size_t got; (got = Read(chunk.data(), chunk.size())) > 0;) {
            output->Write(chunk.data(), got);
        }
        output->FlushBlock();
    } catch (const CCore_Exception&) {
        written = false;  // a file that could not take the bytes; the trace has the report
    }
    source_ = nullptr;
    return written;
}

bool CFlate_Filter::DecodeMemory(std::span<const uint8_t> data, MallocBuffer& result) {
    result.Reset();
    if (data.empty()) {
        return true;
    }
    SetInput(data);
    const bool complete = ReadRemaining(result);
    memory_ = nullptr;
    memoryLeft_ = 0;
    if (!complete) {
        result.Reset();
        return false;
    }
    if (result.Empty()) {
        if (!checksum_) {
            // Nothing came out: read the few bytes again with their checksum.
            checksum_ = true;
            const bool ended = DecodeMemory(data, result);
            checksum_ = false;
            return ended;
        }
        // An empty stream is legal; nothing from data that is not one is a failure.
        return StreamEnded();
    }
    result.ShrinkToFit();
    return true;
}

bool CFlate_Filter::DecodeMemory(const uint8_t* data, int32_t size, uint8_t** result,
                                 int32_t* resultSize) {
    if (size == 0) {
        Restart();
        return true;
    }
    return CallCodec(
        data, size, result, resultSize,
        [this](std::span<const uint8_t> in, MallocBuffer& out) { return DecodeMemory(in, out); });
}

}  // namespace Core
