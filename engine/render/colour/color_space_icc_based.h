#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/render/colour/color_space.h"

namespace Core {

class PDFObjectReference;

// A colour space of an embedded ICC profile: [/ICCBased stream]. The stream's "N" gives the
// components, "Range" their bounds and "Alternate" the space that converts in place of a
// profile the colour engine cannot use (without one: DeviceGray, DeviceRGB or DeviceCMYK by N).
class ColorSpaceIccBased final : public ColorSpace {
public:
    // The most components a colour of the space may have: the colour engine's limit.
    static constexpr int32_t kMaxComponents = 15;

    // The object is the array. Throws std::runtime_error "Bad object type" for no array,
    // std::out_of_range for an array of one element, CObjects_Exception code 19 "Reference"
    // when the second element is no stream, and CObjects_Exception code 18 when neither "N"
    // nor the profile gives a usable component count.
    void DoLoad(PDFObject* object, ResourceContext* context) override;
    // The kept reference; otherwise [/ICCBased stream-reference]. When the save drops profile
    // metadata, the profile stream's "Metadata" goes first and the stream is marked changed.
    std::unique_ptr<PDFObject> DoSave(ResourceContext* context) override;
    // Drops the transforms, the profile and the ranges.
    void DoUnload() override;

    int32_t GetSpaceKind() const override { return kIccBased; }
    std::shared_ptr<IccProfile> GetProfile() const override { return profile_; }
    int32_t GetComponentCount() const override { return componentCount_; }
    // The stored pair of the component; 0 and 1 outside them.
    float GetMinimum(int32_t component) const override;
    float GetMaximum(int32_t component) const override;
    // Every component 0, held inside its range.
    std::vector<float> GetDefaultColor() const override;

    // Clamped into the range: the minimum or less is 0, the maximum or more 255.
    void EncodeComponents(const std::vector<float>& components, uint8_t* bytes) const override;
    std::vector<float> DecodeComponents(const uint8_t* bytes) const override;

    // From the embedded profile; when the colour engine cannot make a transform of it, the
    // alternate's transform for the intent.
    void BuildToRGBTransform(int32_t intent) override;
    void BuildFromRGBTransform(int32_t intent) override;

    const std::shared_ptr<ColorSpace>& GetAlternate() const noexcept { return alternate_; }
    const std::shared_ptr<PDFObjectReference>& GetStreamReference() const noexcept {
        return streamReference_;
    }

private:
    // Whether the profile can stand for the space: it opened and has N components.
    bool ProfileFits() const;

    std::shared_ptr<ColorSpace> alternate_;
    int32_t componentCount_ = 0;
    std::vector<std::pair<float, float>> ranges_;
    std::shared_ptr<IccProfile> profile_;
    std::shared_ptr<PDFObjectReference> streamReference_;
};

}  // namespace Core
