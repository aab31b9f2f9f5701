/*
 * Builds Flate streams from a raw byte range or from an output buffer. Both compress into a
 * malloc-backed block, whose ownership then passes to the new stream without another copy.
 */
#include "filters/stream_makers.h"

#include <span>

#include "base/output_buffer.h"
#include "codecs/flate_compress.h"
#include "codecs/malloc_buffer.h"
#include "objects/pdf_object_stream.h"

namespace Core {

namespace {

// A stream of `kind` that takes over the encoded block.
std::unique_ptr<PDFObjectStream> EncodedStream(MallocBuffer& encoded, StreamFilterKind kind) {
    // The stream takes a 32-bit size, so a larger block is refused rather than cut.
    if (encoded.Size() > UINT32_MAX) {
        return nullptr;
    }
    // Read before Release gives the block away.
    const auto size = static_cast<uint32_t>(encoded.Size());
    auto stream = std::make_unique<PDFObjectStream>(encoded.Release(), size, kind);
    stream->SetDataState(StreamDataState::Decrypted);
    return stream;
}

}  // namespace

std::unique_ptr<PDFObjectStream> MakeFlateStream(const uint8_t* buffer, int32_t size) {
    if (buffer == nullptr || size <= 0) {
        return nullptr;
    }
    MallocBuffer compressed;
    if (!FlateCompress({buffer, static_cast<size_t>(size)}, compressed)) {
        return nullptr;
    }
    return EncodedStream(compressed, SFK_FlateDecode);
}

std::unique_ptr<PDFObjectStream> MakeFlateStreamFromBuffer(OutputBuffer& buffer) {
    int64_t size = 0;
    const std::unique_ptr<uint8_t[]> content = buffer.GetData(size);
    MallocBuffer compressed;
    // With size 0 the compressor is skipped and the block stays empty, so the result is a stream
    // with null data, not a failure.
    if (size > 0 && (content == nullptr ||
                     !FlateCompress({content.get(), static_cast<size_t>(size)}, compressed))) {
        return nullptr;
    }
    std::unique_ptr<PDFObjectStream> stream = EncodedStream(compressed, SFK_FlateDecode);
    // EncodedStream can answer null for an oversized block.
    if (stream) {
        stream->SetReleasable(false);
    }
    return stream;
}

}  // namespace Core
