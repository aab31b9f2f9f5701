#pragma once

#include <memory>
#include <vector>

#include "engine/render/colour/color_space.h"

namespace Core {

// The three device colour spaces. They carry nothing of their own; their profiles are the
// engine's default profiles, and one shared instance of each serves the whole process.

class ColorSpaceDeviceGray final : public ColorSpace {
public:
    static const std::shared_ptr<ColorSpaceDeviceGray>& GetShared();

    std::unique_ptr<PDFObject> DoSave(ResourceContext* context) override;
    int32_t GetSpaceKind() const override { return kDeviceGray; }
    std::shared_ptr<IccProfile> GetProfile() const override;
    int32_t GetComponentCount() const override { return 1; }
    std::vector<float> GetDefaultColor() const override { return {0.0f}; }
};

// Converts without the colour engine: its components are the RGB bytes.
class ColorSpaceDeviceRgb final : public ColorSpace {
public:
    static const std::shared_ptr<ColorSpaceDeviceRgb>& GetShared();

    std::unique_ptr<PDFObject> DoSave(ResourceContext* context) override;
    int32_t GetSpaceKind() const override { return kDeviceRgb; }
    std::shared_ptr<IccProfile> GetProfile() const override;
    int32_t GetComponentCount() const override { return 3; }
    std::vector<float> GetDefaultColor() const override { return {0.0f, 0.0f, 0.0f}; }

    uint32_t ToRGB(const std::vector<float>& components, int32_t intent) override;
    std::vector<float> FromRGB(uint32_t packed, int32_t intent) override;
    void ToRGBPixels(const uint8_t* input, int32_t count, int32_t intent, uint8_t* output) override;
    void FromRGBPixels(const uint8_t* input, int32_t count, int32_t intent,
                       uint8_t* output) override;
};

class ColorSpaceDeviceCmyk final : public ColorSpace {
public:
    static const std::shared_ptr<ColorSpaceDeviceCmyk>& GetShared();

    std::unique_ptr<PDFObject> DoSave(ResourceContext* context) override;
    int32_t GetSpaceKind() const override { return kDeviceCmyk; }
    std::shared_ptr<IccProfile> GetProfile() const override;
    int32_t GetComponentCount() const override { return 4; }
    std::vector<float> GetDefaultColor() const override { return {0.0f, 0.0f, 0.0f, 1.0f}; }
};

}  // namespace Core
