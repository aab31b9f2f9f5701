// The file writer's incremental update: the file as it stands, then what changed since it was
// read. A signature covers the bytes of the revision it signed; rewriting the file would move
// them, appending leaves them where they were.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/file.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/security/encryption/crypt_system.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/indirect_object_store.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/save_context.h"
#include "engine/syntax/parser/xref_table.h"

namespace Core {

namespace {

constexpr int32_t kOutputBlock = 65536;
constexpr int64_t kCopyBlock = 65536;

void WriteDecimal(OutputBuffer& out, int64_t value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.Write(digits, static_cast<size_t>(result.ptr - digits));
}

// A cross-reference stream of the given entries (ascending numbers), without compression.
void WriteXrefStream(OutputBuffer& out, const CPDF_Xref_Table& table, uint32_t number) {
    std::vector<std::pair<uint32_t, XrefEntry>> entries;
    table.ForEachEntry(
        [&entries](uint32_t n, const XrefEntry& entry) { entries.emplace_back(n, entry); });
    int64_t largest = 0;
    for (const auto& [n, entry] : entries) {
        largest = std::max(largest, entry.offset);
    }
    // Four offset bytes reach 4 GiB; a larger file needs eight.
    const int offsetBytes = largest > 0xFFFFFFFFll ? 8 : 4;

    auto index = std::make_unique<PDFObjectArray>();
    std::string data;
    for (size_t start = 0; start < entries.size();) {
        size_t end = start + 1;
        while (end < entries.size() && entries[end].first == entries[end - 1].first + 1) {
            ++end;
        }
        index->Add(std::make_unique<PDFObjectInt>(static_cast<int64_t>(entries[start].first)));
        index->Add(std::make_unique<PDFObjectInt>(static_cast<int64_t>(end - start)));
        for (size_t i = start; i < end; ++i) {
            const XrefEntry& entry = entries[i].second;
            data.push_back(static_cast<char>(entry.type));
            for (int b = offsetBytes - 1; b >= 0; --b) {
                data.push_back(
                    static_cast<char>((static_cast<uint64_t>(entry.offset) >> (8 * b)) & 0xFF));
            }
            data.push_back(static_cast<char>(entry.generation >> 8));
            data.push_back(static_cast<char>(entry.generation & 0xFF));
        }
        start = end;
    }

    PDFObjectDictionary dictionary;
    dictionary.SetObject("Type", std::make_unique<PDFObjectName>("XRef"));
    dictionary.SetObject("Size", std::make_unique<PDFObjectInt>(table.GetSize()));
    auto widths = std::make_unique<PDFObjectArray>();
    for (const int64_t width : {int64_t{1}, int64_t{offsetBytes}, int64_t{2}}) {
        widths->Add(std::make_unique<PDFObjectInt>(width));
    }
    dictionary.SetObject("W", std::move(widths));
    dictionary.SetObject("Index", std::move(index));
    dictionary.SetObject("Prev", std::make_unique<PDFObjectInt>(table.GetPrev()));
    if (const PDFObject* root = table.GetRoot()) {
        dictionary.SetObject("Root", *root);
    }
    if (const PDFObject* encrypt = table.GetEncrypt()) {
        dictionary.SetObject("Encrypt", *encrypt);
    }
    if (const PDFObject* info = table.GetInfo()) {
        dictionary.SetObject("Info", *info);
    }
    if (const PDFObject* id = table.GetID()) {
        dictionary.SetObject("ID", *id);
    }
    dictionary.SetObject("Length",
                         std::make_unique<PDFObjectInt>(static_cast<int64_t>(data.size())));
    WriteDecimal(out, number);
    out.WriteString(" 0 obj\n");
    dictionary.Save(out);
    out.WriteString("stream\r\n");
    out.Write(data.data(), data.size());
    out.WriteString("\r\nendstream\nendobj\n");
}

}  // namespace

bool PDFFile::CanSaveIncrementally() const {
    // New security would have to hold for every revision, and the earlier ones keep theirs:
    // such a document is written whole.
    return xrefTable_ != nullptr && cryptSystem_ != nullptr &&
           cryptSystem_->GetPendingSecurity().algorithm == nullptr;
}

std::string PDFFile::WrittenPlain(const PDFObject& object, const PDFObjectReference& reference,
                                  std::vector<PDFObjectReference>& workList) {
    // Back on whatever the write does.
    struct Plain {
        bool& encrypt;
        explicit Plain(bool& flag) : encrypt(flag) { encrypt = false; }
        ~Plain() { encrypt = true; }
    } plain(encryptOnSave_);
    CMemory_Output_Buffer buffer;
    SaveNamingFailure(object, reference, buffer, workList);
    return buffer.GetString();
}

bool PDFFile::SaveIncrementalKeepingLayout(File& target, SaveContext& context,
                                           WrittenLayout& written) {
    saveFailure_.clear();
    saveLosses_.clear();
    if (!CanSaveIncrementally()) {
        CORE_THROW(CCore_Exception, 0, "A document getting new security is not saved as an update");
    }
    // The revision as the file holds it, read apart from the objects in memory with the same
    // keys: an object that writes as it did there is not written again.
    PDFFile original;
    original.Load(GetPath(), cryptSystem_);

    if (target.GetSize() > 0 && (target.Seek(0) == 0xFFFFFFFFu || !target.SetEndOfFile())) {
        CORE_THROW(CBuffer_Exception, 5, "Flush buffer. Cannot write to the file");
    }
    CFile_Output_Buffer out(&target, kOutputBlock);

    context.BeginHeader();
    const int64_t size = file_.GetSize();
    std::vector<uint8_t> block(static_cast<size_t>(std::min(size, kCopyBlock)));
    uint8_t last = '\n';
    for (int64_t position = 0; position < size;) {
        int64_t got = 0;
        if (!file_.ReadAt(block.data(), std::min(kCopyBlock, size - position), position, got) ||
            got <= 0) {
            CORE_THROW(CFile_Exception, 8, "The document's file cannot be read for the update");
        }
        out.Write(block.data(), static_cast<size_t>(got));
        last = block[static_cast<size_t>(got - 1)];
        position += got;
    }
    // The update starts on a line of its own, after the last "%%EOF".
    if (last != '\n' && last != '\r') {
        out.PutChar('\n');
    }
    context.EndHeader();

    context.BeginObjects(static_cast<uint32_t>(store_->GetChanged().size()));
    auto update = std::make_unique<CPDF_Xref_Table>();
    std::unordered_set<uint32_t> visited;
    std::vector<PDFObjectReference> work;
    const auto pushRoot = [this, &work](const PDFObject* root) {
        if (root == nullptr) {
            return;
        }
        if (root->GetType() == EPOT_Reference) {
            const auto& reference = static_cast<const PDFObjectReference&>(*root);
            work.emplace_back(reference.GetObjectNumber(), reference.GetGeneration());
        } else {
            std::unique_ptr<PDFObject> copy = root->Clone();
            CollectReferences(*copy, work, PDFObjectReference(0, 0));
        }
    };
    // Info first, so that Root's objects are taken first from the work list's end.
    pushRoot(xrefTable_->GetInfo());
    pushRoot(xrefTable_->GetRoot());
    while (!work.empty()) {
        if (context.IsCancelled()) {
            CORE_THROW(CCore_Exception, 0, "Abort save thread");
        }
        const PDFObjectReference reference = work.back();
        work.pop_back();
        const uint32_t number = reference.GetObjectNumber();
        if (!reference.IsValid() || !visited.insert(number).second) {
            continue;
        }
        const PDFObject* object = LoadObjByRef(reference);
        if (object == nullptr || object->GetType() == EPOT_Null) {
            continue;
        }
        // The object's references are followed whether or not it changed: an unchanged
        // object may lead to changed ones.
        const std::string now = WrittenPlain(*object, reference, work);
        XrefEntry before;
        bool same = false;
        if (original.GetXrefTable()->GetEntry(number, before) &&
            (before.type == 2 || before.generation == reference.GetGeneration())) {
            const PDFObject* was = original.LoadObjByRef(reference);
            std::vector<PDFObjectReference> ignored;
            same = was != nullptr && was->GetType() != EPOT_Null &&
                   original.WrittenPlain(*was, reference, ignored) == now;
        }
        if (same) {
            continue;
        }
        update->SetEntry(
            number, XrefEntry{out.GetPosition() - headerOffset_, reference.GetGeneration(), 1});
        // Written once more into the file: signature placeholders record their place there.
        std::vector<PDFObjectReference> followed;
        SaveNamingFailure(*object, reference, out, followed);
        out.PutChar('\n');
        context.ObjectSaved();
    }
    context.EndObjects();

    context.BeginXref();
    const int64_t sectionAt = out.GetPosition();
    const int64_t sectionOffset = sectionAt - headerOffset_;
    int64_t nextNumber = std::max<int64_t>({static_cast<int64_t>(xrefTable_->GetSize()),
                                            static_cast<int64_t>(store_->GetNextNumber()),
                                            static_cast<int64_t>(xrefTable_->GetMaxNumber()) + 1,
                                            static_cast<int64_t>(update->GetMaxNumber()) + 1});
    uint32_t streamNumber = 0;
    if (newestSectionIsStream_) {
        // The section's own stream is an object of the update, under the next free number.
        streamNumber = static_cast<uint32_t>(nextNumber++);
        update->SetEntry(streamNumber, XrefEntry{sectionOffset, 0, 1});
        store_->SetNextNumber(static_cast<int32_t>(std::min<int64_t>(nextNumber, INT32_MAX)));
    }
    update->SetSize(static_cast<int32_t>(std::min<int64_t>(nextNumber, INT32_MAX)));
    update->SetPrev(startxrefOffset_ - headerOffset_);
    if (const PDFObject* root = xrefTable_->GetRoot()) {
        update->SetRoot(*root);
    }
    update->SetEncrypt(xrefTable_->GetEncrypt());
    update->SetInfo(xrefTable_->GetInfo());
    update->SetID(xrefTable_->GetID());
    if (newestSectionIsStream_) {
        WriteXrefStream(out, *update, streamNumber);
    } else {
        update->Write(out);
    }
    out.WriteString("\nstartxref\n");
    WriteDecimal(out, sectionOffset);
    out.WriteString("\n%%EOF\n");
    out.FlushBlock();

    // What the document reads from the written file: every revision's entries, the update's
    // over the older ones.
    auto whole = std::make_unique<CPDF_Xref_Table>();
    xrefTable_->ForEachEntry(
        [&whole](uint32_t number, const XrefEntry& entry) { whole->SetEntry(number, entry); });
    update->ForEachEntry(
        [&whole](uint32_t number, const XrefEntry& entry) { whole->SetEntry(number, entry); });
    whole->SetSize(update->GetSize());
    whole->SetPrev(update->GetPrev());
    if (const PDFObject* root = update->GetRoot()) {
        whole->SetRoot(*root);
    }
    whole->SetEncrypt(update->GetEncrypt());
    whole->SetInfo(update->GetInfo());
    whole->SetID(update->GetID());
    written.table = std::move(whole);
    written.startxrefOffset = sectionAt;
    written.appended = true;
    context.EndXref();
    return true;
}

}  // namespace Core
