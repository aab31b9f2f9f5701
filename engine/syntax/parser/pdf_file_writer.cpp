// The file writer: a whole document into a new file with a fresh classic cross-reference
// table. Every object reachable from the trailer's Root and Info is written once, under its own
// number and generation; unchanged streams are copied as stored.
#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/file.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/security/encryption/crypt_file_target.h"
#include "engine/security/encryption/crypt_system.h"
#include "engine/syntax/codecs/flate_compress.h"
#include "engine/syntax/codecs/malloc_buffer.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/indirect_object_store.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/save_context.h"
#include "engine/syntax/parser/xref_table.h"

namespace Core {

namespace {

constexpr int32_t kOutputBlock = 65536;
// The comment line after the version: four bytes above 127 that mark the file as binary.
constexpr std::string_view kBinaryMarker = "%\xE2\xE3\xCF\xD3\n";

// Where the table starts at the earliest.
constexpr int64_t kMinimumTableOffset = 256;

// The references still to write, most recent last; held by value, as a save meets one for
// every entry that names an object.
using WorkList = std::vector<PDFObjectReference>;

void WriteDecimal(OutputBuffer& out, int64_t value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.Write(digits, static_cast<size_t>(result.ptr - digits));
}

void Push(WorkList& work, const PDFObjectReference& reference) {
    work.emplace_back(reference.GetObjectNumber(), reference.GetGeneration());
}

// The file and the new table as the security handler writes its dictionary into them.
class EncryptDictionaryTarget final : public CryptFileTarget {
public:
    EncryptDictionaryTarget(PDFFile& file, CPDF_Xref_Table& table) : file_(file), table_(table) {}

    std::shared_ptr<PDFObjectReference> AddIndirectObject(
        std::shared_ptr<PDFObject> object) override {
        return file_.AddIndirectObject(std::move(object));
    }
    void SetTrailerEncrypt(const PDFObject* value) override {
        file_.GetXrefTable()->SetEncrypt(value);
    }
    void SetTrailerID(std::unique_ptr<PDFObject> value) override {
        file_.GetXrefTable()->SetID(std::move(value));
    }
    void RecordWrittenObject(uint32_t number, uint16_t generation, int64_t offset) override {
        table_.SetEntry(number, XrefEntry{offset, generation, 1});
    }

private:
    PDFFile& file_;
    CPDF_Xref_Table& table_;
};

}  // namespace

std::string PDFFile::FailureReason(const std::exception& failure) {
    std::string text = failure.what();
    constexpr std::string_view kLead = "Message: ";
    if (text.compare(0, kLead.size(), kLead) == 0) {
        text = text.substr(kLead.size(), text.find('\n') - kLead.size());
    }
    return text;
}

void PDFFile::SaveNamingFailure(const PDFObject& object, const PDFObjectReference& reference,
                                OutputBuffer& out, std::vector<PDFObjectReference>& workList) {
    try {
        SaveIndirectObject(object, reference, out, workList);
    } catch (const CCore_Exception& failure) {
        saveFailure_ = "object " + std::to_string(reference.GetObjectNumber()) + " " +
                       std::to_string(reference.GetGeneration()) + ": " + FailureReason(failure);
        throw;
    }
}

bool PDFFile::WriteLostObject(const PDFObjectReference& reference, OutputBuffer& out,
                              CPDF_Xref_Table& table, WorkList& workList) {
    // The file has the object but it could not be read: the copy is written all the same, with
    // null in its place, and the object is named so that nothing goes without a word.
    std::optional<std::string> broken = store_->GetBrokenReason(reference.GetObjectNumber());
    if (!broken) {
        return false;
    }
    table.SetEntry(reference.GetObjectNumber(),
                   XrefEntry{out.GetPosition(), reference.GetGeneration(), 1});
    PDFObjectIndirect null(reference.GetObjectNumber(), reference.GetGeneration(),
                           std::make_shared<PDFObjectNull>());
    null.Save(out);
    saveLosses_.push_back(
        LostObject{reference.GetObjectNumber(), reference.GetGeneration(), std::move(*broken)});
    // What it refers to may well be readable: a page that cannot be read keeps its content.
    for (const PDFObjectReference& referenced : ReferencesOfLostObject(reference.GetObjectNumber()))
        Push(workList, referenced);
    return true;
}

bool PDFFile::Save(File& target, SaveContext& context) {
    WrittenLayout written;
    if (!SaveKeepingLayout(target, context, written)) {
        return false;
    }
    ReplaceXrefTable(std::move(written.table), written.startxrefOffset);
    return true;
}

bool PDFFile::SaveKeepingLayout(File& target, SaveContext& context, WrittenLayout& written) {
    saveFailure_.clear();
    saveLosses_.clear();
    // A whole new file: whatever the target held before goes.
    if (target.GetSize() > 0 && (target.Seek(0) == 0xFFFFFFFFu || !target.SetEndOfFile())) {
        CORE_THROW(CBuffer_Exception, 5, "Flush buffer. Cannot write to the file");
    }
    CFile_Output_Buffer out(&target, kOutputBlock);

    context.BeginHeader();
    // A version the header did not give as digits is written as the one every save sets.
    const bool digits =
        versionMajor_ >= 1 && versionMajor_ <= 9 && versionMinor_ >= 0 && versionMinor_ <= 9;
    out.WriteString("%PDF-");
    WriteDecimal(out, digits ? versionMajor_ : 1);
    out.PutChar('.');
    WriteDecimal(out, digits ? versionMinor_ : 7);
    out.PutChar('\n');
    out.WriteString(kBinaryMarker);
    context.EndHeader();

    context.BeginObjects(static_cast<uint32_t>(xrefTable_->CountInUse()));
    auto table = std::make_unique<CPDF_Xref_Table>();
    if (const PDFObject* root = xrefTable_->GetRoot()) {
        SaveIndirects(*root, out, *table, context);
    }
    if (const PDFObject* info = xrefTable_->GetInfo()) {
        SaveIndirects(*info, out, *table, context);
    }
    EncryptDictionaryTarget encryptTarget(*this, *table);
    cryptSystem_->WriteEncryptDictionary(out, encryptTarget);
    context.EndObjects();

    context.BeginXref();
    // The reader refuses files shorter than its 256-byte header window; a tiny document gets a
    // comment line of padding so that it can always be opened again.
    if (const int64_t position = out.GetPosition(); position < kMinimumTableOffset) {
        out.PutChar('%');
        // One byte short of the window leaves room for no spaces between "%" and the line end.
        out.WriteString(std::string(
            static_cast<size_t>(std::max<int64_t>(kMinimumTableOffset - position - 2, 0)), ' '));
        out.PutChar('\n');
    }
    const int64_t tableOffset = out.GetPosition();
    table->SetPrev(0);
    // Size is one more than the largest number written: numbers of objects not written (object
    // streams, unreachable objects at the end) are not part of the new file.
    table->SetSize(static_cast<int32_t>(
        std::min<int64_t>(static_cast<int64_t>(table->GetMaxNumber()) + 1, INT32_MAX)));
    if (const PDFObject* root = xrefTable_->GetRoot()) {
        table->SetRoot(*root);
    }
    table->SetEncrypt(xrefTable_->GetEncrypt());
    table->SetInfo(xrefTable_->GetInfo());
    table->SetID(xrefTable_->GetID());
    table->WriteWholeFile(out);
    out.WriteString("\nstartxref\n");
    WriteDecimal(out, tableOffset);
    out.WriteString("\n%%EOF");
    // The last block must reach the file before the save counts as done: a failed write throws
    // here, while the old table is still in place.
    out.FlushBlock();

    written.table = std::move(table);
    written.startxrefOffset = tableOffset;
    context.EndXref();
    return true;
}

void PDFFile::SaveIndirects(const PDFObject& root, OutputBuffer& out, CPDF_Xref_Table& table,
                            SaveContext& context) {
    WorkList work;
    if (root.GetType() == EPOT_Reference) {
        Push(work, static_cast<const PDFObjectReference&>(root));
    } else {
        // A direct trailer value is written in the trailer; what it refers to is written here.
        std::unique_ptr<PDFObject> copy = root.Clone();
        CollectReferences(*copy, work, PDFObjectReference(0, 0));
    }
    while (!work.empty()) {
        if (context.IsCancelled()) {
            CORE_THROW(CCore_Exception, 0, "Abort save thread");
        }
        const PDFObjectReference reference = work.back();
        work.pop_back();
        // A damaged file's reference to number 0 or beyond the largest number is written as
        // null by the object model; there is no object to write for it.
        if (!reference.IsValid() || table.Contains(reference.GetObjectNumber())) {
            continue;
        }
        const PDFObject* object = LoadObjByRef(reference);
        if (object == nullptr || object->GetType() == EPOT_Null) {
            if (WriteLostObject(reference, out, table, work)) {
                context.ObjectSaved();
            }
            continue;
        }
        table.SetEntry(reference.GetObjectNumber(),
                       XrefEntry{out.GetPosition(), reference.GetGeneration(), 1});
        SaveNamingFailure(*object, reference, out, work);
        context.ObjectSaved();
    }
}

void PDFFile::SaveIndirectObject(const PDFObject& object, const PDFObjectReference& reference,
                                 OutputBuffer& out, WorkList& workList) {
    std::shared_ptr<PDFObject> written;
    if (object.GetType() == EPOT_Stream || cryptSystem_->EncryptsForSave()) {
        // A copy, so that the objects in memory stay decrypted and unchanged.
        written = object.Clone();
    } else {
        // Nothing will change it: the object itself is written, held but not owned here.
        written = std::shared_ptr<PDFObject>(std::shared_ptr<PDFObject>(),
                                             const_cast<PDFObject*>(&object));
    }
    switch (written->GetType()) {
        case EPOT_Literal:
        case EPOT_HexString:
        case EPOT_Array:
        case EPOT_Dictionary:
            CollectReferences(*written, workList, reference);
            break;
        case EPOT_Stream:
            PrepareStreamForSave(static_cast<PDFObjectStream&>(*written), workList, reference);
            break;
        default:
            break;
    }
    PDFObjectIndirect indirect(reference.GetObjectNumber(), reference.GetGeneration(),
                               std::move(written));
    indirect.Save(out);
}

void PDFFile::CollectReferences(PDFObject& object, WorkList& workList,
                                const PDFObjectReference& reference) {
    // Depth first over the containers without recursion: objects built in memory have no
    // nesting limit.
    std::vector<PDFObject*> pending{&object};
    while (!pending.empty()) {
        PDFObject* current = pending.back();
        pending.pop_back();
        switch (current->GetType()) {
            case EPOT_Literal:
            case EPOT_HexString:
                if (encryptOnSave_) {
                    cryptSystem_->Encrypt(*current, reference.GetObjectNumber(),
                                          reference.GetGeneration());
                }
                break;
            case EPOT_Array: {
                auto& array = static_cast<PDFObjectArray&>(*current);
                for (size_t i = array.GetCount(); i > 0; --i) {
                    pending.push_back(array.Get(i - 1));
                }
                break;
            }
            case EPOT_Dictionary: {
                auto& dictionary = static_cast<PDFObjectDictionary&>(*current);
                // A signature's Contents is written as it is, never encrypted.
                const bool signature = CryptSystem::IsSignatureDictionary(dictionary);
                for (const auto& [key, value] : dictionary.GetEntries()) {
                    if (!(signature && key == "Contents" && PDFObjectString::ClassOf(*value))) {
                        pending.push_back(value.get());
                    }
                }
                break;
            }
            case EPOT_Reference:
                Push(workList, static_cast<const PDFObjectReference&>(*current));
                break;
            default:
                break;
        }
    }
}

void PDFFile::PrepareStreamForSave(PDFObjectStream& stream, WorkList& workList,
                                   const PDFObjectReference& reference) {
    stream.SetObjectNumber(reference.GetObjectNumber(), reference.GetGeneration());
    // The data of a changed stream that is in memory is its content; reading the file again
    // would bring back what it replaced.
    const StreamDataState held = stream.GetDataState();
    const bool inMemory =
        (held == StreamDataState::Decrypted || held == StreamDataState::Decoded) &&
        store_->IsChanged(reference.GetObjectNumber());
    if (!inMemory) {
        if (!ReadStreamData(stream)) {
            LoadExternalStreamData(stream);
        }
        LoadRawStreamData(stream);
    }
    const StreamDataState state = stream.GetDataState();
    const bool compressed =
        state != StreamDataState::NotLoaded && state != StreamDataState::Decrypted;
    if (compressed) {
        CompressStream(stream);
    }
    if (encryptOnSave_) {
        cryptSystem_->Encrypt(stream, 0, 0);
    }

    for (const auto& [key, value] : stream.GetEntries()) {
        CollectReferences(*value, workList, reference);
    }
    if (const PDFObjectReference* specification = stream.GetFileSpecification()) {
        Push(workList, *specification);
    }
    if (!compressed) {
        if (const PDFObjectReference* length = stream.GetLengthReference()) {
            Push(workList, *length);
        }
        // A /Filter given by reference is written as that reference.
        if (const PDFObjectReference* filter = stream.GetFilterReference()) {
            Push(workList, *filter);
        }
        for (PDFObject* entry : {static_cast<PDFObject*>(stream.GetFilterArray()),
                                 static_cast<PDFObject*>(stream.GetDecodeParmsDictionary()),
                                 static_cast<PDFObject*>(stream.GetDecodeParmsArray()),
                                 static_cast<PDFObject*>(stream.GetFFilterArray()),
                                 static_cast<PDFObject*>(stream.GetFDecodeParmsDictionary()),
                                 static_cast<PDFObject*>(stream.GetFDecodeParmsArray())}) {
            if (entry != nullptr) {
                CollectReferences(*entry, workList, reference);
            }
        }
    }
}

void PDFFile::CompressStream(PDFObjectStream& stream) {
    MallocBuffer compressed;
    if (stream.GetDataSize() == 0) {
        // zlib's encoding of nothing: a reader inflating the stream finds a proper end.
        static constexpr uint8_t kEmpty[] = {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
        compressed = MallocBuffer::CopyOf(kEmpty);
    } else if (!FlateCompress(std::span<const uint8_t>(stream.GetData(), stream.GetDataSize()),
                              compressed)) {
        // Nothing of this object is written yet, so the save ends cleanly here.
        CORE_THROW(CObjects_Exception, 19, "Stream compression failed");
    }
    const auto size = static_cast<uint32_t>(compressed.Size());
    stream.SetData(compressed.Release(), size);
    stream.SetLengthReference(nullptr);
    static const PDFObjectName flate("FlateDecode");
    stream.SetFilterName(&flate);
    stream.SetFilterArray(nullptr);
    stream.SetFilterReference(nullptr);
    stream.SetDecodeParmsDictionary(nullptr);
    stream.SetDecodeParmsArray(nullptr);
    stream.SetFFilterName(nullptr);
    stream.SetFFilterArray(nullptr);
    stream.SetFDecodeParmsDictionary(nullptr);
    stream.SetFDecodeParmsArray(nullptr);
    stream.SetDataState(StreamDataState::Decrypted);
}

}  // namespace Core
