#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/document/startup/icc_profile.h"
#include "engine/render/colour/color_space.h"
#include "engine/render/colour/profile_builders.h"

namespace Core {

class PDFObjectArray;
class PDFObjectDictionary;

// The CIE-based colour spaces CalGray, CalRGB and Lab: their parameters come from the
// dictionary of the array [/CalGray dict], [/CalRGB dict] or [/Lab dict] (missing or unusable
// entries keep the defaults), a profile is built from them at the end of the load, and they
// convert through it. Saving writes a new indirect array. A space made by the default
// constructor has the default parameters and their profile (the colour space of a decoded
// JPEG 2000 image in the CIE XYZ or CIE Lab model is such a one).

class ColorSpaceCieGray final : public ColorSpace {
public:
    // White point 1, 1, 1, black point 0, 0, 0, gamma 1.
    ColorSpaceCieGray();

    // Throws std::runtime_error "Bad object type" when the object is no array with a dictionary
    // as its second element; std::out_of_range when the array is shorter.
    void DoLoad(PDFObject* object, ResourceContext* context) override;
    std::unique_ptr<PDFObject> DoSave(ResourceContext* context) override;
    int32_t GetSpaceKind() const override { return kCalGray; }
    std::shared_ptr<IccProfile> GetProfile() const override { return profile_; }
    int32_t GetComponentCount() const override { return 1; }
    std::vector<float> GetDefaultColor() const override { return {0.0f}; }

    const CieXyz& GetWhitePoint() const noexcept { return white_; }
    const CieXyz& GetBlackPoint() const noexcept { return black_; }
    float GetGamma() const noexcept { return gamma_; }

private:
    CieXyz white_{1.0f, 1.0f, 1.0f};
    CieXyz black_{};
    float gamma_ = 1.0f;
    std::shared_ptr<IccProfile> profile_;
};

class ColorSpaceCieRgb final : public ColorSpace {
public:
    // White point 1, 1, 1, black point 0, 0, 0, gamma 1, 1, 1, the identity matrix.
    ColorSpaceCieRgb();

    void DoLoad(PDFObject* object, ResourceContext* context) override;
    std::unique_ptr<PDFObject> DoSave(ResourceContext* context) override;
    int32_t GetSpaceKind() const override { return kCalRgb; }
    std::shared_ptr<IccProfile> GetProfile() const override { return profile_; }
    int32_t GetComponentCount() const override { return 3; }
    std::vector<float> GetDefaultColor() const override { return {0.0f, 0.0f, 0.0f}; }

    const CieXyz& GetWhitePoint() const noexcept { return white_; }
    const CieXyz& GetBlackPoint() const noexcept { return black_; }
    const std::array<float, 3>& GetGamma() const noexcept { return gamma_; }
    // XA YA ZA XB YB ZB XC YC ZC.
    const std::array<float, 9>& GetMatrix() const noexcept { return matrix_; }

private:
    CieXyz white_{1.0f, 1.0f, 1.0f};
    CieXyz black_{};
    std::array<float, 3> gamma_{1.0f, 1.0f, 1.0f};
    std::array<float, 9> matrix_{1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::shared_ptr<IccProfile> profile_;
};

// L runs from 0 to 100, a and b over the ranges of "Range". The encoded byte of a component is
// its place in its range (the form of image samples); the colour engine's 8-bit Lab form
// (a + 128) is made from it on the way in and back on the way out.
class ColorSpaceCieLab final : public ColorSpace {
public:
    // White point 1, 1, 1, black point 0, 0, 0, a and b from -100 to 100.
    ColorSpaceCieLab();

    void DoLoad(PDFObject* object, ResourceContext* context) override;
    std::unique_ptr<PDFObject> DoSave(ResourceContext* context) override;
    int32_t GetSpaceKind() const override { return kLab; }
    std::shared_ptr<IccProfile> GetProfile() const override { return profile_; }
    int32_t GetComponentCount() const override { return 3; }
    // L: 0 and 100; a and b: their ranges; any other component 0 and 100.
    float GetMinimum(int32_t component) const override;
    float GetMaximum(int32_t component) const override;
    // L 0, a and b 0 held inside their ranges.
    std::vector<float> GetDefaultColor() const override;

    void EncodeComponents(const std::vector<float>& components, uint8_t* bytes) const override;
    std::vector<float> DecodeComponents(const uint8_t* bytes) const override;

    uint32_t ToRGB(const std::vector<float>& components, int32_t intent) override;
    std::vector<float> FromRGB(uint32_t packed, int32_t intent) override;
    void ToRGBPixels(const uint8_t* input, int32_t count, int32_t intent, uint8_t* output) override;
    void FromRGBPixels(const uint8_t* input, int32_t count, int32_t intent,
                       uint8_t* output) override;

    const CieXyz& GetWhitePoint() const noexcept { return white_; }
    const CieXyz& GetBlackPoint() const noexcept { return black_; }
    // a minimum, a maximum, b minimum, b maximum.
    const std::array<float, 4>& GetRange() const noexcept { return range_; }

private:
    // Encoded bytes to the colour engine's Lab bytes and back, per component.
    void BuildTables();
    void ToEngine(const uint8_t* input, int32_t count, uint8_t* output) const;
    void FromEngine(const uint8_t* input, int32_t count, uint8_t* output) const;

    CieXyz white_{1.0f, 1.0f, 1.0f};
    CieXyz black_{};
    std::array<float, 4> range_{-100.0f, 100.0f, -100.0f, 100.0f};
    std::shared_ptr<IccProfile> profile_;
    std::array<std::array<uint8_t, 256>, 2> toEngine_{};    // a, b
    std::array<std::array<uint8_t, 256>, 2> fromEngine_{};  // a, b
};

}  // namespace Core
