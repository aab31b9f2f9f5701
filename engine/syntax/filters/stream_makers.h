#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace Core {

class Image1;
class OutputBuffer;
class PDFObjectStream;

// New streams whose data is encoded by a filter. Each answers a stream in data state 2 (encoded
// data in memory) whose /Filter names the filter, or null when encoding failed.

// The image's samples as they are stored (height rows of (components x bits x width + 7) / 8
// bytes), encoded by filter kind 1 (ASCIIHex), 2 (ASCII85) or 5 (RunLength); every other kind
// from 3 to 9 is Flate-compressed and gives a FlateDecode stream. Null for a kind outside 1 to 9.
std::unique_ptr<PDFObjectStream> MakeImageStream(const std::shared_ptr<Image1>& image,
                                                 int32_t kind);
// As MakeImageStream, but kind 8 encodes JPEG with the quality index and kind 9 JPEG 2000 with
// the quality index as rate index and the tile size. Both need an image of 1 or 3 components;
// others get FlateDecode.
std::unique_ptr<PDFObjectStream> MakeImageStreamWithQuality(const std::shared_ptr<Image1>& image,
                                                            int32_t kind, int32_t quality,
                                                            int32_t tileSize);

// A copy of data that is already encoded by filter kind 1 to 9 (a JPEG file for 8), with that
// /Filter; null for no data or another kind.
std::unique_ptr<PDFObjectStream> MakeEncodedStream(std::span<const uint8_t> data, int32_t kind);

// The bytes Flate-compressed; null for a size of 0 or less. The caller keeps its buffer.
std::unique_ptr<PDFObjectStream> MakeFlateStream(const uint8_t* buffer, int32_t size);
// The whole content of an output buffer, Flate-compressed; an empty buffer gives a stream
// without data. The stream keeps its data in memory (FreeData never drops it), since it
// exists nowhere else.
std::unique_ptr<PDFObjectStream> MakeFlateStreamFromBuffer(OutputBuffer& buffer);

}  // namespace Core
