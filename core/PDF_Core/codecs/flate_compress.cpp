/*
 * Compresses bytes into the zlib format at one fixed level, either from memory in a single call or
 * from an input buffer block by block. The pointer overload goes through CallCodec to the span
 * overload, so both share its checks. The block version writes its output as it goes.
 */
#include "codecs/flate_compress.h"

#include <zlib.h>

#include <algorithm>
#include <array>

#include "base/core_exception.h"
#include "base/input_buffer.h"
#include "base/output_buffer.h"

namespace Core {

namespace {
constexpr int kCompressionLevel = 6;
}  // namespace

bool FlateCompress(std::span<const uint8_t> data, MallocBuffer& result) {
    // Emptied first, so a failure below leaves an empty result; it is filled only by the last
    // step.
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
    // Goes in as the capacity and comes back as the number of bytes written.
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

bool FlateCompressBuffer(InputBuffer& input, OutputBuffer& output) {
    z_stream z{};
    if (deflateInit(&z, kCompressionLevel) != Z_OK) {
        return false;
    }
    constexpr size_t kBlock = 4096;
    std::array<uint8_t, kBlock> in;
    std::array<uint8_t, kBlock> out;
    bool written = true;
    try {
        // Runs at least once, so an empty input still yields a complete zlib stream, whereas the
        // span version refuses one.
        for (bool finish = false; !finish;) {
            const size_t got = input.ReadBytes(in.data(), in.size());
            // A short read is the end too, so that a source which never reports its end
            // cannot keep the loop going.
            finish = got < in.size() || input.IsEnd();
            z.next_in = in.data();
            z.avail_in = static_cast<uInt>(got);
            // A full output block may mean that more is waiting; space left over means deflate has
            // used up this input.
            do {
                z.next_out = out.data();
                z.avail_out = static_cast<uInt>(out.size());
                deflate(&z, finish ? Z_FINISH : Z_NO_FLUSH);
                output.Write(out.data(), out.size() - z.avail_out);
            } while (z.avail_out == 0);
        }
    } catch (const CCore_Exception&) {
        written = false;
    }
    // Reached after a caught exception too, since it frees zlib's state.
    deflateEnd(&z);
    return written;
}

}  // namespace Core
