#pragma once

#include <memory>
#include <vector>

#include "engine/render/colour/color_space.h"

namespace Core {

// The Pattern colour space: "Pattern", or [/Pattern base] whose base is the space of the
// components of uncoloured tiling patterns. It has no components of its own and converts
// nothing.
class ColorSpacePattern final : public ColorSpace {
public:
    // The space of the name "Pattern", without a base, shared by the whole process.
    static const std::shared_ptr<ColorSpacePattern>& GetShared();

    // The base from the array's second element, when there is one. Throws std::runtime_error
    // "Bad object type" for no array.
    void DoLoad(PDFObject* object, ResourceContext* context) override;
    // Always the name "Pattern".
    std::unique_ptr<PDFObject> DoSave(ResourceContext* context) override;

    int32_t GetSpaceKind() const override { return kPattern; }
    std::shared_ptr<IccProfile> GetProfile() const override { return nullptr; }
    int32_t GetComponentCount() const override { return 0; }
    float GetMinimum(int32_t component) const override;
    float GetMaximum(int32_t component) const override;
    std::vector<float> GetDefaultColor() const override { return {}; }

    void EncodeComponents(const std::vector<float>& components, uint8_t* bytes) const override;
    std::vector<float> DecodeComponents(const uint8_t* bytes) const override;
    // 0: a pattern paints, its space has no colour.
    uint32_t ToRGB(const std::vector<float>& components, int32_t intent) override;
    std::vector<float> FromRGB(uint32_t packed, int32_t intent) override;
    void ToRGBPixels(const uint8_t* input, int32_t count, int32_t intent, uint8_t* output) override;
    void FromRGBPixels(const uint8_t* input, int32_t count, int32_t intent,
                       uint8_t* output) override;

    // Empty for a space of coloured patterns.
    const std::shared_ptr<ColorSpace>& GetBase() const noexcept { return base_; }

private:
    std::shared_ptr<ColorSpace> base_;
};

}  // namespace Core
