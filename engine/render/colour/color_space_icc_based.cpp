/*
 * Loads an ICCBased colour space, converts colours through its embedded profile and falls back to
 * an alternate space where that profile cannot be used. DoLoad settles the component count first,
 * since the ranges, the choice of alternate and the pixel formats all depend on it. Encoding and
 * decoding stretch each component's range over the full byte, and the two Build methods make the
 * transform of one direction each and hand it to the base class. Saving prefers a kept reference,
 * then the array around the profile stream, then the alternate.
 */
#include "engine/render/colour/color_space_icc_based.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/startup/icc_profile.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/colour/pdf_values.h"
#include "engine/render/colour/resource_context.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {
namespace {

constexpr IccPixelFormat kRgbFormat{3, 0, false};

// Other counts have no device space, so a two-component profile without a usable alternate has
// nothing to fall back on.
std::shared_ptr<ColorSpace> DeviceSpaceFor(int32_t components) {
    switch (components) {
        case 1:
            return ColorSpaceDeviceGray::GetShared();
        case 3:
            return ColorSpaceDeviceRgb::GetShared();
        case 4:
            return ColorSpaceDeviceCmyk::GetShared();
        default:
            return nullptr;
    }
}

}  // namespace

void ColorSpaceIccBased::DoLoad(PDFObject* object, ResourceContext* context) {
    PDFObjectResolver& file = PdfValues::FileOf(context);
    PDFObjectArray* array = object->Require<PDFObjectArray>(file);
    PDFObject* element = array->Get(1);
    // Cleared first, so a stream given directly does not keep the reference of an earlier load.
    streamReference_.reset();
    if (PDFObjectReference::ClassOf(*element)) {
        const auto& reference = static_cast<const PDFObjectReference&>(*element);
        // A copy made from the two numbers, so saving does not depend on the loaded array still
        // being there.
        streamReference_ = std::make_shared<PDFObjectReference>(reference.GetObjectNumber(),
                                                                reference.GetGeneration());
    }
    PDFObjectStream* stream = element->AsStream(file);
    if (stream == nullptr)
        CORE_THROW(CObjects_Exception, 19, "Reference");

    // Data that cannot be loaded gives an empty profile and not a null one, so the component count
    // can still be asked of it below.
    if (file.LoadStreamData(*stream) && stream->GetData() != nullptr)
        profile_ = IccProfile::FromMemory(stream->GetData(), stream->GetDataSize());
    else
        profile_ = std::make_shared<IccProfile>();
    // The stream's data is no longer needed once the profile is made; the entries read below come
    // from its dictionary.
    stream->FreeData();

    // A usable "N" wins over the profile's own count. With "N" 3 and a four-component profile the
    // space has three components, and ProfileFits then turns the profile down.
    std::optional<int32_t> n = PdfValues::Integer(stream->GetObject("N"), file);
    componentCount_ = n.value_or(0);
    if (componentCount_ < 1 || componentCount_ > kMaxComponents)
        componentCount_ = profile_->GetComponentCount();
    if (componentCount_ < 1 || componentCount_ > kMaxComponents)
        CORE_THROW(CObjects_Exception, 18, "ICCBased colour space without a component count");

    ranges_.assign(static_cast<size_t>(componentCount_), {0.0f, 1.0f});
    if (auto range = PdfValues::Numbers(stream->GetObject("Range"), file)) {
        // Reads whole pairs only, ignoring an odd last number and pairs past the component count.
        // For three components, [0 100 -128 127] sets the first two ranges and leaves the third at
        // 0 to 1.
        for (size_t i = 0; i + 1 < range->size() && i / 2 < ranges_.size(); i += 2)
            ranges_[i / 2] = {(*range)[i], (*range)[i + 1]};
    }

    alternate_.reset();
    if (PDFObject* alternate = stream->GetObject("Alternate"); alternate && context != nullptr)
        alternate_ = context->GetColorSpace(alternate);
    // An alternate of another component count would read the pixels wrongly.
    if (alternate_ != nullptr && alternate_->GetComponentCount() != componentCount_)
        alternate_.reset();
    // Chosen by the component count, so it fits without the check above.
    if (alternate_ == nullptr)
        alternate_ = DeviceSpaceFor(componentCount_);
}

std::unique_ptr<PDFObject> ColorSpaceIccBased::DoSave(ResourceContext* context) {
    // Done before the early return below, so the metadata is also removed when the space is saved
    // as its kept reference. The stream's object is marked changed only if RemoveMetadata reports
    // that it did something.
    if (context != nullptr && streamReference_ != nullptr &&
        context->ShouldRemoveProfileMetadata()) {
        PDFObjectStream* stream = streamReference_->AsStream(context->GetFile());
        if (stream != nullptr && stream->RemoveMetadata())
            context->MarkObjectChanged(streamReference_->GetObjectNumber());
    }
    if (auto reference = KeptReference())
        return reference;
    // Without a reference there is no stream object to point to, so the alternate is written in
    // place of this space.
    if (streamReference_ == nullptr)
        return alternate_ != nullptr ? alternate_->Save(context) : nullptr;
    auto array = std::make_unique<PDFObjectArray>();
    array->Add(std::make_unique<PDFObjectName>("ICCBased"));
    // The array owns its elements, so it gets a clone and the space keeps its own reference for
    // the next save.
    array->Add(streamReference_->Clone());
    return array;
}

void ColorSpaceIccBased::DoUnload() {
    ColorSpace::DoUnload();
    // The component count, alternate and stream reference stay. Until the next load every range
    // reads as 0 to 1, and ProfileFits is false, so transforms come from the alternate.
    profile_.reset();
    ranges_.clear();
}

float ColorSpaceIccBased::GetMinimum(int32_t component) const {
    if (component < 0 || static_cast<size_t>(component) >= ranges_.size())
        return 0.0f;
    return ranges_[static_cast<size_t>(component)].first;
}

float ColorSpaceIccBased::GetMaximum(int32_t component) const {
    if (component < 0 || static_cast<size_t>(component) >= ranges_.size())
        return 1.0f;
    return ranges_[static_cast<size_t>(component)].second;
}

std::vector<float> ColorSpaceIccBased::GetDefaultColor() const {
    std::vector<float> color(static_cast<size_t>(componentCount_));
    // Zero, or the nearest value within the range: 0 to 1 gives 0, 16 to 240 gives 16 and -100 to
    // -10 gives -10.
    for (int32_t i = 0; i < componentCount_; ++i)
        color[static_cast<size_t>(i)] = std::max(GetMinimum(i), std::min(0.0f, GetMaximum(i)));
    return color;
}

void ColorSpaceIccBased::EncodeComponents(const std::vector<float>& components,
                                          uint8_t* bytes) const {
    for (int32_t i = 0; i < componentCount_; ++i) {
        const float c = ComponentAt(components, i);
        const float minimum = GetMinimum(i);
        const float maximum = GetMaximum(i);
        // Values outside the range clamp to its ends. The two comparisons also keep numbers away
        // from the division when minimum and maximum are equal. For a range of -100 to 100, the
        // value 50 is encoded as 150 / 200 = 0.75.
        if (c <= minimum)
            bytes[i] = 0;
        else if (c >= maximum)
            bytes[i] = 255;
        else  // Also a NaN, which compares with nothing.
            bytes[i] = EncodeUnit((c - minimum) / (maximum - minimum));
    }
}

std::vector<float> ColorSpaceIccBased::DecodeComponents(const uint8_t* bytes) const {
    std::vector<float> components(static_cast<size_t>(componentCount_));
    for (int32_t i = 0; i < componentCount_; ++i) {
        const float minimum = GetMinimum(i);
        // Byte 0 gives the minimum and 255 the maximum; for -128 to 127, byte 128 gives 255 * 128
        // / 255 - 128 = 0.
        components[static_cast<size_t>(i)] =
            (GetMaximum(i) - minimum) * static_cast<float>(bytes[i]) / 255.0f + minimum;
    }
    return components;
}

// The counts must agree because the pixel format is made from componentCount_; a profile of
// another count would not match the bytes that EncodeComponents writes.
bool ColorSpaceIccBased::ProfileFits() const {
    return profile_ != nullptr && profile_->HasHandle() &&
           profile_->GetComponentCount() == componentCount_;
}

void ColorSpaceIccBased::BuildToRGBTransform(int32_t intent) {
    if (ProfileFits()) {
        auto transform = std::make_shared<IccTransform>(
            profile_.get(), IccPixelFormat{componentCount_, 0, false},
            PDFCore::GetDefaultRgbProfile().get(), kRgbFormat, intent);
        // A profile that fits may still give no working transform, in which case the alternate
        // takes over below.
        if (transform->HasHandle()) {
            SetToRGBTransform(std::move(transform), intent);
            return;
        }
    }
    if (alternate_ != nullptr) {
        // The alternate's transform can be shared, since DoLoad accepts only an alternate with the
        // same component count and so the same pixel width.
        SetToRGBTransform(alternate_->ToRGBTransformFor(intent), alternate_->GetToRGBIntent());
        return;
    }
    // Nothing converts: every colour comes out white.
    SetToRGBTransform(
        std::make_shared<IccTransform>(nullptr, IccPixelFormat{componentCount_, 0, false}, nullptr,
                                       kRgbFormat, intent),
        intent);
}

// Falls back on its own, so a profile that works only towards RGB still leaves this direction to
// the alternate.
void ColorSpaceIccBased::BuildFromRGBTransform(int32_t intent) {
    if (ProfileFits()) {
        auto transform = std::make_shared<IccTransform>(
            PDFCore::GetDefaultRgbProfile().get(), kRgbFormat, profile_.get(),
            IccPixelFormat{componentCount_, 0, false}, intent);
        if (transform->HasHandle()) {
            SetFromRGBTransform(std::move(transform), intent);
            return;
        }
    }
    if (alternate_ != nullptr) {
        SetFromRGBTransform(alternate_->FromRGBTransformFor(intent),
                            alternate_->GetFromRGBIntent());
        return;
    }
    // Gives this direction a transform object even when there is neither a working profile nor an
    // alternate.
    SetFromRGBTransform(
        std::make_shared<IccTransform>(nullptr, kRgbFormat, nullptr,
                                       IccPixelFormat{componentCount_, 0, false}, intent),
        intent);
}

}  // namespace Core
