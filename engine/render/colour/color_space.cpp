/*
 * Converts colours between a colour space's components and packed or 3-byte RGB, and holds the
 * parts of saving that the kinds of space share. A single colour is encoded to one byte per
 * component, run through an ICC transform as a one-pixel row and unpacked again, while pixel rows
 * go to the transform directly. Both paths get the transform from ToRGBTransformFor or
 * FromRGBTransformFor, which call the virtual build methods when the cached one does not fit the
 * intent. One transform and its intent are cached per direction under transformLock_, and the
 * conversion itself runs after the lock is released.
 */
#include "engine/render/colour/color_space.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/document/startup/icc_profile.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/render/colour/resource_context.h"
#include "engine/syntax/objects/pdf_object_name.h"
#include "engine/syntax/objects/pdf_object_reference.h"

namespace Core {
namespace {

// The RGB side of the transforms made here, in both directions. ToRGB and FromRGB index its bytes
// as red, green, blue.
constexpr IccPixelFormat kRgbFormat{3, 0, false};

}  // namespace

ColorSpace::ColorSpace() : Resource(kColorSpace) {}

ColorSpace::~ColorSpace() = default;

void ColorSpace::DoLoad(PDFObject* /*object*/, ResourceContext* /*context*/) {}

std::unique_ptr<PDFObject> ColorSpace::DoSave(ResourceContext* /*context*/) {
    return nullptr;
}

// Only the cache's references are dropped: a conversion already running holds its own and finishes
// with it. The intents stay as they were, since a null transform alone forces a rebuild.
void ColorSpace::DoUnload() {
    std::lock_guard guard(transformLock_);
    toRgbTransform_.reset();
    fromRgbTransform_.reset();
}

float ColorSpace::GetMinimum(int32_t /*component*/) const {
    return 0.0f;
}

float ColorSpace::GetMaximum(int32_t /*component*/) const {
    return 1.0f;
}

float ColorSpace::ComponentAt(const std::vector<float>& components, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= components.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return components[static_cast<size_t>(index)];
}

// Truncates instead of rounding: 0.5 gives 127.5 and so 127. Values outside 0 to 1 wrap: 1.5 gives
// 382 and so 126, and -0.1 gives -25 and so 231.
uint8_t ColorSpace::EncodeUnit(float value) {
    // The low eight bits of the truncated product, as two's complement for negative values;
    // values that are no number give 0.
    float product = std::trunc(value * 255.0f);
    // Infinity ends here as well as NaN. Past this test fmod has a finite argument and the final
    // cast stays within a byte.
    if (!std::isfinite(product))
        return 0;
    float low = std::fmod(product, 256.0f);
    if (low < 0.0f)
        low += 256.0f;
    return static_cast<uint8_t>(low);
}

// The caller's buffer must hold GetComponentCount() bytes. Surplus components are ignored; a
// missing one throws after the bytes before it have been written.
void ColorSpace::EncodeComponents(const std::vector<float>& components, uint8_t* bytes) const {
    const int32_t count = GetComponentCount();
    for (int32_t i = 0; i < count; ++i)
        bytes[i] = EncodeUnit(ComponentAt(components, i));
}

std::vector<float> ColorSpace::DecodeComponents(const uint8_t* bytes) const {
    const int32_t count = GetComponentCount();
    // A count of zero or less gives an empty vector, and then bytes is not read.
    std::vector<float> components(static_cast<size_t>(count > 0 ? count : 0));
    for (size_t i = 0; i < components.size(); ++i)
        components[i] = static_cast<float>(bytes[i]) / 255.0f;
    return components;
}

// The two local shared pointers keep the profiles alive while the transform's constructor works
// with the raw ones. The result goes through the setter, so the transform and its intent change
// together.
void ColorSpace::BuildToRGBTransform(int32_t intent) {
    std::shared_ptr<IccProfile> profile = GetProfile();
    std::shared_ptr<IccProfile> rgb = PDFCore::GetDefaultRgbProfile();
    SetToRGBTransform(
        std::make_shared<IccTransform>(profile.get(), IccPixelFormat{GetComponentCount(), 0, false},
                                       rgb.get(), kRgbFormat, intent),
        intent);
}

void ColorSpace::BuildFromRGBTransform(int32_t intent) {
    std::shared_ptr<IccProfile> profile = GetProfile();
    std::shared_ptr<IccProfile> rgb = PDFCore::GetDefaultRgbProfile();
    SetFromRGBTransform(
        std::make_shared<IccTransform>(rgb.get(), kRgbFormat, profile.get(),
                                       IccPixelFormat{GetComponentCount(), 0, false}, intent),
        intent);
}

void ColorSpace::SetToRGBTransform(std::shared_ptr<const IccTransform> transform, int32_t intent) {
    std::lock_guard guard(transformLock_);
    toRgbTransform_ = std::move(transform);
    toRgbIntent_ = intent;
}

void ColorSpace::SetFromRGBTransform(std::shared_ptr<const IccTransform> transform,
                                     int32_t intent) {
    std::lock_guard guard(transformLock_);
    fromRgbTransform_ = std::move(transform);
    fromRgbIntent_ = intent;
}

std::shared_ptr<const IccTransform> ColorSpace::GetToRGBTransform() const {
    std::lock_guard guard(transformLock_);
    return toRgbTransform_;
}

int32_t ColorSpace::GetToRGBIntent() const {
    std::lock_guard guard(transformLock_);
    return toRgbIntent_;
}

std::shared_ptr<const IccTransform> ColorSpace::GetFromRGBTransform() const {
    std::lock_guard guard(transformLock_);
    return fromRgbTransform_;
}

int32_t ColorSpace::GetFromRGBIntent() const {
    std::lock_guard guard(transformLock_);
    return fromRgbIntent_;
}

// The lock is held through the build, so a second thread asking for the same intent waits and then
// finds the finished transform. There is one slot per direction: asking for intents 0, 0, 1, 0 in
// turn builds three times.
std::shared_ptr<const IccTransform> ColorSpace::ToRGBTransformFor(int32_t intent) {
    std::lock_guard guard(transformLock_);
    if (toRgbTransform_ == nullptr || toRgbIntent_ != intent)
        BuildToRGBTransform(intent);
    if (toRgbTransform_ == nullptr)  // A kind that builds nothing converts to white.
        SetToRGBTransform(
            std::make_shared<IccTransform>(nullptr, IccPixelFormat{}, nullptr, kRgbFormat, intent),
            intent);
    return toRgbTransform_;
}

std::shared_ptr<const IccTransform> ColorSpace::FromRGBTransformFor(int32_t intent) {
    std::lock_guard guard(transformLock_);
    if (fromRgbTransform_ == nullptr || fromRgbIntent_ != intent)
        BuildFromRGBTransform(intent);
    if (fromRgbTransform_ == nullptr)
        SetFromRGBTransform(
            std::make_shared<IccTransform>(nullptr, kRgbFormat, nullptr,
                                           IccPixelFormat{GetComponentCount(), 0, false}, intent),
            intent);
    return fromRgbTransform_;
}

// One pixel's buffer, large enough for the space's components and for the transform's format
// (a transform shared from another space may have a different one), zero-filled.
std::vector<uint8_t> ColorSpace::PixelBuffer(const IccPixelFormat& format) const {
    // The floor of 3 lets ToRGB and FromRGB index bytes 0 to 2 whatever the format says. A
    // four-component space with a 3-byte format gets 4 bytes, enough for EncodeComponents and
    // DecodeComponents.
    return std::vector<uint8_t>(
        static_cast<size_t>(std::max({GetComponentCount(), format.BytesPerPixel(), 3})), 0);
}

uint32_t ColorSpace::ToRGB(const std::vector<float>& components, int32_t intent) {
    // This reference keeps the transform alive if another thread replaces or unloads the cached
    // one during the conversion.
    const std::shared_ptr<const IccTransform> held = ToRGBTransformFor(intent);
    const IccTransform& transform = *held;
    std::vector<uint8_t> encoded = PixelBuffer(transform.GetInputFormat());
    EncodeComponents(components, encoded.data());
    std::vector<uint8_t> rgb = PixelBuffer(transform.GetOutputFormat());
    transform.Transform(encoded.data(), rgb.data(), 1);
    // Alpha is set to opaque; bytes 33, 66, 99 (hex) become 0xFF336699.
    return 0xFF000000u | (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
}

std::vector<float> ColorSpace::FromRGB(uint32_t packed, int32_t intent) {
    const std::shared_ptr<const IccTransform> held = FromRGBTransformFor(intent);
    const IccTransform& transform = *held;
    std::vector<uint8_t> rgb = PixelBuffer(transform.GetInputFormat());
    rgb[0] = static_cast<uint8_t>(packed >> 16);
    rgb[1] = static_cast<uint8_t>(packed >> 8);
    rgb[2] = static_cast<uint8_t>(packed);
    std::vector<uint8_t> encoded = PixelBuffer(transform.GetOutputFormat());
    transform.Transform(rgb.data(), encoded.data(), 1);
    // The virtual decoder maps the bytes back, so a kind that overrides EncodeComponents must
    // override DecodeComponents to match.
    return DecodeComponents(encoded.data());
}

void ColorSpace::ToRGBPixels(const uint8_t* input, int32_t count, int32_t intent, uint8_t* output) {
    // The returned shared pointer is a temporary that lives to the end of this statement, which
    // covers the whole conversion.
    ToRGBTransformFor(intent)->Transform(input, output, count);
}

void ColorSpace::FromRGBPixels(const uint8_t* input, int32_t count, int32_t intent,
                               uint8_t* output) {
    FromRGBTransformFor(intent)->Transform(input, output, count);
}

std::unique_ptr<PDFObject> ColorSpace::SaveAsName(const char* name) const {
    if (std::unique_ptr<PDFObject> reference = KeptReference())
        return reference;
    return std::make_unique<PDFObjectName>(name);
}

std::unique_ptr<PDFObject> ColorSpace::KeptReference() const {
    if (const PDFObjectReference* reference = GetReference())
        return reference->Clone();
    return nullptr;
}

std::unique_ptr<PDFObject> ColorSpace::SaveAsNewObject(std::unique_ptr<PDFObject> object,
                                                       ResourceContext* context) {
    if (context == nullptr)
        return object;
    // Ownership passes to the context here, and the caller gets a clone of the reference. A null
    // answer from the context is passed on as null.
    std::shared_ptr<PDFObjectReference> reference =
        context->AddIndirectObject(std::shared_ptr<PDFObject>(std::move(object)));
    return reference == nullptr ? nullptr : reference->Clone();
}

}  // namespace Core
