/*
 * Converts a single tint by computing a colour of the alternate space from it and letting the
 * alternate produce the RGB. Single colours and pixel rows share TintTransform, so both need the
 * alternate and function that loading sets. Nothing converts RGB back to a tint.
 */
#include "engine/render/colour/color_space_separation.h"

#include <algorithm>
#include <cstring>

#include "engine/render/colour/function.h"
#include "engine/render/colour/pdf_values.h"
#include "engine/render/colour/resource_context.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

void ColorSpaceSeparation::DoLoad(PDFObject* object, ResourceContext* context) {
    PDFObjectResolver& file = PdfValues::FileOf(context);
    PDFObjectArray* array = object->Require<PDFObjectArray>(file);
    // Both go first, so that loading a shorter array again keeps nothing from the earlier one.
    alternate_.reset();
    function_.reset();
    if (array->GetCount() >= 3 && context != nullptr)
        alternate_ = context->GetColorSpace(array->Get(2));
    if (array->GetCount() >= 4)
        function_ = Function::Create(array->Get(3), file);
}

std::unique_ptr<PDFObject> ColorSpaceSeparation::DoSave(ResourceContext* /*context*/) {
    return KeptReference();
}

void ColorSpaceSeparation::DoUnload() {
    ColorSpace::DoUnload();
    function_.reset();
}

std::vector<float> ColorSpaceSeparation::TintTransform(const std::vector<float>& components) const {
    if (alternate_ == nullptr)
        return {};
    if (function_ == nullptr)
        return alternate_->GetDefaultColor();
    // The function may give another number of outputs than the alternate has components: two
    // outputs for a DeviceRGB alternate become three, the last 0.
    std::vector<float> result = function_->Evaluate(components);
    result.resize(static_cast<size_t>(std::max(alternate_->GetComponentCount(), 0)), 0.0f);
    return result;
}

uint32_t ColorSpaceSeparation::ToRGB(const std::vector<float>& components, int32_t intent) {
    if (alternate_ == nullptr)
        return 0;
    // Only the first component counts as the tint.
    return alternate_->ToRGB(TintTransform({ComponentAt(components, 0)}), intent);
}

std::vector<float> ColorSpaceSeparation::FromRGB(uint32_t /*packed*/, int32_t /*intent*/) {
    return {};
}

void ColorSpaceSeparation::ToRGBPixels(const uint8_t* input, int32_t count, int32_t intent,
                                       uint8_t* output) {
    if (output == nullptr || count <= 0)
        return;
    if (input == nullptr || alternate_ == nullptr) {
        std::memset(output, 0, static_cast<size_t>(count) * 3);
        return;
    }
    const auto width = static_cast<size_t>(alternate_->GetComponentCount());
    // A tint byte has 256 values: each is transformed once per call, when first met.
    std::vector<uint8_t> table(256 * width);
    // Marks the filled entries of table. With tints 0, 255, 128, 255 the function runs three
    // times, and the fourth pixel copies the entry of the second.
    bool known[256] = {};
    std::vector<uint8_t> expanded(static_cast<size_t>(count) * width);
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t tint = input[i];
        uint8_t* entry = table.data() + size_t{tint} * width;
        if (!known[tint]) {
            alternate_->EncodeComponents(TintTransform(DecodeComponents(&tint)), entry);
            known[tint] = true;
        }
        std::memcpy(expanded.data() + static_cast<size_t>(i) * width, entry, width);
    }
    // The whole row goes to the alternate in one call, as bytes of its own encoding.
    alternate_->ToRGBPixels(expanded.data(), count, intent, output);
}

void ColorSpaceSeparation::FromRGBPixels(const uint8_t* /*input*/, int32_t /*count*/,
                                         int32_t /*intent*/, uint8_t* /*output*/) {}

}  // namespace Core
