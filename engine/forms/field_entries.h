#pragma once

// Reading the entries of field dictionaries: each is taken only when it is of the kind
// expected (after resolving a reference); otherwise the member keeps its value.

#include <cstdint>
#include <string>
#include <vector>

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

// The texts of an array of two strings or more, as a list box with several values selected
// stores them; anything else leaves `values` empty.
inline void ReadTexts(const PDFObject* entry, PDFFile& file, std::vector<std::u16string>& values) {
    values.clear();
    if (const auto* array = Resolved<PDFObjectArray>(entry, file)) {
        std::u16string text;
        for (size_t i = 0; i < array->GetCount(); ++i) {
            if (ReadText(array->Get(i), file, text))
                values.push_back(text);
        }
    }
    if (values.size() < 2)
        values.clear();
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

// An array of text strings when the list holds several, else the value alone; the list wins
// only while the value is still its first text.
inline std::unique_ptr<PDFObject> ValueEntry(const std::u16string& value,
                                             const std::vector<std::u16string>& values) {
    if (values.size() < 2 || values.front() != value)
        return TextString(value);
    auto array = std::make_unique<PDFObjectArray>();
    for (const std::u16string& text : values)
        array->Add(TextString(text));
    return array;
}

}  // namespace Core::FieldEntries
