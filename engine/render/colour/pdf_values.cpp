/*
 * Reads numbers, integers and number arrays from PDF objects, and answers a missing or mistyped
 * value with an empty optional so that the caller can choose between a default and an error. The
 * readers pass a resolver on to the object conversions; FileOf obtains it from a context, or gives
 * one that works without a file.
 */
#include "engine/render/colour/pdf_values.h"

#include <limits>

#include "engine/render/colour/resource_context.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core::PdfValues {
namespace {

class NoFile final : public PDFObjectResolver {
public:
    // Every reference leads to the same null object, so it reads like a missing value.
    PDFObject* LoadObjByRef(const PDFObjectReference& /*reference*/) override { return &null_; }
    bool LoadStreamData(PDFObjectStream& stream) override {
        // Without a file nothing can be fetched or decoded, so only data decoded earlier counts as
        // loaded.
        return stream.GetDataState() == StreamDataState::Decoded;
    }

private:
    PDFObjectNull null_;  // Has no state to change.
};

}  // namespace

std::optional<float> Number(const PDFObject* object, PDFObjectResolver& file) {
    const PDFObjectNumber* number = object == nullptr ? nullptr : object->AsNumber(file);
    if (number == nullptr)
        return std::nullopt;
    if (const auto* real =
            PDFObjectReal::ClassOf(*number) ? static_cast<const PDFObjectReal*>(number) : nullptr)
        return real->GetValue();
    // Integers beyond 2^24 may be rounded: 16777217 becomes 16777216.
    return static_cast<float>(number->GetInteger());
}

std::optional<int32_t> Integer(const PDFObject* object, PDFObjectResolver& file) {
    const PDFObjectInt* integer = object == nullptr ? nullptr : object->AsInt(file);
    if (integer == nullptr)
        return std::nullopt;
    const int64_t value = integer->GetInteger();
    // Out-of-range values stop at the nearest limit: 3000000000 gives 2147483647, where a plain
    // cast would give a negative number.
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

std::optional<std::vector<float>> Numbers(const PDFObject* object, PDFObjectResolver& file) {
    const PDFObjectArray* array = object == nullptr ? nullptr : object->AsArray(file);
    if (array == nullptr)
        return std::nullopt;
    std::vector<float> numbers;
    numbers.reserve(array->GetCount());
    for (size_t i = 0; i < array->GetCount(); ++i) {
        std::optional<float> number = Number(array->Get(i), file);
        // One bad element rejects the whole array, since skipping it would shift the later values
        // into wrong pairs.
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
    }
    return numbers;
}

std::optional<std::vector<float>> Numbers(const PDFObject* object, PDFObjectResolver& file,
                                          size_t count) {
    std::optional<std::vector<float>> numbers = Numbers(object, file);
    // For a count of 4, five numbers give the first four and three give none.
    if (!numbers || numbers->size() < count)
        return std::nullopt;
    numbers->resize(count);
    return numbers;
}

PDFObjectResolver& FileOf(ResourceContext* context) {
    if (context != nullptr)
        return context->GetFile();
    // One shared instance is enough as it holds no changing state, and being static it outlives
    // the returned reference.
    static NoFile noFile;
    return noFile;
}

}  // namespace Core::PdfValues
