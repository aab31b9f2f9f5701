#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/syntax/objects/pdf_object.h"
#include "engine/syntax/objects/pdf_object_dictionary.h"

namespace Core {

// The filters a stream made from encoded data names, by number.
enum StreamFilterKind : int32_t {
    SFK_None = 0,
    SFK_ASCIIHexDecode = 1,
    SFK_ASCII85Decode = 2,
    SFK_LZWDecode = 3,
    SFK_FlateDecode = 4,
    SFK_RunLengthDecode = 5,
    SFK_CCITTFaxDecode = 6,
    SFK_JBIG2Decode = 7,
    SFK_DCTDecode = 8,
    SFK_JPXDecode = 9,
};

// The /Filter name of a kind: null for SFK_None, "FlateDecode" for a number outside 1 to 9.
const char* StreamFilterName(StreamFilterKind kind) noexcept;
// The kind of a full filter name; SFK_None for any other name.
StreamFilterKind StreamFilterKindOfName(std::string_view name) noexcept;

// Where a stream's data stands.
enum class StreamDataState : int32_t {
    NotLoaded = 0,  // no data in memory
    Stored = 1,     // as stored in the file: encoded and, in an encrypted document, encrypted
    Decrypted = 2,  // decrypted but still encoded
    Decoded = 3,    // decoded; Save compresses it with Flate
};

class PDFObjectArray;
class PDFObjectName;
class PDFObjectReference;

// A stream: its dictionary, split into the entries that describe the data and the others, and
// its data while it is in memory. The data block comes from the C allocator.
class PDFObjectStream final : public PDFObject {
public:
    // Empty, no data, length known.
    PDFObjectStream();
    // Data produced on demand from the file at the path, Flate-compressed.
    explicit PDFObjectStream(std::u16string sourcePath);
    // Takes ownership of data (from malloc); /Filter is the name of the kind.
    PDFObjectStream(uint8_t* data, uint32_t size, StreamFilterKind kind);
    // A copy of the bytes, no /Filter.
    explicit PDFObjectStream(std::string_view bytes);
    // The reader's constructor: the stream dictionary parsed before the keyword "stream".
    // An entry of a wrong kind throws CObjects_Exception code 18.
    explicit PDFObjectStream(const PDFObjectDictionary& dictionary);
    ~PDFObjectStream() override;

    static bool ClassOf(const PDFObject& object) noexcept {
        return object.GetType() == EPOT_Stream;
    }

    // Data.
    uint8_t* GetData() noexcept { return data_.get(); }
    const uint8_t* GetData() const noexcept { return data_.get(); }
    uint32_t GetDataSize() const noexcept { return dataSize_; }
    // Frees the held data and takes ownership of the block (from malloc); a null block holds
    // no bytes.
    void SetData(uint8_t* data, uint32_t size) noexcept;
    StreamDataState GetDataState() const noexcept { return dataState_; }
    void SetDataState(StreamDataState state) noexcept { dataState_ = state; }
    // false keeps the data in memory until the stream is saved.
    void SetReleasable(bool releasable) noexcept { dataKept_ = !releasable; }
    bool IsReleasable() const noexcept { return !dataKept_; }
    // Unless the data is kept: frees it; size 0, data state 0.
    void FreeData() noexcept;
    // Unless the data is kept: hands the held block to the caller, who frees it with
    // std::free; the stream then holds none (size 0, data state 0). Null when kept or empty.
    uint8_t* ReleaseData() noexcept;
    // The decoded data, loaded through the file; std::runtime_error "Load Stream failed." when
    // that fails. Afterwards the data is freed unless it is kept.
    std::string GetDecodedData(PDFObjectResolver& file);

    // /Length.
    int32_t GetLength() const noexcept { return length_; }
    void SetLength(int32_t length) noexcept;
    bool IsLengthKnown() const noexcept { return lengthKnown_; }
    const PDFObjectReference* GetLengthReference() const noexcept { return lengthReference_.get(); }
    void SetLengthReference(const PDFObjectReference* reference);
    // /Length 0, and no indirect length or one that resolves to 0 or to no number.
    bool IsEmpty(PDFObjectResolver& file) const;

    // Where the data lies in the file it was read from, or after Save in the output.
    uint64_t GetDataOffset() const noexcept { return dataOffset_; }
    void SetDataOffset(uint64_t offset) noexcept { dataOffset_ = offset; }
    // The indirect object that holds the stream (used for decryption).
    uint32_t GetObjectNumber() const noexcept { return objectNumber_; }
    uint16_t GetGeneration() const noexcept { return generation_; }
    void SetObjectNumber(uint32_t number, uint16_t generation) noexcept;
    const std::u16string& GetSourcePath() const noexcept { return sourcePath_; }

    // The entries that describe the data. Each setter stores a clone; null removes the entry.
    PDFObjectName* GetFilterName() noexcept { return filterName_.get(); }
    const PDFObjectName* GetFilterName() const noexcept { return filterName_.get(); }
    PDFObjectArray* GetFilterArray() noexcept { return filterArray_.get(); }
    const PDFObjectArray* GetFilterArray() const noexcept { return filterArray_.get(); }
    PDFObjectReference* GetFilterReference() noexcept { return filterReference_.get(); }
    const PDFObjectReference* GetFilterReference() const noexcept { return filterReference_.get(); }
    void SetFilterName(const PDFObjectName* name);
    void SetFilterArray(const PDFObjectArray* array);
    void SetFilterReference(const PDFObjectReference* reference);
    PDFObjectDictionary* GetDecodeParmsDictionary() noexcept {
        return decodeParmsDictionary_.get();
    }
    const PDFObjectDictionary* GetDecodeParmsDictionary() const noexcept {
        return decodeParmsDictionary_.get();
    }
    PDFObjectArray* GetDecodeParmsArray() noexcept { return decodeParmsArray_.get(); }
    const PDFObjectArray* GetDecodeParmsArray() const noexcept { return decodeParmsArray_.get(); }
    void SetDecodeParmsDictionary(const PDFObjectDictionary* parameters);
    void SetDecodeParmsArray(const PDFObjectArray* parameters);
    PDFObjectReference* GetFileSpecification() noexcept { return fileSpecification_.get(); }
    const PDFObjectReference* GetFileSpecification() const noexcept {
        return fileSpecification_.get();
    }
    void SetFileSpecification(const PDFObjectReference* reference);
    PDFObjectName* GetFFilterName() noexcept { return fFilterName_.get(); }
    const PDFObjectName* GetFFilterName() const noexcept { return fFilterName_.get(); }
    PDFObjectArray* GetFFilterArray() noexcept { return fFilterArray_.get(); }
    const PDFObjectArray* GetFFilterArray() const noexcept { return fFilterArray_.get(); }
    void SetFFilterName(const PDFObjectName* name);
    void SetFFilterArray(const PDFObjectArray* array);
    PDFObjectDictionary* GetFDecodeParmsDictionary() noexcept {
        return fDecodeParmsDictionary_.get();
    }
    const PDFObjectDictionary* GetFDecodeParmsDictionary() const noexcept {
        return fDecodeParmsDictionary_.get();
    }
    PDFObjectArray* GetFDecodeParmsArray() noexcept { return fDecodeParmsArray_.get(); }
    const PDFObjectArray* GetFDecodeParmsArray() const noexcept { return fDecodeParmsArray_.get(); }
    void SetFDecodeParmsDictionary(const PDFObjectDictionary* parameters);
    void SetFDecodeParmsArray(const PDFObjectArray* parameters);
    int32_t GetDL() const noexcept { return dl_; }
    void SetDL(int32_t dl) noexcept { dl_ = dl; }
    // The kind of the /Filter name; SFK_None when /Filter is no name or an unknown one.
    StreamFilterKind GetFilterKind() const noexcept;

    // The other entries, as a dictionary's.
    const PDFDictionaryEntries& GetEntries() const noexcept { return others_.GetEntries(); }
    PDFObject* GetObject(std::string_view key) { return others_.GetObject(key); }
    const PDFObject* GetObject(std::string_view key) const { return others_.GetObject(key); }
    // Keys that describe the data (Length, Filter, DecodeParms, DP, F, FFilter, FDecodeParms,
    // DL) go to their entries as the reader's constructor takes them, so that no key is ever
    // written twice; the others are stored as a dictionary stores them.
    void SetObject(std::string_view key, const PDFObject& object);
    std::unique_ptr<PDFObject> RemoveObject(std::string_view key) {
        return others_.RemoveObject(key);
    }
    bool RemoveMetadata() { return others_.RemoveMetadata(); }

    // Writes the dictionary and the data; data state 3 is Flate-compressed first. Afterwards the
    // data is released and the data offset says where it was written.
    void Save(OutputBuffer& out) override;
    std::unique_ptr<PDFObject> Clone() const override;
    // Streams compare by data offset only: equal offsets answer true, others throw.
    bool IsEqual(const PDFObject* other) const override;

private:
    struct FreeDeleter {
        void operator()(uint8_t* data) const noexcept { std::free(data); }
    };

    PDFObjectStream(const PDFObjectStream& other);
    // Takes one dictionary entry as the reader's constructor does; replace also drops the
    // entry's other forms (for SetObject). Answers the failure message, or null.
    const char* TakeEntry(std::string_view key, const PDFObject& value, bool replace);
    void CompressForSave();
    void ReleaseAfterSave() noexcept;

    bool lengthKnown_ = true;
    uint64_t dataOffset_ = 0;
    uint32_t objectNumber_ = 0;
    uint16_t generation_ = 0;
    std::unique_ptr<PDFObjectReference> lengthReference_;
    std::unique_ptr<PDFObjectName> filterName_;
    std::unique_ptr<PDFObjectArray> filterArray_;
    std::unique_ptr<PDFObjectReference> filterReference_;
    std::unique_ptr<PDFObjectDictionary> decodeParmsDictionary_;
    std::unique_ptr<PDFObjectArray> decodeParmsArray_;
    std::unique_ptr<PDFObjectReference> fileSpecification_;
    std::unique_ptr<PDFObjectName> fFilterName_;
    std::unique_ptr<PDFObjectArray> fFilterArray_;
    std::unique_ptr<PDFObjectDictionary> fDecodeParmsDictionary_;
    std::unique_ptr<PDFObjectArray> fDecodeParmsArray_;
    int32_t dl_ = 0;
    PDFObjectDictionary others_;
    std::u16string sourcePath_;
    std::unique_ptr<uint8_t, FreeDeleter> data_;
    uint32_t dataSize_ = 0;
    StreamDataState dataState_ = StreamDataState::NotLoaded;
    bool dataKept_ = false;
    int32_t length_ = 0;
};

}  // namespace Core
