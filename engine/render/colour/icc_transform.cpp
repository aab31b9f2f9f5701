#include "engine/render/colour/icc_transform.h"

#include <lcms2.h>

#include <cstring>

#include "engine/document/startup/icc_profile.h"

namespace Core {

uint32_t IccPixelFormat::ToEngineFormat() const {
    uint32_t format = EXTRA_SH(static_cast<uint32_t>(extraChannels)) |
                      CHANNELS_SH(static_cast<uint32_t>(channels)) | BYTES_SH(1);
    if (swap)
        format |= DOSWAP_SH(1) | SWAPFIRST_SH(1);
    return format;
}

// The format word has four bits for the channels and three for the extra channels.
bool IccPixelFormat::IsUsable() const {
    return channels >= 1 && channels <= 15 && extraChannels >= 0 && extraChannels <= 7;
}

namespace {

// The format word with the colour space of the profile it is applied to: knowing it, the colour
// engine can replace its pipeline by precomputed tables, which converts rows about ten times
// faster than the generic evaluation it falls back to for formats of any colour space.
cmsUInt32Number FormatFor(const IccPixelFormat& format, const IccProfile& profile) {
    const cmsInt32Number space = _cmsLCMScolorSpace(cmsGetColorSpace(profile.GetHandle()));
    return format.ToEngineFormat() | COLORSPACE_SH(static_cast<cmsUInt32Number>(space));
}

}  // namespace

IccTransform::IccTransform(const IccProfile* input, IccPixelFormat inputFormat,
                           const IccProfile* output, IccPixelFormat outputFormat, int32_t intent)
    : inputFormat_(inputFormat), outputFormat_(outputFormat) {
    if (input == nullptr || output == nullptr || !input->HasHandle() || !output->HasHandle() ||
        !inputFormat.IsUsable() || !outputFormat.IsUsable())
        return;
    if (intent < kPerceptual || intent > kAbsoluteColorimetric)
        intent = kRelativeColorimetric;
    // The engine's cache of the last pixel lives in the transform and is written by every
    // conversion; without it a transform can be shared by threads.
    handle_ = cmsCreateTransform(input->GetHandle(), FormatFor(inputFormat, *input),
                                 output->GetHandle(), FormatFor(outputFormat, *output),
                                 static_cast<cmsUInt32Number>(intent), cmsFLAGS_NOCACHE);
}

IccTransform::~IccTransform() {
    if (handle_ != nullptr)
        cmsDeleteTransform(handle_);
}

void IccTransform::Transform(const uint8_t* input, uint8_t* output, int32_t count) const {
    if (output == nullptr || count <= 0)
        return;
    const int32_t bytesPerPixel = outputFormat_.BytesPerPixel();
    if (bytesPerPixel > 0)
        std::memset(output, 0xFF, static_cast<size_t>(count) * static_cast<size_t>(bytesPerPixel));
    if (input != nullptr && handle_ != nullptr)
        cmsDoTransform(handle_, input, output, static_cast<cmsUInt32Number>(count));
}

}  // namespace Core
