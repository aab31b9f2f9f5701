#pragma once

namespace Core {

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
