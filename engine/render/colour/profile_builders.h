#pragma once

#include <array>
#include <memory>

#include "engine/document/startup/icc_profile.h"

namespace Core {

// The profiles of the CIE-based colour spaces, built from their parameters. White and black
// points are CIE XYZ; the black point is taken for symmetry with the spaces' parameters and
// plays no part. A white point whose X + Y + Z is not positive (no chromaticity) gives a
// profile without a handle, which converts to white.

// The primaries are the rows of the matrix XA YA ZA, XB YB ZB, XC YC ZC; one gamma curve per
// channel.
std::shared_ptr<IccProfile> MakeRgbProfile(const CieXyz& white, const CieXyz& black, float gammaR,
                                           float gammaG, float gammaB,
                                           const std::array<float, 9>& matrix);
// A CIE L*a*b* profile for the white point.
std::shared_ptr<IccProfile> MakeLabProfile(const CieXyz& white, const CieXyz& black);

// Whether a point has a chromaticity (X + Y + Z finite and positive).
bool HasChromaticity(const CieXyz& point);

}  // namespace Core
