#include "engine/fonts/font_entries.h"

#include <limits>
#include <stdexcept>

#include "engine/render/colour/pdf_values.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core::FontEntries {
namespace {

template <class T>
T* Present(PDFObject* entry, PDFObjectResolver& file, std::string_view key) {
    if (entry == nullptr)
        ThrowMissingEntry(key);
    return entry->Require<T>(file);
}

int32_t Clamped(int64_t value) {
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

}  // namespace

void ThrowMissingEntry(std::string_view key) {
    throw std::runtime_error("Dictionary have not entry: " + std::string(key));
}

PDFObject* Optional(PDFObject* entry, PDFObjectResolver& file) {
    PDFObject* resolved = entry == nullptr ? nullptr : entry->Resolve(file);
    if (resolved == nullptr || PDFObjectNull::ClassOf(*resolved))
        return nullptr;
    return resolved;
}

PDFObject* Optional(PDFObjectDictionary& dictionary, PDFObjectResolver& file,
                    std::string_view key) {
    return Optional(dictionary.GetObject(key), file);
}

PDFObject* Optional(PDFObjectStream& stream, PDFObjectResolver& file, std::string_view key) {
    return Optional(stream.GetObject(key), file);
}

template <class T>
T* Required(PDFObject* entry, PDFObjectResolver& file, std::string_view key) {
    return Present<T>(entry, file, key);
}

template PDFObjectName* Required<PDFObjectName>(PDFObject*, PDFObjectResolver&, std::string_view);
template PDFObjectArray* Required<PDFObjectArray>(PDFObject*, PDFObjectResolver&, std::string_view);
template PDFObjectDictionary* Required<PDFObjectDictionary>(PDFObject*, PDFObjectResolver&,
                                                            std::string_view);

std::optional<std::string> OptionalName(PDFObjectDictionary& dictionary, PDFObjectResolver& file,
                                        std::string_view key) {
    const auto* name = Optional<PDFObjectName>(dictionary, file, key);
    if (name == nullptr)
        return std::nullopt;
    return name->GetValue();
}

std::string RequiredName(PDFObjectDictionary& dictionary, PDFObjectResolver& file,
                         std::string_view key) {
    return Present<PDFObjectName>(dictionary.GetObject(key), file, key)->GetValue();
}

std::string RequiredName(PDFObjectStream& stream, PDFObjectResolver& file, std::string_view key) {
    return Present<PDFObjectName>(stream.GetObject(key), file, key)->GetValue();
}

std::optional<int32_t> OptionalInteger(PDFObjectDictionary& dictionary, PDFObjectResolver& file,
                                       std::string_view key) {
    const auto* integer = Optional<PDFObjectInt>(dictionary, file, key);
    if (integer == nullptr)
        return std::nullopt;
    return Clamped(integer->GetInteger());
}

int32_t RequiredInteger(PDFObjectDictionary& dictionary, PDFObjectResolver& file,
                        std::string_view key) {
    return Clamped(Present<PDFObjectInt>(dictionary.GetObject(key), file, key)->GetInteger());
}

std::optional<float> OptionalNumber(PDFObjectDictionary& dictionary, PDFObjectResolver& file,
                                    std::string_view key) {
    PDFObject* entry = Optional(dictionary, file, key);
    if (entry == nullptr)
        return std::nullopt;
    return RequiredNumber(entry, file);
}

float RequiredNumber(PDFObject* element, PDFObjectResolver& file) {
    const std::optional<float> value =
        PdfValues::Number(element->Require<PDFObjectNumber>(file), file);
    return *value;
}

int32_t RequiredInteger(PDFObject* element, PDFObjectResolver& file) {
    return Clamped(element->Require<PDFObjectInt>(file)->GetInteger());
}

}  // namespace Core::FontEntries
