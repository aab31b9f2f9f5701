#pragma once

#include <memory>
#include <vector>

#include "engine/render/colour/color_space.h"

namespace Core {

class Function;

// A Separation colour space: [/Separation name alternate tintTransform]. Its one component,
// the tint, goes through the tint transform into the alternate space, which converts it.
class ColorSpaceSeparation final : public ColorSpace {
public:
    // The alternate (from an array of at least three elements) through the context and the
    // tint transform (from one of four); the colorant name is not kept. Throws
    // std::runtime_error "Bad object type" for no array.
    void DoLoad(PDFObject* object, ResourceContext* context) override;
    // Only the kept reference: the space is written back as it was read.
    std::unique_ptr<PDFObject> DoSave(ResourceContext* context) override;
    // Drops the transforms and the tint transform; the alternate stays.
    void DoUnload() override;

    int32_t GetSpaceKind() const override { return kSeparation; }
    std::shared_ptr<IccProfile> GetProfile() const override { return nullptr; }
    int32_t GetComponentCount() const override { return 1; }
    std::vector<float> GetDefaultColor() const override { return {1.0f}; }

    // 0 without an alternate; otherwise the alternate's colour of the tint.
    uint32_t ToRGB(const std::vector<float>& components, int32_t intent) override;
    std::vector<float> FromRGB(uint32_t packed, int32_t intent) override;
    void ToRGBPixels(const uint8_t* input, int32_t count, int32_t intent, uint8_t* output) override;
    void FromRGBPixels(const uint8_t* input, int32_t count, int32_t intent,
                       uint8_t* output) override;

    // The alternate's components for the tint: the tint transform's outputs (as many as the
    // alternate has, missing ones 0), or without a tint transform the alternate's default
    // colour. Empty without an alternate.
    std::vector<float> TintTransform(const std::vector<float>& components) const;

    const std::shared_ptr<ColorSpace>& GetAlternate() const noexcept { return alternate_; }
    const std::shared_ptr<Function>& GetTintFunction() const noexcept { return function_; }

private:
    std::shared_ptr<ColorSpace> alternate_;
    std::shared_ptr<Function> function_;
};

}  // namespace Core
