#pragma once

#include <array>
#include <memory>
#include <vector>

#include "colour/color_space.h"
#include "engine/icc_profile.h"

namespace Core {

// The CIE-based colour spaces CalRGB and Lab with their parameters and the profile built from
// them. A space made by the default constructor has the default parameters, as the colour
// space of a decoded JPEG 2000 image in the CIE XYZ or CIE Lab model.

class ColorSpaceCieRgb final : public ColorSpace {
public:
    // White point 1, 1, 1, black point 0, 0, 0, gamma 1, 1, 1, the identity matrix.
    ColorSpaceCieRgb();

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
    std::array<float, 9> matrix_{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    std::shared_ptr<IccProfile> profile_;
};

class ColorSpaceCieLab final : public ColorSpace {
public:
    // White point 1, 1, 1, black point 0, 0, 0, a and b from -100 to 100.
    ColorSpaceCieLab();

    int32_t GetSpaceKind() const override { return kLab; }
    std::shared_ptr<IccProfile> GetProfile() const override { return profile_; }
    int32_t GetComponentCount() const override { return 3; }
    // L 0, a and b 0 clamped into their ranges.
    std::vector<float> GetDefaultColor() const override;
    // L from 0 to 100, a and b by their ranges; any other component 0 to 100.
    float GetMinimum(int32_t component) const override;
    float GetMaximum(int32_t component) const override;
    // L as L / 100, a and b by their ranges, each times 255 and truncated.
    void EncodeComponents(const std::vector<float>& components, uint8_t* bytes) const override;
    std::vector<float> DecodeComponents(const uint8_t* bytes) const override;

    const CieXyz& GetWhitePoint() const noexcept { return white_; }
    const CieXyz& GetBlackPoint() const noexcept { return black_; }

private:
    CieXyz white_{1.0f, 1.0f, 1.0f};
    CieXyz black_{};
    float aMin_ = -100.0f;
    float aMax_ = 100.0f;
    float bMin_ = -100.0f;
    float bMax_ = 100.0f;
    std::shared_ptr<IccProfile> profile_;
};

// Profile builders of the CIE spaces, from white points given in XYZ (the black points play no
// part): a matrix-and-curves RGB profile whose primaries are the matrix rows, and a Lab profile.
std::shared_ptr<IccProfile> MakeRgbProfile(const CieXyz& white, const CieXyz& black, float gammaR,
                                           float gammaG, float gammaB,
                                           const std::array<float, 9>& matrix);
std::shared_ptr<IccProfile> MakeLabProfile(const CieXyz& white, const CieXyz& black);

}  // namespace Core
