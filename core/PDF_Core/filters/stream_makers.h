#pragma once

#include <cstdint>
#include <memory>

namespace Core {

class OutputBuffer;
class PDFObjectStream;

// New streams whose data is encoded by a filter. Each answers a stream in data state 2 (encoded
// data in memory) whose /Filter names the filter, or null when encoding failed.

// The bytes Flate-compressed; null for a size of 0 or less. The caller keeps its buffer.
std::unique_ptr<PDFObjectStream> MakeFlateStream(const uint8_t* buffer, int32_t size);
// The whole content of an output buffer, Flate-compressed; an empty buffer gives a stream
// without data. The stream keeps its data in memory (FreeData never drops it), since it
// exists nowhere else.
std::unique_ptr<PDFObjectStream> MakeFlateStreamFromBuffer(OutputBuffer& buffer);

}  // namespace Core
