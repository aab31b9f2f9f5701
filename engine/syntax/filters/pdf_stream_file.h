#pragma once

#include <cstdint>
#include <memory>

#include "engine/syntax/objects/pdf_object_resolver.h"

namespace Core {

class InputBuffer;
class PDFObjectReference;
class PDFObjectStream;

// What the stream filter chain needs of the PDF file a stream was read from, besides resolving
// references: the file reader implements it, so that the filters never depend on the reader.
class PDFStreamFile : public PDFObjectResolver {
public:
    // The stream the reference names, with its data loaded and decrypted but not decoded (data
    // state 2); the file keeps owning it. Throws CObjects_Exception when the reference names no
    // stream.
    virtual PDFObjectStream* Load_Decrypt_Stream(const PDFObjectReference& reference) = 0;
    // A reader over the stream's bytes as stored in the file (from its data offset, limited to
    // its stored length, not decrypted), in blocks of `capacity` bytes; null when the stream's
    // data does not lie in the file.
    virtual std::unique_ptr<InputBuffer> OpenStoredData(const PDFObjectStream& stream,
                                                        int32_t capacity) = 0;

protected:
    PDFStreamFile() = default;
    PDFStreamFile(const PDFStreamFile&) = default;
    PDFStreamFile& operator=(const PDFStreamFile&) = default;
    ~PDFStreamFile() = default;
};

}  // namespace Core
