#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/runtime/critical_section.h"
#include "engine/base/runtime/file.h"
#include "engine/syntax/filters/pdf_stream_file.h"
#include "engine/syntax/parser/object_builder.h"

class SaveContext;

namespace Core {

class AccessGate;
class CPDF_Xref_Table;
class CryptSystem;
class DictionaryOutline;
struct DecodedObjectStream;
class IndirectObjectStore;
class InputBuffer;
class ObjectStreamCache;
class OutputBuffer;
class PDFObject;
class PDFObjectArray;
class PDFObjectDictionary;
class PDFObjectIndirect;
class PDFObjectReference;
class PDFObjectStream;
class PDFObjectString;
class TokenReader;
struct CTokenData;
struct XrefEntry;

// The engine's access to one PDF file. Load reads the header, finds the last cross-reference
// section through "startxref", reads the chain of sections and trailers into the xref table
// and builds the security handler; from then on indirect objects are read on demand, cached in
// the object store, and stream data is read and decoded when asked for. Changed and new
// objects are kept for the next save.
//
// Offsets named by the file are relative to its "%PDF-" header, which may stand anywhere in the
// first 256 bytes.
//
// Threads: readers hold the counted access (AcquireAccess/ReleaseAccess or AccessGuard), which
// keeps the owner's gate shared while any reader is inside; the owner enters the gate itself to
// keep every reader out, for instance while it replaces the file after a save. Objects are
// parsed one at a time per file under the file's own section.
class PDFFile final : public PDFStreamFile, private ObjectBuilder::Hooks {
public:
    // Holds the counted access of a file for a scope, or nothing.
    class AccessGuard {
    public:
        // Joins the readers once no owner holds the gate.
        explicit AccessGuard(PDFFile& file) : file_(&file) { file_->AcquireAccess(); }
        // Joins them once no owner holds the gate or waits for it (AcquireAccessBehindOwner).
        struct BehindOwner {};
        AccessGuard(PDFFile& file, BehindOwner) : file_(&file) {
            file_->AcquireAccessBehindOwner();
        }
        // Holds nothing.
        AccessGuard() = default;
        AccessGuard(AccessGuard&& other) noexcept : file_(other.file_) { other.file_ = nullptr; }
        ~AccessGuard() { Release(); }
        AccessGuard(const AccessGuard&) = delete;
        AccessGuard& operator=(const AccessGuard&) = delete;
        AccessGuard& operator=(AccessGuard&&) = delete;

        // Gives the access back before the end of the scope.
        void Release() {
            if (file_ != nullptr) {
                file_->ReleaseAccess();
                file_ = nullptr;
            }
        }

    private:
        PDFFile* file_ = nullptr;
    };

    // A closed file; the owner lock (the owning document's gate) may be null.
    explicit PDFFile(AccessGate* ownerLock = nullptr);
    ~PDFFile();
    PDFFile(const PDFFile&) = delete;
    PDFFile& operator=(const PDFFile&) = delete;

    // Opens and reads the file's structure. Throws the engine exception of the failure: the
    // file cannot be opened (code 7), is shorter than 256 bytes or has no header (code 8), has a
    // broken cross-reference section (code 30) or trailer (codes 12, 13), or the tokenizer's.
    void Load(const std::filesystem::path& path);
    // The same with the security handler of another file over the same bytes (its keys already
    // known), in place of one built from the trailer.
    void Load(const std::filesystem::path& path, std::shared_ptr<CryptSystem> security);

    // The counted access: the first user enters the owner's gate on behalf of all, the last one
    // leaves it; any thread may be the last.
    void AcquireAccess();
    void ReleaseAccess();
    // As AcquireAccess, but an owner waiting for the gate goes first: for callers that hold no
    // lock at all while they wait, such as the page workers before each page.
    void AcquireAccessBehindOwner();
    int32_t GetAccessCount() const { return accessCount_.load(std::memory_order_relaxed); }

    // The object the reference names, owned by the object store; never null: anything missing
    // or broken gives the shared null object, and no error reaches the caller.
    PDFObject* LoadObjByRef(const PDFObjectReference& reference) override;
    // The object read from the file as the caller's own copy, which the store does not keep:
    // for a reader that takes what it needs of an object once. Null when the store has the
    // object (read, changed or new) or when it cannot be read so (missing, broken, read inside
    // another load): LoadObjByRef answers it then.
    std::unique_ptr<PDFObject> ReadUnstored(const PDFObjectReference& reference);
    // True when the store has the number or the xref table has an entry for it.
    bool HasObject(const PDFObjectReference& reference);
    // Reads the top level of the object as a dictionary outline, from the file's bytes, without
    // parsing it; false when the object is in memory already, is no plain dictionary or cannot
    // be read so (the caller resolves it then).
    bool ReadOutline(const PDFObjectReference& reference, DictionaryOutline& outline);
    // How many reads of the file the outlines of any file of the process took.
    static uint64_t CountOutlineReads() noexcept {
        return outlineReads_.load(std::memory_order_relaxed);
    }
    // The one null object shared by all files and threads.
    static PDFObject* NullObject();
    // How many times an object was parsed from the file or an object stream since the load;
    // an object read once and then found in the store counts once.
    uint64_t GetParseCount() const { return parseCount_.load(std::memory_order_relaxed); }
    // How many times an object stream was decoded to read the objects it holds.
    uint64_t GetObjectStreamDecodeCount() const {
        return objectStreamDecodes_.load(std::memory_order_relaxed);
    }

    std::shared_ptr<CryptSystem> GetCryptSystem() const { return cryptSystem_; }
    // The offset of every cross-reference section read, in reading order.
    std::vector<int64_t> GetXrefOffsets() const { return sectionOffsets_; }
    std::filesystem::path GetPath() const { return file_.GetPath(); }
    File& GetFile() { return file_; }

    int8_t GetMajorVersion() const { return versionMajor_; }
    int8_t GetMinorVersion() const { return versionMinor_; }
    void SetVersion(int8_t major, int8_t minor) {
        versionMajor_ = major;
        versionMinor_ = minor;
    }
    // Position of "%PDF-" in the file.
    int32_t GetHeaderOffset() const { return headerOffset_; }
    // Offset of the last section (header offset included).
    int64_t GetStartxrefOffset() const { return startxrefOffset_; }
    // The entries and trailer values; the owner reads and replaces Root through it.
    CPDF_Xref_Table* GetXrefTable() const { return xrefTable_.get(); }
    // After a save: the writer's table of the new file, which begins with its header, and the
    // offset of its section. The owner then puts the new file in place and clears the cache.
    void ReplaceXrefTable(std::unique_ptr<CPDF_Xref_Table> table, int64_t startxrefOffset);
    IndirectObjectStore* GetObjectStore() const { return store_.get(); }

    // Registers a new object under the store's next number (generation 0); answers a new
    // reference to it.
    std::shared_ptr<PDFObjectReference> AddIndirectObject(std::shared_ptr<PDFObject> object);
    // The object becomes the content of the number; the generation passed plays no part.
    void SetObject(std::shared_ptr<PDFObject> object, uint32_t number, uint16_t generation);
    // A loaded object moves to the changed objects, so that the writer treats it as changed.
    void MarkObjectChanged(uint32_t number);
    // Forgets every object in memory; afterwards objects are read from the file again.
    void ClearObjectCache();

    // Stream data: data state 3 (decoded), state 2 (raw, decrypted), the raw bytes read from the
    // file (state 1; false without a data offset or when the read fails).
    bool LoadStreamData(PDFObjectStream& stream) override;
    // Decodes, copies and releases under the file's own section.
    bool AppendDecodedData(PDFObjectStream& stream, std::string& out) override;
    bool LoadRawStreamData(PDFObjectStream& stream);
    bool ReadStreamData(PDFObjectStream& stream);
    // For a stream that names an external file: its content, Flate-compressed, becomes the data.
    bool LoadExternalStreamData(PDFObjectStream& stream);
    // LoadObjByRef and then the decoded (Load_Source_Stream) or raw, decrypted data
    // (Load_Decrypt_Stream); the stream is answered whether or not its data could be loaded.
    // Anything but a stream throws CObjects_Exception code 19 "Reference".
    PDFObjectStream* Load_Source_Stream(const PDFObjectReference& reference);
    PDFObjectStream* Load_Decrypt_Stream(const PDFObjectReference& reference) override;
    // A reader over the stream's stored bytes (its data offset and length, an indirect length
    // resolved); null when the data does not lie in the file.
    std::unique_ptr<InputBuffer> OpenStoredData(const PDFObjectStream& stream,
                                                int32_t capacity) override;
    // Writes the stream's content into a newly created file; true on success.
    bool SaveStreamToFile(PDFObjectStream& stream, const std::filesystem::path& path);

    // The table and the section offset of a file just written.
    struct WrittenLayout {
        std::unique_ptr<CPDF_Xref_Table> table;
        int64_t startxrefOffset = 0;
        // The file was written as an update appended to this one's bytes.
        bool appended = false;
    };
    // ReplaceXrefTable for a whole new file; for an appended update, the table of every
    // revision and the new section read first.
    void AdoptWrittenLayout(WrittenLayout& written);
    // Whether the newest cross-reference section read is a stream.
    bool NewestSectionIsStream() const { return newestSectionIsStream_; }

    // Saving (the file writer): the whole document into a new file. Afterwards the table
    // describes the written file.
    bool Save(File& target, SaveContext& context);
    // As Save, but the file goes on reading its own layout: the written file's table comes back
    // in `written`, for ReplaceXrefTable once the written file has taken this one's place.
    bool SaveKeepingLayout(File& target, SaveContext& context, WrittenLayout& written);
    // An incremental update: the file's own bytes unchanged, then every object reachable from
    // Root and Info that differs from the file's (changed or new) and a cross-reference section
    // of the kind the file's newest one is, whose Prev is the file's section. Earlier revisions,
    // and the signatures over them, stay as they were. Only for a file that gets no new security
    // (CanSaveIncrementally): an encrypted one is appended to with its own keys.
    bool SaveIncrementalKeepingLayout(File& target, SaveContext& context, WrittenLayout& written);
    bool CanSaveIncrementally() const;
    // After a save that threw while writing an object: "object N G: " and the reason; empty
    // when the last save wrote every object.
    const std::string& GetSaveFailure() const { return saveFailure_; }
    // An object the file lists but could not read, which the last whole-file save wrote as
    // null, with the reason it could not be read.
    struct LostObject {
        uint32_t number = 0;
        uint16_t generation = 0;
        std::string reason;
    };
    const std::vector<LostObject>& GetSaveLosses() const { return saveLosses_; }
    // The message of an engine exception, without the location lines of its report.
    static std::string FailureReason(const std::exception& failure);
    void SaveIndirects(const PDFObject& root, OutputBuffer& out, CPDF_Xref_Table& table,
                       SaveContext& context);
    void SaveIndirectObject(const PDFObject& object, const PDFObjectReference& reference,
                            OutputBuffer& out, std::vector<PDFObjectReference>& workList);
    void CollectReferences(PDFObject& object, std::vector<PDFObjectReference>& workList,
                           const PDFObjectReference& reference);
    void PrepareStreamForSave(PDFObjectStream& stream, std::vector<PDFObjectReference>& workList,
                              const PDFObjectReference& reference);
    void CompressStream(PDFObjectStream& stream);

private:
    // `count` bytes of the file from `offset` for a dictionary's outline, through the window;
    // fewer at the end of the file, none when they cannot be read. Under the own section.
    std::string_view OutlineBytes(int64_t offset, int64_t count);
    void DropOutlineWindow();
    // Writes null for an object the file has but could not read, and records it among the
    // save's losses; false, writing nothing, for an object the file does not have. The objects
    // its bytes still refer to go on the work list, so that they are kept.
    bool WriteLostObject(const PDFObjectReference& reference, OutputBuffer& out,
                         CPDF_Xref_Table& table, std::vector<PDFObjectReference>& workList);
    // The "N G R" in the bytes of an object that cannot be read, up to its endobj or its
    // stream data. Under the counted access.
    std::vector<PDFObjectReference> ReferencesOfLostObject(uint32_t number);
    // SaveIndirectObject, recording the object and the reason in saveFailure_ when it throws.
    void SaveNamingFailure(const PDFObject& object, const PDFObjectReference& reference,
                           OutputBuffer& out, std::vector<PDFObjectReference>& workList);
    // The object as the writer writes it but unencrypted, in memory, for comparing objects of
    // two files with one set of keys (encryption with random vectors never writes alike).
    std::string WrittenPlain(const PDFObject& object, const PDFObjectReference& reference,
                             std::vector<PDFObjectReference>& workList);
    // Parsing.
    void Load_PDF_File_Header();
    void LoadXrefChain();
    // Reads the section at offset; answers whether the chain goes on, with the next offset.
    bool Load_One_Xref(int64_t& offset);
    void Load_Trailer(TokenReader& reader);
    std::unique_ptr<PDFObjectDictionary> Load_Dictionary(TokenReader& reader, uint32_t number,
                                                         uint16_t generation);
    void ResolveDecodeParameters(PDFObjectDictionary& dictionary);
    std::unique_ptr<PDFObjectStream> Load_Stream_Description(
        TokenReader& reader, std::unique_ptr<PDFObjectDictionary> dictionary);
    // Objects that go into the store are made in its pool.
    std::unique_ptr<PDFObject> Get_Obj_From_Token(TokenReader& reader, CTokenData& token,
                                                  uint32_t number, uint16_t generation,
                                                  std::string_view key, bool forStore = false);
    // The object syntax's hooks: strings are decrypted (a hex Contents once its dictionary is
    // known to be no signature's), and a dictionary followed by "stream" becomes a stream whose
    // data stays in the file.
    void StringRead(PDFObjectString& string, uint32_t number, uint16_t generation,
                    std::string_view key) override;
    void DictionaryRead(PDFObjectDictionary& dictionary, uint32_t number,
                        uint16_t generation) override;
    std::unique_ptr<PDFObject> StreamFollows(
        TokenReader& reader, std::unique_ptr<PDFObjectDictionary> dictionary) override;
    // After the object number at an entry's offset: generation, obj and the object. With
    // `unstored`, a parsed object goes there, out of the pool, and the answer is null; an
    // object a nested load stored meanwhile is answered as it is.
    PDFObjectIndirect* Load_Indirect_Object(TokenReader& reader, uint32_t number,
                                            std::unique_ptr<PDFObject>* unstored = nullptr);
    void CreateCryptSystem();
    void MakeFileIdentifier();

    // The two kinds of entry, inside the own section.
    // With `unstored`, as Load_Indirect_Object: the null object is answered for an object put
    // there.
    PDFObject* LoadFromFile(uint32_t number, const XrefEntry& entry,
                            std::unique_ptr<PDFObject>* unstored = nullptr);
    // Null, with the reason, for an object its stream cannot give.
    PDFObject* LoadFromObjectStream(uint32_t number, const XrefEntry& entry, std::string& reason,
                                    std::unique_ptr<PDFObject>* unstored = nullptr);
    // The object stream an entry of type 2 names, decoded (and kept in the cache); null when it
    // cannot be read. Under the own section.
    const DecodedObjectStream* DecodedObjectStreamOf(const XrefEntry& entry);
    // The same for reading outlines: a stream that the cache does not hold is decoded aside,
    // where only the last one stays (until a load takes it into the cache). A page tree's
    // outlines go through its leaves' streams one after the other, and most of them are never
    // loaded: kept, they would hold the whole tree in memory twice.
    const DecodedObjectStream* OutlineObjectStreamOf(const XrefEntry& entry);
    // Decodes object stream `number` and reads its header; null when it cannot be read.
    std::unique_ptr<DecodedObjectStream> DecodeObjectStream(uint32_t number);
    // A stream's /Length given as a reference: an integer, else 0.
    int64_t ResolveLength(const PDFObjectReference& reference);
    // The data length of a stream whose /Length is wrong: the bytes up to the white space
    // before the first "endstream"; when "endobj", a line that begins the next object or the
    // cross-reference part, or the end of the file comes first, the declared length (-1: none)
    // if its bytes end before it, else the bytes up to the white space before it.
    int64_t FindStreamEnd(InputBuffer& buffer, int64_t dataOffset, int64_t declared);
    // Whether the first bytes of a line (up to kLineHeadLength) are an object's header "N G obj"
    // or a keyword of the cross-reference part alone.
    static bool StartsNextPart(std::string_view line);
    static constexpr size_t kLineHeadLength = 32;
    // The chain starts again at the file's last "xref" table when the newest section was not
    // where "startxref" said; false when there is none or it was read already.
    bool TakeLastTableInstead(int64_t& offset);
    // Where the file has the header "N G obj" of the object (its last one), -1 when nowhere:
    // for an entry whose offset does not hold it, or a number no section lists.
    int64_t FindObjectHeader(uint32_t number);
    // The offset of the file's last classic table ("xref" beginning a line), -1 when none.
    int64_t FindLastTable();
    // The two above read the whole file once, on the first call. Under the own section.
    void IndexFileOnce();
    // The store's next number past every header's number, once the file was indexed.
    void KeepNewNumbersPastHeaders();
    // The trailer value resolved when it is a reference.
    PDFObject* ResolveTrailerValue(PDFObject* value);

    File file_;
    int8_t versionMajor_ = 0;
    int8_t versionMinor_ = 0;
    std::unique_ptr<CPDF_Xref_Table> xrefTable_;
    int64_t startxrefOffset_ = 0;
    std::unique_ptr<IndirectObjectStore> store_;
    int32_t headerOffset_ = 0;
    std::vector<int64_t> sectionOffsets_;
    std::unordered_set<int64_t> sectionsRead_;
    std::shared_ptr<CryptSystem> cryptSystem_;
    // Whether the trailer had no ID and the load made one.
    bool identifierMade_ = false;
    AccessGate* ownerLock_;
    CriticalSection ownSection_;
    std::atomic<int32_t> accessCount_{0};
    std::atomic<uint64_t> parseCount_{0};
    std::atomic<uint64_t> objectStreamDecodes_{0};
    int64_t fileSize_ = 0;
    // Under the own section: the bytes of the file last read for a dictionary's outline, from
    // the offset given (-1: none), which the next outlines are mostly found in.
    std::unique_ptr<char[]> outlineWindow_;
    size_t outlineWindowSize_ = 0;
    size_t outlineWindowCapacity_ = 0;
    int64_t outlineWindowStart_ = -1;
    static inline std::atomic<uint64_t> outlineReads_{0};
    bool newestSectionIsStream_ = false;
    // Whether the writer encrypts what it writes (off only for WrittenPlain).
    bool encryptOnSave_ = true;
    std::string saveFailure_;
    std::vector<LostObject> saveLosses_;

    // Under the own section: the numbers whose loading is under way on the loading thread (a
    // number met again there is a loop in the file), and the decoded object streams.
    std::vector<uint32_t> loading_;
    std::unique_ptr<ObjectStreamCache> objectStreams_;
    std::unique_ptr<DecodedObjectStream> outlineStream_;
    // Under the own section, once an object or a table was looked for in the file's bytes:
    // where each object's header stands, the highest number among them, the last table.
    struct FileIndex {
        std::unordered_map<uint32_t, int64_t> headers;
        uint32_t highest = 0;
        int64_t lastTable = -1;
    };
    std::unique_ptr<FileIndex> fileIndex_;
    // One read block per nesting level of loads, reused from object to object.
    std::vector<std::unique_ptr<uint8_t[]>> readBlocks_;
};

}  // namespace Core
