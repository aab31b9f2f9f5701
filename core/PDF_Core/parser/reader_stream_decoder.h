#pragma once

#include <cstdint>
#include <filesystem>

namespace Core {

class File;
class PDFObjectResolver;
class PDFObjectStream;

// Decodes a stream's data held in memory (decrypted, data state 2) through its /Filter with its
// /DecodeParms; on success the decoded bytes replace the data and the data state becomes 3.
//
// This is the reader's own decoding until the engine's stream filter chain is in place, and the
// one place the reader calls to decode: no filter, FlateDecode (with the PNG and TIFF
// predictors), which is what cross-reference and object streams use, and Crypt. Any other
// filter fails and leaves the stream as it was.
bool DecodeReaderStreamData(PDFObjectStream& stream, PDFObjectResolver& file);

}  // namespace Core

namespace Core {

// Inflates the `length` stored bytes of a stream whose only filter is FlateDecode straight from
// the PDF file into a new file at `path`, without holding the data in memory (the stream's
// /DecodeParms are not applied). False, creating nothing, for any other filter; false when the
// target cannot be created or written.
bool InflateReaderStreamToFile(const PDFObjectStream& stream, File& pdf, int64_t length,
                               const std::filesystem::path& path);

}  // namespace Core
