/*
 * Stores, looks up, checks, writes and compares dictionary entries, each value being owned by its
 * entry. Values enter either as clones or by ownership transfer, and both ways end in the same
 * assignment by key. The name checks share one lookup that resolves references through the given
 * resolver, while GetObject returns the stored value unresolved. Copying, saving and comparing
 * recurse into the values, so an exception from a nested value passes through to the caller.
 */
#include "engine/syntax/objects/pdf_object_dictionary.h"

#include <stdexcept>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/syntax/objects/pdf_object_equal_guard.h"
#include "engine/syntax/objects/pdf_object_name.h"
#include "engine/syntax/objects/pdf_object_null.h"
#include "engine/syntax/objects/pdf_syntax_writer.h"

namespace Core {

namespace {

// Values written straight after their key: their own first byte delimits them.
bool StartsWithDelimiter(PDFObjectType type) {
    // Kinds not listed need a space: an integer 1 under A must be written "/A 1", since "/A1"
    // would read as a single name. A name or array can follow at once, as in "/A/N" or "/A[1 2]".
    switch (type) {
        case EPOT_Literal:
        case EPOT_HexString:
        case EPOT_Name:
        case EPOT_Array:
        case EPOT_Dictionary:
            return true;
        default:
            return false;
    }
}

// Whether the entry exists; a name value's bytes in *value.
bool EntryName(const PDFObjectDictionary& dictionary, PDFObjectResolver& file, std::string_view key,
               const std::string** value) {
    const PDFObject* entry = dictionary.GetObject(key);
    if (entry == nullptr) {
        // *value is left untouched here, so callers must test the result before reading through
        // the pointer.
        return false;
    }
    *value = &entry->GetName(file)->GetValue();
    return true;
}

}  // namespace

PDFObjectDictionary::PDFObjectDictionary(const PDFObjectDictionary& other) : PDFObject(other) {
    entries_.reserve(other.entries_.size());
    for (const auto& [key, value] : other.entries_) {
        // Appending in the source's order gives the copy the same entry order, which IsEqual
        // relies on when it walks two dictionaries in step.
        entries_.append(key, value->Clone());
    }
}

PDFObject* PDFObjectDictionary::GetObject(std::string_view key) {
    auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : found->second.get();
}

const PDFObject* PDFObjectDictionary::GetObject(std::string_view key) const {
    // The cast is sound because the other overload only searches and changes nothing.
    return const_cast<PDFObjectDictionary*>(this)->GetObject(key);
}

void PDFObjectDictionary::SetObject(std::string_view key, const PDFObject& object) {
    // The clone is complete before anything is replaced, so the object may be the very value
    // stored under this key, and a Clone that throws leaves the dictionary as it was.
    SetObject(key, object.Clone());
}

void PDFObjectDictionary::SetObject(std::string_view key, std::unique_ptr<PDFObject> object) {
    // Saving, copying and comparing dereference values without a check, so a null pointer must not
    // be stored.
    if (object == nullptr) {
        object = std::make_unique<PDFObjectNull>();
    }
    entries_.assign(key, std::move(object));
}

std::unique_ptr<PDFObject> PDFObjectDictionary::RemoveObject(std::string_view key) {
    auto found = entries_.find(key);
    if (found == entries_.end()) {
        return nullptr;
    }
    // The value is moved out first, because erasing the entry destroys whatever it still owns and
    // invalidates the iterator.
    std::unique_ptr<PDFObject> value = std::move(found->second);
    entries_.erase(found);
    return value;
}

bool PDFObjectDictionary::RemoveMetadata() {
    // The returned pointer is a temporary, so the value is destroyed when this statement ends. A
    // stored null object still counts as present.
    return RemoveObject("Metadata") != nullptr;
}

std::string PDFObjectDictionary::GetSubtype(PDFObjectResolver& file) const {
    const std::string* subtype = nullptr;
    if (!EntryName(*this, file, "Subtype", &subtype)) {
        throw std::runtime_error("Dictionary have not entry: Subtype");
    }
    return *subtype;
}

bool PDFObjectDictionary::CheckName(PDFObjectResolver& file, std::string_view key,
                                    std::string_view name, bool required) const {
    const std::string* value = nullptr;
    if (!EntryName(*this, file, key, &value)) {
        // An absent entry passes an optional check and fails a required one. An entry that is
        // present but no name throws in either case.
        return !required;
    }
    return *value == name;
}

bool PDFObjectDictionary::CheckType(PDFObjectResolver& file, std::string_view name,
                                    bool required) const {
    return CheckName(file, "Type", name, required);
}

bool PDFObjectDictionary::CheckSubtype(PDFObjectResolver& file, std::string_view name,
                                       bool required) const {
    return CheckName(file, "Subtype", name, required);
}

void PDFObjectDictionary::SaveEntries(OutputBuffer& out) {
    for (auto& [key, value] : entries_) {
        WritePDFName(out, key);
        if (!StartsWithDelimiter(value->GetType())) {
            out.PutChar(' ');
        }
        value->Save(out);
    }
}

void PDFObjectDictionary::Save(OutputBuffer& out) {
    out.WriteString("<<");
    SaveEntries(out);
    out.WriteString(">>");
}

std::unique_ptr<PDFObject> PDFObjectDictionary::Clone() const {
    return std::make_unique<PDFObjectDictionary>(*this);
}

bool PDFObjectDictionary::IsEqual(const PDFObject* other) const {
    PDF_OBJECT_EQUAL_GUARD(other, EPOT_Dictionary, "Object type isn't Dictionary");
    const auto& entries = static_cast<const PDFObjectDictionary*>(other)->entries_;
    // Equal counts also let the loop below test only its own end.
    if (entries.size() != entries_.size()) {
        return false;
    }
    for (auto mine = entries_.begin(), theirs = entries.begin(); mine != entries_.end();
         ++mine, ++theirs) {
        // Keys are compared first, so values under different keys are never compared. Under equal
        // keys, values of different kinds can throw: 1 against a name raises code 15 instead of
        // giving false.
        if (mine->first != theirs->first || !mine->second->IsEqual(theirs->second.get())) {
            return false;
        }
    }
    return true;
}

}  // namespace Core
