/*
 * Keeps a stream's dictionary entries, its data block and the state of that data together, and
 * writes them out. Entries arrive through TakeEntry, which sorts known keys into typed fields and
 * the rest into others_; the single-field setters bypass it. dataState_ steers saving: decoded
 * data is compressed and its old filter entries dropped, while data in another state goes out as
 * held, with the entries that describe it. Save ends by dropping the block, so data has to be
 * loaded or set again before another save.
 */
#include "engine/syntax/objects/pdf_object_stream.h"

#include <cstring>
#include <stdexcept>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/input_buffer.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/syntax/codecs/flate_compress.h"
#include "engine/syntax/objects/pdf_object_array.h"
#include "engine/syntax/objects/pdf_object_equal_guard.h"
#include "engine/syntax/objects/pdf_object_name.h"
#include "engine/syntax/objects/pdf_object_number.h"
#include "engine/syntax/objects/pdf_object_reference.h"
#include "engine/syntax/objects/pdf_object_resolver.h"
#include "engine/syntax/objects/pdf_syntax_writer.h"

namespace Core {

namespace {

// Indexed by StreamFilterKind, so the order has to follow the enum; the lookups in both directions
// depend on it.
constexpr const char* kFilterNames[] = {
    nullptr,           "ASCIIHexDecode", "ASCII85Decode", "LZWDecode", "FlateDecode",
    "RunLengthDecode", "CCITTFaxDecode", "JBIG2Decode",   "DCTDecode", "JPXDecode"};

// Deep copy that keeps null as null. Clone returns the base type, so the cast back relies on it
// giving an object of the same class.
template <class T>
std::unique_ptr<T> CloneOf(const T* object) {
    if (object == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<T>(static_cast<T*>(object->Clone().release()));
}

template <class T>
std::unique_ptr<T> CloneOf(const std::unique_ptr<T>& object) {
    return CloneOf(object.get());
}

// The cast is unchecked, so callers compare GetType first.
template <class T>
std::unique_ptr<T> CloneAs(const PDFObject& object) {
    return CloneOf(static_cast<const T*>(&object));
}

// The low 32 bits, as the stream fields hold them.
int32_t Low32(const PDFObject& object) {
    // 4294967301 (2^32 + 5) gives 5 and 4294967295 gives -1. The object must already be known to
    // be an Int.
    return static_cast<int32_t>(
        static_cast<uint32_t>(static_cast<const PDFObjectInt&>(object).GetInteger()));
}

// malloc(0) may return null, which callers would take for a failure, so at least one byte is
// requested. A real failure gives null, and the callers throw bad_alloc.
std::unique_ptr<uint8_t, void (*)(void*)> Allocate(size_t size) {
    return {static_cast<uint8_t*>(std::malloc(size == 0 ? 1 : size)), std::free};
}

}  // namespace

// SFK_None gives null, meaning no filter name; a kind outside the known range falls back to
// FlateDecode.
const char* StreamFilterName(StreamFilterKind kind) noexcept {
    if (kind == SFK_None) {
        return nullptr;
    }
    if (kind < SFK_ASCIIHexDecode || kind > SFK_JPXDecode) {
        return kFilterNames[SFK_FlateDecode];
    }
    return kFilterNames[kind];
}

StreamFilterKind StreamFilterKindOfName(std::string_view name) noexcept {
    // Starts past the null slot, since a string_view cannot be compared with a null pointer. The
    // match is exact and case-sensitive, so unknown and abbreviated names end as SFK_None.
    for (int32_t kind = SFK_ASCIIHexDecode; kind <= SFK_JPXDecode; ++kind) {
        if (name == kFilterNames[kind]) {
            return static_cast<StreamFilterKind>(kind);
        }
    }
    return SFK_None;
}

PDFObjectStream::PDFObjectStream() : PDFObject(EPOT_Stream) {}

PDFObjectStream::PDFObjectStream(std::u16string sourcePath)
    : PDFObject(EPOT_Stream),
      filterName_(std::make_unique<PDFObjectName>(kFilterNames[SFK_FlateDecode])),
      sourcePath_(std::move(sourcePath)),
      dataState_(StreamDataState::Stored) {}

// Takes over the block, which must suit the same deleter as the malloc blocks from Allocate. A
// null block counts as empty whatever the size. length_ reads dataSize_, so that member has to
// stay declared before it.
PDFObjectStream::PDFObjectStream(uint8_t* data, uint32_t size, StreamFilterKind kind)
    : PDFObject(EPOT_Stream),
      data_(data),
      dataSize_(data != nullptr ? size : 0),
      dataState_(StreamDataState::Stored),
      length_(static_cast<int32_t>(dataSize_)) {
    if (const char* name = StreamFilterName(kind)) {
        filterName_ = std::make_unique<PDFObjectName>(name);
    }
}

// Copies the bytes and sets no filter. As the state is Stored and not Decoded, Save writes them
// uncompressed.
PDFObjectStream::PDFObjectStream(std::string_view bytes)
    : PDFObject(EPOT_Stream),
      dataSize_(static_cast<uint32_t>(bytes.size())),
      dataState_(StreamDataState::Stored),
      length_(static_cast<int32_t>(bytes.size())) {
    if (!bytes.empty()) {
        auto block = Allocate(bytes.size());
        if (block == nullptr) {
            throw std::bad_alloc();
        }
        std::memcpy(block.get(), bytes.data(), bytes.size());
        data_.reset(block.release());
    }
}

PDFObjectStream::PDFObjectStream(const PDFObjectDictionary& dictionary)
    : PDFObject(EPOT_Stream), lengthKnown_(false) {
    // With replace false, a dictionary form and an array form of the parameters can both be kept
    // as read. The first entry of a wrong type ends construction with code 18.
    for (const auto& [key, value] : dictionary.GetEntries()) {
        if (const char* error = TakeEntry(key, *value, false)) {
            CORE_THROW(CObjects_Exception, 18, error);
        }
    }
    // A Length given by reference stays unknown until a number is set.
    lengthKnown_ = lengthReference_ == nullptr;
}

PDFObjectStream::PDFObjectStream(const PDFObjectStream& other)
    : PDFObject(other),
      lengthKnown_(other.lengthKnown_),
      dataOffset_(other.dataOffset_),
      objectNumber_(other.objectNumber_),
      generation_(other.generation_),
      lengthReference_(CloneOf(other.lengthReference_)),
      filterName_(CloneOf(other.filterName_)),
      filterArray_(CloneOf(other.filterArray_)),
      filterReference_(CloneOf(other.filterReference_)),
      decodeParmsDictionary_(CloneOf(other.decodeParmsDictionary_)),
      decodeParmsArray_(CloneOf(other.decodeParmsArray_)),
      fileSpecification_(CloneOf(other.fileSpecification_)),
      fFilterName_(CloneOf(other.fFilterName_)),
      fFilterArray_(CloneOf(other.fFilterArray_)),
      fDecodeParmsDictionary_(CloneOf(other.fDecodeParmsDictionary_)),
      fDecodeParmsArray_(CloneOf(other.fDecodeParmsArray_)),
      dl_(other.dl_),
      others_(other.others_),
      sourcePath_(other.sourcePath_),
      dataKept_(other.dataKept_),
      length_(other.length_) {
    if (other.data_ != nullptr) {
        auto block = Allocate(other.dataSize_);
        if (block == nullptr) {
            throw std::bad_alloc();
        }
        std::memcpy(block.get(), other.data_.get(), other.dataSize_);
        data_.reset(block.release());
        dataSize_ = other.dataSize_;
        dataState_ = other.dataState_;
    }
}

PDFObjectStream::~PDFObjectStream() = default;

// Files one entry under its field. Returns null on success or the error text, which the
// constructor and SetObject throw with code 18. The type is checked before a field changes, so a
// rejected entry leaves the stream as it was. With replace set, new decode parameters also drop
// the other form, dictionary or array.
const char* PDFObjectStream::TakeEntry(std::string_view key, const PDFObject& value, bool replace) {
    const PDFObjectType type = value.GetType();
    if (key == "Length") {
        if (type == EPOT_Int) {
            length_ = Low32(value);
            lengthReference_.reset();
        } else if (type == EPOT_Reference) {
            // length_ keeps its former value here; IsEmpty looks at the reference only when
            // length_ is 0.
            lengthReference_ = CloneAs<PDFObjectReference>(value);
        } else {
            return " Wrong stream format. Type Length";
        }
        if (replace) {
            lengthKnown_ = lengthReference_ == nullptr;
        }
    } else if (key == "Filter") {
        if (type != EPOT_Name && type != EPOT_Array && type != EPOT_Reference) {
            return "Wrong stream format. Type Filter";
        }
        // The three forms are cleared together because Save writes the first one present, name
        // before array before reference, and a leftover could hide the new value.
        filterName_.reset();
        filterArray_.reset();
        filterReference_.reset();
        if (type == EPOT_Name) {
            filterName_ = CloneAs<PDFObjectName>(value);
        } else if (type == EPOT_Array) {
            filterArray_ = CloneAs<PDFObjectArray>(value);
        } else {
            filterReference_ = CloneAs<PDFObjectReference>(value);
        }
    } else if (key == "DecodeParms" || key == "DP") {
        // DecodeParms wins over the abbreviated DP of the same kind, whichever comes first.
        const bool full = key == "DecodeParms";
        if (type == EPOT_Dictionary) {
            // Without replace, DP fills the field only while it is empty, whereas DecodeParms
            // overwrites it. If DP holds /K 1 and DecodeParms holds /K 2, either order ends with
            // /K 2. With replace set, the latest call wins.
            if (full || replace || decodeParmsDictionary_ == nullptr) {
                decodeParmsDictionary_ = CloneAs<PDFObjectDictionary>(value);
            }
            if (replace) {
                decodeParmsArray_.reset();
            }
        } else if (type == EPOT_Array) {
            if (full || replace || decodeParmsArray_ == nullptr) {
                decodeParmsArray_ = CloneAs<PDFObjectArray>(value);
            }
            if (replace) {
                decodeParmsDictionary_.reset();
            }
        } else {
            return "Wrong stream format. Type DecodeParms";
        }
    } else if (key == "F") {
        if (type != EPOT_Reference) {
            return "Wrong stream format. Type F";
        }
        fileSpecification_ = CloneAs<PDFObjectReference>(value);
    } else if (key == "FFilter") {
        if (type != EPOT_Name && type != EPOT_Array) {
            return "Wrong stream format. Type FFilter";
        }
        fFilterName_.reset();
        fFilterArray_.reset();
        if (type == EPOT_Name) {
            fFilterName_ = CloneAs<PDFObjectName>(value);
        } else {
            fFilterArray_ = CloneAs<PDFObjectArray>(value);
        }
    } else if (key == "FDecodeParms") {
        if (type == EPOT_Dictionary) {
            fDecodeParmsDictionary_ = CloneAs<PDFObjectDictionary>(value);
            if (replace) {
                fDecodeParmsArray_.reset();
            }
        } else if (type == EPOT_Array) {
            fDecodeParmsArray_ = CloneAs<PDFObjectArray>(value);
            if (replace) {
                fDecodeParmsDictionary_.reset();
            }
        } else {
            return "Wrong stream format. Type FDecodeParms";
        }
    } else if (key == "DL") {
        if (type != EPOT_Int) {
            return "Wrong stream format. Type DL";
        }
        dl_ = Low32(value);
    } else {
        others_.SetObject(key, value);
    }
    return nullptr;
}

void PDFObjectStream::SetObject(std::string_view key, const PDFObject& object) {
    if (const char* error = TakeEntry(key, object, true)) {
        CORE_THROW(CObjects_Exception, 18, error);
    }
}

// Takes over the block and frees the former one. dataState_ and length_ stay as they were, so they
// have to be brought in line separately.
void PDFObjectStream::SetData(uint8_t* data, uint32_t size) noexcept {
    // Handing back the block already held must not free it.
    if (data != data_.get()) {
        data_.reset(data);
    }
    // No block holds no bytes, whatever size came with it.
    dataSize_ = data != nullptr ? size : 0;
}

// Hands the block to the caller, who then owns it and must read the size beforehand, as it is
// zeroed here. Kept data is not handed out: the result is null and the stream stays unchanged.
uint8_t* PDFObjectStream::ReleaseData() noexcept {
    if (dataKept_) {
        return nullptr;
    }
    dataSize_ = 0;
    dataState_ = StreamDataState::NotLoaded;
    return data_.release();
}

void PDFObjectStream::FreeData() noexcept {
    if (dataKept_) {
        return;
    }
    data_.reset();
    dataSize_ = 0;
    dataState_ = StreamDataState::NotLoaded;
}

bool PDFObjectResolver::AppendDecodedData(PDFObjectStream& stream, std::string& out) {
    if (!LoadStreamData(stream)) {
        return false;
    }
    if (stream.GetData() != nullptr && stream.GetDataSize() > 0) {
        out.append(reinterpret_cast<const char*>(stream.GetData()), stream.GetDataSize());
    }
    stream.FreeData();
    return true;
}

std::string PDFObjectStream::GetDecodedData(PDFObjectResolver& file) {
    std::string data;
    // Goes through the resolver's virtual method, so a file that locks there covers this call too.
    // A failure becomes an exception, which keeps it apart from a stream that decodes to nothing.
    if (!file.AppendDecodedData(*this, data)) {
        throw std::runtime_error("Load Stream failed.");
    }
    return data;
}

void PDFObjectStream::SetLength(int32_t length) noexcept {
    length_ = length;
    lengthKnown_ = true;
}

void PDFObjectStream::SetLengthReference(const PDFObjectReference* reference) {
    lengthReference_ = CloneOf(reference);
}

// Judges by the length entry, not by the held block. With length_ 0, a reference to the number 120
// means not empty, while a reference that leads to no number counts as empty.
bool PDFObjectStream::IsEmpty(PDFObjectResolver& file) const {
    if (length_ != 0) {
        return false;
    }
    if (lengthReference_ == nullptr) {
        return true;
    }
    const PDFObjectNumber* number = lengthReference_->AsNumber(file);
    return number == nullptr || number->GetInteger() == 0;
}

void PDFObjectStream::SetObjectNumber(uint32_t number, uint16_t generation) noexcept {
    objectNumber_ = number;
    generation_ = generation;
}

// This setter and the ones below copy their argument, clear their field on null and leave the
// other forms alone. To switch from a name to an array, set the name to null too, since Save
// prefers the name.
void PDFObjectStream::SetFilterName(const PDFObjectName* name) {
    filterName_ = CloneOf(name);
}
void PDFObjectStream::SetFilterArray(const PDFObjectArray* array) {
    filterArray_ = CloneOf(array);
}
void PDFObjectStream::SetFilterReference(const PDFObjectReference* reference) {
    filterReference_ = CloneOf(reference);
}
void PDFObjectStream::SetDecodeParmsDictionary(const PDFObjectDictionary* parameters) {
    decodeParmsDictionary_ = CloneOf(parameters);
}
void PDFObjectStream::SetDecodeParmsArray(const PDFObjectArray* parameters) {
    decodeParmsArray_ = CloneOf(parameters);
}
void PDFObjectStream::SetFileSpecification(const PDFObjectReference* reference) {
    fileSpecification_ = CloneOf(reference);
}
void PDFObjectStream::SetFFilterName(const PDFObjectName* name) {
    fFilterName_ = CloneOf(name);
}
void PDFObjectStream::SetFFilterArray(const PDFObjectArray* array) {
    fFilterArray_ = CloneOf(array);
}
void PDFObjectStream::SetFDecodeParmsDictionary(const PDFObjectDictionary* parameters) {
    fDecodeParmsDictionary_ = CloneOf(parameters);
}
void PDFObjectStream::SetFDecodeParmsArray(const PDFObjectArray* parameters) {
    fDecodeParmsArray_ = CloneOf(parameters);
}

// Looks at the name form only: a filter held as an array or a reference gives SFK_None, so that
// result does not prove the data unfiltered.
StreamFilterKind PDFObjectStream::GetFilterKind() const noexcept {
    return filterName_ ? StreamFilterKindOfName(filterName_->GetValue()) : SFK_None;
}

void PDFObjectStream::CompressForSave() {
    // Reads the block in place, so data_ has to stay put until compression is done; SetData below
    // frees it. A failure before that point leaves the stream unchanged.
    MemoryInputBuffer input(data_.get(), dataSize_);
    CMemory_Output_Buffer output(1024);
    if (!FlateCompressBuffer(input, output)) {
        // Nothing is written yet, so the writer can abort with a clean exception.
        CORE_THROW(CObjects_Exception, 19, "Stream compression failed");
    }
    const std::string compressed = output.GetString();
    auto block = Allocate(compressed.size());
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    std::memcpy(block.get(), compressed.data(), compressed.size());
    SetData(block.release(), static_cast<uint32_t>(compressed.size()));
    // Moves the state off Decoded, or another save of these bytes would compress them a second
    // time.
    dataState_ = StreamDataState::Decrypted;
    // The data is now plain Flate: entries that described the former encoding would make a
    // later save of this object wrong.
    filterName_ = std::make_unique<PDFObjectName>(kFilterNames[SFK_FlateDecode]);
    filterArray_.reset();
    filterReference_.reset();
    decodeParmsDictionary_.reset();
    decodeParmsArray_.reset();
    fileSpecification_.reset();
    fFilterName_.reset();
    fFilterArray_.reset();
    fDecodeParmsDictionary_.reset();
    fDecodeParmsArray_.reset();
    dl_ = 0;
}

namespace {

// " " and the entry, under the key, when it is present.
void WriteEntry(OutputBuffer& out, const char* key, PDFObject* value) {
    if (value == nullptr) {
        return;
    }
    out.WriteString(key);
    out.PutChar(' ');
    value->Save(out);
}

template <class A, class B, class C = PDFObject>
PDFObject* FirstOf(A* a, B* b, C* c = nullptr) {
    if (a != nullptr) {
        return a;
    }
    if (b != nullptr) {
        return b;
    }
    return c;
}

}  // namespace

void PDFObjectStream::Save(OutputBuffer& out) {
    // Read before CompressForSave, which changes the state.
    const bool compressed = dataState_ == StreamDataState::Decoded;
    if (compressed) {
        CompressForSave();
    }
    length_ = static_cast<int32_t>(dataSize_);
    out.WriteString("<</Length ");
    WritePDFUnsigned(out, dataSize_);
    if (compressed) {
        out.WriteString("/Filter/FlateDecode");
    } else {
        WriteEntry(out, "/Filter",
                   FirstOf(filterName_.get(), filterArray_.get(), filterReference_.get()));
        WriteEntry(out, "/DecodeParms",
                   FirstOf(decodeParmsDictionary_.get(), decodeParmsArray_.get()));
        WriteEntry(out, "/F", fileSpecification_.get());
        WriteEntry(out, "/FFilter", FirstOf(fFilterName_.get(), fFilterArray_.get()));
        WriteEntry(out, "/FDecodeParms",
                   FirstOf(fDecodeParmsDictionary_.get(), fDecodeParmsArray_.get()));
        // Zero stands for no DL entry.
        if (dl_ != 0) {
            out.WriteString("/DL ");
            WritePDFInteger(out, dl_);
        }
    }
    others_.SaveEntries(out);
    out.WriteString(">>stream\r\n");
    // Taken after the line break and before the data, so it is the offset of the first data byte
    // in the output.
    dataOffset_ = static_cast<uint64_t>(out.GetPosition());
    if (dataSize_ != 0) {
        out.Write(data_.get(), dataSize_);
    }
    // This line break is not counted in Length: five data bytes give Length 5, though seven bytes
    // lie between the stream line and endstream.
    out.WriteString("\r\nendstream");
    ReleaseAfterSave();
}

// Unlike FreeData, this also drops data marked as kept, and clears the mark. The object then holds
// no bytes, so saving it again as it is would write Length 0.
void PDFObjectStream::ReleaseAfterSave() noexcept {
    dataKept_ = false;
    data_.reset();
    dataSize_ = 0;
    dataState_ = StreamDataState::NotLoaded;
}

// Copies a held block as well, so the clone can be changed, saved or freed without touching the
// original's data.
std::unique_ptr<PDFObject> PDFObjectStream::Clone() const {
    return std::unique_ptr<PDFObject>(new PDFObjectStream(*this));
}

bool PDFObjectStream::IsEqual(const PDFObject* other) const {
    PDF_OBJECT_EQUAL_GUARD(other, EPOT_Stream, "Object type isn't Stream");
    if (static_cast<const PDFObjectStream*>(other)->dataOffset_ == dataOffset_) {
        return true;
    }
    CORE_THROW(CObjects_Exception, 16, "PDFObjectStream");
}

}  // namespace Core
