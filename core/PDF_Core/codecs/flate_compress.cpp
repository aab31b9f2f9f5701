#include "codecs/flate_compress.h"

#include <zlib.h>

#include <algorithm>

namespace Core {

namespace {
constexpr int kCompressionLevel = 6;
}  // namespace

bool FlateCompress(std::span<const uint8_t> data, MallocBuffer& result) {
    result.Reset();
    if (data.data() == nullptr || data.empty() || data.size() > kMaxCodecOutputSize) {
        return false;
    }
    const uLong size = data.size();
    // The design's reserve, and never less than what zlib itself asks for.
    const size_t reserve = std::max<size_t>(size + size / 1000 + 13, compressBound(size));
    MallocBuffer compressed = MallocBuffer::Allocate(reserve);
    if (compressed.Data() == nullptr) {
        return false;
    }
    uLongf length = reserve;
    if (compress2(compressed.Data(), &length, data.data(), size, kCompressionLevel) != Z_OK ||
        length > kMaxCodecOutputSize) {
        return false;
    }
    compressed.Truncate(length);
    compressed.ShrinkToFit();
    result = std::move(compressed);
    return true;
}

bool FlateCompress(const uint8_t* data, int32_t size, uint8_t** result, int32_t* resultSize) {
    return CallCodec(
        data, size, result, resultSize,
        [](std::span<const uint8_t> in, MallocBuffer& out) { return FlateCompress(in, out); });
}

}  // namespace Core
