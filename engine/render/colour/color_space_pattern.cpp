#include "engine/render/colour/color_space_pattern.h"

#include "engine/render/colour/pdf_values.h"
#include "engine/render/colour/resource_context.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {
namespace {

// Made before the program's main code runs, as the device spaces are.
[[maybe_unused]] const bool kSharedPatternSpaceMade = ColorSpacePattern::GetShared() != nullptr;

}  // namespace

const std::shared_ptr<ColorSpacePattern>& ColorSpacePattern::GetShared() {
    static const auto shared = std::make_shared<ColorSpacePattern>();
    return shared;
}

void ColorSpacePattern::DoLoad(PDFObject* object, ResourceContext* context) {
    PDFObjectArray* array = object->Require<PDFObjectArray>(PdfValues::FileOf(context));
    base_.reset();
    if (array->GetCount() >= 2 && context != nullptr)
        base_ = context->GetColorSpace(array->Get(1));
}

std::unique_ptr<PDFObject> ColorSpacePattern::DoSave(ResourceContext* context) {
    if (const PDFObjectReference* reference = GetReference())
        return reference->Clone();
    // The colours an uncoloured pattern is painted in are the base space's: it goes with it.
    if (base_ != nullptr)
        if (std::unique_ptr<PDFObject> base = base_->Save(context)) {
            auto array = std::make_unique<PDFObjectArray>();
            array->Add(std::make_unique<PDFObjectName>("Pattern"));
            array->Add(std::move(base));
            return array;
        }
    return std::make_unique<PDFObjectName>("Pattern");
}

float ColorSpacePattern::GetMinimum(int32_t /*component*/) const {
    return 0.0f;
}

float ColorSpacePattern::GetMaximum(int32_t /*component*/) const {
    return 0.0f;
}

void ColorSpacePattern::EncodeComponents(const std::vector<float>& /*components*/,
                                         uint8_t* /*bytes*/) const {}

std::vector<float> ColorSpacePattern::DecodeComponents(const uint8_t* /*bytes*/) const {
    return {};
}

uint32_t ColorSpacePattern::ToRGB(const std::vector<float>& /*components*/, int32_t /*intent*/) {
    return 0;
}

std::vector<float> ColorSpacePattern::FromRGB(uint32_t /*packed*/, int32_t /*intent*/) {
    return {};
}

void ColorSpacePattern::ToRGBPixels(const uint8_t* /*input*/, int32_t /*count*/, int32_t /*intent*/,
                                    uint8_t* /*output*/) {}

void ColorSpacePattern::FromRGBPixels(const uint8_t* /*input*/, int32_t /*count*/,
                                      int32_t /*intent*/, uint8_t* /*output*/) {}

}  // namespace Core
