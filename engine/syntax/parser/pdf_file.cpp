#include "engine/syntax/parser/pdf_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <exception>
#include <limits>
#include <string>
#include <system_error>

#include "engine/base/runtime/access_gate.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/guid_name.h"
#include "engine/base/runtime/hex.h"
#include "engine/base/runtime/input_buffer.h"
#include "engine/security/encryption/crypt_system.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/dictionary_outline.h"
#include "engine/syntax/parser/indirect_object_store.h"
#include "engine/syntax/parser/memory_view_input_buffer.h"
#include "engine/syntax/parser/object_stream_cache.h"
#include "engine/syntax/parser/token_reader.h"
#include "engine/syntax/parser/xref_table.h"

namespace Core {

namespace {

constexpr int64_t kHeaderWindow = 256;
constexpr std::string_view kHeaderId = "%PDF-";
constexpr int64_t kStartxrefBlock = 65535;
constexpr std::string_view kStartxref = "startxref";
constexpr int32_t kObjectBufferCapacity = 4096;
// Nested loads on one thread: an indirect /Length, an object stream, and what they need in turn.
constexpr size_t kMaxLoadDepth = 32;

// Marks a number as being loaded for the scope of its load.
class LoadingScope {
public:
    LoadingScope(std::vector<uint32_t>& loading, uint32_t number) : loading_(loading) {
        loading_.push_back(number);
    }
    ~LoadingScope() { loading_.pop_back(); }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    std::vector<uint32_t>& loading_;
};

int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return sum;
}

// Why a file did not open, in the system's own words ("No such file or directory", "Permission
// denied"), as every other program here says it.
std::string OpenFailure(const File& file) {
    return std::generic_category().message(file.GetOpenError());
}

}  // namespace

PDFFile::PDFFile(AccessGate* ownerLock)
    : ownerLock_(ownerLock), objectStreams_(std::make_unique<ObjectStreamCache>()) {}

PDFFile::~PDFFile() {
    // Objects in the store may refer to nothing of the file; drop them before the file closes.
    store_.reset();
    file_.Close();
}

PDFObject* PDFFile::NullObject() {
    // Built on first use; function-local statics are initialised once even under concurrency.
    static PDFObjectNull null;
    return &null;
}

// ---- Load ------------------------------------------------------------------------------------

void PDFFile::Load(const std::filesystem::path& path) {
    if (!file_.Open(path, true)) {
        CORE_THROW(CFile_Exception, 7, OpenFailure(file_));
    }
    fileSize_ = file_.GetSize();
    DropOutlineWindow();
    identifierMade_ = false;
    Load_PDF_File_Header();
    LoadXrefChain();
    CreateCryptSystem();
}

void PDFFile::Load(const std::filesystem::path& path, std::shared_ptr<CryptSystem> security) {
    if (!file_.Open(path, true)) {
        CORE_THROW(CFile_Exception, 7, OpenFailure(file_));
    }
    fileSize_ = file_.GetSize();
    DropOutlineWindow();
    identifierMade_ = false;
    Load_PDF_File_Header();
    LoadXrefChain();
    cryptSystem_ = std::move(security);
}

void PDFFile::Load_PDF_File_Header() {
    // A few bytes more than the window: the version digits of a header found at its very end
    // lie beyond it and read as 0.
    uint8_t bytes[kHeaderWindow + 8] = {};
    // A file shorter than the window is searched as far as it goes: the smallest complete PDF
    // files take well under 256 bytes.
    const int64_t window = std::min(kHeaderWindow, fileSize_);
    file_.Seek(0);
    if (!file_.Read(bytes, window)) {
        const std::string reason = std::generic_category().message(errno != 0 ? errno : EIO);
        CORE_THROW(CFile_Exception, 8, "the start of the file cannot be read: " + reason);
    }
    for (int64_t position = 0; position + static_cast<int64_t>(kHeaderId.size()) <= window;
         ++position) {
        if (std::memcmp(bytes + position, kHeaderId.data(), kHeaderId.size()) == 0) {
            headerOffset_ = static_cast<int32_t>(position);
            versionMajor_ = static_cast<int8_t>(bytes[position + 5] - '0');
            versionMinor_ = static_cast<int8_t>(bytes[position + 7] - '0');
            return;
        }
    }
    CORE_THROW(CFile_Exception, 8, "PDF header id missing");
}

void PDFFile::LoadXrefChain() {
    // The last "startxref" of the file, searched backwards block by block over the whole file;
    // consecutive blocks overlap so that a keyword across a block boundary is found too.
    const int64_t size = fileSize_;
    const int64_t window = std::min(size, kStartxrefBlock);
    std::vector<uint8_t> block(static_cast<size_t>(window + kStartxref.size()));
    int64_t found = -1;
    int64_t blockEnd = size;
    while (blockEnd > 0 && found < 0) {
        const int64_t blockStart = std::max<int64_t>(0, blockEnd - window);
        const int64_t readEnd =
            std::min(size, blockEnd + static_cast<int64_t>(kStartxref.size()) - 1);
        int64_t got = 0;
        if (!file_.ReadAt(block.data(), readEnd - blockStart, blockStart, got) || got <= 0) {
            break;
        }
        for (int64_t i = got - static_cast<int64_t>(kStartxref.size()); i >= 0; --i) {
            if (block[static_cast<size_t>(i)] == 's' &&
                std::memcmp(block.data() + i, kStartxref.data(), kStartxref.size()) == 0) {
                found = blockStart + i;
                break;
            }
        }
        blockEnd = blockStart;
    }

    // Without "startxref" there is no cross-reference part to begin with: the tokenizer's
    // failure at the end of the file ("Buffer is empty") would not say so.
    if (found < 0) {
        CORE_THROW(CToken_Exception, 26,
                   "no \"startxref\" in the file: it is cut short, or its cross-reference part "
                   "is missing");
    }
    const int64_t numberAt = found + static_cast<int64_t>(kStartxref.size());
    FileInputBuffer buffer(&file_, numberAt, kObjectBufferCapacity);
    int64_t value = 0;
    if (!CToken::Load_Token_Int(buffer, value)) {
        value = 0;
    }
    startxrefOffset_ = SaturatingAdd(value, headerOffset_);

    xrefTable_ = std::make_unique<CPDF_Xref_Table>();
    // Objects read while the chain is followed (an indirect /Length of a cross-reference stream)
    // need a store already; its next number is set once the trailer's Size is known.
    store_ = std::make_unique<IndirectObjectStore>(0);
    int64_t offset = startxrefOffset_;
    while (Load_One_Xref(offset)) {
    }

    // New objects are numbered from the trailer's Size; a Size smaller than the numbers in use
    // would give new objects the numbers of existing ones.
    int64_t next = std::max<int64_t>(xrefTable_->GetSize(), 1);
    if (xrefTable_->CountEntries() > 0) {
        next = std::max<int64_t>(next, static_cast<int64_t>(xrefTable_->GetMaxNumber()) + 1);
    }
    store_->SetNextNumber(
        static_cast<int32_t>(std::min<int64_t>(next, std::numeric_limits<int32_t>::max())));
    // A table looked for while the chain was read indexed the file's objects too.
    KeepNewNumbersPastHeaders();
    MakeFileIdentifier();
}

bool PDFFile::Load_One_Xref(int64_t& offset) {
    sectionOffsets_.push_back(offset);
    sectionsRead_.insert(offset);
    FileInputBuffer buffer(&file_, std::max<int64_t>(0, offset), kObjectBufferCapacity);
    TokenReader reader(buffer);
    const bool newest = sectionOffsets_.size() == 1;
    if (offset >= 0 && reader.PeekIs(TK_Keyword, CToken::KW_Xref)) {
        if (newest) {
            newestSectionIsStream_ = false;
        }
        reader.Skip();
        // Subsections until the trailer. A token that is neither a subsection header nor the
        // trailer ends the loop, and the missing trailer ends the load.
        for (;;) {
            if (reader.PeekIs(TK_Keyword, CToken::KW_Trailer) || !reader.PeekIs(TK_Int)) {
                break;
            }
            CTokenData first;
            reader.Next(first);
            if (reader.PeekIs(TK_Int)) {
                CTokenData count;
                reader.Next(count);
                // Each entry takes 20 bytes of the file: a count beyond what the rest of the
                // file can hold is not trusted with memory.
                const int64_t room = (fileSize_ - reader.Buffer().GetPosition()) / 20;
                xrefTable_->ReserveEntries(first.integer, std::min(count.integer, room));
                xrefTable_->ReadSubsection(reader.Buffer(), first.integer, count.integer);
            }
        }
        Load_Trailer(reader);
        if (const int64_t xrefStm = xrefTable_->GetXRefStm(); xrefStm != 0) {
            // The hybrid file's stream only fills numbers the classic part left open; the chain
            // goes on with this section's Prev, whatever the stream says.
            const int64_t prev = xrefTable_->GetPrev();
            xrefTable_->SetXRefStm(0);
            int64_t streamOffset = SaturatingAdd(xrefStm, headerOffset_);
            if (!sectionsRead_.contains(streamOffset)) {
                Load_One_Xref(streamOffset);
            }
            xrefTable_->SetPrev(prev);
            xrefTable_->SetXRefStm(0);
        }
    } else {
        CTokenData number;
        CTokenData generation;
        CTokenData keyword;
        bool header = false;
        try {
            header = offset >= 0 && reader.Next(number) && number.kind == TK_Int &&
                     reader.Next(generation) && generation.kind == TK_Int && reader.Next(keyword) &&
                     keyword.kind == TK_Keyword && keyword.keyword == CToken::KW_Obj;
        } catch (const CCore_Exception&) {
            header = false;
        }
        if (!header) {
            // A "startxref" a few bytes off its table (one too many, say) names the middle of
            // a line: the file's last table stands in for it, as for a number that names no
            // cross-reference stream below. An offset beyond the file names nothing at all.
            if (newest && offset < fileSize_ && TakeLastTableInstead(offset)) {
                return true;
            }
            CORE_THROW(CToken_Exception, 30, "Failed to load xref");
        }
        if (newest) {
            newestSectionIsStream_ = true;
        }
        CTokenData token;
        reader.Next(token);
        std::unique_ptr<PDFObject> object =
            Get_Obj_From_Token(reader, token, static_cast<uint32_t>(number.integer),
                               static_cast<uint16_t>(generation.integer), {});
        const auto* stream = object->GetType() == EPOT_Stream
                                 ? static_cast<const PDFObjectStream*>(object.get())
                                 : nullptr;
        if (newest && (stream == nullptr || stream->GetObject("W") == nullptr)) {
            // "startxref" names an object that is no cross-reference stream (its number is
            // wrong, or missing: 0 names the file's first object): the file's last table
            // stands in for it.
            if (TakeLastTableInstead(offset)) {
                return true;
            }
        }
        xrefTable_->ReadXrefStream(object.get(), *this);
    }

    // The chain ends at a Prev of 0, at a Prev naming this section, and at any section read
    // before (a loop through several sections).
    const int64_t prev = xrefTable_->GetPrev();
    if (prev == 0) {
        return false;
    }
    const int64_t next = SaturatingAdd(prev, headerOffset_);
    if (next == offset || sectionsRead_.contains(next)) {
        return false;
    }
    offset = next;
    return true;
}

bool PDFFile::TakeLastTableInstead(int64_t& offset) {
    const int64_t table = FindLastTable();
    if (table < 0 || sectionsRead_.contains(table)) {
        return false;
    }
    sectionOffsets_.clear();
    sectionsRead_.clear();
    startxrefOffset_ = table;
    offset = table;
    return true;
}

void PDFFile::Load_Trailer(TokenReader& reader) {
    CTokenData token;
    bool found = false;
    try {
        found =
            reader.Next(token) && token.kind == TK_Keyword && token.keyword == CToken::KW_Trailer;
    } catch (const CCore_Exception&) {
        found = false;
    }
    if (!found) {
        CORE_THROW(CTrailer_Exception, 12, "There is no trailer in file");
    }
    try {
        found = reader.Next(token) && token.kind == TK_Dictionary_Begin;
    } catch (const CCore_Exception&) {
        found = false;
    }
    if (!found) {
        CORE_THROW(CTrailer_Exception, 13, "Dictionary");
    }
    std::unique_ptr<PDFObjectDictionary> trailer = Load_Dictionary(reader, 0, 0);
    xrefTable_->ReadTrailer(*trailer);
}

PDFObject* PDFFile::ResolveTrailerValue(PDFObject* value) {
    if (value != nullptr && value->GetType() == EPOT_Reference) {
        return LoadObjByRef(*static_cast<PDFObjectReference*>(value));
    }
    return value;
}

void PDFFile::MakeFileIdentifier() {
    const PDFObject* id = ResolveTrailerValue(xrefTable_->GetID());
    if (id != nullptr && id->GetType() == EPOT_Array) {
        return;
    }
    // Two new identifiers of 16 bytes each; the writer saves them with the file.
    identifierMade_ = true;
    auto array = std::make_unique<PDFObjectArray>();
    for (int i = 0; i < 2; ++i) {
        std::string bytes;
        const std::string digits = NewGuidName();
        if (!digits.empty()) {
            HexDecode(digits, bytes);
        }
        array->Add(std::make_unique<PDFObjectHexString>(std::move(bytes)));
    }
    xrefTable_->SetID(std::move(array));
}

void PDFFile::CreateCryptSystem() {
    const PDFObject* encrypt = ResolveTrailerValue(xrefTable_->GetEncrypt());
    const PDFObject* id = ResolveTrailerValue(xrefTable_->GetID());
    const bool encrypted = encrypt != nullptr && encrypt->GetType() == EPOT_Dictionary;
    // The keys of a file without an ID use an empty one; an ID made for it while loading takes
    // no part, and an encrypted file is saved without one so that its keys still hold.
    cryptSystem_ = std::make_shared<CryptSystem>(
        encrypted ? static_cast<const PDFObjectDictionary*>(encrypt) : nullptr,
        !identifierMade_ && id != nullptr && id->GetType() == EPOT_Array
            ? static_cast<const PDFObjectArray*>(id)
            : nullptr,
        *this);
    if (identifierMade_ && cryptSystem_->IsEncrypted()) {
        xrefTable_->SetID(std::unique_ptr<PDFObject>());
    }
}

// ---- Access ----------------------------------------------------------------------------------

void PDFFile::AcquireAccess() {
    // Each user joins the gate's shared users; the gate is thus held shared from the first
    // user's arrival to the last one's departure, and no user waits for the gate while it
    // holds the own section (the owner, inside the gate, may be loading under it).
    if (ownerLock_ != nullptr) {
        ownerLock_->AcquireShared();
    }
    accessCount_.fetch_add(1, std::memory_order_acq_rel);
}

void PDFFile::AcquireAccessBehindOwner() {
    if (ownerLock_ != nullptr) {
        ownerLock_->AcquireSharedBehindOwner();
    }
    accessCount_.fetch_add(1, std::memory_order_acq_rel);
}

void PDFFile::ReleaseAccess() {
    int32_t count = accessCount_.load(std::memory_order_acquire);
    do {
        if (count <= 0) {
            return;  // unpaired release
        }
    } while (!accessCount_.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel));
    if (ownerLock_ != nullptr) {
        ownerLock_->ReleaseShared();
    }
}

// ---- Objects ---------------------------------------------------------------------------------

PDFObject* PDFFile::LoadObjByRef(const PDFObjectReference& reference) {
    AccessGuard access(*this);
    if (store_ == nullptr || xrefTable_ == nullptr) {
        return NullObject();
    }
    const uint32_t number = reference.GetObjectNumber();
    if (PDFObjectIndirect* found = store_->Find(number)) {
        return found->GetObject() != nullptr ? found->GetObject().get() : NullObject();
    }
    if (store_->IsBroken(number)) {
        return NullObject();
    }
    const XrefEntry* entry = xrefTable_->FindEntry(number);
    XrefEntry copy = entry != nullptr ? *entry : XrefEntry{};

    Locker hold(ownSection_);
    // Another thread may have read it while this one waited.
    if (PDFObjectIndirect* found = store_->Find(number)) {
        return found->GetObject() != nullptr ? found->GetObject().get() : NullObject();
    }
    if (entry == nullptr) {
        // A number no section lists, not even as free: the section that listed it was not
        // reached (a Prev that is no number, a startxref that misses its table). The object is
        // read where its header stands, as other readers do; without one it is null.
        const int64_t header = FindObjectHeader(number);
        if (header < 0) {
            return NullObject();
        }
        copy = XrefEntry{header - headerOffset_, 0, 1};
    }
    // A number met again while it is being loaded is a loop in the file (an object stream
    // inside itself, a /Length inside the stream it measures): it reads as null.
    if (loading_.size() >= kMaxLoadDepth ||
        std::find(loading_.begin(), loading_.end(), number) != loading_.end()) {
        return NullObject();
    }
    if (store_->IsBroken(number)) {
        return NullObject();
    }
    LoadingScope scope(loading_, number);
    parseCount_.fetch_add(1, std::memory_order_relaxed);
    std::string reason;
    try {
        if (copy.type == 1) {
            return LoadFromFile(number, copy);
        }
        if (copy.type == 2) {
            if (PDFObject* object = LoadFromObjectStream(number, copy, reason);
                object != NullObject()) {
                return object;
            }
        }
    } catch (const std::exception& failure) {
        // A broken object reads as null; the error stays in the engine trace, and its reason
        // with the number, for a save that would leave the object out.
        reason = FailureReason(failure);
    }
    // Read as null until the file changes: a broken object named many times is parsed once.
    if (copy.type == 1 || copy.type == 2) {
        store_->MarkBroken(number, std::move(reason));
    }
    return NullObject();
}

std::unique_ptr<PDFObject> PDFFile::ReadUnstored(const PDFObjectReference& reference) {
    AccessGuard access(*this);
    if (store_ == nullptr || xrefTable_ == nullptr) {
        return nullptr;
    }
    const uint32_t number = reference.GetObjectNumber();
    const XrefEntry* found = xrefTable_->FindEntry(number);
    if (found == nullptr || (found->type != 1 && found->type != 2)) {
        return nullptr;
    }
    const XrefEntry entry = *found;
    Locker hold(ownSection_);
    // Objects in memory are looked for under the own section, where loaders add them. Inside
    // another load the object is that load's to read.
    if (store_->Find(number) != nullptr || store_->IsBroken(number) || !loading_.empty()) {
        return nullptr;
    }
    LoadingScope scope(loading_, number);
    parseCount_.fetch_add(1, std::memory_order_relaxed);
    std::unique_ptr<PDFObject> object;
    try {
        std::string reason;
        if (entry.type == 1) {
            LoadFromFile(number, entry, &object);
        } else {
            LoadFromObjectStream(number, entry, reason, &object);
        }
    } catch (const std::exception&) {
        // LoadObjByRef reads it again and keeps the reason it is broken.
        return nullptr;
    }
    return object;
}

PDFObject* PDFFile::LoadFromFile(uint32_t number, const XrefEntry& entry,
                                 std::unique_ptr<PDFObject>* unstored) {
    const int64_t offset = SaturatingAdd(entry.offset, headerOffset_);
    // Loads nest (an indirect /Length, an object stream) one level per number being loaded.
    const size_t level = loading_.size() - 1;
    if (readBlocks_.size() <= level) {
        readBlocks_.resize(level + 1);
    }
    if (!readBlocks_[level]) {
        readBlocks_[level] = std::make_unique_for_overwrite<uint8_t[]>(kObjectBufferCapacity);
    }
    PDFObjectIndirect* indirect = nullptr;
    // Whether the object's header was found there and the object read.
    const auto loadAt = [&](int64_t at) {
        FileInputBuffer buffer(&file_, at, kObjectBufferCapacity, readBlocks_[level].get());
        TokenReader reader(buffer);
        CTokenData token;
        bool matches = false;
        try {
            matches = reader.Next(token) && token.kind == TK_Int && token.integer == number;
        } catch (const CCore_Exception&) {
            matches = false;
        }
        if (matches) {
            indirect = Load_Indirect_Object(reader, number, unstored);
        }
        return matches;
    };
    bool read = entry.offset >= 0 && offset < fileSize_ && loadAt(offset);
    if (!read) {
        // The entry's offset does not hold the object (a table written wrong, bytes added or
        // taken out before it): the object is read where its header stands in the file.
        const int64_t found = FindObjectHeader(number);
        if (found >= 0 && found != offset) {
            read = loadAt(found);
        }
    }
    if (!read) {
        CORE_THROW(CObjects_Exception, 17, "Reference and object number mismatch");
    }
    if (indirect == nullptr) {
        return NullObject();
    }
    return indirect->GetObject() != nullptr ? indirect->GetObject().get() : NullObject();
}

namespace {

bool IsHeaderSpace(uint8_t c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
}

// The header's pairs of plain numbers, as they are nearly always written: digits apart by
// white space. False at anything else (a comment, a sign, a number the tokens would read
// otherwise), with `pairs` then unspecified: the tokens read the header instead.
bool ReadPlainHeader(std::span<const uint8_t> data, int64_t count,
                     std::vector<DecodedObjectStream::Pair>& pairs) {
    // Digits enough for any object number or offset, few enough not to overflow.
    constexpr size_t kMaxDigits = 18;
    const uint8_t* at = data.data();
    const uint8_t* const end = at + data.size();
    auto number = [&](uint64_t& value) {
        while (at < end && IsHeaderSpace(*at)) {
            ++at;
        }
        const uint8_t* const start = at;
        value = 0;
        while (at < end && static_cast<uint8_t>(*at - '0') < 10 &&
               static_cast<size_t>(at - start) < kMaxDigits) {
            value = value * 10 + static_cast<uint64_t>(*at - '0');
            ++at;
        }
        return at > start && (at == end || IsHeaderSpace(*at));
    };
    for (int64_t i = 0; i < count; ++i) {
        uint64_t objectNumber = 0;
        uint64_t offset = 0;
        if (!number(objectNumber) || !number(offset)) {
            return false;
        }
        pairs.push_back({static_cast<uint32_t>(objectNumber), offset});
    }
    return true;
}

}  // namespace

std::unique_ptr<DecodedObjectStream> PDFFile::DecodeObjectStream(uint32_t streamNumber) {
    PDFObject* container = LoadObjByRef(PDFObjectReference(streamNumber, 0));
    if (container->GetType() != EPOT_Stream) {
        return nullptr;
    }
    auto& stream = static_cast<PDFObjectStream&>(*container);
    auto fresh = std::make_unique<DecodedObjectStream>();
    fresh->number = streamNumber;
    // Data someone else brought into memory stays theirs; data loaded here is taken over, and
    // the stream stays registered without it.
    const bool hadData = stream.GetDataState() != StreamDataState::NotLoaded;
    objectStreamDecodes_.fetch_add(1, std::memory_order_relaxed);
    const bool loaded = LoadStreamData(stream);
    if (loaded) {
        const size_t size = stream.GetDataSize();
        uint8_t* taken = hadData ? nullptr : stream.ReleaseData();
        fresh->data = taken != nullptr ? MallocBuffer(taken, size)
                                       : MallocBuffer::CopyOf(std::span<const uint8_t>(
                                             stream.GetData(), stream.GetDataSize()));
    }
    if (!hadData) {
        stream.FreeData();
    }
    if (!loaded) {
        return nullptr;
    }
    const PDFObjectNumber* count =
        stream.GetObject("N") != nullptr ? stream.GetObject("N")->AsNumber(*this) : nullptr;
    const PDFObjectNumber* first =
        stream.GetObject("First") != nullptr ? stream.GetObject("First")->AsNumber(*this) : nullptr;
    const int64_t pairs = count != nullptr ? count->GetInteger() : 0;
    fresh->first = first != nullptr && first->GetInteger() > 0
                       ? static_cast<uint64_t>(first->GetInteger())
                       : 0;
    // Each pair takes at least four bytes ("1 0 "); a larger count cannot be true.
    fresh->pairs.reserve(static_cast<size_t>(
        std::clamp<int64_t>(pairs, 0, static_cast<int64_t>(fresh->data.Size() / 4 + 1))));
    if (ReadPlainHeader(fresh->data.Span(), pairs, fresh->pairs)) {
        return fresh;
    }
    fresh->pairs.clear();
    MemoryViewInputBuffer header(fresh->data.Data(), fresh->data.Size());
    TokenReader reader(header);
    try {
        CTokenData objectNumber;
        CTokenData objectOffset;
        for (int64_t i = 0; i < pairs; ++i) {
            if (!reader.Next(objectNumber) || objectNumber.kind != TK_Int ||
                !reader.Next(objectOffset) || objectOffset.kind != TK_Int ||
                objectNumber.integer < 0 || objectOffset.integer < 0) {
                break;
            }
            fresh->pairs.push_back({static_cast<uint32_t>(objectNumber.integer),
                                    static_cast<uint64_t>(objectOffset.integer)});
        }
    } catch (const CCore_Exception&) {
        // The pairs read before the damage stay usable.
    }
    return fresh;
}

const DecodedObjectStream* PDFFile::DecodedObjectStreamOf(const XrefEntry& entry) {
    if (entry.offset < 0 || entry.offset > std::numeric_limits<uint32_t>::max()) {
        return nullptr;
    }
    const auto streamNumber = static_cast<uint32_t>(entry.offset);
    if (const DecodedObjectStream* decoded = objectStreams_->Find(streamNumber)) {
        return decoded;
    }
    std::unique_ptr<DecodedObjectStream> fresh =
        outlineStream_ != nullptr && outlineStream_->number == streamNumber
            ? std::move(outlineStream_)
            : DecodeObjectStream(streamNumber);
    return fresh != nullptr ? objectStreams_->Add(std::move(fresh)) : nullptr;
}

const DecodedObjectStream* PDFFile::OutlineObjectStreamOf(const XrefEntry& entry) {
    if (entry.offset < 0 || entry.offset > std::numeric_limits<uint32_t>::max()) {
        return nullptr;
    }
    const auto streamNumber = static_cast<uint32_t>(entry.offset);
    if (const DecodedObjectStream* decoded = objectStreams_->Find(streamNumber)) {
        return decoded;
    }
    if (outlineStream_ == nullptr || outlineStream_->number != streamNumber) {
        outlineStream_.reset();
        outlineStream_ = DecodeObjectStream(streamNumber);
    }
    return outlineStream_.get();
}

PDFObject* PDFFile::LoadFromObjectStream(uint32_t number, const XrefEntry& entry,
                                         std::string& reason,
                                         std::unique_ptr<PDFObject>* unstored) {
    const DecodedObjectStream* decoded = DecodedObjectStreamOf(entry);
    if (decoded == nullptr) {
        reason = "its object stream " + std::to_string(entry.offset) + " cannot be read";
        return NullObject();
    }
    // A stream that does not hold the number answers null rather than another object.
    uint64_t offset = 0;
    if (!decoded->Locate(number, entry.generation, offset)) {
        reason = "not in its object stream " + std::to_string(entry.offset);
        return NullObject();
    }
    MemoryViewInputBuffer buffer(decoded->data.Data() + offset, decoded->data.Size() - offset);
    TokenReader reader(buffer);
    reader.allowStreams = false;
    CTokenData token;
    reader.Next(token);
    // Strings inside object streams were decrypted with their stream: number 0.
    std::unique_ptr<PDFObject> object =
        Get_Obj_From_Token(reader, token, 0, 0, {}, unstored == nullptr);
    if (unstored != nullptr) {
        *unstored = std::move(object);
        return NullObject();
    }
    PDFObjectIndirect* indirect = store_->AddLoaded(number, 0, std::move(object));
    return indirect->GetObject().get();
}

std::string_view PDFFile::OutlineBytes(int64_t offset, int64_t count) {
    const int64_t windowEnd = outlineWindowStart_ + static_cast<int64_t>(outlineWindowSize_);
    if (outlineWindowStart_ < 0 || offset < outlineWindowStart_ || offset + count > windowEnd) {
        // The dictionaries of a page tree mostly follow each other in the file: a read that
        // goes on from the window takes a large part of the file at once, so that a tree of
        // thousands of pages costs a few reads instead of one a page. A read elsewhere takes
        // only what it needs.
        constexpr int64_t kSequentialBytes = 64 * 1024;
        const bool onwards = outlineWindowStart_ >= 0 && offset >= outlineWindowStart_ &&
                             offset <= windowEnd + kSequentialBytes;
        const int64_t size =
            std::min(fileSize_ - offset, std::max(count, onwards ? kSequentialBytes : count));
        // The read overwrites the window: it is not cleared first.
        const auto room = static_cast<size_t>(std::max<int64_t>(size, 0));
        if (room > outlineWindowCapacity_) {
            outlineWindow_ = std::make_unique_for_overwrite<char[]>(room);
            outlineWindowCapacity_ = room;
        }
        int64_t read = 0;
        outlineReads_.fetch_add(1, std::memory_order_relaxed);
        if (size <= 0 || !file_.ReadAt(outlineWindow_.get(), size, offset, read)) {
            read = 0;
        }
        outlineWindowSize_ = static_cast<size_t>(std::max<int64_t>(read, 0));
        outlineWindowStart_ = read > 0 ? offset : -1;
        if (read <= 0) {
            return {};
        }
    }
    const size_t from = static_cast<size_t>(offset - outlineWindowStart_);
    return std::string_view(outlineWindow_.get(), outlineWindowSize_)
        .substr(from, static_cast<size_t>(count));
}

bool PDFFile::ReadOutline(const PDFObjectReference& reference, DictionaryOutline& outline) {
    AccessGuard access(*this);
    if (store_ == nullptr || xrefTable_ == nullptr) {
        return false;
    }
    const uint32_t number = reference.GetObjectNumber();
    // An object known broken, or one in memory (read, changed or new: looked for under the own
    // section, where loaders add them), is the parser's to answer.
    if (store_->IsBroken(number)) {
        return false;
    }
    const XrefEntry* found = xrefTable_->FindEntry(number);
    if (found == nullptr) {
        return false;
    }
    const XrefEntry entry = *found;
    Locker hold(ownSection_);
    if (store_->Find(number) != nullptr || !loading_.empty()) {
        return false;
    }
    try {
        if (entry.type == 2) {
            const DecodedObjectStream* decoded = OutlineObjectStreamOf(entry);
            uint64_t offset = 0;
            if (decoded == nullptr || !decoded->Locate(number, entry.generation, offset)) {
                return false;
            }
            return outline.Read(
                std::string_view(reinterpret_cast<const char*>(decoded->data.Data()) + offset,
                                 decoded->data.Size() - offset));
        }
        if (entry.type != 1 || entry.offset < 0) {
            return false;
        }
        // Page and node dictionaries are short: one read of the file holds them.
        constexpr int64_t kOutlineBytes = 2048;
        const int64_t offset = SaturatingAdd(entry.offset, headerOffset_);
        if (offset >= fileSize_) {
            return false;
        }
        const int64_t want = std::min(kOutlineBytes, fileSize_ - offset);
        const std::string_view text = OutlineBytes(offset, want);
        if (text.empty()) {
            return false;
        }
        // "N G obj" of this very object, then the dictionary.
        char written[32];
        char* end = std::to_chars(written, written + sizeof written, number).ptr;
        *end++ = ' ';
        end = std::to_chars(end, written + sizeof written, entry.generation).ptr;
        const std::string_view tail = " obj";
        end = std::copy(tail.begin(), tail.end(), end);
        const std::string_view header(written, static_cast<size_t>(end - written));
        size_t start = 0;
        while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) {
            ++start;
        }
        if (text.compare(start, header.size(), header) != 0) {
            return false;
        }
        start += header.size();
        return start < text.size() &&
               (std::isspace(static_cast<unsigned char>(text[start])) || text[start] == '<') &&
               outline.Read(text.substr(start));
    } catch (const std::exception&) {
        return false;
    }
}

bool PDFFile::HasObject(const PDFObjectReference& reference) {
    AccessGuard access(*this);
    if (store_ != nullptr && store_->Find(reference.GetObjectNumber()) != nullptr) {
        return true;
    }
    return xrefTable_ != nullptr && xrefTable_->Contains(reference.GetObjectNumber());
}

std::shared_ptr<PDFObjectReference> PDFFile::AddIndirectObject(std::shared_ptr<PDFObject> object) {
    if (store_ == nullptr) {
        store_ = std::make_unique<IndirectObjectStore>(1);
    }
    std::shared_ptr<PDFObjectIndirect> indirect = store_->AddNew(std::move(object));
    return std::make_shared<PDFObjectReference>(indirect->GetObjectNumber(), 0);
}

void PDFFile::SetObject(std::shared_ptr<PDFObject> object, uint32_t number,
                        uint16_t /*generation*/) {
    if (store_ == nullptr) {
        store_ = std::make_unique<IndirectObjectStore>(1);
    }
    {
        // The decoded object streams are the loaders' (under the own section).
        Locker hold(ownSection_);
        objectStreams_->Drop(number);
        if (outlineStream_ != nullptr && outlineStream_->number == number) {
            outlineStream_.reset();
        }
    }
    store_->Set(number, std::move(object));
}

void PDFFile::MarkObjectChanged(uint32_t number) {
    if (store_ != nullptr) {
        store_->MarkChanged(number);
    }
}

void PDFFile::ClearObjectCache() {
    Locker hold(ownSection_);
    if (store_ != nullptr) {
        store_->Clear();
    }
    objectStreams_->Clear();
    outlineStream_.reset();
    // The file on disk may have been replaced by a saved copy.
    fileSize_ = file_.GetSize();
    fileIndex_.reset();
    DropOutlineWindow();
}

void PDFFile::DropOutlineWindow() {
    outlineWindow_.reset();
    outlineWindowSize_ = 0;
    outlineWindowCapacity_ = 0;
    outlineWindowStart_ = -1;
}

void PDFFile::ReplaceXrefTable(std::unique_ptr<CPDF_Xref_Table> table, int64_t startxrefOffset) {
    xrefTable_ = std::move(table);
    startxrefOffset_ = startxrefOffset;
    headerOffset_ = 0;
    sectionOffsets_ = {startxrefOffset};
    sectionsRead_ = {startxrefOffset};
    newestSectionIsStream_ = false;
}

void PDFFile::AdoptWrittenLayout(WrittenLayout& written) {
    if (!written.appended) {
        ReplaceXrefTable(std::move(written.table), written.startxrefOffset);
        return;
    }
    // An update keeps the earlier revisions where they were: the header stays where it is and
    // the new section is read first, before the ones the file had.
    xrefTable_ = std::move(written.table);
    startxrefOffset_ = written.startxrefOffset;
    sectionOffsets_.insert(sectionOffsets_.begin(), written.startxrefOffset);
    sectionsRead_.insert(written.startxrefOffset);
}

}  // namespace Core
