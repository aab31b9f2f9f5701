#pragma once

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

protected:
    PDFObjectResolver() = default;
    PDFObjectResolver(const PDFObjectResolver&) = default;
    PDFObjectResolver& operator=(const PDFObjectResolver&) = default;
    ~PDFObjectResolver() = default;
};

}  // namespace Core
