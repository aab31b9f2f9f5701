/*
 * Builds trees of PDF objects from nested calls and turns an object back into text for comparison.
 * Each scalar builder returns a fresh object owned by the caller; Arr and Dict move such objects
 * out of their argument lists into the container, so the outermost pointer ends up holding the
 * whole tree.
 */
#pragma once

// Small builders for the document-structure tests: objects written as nested calls.

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "engine/base/runtime/output_buffer.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core::Testing {

using ObjectPtr = std::unique_ptr<PDFObject>;

inline ObjectPtr Int(int64_t value) {
    return std::make_unique<PDFObjectInt>(value);
}
inline ObjectPtr Real(float value) {
    return std::make_unique<PDFObjectReal>(value);
}
inline ObjectPtr Name(const char* value) {
    return std::make_unique<PDFObjectName>(value);
}
inline ObjectPtr Lit(std::string bytes) {
    return std::make_unique<PDFObjectLiteral>(std::move(bytes));
}
inline ObjectPtr Hex(std::string bytes) {
    return std::make_unique<PDFObjectHexString>(std::move(bytes));
}
inline ObjectPtr Ref(uint32_t number, uint16_t generation = 0) {
    return std::make_unique<PDFObjectReference>(number, generation);
}
inline ObjectPtr Null() {
    return std::make_unique<PDFObjectNull>();
}
inline ObjectPtr Bool(bool value) {
    return std::make_unique<PDFObjectBool>(value);
}

// Initializer lists cannot hold move-only values, so the builders take a small holder.
struct Item {
    // Accepts a pointer to a derived class too, so the results of Arr and Dict, which are not
    // ObjectPtr, nest in one implicit conversion.
    template <class T>
    Item(std::unique_ptr<T> object) : value(std::move(object)) {}  // NOLINT: implicit on purpose
    // Elements of an initializer list are const; without mutable, std::move would yield a const
    // pointer that cannot be moved from. An Item can therefore give up its object only once.
    mutable ObjectPtr value;
};

struct Entry {
    const char* key;
    Item item;
};

inline std::unique_ptr<PDFObjectArray> Arr(std::initializer_list<Item> items = {}) {
    auto array = std::make_unique<PDFObjectArray>();
    for (const Item& item : items) {
        array->Add(std::move(item.value));
    }
    return array;
}

inline std::unique_ptr<PDFObjectDictionary> Dict(std::initializer_list<Entry> entries = {}) {
    auto dictionary = std::make_unique<PDFObjectDictionary>();
    for (const Entry& entry : entries) {
        dictionary->SetObject(entry.key, std::move(entry.item.value));
    }
    return dictionary;
}

inline std::string Saved(PDFObject& object) {
    CMemory_Output_Buffer out(1024);
    object.Save(out);
    return out.GetString();
}

}  // namespace Core::Testing
