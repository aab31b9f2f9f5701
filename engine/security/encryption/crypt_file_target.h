#pragma once

#include <cstdint>
#include <memory>

namespace Core {

class PDFObject;
class PDFObjectReference;

// What the security handler needs of the file being saved when it writes the new encryption
// dictionary: the file writer implements it, so that the handler never depends on the writer.
class CryptFileTarget {
public:
    // Registers a new indirect object of the file; a new reference to it.
    virtual std::shared_ptr<PDFObjectReference> AddIndirectObject(
        std::shared_ptr<PDFObject> object) = 0;
    // The file's trailer Encrypt and ID values; null removes Encrypt.
    virtual void SetTrailerEncrypt(const PDFObject* value) = 0;
    virtual void SetTrailerID(std::unique_ptr<PDFObject> value) = 0;
    // Enters an object written at `offset` in the cross-reference table of the new file.
    virtual void RecordWrittenObject(uint32_t number, uint16_t generation, int64_t offset) = 0;

protected:
    CryptFileTarget() = default;
    ~CryptFileTarget() = default;
};

}  // namespace Core
