/*
 * Opens, builds and closes colour profiles through Little CMS. The factories return an object even
 * on failure, then without a handle, so callers test HasHandle rather than the pointer.
 */
#include "engine/document/startup/icc_profile.h"

#include <lcms2.h>

#include <limits>

namespace Core {

IccProfile::IccProfile(const std::filesystem::path& file)
    : handle_(file.empty() ? nullptr : cmsOpenProfileFromFile(file.c_str(), "r")) {}

IccProfile::~IccProfile() {
    if (handle_ != nullptr)
        cmsCloseProfile(handle_);
}

std::shared_ptr<IccProfile> IccProfile::FromFile(const std::filesystem::path& file) {
    return std::make_shared<IccProfile>(file);
}

std::shared_ptr<IccProfile> IccProfile::FromMemory(const uint8_t* data, size_t size) {
    // The library takes a 32-bit size; a larger one would be cut short by the cast below.
    if (data == nullptr || size == 0 || size > std::numeric_limits<cmsUInt32Number>::max())
        return std::make_shared<IccProfile>();
    return std::make_shared<IccProfile>(
        cmsOpenProfileFromMem(data, static_cast<cmsUInt32Number>(size)));
}

std::shared_ptr<IccProfile> IccProfile::CreateGray(const CieXyz& white, const CieXyz& /*black*/,
                                                   float gamma) {
    cmsCIEXYZ whiteXyz{white.X, white.Y, white.Z};
    cmsCIExyY whiteXyY;
    // The library's grey builder takes the white point as chromaticity and luminance, not as XYZ.
    cmsXYZ2xyY(&whiteXyY, &whiteXyz);
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    if (curve == nullptr)
        return std::make_shared<IccProfile>();
    cmsHPROFILE profile = cmsCreateGrayProfile(&whiteXyY, curve);
    // The profile holds its own copy of the curve, so this one is freed whether or not the profile
    // was built.
    cmsFreeToneCurve(curve);
    return std::make_shared<IccProfile>(profile);
}

int32_t IccProfile::GetComponentCount() const {
    if (handle_ == nullptr)
        return 0;
    // For example 1 for grey, 3 for RGB and 4 for CMYK.
    return static_cast<int32_t>(cmsChannelsOf(cmsGetColorSpace(handle_)));
}

}  // namespace Core
