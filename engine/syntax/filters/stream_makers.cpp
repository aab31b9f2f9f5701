/*
 * Turns image samples, plain bytes or the content of an output buffer into new PDF streams whose
 * data is already encoded. Each maker checks its arguments and fills a MallocBuffer, by an encoder
 * or by a plain copy; EncodedStream then moves that block into the stream and names the filter. A
 * failure on the way gives null instead of a partly built stream. The image makers share
 * EncodeSamples, which picks the encoder by kind, while JPEG and JPEG 2000 are reached only
 * through the maker with quality.
 */
#include "engine/syntax/filters/stream_makers.h"

#include <span>
#include <string>

#include "engine/base/runtime/hex.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/render/colour/color_space.h"
#include "engine/render/images/image1.h"
#include "engine/render/images/image_encoders.h"
#include "engine/syntax/codecs/ascii85.h"
#include "engine/syntax/codecs/flate_compress.h"
#include "engine/syntax/codecs/malloc_buffer.h"
#include "engine/syntax/codecs/run_length.h"
#include "engine/syntax/objects/pdf_object_stream.h"

namespace Core {

namespace {

// A stream of `kind` that takes over the encoded block.
std::unique_ptr<PDFObjectStream> EncodedStream(MallocBuffer& encoded, StreamFilterKind kind) {
    // The stream gets a 32-bit size, so a larger block is refused here; the cast below would cut
    // 4294967306 bytes down to 10.
    if (encoded.Size() > UINT32_MAX) {
        return nullptr;
    }
    // Read in a statement of its own: inside the call below, Size() and Release() would run in an
    // unspecified order.
    const auto size = static_cast<uint32_t>(encoded.Size());
    auto stream = std::make_unique<PDFObjectStream>(encoded.Release(), size, kind);
    stream->SetDataState(StreamDataState::Decrypted);
    return stream;
}

// The samples of the image as stored, or an empty span for an image without samples.
std::span<const uint8_t> RawSamples(Image1& image) {
    // The test must come before the cast below, which would turn a negative size into a huge span.
    if (image.GetDataSize() <= 0) {
        return {};
    }
    return {image.GetData(Image1::kRead), static_cast<size_t>(image.GetDataSize())};
}

// Kinds 1, 2 and 5 by their own encoders, every other one by Flate as kind 4.
std::unique_ptr<PDFObjectStream> EncodeSamples(std::span<const uint8_t> samples, int32_t kind) {
    MallocBuffer encoded;
    bool ok = false;
    // The default matches the last branch. A branch with another encoder must also change this, or
    // the stream would name a filter that cannot decode its bytes.
    StreamFilterKind streamKind = SFK_FlateDecode;
    if (kind == SFK_ASCIIHexDecode) {
        std::string text;
        ok = HexEncode(samples.data(), samples.size(), text);
        if (ok) {
            // The hex text lives in a local string, while EncodedStream needs a block it can
            // release, hence the copy. An empty result counts as failure, so this branch never
            // gives a stream without data.
            encoded =
                MallocBuffer::CopyOf({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
            ok = !encoded.Empty();
        }
        streamKind = SFK_ASCIIHexDecode;
    } else if (kind == SFK_ASCII85Decode) {
        ok = EncodeASCII85(samples, encoded);
        streamKind = SFK_ASCII85Decode;
    } else if (kind == SFK_RunLengthDecode) {
        ok = EncodeRunLength(samples, encoded);
        streamKind = SFK_RunLengthDecode;
    } else {
        // Kinds 3, 4 and 6 to 9 arrive here from MakeImageStream. Kind 8, for example, leaves as a
        // FlateDecode stream, because the samples were not turned into a JPEG.
        ok = FlateCompress(samples, encoded);
    }
    return ok ? EncodedStream(encoded, streamKind) : nullptr;
}

}  // namespace

std::unique_ptr<PDFObjectStream> MakeImageStream(const std::shared_ptr<Image1>& image,
                                                 int32_t kind) {
    if (!image || kind < SFK_ASCIIHexDecode || kind > SFK_JPXDecode) {
        return nullptr;
    }
    return EncodeSamples(RawSamples(*image), kind);
}

// The order of the steps matters: the component check may rewrite the kind, then the range is
// checked, then the encoder is chosen. A CMYK image with kind 8 has 4 components, so the kind
// becomes Flate, passes the range check and ends in EncodeSamples.
std::unique_ptr<PDFObjectStream> MakeImageStreamWithQuality(const std::shared_ptr<Image1>& image,
                                                            int32_t kind, int32_t quality,
                                                            int32_t tileSize) {
    if (!image) {
        return nullptr;
    }
    if (kind == SFK_DCTDecode || kind == SFK_JPXDecode) {
        const std::shared_ptr<ColorSpace>& space = image->GetColorSpace();
        // An image without a colour space counts as 0 components and so falls back to Flate too.
        const int32_t components = space ? space->GetComponentCount() : 0;
        if (components != 1 && components != 3) {
            kind = SFK_FlateDecode;
        }
    }
    if (kind < SFK_ASCIIHexDecode || kind > SFK_JPXDecode) {
        return nullptr;
    }
    // A kind of 8 or 9 that is still here belongs to an image of 1 or 3 components. These encoders
    // take the image itself, not its raw samples, and the tile size matters to JPEG 2000 alone.
    if (kind == SFK_DCTDecode || kind == SFK_JPXDecode) {
        MallocBuffer encoded;
        const bool ok = kind == SFK_DCTDecode ? EncodeJPEG(image, encoded, quality)
                                              : EncodeJPEG2000(image, encoded, quality, tileSize);
        return ok ? EncodedStream(encoded, static_cast<StreamFilterKind>(kind)) : nullptr;
    }
    return EncodeSamples(RawSamples(*image), kind);
}

// The bytes are not examined: the caller vouches that they really are in the format of the given
// kind.
std::unique_ptr<PDFObjectStream> MakeEncodedStream(std::span<const uint8_t> data, int32_t kind) {
    if (data.empty() || data.size() > UINT32_MAX || kind < SFK_ASCIIHexDecode ||
        kind > SFK_JPXDecode) {
        return nullptr;
    }
    MallocBuffer copy;
    if (!copy.Append(data.data(), data.size(), UINT32_MAX)) {
        return nullptr;
    }
    return EncodedStream(copy, static_cast<StreamFilterKind>(kind));
}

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
    // Size 0 skips the compressor and leaves the block empty, which still gives a stream. A
    // positive size with no content, or a failed compression, gives null.
    if (size > 0 && (content == nullptr ||
                     !FlateCompress({content.get(), static_cast<size_t>(size)}, compressed))) {
        return nullptr;
    }
    std::unique_ptr<PDFObjectStream> stream = EncodedStream(compressed, SFK_FlateDecode);
    if (stream) {
        stream->SetReleasable(false);
    }
    return stream;
}

}  // namespace Core
