#include "engine/syntax/codecs/flate_compress.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/input_buffer.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/base/runtime/parallel_work.h"

namespace Core {

namespace {

constexpr int kCompressionLevel = 6;
// Data this large is compressed in pieces on several threads; the pieces are raw deflate data
// that end on a byte boundary (a sync flush), each primed with the 32 KiB before it, so that
// they follow one another as one zlib stream that compresses almost as well as one made in a
// single pass.
constexpr size_t kParallelFrom = size_t{8} << 20;
constexpr size_t kPieceSize = size_t{2} << 20;
constexpr size_t kWindowSize = 32768;
constexpr size_t kMostThreads = 8;

// Where a piece's compressed bytes go in the shared buffer, and what it made.
struct Piece {
    size_t offset = 0;
    size_t capacity = 0;
    size_t length = 0;
    uLong adler = 1;
    bool ok = false;
};

// The bound of the piece as a stream of its own, a sync flush's empty block and a margin.
size_t PieceCapacity(size_t size) {
    return compressBound(static_cast<uLong>(size)) + 64;
}

void DeflatePiece(std::span<const uint8_t> data, size_t begin, size_t end, uint8_t* buffer,
                  Piece& piece) {
    z_stream z{};
    if (deflateInit2(&z, kCompressionLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return;
    }
    bool ok = true;
    if (begin > 0) {
        const size_t from = begin > kWindowSize ? begin - kWindowSize : 0;
        ok = deflateSetDictionary(&z, data.data() + from, static_cast<uInt>(begin - from)) == Z_OK;
    }
    const size_t size = end - begin;
    z.next_in = const_cast<Bytef*>(data.data() + begin);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = buffer + piece.offset;
    z.avail_out = static_cast<uInt>(piece.capacity);
    const bool last = end == data.size();
    if (ok) {
        const int status = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
        ok = last ? status == Z_STREAM_END : status == Z_OK && z.avail_in == 0 && z.avail_out > 0;
    }
    piece.length = piece.capacity - z.avail_out;
    deflateEnd(&z);
    piece.adler = adler32(1, data.data() + begin, static_cast<uInt>(size));
    piece.ok = ok;
}

// False when a piece failed: the caller compresses in one pass. The pieces are written into
// one buffer, each at room enough for it, then moved together: no second copy of the result.
bool CompressInPieces(std::span<const uint8_t> data, MallocBuffer& result) {
    const size_t count = (data.size() + kPieceSize - 1) / kPieceSize;
    std::vector<Piece> pieces(count);
    // The zlib header of a 32 KiB window at the default level comes first.
    size_t capacity = 2;
    for (size_t i = 0; i < count; ++i) {
        pieces[i].offset = capacity;
        pieces[i].capacity =
            PieceCapacity(std::min(data.size(), (i + 1) * kPieceSize) - i * kPieceSize);
        capacity += pieces[i].capacity;
    }
    MallocBuffer compressed = MallocBuffer::Allocate(capacity + 4);
    if (compressed.Data() == nullptr) {
        return false;
    }
    uint8_t* buffer = compressed.Data();
    ForEachIndexInParallel(count, kMostThreads, [&](size_t index) {
        DeflatePiece(data, index * kPieceSize, std::min(data.size(), (index + 1) * kPieceSize),
                     buffer, pieces[index]);
    });
    buffer[0] = 0x78;
    buffer[1] = 0x9C;
    size_t length = 2;
    uLong adler = 1;
    for (size_t i = 0; i < count; ++i) {
        if (!pieces[i].ok) {
            return false;
        }
        // Each piece moves down to the end of the one before it.
        std::memmove(buffer + length, buffer + pieces[i].offset, pieces[i].length);
        length += pieces[i].length;
        const size_t size = std::min(data.size(), (i + 1) * kPieceSize) - i * kPieceSize;
        adler = adler32_combine(adler, pieces[i].adler, static_cast<z_off_t>(size));
    }
    // The checksum of all the data, most significant byte first.
    for (int shift = 24; shift >= 0; shift -= 8) {
        buffer[length++] = static_cast<uint8_t>(adler >> shift);
    }
    if (length > kMaxCodecOutputSize) {
        return false;
    }
    compressed.Truncate(length);
    compressed.ShrinkToFit();
    result = std::move(compressed);
    return true;
}

}  // namespace

bool FlateCompress(std::span<const uint8_t> data, MallocBuffer& result) {
    result.Reset();
    if (data.data() == nullptr || data.empty() || data.size() > kMaxCodecOutputSize) {
        return false;
    }
    if (data.size() >= kParallelFrom && CompressInPieces(data, result)) {
        return true;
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
        for (bool finish = false; !finish;) {
            const size_t got = input.ReadBytes(in.data(), in.size());
            // A short read is the end too, so that a source which never reports its end
            // cannot keep the loop going.
            finish = got < in.size() || input.IsEnd();
            z.next_in = in.data();
            z.avail_in = static_cast<uInt>(got);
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
    deflateEnd(&z);
    return written;
}

}  // namespace Core
