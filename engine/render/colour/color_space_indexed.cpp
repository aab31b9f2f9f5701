/*
 * Turns palette indexes into colours of a base space and leaves the conversion itself to that
 * base. Loading sizes lookup_ to exactly (hival_ + 1) entries of the base's component count, and
 * single colours, pixel rows and saving all read it through LookUpBytes, which holds the index in
 * range and gives zeros where the table ends early. A single colour is decoded into base
 * components first, while a pixel row is expanded into base bytes and handed on in slices. Nothing
 * leads back from RGB to an index. After an unload base_ and hival_ remain but lookups give zero
 * bytes until the next load.
 */
#include "engine/render/colour/color_space_indexed.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "engine/base/runtime/core_exception.h"
#include "engine/render/colour/pdf_values.h"
#include "engine/render/colour/resource_context.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {
namespace {

int32_t IndexOf(float component) {
    // Written as a negated comparison because a comparison with a NaN is false.
    if (!(component > 0.0f))
        return 0;  // Also a NaN.
    // As a float this literal rounds up to 2147483648, so anything that passes the test fits an
    // int32_t; casting a larger float would be undefined.
    if (component >= 2147483647.0f)
        return 2147483647;
    return static_cast<int32_t>(component);
}

}  // namespace

ColorSpaceIndexed::ColorSpaceIndexed(std::shared_ptr<ColorSpace> base, int32_t highestIndex,
                                     std::vector<uint8_t> lookupTable)
    : base_(std::move(base)), hival_(highestIndex), lookup_(std::move(lookupTable)) {}

void ColorSpaceIndexed::DoLoad(PDFObject* object, ResourceContext* context) {
    PDFObjectResolver& file = PdfValues::FileOf(context);
    PDFObjectArray* array = object->Require<PDFObjectArray>(file);
    base_ = context != nullptr ? context->GetColorSpace(array->Get(1)) : nullptr;
    // The table holds base colours: a base without components, or one that is itself looked
    // up, cannot give them.
    if (base_ == nullptr || base_->GetComponentCount() < 1 || base_->GetSpaceKind() == kIndexed ||
        base_->GetSpaceKind() == kPattern) {
        // A failed load leaves no base behind, so later conversions take their paths for a missing
        // base.
        base_.reset();
        CORE_THROW(CObjects_Exception, 18, "Indexed colour space without a usable base");
    }
    // Files write hival as a real now and then; it is taken as its integral part.
    const float hival = array->Get(2)->GetNumber(file)->GetReal();
    // The negated form turns a NaN away as well as a negative number.
    if (!(hival >= 0.0f))
        CORE_THROW(CObjects_Exception, 18, "Indexed colour space with a negative hival");
    // An index is one byte, so 300 becomes 255, and the cap comes before the cast to keep that in
    // range.
    hival_ = static_cast<int32_t>(std::min(hival, 255.0f));

    lookup_.clear();
    // A table that is neither string nor stream, or a stream whose data does not load, leaves
    // lookup_ empty, and the resize at the end makes it all zeros.
    PDFObject* table = array->Get(3)->Resolve(file);
    if (table != nullptr && PDFObjectString::ClassOf(*table)) {
        const std::string& bytes = static_cast<PDFObjectString*>(table)->GetValue();
        if (bytes.empty())
            throw std::out_of_range("invalid vector<T> subscript");
        lookup_.assign(bytes.begin(), bytes.end());
    } else if (table != nullptr && PDFObjectStream::ClassOf(*table)) {
        auto* stream = static_cast<PDFObjectStream*>(table);
        if (file.LoadStreamData(*stream) && stream->GetData() != nullptr)
            lookup_.assign(stream->GetData(), stream->GetData() + stream->GetDataSize());
        stream->FreeData();
    }
    // Cuts as well as fills: hival 1 over a base of three components keeps 6 bytes, whatever the
    // file gave.
    lookup_.resize(
        static_cast<size_t>(hival_ + 1) * static_cast<size_t>(base_->GetComponentCount()), 0);
}

std::unique_ptr<PDFObject> ColorSpaceIndexed::DoSave(ResourceContext* context) {
    if (auto reference = KeptReference())
        return reference;
    if (base_ == nullptr)
        return nullptr;
    auto array = std::make_unique<PDFObjectArray>();
    array->Add(std::make_unique<PDFObjectName>("Indexed"));
    array->Add(base_->Save(context));
    array->Add(std::make_unique<PDFObjectInt>(hival_));
    // Rebuilt entry by entry, since a table given to the constructor may be shorter or longer than
    // hival_ + 1 entries.
    std::vector<uint8_t> table(static_cast<size_t>(hival_ + 1) *
                               static_cast<size_t>(base_->GetComponentCount()));
    for (int32_t i = 0; i <= hival_; ++i)
        LookUpBytes(i, table.data() + static_cast<size_t>(i) * base_->GetComponentCount());
    array->Add(std::make_unique<PDFObjectHexString>(table));
    return SaveAsNewObject(std::move(array), context);
}

void ColorSpaceIndexed::DoUnload() {
    ColorSpace::DoUnload();
    lookup_.clear();
    lookup_.shrink_to_fit();
}

float ColorSpaceIndexed::GetMinimum(int32_t /*component*/) const {
    return 0.0f;
}

float ColorSpaceIndexed::GetMaximum(int32_t /*component*/) const {
    return static_cast<float>(hival_);
}

void ColorSpaceIndexed::EncodeComponents(const std::vector<float>& components,
                                         uint8_t* bytes) const {
    // Held to the byte range but not to hival_; the lookup does that later.
    bytes[0] = static_cast<uint8_t>(std::min(IndexOf(ComponentAt(components, 0)), 255));
}

std::vector<float> ColorSpaceIndexed::DecodeComponents(const uint8_t* bytes) const {
    return {static_cast<float>(bytes[0])};
}

void ColorSpaceIndexed::LookUpBytes(int64_t index, uint8_t* bytes) const {
    const auto count =
        static_cast<size_t>(base_ != nullptr ? std::max(base_->GetComponentCount(), 0) : 0);
    // hival_ is -1 before a load, and clamp needs an upper bound that is not below the lower one.
    const auto entry = static_cast<size_t>(std::clamp<int64_t>(index, 0, std::max(hival_, 0)));
    const size_t offset = entry * count;
    // An entry that is only partly inside the table counts as missing and reads as zeros
    // throughout.
    if (offset + count <= lookup_.size())
        std::memcpy(bytes, lookup_.data() + offset, count);
    else
        std::memset(bytes, 0, count);
}

std::vector<float> ColorSpaceIndexed::LookUp(int64_t index) const {
    if (base_ == nullptr)
        return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max(base_->GetComponentCount(), 0)));
    LookUpBytes(index, bytes.data());
    return base_->DecodeComponents(bytes.data());
}

uint32_t ColorSpaceIndexed::ToRGB(const std::vector<float>& components, int32_t intent) {
    if (base_ == nullptr)
        return 0;
    return base_->ToRGB(LookUp(IndexOf(ComponentAt(components, 0))), intent);
}

std::vector<float> ColorSpaceIndexed::FromRGB(uint32_t /*packed*/, int32_t /*intent*/) {
    return {};
}

void ColorSpaceIndexed::ToRGBPixels(const uint8_t* input, int32_t count, int32_t intent,
                                    uint8_t* output) {
    if (output == nullptr || count <= 0)
        return;
    if (input == nullptr || base_ == nullptr) {
        std::memset(output, 0, static_cast<size_t>(count) * 3);
        return;
    }
    const auto width = static_cast<size_t>(base_->GetComponentCount());
    // The base bytes of every byte value, so that the expansion needs no checks.
    std::vector<uint8_t> palette(256 * width);
    // Byte values above hival_ get a copy of the last entry, because LookUpBytes holds them there.
    for (int32_t i = 0; i < 256; ++i)
        LookUpBytes(i, palette.data() + static_cast<size_t>(i) * width);
    // Slices bound the buffer: over a base of four components it takes at most 16384 bytes,
    // however long the row is.
    constexpr int32_t kSlice = 4096;
    std::vector<uint8_t> expanded(static_cast<size_t>(std::min(count, kSlice)) * width);
    for (int32_t done = 0; done < count; done += kSlice) {
        const int32_t n = std::min(kSlice, count - done);
        uint8_t* target = expanded.data();
        for (int32_t i = 0; i < n; ++i, target += width)
            std::memcpy(target, palette.data() + size_t{input[done + i]} * width, width);
        base_->ToRGBPixels(expanded.data(), n, intent, output + static_cast<size_t>(done) * 3);
    }
}

void ColorSpaceIndexed::FromRGBPixels(const uint8_t* /*input*/, int32_t /*count*/,
                                      int32_t /*intent*/, uint8_t* /*output*/) {}

}  // namespace Core
