/*
 * Builds the colour profiles of the two CIE spaces with Little CMS and converts Lab components to
 * and from bytes. White points and primaries arrive as XYZ and pass through ToXyY, because the
 * library's profile builders take chromaticities. Each constructor hands its default parameters to
 * a builder and keeps the profile it returns.
 */
#include "colour/color_space_cie.h"

#include <lcms2.h>

#include <algorithm>

namespace Core {

namespace {

// x is X / (X + Y + Z), y likewise, and Y is kept: 1, 1, 1 becomes x = y = 1/3 with Y = 1.
cmsCIExyY ToXyY(float x, float y, float z) {
    const cmsCIEXYZ xyz{x, y, z};
    cmsCIExyY xyY;
    cmsXYZ2xyY(&xyY, &xyz);
    return xyY;
}

}  // namespace

std::shared_ptr<IccProfile> MakeRgbProfile(const CieXyz& white, const CieXyz& /*black*/,
                                           float gammaR, float gammaG, float gammaB,
                                           const std::array<float, 9>& matrix) {
    const cmsCIExyY whiteXyY = ToXyY(white.X, white.Y, white.Z);
    const cmsCIExyYTRIPLE primaries{ToXyY(matrix[0], matrix[1], matrix[2]),
                                    ToXyY(matrix[3], matrix[4], matrix[5]),
                                    ToXyY(matrix[6], matrix[7], matrix[8])};
    // If one of these comes back null, no profile is created and the IccProfile is given a null
    // handle.
    cmsToneCurve* curves[3] = {cmsBuildGamma(nullptr, gammaR), cmsBuildGamma(nullptr, gammaG),
                               cmsBuildGamma(nullptr, gammaB)};
    cmsHPROFILE profile = nullptr;
    if (curves[0] != nullptr && curves[1] != nullptr && curves[2] != nullptr) {
        profile = cmsCreateRGBProfile(&whiteXyY, &primaries, curves);
    }
    // The profile holds its own copies of the curves, so these are freed whether or not it was
    // created.
    for (cmsToneCurve* curve : curves) {
        if (curve != nullptr) {
            cmsFreeToneCurve(curve);
        }
    }
    return std::make_shared<IccProfile>(profile);
}

std::shared_ptr<IccProfile> MakeLabProfile(const CieXyz& white, const CieXyz& /*black*/) {
    const cmsCIExyY whiteXyY = ToXyY(white.X, white.Y, white.Z);
    return std::make_shared<IccProfile>(cmsCreateLab4Profile(&whiteXyY));
}

// profile_ is declared after the parameters, so they already have their values when the builder
// reads them.
ColorSpaceCieRgb::ColorSpaceCieRgb()
    : profile_(MakeRgbProfile(white_, black_, gamma_[0], gamma_[1], gamma_[2], matrix_)) {}

ColorSpaceCieLab::ColorSpaceCieLab() : profile_(MakeLabProfile(white_, black_)) {}

std::vector<float> ColorSpaceCieLab::GetDefaultColor() const {
    return {0.0f, std::clamp(0.0f, aMin_, aMax_), std::clamp(0.0f, bMin_, bMax_)};
}

float ColorSpaceCieLab::GetMinimum(int32_t component) const {
    return component == 1 ? aMin_ : component == 2 ? bMin_ : 0.0f;
}

float ColorSpaceCieLab::GetMaximum(int32_t component) const {
    return component == 1 ? aMax_ : component == 2 ? bMax_ : 100.0f;
}

// With a from -100 to 100, a = 0 lies at 0.5, which times 255 is 127.5 and is stored as 127;
// decoding gives about -0.39, so a round trip is not exact. With fewer than three components
// ComponentAt throws, after the earlier bytes were written.
void ColorSpaceCieLab::EncodeComponents(const std::vector<float>& components,
                                        uint8_t* bytes) const {
    bytes[0] = EncodeUnit(ComponentAt(components, 0) / 100.0f);
    bytes[1] = EncodeUnit((ComponentAt(components, 1) - aMin_) / (aMax_ - aMin_));
    bytes[2] = EncodeUnit((ComponentAt(components, 2) - bMin_) / (bMax_ - bMin_));
}

std::vector<float> ColorSpaceCieLab::DecodeComponents(const uint8_t* bytes) const {
    return {bytes[0] / 255.0f * 100.0f, (aMax_ - aMin_) * bytes[1] / 255.0f + aMin_,
            (bMax_ - bMin_) * bytes[2] / 255.0f + bMin_};
}

}  // namespace Core
