/*
 * Builds ICC profiles with Little CMS from calibrated colour values: an RGB profile from a white
 * point, three gammas and a matrix, and a Lab profile from a white point alone. XYZ points are
 * first converted to the xyY form the library takes. A white point without chromaticity, or a
 * curve that cannot be built, gives a default-constructed IccProfile, so callers never receive a
 * null pointer. The black point is not used.
 */
#include "engine/render/colour/profile_builders.h"

#include <lcms2.h>

#include <cmath>

namespace Core {
namespace {

cmsCIExyY ToXyY(const CieXyz& point) {
    const cmsCIEXYZ xyz{point.X, point.Y, point.Z};
    cmsCIExyY xyY;
    cmsXYZ2xyY(&xyY, &xyz);
    return xyY;
}

// Gamma curves are freed when the array goes; the profile keeps its own copies.
class ToneCurves {
public:
    ToneCurves(float r, float g, float b)
        : curves_{cmsBuildGamma(nullptr, r), cmsBuildGamma(nullptr, g), cmsBuildGamma(nullptr, b)} {
    }
    ~ToneCurves() {
        for (cmsToneCurve* curve : curves_)
            if (curve != nullptr)
                cmsFreeToneCurve(curve);
    }
    // A copy would hold the same three pointers and free them a second time.
    ToneCurves(const ToneCurves&) = delete;
    ToneCurves& operator=(const ToneCurves&) = delete;

    bool Complete() const {
        return curves_[0] != nullptr && curves_[1] != nullptr && curves_[2] != nullptr;
    }
    cmsToneCurve** Get() { return curves_; }

private:
    cmsToneCurve* curves_[3];
};

}  // namespace

// Converting to xyY divides by X + Y + Z, so the sum must be finite and above zero.
bool HasChromaticity(const CieXyz& point) {
    const double sum = static_cast<double>(point.X) + point.Y + point.Z;
    return std::isfinite(sum) && sum > 0.0;
}

std::shared_ptr<IccProfile> MakeRgbProfile(const CieXyz& white, const CieXyz& /*black*/,
                                           float gammaR, float gammaG, float gammaB,
                                           const std::array<float, 9>& matrix) {
    if (!HasChromaticity(white))
        return std::make_shared<IccProfile>();
    const cmsCIExyY whiteXyY = ToXyY(white);
    // Each run of three matrix numbers is the XYZ of one primary, in the order red, green, blue.
    cmsCIExyYTRIPLE primaries{ToXyY({matrix[0], matrix[1], matrix[2]}),
                              ToXyY({matrix[3], matrix[4], matrix[5]}),
                              ToXyY({matrix[6], matrix[7], matrix[8]})};
    ToneCurves curves(gammaR, gammaG, gammaB);
    if (!curves.Complete())
        return std::make_shared<IccProfile>();
    return std::make_shared<IccProfile>(cmsCreateRGBProfile(&whiteXyY, &primaries, curves.Get()));
}

std::shared_ptr<IccProfile> MakeLabProfile(const CieXyz& white, const CieXyz& /*black*/) {
    if (!HasChromaticity(white))
        return std::make_shared<IccProfile>();
    const cmsCIExyY whiteXyY = ToXyY(white);
    return std::make_shared<IccProfile>(cmsCreateLab4Profile(&whiteXyY));
}

}  // namespace Core
