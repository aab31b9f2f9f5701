/*
 * Moves the document information between the file's dictionary and plain UTF-16 strings.
 * Construction loads the entries, tracing and skipping values of the wrong kind, and then lays the
 * non-empty defaults over them; setters replace a member and mark the object as changed. Saving
 * goes the other way: a new dictionary is built from the members alone, so an entry under a key
 * not handled here is not carried over, and it takes the place of the object named by the
 * cross-reference table or is added and registered there. The file is held by reference and has to
 * outlive this object.
 */
#include "engine/document/structure/file_info.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/file.h"
#include "engine/document/structure/object_cast.h"
#include "engine/syntax/objects/pdf_date.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/xref_table.h"

namespace Core {
namespace {

// The same text the saved literal will decode to.
std::u16string Now() {
    return PDFDate().ToPDFObject()->GetText();
}

std::string DisplayDate(const std::u16string& text) {
    if (text.empty()) {
        return {};
    }
    // Date texts are ASCII; anything else cannot be part of a date anyway.
    std::string bytes;
    for (char16_t c : text) {
        // One '?' for each foreign unit keeps the length, so the characters after it stay at their
        // positions in the date.
        bytes.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    return PDFDate(bytes).ToDisplayText();
}

// Raises and catches at once: the trace keeps the record, the load goes on.
void TraceWrongKind(const std::string& report) {
    try {
        throw CObjects_Exception(15, report);
    } catch (const CObjects_Exception&) {
    }
}

}  // namespace

FileInfo::FileInfo(PDFFile& file, const FileInfoDefaults& defaults) : file_(file) {
    ApplyDefaults(defaults);
}

FileInfo::FileInfo(PDFFile& file, const PDFObjectDictionary* info, const FileInfoDefaults& defaults)
    : file_(file) {
    if (info != nullptr) {
        Load(*info);
    }
    // Has to follow the loading, so that a default wins over the file's value; the other way
    // round, the loaded text would replace the default.
    ApplyDefaults(defaults);
}

void FileInfo::Load(const PDFObjectDictionary& info) {
    // Pairs each key with the member it fills. The dates are loaded as plain text like the rest
    // and parsed just for display, so saving can write a loaded creation date back unchanged.
    const std::pair<const char*, std::u16string*> texts[] = {
        {"Title", &title_},
        {"Author", &author_},
        {"Subject", &subject_},
        {"Keywords", &keywords_},
        {"Creator", &creator_},
        {"Producer", &producer_},
        {"CreationDate", &creationDate_},
        {"ModDate", &modificationDate_},
    };
    for (const auto& [key, member] : texts) {
        if (const PDFObject* value = info.GetObject(key)) {
            // The answer is ignored on purpose: a value of the wrong kind leaves its member empty,
            // and the remaining keys are still loaded.
            Create_String(value, *member);
        }
    }
    // Kept out of the table because its value is a name, not a string.
    if (const PDFObject* trapped = info.GetObject("Trapped")) {
        Create_Name(trapped, trapped_);
    }
}

bool FileInfo::Create_String(const PDFObject* object, std::u16string& target) {
    if (object == nullptr) {
        return false;
    }
    // An indirect value such as "/Title 4 0 R" is judged by the object it leads to. Both branches
    // end in the same copying step and differ in what they trace on failure.
    if (object->GetType() == EPOT_Reference) {
        const PDFObject* resolved = object->Resolve(file_);
        if (DirectAs<PDFObjectString>(resolved) == nullptr) {
            TraceWrongKind(CORE_EXCEPTION_MESSAGE("Object type is not string"));
            return false;
        }
        return Create_PDF_String(target, resolved->GetType(), resolved);
    }
    if (DirectAs<PDFObjectString>(object) == nullptr) {
        TraceWrongKind(CORE_EXCEPTION_MESSAGE("Object type is not refence"));
        return false;
    }
    return Create_PDF_String(target, object->GetType(), object);
}

bool FileInfo::Create_PDF_String(std::u16string& target, uint32_t objectKind,
                                 const PDFObject* object) {
    const auto* string = DirectAs<PDFObjectString>(object);
    // Both the stated kind and the object itself have to be a string, so a caller's mismatched
    // pair is refused before the target is touched.
    if ((objectKind != EPOT_Literal && objectKind != EPOT_HexString) || string == nullptr) {
        TraceWrongKind(CORE_EXCEPTION_MESSAGE("Object type is not string"));
        return false;
    }
    // Literal and hexadecimal strings come out as the same decoded text; "(Caf\351)" and its
    // UTF-16 form both read as "Café".
    target = string->GetText();
    return true;
}

bool FileInfo::Create_Name(const PDFObject* object, std::u16string& target) {
    const auto* name = DirectAs<PDFObjectName>(ResolvedOrNull(object, file_));
    if (name == nullptr) {
        TraceWrongKind(CORE_EXCEPTION_MESSAGE("Object type is not name"));
        return false;
    }
    const std::string& bytes = name->GetValue();
    // Each byte becomes one unit without any decoding. Saving casts each unit back to a byte, so
    // the name returns with the bytes it had.
    target.assign(bytes.begin(), bytes.end());
    return true;
}

// The default title is not applied here; it takes effect in Save alone.
void FileInfo::ApplyDefaults(const FileInfoDefaults& defaults) {
    if (!defaults.author.empty()) {
        author_ = defaults.author;
        changed_ = true;
    }
    if (!defaults.creator.empty()) {
        creator_ = defaults.creator;
        // A single default fills both fields, so a loaded producer is replaced along with the
        // creator.
        producer_ = defaults.creator;
        changed_ = true;
    }
    // The dates are renewed only when author and creator are both given, and then even a loaded
    // creation date is replaced. The change mark has been set above by then.
    if (!defaults.author.empty() && !defaults.creator.empty()) {
        creationDate_ = Now();
        // Copied instead of asking for the time again, so the two dates cannot differ by a second.
        modificationDate_ = creationDate_;
    }
}

std::string FileInfo::GetCreationDate() const {
    return DisplayDate(creationDate_);
}

std::string FileInfo::GetModificationDate() const {
    return DisplayDate(modificationDate_);
}

int64_t FileInfo::GetFileSize() const {
    return file_.GetFile().GetSize();
}

int8_t FileInfo::GetMajorVersion() const {
    return file_.GetMajorVersion();
}

int8_t FileInfo::GetMinorVersion() const {
    return file_.GetMinorVersion();
}

// Like the other setters, this marks a change without comparing the old text. Setting an empty
// text makes Save leave the key out, unless a default fills it.
void FileInfo::SetTitle(std::u16string text) {
    title_ = std::move(text);
    changed_ = true;
}

void FileInfo::SetAuthor(std::u16string text) {
    author_ = std::move(text);
    changed_ = true;
}

void FileInfo::SetSubject(std::u16string text) {
    subject_ = std::move(text);
    changed_ = true;
}

void FileInfo::SetKeywords(std::u16string text) {
    keywords_ = std::move(text);
    changed_ = true;
}

void FileInfo::SetCreator(std::u16string text) {
    creator_ = std::move(text);
    changed_ = true;
}

void FileInfo::SetProducer(std::u16string text) {
    producer_ = std::move(text);
    changed_ = true;
}

void FileInfo::SetCreationDateNow() {
    creationDate_ = Now();
    changed_ = true;
}

void FileInfo::SetModificationDateNow() {
    // Readers see this value until the next Save, which puts its own time in its place.
    modificationDate_ = Now();
    changed_ = true;
}

// The defaults are stored in the members too, so the getters afterwards answer with what was
// written. The change mark is neither read nor cleared.
void FileInfo::Save(const FileInfoDefaults& defaults) {
    if (!defaults.title.empty()) {
        title_ = defaults.title;
    }
    if (!defaults.author.empty()) {
        author_ = defaults.author;
    }
    if (!defaults.creator.empty()) {
        creator_ = defaults.creator;
        producer_ = defaults.creator;
    }
    auto info = std::make_shared<PDFObjectDictionary>();
    const std::pair<const char*, const std::u16string*> texts[] = {
        {"Title", &title_},       {"Author", &author_},   {"Subject", &subject_},
        {"Keywords", &keywords_}, {"Creator", &creator_}, {"Producer", &producer_},
    };
    for (const auto& [key, member] : texts) {
        // An empty member stands for an absent key, so no empty strings are written. An entry
        // skipped at loading, such as "/Author 5", is therefore gone after saving.
        if (!member->empty()) {
            info->SetObject(key, std::make_unique<PDFObjectLiteral>(std::u16string_view(*member)));
        }
    }
    // Filled once and kept in the member, so a second Save writes the same creation date, while
    // the modification date moves on each time.
    if (creationDate_.empty()) {
        creationDate_ = Now();
    }
    info->SetObject("CreationDate",
                    std::make_unique<PDFObjectLiteral>(std::u16string_view(creationDate_)));
    modificationDate_ = Now();
    info->SetObject("ModDate",
                    std::make_unique<PDFObjectLiteral>(std::u16string_view(modificationDate_)));
    if (!trapped_.empty()) {
        std::string name;
        for (char16_t c : trapped_) {
            name.push_back(static_cast<char>(c));
        }
        info->SetObject("Trapped", std::make_unique<PDFObjectName>(std::move(name)));
    }
    file_.SetVersion(1, 7);
    CPDF_Xref_Table* table = file_.GetXrefTable();
    const auto* existing =
        table == nullptr ? nullptr : DirectAs<PDFObjectReference>(table->GetInfo());
    // Reusing the object number and generation keeps the trailer's reference right, so the table
    // needs no update on this path.
    if (existing != nullptr && existing->IsValid()) {
        file_.SetObject(info, existing->GetObjectNumber(), existing->GetGeneration());
        return;
    }
    std::shared_ptr<PDFObjectReference> reference = file_.AddIndirectObject(info);
    if (table != nullptr) {
        // A new object has a new number, which the trailer has to be told for the dictionary to be
        // found as /Info.
        table->SetInfo(reference.get());
    }
}

}  // namespace Core
