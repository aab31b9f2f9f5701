#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/syntax/objects/pdf_object.h"

namespace Core {

class PDFObjectDictionary;
class PDFObjectStream;

// Typed reading of font dictionary entries. An optional entry that is missing or resolves to
// the null object is absent; a present entry (a required one even when null) of another kind
// throws std::runtime_error "Bad object type"; a missing required entry throws
// "Dictionary have not entry: " followed by the key.
namespace FontEntries {

// The entry resolved through the file; null when missing or the null object.
PDFObject* Optional(PDFObject* entry, PDFObjectResolver& file);
PDFObject* Optional(PDFObjectDictionary& dictionary, PDFObjectResolver& file, std::string_view key);
PDFObject* Optional(PDFObjectStream& stream, PDFObjectResolver& file, std::string_view key);

template <class T>
T* Optional(PDFObjectDictionary& dictionary, PDFObjectResolver& file, std::string_view key) {
    PDFObject* entry = Optional(dictionary, file, key);
    return entry == nullptr ? nullptr : entry->Require<T>(file);
}

// The entry resolved through the file, of kind T.
template <class T>
T* Required(PDFObject* entry, PDFObjectResolver& file, std::string_view key);

std::optional<std::string> OptionalName(PDFObjectDictionary& dictionary, PDFObjectResolver& file,
                                        std::string_view key);
std::string RequiredName(PDFObjectDictionary& dictionary, PDFObjectResolver& file,
                         std::string_view key);
std::string RequiredName(PDFObjectStream& stream, PDFObjectResolver& file, std::string_view key);
// Integers only (a real is of another kind), clamped into 32 bits.
std::optional<int32_t> OptionalInteger(PDFObjectDictionary& dictionary, PDFObjectResolver& file,
                                       std::string_view key);
int32_t RequiredInteger(PDFObjectDictionary& dictionary, PDFObjectResolver& file,
                        std::string_view key);
// An integer or a real.
std::optional<float> OptionalNumber(PDFObjectDictionary& dictionary, PDFObjectResolver& file,
                                    std::string_view key);
// An integer or a real element, resolved; anything else throws "Bad object type".
float RequiredNumber(PDFObject* element, PDFObjectResolver& file);
// An integer element, resolved, clamped into 32 bits; a real throws "Bad object type".
int32_t RequiredInteger(PDFObject* element, PDFObjectResolver& file);

[[noreturn]] void ThrowMissingEntry(std::string_view key);

}  // namespace FontEntries
}  // namespace Core
