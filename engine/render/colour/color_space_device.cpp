/*
 * Gives the grey, RGB and CMYK device spaces one shared instance each, the names they are saved
 * under and the engine's default profiles. Grey and CMYK leave conversion to the base class, while
 * RGB overrides it with plain byte packing and so needs no profile to show a colour. The profiles
 * are asked of PDFCore at each call and not kept here, so a space picks up the new ones after the
 * engine is shut down and started again.
 */
#include "engine/render/colour/color_space_device.h"

#include <cstring>

#include "engine/document/startup/pdf_core.h"
#include "engine/syntax/objects/pdf_object.h"

namespace Core {
namespace {

// The shared device spaces are made before the program's main code runs and live until it
// exits; pages of every document share them.
[[maybe_unused]] const bool kSharedDeviceSpacesMade =
    ColorSpaceDeviceGray::GetShared() != nullptr && ColorSpaceDeviceRgb::GetShared() != nullptr &&
    ColorSpaceDeviceCmyk::GetShared() != nullptr;

}  // namespace

const std::shared_ptr<ColorSpaceDeviceGray>& ColorSpaceDeviceGray::GetShared() {
    // Made on the first call, so the namespace-level check above and other static initialisers can
    // ask for it in whatever order they run.
    static const auto shared = std::make_shared<ColorSpaceDeviceGray>();
    return shared;
}

std::unique_ptr<PDFObject> ColorSpaceDeviceGray::DoSave(ResourceContext* /*context*/) {
    return SaveAsName("DeviceGray");
}

std::shared_ptr<IccProfile> ColorSpaceDeviceGray::GetProfile() const {
    return PDFCore::GetDefaultGrayProfile();
}

const std::shared_ptr<ColorSpaceDeviceRgb>& ColorSpaceDeviceRgb::GetShared() {
    static const auto shared = std::make_shared<ColorSpaceDeviceRgb>();
    return shared;
}

std::unique_ptr<PDFObject> ColorSpaceDeviceRgb::DoSave(ResourceContext* /*context*/) {
    return SaveAsName("DeviceRGB");
}

std::shared_ptr<IccProfile> ColorSpaceDeviceRgb::GetProfile() const {
    return PDFCore::GetDefaultRgbProfile();
}

uint32_t ColorSpaceDeviceRgb::ToRGB(const std::vector<float>& components, int32_t /*intent*/) {
    uint8_t rgb[3];
    EncodeComponents(components, rgb);
    return 0xFF000000u | (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
}

std::vector<float> ColorSpaceDeviceRgb::FromRGB(uint32_t packed, int32_t /*intent*/) {
    // Each cast keeps the low byte of its shift, which drops the top byte of packed: 0x12345678
    // gives 34, 56 and 78.
    const uint8_t rgb[3] = {static_cast<uint8_t>(packed >> 16), static_cast<uint8_t>(packed >> 8),
                            static_cast<uint8_t>(packed)};
    return DecodeComponents(rgb);
}

void ColorSpaceDeviceRgb::ToRGBPixels(const uint8_t* input, int32_t count, int32_t /*intent*/,
                                      uint8_t* output) {
    // memmove allows a row to be converted in place or between overlapping buffers.
    if (input != nullptr && output != nullptr && count > 0)
        std::memmove(output, input, static_cast<size_t>(count) * 3);
}

void ColorSpaceDeviceRgb::FromRGBPixels(const uint8_t* input, int32_t count, int32_t /*intent*/,
                                        uint8_t* output) {
    ToRGBPixels(input, count, 0, output);
}

const std::shared_ptr<ColorSpaceDeviceCmyk>& ColorSpaceDeviceCmyk::GetShared() {
    static const auto shared = std::make_shared<ColorSpaceDeviceCmyk>();
    return shared;
}

std::unique_ptr<PDFObject> ColorSpaceDeviceCmyk::DoSave(ResourceContext* /*context*/) {
    return SaveAsName("DeviceCMYK");
}

std::shared_ptr<IccProfile> ColorSpaceDeviceCmyk::GetProfile() const {
    return PDFCore::GetDefaultCmykProfile();
}

}  // namespace Core
