#pragma once

// Reading the entries of field dictionaries: each is taken only when it is of the kind
// expected (after resolving a reference); otherwise the member keeps its value.

#include <cstdint>
#include <string>

#include "common/strings/string_helpers.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core::FieldEntries {

template <class T>
const T* Resolved(const PDFObject* entry, PDFFile& file) {
    const PDFObject* resolved = entry == nullptr ? nullptr : entry->Resolve(file);
    return resolved != nullptr && T::ClassOf(*resolved) ? static_cast<const T*>(resolved) : nullptr;
}

// A string's text (UTF-16BE after FE FF, else one character per byte).
inline bool ReadText(const PDFObject* entry, PDFFile& file, std::u16string& value) {
    if (const auto* string = Resolved<PDFObjectString>(entry, file)) {
        value = string->GetText();
        return true;
    }
    return false;
}

// A string's text, a name's text in the system code page, or the first string of an array (a
// list box with several values selected).
inline bool ReadValue(const PDFObject* entry, PDFFile& file, std::u16string& value) {
    if (ReadText(entry, file, value))
        return true;
    if (const auto* name = Resolved<PDFObjectName>(entry, file)) {
        value = StringHelpers::ToWide(name->GetValue());
        return true;
    }
    if (const auto* array = Resolved<PDFObjectArray>(entry, file)) {
        for (size_t i = 0; i < array->GetCount(); ++i) {
            if (ReadText(array->Get(i), file, value))
                return true;
        }
    }
    return false;
}

// A literal string's bytes.
inline bool ReadLiteralBytes(const PDFObject* entry, PDFFile& file, std::string& value) {
    if (const auto* string = Resolved<PDFObjectLiteral>(entry, file)) {
        value = string->GetValue();
        return true;
    }
    return false;
}

inline bool ReadInteger(const PDFObject* entry, PDFFile& file, int32_t& value) {
    if (const auto* number = Resolved<PDFObjectNumber>(entry, file)) {
        value = static_cast<int32_t>(number->GetInteger());
        return true;
    }
    return false;
}

inline std::unique_ptr<PDFObjectLiteral> TextString(const std::u16string& text) {
    return std::make_unique<PDFObjectLiteral>(std::u16string_view(text));
}

}  // namespace Core::FieldEntries
