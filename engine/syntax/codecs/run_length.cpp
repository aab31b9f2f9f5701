/*
 * Decodes and encodes RunLength data. Decoding walks the input twice through one template, first
 * to learn the size and then to fill a block of exactly that size; encoding makes a single greedy
 * pass into a block sized for the worst case. The span forms do the work and move the finished
 * block into the caller's buffer only on success, and the pointer forms reach them through
 * CallCodec.
 */
#include "engine/syntax/codecs/run_length.h"

#include <algorithm>
#include <cstring>

namespace Core {

namespace {

constexpr uint8_t kEndOfData = 128;

// One walk serves both passes: counting the decoded size, then writing into a block of
// exactly that size. A run that would reach beyond the input stops at its end.
template <bool kWrite>
size_t WalkRunLength(const uint8_t* input, size_t size, uint8_t* output) {
    size_t in = 0;
    size_t out = 0;
    while (in < size) {
        const uint8_t length = input[in++];
        if (length < kEndOfData) {
            const size_t take = std::min<size_t>(size_t{length} + 1, size - in);
            if constexpr (kWrite) {
                std::memcpy(output + out, input + in, take);
            }
            in += take;
            out += take;
        } else if (length > kEndOfData) {
            // A repeat length that ends the input has no byte to repeat, so it adds nothing.
            if (in >= size) {
                break;
            }
            // 254 gives 257 - 254 = 3 copies, and 129 gives 128, the longest run.
            const size_t count = 257 - size_t{length};
            if constexpr (kWrite) {
                std::memset(output + out, input[in], count);
            }
            ++in;
            out += count;
        } else {
            break;
        }
    }
    return out;
}

}  // namespace

bool DecodeRunLength(std::span<const uint8_t> input, MallocBuffer& output) {
    output.Reset();
    const size_t decoded = WalkRunLength<false>(input.data(), input.size(), nullptr);
    // Checked before allocating, because two input bytes can decode to 128.
    if (decoded == 0 || decoded > kMaxCodecOutputSize) {
        return false;
    }
    MallocBuffer result = MallocBuffer::Allocate(decoded);
    if (result.Data() == nullptr) {
        return false;
    }
    // Must walk the same input as the counting pass: the writes are not checked against the size
    // of the block.
    WalkRunLength<true>(input.data(), input.size(), result.Data());
    output = std::move(result);
    return true;
}

bool DecodeRunLength(const uint8_t* input, int32_t size, uint8_t** output, int32_t* outputSize) {
    return CallCodec(
        input, size, output, outputSize,
        [](std::span<const uint8_t> in, MallocBuffer& out) { return DecodeRunLength(in, out); });
}

bool EncodeRunLength(std::span<const uint8_t> input, MallocBuffer& output) {
    output.Reset();
    const size_t size = input.size();
    // The size limit keeps 2 * size + 1 within kMaxCodecOutputSize.
    if (input.data() == nullptr || size == 0 || size > (kMaxCodecOutputSize - 1) / 2) {
        return false;
    }
    // A literal of n bytes takes n + 1, at most 2n, and a run takes two bytes for at least two;
    // the last byte is for the end marker.
    MallocBuffer result = MallocBuffer::Allocate(2 * size + 1);
    if (result.Data() == nullptr) {
        return false;
    }
    const uint8_t* in = input.data();
    uint8_t* out = result.Data();
    size_t o = 0;
    size_t i = 0;
    while (i < size) {
        if (i + 1 < size && in[i] == in[i + 1]) {
            size_t count = 2;
            while (count < 128 && i + count < size && in[i + count] == in[i]) {
                ++count;
            }
            out[o++] = static_cast<uint8_t>(257 - count);
            out[o++] = in[i];
            i += count;
            continue;
        }
        // A literal sequence ends where the next byte would start a run.
        size_t count = 1;
        // For 1 2 3 3 this stops at count 2, leaving both 3s to the run branch.
        while (count < 128 && i + count < size &&
               !(i + count + 1 < size && in[i + count] == in[i + count + 1])) {
            ++count;
        }
        out[o++] = static_cast<uint8_t>(count - 1);
        std::memcpy(out + o, in + i, count);
        o += count;
        i += count;
    }
    out[o++] = kEndOfData;
    result.Truncate(o);
    result.ShrinkToFit();
    output = std::move(result);
    return true;
}

bool EncodeRunLength(const uint8_t* input, int32_t size, uint8_t** output, int32_t* outputSize) {
    return CallCodec(
        input, size, output, outputSize,
        [](std::span<const uint8_t> in, MallocBuffer& out) { return EncodeRunLength(in, out); });
}

}  // namespace Core
