#pragma once

#include <string>

namespace Core {

class PDFObject;
class PDFObjectReference;
class PDFObjectStream;

// What the object model needs of the file it was read from: resolving references and bringing
// stream data into memory. The file reader implements it, so objects never depend on the reader.
class PDFObjectResolver {
public:
    // The object the reference names, still owned by the file; the file answers its shared null
    // object for anything missing or broken.
    virtual PDFObject* LoadObjByRef(const PDFObjectReference& reference) = 0;
    // Brings the stream's data to data state 3 (decoded); true on success.
    virtual bool LoadStreamData(PDFObjectStream& stream) = 0;
    // Appends the stream's decoded data to `out` and releases what was brought into memory for
    // it (data the stream keeps stays); false when the data cannot be decoded. A file read by
    // several threads does it in one step under its own lock, so that a stream two readers
    // share is never released under the other one.
    virtual bool AppendDecodedData(PDFObjectStream& stream, std::string& out);

protected:
    PDFObjectResolver() = default;
    PDFObjectResolver(const PDFObjectResolver&) = default;
    PDFObjectResolver& operator=(const PDFObjectResolver&) = default;
    ~PDFObjectResolver() = default;
};

}  // namespace Core
